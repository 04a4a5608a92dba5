// Sign-in state, the three request routines and their error texts.

#include "tests/gameclient/ServerTestSupport.h"

#include <nlohmann/json.hpp>

namespace Quorvane::Server::Testing {
namespace {

// The "error" member wins only when it is a non-empty string. An HTML page, an empty body, a null,
// a number or another key falls back to the general text with the status code in it. The array
// case shows that valid JSON which is not an object takes the same way out.
TEST(GameServerTextTest, ReadErrorPrefersTheServersOwnText) {
    struct Case {
        const char* body;
        int64_t code;
        const char* text;
    };
    for (const Case& c :
         {Case{R"({"error":"Bu kullanıcı adı alınmış."})", 409, "Bu kullanıcı adı alınmış."},
          Case{"<html><body><h1>404 Not Found</h1></body></html>", 404, "Sunucu hatasi (404)."},
          Case{"", 500, "Sunucu hatasi (500)."}, Case{R"({"error":""})", 400, "Sunucu hatasi (400)."},
          Case{R"({"error":null})", 401, "Sunucu hatasi (401)."}, Case{R"({"error":5})", 429, "Sunucu hatasi (429)."},
          Case{R"({"message":"x"})", 403, "Sunucu hatasi (403)."}, Case{"[\"error\"]", 502, "Sunucu hatasi (502)."}}) {
        EXPECT_EQ(GameServer::ReadError(c.body, c.code), c.text) << c.body;
    }
}

// Every row of the failure table, each against a scripted answer or a broken connection.
TEST_F(GameServerTest, EveryFailureGivesItsText) {
    // Normal answers as scripted, Refused has no server left at the address, and TimesOut holds
    // the reply back until the client gives up.
    enum class Link { Normal, Refused, TimesOut };
    struct Case {
        const char* name;
        bool signedIn;
        Link link;
        ScriptedReply reply;
        std::function<void(GameServer&, Done)> call;
        const char* method;
        const char* path;
        std::string error;
    };
    const auto get = [](GameServer& s, Done d) { s.FetchProfile(std::move(d)); };
    const auto post = [](GameServer& s, Done d) { s.ClaimDaily(std::move(d)); };
    const auto del = [](GameServer& s, Done d) { s.RemoveFriend("f1", std::move(d)); };
    const ScriptedReply html{404, "<!DOCTYPE html><html><body>Not here</body></html>", "text/html"};
    const ScriptedReply conflict{409, R"({"error":"Zaten alındı. Çok geç!"})"};
    // Held past the client's time limit.
    const ScriptedReply late{200, "{}"};
    // The verbs fail differently. A signed-out GET or DELETE is refused locally, a POST that
    // cannot connect adds advice to check the connection, and a DELETE reports one fixed text even
    // when the server sent its own. There is no signed-out POST row, because a POST is sent even
    // then.
    const std::vector<Case> cases = {
        {"GET signed out", false, Link::Normal, {}, get, "GET", "/api/player/profile", "Once giris yapilmali."},
        {"DELETE signed out", false, Link::Normal, {}, del, "DELETE", "/api/friends/f1", "Once giris yapilmali."},
        {"GET refused", true, Link::Refused, {}, get, "GET", "/api/player/profile", "Sunucuya ulasilamadi."},
        {"GET time-out", true, Link::TimesOut, late, get, "GET", "/api/player/profile", "Sunucuya ulasilamadi."},
        {"POST refused",
         true,
         Link::Refused,
         {},
         post,
         "POST",
         "/api/player/daily",
         "Sunucuya ulasilamadi. Baglantini kontrol et."},
        {"POST time-out", true, Link::TimesOut, late, post, "POST", "/api/player/daily",
         "Sunucuya ulasilamadi. Baglantini kontrol et."},
        {"GET not JSON",
         true,
         Link::Normal,
         {200, "ok!", "text/plain"},
         get,
         "GET",
         "/api/player/profile",
         "Sunucudan beklenmeyen cevap geldi."},
        {"POST HTML page with 200",
         true,
         Link::Normal,
         {200, "<html></html>", "text/html"},
         post,
         "POST",
         "/api/player/daily",
         "Sunucudan beklenmeyen cevap geldi."},
        {"GET error text", true, Link::Normal, conflict, get, "GET", "/api/player/profile", "Zaten alındı. Çok geç!"},
        {"POST error text", true, Link::Normal, conflict, post, "POST", "/api/player/daily", "Zaten alındı. Çok geç!"},
        {"GET HTML 404", true, Link::Normal, html, get, "GET", "/api/player/profile", "Sunucu hatasi (404)."},
        {"POST empty 503", true, Link::Normal, {503, ""}, post, "POST", "/api/player/daily", "Sunucu hatasi (503)."},
        {"DELETE error text", true, Link::Normal, conflict, del, "DELETE", "/api/friends/f1", "Kuyruktan cikilamadi."},
        {"DELETE refused", true, Link::Refused, {}, del, "DELETE", "/api/friends/f1", "Kuyruktan cikilamadi."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A refused connection: sign in against a server that then goes away.
        auto doomed = c.link == Link::Refused ? std::make_unique<LoopbackServer>(4, false) : nullptr;
        // Only the time-out rows get the short limit. They finish quickly that way, and the other
        // rows keep enough time on a slow machine.
        const float timeout = c.link == Link::TimesOut ? 0.3f : TestTimeoutSeconds;
        GameServer target(http, doomed ? doomed->Origin() : server.Origin(), timeout);
        if (c.signedIn) {
            if (doomed) {
                doomed->Reply("POST", "/api/auth/login", ScriptedReply{200, AuthAnswer});
                Outcome signIn;
                target.SignIn("deniz", "secret", signIn.Capture());
                ASSERT_TRUE(PumpUntil(http, [&] { return signIn.calls > 0; }));
                ASSERT_TRUE(PumpUntilIdle(http));
                // The server may go only once the client is idle, or a request left over from the
                // sign-in would fail along with the one under test.
                doomed.reset();
            } else {
                SignIn(target);
            }
        }
        // In a Refused row the target points at the other server's address, so this script is
        // never asked for.
        server.Reply(c.method, c.path, c.reply);
        if (c.link == Link::TimesOut) {
            server.Hold(c.method, c.path);
        }
        // All rows share one server and its request list keeps growing, so only the difference
        // from this point says anything about the call.
        const size_t sentBefore = server.Requests().size();

        Outcome outcome;
        c.call(target, outcome.Capture());
        Wait(outcome);
        // Lifts the hold before the next row, since later rows use the same method and path again.
        server.Open(c.method, c.path);

        // Wait goes on pumping until the client is idle, so a second call of the completion would
        // have been counted by now.
        EXPECT_EQ(outcome.calls, 1);
        EXPECT_FALSE(outcome.ok);
        EXPECT_EQ(outcome.error, c.error);
        EXPECT_TRUE(target.IsSignedIn() == c.signedIn) << "a failure never signs the player out";
        if (!c.signedIn) {
            EXPECT_EQ(server.Requests().size(), sentBefore) << "nothing is sent while signed out";
        }
    }
}

TEST_F(GameServerTest, CredentialsReachTheServerEscapedByteForByte) {
    const std::string userName = "Ay\"şe\\";
    const std::string email = "a\tb@örnek.com";
    // The slash also ends the hex escape: a hex digit in its place would be read as part of the
    // byte's number.
    const std::string password = "p\"\\w\x01/";
    server.Reply("POST", "/api/auth/register", ScriptedReply{200, AuthAnswer});
    Outcome registered;
    client->Register(userName, email, password, registered.Capture());
    Wait(registered);
    ASSERT_TRUE(registered.ok) << registered.error;
    const auto request = LastRequest();
    EXPECT_EQ(request.body, "{\"userName\":\"Ay\\\"şe\\\\\",\"email\":\"a\\tb@örnek.com\","
                            "\"password\":\"p\\\"\\\\w\\u0001/\"}");
    EXPECT_EQ(request.Header("Content-Type"), "application/json");
    EXPECT_FALSE(request.HasHeader("Authorization"));
    // Parsing the body back shows that the escaped text still stands for the same bytes, which the
    // comparison of spelling alone does not.
    const auto decoded = nlohmann::json::parse(request.body);
    EXPECT_EQ(decoded["userName"], userName);
    EXPECT_EQ(decoded["email"], email);
    EXPECT_EQ(decoded["password"], password);
    EXPECT_EQ(client->Token(), "tok-1");
    EXPECT_EQ(client->PlayerId(), "p1");
    EXPECT_EQ(client->DisplayName(), "Deniz");

    server.Reply("POST", "/api/auth/login", ScriptedReply{200, AuthAnswer});
    Outcome signedIn;
    client->SignIn(userName, password, signedIn.Capture());
    Wait(signedIn);
    // The same escaping holds for the sign-in body, which has no e-mail member.
    EXPECT_EQ(LastRequest().body, "{\"userName\":\"Ay\\\"şe\\\\\",\"password\":\"p\\\"\\\\w\\u0001/\"}");
}

// Only an answer with a non-empty string as its token changes the sign-in state. Two of the
// replies carry the player id p2, yet a signed-in client keeps p1 and a signed-out one keeps none,
// so a bad answer is not taken over in part.
TEST_F(GameServerTest, AnAnswerWithoutATokenLeavesTheSignInStateAsItWas) {
    for (const bool startSignedIn : {false, true}) {
        for (const ScriptedReply& reply :
             {ScriptedReply{200, R"({"token":"","playerId":"p2"})"},
              ScriptedReply{200, R"({"playerId":"p2","displayName":"X"})"}, ScriptedReply{200, R"({"token":7})"},
              ScriptedReply{200, "yes"}, ScriptedReply{401, R"({"error":"Şifre yanlış."})"}}) {
            SCOPED_TRACE(reply.body + (startSignedIn ? " (signed in)" : ""));
            // A new client for each reply keeps the state left by one case out of the next.
            GameServer target(http, server.Origin(), TestTimeoutSeconds);
            if (startSignedIn) {
                SignIn(target);
            }
            // This has to come after SignIn, which scripts a good answer for the same method and
            // path.
            server.Reply("POST", "/api/auth/login", reply);
            Outcome outcome;
            target.SignIn("deniz", "wrong", outcome.Capture());
            Wait(outcome);
            EXPECT_FALSE(outcome.ok);
            // The 401 brings its own text. The other replies have status 200 but no usable token,
            // so they count as unexpected answers.
            EXPECT_EQ(outcome.error, reply.status == 401 ? "Şifre yanlış." : "Sunucudan beklenmeyen cevap geldi.");
            EXPECT_EQ(target.IsSignedIn(), startSignedIn);
            EXPECT_EQ(target.PlayerId(), startSignedIn ? std::optional<std::string>("p1") : std::nullopt);
        }
    }
}

TEST_F(GameServerTest, TheBearerHeaderTravelsExactlyWhileATokenIsHeld) {
    server.Reply("POST", "/api/auth/forgot", ScriptedReply{200, ""});
    server.Reply("GET", "/api/friends", ScriptedReply{200, "{}"});
    server.Reply("DELETE", "/api/match/queue", ScriptedReply{200, ""});
    server.Reply("POST", "/api/friends/request", ScriptedReply{200, ""});
    // Makes one call, waits until it is over and returns the request it sent. Waiting comes first,
    // because the newest recorded request belongs to this call only once the server has received
    // it.
    const auto run = [&](auto call) {
        Outcome outcome;
        call(outcome.Capture());
        Wait(outcome);
        return LastRequest();
    };
    const auto forgot = [&](Done d) { client->RequestPasswordCode("deniz", std::move(d)); };

    EXPECT_FALSE(run(forgot).HasHeader("Authorization")) << "a signed-out POST is still sent, without a token";
    SignIn();
    // The call is the same as before the sign-in, so the header can only come from the token now
    // held.
    EXPECT_EQ(run(forgot).Header("Authorization"), "Bearer tok-1");
    EXPECT_EQ(run([&](Done d) { client->FetchFriends(std::move(d)); }).Header("Authorization"), "Bearer tok-1");
    EXPECT_EQ(run([&](Done d) { client->LeaveQueue(std::move(d)); }).Header("Authorization"), "Bearer tok-1");
    client->SignOut();
    EXPECT_FALSE(client->IsSignedIn());
    // Signing out does not stop a POST from being sent. The request still arrives, and the missing
    // header shows that the token is gone.
    const auto request = run([&](Done d) { client->SendFriendRequest("ali", std::move(d)); });
    EXPECT_EQ(request.path, "/api/friends/request");
    EXPECT_FALSE(request.HasHeader("Authorization"));
}

// Callers have to cope with both timings: a completion may run inside the call itself when the
// client refuses, or later while the HTTP client is pumped.
TEST_F(GameServerTest, LocalRefusalsCallBackAtOnceAndEverythingElseOnALaterFrame) {
    Outcome refusedGet;
    client->FetchHistory(refusedGet.Capture());
    // Nothing has been pumped so far, so a count of one proves that the completion ran before
    // FetchHistory returned.
    EXPECT_EQ(refusedGet.calls, 1);
    Outcome refusedDelete;
    client->CancelChallenge("c1", refusedDelete.Capture());
    EXPECT_EQ(refusedDelete.calls, 1);
    Outcome noSetup;
    client->ReportSoloMatch({}, noSetup.Capture(), false);
    EXPECT_EQ(noSetup.calls, 1);
    EXPECT_EQ(noSetup.error, "Kurulum yok.");
    EXPECT_FALSE(client->Busy()) << "a refusal sends nothing";

    // The client is still signed out, so this takes the refusal path, where a completion would be
    // called at once.
    client->FetchHistory(nullptr); // a missing callback is allowed
    SignIn();
    server.Reply("GET", "/api/history", ScriptedReply{200, R"({"matches":[]})"});
    Outcome later;
    client->FetchHistory(later.Capture());
    // The request is out but the HTTP client has not been pumped, so the completion must not have
    // run yet.
    EXPECT_EQ(later.calls, 0);
    EXPECT_TRUE(client->Busy());
    Wait(later);
    EXPECT_TRUE(later.ok);
    EXPECT_FALSE(client->Busy());
}

TEST_F(GameServerTest, RequestsInFlightCompleteOutOfOrderAndBusyFollowsTheLatestEvent) {
    SignIn();
    server.Reply("GET", "/api/friends", ScriptedReply{404, ""});
    // Holding the first request back forces the order: challenges is sent second but answered
    // first.
    server.Hold("GET", "/api/friends");
    server.Reply("GET", "/api/friends/challenges", ScriptedReply{200, R"({"incoming":[{"id":"c1"}]})"});
    server.Reply("POST", "/api/player/setup", ScriptedReply{500, ""});
    std::vector<std::string> order;
    client->FetchFriends([&](bool, const std::string&) { order.push_back("friends"); });
    client->FetchChallenges([&](bool, const std::string&) { order.push_back("challenges"); });
    EXPECT_TRUE(client->Busy());

    // Pumping stops at the first completion, while the friends request is still held, so the
    // checks below see the state between the two answers.
    ASSERT_TRUE(PumpUntil(http, [&] { return order.size() == 1; }));
    EXPECT_EQ(order, (std::vector<std::string>{"challenges"}));
    EXPECT_FALSE(client->Busy()) << "a flag, not a count: cleared although a request is still out";
    EXPECT_EQ(client->LastStatus(), 200);
    ASSERT_TRUE(client->Challenges());
    EXPECT_EQ(client->Challenges()->incoming.at(0).id, "c1");

    server.Release("GET", "/api/friends");
    ASSERT_TRUE(PumpUntil(http, [&] { return order.size() == 2; }));
    EXPECT_EQ(order.back(), "friends");
    // The last status follows the order of completion, not of sending: 200 from challenges first,
    // then 404 from friends.
    EXPECT_EQ(client->LastStatus(), 404);

    Outcome save;
    client->SaveSetup({}, {}, save.Capture());
    Wait(save);
    // The empty 500 answer gives the general text with its code, yet the status kept by the client
    // stays at the 404 of the last GET.
    EXPECT_EQ(save.error, "Sunucu hatasi (500).");
    EXPECT_EQ(client->LastStatus(), 404) << "only a GET sets the last status";

    client->SignOut();
    Outcome refused;
    // Refused before anything is sent, so there is no new status to keep and the 404 stays.
    client->FetchFriends(refused.Capture());
    EXPECT_EQ(refused.error, "Once giris yapilmali.");
    EXPECT_EQ(client->LastStatus(), 404);
}

TEST_F(GameServerTest, DroppingTheClientCancelsItsRequests) {
    SignIn();
    server.Reply("GET", "/api/player/profile", ScriptedReply{200, ProfileAnswer});
    // The hold keeps the request in flight until the client is destroyed; otherwise the answer
    // could come first and the test would show nothing.
    server.Hold("GET", "/api/player/profile");
    Outcome outcome;
    client->FetchProfile(outcome.Capture());
    client.reset();
    EXPECT_EQ(http.InFlight(), 0u);
    // The answer goes out; a request sent after it comes back, and the dropped one stays silent.
    server.Open("GET", "/api/player/profile");
    // This request goes straight through the HTTP client, which outlives the game client. Its
    // answer marks the point by which the dropped one would have had its chance to call back.
    Host::HttpRequest again;
    again.url = server.Origin() + "/api/player/profile";
    bool later = false;
    http.Send(again, [&later](const Host::HttpResponse&) { later = true; });
    ASSERT_TRUE(PumpUntil(
        http, [&later] { return later; }, &server));
    EXPECT_EQ(outcome.calls, 0);
}

} // namespace
} // namespace Quorvane::Server::Testing
