/*
 * Compares the keys of the server's raw JSON answers with those the client's records declare.
 * Requests go over plain HTTP and not through the client, since its records would already have
 * dropped an unknown key. One account is walked through login, profile, rewards, shop, forge, a
 * solo match and a password reset, and several steps depend on ids or items from earlier ones.
 */
#include "tests/gameserver_client/ClientFixture.h"

#include <regex>

namespace Quorvane::GameServer::Testing {
namespace {

using Ordered = nlohmann::ordered_json;

// The client reads answers leniently (a missing key is a default), so a misspelt key would only
// show as a wrong figure on some screen. Here every answer's keys must be the client record's
// keys, no more and no fewer, in the record's order.
class WireKeyTest : public ClientFixture {
protected:
    template <class Record>
    void ExpectKeys(const std::string& what, const Ordered& answer) {
        // Both sides are vectors, so a key in the wrong place fails just like a missing or extra
        // one. This is why answers are parsed as `ordered_json`; the plain `json` type would sort
        // the keys.
        EXPECT_EQ(KeysIn(answer), KeysOf<Record>()) << what << ": " << answer.dump();
    }
    // Checks a whole reply and returns the parsed answer for nested lists and ids. Text that is
    // not JSON gives a discarded value instead of an exception. The inner call passes parsed JSON
    // and so picks the overload above.
    template <class Record>
    Ordered ExpectKeys(const std::string& what, const Reply& reply) {
        EXPECT_LT(reply.status, 400) << what << ": " << reply.text;
        Ordered answer = Ordered::parse(reply.text, nullptr, false);
        ExpectKeys<Record>(what, answer);
        return answer;
    }
    template <class Record>
    void ExpectEachKeys(const std::string& what, const Ordered& list) {
        // An empty list would pass without a single key being compared. ASSERT leaves this helper
        // only; the calling test goes on.
        ASSERT_TRUE(list.is_array() && !list.empty()) << what;
        for (const Ordered& entry : list) {
            ExpectKeys<Record>(what, entry);
        }
    }
};

TEST_F(WireKeyTest, EveryAnswerCarriesExactlyTheClientsKeysInOrder) {
    const std::string token = Register("anahtar", "anahtar@example.com");
    ExpectKeys<Server::AuthPayload>("login", Post("/api/auth/login", R"({"userName":"anahtar","password":"secret1"})"));

    const Ordered profile = ExpectKeys<Server::Profile>("profile", Get("/api/player/profile", token));
    ExpectEachKeys<Server::ItemCount>("profile items", profile["items"]);

    const Reply rewards = Get("/api/player/rewards", token);
    const Ordered grants = Ordered::parse(rewards.text, nullptr, false);
    ExpectEachKeys<Server::Reward>("rewards", grants);
    const std::string grantId = grants.at(0).value("grantId", "");
    ExpectKeys<Server::Reward>("claim", Post("/api/player/rewards/" + grantId + "/claim", "{}", token));
    ExpectKeys<Server::DailyResult>("daily", Post("/api/player/daily", "{}", token));
    // The second claim of the day takes the "already claimed" path, which must answer with the
    // same keys.
    ExpectKeys<Server::DailyResult>("daily again", Post("/api/player/daily", "{}", token));

    const Ordered catalog = ExpectKeys<Server::CatalogPayload>("catalog", Get("/api/shop/catalog", token));
    ExpectEachKeys<Server::ShopEntry>("catalog entries", catalog["entries"]);
    const Ordered recipes = ExpectKeys<Server::ForgeRecipes>("recipes", Get("/api/forge/recipes", token));
    ExpectEachKeys<Server::ForgeRecipe>("recipes", recipes["recipes"]);
    // The synthesis below uses two of this item and a new player has one. Without the purchase it
    // would be refused and answer with an error.
    EXPECT_EQ(Post("/api/shop/buy/w_plazma?count=1", "", token).status, 200);
    ExpectKeys<Server::ForgeResult>(
        "synthesis",
        Post("/api/forge/synthesize", R"({"itemKey":"w_plazma","token":"0123456789abcdef0123456789abcdef"})", token));

    const Ordered setup =
        ExpectKeys<Server::SoloSetup>("solo start", Post("/api/match/solo/start?ranked=true", "{}", token));
    // Surrendering with no commands yields a scored result without a match having to be played.
    const Ordered report = {
        {"setupId", setup.value("setupId", "")}, {"commands", Ordered::array()}, {"surrendered", true}};
    ExpectKeys<Server::SoloResult>("solo report", Post("/api/match/solo/report", report.dump(), token));

    // The character costs 1200 credits, more than this player has, which is an easy way to get an
    // error answer to check.
    const Reply refused = Post("/api/shop/buy/char:CipherWraith?count=1", "", token);
    EXPECT_EQ(refused.status, 409);
    EXPECT_EQ(KeysIn(Ordered::parse(refused.text, nullptr, false)), KeysOf<Server::ErrorPayload>()) << refused.text;

    EXPECT_EQ(Post("/api/auth/forgot", R"({"account":"anahtar"})").status, 200);
    std::smatch code;
    // Held in a local because the match results point into this string and are read after the
    // search.
    const std::string mail = Outbox().at(0);
    ASSERT_TRUE(std::regex_search(mail, code, std::regex("kodun: ([0-9]{6})")));
    const Ordered verify = {{"account", "anahtar"}, {"code", code[1].str()}};
    ExpectKeys<Server::VerifyResponse>("verify-code", Post("/api/auth/verify-code", verify.dump()));
}

} // namespace
} // namespace Quorvane::GameServer::Testing
