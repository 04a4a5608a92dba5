/*
 * Follows a solo match from its setup to its replay. StandardPlacement turns names and gear into
 * units on tiles, the loadout parsers turn text lines into the gear map it reads, and SoloReplay
 * plays the player's recorded commands while the planner moves the enemy. The replay tests rely on
 * the planner choosing the same action in the same state, because a transcript holds no enemy
 * commands. Final states are compared through their fingerprints.
 */
#include <gtest/gtest.h>

#include "core/EnemyPlanner.h"
#include "core/LoadoutLines.h"
#include "core/SoloReplay.h"
#include "tests/core/BattleFixtures.h"

using namespace Quorvane::Core;
using namespace Quorvane::Core::Testing;

namespace {

// Keeps the order of the placement, so one comparison checks ids, tiles and unit order together.
std::vector<std::pair<std::string, GridPosition>> IdsAndTiles(const Placement& placement) {
    std::vector<std::pair<std::string, GridPosition>> result;
    for (const BattleUnit& unit : placement.Units) {
        result.emplace_back(unit.Id(), unit.Position());
    }
    return result;
}

} // namespace

TEST(StandardPlacement, CentresEachSideOnItsBackRow) {
    const Placement placement = StandardPlacement(StandardSetup());
    // Three names on a board 8 wide start at column (8 - 3) / 2 = 2. An id is made of the side's
    // letter, the index in that side's list and the name, and the player's units come first.
    const std::vector<std::pair<std::string, GridPosition>> expected{
        {"p0_NeonRay", {2, 0}},  {"p1_IronBulk", {3, 0}},    {"p2_ByteHex", {4, 0}},
        {"e0_VoltEdge", {2, 7}}, {"e1_GlacierMind", {3, 7}}, {"e2_EmberFang", {4, 7}},
    };
    EXPECT_EQ(IdsAndTiles(placement), expected);
    EXPECT_TRUE(placement.ErrorLines.empty());
    EXPECT_EQ(placement.Units[3].Team(), Team::Enemy);

    MatchSetup wide = StandardSetup("kirik_kopru");
    // The board is 10 wide here, so the start moves to (10 - 3) / 2 = 3.
    EXPECT_EQ(StandardPlacement(wide).Units[0].Position(), GridPosition(3, 0));
}

TEST(StandardPlacement, SkipsUnknownNamesAndKeepsTheirColumnsEmpty) {
    MatchSetup setup = StandardSetup();
    setup.PlayerNames = {"NeonRay", "Hayalet", "ByteHex"};
    const Placement placement = StandardPlacement(setup);
    ASSERT_EQ(placement.Units.size(), 5u);
    EXPECT_EQ(placement.Units[0].Id(), "p0_NeonRay");
    // Index and column come from the place in the name list, not from the units placed so far, so
    // ByteHex remains p2 in column 4. The unknown name is reported as a line of text and does not
    // stop the placement.
    EXPECT_EQ(placement.Units[1].Id(), "p2_ByteHex");
    EXPECT_EQ(placement.Units[1].Position(), GridPosition(4, 0));
    EXPECT_EQ(placement.ErrorLines, (std::vector<std::string>{"Kadroda olmayan karakter: Hayalet"}));
}

TEST(StandardPlacement, MoreNamesThanColumnsStartAtColumnZero) {
    MatchSetup setup = StandardSetup();
    setup.EnemyNames = std::vector<std::string>(9, "ByteHex");
    const Placement placement = StandardPlacement(setup);
    // Nine names do not fit into 8 columns, so the start stays at 0 instead of going negative. The
    // last name still gets its unit, e8.
    EXPECT_EQ(placement.Units[3].Position(), GridPosition(0, 7));
    EXPECT_EQ(placement.Units.back().Id(), "e8_ByteHex");
}

