#include "gameserver/Pvp.h"

#include "gameserver/ApiError.h"
#include "gameserver/Economy.h"
#include "gameserver/Replays.h"
#include "gameserver/Solo.h"
#include "gameserver/Trims.h"
#include "gameserver/pvp/Answers.h"
#include "gameserver/pvp/Match.h"
#include "replay/MatchBattle.h"

#include <algorithm>

// The end of a match: both players scored and paid, and the replay each keeps.
namespace Quorvane::GameServer {

namespace {

constexpr const char* BoxLabel = "Oyuncu maçı ödülü";

struct Rewards {
    int32_t winCredits, lossCredits, winIzotop, lossIzotop, boxPercent;
};
constexpr Rewards PvpRewards{40, 10, 8, 2, 30};

// Each player keeps the finished match, seen from their own side.
void KeepReplays(StoreTransaction& tx, const MatchRecord& m, const Core::Battle& final, Wire::MatchEnding ending) {
    Wire::MatchReplay replay{m.id,
                             Wire::ReplayKindPvp,
                             Replay::SetupFromPlacement(m.id, PvpMatch::PlacementOf(m)),
                             std::nullopt,
                             {},
                             Core::BattleCommandExtensions::StateFingerprint(final),
                             std::move(ending)};
    for (const StoredCommand& c : tx.CommandsOf(m.id, 0)) {
        replay.commands.push_back(PvpAnswers::ToDto(c));
    }
    for (size_t side = 0; side < 2; ++side) {
        replay.setup.yourTeam = int32_t(side);
        replay.setup.yourName = m.names[side];
        replay.setup.opponentName = m.names[1 - side];
        Replays::Keep(tx, m.players[side], m.endedAt, replay);
    }
}

} // namespace

// Scores both players: Elo with K = 32 on the ratings before, credits, izotop and a chance of a
// box for the winner. The loser of a surrender or a forfeit gets no credits. A friendly match
// counts for nothing: two accounts of one player challenging and surrendering in turn would
// otherwise farm credits, izotop, boxes and a league.
void Pvp::Finish(Progress& progress, int winner, const char* ending) {
    const bool bySurrender = std::string_view(ending) != Wire::EndingResult;
    MatchRecord& m = progress.match;
    std::array<PlayerRecord, 2> players;
    for (size_t side = 0; side < 2; ++side) {
        auto player = progress.tx.PlayerById(m.players[side]);
        if (!player) {
            throw ApiError(500, Texts::InternalError);
        }
        players[side] = std::move(*player);
    }
    const std::array<int32_t, 2> before{players[0].rating, players[1].rating};
    for (size_t side = 0; side < 2; ++side) {
        PlayerRecord& p = players[side];
        const bool won = int(side) == winner;
        const bool paid = !m.friendly;
        const int32_t credits = !paid ? 0 : won ? PvpRewards.winCredits : bySurrender ? 0 : PvpRewards.lossCredits;
        const int32_t izotop = !paid ? 0 : won ? PvpRewards.winIzotop : PvpRewards.lossIzotop;
        const bool box = paid && won && _context.random.Next(100) < PvpRewards.boxPercent;
        if (paid) {
            p.rating = std::max(0, before[side] + Solo::EloDelta(before[side], before[1 - side], won));
            p.credits += credits;
            p.izotop += izotop;
            (won ? p.wins : p.losses) += 1;
            progress.tx.UpdatePlayer(p);
        }
        if (box) {
            GrantBox(progress.tx, p.id, BoxLabel, progress.now);
        }
        RecordMatchResult(progress.tx,
                          {m.id, p.id, progress.now, progress.battle.Round(), m.names[1 - side], before[1 - side], won,
                           credits, izotop, before[side], p.rating, box, bySurrender, m.friendly});
    }
    m.endedAt = progress.now;
    KeepReplays(progress.tx, m, progress.battle, Wire::MatchEnding{ending, winner});
}

} // namespace Quorvane::GameServer
