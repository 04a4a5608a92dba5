/*
 * Runs whole battles and checks what must hold throughout, rather than single outcomes. One test
 * feeds seeded random commands to Execute and checks after each step that the state keeps its
 * invariants and that a refusal changes nothing. The other lets the planner play battles in every
 * arena and folds the intents and fingerprints into one hash. Both depend on the order of random
 * draws or steps, so reordering them changes the battles or the hash.
 */
#include <gtest/gtest.h>

#include <set>

#include "core/EnemyPlanner.h"
#include "core/Gear.h"
#include "foundation/Random.h"
#include "tests/core/BattleFixtures.h"

using namespace Quorvane::Core;
using namespace Quorvane::Core::Testing;
using BattleCommandExtensions::Execute;
using BattleCommandExtensions::StateFingerprint;
using Quorvane::Foundation::SeededRandom;

namespace {

// Returns a reference into the list, so the list must outlive it. The list must not be empty:
// Next(0) gives 0, and there would be no element 0.
template <typename T>
const T& Pick(SeededRandom& random, const std::vector<T>& items) {
    return items[static_cast<size_t>(random.Next(static_cast<int32_t>(items.size())))];
}

// Three random roster names per side and random gear for some of them.
MatchSetup RandomSetup(SeededRandom& random) {
    MatchSetup setup;
    // Next(Count) stays below Count, so ByIndex gets a valid index and its result can be
    // dereferenced.
    setup.Arena = *ArenaCatalog::ByIndex(random.Next(ArenaCatalog::Count));
    GearMap playerGear;
    GearMap enemyGear;
    for (int i = 0; i < 3; ++i) {
        setup.PlayerNames.push_back(Pick(random, Roster::Characters()).Name);
        setup.EnemyNames.push_back(Pick(random, Roster::Characters()).Name);
        // The pointers let the loop fill the real maps instead of copies. Gear is keyed by
        // character name, so a name drawn twice for one side collects its items in a single list.
        for (auto [names, gear] :
             {std::pair{&setup.PlayerNames, &playerGear}, std::pair{&setup.EnemyNames, &enemyGear}}) {
            if (random.Next(2) == 0) {
                const GearDefinition& item = Pick(random, GearCatalog::Items());
                (*gear)[names->back()].push_back(GearCatalog::WithLevel(item.Id, random.Next(5)));
            }
        }
    }
    setup.PlayerGear = playerGear;
    setup.EnemyGear = enemyGear;
    return setup;
}

// Mostly plausible commands (the current side's units, nearby tiles, real ids), some nonsense.
BattleCommand RandomCommand(SeededRandom& random, const Battle& battle) {
    // Two ids meant to match no unit, so that unknown actors and targets come up too.
    std::vector<std::string> ids{"ghost", ""};
    for (const BattleUnit& unit : battle.Units()) {
        ids.push_back(unit.Id());
    }
    const BattleUnit* current = battle.CurrentUnit();
    // Two draws in three (1 or 2) name the unit whose turn it is; without that bias far more
    // commands would be refused. The rest pick from the whole list, including dead units and the
    // other side.
    const std::string actor = current != nullptr && random.Next(3) > 0 ? current->Id() : Pick(random, ids);
    switch (random.Next(3)) {
    case 0: {
        const BattleUnit* unit = battle.UnitById(actor);
        const GridPosition from = unit != nullptr ? unit->Position() : GridPosition{0, 0};
        // Offsets run from -5 to 5 on both axes, so a move may be legal, too far or off the board.
        return BattleCommand::Move(actor, from.Offset(random.Next(-5, 6), random.Next(-5, 6)));
    }
    case 1: return BattleCommand::Attack(actor, Pick(random, ids));
    default: return BattleCommand::Wait(actor);
    }
}

void ExpectInvariants(const Battle& battle, const std::vector<std::string>& turnOrder) {
    std::set<GridPosition> tiles;
    for (const BattleUnit& unit : battle.Units()) {
        EXPECT_GE(unit.Health(), 0);
        EXPECT_LE(unit.Health(), unit.MaxHealth());
        if (unit.IsAlive()) {
            // insert reports false for a tile that is already in the set. Dead units are skipped,
            // so a living one may stand where another fell.
            EXPECT_TRUE(tiles.insert(unit.Position()).second) << "two living units on " << unit.Position().ToString();
            EXPECT_TRUE(battle.Field().IsWalkable(unit.Position()));
        }
    }
    // Deaths must not shorten or reorder the list taken at the start of the battle.
    EXPECT_EQ(battle.TurnOrder(), turnOrder);
}

} // namespace