TEST(StandardPlacement, GearMapsApplyPerName) {
    MatchSetup setup = StandardSetup();
    setup.PlayerGear = GearMap{{"NeonRay", {"w_kiyam", "a_hayalet", "t_atesbocegi"}}, {"IronBulk", {}}};
    const Placement placement = StandardPlacement(setup);
    EXPECT_EQ(placement.Units[0].Attack(), 18);
    // Gear lifts defense from 3 to 5 and health from 18 to 22 with it.
    EXPECT_EQ(placement.Units[0].MaxHealth(), 22);
    EXPECT_EQ(placement.Units[1].Speed(), 3);  // empty list: base stats
    EXPECT_EQ(placement.Units[2].Attack(), 2); // no entry: the definition's stats
    EXPECT_EQ(placement.Units[3].Attack(), 8); // the enemy side has no map at all
}

TEST(LoadoutLine, SplitsAtTheFirstMarkAndEveryComma) {
    // The second '=' stays part of a key, since the split happens at the first one alone.
    const auto line = LoadoutLine::Parse("NeonRay=w_plazma,t_veri=2");
    ASSERT_TRUE(line);
    EXPECT_EQ(line->Name, "NeonRay");
    EXPECT_EQ(line->Keys, "w_plazma,t_veri=2");
    EXPECT_EQ(line->KeyList(), (std::vector<std::string_view>{"w_plazma", "t_veri=2"}));
    // A line needs both a non-empty name and the mark; otherwise there is no result.
    EXPECT_FALSE(LoadoutLine::Parse("=x"));
    EXPECT_FALSE(LoadoutLine::Parse("NeonRay"));
    EXPECT_FALSE(LoadoutLine::Parse(""));
    // Empty pieces are kept: no text gives one empty key, and ",a,," gives four. The list holds
    // string views, so the text behind them must outlive it.
    EXPECT_EQ(LoadoutLine::Parse("NeonRay=")->KeyList(), (std::vector<std::string_view>{""}));
    EXPECT_EQ(LoadoutLine::Parse("NeonRay=,a,,")->KeyList(), (std::vector<std::string_view>{"", "a", "", ""}));
}

TEST(KusamiCoz, ReadsLoadoutLinesLeniently) {
    // The lines "=x", "IronBulk" and "" do not parse and are passed over. "IronBulk=" does parse,
    // and its one empty key is dropped, which leaves an entry with an empty list rather than no
    // entry.
    const std::vector<std::string> lines{
        "NeonRay=w_plazma@2,,t_veri,", "=x",        "IronBulk",       "",
        "ByteHex=a_titan=2,kimse",     "IronBulk=", "NeonRay=t_kara", "Kimse=w_ark",
    };
    const GearMap expected{
        {"NeonRay", {"t_kara"}},             // the later line replaces the earlier one
        {"ByteHex", {"a_titan=2", "kimse"}}, // unknown keys are kept
        {"IronBulk", {}},
        {"Kimse", {"w_ark"}}, // names are not checked here
    };
    EXPECT_EQ(KusamiCoz(lines), expected);
    EXPECT_TRUE(KusamiCoz({}).empty());
}

