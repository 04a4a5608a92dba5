/*
 * Shows one list of duel invitations, friend requests and friends above a card for adding someone
 * by name, and sends the player's answers to the server. The rows are built once as a fixed pool;
 * each signed-in refresh polls if due, then refills the pool from the server client's lists and
 * hides the rest. A row's buttons know only its index, so a press acts on the kind and id last
 * written there. Answers to presses become the message line and cause an early poll instead of
 * editing rows. A session counter, raised by Reset, keeps late answers out of the next session's
 * message and flags.
 */
#include "app/FriendsPage.h"

#include "app/Navigation.h"
#include "app/PvpMatch.h"
#include "app/ScreenBuilders.h"
#include "app/ScreenText.h"
#include "audio/UiSound.h"
#include "foundation/Text.h"
#include "host/app/Host.h"
#include <algorithm>

namespace Quorvane::App {

using Host::TextAlign;
using Host::Ui::TextLabel;

namespace {

using namespace UiKit::Anchor;

constexpr float AddCardHeight = 118;
// Measured from the panel's top like the card's height, so the list starts 130 - 118 = 12 below
// the card. A taller card needs a larger value here, or the two overlap.
constexpr float ListTop = 130;
constexpr float RowHeight = 88;
// The add card's parts stand a little above its middle.
constexpr float AddRaise = 8;

constexpr const char* NamePlaceholder = "kullanıcı adı";
constexpr const char* SendText = "İSTEK GÖNDER";
constexpr const char* NoFriendsText = "Henüz arkadaşın yok. Kullanıcı adıyla istek gönder.";
constexpr const char* TypeNameText = "Kullanıcı adı yaz.";
constexpr const char* RequestSentText = "İstek gönderildi.";
constexpr const char* FriendAddedText = "Arkadaş eklendi.";
constexpr const char* RemovedText = "Kaldırıldı.";
// The 60 is only part of this text. The countdown on an invited player's row comes from the
// invitation's secondsLeft.
constexpr const char* ChallengeSentText = "Düello daveti gitti — 60 saniye içinde kabul edilmeli.";
constexpr const char* ChallengeRefusedText = "Davet reddedildi.";

constexpr const char* FightText = "SAVAŞ";
constexpr const char* AcceptText = "KABUL ET";
constexpr const char* RefuseText = "REDDET";
constexpr const char* RemoveText = "SİL";
constexpr const char* DuelText = "DÜELLO";
constexpr const char* DuelSentText = "DAVET GİTTİ";
constexpr const char* IncomingState = "seni arkadaş olarak eklemek istiyor";
constexpr const char* OutgoingState = "istek gönderildi, cevap bekliyor";
constexpr const char* OnlineState = "çevrimiçi";
constexpr const char* OfflineState = "çevrimdışı";

TextLabel& OneLine(Element& element, float least) {
    TextLabel& label = LabelOf(element);
    label.Wrap = false;
    // A long name or answer shrinks rather than running under the buttons.
    label.AutoSize = true;
    label.MinSize = least;
    // The size the label was built with becomes the upper bound, so it has to be set before this
    // call. A name built at 30 with a least size of 18 is drawn between 18 and 30.
    label.MaxSize = label.Size;
    return label;
}

// Places `element` vertically centred, `at` from the left edge (or from the right edge, measured
// to its right side, when `fromRight`).
void PlaceCentred(Element& element, float at, glm::vec2 size, bool fromRight, float raise = 0) {
    // The chosen side serves as anchor and pivot alike, so an offset from the right edge must be
    // negative to stay inside: -24 puts the element's right side 24 in from the parent's right
    // edge.
    const glm::vec2 side = fromRight ? RightMiddle : LeftMiddle;
    UiKit::Place(element, side, side, {at, raise}, size, side);
}

} // namespace

FriendsPage::FriendsPage(ScreenServices& services, PvpMatch& pvp) : _services(services), _pvp(pvp) {}

// --- Building -----------------------------------------------------------------------------------

Element& FriendsPage::Build(Element& parent) {
    Element& panel = UiKit::Rect("FriendsPanel", parent);
    panel.SetAnchors({0, 0}, {1, 1});
    panel.SetOffsetMin({24, 144});
    panel.SetOffsetMax({-24, -150});
    panel.SetActive(false);
    _friendsPanel = &panel;
    BuildAddCard(panel);

    Element& area = UiKit::Rect("FriendScroll", panel);
    area.SetAnchors({0, 0}, {1, 1});
    area.SetOffsetMin({0, 0});
    area.SetOffsetMax({0, -ListTop});
    Element& list = UiKit::Scroll("FriendList", area, 8);
    // Every row exists from the start, hidden. A refresh only fills and shows rows, so the element
    // pointers kept in the widgets stay the same, and entries beyond RowCount are not shown.
    for (size_t i = 0; i < RowCount; ++i) {
        _friendWidgets[i] = BuildFriendRow(list, i);
    }
    return panel;
}

void FriendsPage::BuildAddCard(Element& panel) {
    Element& card = UiKit::Card("Add", panel, UiTheme::Surface, UiTheme::Line, 8);
    card.SetAnchors({0, 1}, {1, 1});
    card.SetPivot({0.5f, 1});
    card.SetOffsetMin({0, -AddCardHeight});
    card.SetOffsetMax({0, 0});

    Element& field = UiKit::Input("FriendName", card, NamePlaceholder);
    PlaceCentred(field, 20, {520, 96}, false, AddRaise);
    _friendNameField = field.Get<Host::Ui::InputField>();
    Element& send = UiKit::PrimaryButton(
        "Send", card, SendText, [this] { ArkadasIstegiGonder(); }, 30);
    // The parts follow each other from the left: the field covers 20 to 540, this button 560 to
    // 860, and the message starts at 890. Widening one means moving those after it.
    PlaceCentred(send, 560, {300, 96}, false, AddRaise);
    NoWrap(send);
    _services.Ui.Canvas().SetSubmitButton(card, send);

    Element& message = UiKit::Label("FriendMessage", card, "", 24, UiTheme::InkSoft);
    PlaceCentred(message, 890, {760, 40}, false, AddRaise);
    _friendMessage = &OneLine(message, 16);
    _friendMessage->RichText = false; // the server's texts are shown as they come
}

FriendsPage::FriendWidget FriendsPage::BuildFriendRow(Element& list, size_t index) {
    Element& row = UiKit::Card("Friend" + std::to_string(index), list, UiTheme::SurfaceRaised, UiTheme::Line, 8);
    UiKit::FixedHeight(row, RowHeight);
    row.SetActive(false);
    FriendWidget widget;
    widget.Root = &row;

    Element& dot = UiKit::Card("Dot", row, UiTheme::InkFaint, std::nullopt, 8);
    PlaceCentred(dot, 24, {16, 16}, false);
    widget.Dot = dot.Get<Host::Ui::Image>();
    Element& name = UiKit::Label("Name", row, "", 30, UiTheme::Ink);
    PlaceCentred(name, 56, {420, 40}, false);
    widget.Name = &OneLine(name, 18);
    Element& state = UiKit::Label("State", row, "", 24, UiTheme::InkFaint);
    PlaceCentred(state, 500, {360, 36}, false);
    widget.State = &OneLine(state, 16);

    // The callback holds the index and not an id, because the same row stands for different people
    // as the lists change. What it acts on is looked up when the button is pressed.
    Element& primary = UiKit::PrimaryButton(
        "Primary", row, AcceptText, [this, index] { PrimaryPressed(index); }, 24);
    PlaceCentred(primary, -200, {220, 64}, true);
    NoWrap(primary);
    widget.Primary = &primary;
    widget.PrimaryLabel = &CaptionOf(primary);
    Element& remove = UiKit::GhostButton(
        "Remove", row, RemoveText, [this, index] { RemovePressed(index); }, 24);
    // With its right side at -24 and a width of 160, this button reaches to -184, which leaves 16
    // before the buttons whose right side is at -200.
    PlaceCentred(remove, -24, {160, 64}, true);
    NoWrap(remove);
    widget.Remove = &remove;
    widget.RemoveLabel = &CaptionOf(remove);
    Element& duel = UiKit::NeonButton(
        "Duel", row, DuelText, [this, index] { DuelPressed(index); }, UiTheme::Good, 24);
    // Shares its place and size with the primary button. The fill methods never show both: primary
    // belongs to invitations and incoming requests, duel to friends who are online.
    PlaceCentred(duel, -200, {220, 64}, true);
    NoWrap(duel);
    widget.Duel = &duel;
    widget.DuelLabel = &CaptionOf(duel);
    widget.DuelButton = duel.Get<Host::Ui::Button>();
    return widget;
}

// Needs Build to have run, since it writes to the name field, the rows and the message label.
void FriendsPage::Reset() {
    // Requests keep the value from when they were sent and compare it with this one when answered.
    // An answer from before the reset therefore cannot write a message or mark a list as arrived.
    ++_oturum;
    // With both flags down, the next Poll asks for both lists whatever the timers say.
    _friendsRequested = false;
    _challengesRequested = false;
    _friendsTimer = 0;
    _challengeTimer = 0;
    // The rows are drawn from lists the server client holds, not this page. Until a fetch of the
    // new session succeeds, these flags keep whatever it still holds off the screen.
    _friendsArrived = false;
    _challengesArrived = false;
    _invitationWasOut = false;
    // An empty stamp means none seen yet, so the first one of the new session is only remembered
    // and causes no extra fetch.
    _friendsStamp.clear();
    _friendNameField->Text.clear();
    _friendNameField->Caret = 0;
    _services.Notices.ArkadasMesaji.reset();
    for (FriendWidget& row : _friendWidgets) {
        row.Root->SetActive(false);
    }
    SetText(*_friendMessage, "");
}

// --- Refresh ------------------------------------------------------------------------------------

void FriendsPage::RefreshFriends() {
    if (!_services.Server.IsSignedIn()) {
        ShowMessage(0); // a guest's request still gets the server's answer
        return;
    }
    Poll();
    // The count of filled rows is also the index of the next free one and passes from call to
    // call, which fixes the order on screen. With one invitation and two incoming requests, the
    // friends start at row 3.
    size_t filled = DavetSatirlariniDoldur(0);
    if (_friendsArrived && _services.Server.Friends()) {
        const Server::FriendList& lists = *_services.Server.Friends();
        filled = ArkadasSatirlariniDoldur(lists.incoming, filled, RowKind::Incoming);
        filled = ArkadasSatirlariniDoldur(lists.friends, filled, RowKind::Friend);
        filled = ArkadasSatirlariniDoldur(lists.outgoing, filled, RowKind::Outgoing);
    }
    // Rows used by a longer list in an earlier frame would otherwise stay visible with their old
    // id and working buttons.
    for (size_t k = filled; k < RowCount; ++k) {
        _friendWidgets[k].Root->SetActive(false);
    }
    ShowMessage(filled);
}

// Both lists are asked for at once the first time, then each on its own clock. The answers fill
// the client's lists, which the rows read; a failed poll leaves the rows as they were.
void FriendsPage::Poll() {
    const float dt = _services.Host.Clock().DeltaTime();
    _friendsTimer -= dt;
    _challengeTimer -= dt;
    const uint32_t oturum = _oturum;
    if (!_friendsRequested || _friendsTimer <= 0) {
        _friendsRequested = true;
        // The timer restarts when the request goes out, not when it is answered. A slow or failed
        // request is thus repeated after a full period and not on every frame.
        _friendsTimer = FriendsPollSeconds;
        _services.Server.FetchFriends([this, oturum](bool ok, const std::string&) {
            // Once set, the flag survives later failures, so the rows do not vanish when a single
            // poll goes wrong.
            _friendsArrived = _friendsArrived || (ok && oturum == _oturum);
        });
    }
    if (!_challengesRequested || _challengeTimer <= 0) {
        _challengesRequested = true;
        _challengeTimer = ChallengePollSeconds;
        _services.Server.FetchChallenges([this, oturum](bool ok, const std::string&) {
            if (ok && oturum == _oturum) {
                // Has to come before the two calls below: the check for an outgoing invitation
                // answers no until this flag is set, so an invitation already out at the first
                // poll would be missed.
                _challengesArrived = true;
                FollowInvitation();
                FollowFriendsStamp();
            }
        });
    }
}

// The player who invited has no button to press when the friend accepts: once the invitation is
// no longer out, the running-match check looks again, and an accepted duel takes this player into
// the friendly match as well.
void FriendsPage::FollowInvitation() {
    const bool out = DavetGonderildiMi();
    // Only the change from out to not out counts. The list does not tell an accepted invitation
    // from a refused or expired one, so the check runs in all these cases.
    if (_invitationWasOut && !out) {
        _pvp.LookForRunningMatchAgain();
    }
    _invitationWasOut = out;
}

// The invitations poll runs far more often than the friends poll: its stamp says when the friends
// changed, so a request the other player accepted shows within seconds, with its DÜELLO.
void FriendsPage::FollowFriendsStamp() {
    const auto& challenges = _services.Server.Challenges();
    if (!challenges || challenges->friendsStamp.empty()) {
        return;
    }
    // If the remembered stamp is A and the poll brings B, the friends are fetched at the next Poll
    // instead of when their own timer runs out. A repeated A changes nothing.
    if (!_friendsStamp.empty() && challenges->friendsStamp != _friendsStamp) {
        _friendsRequested = false;
    }
    _friendsStamp = challenges->friendsStamp;
}

bool FriendsPage::DavetGonderildiMi() const {
    const auto& challenges = _services.Server.Challenges();
    return _challengesArrived && challenges && !challenges->outgoing.empty();
}

// An invitation names the friendship it came through; an older server's only by the name.
bool FriendsPage::HasInvitedUs(const Server::Friend& entry) const {
    const auto& challenges = _services.Server.Challenges();
    if (!_challengesArrived || !challenges) {
        return false;
    }
    return std::any_of(challenges->incoming.begin(), challenges->incoming.end(),
                       [&](const Server::IncomingChallenge& invitation) {
                           return invitation.friendshipId.empty() ? invitation.fromName == entry.displayName
                                                                  : invitation.friendshipId == entry.friendshipId;
                       });
}

// Returns the index after the last row it filled, or `first` unchanged when there is nothing to
// show, so the caller can go on from there.
size_t FriendsPage::DavetSatirlariniDoldur(size_t first) {
    const auto& challenges = _services.Server.Challenges();
    if (!_challengesArrived || !challenges) {
        return first;
    }
    size_t k = first;
    for (const Server::IncomingChallenge& invitation : challenges->incoming) {
        if (k >= RowCount) {
            break;
        }
        FriendWidget& row = _friendWidgets[k++];
        row.Root->SetActive(true);
        row.Kind = RowKind::Invitation;
        SetText(*row.Name, invitation.fromName);
        row.Dot->Tint = UiTheme::Good;
        FixedText<96> state;
        state << "DÜELLO daveti  ·  " << invitation.secondsLeft << " sn";
        SetText(*row.State, state.View());
        row.State->Tint = UiTheme::Gold;
        // The row may have shown a friend in the frame before, so both buttons and their captions
        // are set again here and not left as they were.
        row.Duel->SetActive(false);
        row.Primary->SetActive(true);
        SetText(*row.PrimaryLabel, FightText);
        SetText(*row.RemoveLabel, RefuseText);
        // What the id refers to depends on Kind: a challenge for an invitation, a friendship for
        // the other kinds. The two must be written together, because the press handlers choose the
        // server call by Kind.
        row.Id = invitation.id;
    }
    return k;
}

size_t FriendsPage::ArkadasSatirlariniDoldur(const std::vector<Server::Friend>& list, size_t first, RowKind kind) {
    const bool invitationOut = DavetGonderildiMi();
    size_t k = first;
    for (const Server::Friend& entry : list) {
        if (k >= RowCount) {
            break;
        }
        // Checked before a row is taken, so a skipped friend leaves no gap in the list.
        if (kind == RowKind::Friend && HasInvitedUs(entry)) {
            continue; // one row per friend: the invitation's row is this friend's
        }
        FriendWidget& row = _friendWidgets[k++];
        row.Root->SetActive(true);
        row.Kind = kind;
        SetText(*row.Name, entry.displayName);
        row.Dot->Tint = entry.online ? UiTheme::Good : UiTheme::InkFaint;
        const bool onlineFriend = kind == RowKind::Friend && entry.online;
        // For a request in either direction its state wins over presence; the dot still shows
        // whether that person is online.
        SetText(*row.State, kind == RowKind::Incoming   ? IncomingState
                            : kind == RowKind::Outgoing ? OutgoingState
                            : entry.online              ? OnlineState
                                                        : OfflineState);
        row.State->Tint = onlineFriend ? UiTheme::Good : UiTheme::InkFaint;
        // An outgoing request and an offline friend get neither this button nor the duel button,
        // and keep only the remove button.
        row.Primary->SetActive(kind == RowKind::Incoming);
        SetText(*row.PrimaryLabel, AcceptText);
        row.Duel->SetActive(onlineFriend);
        SetText(*row.DuelLabel, invitationOut ? DuelSentText : DuelText);
        // One invitation out to anyone locks the duel button on every friend's row, until a poll
        // no longer lists it.
        row.DuelButton->Interactable = !invitationOut;
        SetText(*row.RemoveLabel, kind == RowKind::Incoming ? RefuseText : RemoveText);
        row.Id = entry.friendshipId;
    }
    return k;
}

// The line shows the answer to the last action; with no answer to show and no row at all, it
// invites the player to add someone. An answer is never hidden behind that invitation.
void FriendsPage::ShowMessage(size_t filled) {
    const std::optional<std::string>& answer = _services.Notices.ArkadasMesaji;
    if (answer) {
        SetText(*_friendMessage, *answer);
    } else {
        // An empty page counts as having no friends only after the list has arrived; before that
        // the line stays blank instead of claiming so while loading.
        SetText(*_friendMessage, filled == 0 && _friendsArrived ? NoFriendsText : "");
    }
}

// --- Actions ------------------------------------------------------------------------------------

void FriendsPage::Answer(std::string_view text) { _services.Notices.ArkadasMesaji = std::string(text); }

// Builds the callback shared by the friend actions. It keeps `success` as a bare pointer until the
// server answers, so the text must outlive the request, as the constants above do.
Server::Done FriendsPage::FriendAnswer(const char* success) {
    return [this, oturum = _oturum, success](bool ok, const std::string& error) {
        if (oturum != _oturum) {
            return;
        }
        Answer(ok ? std::string_view(success) : std::string_view(error));
        // Set after a failure too: the list may have changed on the server meanwhile, and the next
        // Poll fetches it at once.
        _friendsRequested = false;
    };
}

// The name is sent as typed; only a name of nothing but white space is refused here.
void FriendsPage::ArkadasIstegiGonder() {
    const std::string name = _friendNameField->Text;
    if (Foundation::TrimUnicode(name).empty()) {
        Answer(TypeNameText);
        return;
    }
    // Made here and not inside the callback, so that it holds the session in which the button was
    // pressed. Made on arrival, it would compare the current session with itself and let
    // everything through.
    Server::Done answer = FriendAnswer(RequestSentText);
    _services.Server.SendFriendRequest(name, [this, answer = std::move(answer)](bool ok, const std::string& error) {
        // A refused name stays in the field, so the player can correct it instead of typing it
        // again.
        if (ok) {
            _friendNameField->Text.clear();
            _friendNameField->Caret = 0;
        }
        answer(ok, error);
    });
}

void FriendsPage::PrimaryPressed(size_t index) {
    const FriendWidget& row = _friendWidgets[index];
    // The button shows only on invitations and incoming requests, so any other kind here means a
    // friend request to accept.
    if (row.Kind != RowKind::Invitation) {
        _services.Server.AcceptFriend(row.Id, FriendAnswer(FriendAddedText));
        return;
    }
    _services.Server.AcceptChallenge(
        row.Id, [this, oturum = _oturum](std::optional<std::string> matchId, const std::string& error) {
            if (oturum != _oturum) {
                return;
            }
            if (!matchId) {
                Answer(error);
                _services.Sound.Error();
                return;
            }
            _challengesRequested = false;
            // Whether the match started shows only afterwards, in the match id. The menu therefore
            // closes after that check, and a match that did not start leaves the player on this
            // page.
            _pvp.DostlukMaciniBaslat(*matchId);
            // Without a full team the match does not start; its message then shows on this page.
            if (!_pvp.PvpMatchId()) {
                _services.Sound.Error();
                return;
            }
            _services.Navigation.CloseMenu();
            _services.Sound.Confirm();
        });
}

void FriendsPage::RemovePressed(size_t index) {
    const FriendWidget& row = _friendWidgets[index];
    if (row.Kind != RowKind::Invitation) {
        // Serves both captions of the button: refusing an incoming request, withdrawing one's own
        // and deleting a friend all remove the friendship by its id, with the same message.
        _services.Server.RemoveFriend(row.Id, FriendAnswer(RemovedText));
        return;
    }
    _services.Server.CancelChallenge(row.Id, [this, oturum = _oturum](bool ok, const std::string& error) {
        if (oturum != _oturum) {
            return;
        }
        Answer(ok ? std::string_view(ChallengeRefusedText) : std::string_view(error));
        // Asks for the invitations again at once, after a failure as well, so a row that is gone
        // on the server does not linger until the timer runs out.
        _challengesRequested = false;
    });
}

void FriendsPage::DuelPressed(size_t index) {
    // The duel button shows only on friends' rows, so the id sent here is a friendship's and never
    // a challenge's.
    _services.Server.SendChallenge(_friendWidgets[index].Id,
                                   [this, oturum = _oturum](bool ok, const std::string& error) {
                                       if (oturum != _oturum) {
                                           return;
                                       }
                                       Answer(ok ? std::string_view(ChallengeSentText) : std::string_view(error));
                                       if (ok) {
                                           // Out from now on, even should the friend accept before the next poll sees
                                           // it.
                                           _invitationWasOut = true;
                                           _services.Sound.Confirm();
                                       } else {
                                           _services.Sound.Error();
                                       }
                                       // The duel buttons lock by the fetched list, not by the
                                       // flag set above, so this early poll is what soon turns
                                       // them to the sent caption.
                                       _challengesRequested = false;
                                   });
}

} // namespace Quorvane::App
