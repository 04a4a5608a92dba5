/*
 * Plays one long session of two players over HTTP and compares the text of the answers with
 * literals. Keep masks what is random in an answer and appends it to _bodies; the test then
 * compares that list with the expected one, position by position. The steps build on each other:
 * balances, ids and the match come from earlier requests, so adding, dropping or moving one can
 * change the texts after it. Ids needed for a later request are read from the reply itself, never
 * from the masked text.
 */
#include "tests/gameserver/ServerFixture.h"

#include <regex>

namespace Quorvane::GameServer::Testing {
namespace {

// Every answer the server writes, byte for byte: players, tools and stored answers (a repeated
// synthesis, a solo setup) read these texts, so a change of key order, spacing or escaping is a
// change of the protocol. Random ids and tokens are the only parts masked.
class WireBodyTest : public ServerFixture {
protected:
    // The answer's text with every 32-digit id as <id> and every token given out as <token>.
    void Keep(const std::string& what, const Reply& reply, int status = 200) {
        // A wrong status is reported with the step's name and the whole answer, but the text is
        // still recorded, so the later positions do not shift.
        EXPECT_EQ(reply.status, status) << what << ": " << reply.text;
        // The token is noted before the masking below, so the very answer that hands it out is
        // masked too. The check for an object comes first because some answers, such as the
        // rewards, are arrays.
        if (reply.body.is_object() && reply.body.contains("token")) {
            _tokens.push_back(reply.body.value("token", ""));
        }
        // Only a whole quoted string of exactly 32 lowercase hex digits is taken, so longer
        // strings and ids inside other text stay visible. All ids become the same mark, so the
        // comparison does not show whether two answers name the same id.
        std::string text = std::regex_replace(reply.text, std::regex("\"[0-9a-f]{32}\""), "\"<id>\"");
        // Goes through every token noted so far, not just the newest. Each search starts again
        // from the front and ends when the token no longer occurs in the text.
        for (const std::string& token : _tokens) {
            for (size_t at; (at = text.find(token)) != std::string::npos;) {
                text.replace(at, token.size(), "<token>");
            }
        }
        _bodies.emplace_back(what, text);
    }

    // Registers a player with an empty email and the fixed password that the login step repeats,
    // and records the answer. Returns the real token, which the test passes to Get and Post to act
    // as this player; masking works on a copy and leaves the reply's body alone.
    std::string Account(const std::string& userName) {
        const Reply reply = Post("/api/auth/register",
                                 nlohmann::json{{"userName", userName}, {"email", ""}, {"password", "secret1"}}.dump());
        Keep("register " + userName, reply);
        return reply.body.value("token", "");
    }

