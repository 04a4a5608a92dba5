/*
 * Runs matches against a computer opponent from setup to payout. Start first settles setups the
 * player left unreported, then draws an opponent, arena and gear to suit the rating and stores
 * them as JSON. Report loads that setup, replays the submitted commands against it in Verify, and
 * takes the result from the replay rather than from the client. Rating, rewards, history and the
 * kept replay are then written in one transaction, together with the mark that stops a setup from
 * being scored twice.
 */
#include "gameserver/Solo.h"

#include "core/Arena.h"
#include "core/Gear.h"
#include "core/Opponent.h"
#include "core/Roster.h"
#include "core/SoloReplay.h"
#include "foundation/Random.h"
#include "gameserver/ApiError.h"
#include "gameserver/Economy.h"
#include "gameserver/Replays.h"
#include "gameserver/Trims.h"
#include "replay/MatchBattle.h"

#include <algorithm>
#include <cmath>

namespace Quorvane::GameServer {

namespace {

constexpr const char* SetupNotFound = "Maç kurulumu bulunamadı.";
constexpr const char* SetupExpired = "Maç kurulumunun süresi doldu.";
constexpr const char* AlreadyReported = "Bu maç zaten bildirildi.";
constexpr const char* TranscriptRefused = "Maç kaydı kurallara uymuyor.";
constexpr const char* MatchUndecided = "Maç bitmeden sonuç bildirilemez.";
constexpr const char* BoxLabel = "Solo maç ödülü";
constexpr size_t TeamSize = 3;

struct Rewards {
    int32_t winCredits, lossCredits, winIzotop, lossIzotop, boxPercent;
};
// Unranked matches pay half the credits, rounded down: 15 for a win and 2 for a loss.
constexpr Rewards SoloRewards{30, 5, 5, 1, 25};

// The computer's gear grows with the player's rating: standard items in the lower leagues, rare
// and then legendary ones higher up, forged a level or two at the top.
struct GearTier {
    int32_t below;
    Core::GearRarity rarity;
    int32_t level;
};
// Must stay sorted by `below`, because TierFor takes the first entry above the rating: 1099 gets
// level 0, 1100 gets level 1, and 1600 or more falls through to TopTier.
const GearTier GearTiers[] = {{1100, Core::GearRarity::Standart, 0},
                              {1250, Core::GearRarity::Standart, 1},
                              {1400, Core::GearRarity::Nadir, 1},
                              {1600, Core::GearRarity::Nadir, 2}};
constexpr GearTier TopTier{0, Core::GearRarity::Efsanevi, 2};

const GearTier& TierFor(int32_t rating) {
    for (const GearTier& tier : GearTiers) {
        if (rating < tier.below) {
            return tier;
        }
    }
    return TopTier;
}

// Builds one loadout line, "name=item,item", with a random item of the tier's rarity for each
// slot.
std::string EnemyLine(Foundation::IRandomSource& rng, const std::string& name, const GearTier& tier) {
    std::string line = name + "=";
    for (const Core::GearSlot slot : Core::GearCatalog::Slots) {
        std::vector<const Core::GearDefinition*> choices;
        for (const auto* item : Core::GearCatalog::ForSlot(slot)) {
            if (item->Rarity == tier.rarity) {
                choices.push_back(item);
            }
        }
        // A line still ending in "=" has no item yet, so the first one gets no comma.
        if (line.back() != '=') {
            line += ",";
        }
        // Needs at least one item of the tier's rarity in each slot; with no choices there would
        // be nothing to index.
        line += Core::GearCatalog::WithLevel(choices[size_t(rng.Next(int32_t(choices.size())))]->Id, tier.level);
    }
    return line;
}

// A setup as this server wrote and stored it.
Wire::SoloSetup StoredSetup(const std::string& text) {
    auto setup = Wire::Json::Read<Wire::SoloSetup>(text);
    // The text was written by Start, so failing to read it is an internal error and not a bad
    // request.
    if (!setup) {
        throw ApiError(500, Texts::InternalError);
    }
    // Moved explicitly, since returning the optional's content by itself would copy the setup.
    return std::move(*setup);
}

// What a replay established about a match. The defaults describe a loss with nothing played, which
// Abandon uses as they are.
struct Verdict {
    bool won = false;
    bool surrendered = false;
    int32_t rounds = 0;
    // Both sides' commands and the state they reached, for the replay.
    std::vector<Core::BattleCommand> played;
    std::string fingerprint;
};

Core::MatchSetup BattleSetupOf(const Wire::SoloSetup& setup) {
    Core::MatchSetup match;
    // An unknown arena id leaves the default arena of MatchSetup. Scoring and the kept replay both
    // build their battle here, so they start from the same state.
    if (const auto* arena = Core::ArenaCatalog::ById(setup.arenaId)) {
        match.Arena = *arena;
    }
    match.PlayerNames = setup.playerTeam;
    match.EnemyNames = setup.enemyTeam;
    match.PlayerGear = Core::KusamiCoz(setup.playerLoadoutLines);
    match.EnemyGear = Core::KusamiCoz(setup.enemyLoadoutLines);
    return match;
}

// `ending` is one of Wire's Ending texts; the player's team is the one the replay watches from.
Wire::MatchReplay ReplayOf(const Wire::SoloSetup& setup, const std::string& playerName, const Verdict& verdict,
                           const char* ending) {
    Wire::MatchReplay replay{setup.setupId,
                             Wire::ReplayKindSolo,
                             Replay::SetupFromPlacement(setup.setupId, Core::StandardPlacement(BattleSetupOf(setup))),
                             setup,
                             Replay::CommandsToWire(verdict.played),
                             verdict.fingerprint,
                             std::nullopt};
    replay.setup.yourName = playerName;
    replay.setup.opponentName = setup.opponentName;
    const int32_t mine = replay.setup.yourTeam;
    // Teams are numbered 0 and 1, so `1 - mine` is the opponent: a lost match watched from team 0
    // names team 1 as winner.
    replay.ending = Wire::MatchEnding{ending, verdict.won ? mine : 1 - mine};
    return replay;
}

// Replays the report against its setup; throws 400 when the transcript is not a finished match.
Verdict Verify(const Wire::SoloSetup& setup, const ReportBody& body) {
    const Core::MatchSetup match = BattleSetupOf(setup);
    std::vector<Core::BattleCommand> transcript;
    transcript.reserve(body.commands.size());
    for (const CommandBody& c : body.commands) {
        transcript.push_back(Core::BattleCommand::FromWire(c.kind, c.unitId, c.x, c.y, c.targetId));
    }
    Core::SoloReplayResult replay = Core::SoloReplay(match, transcript);
    Verdict verdict;
    verdict.rounds = replay.FinalBattle->Round();
    // Only `Played` is moved out; the status, the command count and the final battle are still
    // read below.
    verdict.played = std::move(replay.Played);
    verdict.fingerprint = Core::BattleCommandExtensions::StateFingerprint(*replay.FinalBattle);
    switch (replay.Status) {
    case Core::SoloReplayStatus::Decided:
        // Commands after the decisive one were never played on the device.
        if (replay.CommandsUsed != transcript.size()) {
            throw ApiError(400, TranscriptRefused);
        }
        verdict.won = replay.FinalBattle->Outcome() == Core::BattleOutcome::PlayerWins;
        return verdict;
    case Core::SoloReplayStatus::Refused: throw ApiError(400, TranscriptRefused);
    case Core::SoloReplayStatus::Unfinished: break;
    }
    // The surrender flag counts only for a match the replay left open. For a decided one it is
    // ignored, and the result on the board stands.
    if (!body.surrendered) {
        throw ApiError(400, MatchUndecided);
    }
    // `won` keeps its default, so a surrender is scored as a loss, with the round the replay had
    // reached.
    verdict.surrendered = true;
    return verdict;
}

} // namespace

int32_t Solo::EloDelta(int32_t rating, int32_t opponentRating, bool won) {
    // Equal ratings expect 0.5, so a win gives +16 and a loss -16. At 1200 against 1400 the
    // expected score is about 0.24: a win gives +24, a loss -8.
    const double expected = 1.0 / (1.0 + std::pow(10.0, (opponentRating - rating) / 400.0));
    return int32_t(std::lround(32.0 * ((won ? 1.0 : 0.0) - expected)));
}

std::string Solo::Start(const std::string& accountId, bool ranked) {
    const int64_t now = _context.clock.NowSeconds();
    return _context.store.Writing([&](StoreTransaction& tx) {
        auto player = tx.PlayerById(accountId);
        if (!player) {
            throw ApiError(401, Texts::NotSignedIn);
        }
        // Comes before the draw because it can lower `player->rating`, and the opponent and its
        // gear are chosen from that value.
        SettleAbandoned(tx, accountId, *player, now);
        const auto unlocked = tx.UnlockedCharactersOf(accountId);
        // Checked against the characters unlocked now, since a stored selection alone does not
        // prove that the player owns them.
        const bool ready = player->selectedTeam.size() == TeamSize &&
                           std::all_of(player->selectedTeam.begin(), player->selectedTeam.end(), [&](const auto& name) {
                               return std::find(unlocked.begin(), unlocked.end(), name) != unlocked.end();
                           });
        if (!ready) {
            throw ApiError(400, Texts::TeamIncomplete);
        }
        Foundation::IRandomSource& rng = _context.random;
        // The game's own opponent rule, so a server-made opponent looks like a device-made one.
        const Core::Opponent bot =
            Core::OpponentFactory::Create(player->rating, &rng, player->selectedTeam, int32_t(TeamSize));
        const Core::ArenaDefinition* arena = Core::ArenaCatalog::ByIndex(rng.Next(Core::ArenaCatalog::Count));
        const GearTier& tier = TierFor(player->rating);
        std::vector<std::string> enemyLines;
        for (const std::string& name : bot.Team()) {
            enemyLines.push_back(EnemyLine(rng, name, tier));
        }
        const std::string setupId = Foundation::NewRandomIdHex();
        // The same text is stored and returned, so the client plays exactly the setup that Report
        // will replay.
        std::string text =
            Wire::Json::Write(Wire::SoloSetup{setupId, arena->Id(), player->selectedTeam, bot.Team(),
                                              player->loadoutLines, enemyLines, bot.Name(), bot.Rating()});
        // `ranked` is fixed here, and Report reads it from this record, so a report cannot choose
        // it after the match.
        tx.InsertSoloSetup({setupId, accountId, ranked, now, text, false});
        return text;
    });
}

std::string Solo::Report(const std::string& accountId, const ReportBody& body) {
    const int64_t now = _context.clock.NowSeconds();
    // Another player's setup looks like a missing one. Both calls use the same `now`, so a setup
    // cannot expire between them; the second catches one reported or abandoned in the meantime.
    auto checkOpen = [&](const std::optional<SoloSetupRecord>& record) {
        if (!record || record->accountId != accountId) {
            throw ApiError(404, SetupNotFound);
        }
        if (record->reported) {
            throw ApiError(409, AlreadyReported);
        }
        if (now - record->createdAt >= SetupLifetimeSeconds) {
            throw ApiError(404, SetupExpired);
        }
    };
    const auto record =
        _context.store.ReadingStatement([&](StoreTransaction& tx) { return tx.SoloSetupById(body.setupId); });
    checkOpen(record);
    const Wire::SoloSetup setup = StoredSetup(record->setupJson);
    // The replay runs outside the transaction; the setup is checked again inside it, so two
    // reports racing for one setup score once.
    const Verdict verdict = Verify(setup, body);
    return _context.store.Writing([&](StoreTransaction& tx) {
        checkOpen(tx.SoloSetupById(body.setupId));
        auto player = tx.PlayerById(accountId);
        if (!player) {
            throw ApiError(401, Texts::NotSignedIn);
        }
        const int32_t ratingBefore = player->rating;
        if (record->ranked) {
            // The rating stops at zero: from 5, a loss worth -16 leaves 0. The history row stores
            // the ratings before and after, so it shows the change really applied.
            player->rating = std::max(0, ratingBefore + EloDelta(ratingBefore, setup.opponentRating, verdict.won));
        }
        int32_t credits = verdict.surrendered ? 0 : verdict.won ? SoloRewards.winCredits : SoloRewards.lossCredits;
        if (!record->ranked) {
            credits /= 2;
        }
        const int64_t today = UtcDay(now);
        // The counter belongs to one UTC day and restarts with the first report on another.
        if (player->rewardDay != today) {
            player->rewardDay = today;
            player->rewardedMatches = 0;
        }
        // Compared before this match is counted, so the 20th paid match still earns credits and
        // the 21st does not. A surrender pays none and uses up no place.
        const bool capReached = player->rewardedMatches >= DailyRewardedMatches;
        if (capReached) {
            credits = 0;
        } else if (credits > 0) {
            ++player->rewardedMatches;
        }
        // Neither the daily cap nor unranked play reduces this amount or the chance of a box.
        const int32_t izotop = verdict.won ? SoloRewards.winIzotop : SoloRewards.lossIzotop;
        // The random number is drawn only after a win; 0 to 24 out of 0 to 99 gives the 25
        // percent.
        const bool box = verdict.won && _context.random.Next(100) < SoloRewards.boxPercent;
        player->credits += credits;
        player->izotop += izotop;
        (verdict.won ? player->wins : player->losses) += 1;
        tx.UpdatePlayer(*player);
        if (box) {
            GrantBox(tx, accountId, BoxLabel, now);
        }
        // Marked in the transaction that pays, so the next report for this setup fails in
        // `checkOpen`.
        tx.MarkSoloSetupReported(body.setupId);
        RecordMatchResult(tx, {body.setupId, accountId, now, verdict.rounds, setup.opponentName, setup.opponentRating,
                               verdict.won, credits, izotop, ratingBefore, player->rating, box, verdict.surrendered});
        const auto account = tx.AccountById(accountId);
        Replays::Keep(tx, accountId, now,
                      ReplayOf(setup, account ? account->displayName : "", verdict,
                               verdict.surrendered ? Wire::EndingSurrender : Wire::EndingResult));

        return Wire::Json::Write(Wire::SoloResult{verdict.won, verdict.rounds, credits, ratingBefore, player->rating,
                                                  box, izotop, capReached, verdict.surrendered});
    });
}

void Solo::SettleAbandoned(StoreTransaction& tx, const std::string& accountId, PlayerRecord& player, int64_t now) {
    const auto setups = tx.UnreportedSoloSetupsOf(accountId);
    // Only setups still within their hour take up places under the cap; expired ones are settled
    // below without changing this count.
    size_t open = size_t(std::count_if(setups.begin(), setups.end(), [&](const SoloSetupRecord& setup) {
        return now - setup.createdAt < SetupLifetimeSeconds;
    }));
    bool changed = false;
    // Relies on the store returning the oldest first. With three open, the first is abandoned and
    // `open` drops to 2, so the other two stay and the new setup makes three.
    for (const SoloSetupRecord& setup : setups) {
        const bool expired = now - setup.createdAt >= SetupLifetimeSeconds;
        if (!expired) {
            // The oldest go first, until the new setup makes the cap.
            if (open < MaxOpenSetups) {
                continue;
            }
            --open;
        }
        Abandon(tx, accountId, player, setup, now);
        changed = true;
    }
    // One write covers the whole loop. Each Abandon starts from the rating the previous one left,
    // so several losses add up.
    if (changed) {
        tx.UpdatePlayer(player);
    }
}

// Changes `player` in memory only; SettleAbandoned stores it afterwards. The setup is marked as
// reported, so a late report for it is refused.
void Solo::Abandon(StoreTransaction& tx, const std::string& accountId, PlayerRecord& player,
                   const SoloSetupRecord& setup, int64_t now) {
    const Wire::SoloSetup drawn = StoredSetup(setup.setupJson);
    const int32_t opponentRating = drawn.opponentRating;
    const int32_t ratingBefore = player.rating;
    if (setup.ranked) {
        player.rating = std::max(0, ratingBefore + EloDelta(ratingBefore, opponentRating, false));
    }
    // Counted for unranked setups too; only the rating depends on `ranked`.
    ++player.losses;
    tx.MarkSoloSetupReported(setup.id);
    // In the history as a surrender that paid nothing, and a replay that ends before its first move.
    RecordMatchResult(tx, {setup.id, accountId, now, 0, drawn.opponentName, opponentRating, false, 0, 0, ratingBefore,
                           player.rating, false, true});
    Verdict left;
    // Replaying an empty command list gives the battle's opening state, so the fingerprint fits a
    // replay without commands. The temporary result lives until the end of this statement, long
    // enough to be read.
    left.fingerprint =
        Core::BattleCommandExtensions::StateFingerprint(*Core::SoloReplay(BattleSetupOf(drawn), {}).FinalBattle);
    const auto account = tx.AccountById(accountId);
    Replays::Keep(tx, accountId, now, ReplayOf(drawn, account ? account->displayName : "", left, Wire::EndingAbandon));
}

int64_t Solo::OpenSetups() {
    // Uses the same lifetime as the expiry checks, so setups that can no longer be reported drop
    // out of the count even before they are settled.
    const int64_t since = _context.clock.NowSeconds() - SetupLifetimeSeconds;
    return _context.store.ReadingStatement([&](StoreTransaction& tx) { return tx.OpenSoloSetupsSince(since); });
}

} // namespace Quorvane::GameServer
