#include "tests/gameserver/DroppingProxy.h"
#include "tests/gameserver/ServerFixture.h"

#include <algorithm>

namespace Quorvane::GameServer::Testing {
namespace {

using nlohmann::json;

constexpr const char* BuyPack = "/api/shop/buy/izotop_50?count=1";
constexpr int PackPrice = 150;

class KeptRequestTest : public ServerFixture {
protected:
    void SetUp() override {
        ServerFixture::SetUp();
        _token = Register("oyuncu");
    }
    int Credits(const std::string& token) { return Profile(token)["credits"]; }
    std::string _token;
};

// Every kind of write: the repeat is answered as the first time and changes nothing.
TEST_F(KeptRequestTest, ARepeatWithItsKeyGetsTheFirstAnswerAndChangesNothing) {
    struct Case {
        const char* method;
        const char* path;
        const char* body;
        int creditChange;
    };
    const Case cases[] = {
        {"POST", BuyPack, "", -PackPrice},
        {"POST", "/api/player/daily", "{}", 50},
        {"POST", "/api/account/display-name", R"({"displayName":"Yeni Ad"})", 0},
        {"POST", "/api/player/setup", R"({"team":["NeonRay","VoltEdge","ByteHex"],"loadoutLines":[]})", 0},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string key = "key-" + std::to_string(++n);
        const int before = Credits(_token);
        const Reply first = Keyed(c.method, c.path, c.body, _token, key);
        ASSERT_EQ(first.status, 200) << c.path << ": " << first.text;
        const Reply again = Keyed(c.method, c.path, c.body, _token, key);
        EXPECT_EQ(again.status, 200) << c.path;
        EXPECT_EQ(again.text, first.text) << c.path;
        EXPECT_EQ(Credits(_token) - before, c.creditChange) << c.path;
    }
}

// The key names one request of one player: another request under it is refused, another key or no
// key is another purchase, and another player's same key is that player's own.
TEST_F(KeptRequestTest, AKeyStandsForOneRequestOfOnePlayer) {
    const std::string other = Register("diger");
    ASSERT_EQ(Keyed("POST", BuyPack, "", _token, "k1").status, 200);
    struct Step {
        const char* what;
        std::string token;
        const char* key;
        const char* path;
        int status;
        int mineCharged;
        int othersCharged;
    };
    const Step steps[] = {
        {"another request under the key", _token, "k1", "/api/shop/buy/izotop_50?count=2", 422, 0, 0},
        {"another key", _token, "k2", BuyPack, 200, PackPrice, 0},
        {"no key", _token, "", BuyPack, 200, PackPrice, 0},
        {"another player's same key", other, "k1", BuyPack, 200, 0, PackPrice},
    };
    for (const Step& step : steps) {
        const int mine = Credits(_token);
        const int others = Credits(other);
        const Reply reply =
            *step.key == '\0' ? Post(step.path, "", step.token) : Keyed("POST", step.path, "", step.token, step.key);
        EXPECT_EQ(reply.status, step.status) << step.what << ": " << reply.text;
        EXPECT_EQ(mine - Credits(_token), step.mineCharged) << step.what;
        EXPECT_EQ(others - Credits(other), step.othersCharged) << step.what;
    }
    EXPECT_EQ(Keyed("POST", BuyPack, "", _token, std::string(129, 'x')).status, 400);
}

TEST_F(KeptRequestTest, ConcurrentRepeatsOfOneKeyChargeOnce) {
    const int before = Credits(_token);
    httplib::Headers headers = Bearer(_token);
    headers.emplace("Idempotency-Key", "one-purchase");
    const auto statuses = ConcurrentPosts(
        {_app->Port()}, 16, BuyPack, [](int) { return std::string(); }, headers);
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), 200), 16);
    EXPECT_EQ(before - Credits(_token), PackPrice);
}

// The answer of a sign-up holds a bearer token, which is never stored: a repeat gets a fresh one
// for the same account, and only with the same password.
TEST_F(KeptRequestTest, ARepeatedSignUpSignsTheSameAccountInAgain) {
    const std::string body = json{{"userName", "yeni"}, {"email", ""}, {"password", "secret1"}}.dump();
    const Reply first = Keyed("POST", "/api/auth/register", body, "", "signup");
    ASSERT_EQ(first.status, 200) << first.text;
    const Reply again = Keyed("POST", "/api/auth/register", body, "", "signup");
    ASSERT_EQ(again.status, 200) << again.text;
    EXPECT_EQ(again.body["playerId"], first.body["playerId"]);
    EXPECT_NE(again.body["token"], first.body["token"]);
    EXPECT_EQ(Profile(again.body["token"])["userName"], "yeni");
    const std::string otherPassword = json{{"userName", "yeni"}, {"email", ""}, {"password", "secret2"}}.dump();
    EXPECT_EQ(Keyed("POST", "/api/auth/register", otherPassword, "", "signup").status, 422);
    EXPECT_EQ(Post("/api/auth/register", body).status, 409);
}

// The server commits the purchase and its answer never reaches the player; sent again with its
// key, the purchase is answered and charged once.
TEST_F(KeptRequestTest, APurchaseWhoseAnswerWasLostIsChargedOnceWhenSentAgain) {
    const int before = Credits(_token);
    DroppingProxy proxy(_app->Port(), "/api/shop/buy/", 1);
    httplib::Client throughProxy("127.0.0.1", proxy.Port());
    httplib::Headers headers = Bearer(_token);
    headers.emplace("Idempotency-Key", "lost-answer");
    EXPECT_FALSE(throughProxy.Post(BuyPack, headers, "", "application/json"));
    EXPECT_EQ(before - Credits(_token), PackPrice) << "the first one was applied";
    const Reply again = ToReply(throughProxy.Post(BuyPack, headers, "", "application/json"));
    ASSERT_EQ(again.status, 200) << again.text;
    EXPECT_EQ(again.body["credits"], before - PackPrice);
    EXPECT_EQ(before - Credits(_token), PackPrice);
}

} // namespace
} // namespace Quorvane::GameServer::Testing
