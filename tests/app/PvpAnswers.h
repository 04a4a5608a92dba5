#pragma once

// Scripted game server answers that the tests of a match against a player share: a profile with a
// full team, the running-match answers, and the set-up of an 8×8 board with three units a side.

#include <string>

namespace Quorvane::App::Testing {

inline constexpr const char* TeamProfile =
    R"({"playerId":"p1","displayName":"Deniz","unlockedCharacters":["NeonRay","VoltEdge","IronBulk","ByteHex"],)"
    R"("selectedTeam":["NeonRay","VoltEdge","ByteHex"],"loadoutLines":[]})";
inline constexpr const char* NoMatch = R"({"matchId":""})";
inline constexpr const char* RunningMatch = R"({"matchId":"m1"})";

// The set-up of match m1; the opponent's IronBulk has speed `leadSpeed`, which decides who acts
// first (the local side's fastest unit has 9).
inline std::string PvpSetupAnswer(int leadSpeed) {
    return R"({"matchId":"m1","width":8,"height":8,"blockedTiles":[],"yourTeam":0,"yourName":"Deniz",)"
           R"("opponentName":"Bora","units":[{"id":"p0","name":"NeonRay","team":0,"x":2,"y":0,"attack":6,)"
           R"("defense":3,"speed":9},{"id":"p1","name":"VoltEdge","team":0,"x":3,"y":0,"attack":6,"defense":3,)"
           R"("speed":8},{"id":"p2","name":"ByteHex","team":0,"x":4,"y":0,"attack":6,"defense":3,"speed":7},)"
           R"({"id":"e0","name":"IronBulk","team":1,"x":2,"y":7,"attack":6,"defense":3,"speed":)" +
           std::to_string(leadSpeed) +
           R"(},{"id":"e1","name":"VoltEdge","team":1,"x":3,"y":7,"attack":6,"defense":3,"speed":2},)"
           R"({"id":"e2","name":"ByteHex","team":1,"x":4,"y":7,"attack":6,"defense":3,"speed":1}]})";
}

} // namespace Quorvane::App::Testing
