#pragma once

// Between the store's SQL and its records: the columns a record is selected and read from, and the
// order in which a record's fields are bound as parameters.

#include "gameserver/store/SqlConnection.h"
#include "gameserver/store/Store.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace Quorvane::GameServer::StoreRows {

// Lists of texts (teams, loadout lines) are stored as JSON text columns; anything that is not a
// list of texts reads as an empty list, and non-text entries are left out.
inline std::string ToJsonList(const std::vector<std::string>& texts) { return nlohmann::json(texts).dump(); }

// A list as `ToJsonList` writes it when every entry is printable ASCII with nothing escaped (ids,
// item keys, most names), read without the JSON parser, which was a tenth of a profile fetch;
// none for any other text.
inline std::optional<std::vector<std::string>> PlainJsonList(std::string_view text) {
    if (text.size() < 2 || text.front() != '[' || text.back() != ']') {
        return std::nullopt;
    }
    std::vector<std::string> texts;
    const size_t end = text.size() - 1;
    for (size_t at = 1; at < end;) {
        const size_t close = text[at] == '"' ? text.find('"', at + 1) : std::string_view::npos;
        if (close == std::string_view::npos || close >= end) {
            return std::nullopt;
        }
        const std::string_view entry = text.substr(at + 1, close - at - 1);
        if (!std::all_of(entry.begin(), entry.end(), [](char c) { return c >= 0x20 && c <= 0x7E && c != '\\'; })) {
            return std::nullopt;
        }
        texts.emplace_back(entry);
        at = close + 1;
        if (at == end) {
            break;
        }
        // A comma, and another entry after it.
        if (text[at] != ',' || ++at == end) {
            return std::nullopt;
        }
    }
    return texts;
}

inline std::vector<std::string> FromJsonList(const std::string& text) {
    if (auto plain = PlainJsonList(text)) {
        return std::move(*plain);
    }
    const auto value = nlohmann::json::parse(text, nullptr, false);
    std::vector<std::string> texts;
    if (value.is_array()) {
        for (const auto& item : value) {
            if (item.is_string()) {
                texts.push_back(item.get<std::string>());
            }
        }
    }
    return texts;
}

// Single columns: ids, names, times and counts.
inline std::string ReadText(const ResultRow& row) { return row.Text(0); }
inline int64_t ReadInt64(const ResultRow& row) { return row.Int64(0); }
inline int32_t ReadInt32(const ResultRow& row) { return row.Int32(0); }

// The select lists below are string literals, so that a statement's text joined from one of them is
// itself a literal.

#define QV_ACCOUNT_COLUMNS                                                                                             \
    "SELECT id, user_name, email, email_verified, phone, display_name, COALESCE(player_code, ''), "                    \
    "password_hash, created_at FROM accounts "

inline AccountRecord ReadAccount(const ResultRow& row) {
    AccountRecord a;
    a.id = row.Text(0);
    a.userName = row.Text(1);
    a.email = row.Text(2);
    a.emailVerified = row.Bool(3);
    a.phone = row.Text(4);
    a.displayName = row.Text(5);
    a.playerCode = row.Text(6);
    a.passwordHash = row.Text(7);
    a.createdAt = row.Int64(8);
    return a;
}

// id, user_name, user_name_key, email, email_key, email_verified, phone, display_name, player_code,
// password_hash, created_at.
inline auto AccountParameters(const AccountRecord& a, const std::string& userNameKey, const std::string& emailKey) {
    return std::tuple(a.id, a.userName, userNameKey, a.email, NullIfEmpty{emailKey}, a.emailVerified, a.phone,
                      a.displayName, NullIfEmpty{a.playerCode}, a.passwordHash, a.createdAt);
}

inline TokenRecord ReadToken(const ResultRow& row) { return {row.Text(0), row.Int64(1)}; }

inline ResetCodeRecord ReadResetCode(const ResultRow& row) { return {row.Text(0), row.Int64(1), row.Int32(2)}; }

// code_hash, issued_at, attempts.
inline auto ResetCodeParameters(const ResetCodeRecord& code) {
    return std::tuple(code.codeHash, code.issuedAt, code.attempts);
}

inline ResetTokenRecord ReadResetToken(const ResultRow& row) { return {row.Text(0), row.Int64(1)}; }

inline KeptRequestRecord ReadKeptRequest(const ResultRow& row) { return {row.Text(0), row.Text(1)}; }

#define QV_PLAYER_COLUMNS                                                                                              \
    "SELECT id, credits, izotop, rating, wins, losses, daily_streak, last_daily_day, selected_team, "                  \
    "loadout_lines, reward_day, rewarded_matches FROM players "

