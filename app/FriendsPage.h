#pragma once

#include "app/ScreenServices.h"
#include "gameclient/Records.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Quorvane::App {

class PvpMatch;

// The menu's friends page ("arkadas"): a card to send a friend request by user name, then one list
// of duel invitations, incoming requests, friends and outgoing requests, each row with its
// actions: accept, refuse or remove, invite an online friend to a duel, and accept an invitation,
// which closes the menu and starts the friendly match; the player who invited follows into it once
// the invitation is taken. The lists are asked for while the page shows: the friends every 20 s,
// the invitations every 4 s.
class FriendsPage {
public:
    static constexpr size_t RowCount = 30;
    static constexpr float FriendsPollSeconds = 20;
    static constexpr float ChallengePollSeconds = 4;

    FriendsPage(ScreenServices& services, PvpMatch& pvp);

    Element& Build(Element& parent);
    Element& Root() { return *_friendsPanel; }
    // Every frame while the page shows: the polls, the rows and the message line.
    void RefreshFriends();
    // The friend lists are asked for on the next refresh (the page's tab was pressed).
    void FetchFriendsAgain() { _friendsRequested = false; }
    // Forgets the player before: lists, typed name, message and requests under way (their
    // answers are dropped). On sign-out and on every new sign-in.
    void Reset();

    // True while the player has a duel invitation out.
    bool DavetGonderildiMi() const;
    bool HasInvitedUs(const Server::Friend& entry) const;
    void FollowFriendsStamp();

private:
    // What a row shows; the kind decides its actions.
    enum class RowKind : uint8_t { Invitation, Incoming, Friend, Outgoing };

    struct FriendWidget {
        Element* Root = nullptr;
        Host::Ui::Image* Dot = nullptr;
        Host::Ui::TextLabel* Name = nullptr;
        Host::Ui::TextLabel* State = nullptr;
        Element* Primary = nullptr;
        Host::Ui::TextLabel* PrimaryLabel = nullptr;
        Element* Remove = nullptr;
        Host::Ui::TextLabel* RemoveLabel = nullptr;
        Element* Duel = nullptr;
        Host::Ui::TextLabel* DuelLabel = nullptr;
        Host::Ui::Button* DuelButton = nullptr;
        // The entry the row shows at this frame: the buttons act on it.
        RowKind Kind = RowKind::Friend;
        std::string Id;
    };

    void BuildAddCard(Element& panel);
    FriendWidget BuildFriendRow(Element& list, size_t index);
    void Poll();
    void FollowInvitation();
    size_t DavetSatirlariniDoldur(size_t first);
    size_t ArkadasSatirlariniDoldur(const std::vector<Server::Friend>& list, size_t first, RowKind kind);
    void ShowMessage(size_t filled);

    void ArkadasIstegiGonder();
    void PrimaryPressed(size_t row);
    void RemovePressed(size_t row);
    void DuelPressed(size_t row);
    // The completion of a friend action: the answer in the message line, the lists asked again.
    Server::Done FriendAnswer(const char* success);
    void Answer(std::string_view text);

    ScreenServices& _services;
    PvpMatch& _pvp;
    // Counts sign-outs and sign-ins: an answer to a request of an earlier session is dropped.
    uint32_t _oturum = 0;
    bool _friendsRequested = false;
    float _friendsTimer = 0;
    bool _challengesRequested = false;
    float _challengeTimer = 0;
    // The client's lists belong to this sign-in: they arrived after the last reset.
    bool _friendsArrived = false;
    bool _challengesArrived = false;
    // An invitation of the player's was out at the last look.
    bool _invitationWasOut = false;
    // The friends stamp of the last invitations poll: when the next one differs, the friends
    // list changed (a request accepted, a friend removed) and is fetched at once.
    std::string _friendsStamp;

    Element* _friendsPanel = nullptr;
    Host::Ui::InputField* _friendNameField = nullptr;
    Host::Ui::TextLabel* _friendMessage = nullptr;
    std::array<FriendWidget, RowCount> _friendWidgets{};
};

} // namespace Quorvane::App
