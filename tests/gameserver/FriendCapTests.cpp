// The caps on a player's friends and unanswered requests, on lists filled straight in the store.
#include "gameserver/ApiError.h"
#include "gameserver/Social.h"
#include "tests/gameserver/ScratchStore.h"

#include <gtest/gtest.h>

#include <string>

namespace Quorvane::GameServer::Testing {
namespace {

constexpr int64_t Now = 1767225600;
constexpr int64_t Friends = Social::MaxFriends;
constexpr int64_t Pending = Social::MaxPendingRequests;

// How many friendships of each kind a player starts with.
struct Lists {
    int64_t friends = 0;
    int64_t incoming = 0;
    int64_t outgoing = 0;
};

// Players "me" and "you", each with friendships to filler players written as the store writes
// them, and the social rules on a store of their own.
class TwoPlayers {
public:
    TwoPlayers(const Lists& me, const Lists& you) {
        _scratch.GetStore().Write([&](StoreTransaction& tx) {
            AddAccount(tx, "me");
            AddAccount(tx, "you");
            for (int64_t i = 0; i < Friends + 2 * Pending; ++i) {
                AddAccount(tx, Filler(i));
            }
            FillList(tx, "me", me);
            FillList(tx, "you", you);
        });
    }

    // The refusal's text, or "" when the request went through.
    std::string Request(const std::string& from, const std::string& to) {
        return Refusal([&] { _social.RequestFriend(from, Wire::FriendRequestPayload{to}); });
    }
    std::string Accept(const std::string& by, const std::string& friendshipId) {
        return Refusal([&] { _social.AcceptFriend(by, friendshipId); });
    }

    // A request as it would have been stored before the lists filled up.
    std::string StoredRequest(const std::string& from, const std::string& to) {
        const std::string id = from + "-" + to;
        _scratch.GetStore().Write([&](StoreTransaction& tx) { tx.InsertFriendship({id, from, to, false, Now}, id); });
        return id;
    }

    std::string FriendshipId(const std::string& of, const std::string& with) {
        return _scratch.GetStore().Reading([&](StoreTransaction& tx) {
            for (const FriendView& view : tx.FriendshipsOf(of)) {
                if (view.otherId == with) {
                    return view.friendshipId;
                }
            }
            return std::string();
        });
    }

private:
    template <class F>
    static std::string Refusal(F&& work) {
        try {
            work();
        } catch (const ApiError& error) {
            EXPECT_EQ(error.Status(), 409) << error.what();
            return error.what();
        }
        return "";
    }

    static std::string Filler(int64_t i) { return "f" + std::to_string(i); }

    static void AddAccount(StoreTransaction& tx, const std::string& id) {
        tx.InsertAccount({id, id, "", false, "", id, "", "hash", Now}, id, "");
    }

    // Friendships of `owner` with the fillers in turn: friends, then requests received, then sent.
    static void FillList(StoreTransaction& tx, const std::string& owner, const Lists& lists) {
        int64_t filler = 0;
        const auto add = [&](int64_t count, bool accepted, bool sent) {
            for (int64_t i = 0; i < count; ++i, ++filler) {
                const std::string other = Filler(filler);
                const std::string id = owner + "-" + other;
                tx.InsertFriendship({id, sent ? owner : other, sent ? other : owner, accepted, Now}, id);
            }
        };
        add(lists.friends, true, false);
        add(lists.incoming, false, false);
        add(lists.outgoing, false, true);
    }

    ScratchContext _scratch{Now};
    Pvp _pvp{_scratch.Get()};
    Social _social{_scratch.Get(), _pvp};
};

constexpr const char* YourListFull = "Arkadaş listen dolu: en çok 200 arkadaşın olabilir.";
constexpr const char* TheirListFull = "Bu oyuncunun arkadaş listesi dolu.";

TEST(FriendCapTest, ARequestIsRefusedWhenEitherListIsFull) {
    struct Case {
        Lists me;
        Lists you;
        const char* refusal;
    };
    const Case cases[] = {
        // One short of every cap; requests "me" received and "you" sent do not count here.
        {{Friends - 1, Pending, Pending - 1}, {Friends - 1, Pending - 1, Pending}, ""},
        {{Friends, 0, 0}, {}, YourListFull},
        {{0, 0, Pending}, {}, "Yanıt bekleyen 50 isteğin var; yenisi için önce biri yanıtlansın."},
        {{}, {Friends, 0, 0}, TheirListFull},
        {{}, {0, Pending, 0}, "Bu oyuncunun bekleyen isteği çok; daha sonra yeniden dene."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refusal);
        TwoPlayers players(c.me, c.you);
        EXPECT_EQ(players.Request("me", "you"), c.refusal);
        EXPECT_EQ(players.FriendshipId("me", "you").empty(), *c.refusal != '\0');
    }
}

TEST(FriendCapTest, AcceptingIsRefusedWhileEitherSideHasAFullList) {
    struct Case {
        int64_t acceptingFriends;
        int64_t requesterFriends;
        const char* refusal;
    };
    const Case cases[] = {
        {Friends - 1, Friends - 1, ""},
        {Friends, 0, YourListFull},
        {0, Friends, TheirListFull},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refusal);
        TwoPlayers players({c.acceptingFriends, 0, 0}, {c.requesterFriends, 0, 0});
        EXPECT_EQ(players.Accept("me", players.StoredRequest("you", "me")), c.refusal);
    }
}

} // namespace
} // namespace Quorvane::GameServer::Testing