TEST(SoloReplay, ReplaysTheTranscriptAgainstThePlanner) {
    // Play one match the way the device does, recording the player's commands.
    const MatchSetup setup = StandardSetup("dort_kule");
    Battle played = PlacedBattle(setup);
    std::vector<BattleCommand> transcript;
    // Both conditions are needed, as a battle can have no current unit while its outcome is still
    // open.
    while (played.Outcome() == BattleOutcome::Ongoing && played.CurrentUnit() != nullptr) {
        const BattleUnit* unit = played.CurrentUnit();
        if (unit->Team() != Team::Player) {
            // Enemy turns are left out of the transcript, so SoloReplay has to work them out
            // again.
            EnemyPlanner::Act(played, unit);
            continue;
        }
        // The player's side: the planner's choice, written as the commands a player would tap.
        const EnemyIntent intent = EnemyPlanner::Plan(played, unit);
        // The move is written down before Execute changes the unit's position; afterwards this
        // comparison would no longer tell whether it moved. Staying in place is not recorded as a
        // move.
        if (intent.Kind != IntentKind::Wait && intent.MoveTo != unit->Position()) {
            transcript.push_back(BattleCommand::Move(unit->Id(), intent.MoveTo));
        }
        // TargetId is read for attacks alone. Each player turn ends with exactly one Attack or
        // Wait, after a Move if there was one.
        transcript.push_back(intent.Kind == IntentKind::Attack ? BattleCommand::Attack(unit->Id(), *intent.TargetId)
                                                               : BattleCommand::Wait(unit->Id()));
        EnemyPlanner::Execute(played, unit, intent);
    }

    const SoloReplayResult result = SoloReplay(setup, transcript);
    EXPECT_EQ(result.Status, SoloReplayStatus::Decided);
    // The match must not be decided before the last command has been used.
    EXPECT_EQ(result.CommandsUsed, transcript.size());
    EXPECT_EQ(BattleCommandExtensions::StateFingerprint(*result.FinalBattle),
              BattleCommandExtensions::StateFingerprint(played));
    // Both sides' commands alone, without the planner, lead to the same battle: what a watched
    // match is built from.
    EXPECT_GT(result.Played.size(), transcript.size());
    Battle watched = PlacedBattle(setup);
    // Played holds the enemy's commands too, in the order they ran, so executing them in turn
    // needs no planner.
    for (const BattleCommand& command : result.Played) {
        ASSERT_EQ(BattleCommandExtensions::Execute(watched, command), ActionResult::Ok) << command.ToString();
    }
    EXPECT_EQ(BattleCommandExtensions::StateFingerprint(watched), BattleCommandExtensions::StateFingerprint(played));

    // Without its last command the replay stops at a player's turn, before the match is decided.
    transcript.pop_back();
    const SoloReplayResult shortened = SoloReplay(setup, transcript);
    EXPECT_EQ(shortened.Status, SoloReplayStatus::Unfinished);
    EXPECT_EQ(shortened.FinalBattle->Outcome(), BattleOutcome::Ongoing);
}

TEST(SoloReplay, ReportsTheFirstRefusedCommand) {
    const std::vector<BattleCommand> transcript{
        BattleCommand::Move("p2_ByteHex", {4, 2}),
        BattleCommand::Wait("p2_ByteHex"),
        BattleCommand::Move("p0_NeonRay", {7, 7}), // out of reach
        BattleCommand::Wait("p0_NeonRay"),
    };
    const SoloReplayResult result = SoloReplay(StandardSetup(), transcript);
    EXPECT_EQ(result.Status, SoloReplayStatus::Refused);
    // The index counts from 0, so the third command is the refused one and two were used before
    // it. SoloReplay stops there, whereas Replay carries on after a refusal.
    EXPECT_EQ(result.FailedIndex, 2u);
    EXPECT_EQ(result.CommandsUsed, 2u);

    // A command for the computer's unit is never the player's to give.
    const std::vector<BattleCommand> foreign{BattleCommand::Wait("e1_GlacierMind")};
    // Enemies that are due act before the first command is read, so by then the player's
    // p2_ByteHex has the turn.
    EXPECT_EQ(SoloReplay(StandardSetup(), foreign).FailedIndex, 0u);
}

TEST(SoloReplay, EmptyTeamsAndEmptyTranscripts) {
    MatchSetup noEnemy = StandardSetup();
    // The name is not in the roster, so the enemy side has no units and the player has won before
    // any command.
    noEnemy.EnemyNames = {"Kimse"};
    const SoloReplayResult won = SoloReplay(noEnemy, {});
    EXPECT_EQ(won.Status, SoloReplayStatus::Decided);
    EXPECT_EQ(won.FinalBattle->Outcome(), BattleOutcome::PlayerWins);

    // With both sides empty nobody wins, and the result is unfinished rather than decided.
    MatchSetup nobody = noEnemy;
    nobody.PlayerNames = {};
    EXPECT_EQ(SoloReplay(nobody, {}).Status, SoloReplayStatus::Unfinished);

    const SoloReplayResult waiting = SoloReplay(StandardSetup(), {});
    EXPECT_EQ(waiting.Status, SoloReplayStatus::Unfinished);
    EXPECT_EQ(waiting.FinalBattle->CurrentUnit()->Id(), "p2_ByteHex"); // after both fast enemies acted
}