inline PlayerRecord ReadPlayer(const ResultRow& row) {
    PlayerRecord p;
    p.id = row.Text(0);
    p.credits = row.Int32(1);
    p.izotop = row.Int32(2);
    p.rating = row.Int32(3);
    p.wins = row.Int32(4);
    p.losses = row.Int32(5);
    p.dailyStreak = row.Int32(6);
    p.lastDailyDay = row.Int64(7);
    p.selectedTeam = FromJsonList(row.Text(8));
    p.loadoutLines = FromJsonList(row.Text(9));
    p.rewardDay = row.Int64(10);
    p.rewardedMatches = row.Int32(11);
    return p;
}

// Everything but the id, which an insert binds first and an update last: credits, izotop, rating,
// wins, losses, daily_streak, last_daily_day, selected_team, loadout_lines, reward_day,
// rewarded_matches.
inline auto PlayerFigureParameters(const PlayerRecord& p) {
    return std::tuple(p.credits, p.izotop, p.rating, p.wins, p.losses, p.dailyStreak, p.lastDailyDay,
                      ToJsonList(p.selectedTeam), ToJsonList(p.loadoutLines), p.rewardDay, p.rewardedMatches);
}

inline ItemCount ReadItemCount(const ResultRow& row) { return {row.Text(0), row.Int32(1)}; }

inline FragmentCount ReadFragmentCount(const ResultRow& row) { return {row.Text(0), row.Int32(1)}; }

#define QV_GRANT_COLUMNS                                                                                               \
    "SELECT id, account_id, kind, amount, character_name, item_id, source_label, opened, claimed, created_at FROM "    \
    "grants "

inline GrantRecord ReadGrant(const ResultRow& row) {
    return {row.Text(0), row.Text(1), row.Text(2), row.Int32(3), row.Text(4),
            row.Text(5), row.Text(6), row.Text(7), row.Bool(8),  row.Int64(9)};
}

// In the order of the select list.
inline auto GrantParameters(const GrantRecord& g) {
    return std::tuple(g.id, g.accountId, g.kind, g.amount, g.characterName, g.itemId, g.sourceLabel, g.opened,
                      g.claimed, g.createdAt);
}

#define QV_SOLO_SETUP_COLUMNS "SELECT id, account_id, ranked, created_at, setup, reported FROM solo_setups "

inline ResetBudgetRecord ReadResetBudget(const ResultRow& row) { return {row.Int32(0), row.Int32(1)}; }

inline SoloSetupRecord ReadSoloSetup(const ResultRow& row) {
    return {row.Text(0), row.Text(1), row.Bool(2), row.Int64(3), row.Text(4), row.Bool(5)};
}

// In the order of the select list.
inline auto SoloSetupParameters(const SoloSetupRecord& s) {
    return std::tuple(s.id, s.accountId, s.ranked, s.createdAt, s.setupJson, s.reported);
}

// Columns: account id, team, rating, queued at, last seen.
inline QueueEntryRecord ReadQueueEntry(const ResultRow& row) {
    return {row.Text(0), FromJsonList(row.Text(1)), row.Int32(2), row.Int64(3), row.Int64(4)};
}

// account_id, team, rating, queued_at.
inline auto QueueEntryParameters(const QueueEntryRecord& e) {
    return std::tuple(e.accountId, ToJsonList(e.team), e.rating, e.queuedAt);
}

// A match's progress comes first, so that the whole match reads as its progress followed by its
// setup.
#define QV_MATCH_PROGRESS_LIST                                                                                         \
    "id, player0, player1, name0, name1, command_count, turn_started_at, timeouts0, timeouts1, state, ended_at, "      \
    "friendly"
#define QV_MATCH_PROGRESS_COLUMNS "SELECT " QV_MATCH_PROGRESS_LIST " FROM matches "
#define QV_MATCH_COLUMNS                                                                                               \
    "SELECT " QV_MATCH_PROGRESS_LIST ", arena_id, team0, team1, lines0, lines1, created_at FROM matches "

// A match without its setup (arena, teams, loadout lines, creation time); whether it is friendly
// decides its scoring, so it comes along.
inline MatchRecord ReadMatchProgress(const ResultRow& row) {
    MatchRecord m;
    m.id = row.Text(0);
    m.players = {row.Text(1), row.Text(2)};
    m.names = {row.Text(3), row.Text(4)};
    m.commandCount = row.Int32(5);
    m.turnStartedAt = row.Int64(6);
    m.timeouts = {row.Int32(7), row.Int32(8)};
    m.stateJson = row.Text(9);
    m.endedAt = row.Int64(10);
    m.friendly = row.Bool(11);
    return m;
}

// Columns: command_count, turn_started_at, timeouts0, timeouts1, ended_at.
inline MatchProgressMark ReadMatchProgressMark(const ResultRow& row) {
    return {row.Int32(0), row.Int64(1), {row.Int32(2), row.Int32(3)}, row.Int64(4)};
}