TEST(BattleProperties, RandomCommandListsKeepTheInvariants) {
    // The fixed seed lets a failure come back at the same battle and step on the next run.
    SeededRandom random(20240611);
    int accepted = 0;
    for (int battleIndex = 0; battleIndex < 150; ++battleIndex) {
        Battle battle = PlacedBattle(RandomSetup(random));
        const std::vector<std::string> turnOrder = battle.TurnOrder();
        for (int step = 0; step < 300 && battle.Outcome() == BattleOutcome::Ongoing; ++step) {
            const BattleCommand command = RandomCommand(random, battle);
            const std::string before = StateFingerprint(battle);
            const int32_t round = battle.Round();
            const ActionResult result = Execute(battle, command);
            if (result == ActionResult::Ok) {
                ++accepted;
                EXPECT_GE(battle.Round(), round);
            } else {
                // Execute must not leave a command half applied: after a refusal the fingerprint
                // has to be what it was before.
                EXPECT_EQ(StateFingerprint(battle), before) << command.ToString();
            }
            ExpectInvariants(battle, turnOrder);
            // EXPECT failures do not stop the loop. Leaving at the first one keeps the report to
            // the command that broke the rule.
            if (testing::Test::HasFailure()) {
                FAIL() << "battle " << battleIndex << " step " << step << ": " << command.ToString();
            }
        }
    }
    EXPECT_GT(accepted, 5000); // the lists must exercise the rules, not only their refusals
}

namespace {

// FNV-1a, 64 bits.
void Mix(uint64_t& hash, const std::string& text) {
    for (const char c : text) {
        // Without the cast, bytes above 0x7F, as in the Turkish intent texts, would be
        // sign-extended where char is signed and flip the upper bits of the hash.
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ull;
    }
}

} // namespace

TEST(BattleGolden, PlannerBattlesHashToTheRecordedValue) {
    // Every arena, with four team pairings taken round the roster, one of them geared. Any change to
    // the rules, the planner or the fingerprint changes this hash.
    const std::vector<CharacterDefinition>& roster = Roster::Characters();
    // The standard start value of 64-bit FNV-1a. One hash runs on through all the battles, so
    // their order counts as well.
    uint64_t hash = 0xcbf29ce484222325ull;
    int32_t activations = 0;
    for (const ArenaDefinition& arena : ArenaCatalog::Arenas()) {
        for (size_t pairing = 0; pairing < 4; ++pairing) {
            MatchSetup setup;
            setup.Arena = arena;
            // A team is three consecutive roster entries, the enemy's starting seven further on.
            // Pairing 3 gives players 9, 10, 11 and enemies 16, 17, 18, which wrap to 0, 1, 2 in a
            // roster of 16.
            for (size_t i = 0; i < 3; ++i) {
                setup.PlayerNames.push_back(roster[(pairing * 3 + i) % roster.size()].Name);
                setup.EnemyNames.push_back(roster[(pairing * 3 + i + 7) % roster.size()].Name);
            }
            if (pairing == 3) {
                setup.PlayerGear = GearMap{{setup.PlayerNames[0], {"w_kiyam@2", "a_ayna", "t_buz@1"}}};
                setup.EnemyGear = GearMap{{setup.EnemyNames[1], {"a_titan@4", "t_kalp"}}};
            }
            Battle battle = PlacedBattle(setup);
            // Hashing the start state catches a change in placement before the first activation.
            Mix(hash, StateFingerprint(battle));
            activations +=
                EnemyPlanner::PlayOut(battle, 400, [&](const BattleUnit&, const EnemyPlanner::Activation& a) {
                    Mix(hash, a.Intent.ToString());
                    Mix(hash, StateFingerprint(battle));
                });
        }
    }
    // Guards against a matching hash over battles that hardly ran.
    EXPECT_GT(activations, 500);
    // A mismatch prints the new value in hex, ready to replace the constant when the change was
    // intended.
    EXPECT_EQ(hash, 0xbc1d01908cd46cd8ull) << std::hex << hash;
}