    // Step names with their masked texts, in the order of the calls. That order is part of what is
    // compared.
    std::vector<std::pair<std::string, std::string>> _bodies;
    std::vector<std::string> _tokens;
};

// Some answers are long lists; their length and a checksum pin them as tightly as their text.
std::string Checksum(const std::string& text) {
    // The start value and the multiplier both go into the number expected for the catalog, so a
    // change to either changes that number. An empty text gives "0 bytes, fnv
    // 1469598103934665603".
    uint64_t hash = 1469598103934665603ull;
    // The bytes are read as unsigned because the texts hold UTF-8 letters: where char is signed, a
    // byte above 127 would be widened with its sign and give another sum. The product wraps at 64
    // bits, which is well defined for uint64_t.
    for (const unsigned char c : text) {
        hash = (hash ^ c) * 1099511628211ull;
    }
    return std::to_string(text.size()) + " bytes, fnv " + std::to_string(hash);
}

// The balances can be followed through the expected texts. Credits start at 500, the daily reward
// adds 50, and the purchase leaves 350, so it cost 200. Izotop starts at 40, the box adds 25 to
// make 65, and the synthesis takes 10, leaving 55.
TEST_F(WireBodyTest, EveryAnswerKeepsItsBytes) {
    const std::string alper = Account("alper");
    Keep("login", Post("/api/auth/login", R"({"userName":"alper","password":"secret1"})"));
    Keep("profile", Get("/api/player/profile", alper));
    const Reply rewards = Get("/api/player/rewards", alper);
    Keep("rewards", rewards);
    // Queued ahead of the claim that opens the box; the expected claim answer then carries an
    // amount of 25.
    _random->Queue({80, 25}); // the welcome box holds izotop
    Keep("claim", Post("/api/player/rewards/" + rewards.body.at(0).value("grantId", "") + "/claim", "{}", alper));
    Keep("daily", Post("/api/player/daily", "{}", alper));
    // A second claim on the same day is no error: it also answers 200, with granted false and 0
    // credits.
    Keep("daily again", Post("/api/player/daily", "{}", alper));
    // Recorded without Keep, so the status is checked by hand and nothing is masked. The sum holds
    // only as long as the catalog contains nothing random.
    const Reply catalog = Get("/api/shop/catalog", alper);
    EXPECT_EQ(catalog.status, 200);
    _bodies.emplace_back("catalog", Checksum(catalog.text));
    Keep("recipes", Get("/api/forge/recipes", alper));
    // The profile starts with one w_plazma and this buys the second, which the synthesis needs:
    // the recipe from level 0 takes 2 items.
    Keep("buy", Post("/api/shop/buy/w_plazma?count=1", "", alper));
    // The recipe succeeds at 90 percent, which 95 misses, and fails softly at 50 percent, which 10
    // meets. One w_plazma is spent and one comes back, so one is left for the loadout set further
    // down.
    _random->Queue({95, 10}); // a soft failure
    // This token belongs to the request and is not a sign-in token. Sending the same text twice
    // has to give the stored answer: izotop reads 55 both times, where a second synthesis would
    // have taken another 10.
    const std::string synthesis = R"({"itemKey":"w_plazma","token":"0123456789abcdef0123456789abcdef"})";
    Keep("synthesis", Post("/api/forge/synthesize", synthesis, alper));
    Keep("synthesis again", Post("/api/forge/synthesize", synthesis, alper));
    // The 350 credits left do not cover this character, so a refusal with 409 is the expected
    // outcome.
    Keep("not enough credits", Post("/api/shop/buy/char:CipherWraith?count=1", "", alper), 409);
    // The body is valid JSON but an array, not an object, and is answered as unreadable with 400.
    Keep("unreadable body", Post("/api/player/setup", "[1]", alper), 400);
    Keep("setup", Post("/api/player/setup",
                       R"({"team":["NeonRay","IronBulk","ByteHex"],"loadoutLines":["NeonRay=w_plazma"]})", alper));
    // The name holds quotes and Turkish letters on purpose of the later answers: bora's friend
    // list, the challenge and the match setup must show the quotes escaped and the letters as
    // plain UTF-8.
    Keep("display name", Post("/api/account/display-name", R"({"displayName":"Alper \"Şimşek\""})", alper));

    const Reply start = Post("/api/match/solo/start?ranked=true", "{}", alper);
    Keep("solo start", start);
    // A surrender without any commands, sent under the id of the set-up just started. It counts as
    // a loss after one round and takes the rating from 1000 to 982, which the history and the last
    // poll show again.
    const nlohmann::json report = {
        {"setupId", start.body.value("setupId", "")}, {"commands", nlohmann::json::array()}, {"surrendered", true}};
    Keep("solo report", Post("/api/match/solo/report", report.dump(), alper));
    Keep("history", Get("/api/history", alper));

    // The second player joins only now, so the steps above run with a single account. Bora sets no
    // team or loadout, and the match shows the result: alper's NeonRay has attack 13, bora's has
    // 10.
    const std::string bora = Account("bora");
    Keep("friend request", Post("/api/friends/request", R"({"userName":"bora"})", alper));
    Keep("friends of the asker", Get("/api/friends", alper));
    const Reply incoming = Get("/api/friends", bora);
    Keep("friends of the asked", incoming);
    // The request was answered with a bare ok, so the friendship's id has to come from the list of
    // the player who was asked. The same id serves to accept and then to challenge.
    const std::string friendship = incoming.body["incoming"].at(0).value("friendshipId", "");
    Keep("accept friend", Post("/api/friends/" + friendship + "/accept", "{}", bora));
    Keep("challenge", Post("/api/friends/" + friendship + "/challenge", "{}", alper));
    Keep("challenges of the challenger", Get("/api/friends/challenges", alper));
    // Likewise the challenge's id is found only in a list; bora's is used because bora is the one
    // accepting.
    const Reply challenges = Get("/api/friends/challenges", bora);
    Keep("challenges of the challenged", challenges);
    _random->Queue({0}); // the first arena
    const Reply accepted =
        Post("/api/friends/challenges/" + challenges.body["incoming"].at(0).value("id", "") + "/accept", "{}", bora);
    Keep("accept challenge", accepted);
    const std::string match = accepted.body.value("matchId", "");
    Keep("active match", Get("/api/match/active", alper));
    // Read as bora, while the poll below is read as alper, so both sides are covered: the
    // challenger is team 0 and the accepting player is team 1.
    Keep("match setup", Get("/api/match/" + match + "/setup", bora));
    Keep("poll", Get("/api/match/" + match + "?since=0", alper));
    // An empty list plays nothing: commandCount stays 0, and the answer has the same form as a
    // poll, seen from team 1.
    Keep("commands", Post("/api/match/" + match + "/commands", R"({"since":0,"commands":[]})", bora));
    // Bora gives up, and the poll after it shows the same end from alper's side, with youWon true.
    // The end is told by "over", as the snapshot's outcome stays 0. The match is friendly, so
    // ratings stay at 1000 and 982 and no credits move.
    Keep("surrender", Post("/api/match/" + match + "/surrender", "{}", bora));
    Keep("poll after the end", Get("/api/match/" + match + "?since=0", alper));

    // The entries stand in the order of the recording calls, and raw strings keep the backslashes
    // of the JSON as they are sent. The texts rely on a fixed time: the history's 12:00:00Z on
    // 2026-01-10 is the 1768046400 in friendsStamp, and the full 60 and 45 seconds left mean that
    // no time passes between steps.
    const std::
        vector<std::pair<std::string, std::string>>
            expected =
                {
                    {"register alper", R"({"token":"<token>","playerId":"<id>","displayName":"alper"})"},
                    {"login", R"({"token":"<token>","playerId":"<id>","displayName":"alper"})"},
                    {"profile",
                     R"({"izotop":40,"playerId":"<id>","displayName":"alper","credits":500,"userName":"alper","email":"","emailVerified":false,"phone":"","playerCode":"","items":[{"key":"a_karbon","count":1},{"key":"t_neon","count":1},{"key":"w_plazma","count":1}],"unlockedCharacters":["NeonRay","VoltEdge","LyraStormblade","IronBulk","FlameNova","ByteHex"],"ownedItems":["a_karbon","t_neon","w_plazma"],"seasonNumber":14,"rating":1000,"league":"Bronz","wins":0,"losses":0,"pointsToNextLeague":100,"selectedTeam":["NeonRay","IronBulk","ByteHex"],"loadoutLines":[],"fragmentLines":[],"fragmentsNeeded":10,"dailyStreak":0,"dailyClaimed":false})"},
                    {"rewards",
                     R"([{"grantId":"<id>","kind":"Box","amount":1,"characterName":"","itemId":"","sourceLabel":"Hoş geldin hediyesi","opened":"","granted":null}])"},
                    {"claim",
                     R"({"grantId":"<id>","kind":"Box","amount":1,"characterName":"","itemId":"","sourceLabel":"Hoş geldin hediyesi","opened":"25 izotop","granted":{"kind":"Izotop","key":"","amount":25}})"},
                    {"daily", R"({"granted":true,"alreadyClaimed":false,"streak":1,"credits":50})"},
                    {"daily again", R"({"granted":false,"alreadyClaimed":true,"streak":1,"credits":0})"},
                    {"catalog", R"(8196 bytes, fnv 11798623384020430723)"},
                    {"recipes",
                     R"({"maxLevel":4,"bonusPerLevel":1,"recipes":[{"fromLevel":0,"items":2,"izotop":10,"successPercent":90,"softFailurePercent":50},{"fromLevel":1,"items":3,"izotop":20,"successPercent":75,"softFailurePercent":50},{"fromLevel":2,"items":3,"izotop":35,"successPercent":55,"softFailurePercent":40},{"fromLevel":3,"items":4,"izotop":50,"successPercent":35,"softFailurePercent":30}]})"},
                    {"buy", R"({"credits":350,"izotop":65})"},
                    {"synthesis",
                     R"({"outcome":"SoftFailure","producedKey":"","recoveredKey":"w_plazma","itemsSpent":1,"izotopSpent":10,"successPercent":90,"izotop":55})"},
                    {"synthesis again",
                     R"({"outcome":"SoftFailure","producedKey":"","recoveredKey":"w_plazma","itemsSpent":1,"izotopSpent":10,"successPercent":90,"izotop":55})"},
                    {"not enough credits", R"({"error":"Yetersiz elmas."})"},
                    {"unreadable body", R"({"error":"İstek okunamadı."})"},
                    {"setup", R"({"ok":true})"},
                    {"display name", R"({"ok":true})"},
                    {"solo start",
                     R"({"setupId":"<id>","arenaId":"zikzak","playerTeam":["NeonRay","IronBulk","ByteHex"],"enemyTeam":["LyraStormblade","NullPoint","MagnetOrder"],"playerLoadoutLines":["NeonRay=w_plazma"],"enemyLoadoutLines":["LyraStormblade=w_plazma,a_orgu,t_veri","NullPoint=w_plazma,a_faz,t_odak","MagnetOrder=w_nabiz,a_orgu,t_neon"],"opponentName":"Vegakanat","opponentRating":948})"},
                    {"solo report",
                     R"({"won":false,"rounds":1,"credits":0,"ratingBefore":1000,"ratingAfter":982,"boxDropped":false,"izotop":1,"dailyCapReached":false,"surrendered":true})"},
                    {"history", R"({"matches":[{"matchId":"<id>","endedAt":"2026-01-10T12:00:00Z","rounds":1,"opponentRating":948,"opponentName":"Vegakanat","won":false,"creditDelta":0,"ratingBefore":1000,"ratingAfter":982,"bySurrender":true,"friendly":false}]})"},
                    {"register bora", R"({"token":"<token>","playerId":"<id>","displayName":"bora"})"},
                    {"friend request", R"({"ok":true})"},
                    {"friends of the asker",
                     R"({"friends":[],"incoming":[],"outgoing":[{"friendshipId":"<id>","playerId":"<id>","displayName":"bora","online":false}]})"},
                    {"friends of the asked",
                     R"({"friends":[],"incoming":[{"friendshipId":"<id>","playerId":"<id>","displayName":"Alper \"Şimşek\"","online":true}],"outgoing":[]})"},
                    {"accept friend", R"({"ok":true})"},
                    {"challenge", R"({"ok":true})"},
                    {"challenges of the challenger",
                     R"({"incoming":[],"outgoing":[{"id":"<id>","secondsLeft":60,"friendshipId":"<id>"}],"friendsStamp":"1.1.1768046400"})"},
                    {"challenges of the challenged",
                     R"({"incoming":[{"id":"<id>","fromName":"Alper \"Şimşek\"","secondsLeft":60,"friendshipId":"<id>"}],"outgoing":[],"friendsStamp":"1.1.1768046400"})"},
                    {"accept challenge", R"({"matchId":"<id>"})"},
                    {"active match", R"({"matchId":"<id>"})"},
                    {"match setup",
                     R"({"matchId":"<id>","width":8,"height":8,"blockedTiles":[],"units":[{"id":"p0_NeonRay","name":"NeonRay","team":0,"x":2,"y":0,"attack":13,"defense":3,"speed":6},{"id":"p1_IronBulk","name":"IronBulk","team":0,"x":3,"y":0,"attack":4,"defense":10,"speed":3},{"id":"p2_ByteHex","name":"ByteHex","team":0,"x":4,"y":0,"attack":2,"defense":5,"speed":7},{"id":"e0_NeonRay","name":"NeonRay","team":1,"x":2,"y":7,"attack":10,"defense":3,"speed":6},{"id":"e1_IronBulk","name":"IronBulk","team":1,"x":3,"y":7,"attack":4,"defense":10,"speed":3},{"id":"e2_ByteHex","name":"ByteHex","team":1,"x":4,"y":7,"attack":2,"defense":5,"speed":7}],"yourTeam":1,"yourName":"bora","opponentName":"Alper \"Şimşek\""})"},
                    {"poll",
                     R"({"snapshot":{"matchId":"<id>","commandCount":0,"yourTeam":0,"round":1,"currentUnitId":"e2_ByteHex","outcome":0,"fingerprint":"r1|te2_ByteHex|e0_NeonRay:18@2,7#10/3/6;e1_IronBulk:32@3,7#4/10/3;e2_ByteHex:22@4,7#2/5/7;p0_NeonRay:18@2,0#13/3/6;p1_IronBulk:32@3,0#4/10/3;p2_ByteHex:22@4,0#2/5/7;","units":[{"id":"p0_NeonRay","name":"NeonRay","team":0,"x":2,"y":0,"health":18,"attack":13,"defense":3,"speed":6},{"id":"p1_IronBulk","name":"IronBulk","team":0,"x":3,"y":0,"health":32,"attack":4,"defense":10,"speed":3},{"id":"p2_ByteHex","name":"ByteHex","team":0,"x":4,"y":0,"health":22,"attack":2,"defense":5,"speed":7},{"id":"e0_NeonRay","name":"NeonRay","team":1,"x":2,"y":7,"health":18,"attack":10,"defense":3,"speed":6},{"id":"e1_IronBulk","name":"IronBulk","team":1,"x":3,"y":7,"health":32,"attack":4,"defense":10,"speed":3},{"id":"e2_ByteHex","name":"ByteHex","team":1,"x":4,"y":7,"health":22,"attack":2,"defense":5,"speed":7}]},"turnSecondsLeft":45,"commands":[],"over":false,"boxDropped":false,"izotopDelta":0,"youWon":false,"creditDelta":0,"ratingBefore":0,"ratingAfter":0,"friendly":true})"},
                    {"commands",
                     R"({"snapshot":{"matchId":"<id>","commandCount":0,"yourTeam":1,"round":1,"currentUnitId":"e2_ByteHex","outcome":0,"fingerprint":"r1|te2_ByteHex|e0_NeonRay:18@2,7#10/3/6;e1_IronBulk:32@3,7#4/10/3;e2_ByteHex:22@4,7#2/5/7;p0_NeonRay:18@2,0#13/3/6;p1_IronBulk:32@3,0#4/10/3;p2_ByteHex:22@4,0#2/5/7;","units":[{"id":"p0_NeonRay","name":"NeonRay","team":0,"x":2,"y":0,"health":18,"attack":13,"defense":3,"speed":6},{"id":"p1_IronBulk","name":"IronBulk","team":0,"x":3,"y":0,"health":32,"attack":4,"defense":10,"speed":3},{"id":"p2_ByteHex","name":"ByteHex","team":0,"x":4,"y":0,"health":22,"attack":2,"defense":5,"speed":7},{"id":"e0_NeonRay","name":"NeonRay","team":1,"x":2,"y":7,"health":18,"attack":10,"defense":3,"speed":6},{"id":"e1_IronBulk","name":"IronBulk","team":1,"x":3,"y":7,"health":32,"attack":4,"defense":10,"speed":3},{"id":"e2_ByteHex","name":"ByteHex","team":1,"x":4,"y":7,"health":22,"attack":2,"defense":5,"speed":7}]},"turnSecondsLeft":45,"commands":[],"over":false,"boxDropped":false,"izotopDelta":0,"youWon":false,"creditDelta":0,"ratingBefore":0,"ratingAfter":0,"friendly":true})"},
                    {"surrender",
                     R"({"snapshot":{"matchId":"<id>","commandCount":0,"yourTeam":1,"round":1,"currentUnitId":"e2_ByteHex","outcome":0,"fingerprint":"r1|te2_ByteHex|e0_NeonRay:18@2,7#10/3/6;e1_IronBulk:32@3,7#4/10/3;e2_ByteHex:22@4,7#2/5/7;p0_NeonRay:18@2,0#13/3/6;p1_IronBulk:32@3,0#4/10/3;p2_ByteHex:22@4,0#2/5/7;","units":[{"id":"p0_NeonRay","name":"NeonRay","team":0,"x":2,"y":0,"health":18,"attack":13,"defense":3,"speed":6},{"id":"p1_IronBulk","name":"IronBulk","team":0,"x":3,"y":0,"health":32,"attack":4,"defense":10,"speed":3},{"id":"p2_ByteHex","name":"ByteHex","team":0,"x":4,"y":0,"health":22,"attack":2,"defense":5,"speed":7},{"id":"e0_NeonRay","name":"NeonRay","team":1,"x":2,"y":7,"health":18,"attack":10,"defense":3,"speed":6},{"id":"e1_IronBulk","name":"IronBulk","team":1,"x":3,"y":7,"health":32,"attack":4,"defense":10,"speed":3},{"id":"e2_ByteHex","name":"ByteHex","team":1,"x":4,"y":7,"health":22,"attack":2,"defense":5,"speed":7}]},"turnSecondsLeft":0,"commands":[],"over":true,"boxDropped":false,"izotopDelta":0,"youWon":false,"creditDelta":0,"ratingBefore":1000,"ratingAfter":1000,"friendly":true})"},
                    {"poll after the end",
                     R"({"snapshot":{"matchId":"<id>","commandCount":0,"yourTeam":0,"round":1,"currentUnitId":"e2_ByteHex","outcome":0,"fingerprint":"r1|te2_ByteHex|e0_NeonRay:18@2,7#10/3/6;e1_IronBulk:32@3,7#4/10/3;e2_ByteHex:22@4,7#2/5/7;p0_NeonRay:18@2,0#13/3/6;p1_IronBulk:32@3,0#4/10/3;p2_ByteHex:22@4,0#2/5/7;","units":[{"id":"p0_NeonRay","name":"NeonRay","team":0,"x":2,"y":0,"health":18,"attack":13,"defense":3,"speed":6},{"id":"p1_IronBulk","name":"IronBulk","team":0,"x":3,"y":0,"health":32,"attack":4,"defense":10,"speed":3},{"id":"p2_ByteHex","name":"ByteHex","team":0,"x":4,"y":0,"health":22,"attack":2,"defense":5,"speed":7},{"id":"e0_NeonRay","name":"NeonRay","team":1,"x":2,"y":7,"health":18,"attack":10,"defense":3,"speed":6},{"id":"e1_IronBulk","name":"IronBulk","team":1,"x":3,"y":7,"health":32,"attack":4,"defense":10,"speed":3},{"id":"e2_ByteHex","name":"ByteHex","team":1,"x":4,"y":7,"health":22,"attack":2,"defense":5,"speed":7}]},"turnSecondsLeft":0,"commands":[],"over":true,"boxDropped":false,"izotopDelta":0,"youWon":true,"creditDelta":0,"ratingBefore":982,"ratingAfter":982,"friendly":true})"},
                };
    // Stops the test on a difference in length, since the loop uses one index for both lists and
    // would read past the end of the shorter one.
    ASSERT_EQ(_bodies.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        // Name and text are compared as a pair, so a step out of place shows up by its name even
        // where the texts agree, as with the many plain ok answers.
        EXPECT_EQ(_bodies[i], expected[i]);
    }
}

} // namespace
} // namespace Quorvane::GameServer::Testing