inline MatchRecord ReadMatch(const ResultRow& row) {
    MatchRecord m = ReadMatchProgress(row);
    m.arenaId = row.Text(12);
    m.teams = {FromJsonList(row.Text(13)), FromJsonList(row.Text(14))};
    m.loadoutLines = {FromJsonList(row.Text(15)), FromJsonList(row.Text(16))};
    m.createdAt = row.Int64(17);
    return m;
}

// player0, player1, name0, name1, arena_id, team0, team1, lines0, lines1, created_at.
inline auto MatchSetupParameters(const MatchRecord& m) {
    return std::tuple(m.players[0], m.players[1], m.names[0], m.names[1], m.arenaId, ToJsonList(m.teams[0]),
                      ToJsonList(m.teams[1]), ToJsonList(m.loadoutLines[0]), ToJsonList(m.loadoutLines[1]),
                      m.createdAt);
}

// What changes while a match runs: command_count, turn_started_at, timeouts0, timeouts1, state.
// References to the record's fields, for the statement they are passed to.
inline auto MatchRunningParameters(const MatchRecord& m) {
    return std::tie(m.commandCount, m.turnStartedAt, m.timeouts[0], m.timeouts[1], m.stateJson);
}

// The same, then ended_at.
inline auto MatchProgressParameters(const MatchRecord& m) {
    return std::tuple_cat(MatchRunningParameters(m), std::tie(m.endedAt));
}

// Columns: kind, unit id, x, y, target id.
inline StoredCommand ReadCommand(const ResultRow& row) {
    return {row.Int32(0), row.Text(1), row.Int32(2), row.Int32(3), row.Text(4)};
}

// kind, unit_id, x, y, target_id.
inline auto CommandParameters(const StoredCommand& c) { return std::tuple(c.kind, c.unitId, c.x, c.y, c.targetId); }

#define QV_RESULT_COLUMNS                                                                                              \
    "SELECT match_id, account_id, ended_at, rounds, opponent_name, opponent_rating, won, credit_delta, izotop_delta, " \
    "rating_before, rating_after, box_dropped, by_surrender, friendly FROM match_results "

inline MatchResultRecord ReadResult(const ResultRow& row) {
    return {row.Text(0),  row.Text(1),  row.Int64(2), row.Int32(3),  row.Text(4),  row.Int32(5), row.Bool(6),
            row.Int32(7), row.Int32(8), row.Int32(9), row.Int32(10), row.Bool(11), row.Bool(12), row.Bool(13)};
}

// In the order of the select list.
inline auto ResultParameters(const MatchResultRecord& r) {
    return std::tuple(r.matchId, r.accountId, r.endedAt, r.rounds, r.opponentName, r.opponentRating, r.won,
                      r.creditDelta, r.izotopDelta, r.ratingBefore, r.ratingAfter, r.boxDropped, r.bySurrender,
                      r.friendly);
}

#define QV_FRIENDSHIP_COLUMNS "SELECT id, requester_id, addressee_id, accepted, created_at FROM friendships "

inline FriendshipRecord ReadFriendship(const ResultRow& row) {
    return {row.Text(0), row.Text(1), row.Text(2), row.Bool(3), row.Int64(4)};
}

// id, requester_id, addressee_id, pair_key, accepted, created_at.
inline auto FriendshipParameters(const FriendshipRecord& f, const std::string& pairKey) {
    return std::tuple(f.id, f.requesterId, f.addresseeId, pairKey, f.accepted, f.createdAt);
}

// Columns: friendship id, the other player's id, display name and last request, accepted, whether
// the viewer sent the request.
inline FriendView ReadFriendView(const ResultRow& row) {
    return {row.Text(0), row.Text(1), row.Text(2), row.Int64(3), row.Bool(4), row.Bool(5)};
}

#define QV_CHALLENGE_COLUMNS "SELECT id, friendship_id, challenger_id, addressee_id, created_at FROM challenges "

inline ChallengeRecord ReadChallenge(const ResultRow& row) {
    return {row.Text(0), row.Text(1), row.Text(2), row.Text(3), row.Int64(4)};
}

// In the order of the select list.
inline auto ChallengeParameters(const ChallengeRecord& c) {
    return std::tuple(c.id, c.friendshipId, c.challengerId, c.addresseeId, c.createdAt);
}

// Columns: challenge id, the challenger's display name, whether the viewer sent it, created at.
inline ChallengeView ReadChallengeView(const ResultRow& row) {
    return {row.Text(0), row.Text(1), row.Bool(2), row.Int64(3), row.Text(4)};
}

} // namespace Quorvane::GameServer::StoreRows
