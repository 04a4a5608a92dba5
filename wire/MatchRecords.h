#pragma once

// Wire records of solo matches and of the player-versus-player protocol.

#include "wire/AccountRecords.h"

namespace Quorvane::Wire {

// One battle command on the wire. `kind`: Move 0, Attack 1, Wait 2; `x`/`y` are a move's target
// tile (0 otherwise); `targetId` is an attack's target (empty otherwise).
struct CommandDto {
    // Any int32 is read without complaint, 7 as well as 1, so the range is left to the code that
    // takes the command. A missing key gives 0, which is a Move.
    int32_t kind = 0;
    std::string unitId;
    int32_t x = 0;
    int32_t y = 0;
    std::string targetId;
    // Fields a command has no use for are written all the same: an attack by "a" on "b" becomes
    // {"kind":1,"unitId":"a","x":0,"y":0,"targetId":"b"}.
    static constexpr auto JsonFields() {
        return std::tuple{Json::Key("kind", &CommandDto::kind), Json::Key("unitId", &CommandDto::unitId),
                          Json::Key("x", &CommandDto::x), Json::Key("y", &CommandDto::y),
                          Json::Key("targetId", &CommandDto::targetId)};
    }
};

// The server-chosen set-up of a solo match.
struct SoloSetup {
    std::string setupId;
    std::string arenaId;
    std::vector<std::string> playerTeam;
    std::vector<std::string> enemyTeam;
    // The team and loadout lists are read independently of each other, so nothing here guarantees
    // that their lengths match. The lines are carried as plain text and not parsed.
    std::vector<std::string> playerLoadoutLines;
    std::vector<std::string> enemyLoadoutLines;
    std::string opponentName;
    int32_t opponentRating = 0;
    static constexpr auto JsonFields() {
        return std::tuple{Json::Key("setupId", &SoloSetup::setupId),
                          Json::Key("arenaId", &SoloSetup::arenaId),
                          Json::Key("playerTeam", &SoloSetup::playerTeam),
                          Json::Key("enemyTeam", &SoloSetup::enemyTeam),
                          Json::Key("playerLoadoutLines", &SoloSetup::playerLoadoutLines),
                          Json::Key("enemyLoadoutLines", &SoloSetup::enemyLoadoutLines),
                          Json::Key("opponentName", &SoloSetup::opponentName),
                          Json::Key("opponentRating", &SoloSetup::opponentRating)};
    }
};

// One wrong value anywhere in `commands` fails the whole report. With "commands":[{"kind":"1"}]
// the text "1" is no number, so `ReadField` notes the key "kind"; the failure then passes up
// through the list, and `Fail` keeps that first, innermost key instead of "commands".
struct ReportPayload {
    std::string setupId;
    std::vector<CommandDto> commands;
    // A missing key reads as false, so a report has to say true outright to count as a surrender.
    bool surrendered = false;
    static constexpr auto JsonFields() {
        return std::tuple{Json::Key("setupId", &ReportPayload::setupId),
                          Json::Key("commands", &ReportPayload::commands),
                          Json::Key("surrendered", &ReportPayload::surrendered)};
    }
};

struct SoloResult {
    bool won = false;
    int32_t rounds = 0;
    int32_t credits = 0; // change of "elmas", may be negative
    // Both ratings are sent as totals, and the change is their difference: 1200 before and 1185
    // after is a loss of 15. A missing key reads as 0 and cannot be told from a real 0.
    int32_t ratingBefore = 0;
    int32_t ratingAfter = 0;
    bool boxDropped = false;
    int32_t izotop = 0;
    bool dailyCapReached = false;
    bool surrendered = false;
    static constexpr auto JsonFields() {
        return std::tuple{Json::Key("won", &SoloResult::won),
                          Json::Key("rounds", &SoloResult::rounds),
                          Json::Key("credits", &SoloResult::credits),
                          Json::Key("ratingBefore", &SoloResult::ratingBefore),
                          Json::Key("ratingAfter", &SoloResult::ratingAfter),
                          Json::Key("boxDropped", &SoloResult::boxDropped),
                          Json::Key("izotop", &SoloResult::izotop),
                          Json::Key("dailyCapReached", &SoloResult::dailyCapReached),
                          Json::Key("surrendered", &SoloResult::surrendered)};
    }
};

// The list keeps its order and any duplicates, and a missing key gives an empty list; how many
// entries are acceptable is not decided here.
struct QueuePayload {
    std::vector<std::string> characters;
    static constexpr auto JsonFields() { return std::tuple{Json::Key("characters", &QueuePayload::characters)}; }
};

struct ActivePayload {
    std::string matchId; // empty when the player has no running match
    static constexpr auto JsonFields() { return std::tuple{Json::Key("matchId", &ActivePayload::matchId)}; }
};

// A unit's place and values at the start of a battle. It has no health field, unlike `MatchUnit`,
// so a reader gets no health from a set-up.
struct SetupUnit {
    std::string id;
    std::string name;
    int32_t team = 0; // Player 0, Enemy 1
    int32_t x = 0;
    int32_t y = 0;
    int32_t attack = 0;
    int32_t defense = 0;
    int32_t speed = 0;
    static constexpr auto JsonFields() {
        return std::tuple{Json::Key("id", &SetupUnit::id),
                          Json::Key("name", &SetupUnit::name),
                          Json::Key("team", &SetupUnit::team),
                          Json::Key("x", &SetupUnit::x),
                          Json::Key("y", &SetupUnit::y),
                          Json::Key("attack", &SetupUnit::attack),
                          Json::Key("defense", &SetupUnit::defense),
                          Json::Key("speed", &SetupUnit::speed)};
    }
};

struct MatchSetup {
    std::string matchId;
    int32_t width = 0;
    int32_t height = 0;
    // Two numbers make one tile, so [3,1,4,2] blocks column 3, row 1 and column 4, row 2. The
    // reader takes a list of any length, so a loop over pairs must not assume an even count.
    std::vector<int32_t> blockedTiles; // column, row, column, row, ...
    // Optional so that "no units given" differs from "no units": none is written as null, an empty
    // list as []. Reading turns null or a missing key into none, and [] into a list that is
    // present but empty.
    std::optional<std::vector<SetupUnit>> units;
    int32_t yourTeam = 0;
    std::string yourName;
    std::string opponentName;
    static constexpr auto JsonFields() {
        return std::tuple{
            Json::Key("matchId", &MatchSetup::matchId),   Json::Key("width", &MatchSetup::width),
            Json::Key("height", &MatchSetup::height),     Json::Key("blockedTiles", &MatchSetup::blockedTiles),
            Json::Key("units", &MatchSetup::units),       Json::Key("yourTeam", &MatchSetup::yourTeam),
            Json::Key("yourName", &MatchSetup::yourName), Json::Key("opponentName", &MatchSetup::opponentName)};
    }
};

// A unit in the middle of a battle: the keys of `SetupUnit` plus `health`. The two tables are
// separate, so a key that both should carry must be added to each.
struct MatchUnit {
    std::string id;
    std::string name;
    int32_t team = 0;
    int32_t x = 0;
    int32_t y = 0;
    int32_t health = 0;
    int32_t attack = 0;
    int32_t defense = 0;
    int32_t speed = 0;
    static constexpr auto JsonFields() {
        return std::tuple{Json::Key("id", &MatchUnit::id),         Json::Key("name", &MatchUnit::name),
                          Json::Key("team", &MatchUnit::team),     Json::Key("x", &MatchUnit::x),
                          Json::Key("y", &MatchUnit::y),           Json::Key("health", &MatchUnit::health),
                          Json::Key("attack", &MatchUnit::attack), Json::Key("defense", &MatchUnit::defense),
                          Json::Key("speed", &MatchUnit::speed)};
    }
};

struct MatchSnapshot {
    std::string matchId;
    int32_t round = 0;
    std::string currentUnitId;
    // The winner's team is the outcome minus 1, so a player has won when `outcome` equals
    // `yourTeam` + 1: outcome 2 is a win for team 1 and a loss for team 0.
    int32_t outcome = 0; // 0 ongoing, 1 team 0 won, 2 team 1 won
    int32_t commandCount = 0;
    std::string fingerprint; // empty: nothing to compare
    int32_t yourTeam = 0;
    // Not optional, unlike `MatchSetup::units`: under the lenient rules null, [] and a missing key
    // all give an empty list.
    std::vector<MatchUnit> units;
    static constexpr auto JsonFields() {
        return std::tuple{Json::Key("matchId", &MatchSnapshot::matchId),
                          Json::Key("round", &MatchSnapshot::round),
                          Json::Key("currentUnitId", &MatchSnapshot::currentUnitId),
                          Json::Key("outcome", &MatchSnapshot::outcome),
                          Json::Key("commandCount", &MatchSnapshot::commandCount),
                          Json::Key("fingerprint", &MatchSnapshot::fingerprint),
                          Json::Key("yourTeam", &MatchSnapshot::yourTeam),
                          Json::Key("units", &MatchSnapshot::units)};
    }
};

// The state of a match as one player sees it. The game reads the snapshot as a record; the server
// joins one it wrote ahead (`Json::Raw`).
template <class Snapshot>
struct MatchStateOf {
    Snapshot snapshot;
    int32_t turnSecondsLeft = 0;
    std::vector<CommandDto> commands; // every command from `since` on, both sides, in order
    bool over = false;
    bool boxDropped = false;
    int32_t izotopDelta = 0;
    bool youWon = false;
    int32_t creditDelta = 0;
    int32_t ratingBefore = 0;
    int32_t ratingAfter = 0;
    // A friendly match (a challenge's): unranked, no rewards.
    bool friendly = false;
    static constexpr auto JsonFields() {
        return std::tuple{Json::Key("snapshot", &MatchStateOf::snapshot),
                          Json::Key("turnSecondsLeft", &MatchStateOf::turnSecondsLeft),
                          Json::Key("commands", &MatchStateOf::commands),
                          Json::Key("over", &MatchStateOf::over),
                          Json::Key("boxDropped", &MatchStateOf::boxDropped),
                          Json::Key("izotopDelta", &MatchStateOf::izotopDelta),
                          Json::Key("youWon", &MatchStateOf::youWon),
                          Json::Key("creditDelta", &MatchStateOf::creditDelta),
                          Json::Key("ratingBefore", &MatchStateOf::ratingBefore),
                          Json::Key("ratingAfter", &MatchStateOf::ratingAfter),
                          Json::Key("friendly", &MatchStateOf::friendly)};
    }
};

using MatchState = MatchStateOf<std::optional<MatchSnapshot>>;

// A finished match as it can be watched again. `setup` places the units as the battle began, for a
// solo match too, so one reader rebuilds either kind; `solo` adds a solo match's own set-up (arena,
// loadout lines, the computer opponent). `commands` lists both sides in the order played, and
// `fingerprint` is the state they lead to.
// How a finished match ended, kept with its replay so that a match no blow decided (a surrender,
// a forfeit, a solo match left unreported) still plays to its end.
inline constexpr const char* EndingResult = "result";       // the board decided it
inline constexpr const char* EndingSurrender = "surrender"; // the loser gave up
inline constexpr const char* EndingTimeout = "timeout";     // the loser let the turn time run out too often
inline constexpr const char* EndingAbandon = "abandon";     // the loser left the match without an end

struct MatchEnding {
    std::string reason;     // one of the Ending texts
    int32_t winnerTeam = 0; // the team that won; the other one surrendered, timed out or left
    static constexpr auto JsonFields() {
        return std::tuple{Json::Key("reason", &MatchEnding::reason), Json::Key("winnerTeam", &MatchEnding::winnerTeam)};
    }
};

struct MatchReplay {
    std::string matchId;
    std::string kind; // ReplayKindSolo or ReplayKindPvp
    MatchSetup setup;
    std::optional<SoloSetup> solo;
    std::vector<CommandDto> commands;
    std::string fingerprint;
    // None from a server that did not record it.
    std::optional<MatchEnding> ending;
    static constexpr auto JsonFields() {
        return std::tuple{
            Json::Key("matchId", &MatchReplay::matchId),   Json::Key("kind", &MatchReplay::kind),
            Json::Key("setup", &MatchReplay::setup),       Json::Key("solo", &MatchReplay::solo),
            Json::Key("commands", &MatchReplay::commands), Json::Key("fingerprint", &MatchReplay::fingerprint),
            Json::Key("ending", &MatchReplay::ending)};
    }
};

// Compare these with a `std::string`, such as `MatchReplay::kind`, to compare the characters; `==`
// between two `const char*` compares addresses.
inline constexpr const char* ReplayKindSolo = "solo";
inline constexpr const char* ReplayKindPvp = "pvp";

struct CommandsPayload {
    // A missing key reads as 0, the same as an explicit 0.
    int32_t since = 0;
    std::vector<CommandDto> commands;
    static constexpr auto JsonFields() {
        return std::tuple{Json::Key("since", &CommandsPayload::since),
                          Json::Key("commands", &CommandsPayload::commands)};
    }
};

} // namespace Quorvane::Wire
