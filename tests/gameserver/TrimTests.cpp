// What the sweep removes and what it keeps, on rows written straight into a scratch store.
#include "gameserver/Accounts.h"
#include "gameserver/KeptRequests.h"
#include "gameserver/Pvp.h"
#include "gameserver/Social.h"
#include "gameserver/Trims.h"
#include "tests/gameserver/ScratchStore.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace Quorvane::GameServer::Testing {
namespace {

constexpr int64_t Now = 1767225600;
constexpr int64_t Day = 24 * 3600;

// One kind of row: how to write one made (used, ended…) at a time, whether it is still there, and
// the time before which the sweep removes it.
struct Kind {
    const char* name;
    int64_t removedBefore;
    std::function<void(StoreTransaction&, const std::string& id, int64_t time)> add;
    std::function<bool(StoreTransaction&, const std::string& id)> present;
};

MatchRecord Match(const std::string& id, int64_t endedAt) {
    MatchRecord match;
    match.id = id;
    match.players = {"p", "p"};
    match.endedAt = endedAt;
    return match;
}

const Kind Kinds[] = {
    {"ended matches", Now - Pvp::KeptSeconds,
     [](StoreTransaction& tx, const std::string& id, int64_t time) {
         tx.InsertMatch(Match(id, time));
         tx.InsertCommand(id, 0, {0, "p0_NeonRay", 2, 3, ""});
     },
     [](StoreTransaction& tx, const std::string& id) {
         const bool kept = tx.MatchById(id).has_value();
         EXPECT_EQ(kept, !tx.CommandsOf(id, 0).empty()) << id;
         return kept;
     }},
    {"tokens", Now - Accounts::TokenLifetimeSeconds,
     [](StoreTransaction& tx, const std::string& id, int64_t time) { tx.InsertToken(id, "p", time); },
     [](StoreTransaction& tx, const std::string& id) { return tx.TokenByHash(id).has_value(); }},
    {"sign-in failures", Now - 2 * Accounts::LockoutWindowSeconds,
     [](StoreTransaction& tx, const std::string& id, int64_t time) { tx.RecordSignInFailure(id, time); },
     [](StoreTransaction& tx, const std::string& id) { return !tx.SignInFailuresSince(id, 0).empty(); }},
    {"reset tokens", Now,
     [](StoreTransaction& tx, const std::string& id, int64_t time) {
         tx.InsertResetToken(id, {"p", time});
     },
     [](StoreTransaction& tx, const std::string& id) { return tx.ResetTokenByHash(id).has_value(); }},
    {"solo set-ups", Now - Trims::SoloSetupsKeptSeconds,
     [](StoreTransaction& tx, const std::string& id, int64_t time) {
         tx.InsertSoloSetup({id, "p", true, time, "{}", false});
     },
     [](StoreTransaction& tx, const std::string& id) { return tx.SoloSetupById(id).has_value(); }},
    {"claimed grants", Now - Trims::ClaimedGrantsKeptSeconds,
     [](StoreTransaction& tx, const std::string& id, int64_t time) {
         tx.InsertGrant({id, "p", "credits", 10, "", "", "Günlük ödül", "", true, time});
     },
     [](StoreTransaction& tx, const std::string& id) { return tx.GrantById(id).has_value(); }},
    {"syntheses", Now - Trims::SynthesesKeptSeconds,
     [](StoreTransaction& tx, const std::string& id, int64_t time) { tx.InsertSynthesisResult("p", id, "{}", time); },
     [](StoreTransaction& tx, const std::string& id) { return tx.SynthesisResult("p", id).has_value(); }},
    {"kept requests", Now - KeptRequestSeconds,
     [](StoreTransaction& tx, const std::string& id, int64_t time) {
         tx.KeepRequest("p", id, {"f", "{}"}, time);
     },
     [](StoreTransaction& tx, const std::string& id) { return tx.KeptRequest("p", id).has_value(); }},
};

class TrimTest : public ::testing::Test {
protected:
    void SetUp() override {
        _scratch.GetStore().Write([](StoreTransaction& tx) {
            tx.InsertAccount({"p", "p", "", false, "", "P", "", "hash", Now}, "p", "");
        });
    }

    template <class F>
    auto Write(F&& work) {
        return _scratch.GetStore().Writing(std::forward<F>(work));
    }
    template <class F>
    auto Read(F&& work) {
        return _scratch.GetStore().Reading(std::forward<F>(work));
    }

    ScratchContext _scratch{Now};
};

// More than one batch has run out of each kind, so the sweep has to go on past the first.
TEST_F(TrimTest, TheSweepRemovesWhatRanOutBatchAfterBatchAndKeepsTheRest) {
    constexpr int Expired = Trims::BatchRows + 1;
    Write([](StoreTransaction& tx) {
        for (const Kind& kind : Kinds) {
            for (int i = 0; i < Expired; ++i) {
                kind.add(tx, std::string(kind.name) + " old " + std::to_string(i), kind.removedBefore - 1 - i % 7);
            }
            kind.add(tx, std::string(kind.name) + " kept", kind.removedBefore);
        }
        // Neither a running match nor an unclaimed grant ever runs out.
        tx.InsertMatch(Match("running", 0));
        tx.InsertGrant({"unclaimed", "p", "credits", 10, "", "", "Günlük ödül", "", false, 0});
    });

    Trims(_scratch.Get()).RemoveExpired(Now);

    Read([](StoreTransaction& tx) {
        for (const Kind& kind : Kinds) {
            EXPECT_TRUE(kind.present(tx, std::string(kind.name) + " kept")) << kind.name;
            for (int i = 0; i < Expired; ++i) {
                ASSERT_FALSE(kind.present(tx, std::string(kind.name) + " old " + std::to_string(i))) << kind.name << i;
            }
        }
        EXPECT_TRUE(tx.MatchById("running").has_value());
        EXPECT_TRUE(tx.GrantById("unclaimed").has_value());
    });
}

// The history keeps the newest results, and every result of a match that still answers with it.
TEST_F(TrimTest, AHistoryKeepsItsNewestResultsAndTheLastDaysWhenAResultIsRecorded) {
    const auto record = [&](const std::string& id, int64_t endedAt) {
        Write([&](StoreTransaction& tx) {
            MatchResultRecord result;
            result.matchId = id;
            result.accountId = "p";
            result.endedAt = endedAt;
            RecordMatchResult(tx, result);
        });
    };
    const int Length = Social::HistoryLength;
    // More results in one day than the history shows: all of them stay.
    for (int i = 0; i < Length + 2; ++i) {
        record("old " + std::to_string(i), Now - 2 * Day + i);
    }
    const auto ids = [&] {
        std::vector<std::string> kept;
        for (const auto& result :
             Read([](StoreTransaction& tx) { return tx.RecentMatchResultsOf("p", 10 * Social::HistoryLength); })) {
            kept.push_back(result.matchId);
        }
        return kept;
    };
    ASSERT_EQ(ids().size(), size_t(Length + 2));

    // A day later, as many again and a few more: the previous day's go, being neither of the newest
    // nor of the last day.
    for (int i = 0; i < Length + 5; ++i) {
        record("today " + std::to_string(i), Now - Day + 1 + i);
    }
    const auto kept = ids();
    ASSERT_EQ(kept.size(), size_t(Length + 5));
    EXPECT_EQ(kept.front(), "today " + std::to_string(Length + 4));
    EXPECT_EQ(kept.back(), "today 0");
}

} // namespace
} // namespace Quorvane::GameServer::Testing
