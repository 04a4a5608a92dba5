/*
 * Builds the profile page once and then copies the current profile into its labels on each
 * refresh, so the page itself holds little besides typed text and request state. Build creates the
 * elements and keeps raw pointers to the ones that change; it has to run before Reset, which uses
 * the input fields directly. A press on a card's button passes through the sign-in check to
 * Gonder, which sends the request and hands the answer to HesapCevabi for the message and sound.
 * The session counter _oturum ties each answer to the player who asked. RefreshProfile then sets
 * the button states and scrolls the list where needed.
 */
#include "app/AccountPage.h"

#include "app/ScreenBuilders.h"
#include "app/ScreenText.h"
#include "app/SpriteLibrary.h"
#include "audio/UiSound.h"
#include "core/Roster.h"

namespace Quorvane::App {

using Host::TextAlign;
using Host::Ui::InputField;
using Host::Ui::TextLabel;

namespace {

constexpr const char* Dash = "—";
constexpr const char* GuestName = "Misafir";
constexpr const char* OfflineLeague = "çevrimdışı";
// Shown to a signed-in player whose profile has no player code yet; offline the code reads as a
// dash instead.
constexpr const char* CodePending = "…";
constexpr const char* EmailVerified = "doğrulandı";
constexpr const char* EmailUnverified = "doğrulanmadı — pazar ve reaktör ileride doğrulama isteyecek";
// The order must match the index constants below and the slots of _profileStatValues: BuildStatRow
// stores each value label under its caption's position, and the refresh writes by constant.
constexpr std::array<const char*, 5> StatLabels{"SEZON", "GALİBİYET", "MAĞLUBİYET", "KAZANMA ORANI", "AÇIK KART"};
constexpr size_t SeasonStat = 0, WinStat = 1, LossStat = 2, RateStat = 3, CardStat = 4;
// The cards with a request: name, e-mail, phone and password.
constexpr size_t CardCount = 4;

// The text wraps, but the row keeps the height the caller gives, so a longer note needs a larger
// height.
Element& Note(const char* name, Element& parent, const char* text, float height) {
    Element& note = SizedLabel(name, parent, text, UiTheme::SizeTiny, UiTheme::InkFaint, TextAlign::MiddleLeft, height);
    LabelOf(note).Wrap = true;
    return note;
}

// The element must carry an InputField, because the result of Get is dereferenced unchecked.
InputField& Typed(Element& element) { return *element.Get<InputField>(); }

// The text, or `fallback` while it is empty; neither is copied.
std::string_view Or(const std::string& text, std::string_view fallback) {
    // The view points into `text` or `fallback`, so it must be used while that storage still
    // exists; the callers here pass it straight on to SetText.
    return text.empty() ? fallback : std::string_view(text);
}

} // namespace

AccountPage::AccountPage(ScreenServices& services, std::function<void()> signOut)
    : _services(services), _signOut(std::move(signOut)) {}

// Works in whole numbers throughout, so the rounding is exact and no floating-point error can tip
// a half the wrong way.
std::string AccountPage::WinRate(int64_t wins, int64_t losses) {
    const int64_t played = wins + losses;
    // Besides standing for "no matches yet", this keeps the division below from dividing by zero.
    if (wins < 0 || losses < 0 || played <= 0) {
        return Dash;
    }
    const int64_t scaled = wins * 100;
    int64_t rate = scaled / played;
    // Doubling the remainder compares it with half of `played` without a fraction.
    const int64_t twiceRest = 2 * (scaled % played);
    // 2 wins and 1 loss: 200 / 3 gives 66, rest 2, and 4 > 3 rounds up to 67. Exact halves depend
    // on parity: 1 win in 8 is 12 rest 4, and the even 12 stays; 3 wins in 8 is 37 rest 4, and the
    // odd 37 becomes 38.
    if (twiceRest > played || (twiceRest == played && rate % 2 != 0)) {
        ++rate;
    }
    return "%" + std::to_string(rate);
}

// --- Building -----------------------------------------------------------------------------------

Element& AccountPage::Build(Element& parent) {
    Element& panel = UiKit::Rect("ProfilePanel", parent);
    panel.SetAnchors({0, 0}, {1, 1});
    panel.SetOffsetMin({24, 24});
    panel.SetOffsetMax({-24, -150});
    // RefreshProfile takes a null panel to mean that the page is not built yet, and does nothing
    // until this is set.
    _profilePanel = &panel;
    BuildIdentity(panel);
    BuildAccountCards(panel);
    return panel;
}

void AccountPage::BuildIdentity(Element& panel) {
    Element& identity = UiKit::Card("Identity", panel, UiTheme::Surface);
    identity.SetAnchors({0, 0}, {0.46f, 1});
    identity.SetPivot({0.5f, 0.5f});
    identity.SetOffsetMin({0, 0});
    // The identity card ends 8 short of the 46% line and the account list starts 8 past it, which
    // leaves a gap of 16 between them.
    identity.SetOffsetMax({-8, 0});
    UiKit::NeonBorder(identity, {UiTheme::Accent.R, UiTheme::Accent.G, UiTheme::Accent.B, 0.35f}, 16, 8);
    UiKit::Brackets(identity, {UiTheme::Accent.R, UiTheme::Accent.G, UiTheme::Accent.B, 0.5f}, 28);

    Element& column = UiKit::Rect("Column", identity);
    UiKit::Stretch(column, 30);
    UiKit::Column(column, 8, {}, TextAlign::UpperLeft);
    // Without the packaged studio mark the card starts with the name, not with a white box.
    const std::shared_ptr<Host::Sprite> markPicture = _services.Sprites.LoadSprite("Brand/tavlo-mark");
    Element& mark = UiKit::Picture("Mark", column, nullptr, Color{1, 1, 1, 0.8f});
    mark.Get<Host::Ui::Image>()->Picture = markPicture;
    mark.Get<Host::Ui::Image>()->PreserveAspect = true;
    UiKit::FixedSize(mark, 120, 84);
    mark.SetActive(markPicture != nullptr);
    _mark = &mark;

    Element& name = SizedLabel("Name", column, GuestName, 68, UiTheme::Ink, TextAlign::MiddleCenter, 74);
    _profileName = &LabelOf(name);
    _profileName->Weight = Host::FontWeight::Bold;
    // A long name stays on one line and is fitted by size, between 32 and 68, so the rows below
    // keep their places.
    _profileName->Wrap = false;
    _profileName->AutoSize = true;
    _profileName->MinSize = 32;
    _profileName->MaxSize = 68;
    _profileLeague =
        &LabelOf(SizedLabel("League", column, OfflineLeague, 30, UiTheme::Accent, TextAlign::MiddleCenter, 40));
    _profileLeague->Wrap = false;
    _profileCode = &LabelOf(SizedLabel("Code", column, Dash, 30, UiTheme::Gold, TextAlign::MiddleCenter, 42));
    _profileCode->CharacterSpacing = 4;
    _profileCode->Wrap = false;
    SizedLabel("CodeNote", column, "oyuncu kodun — davet ve destek için", 20, UiTheme::InkFaint,
               TextAlign::MiddleCenter, 26);
    UiKit::FixedHeight(UiKit::Rect("Sep", column), 14);
    for (size_t i = 0; i < StatLabels.size(); ++i) {
        BuildStatRow(column, int32_t(i), StatLabels[i]);
    }
}

void AccountPage::BuildStatRow(Element& column, int32_t index, const char* label) {
    Element& row = UiKit::Rect("Stat" + std::to_string(index), column);
    UiKit::FixedHeight(row, 52);
    UiKit::Row(row, 12, {}, TextAlign::MiddleLeft);
    Element& caption = UiKit::Label("Label", row, label, 24, UiTheme::InkFaint);
    LabelOf(caption).CharacterSpacing = 4;
    LabelOf(caption).Wrap = false;
    Host::Ui::LayoutSize& captionSize = caption.Add<Host::Ui::LayoutSize>();
    // The caption takes the width left over in the row, which pushes the fixed-width value to the
    // right edge.
    captionSize.FlexibleWidth = 1;
    captionSize.MinHeight = 40;
    Element& value = UiKit::Label("Value", row, Dash, 30, UiTheme::Ink, TextAlign::MiddleRight);
    LabelOf(value).Wrap = false;
    UiKit::FixedSize(value, 220, 40);
    // The refresh methods write through this pointer; the row itself is not looked up again.
    _profileStatValues[size_t(index)] = &LabelOf(value);
}

void AccountPage::BuildAccountCards(Element& panel) {
    Element& area = UiKit::Rect("AccountScroll", panel);
    area.SetAnchors({0.46f, 0}, {1, 1});
    area.SetPivot({0.5f, 0.5f});
    area.SetOffsetMin({8, 0});
    area.SetOffsetMax({0, 0});
    Element& content = UiKit::Scroll("Account", area, 12);
    // The cards are direct children of this element; KeepCardInView relies on that when it climbs
    // from a focused field to its card.
    _accountContent = &content;
    _accountViewport = content.Parent();
    // Gonder's callbacks hold references to entries of this vector, so the entries must not move
    // once requests can run. CardCount should equal the number of HesapDugmesi calls: three in
    // this method and one in BuildPasswordCard. The login and session cards add no entry.
    _cards.reserve(CardCount);

    Element& login = HesapKarti(content, "GİRİŞ ADI");
    _profileUserName = &LabelOf(SizedLabel("UserName", login, Dash, 30, UiTheme::InkSoft, TextAlign::MiddleLeft, 42));
    Note("Note", login, "Değiştirilemez — arkadaşlık istekleri ve geçmişin bu ada bağlı.", 32);

    Element& name = HesapKarti(content, "GÖRÜNEN AD");
    _profileNameField = &Typed(UiKit::Input("DisplayName", name, "görünen ad"));
    HesapDugmesi(name, "ADI KAYDET", [this](AccountCard& card) {
        // The text is copied at the press, so typing on while the request runs does not change
        // what is sent.
        const std::string text = _profileNameField->Text;
        Gonder(
            card, [this, text](Server::Done done) { _services.Server.SetDisplayName(text, std::move(done)); },
            "Görünen adın değişti.");
    });

    Element& email = HesapKarti(content, "E-POSTA");
    _profileEmailField = &Typed(UiKit::Input("Email", email, "e-posta"));
    _profileEmailState =
        &LabelOf(SizedLabel("State", email, "", UiTheme::SizeTiny, UiTheme::InkFaint, TextAlign::MiddleLeft, 30));
    // Reset codes go to this address, so moving it takes the password: a stolen sign-in alone
    // cannot take the account.
    _profileEmailPass = &Typed(UiKit::Field("EmailPassword", email, "MEVCUT ŞİFRE", "mevcut şifre", true));
    HesapDugmesi(email, "E-POSTAYI KAYDET", [this](AccountCard& card) {
        const std::string text = _profileEmailField->Text;
        const std::string current = _profileEmailPass->Text;
        // The last argument runs on success only: the password is wiped once the address has
        // changed, and stays in its field after a refusal.
        Gonder(
            card,
            [this, text, current](Server::Done done) { _services.Server.SetEmail(text, current, std::move(done)); },
            "E-postan değişti — yeniden doğrulanması gerekiyor.", [this] { _profileEmailPass->Text.clear(); });
    });

    Element& phone = HesapKarti(content, "TELEFON");
    _profilePhoneField = &Typed(UiKit::Input("Phone", phone, "5xx xxx xx xx"));
    _profilePhoneField->DigitsOnly = true;
    Note("Note", phone, "Zorunlu değil. Hesabını kurtarman gerekirse ikinci yol.", 32);
    HesapDugmesi(phone, "TELEFONU KAYDET", [this](AccountCard& card) {
        const std::string text = _profilePhoneField->Text;
        Gonder(
            card, [this, text](Server::Done done) { _services.Server.SetPhone(text, std::move(done)); },
            "Telefonun kaydedildi.");
    });

    BuildPasswordCard(content);

    Element& session = HesapKarti(content, "OTURUM");
    // Signing out needs no server, so a guest can leave too.
    Element& signOut = UiKit::NeonButton("Save", session, "ÇIKIŞ YAP", [this] { _signOut(); });
    // This button is made without HesapDugmesi, so it has no entry in _cards and no request ever
    // disables it.
    UiKit::FixedHeight(signOut, UiTheme::TouchMin);
    NoWrap(signOut);
}

void AccountPage::BuildPasswordCard(Element& content) {
    Element& password = HesapKarti(content, "ŞİFRE");
    _profileCurrentPass = &Typed(UiKit::Field("Current", password, "MEVCUT ŞİFRE", "mevcut şifre", true));
    _profileNewPass = &Typed(UiKit::Field("New", password, "YENİ ŞİFRE", "yeni şifre", true));
    HesapDugmesi(password, "ŞİFREYİ DEĞİŞTİR", [this](AccountCard& card) {
        const std::string current = _profileCurrentPass->Text;
        const std::string next = _profileNewPass->Text;
        Gonder(
            card,
            [this, current, next](Server::Done done) {
                _services.Server.ChangePassword(current, next, std::move(done));
            },
            "Şifren değişti.",
            // A refused change keeps what was typed, so the player can correct it.
            [this] {
                _profileCurrentPass->Text.clear();
                _profileNewPass->Text.clear();
            });
    });
}

Element& AccountPage::HesapKarti(Element& parent, const char* baslik) {
    Element& card = UiKit::Card(std::string("Card_") + baslik, parent, UiTheme::Surface, UiTheme::Line, 16);
    // The card's height follows its content, so showing or hiding the answer line makes the card
    // longer or shorter.
    card.Add<Host::Ui::ContentSizeFitter>().Vertical = Host::Ui::FitMode::PreferredSize;
    UiKit::Column(card, 8, {24, 24, 20, 20}, TextAlign::UpperLeft);
    Element& title = SizedLabel("Title", card, baslik, 24, UiTheme::Accent, TextAlign::MiddleLeft, 34);
    LabelOf(title).Weight = Host::FontWeight::Bold;
    LabelOf(title).CharacterSpacing = 5;
    LabelOf(title).Wrap = false;
    return card;
}

AccountPage::AccountCard& AccountPage::HesapDugmesi(Element& card, const char* yazi,
                                                    std::function<void(AccountCard&)> tikla) {
    // The answer shows above the button, and takes no room while there is none.
    Element& message = UiKit::Label("Answer", card, "", UiTheme::SizeSmall, UiTheme::InkSoft);
    message.SetActive(false);
    // The entry is appended only at the end of this method, so the current size is the index it
    // will get. The button's callback keeps that index because there is no entry to refer to yet.
    const size_t index = _cards.size();
    Element& button = UiKit::NeonButton("Save", card, yazi, [this, index, tikla = std::move(tikla)] {
        AccountCard& pressed = _cards[index];
        // Checked at each press, not at build time, since the player may sign in or out while the
        // page exists.
        if (_services.Server.IsSignedIn()) {
            tikla(pressed);
        } else {
            ShowMessage(pressed, OfflineText, UiTheme::Bad);
        }
    });
    UiKit::FixedHeight(button, UiTheme::TouchMin);
    NoWrap(button);
    _services.Ui.Canvas().SetSubmitButton(card, button);
    return _cards.emplace_back(AccountCard{&message, &LabelOf(message), button.Get<Host::Ui::Button>(), false});
}

// --- Requests -----------------------------------------------------------------------------------

void AccountPage::Gonder(AccountCard& card, const Request& istek, const char* basariMetni,
                         std::function<void()> basarida) {
    // Set before the request starts, so that an answer arriving during the call itself still
    // leaves the flag cleared. RefreshProfile turns it into the button's disabled state.
    card.InFlight = true;
    const uint32_t oturum = _oturum;
    // The callback keeps `this`, a reference to the card and the bare pointer `basariMetni`, so
    // all three must outlive the request; the callers pass string literals for the text.
    istek([this, &card, oturum, basariMetni, basarida = std::move(basarida)](bool ok, const std::string& error) {
        if (oturum != _oturum) {
            return; // the player signed out meanwhile: this answer belongs to nobody on screen
        }
        // Cleared for a refusal as well as for a success, so the player can try again.
        card.InFlight = false;
        if (ok && basarida) {
            basarida();
        }
        HesapCevabi(card, ok, error, basariMetni);
    });
}

void AccountPage::HesapCevabi(AccountCard& card, bool ok, const std::string& hata, const char* basariMetni) {
    if (ok) {
        ShowMessage(card, basariMetni, UiTheme::Good);
        _services.Sound.Confirm();
        // A later profile updates the labels but not the input fields, because FillFieldsOnce has
        // already run for this sign-in.
        ProfiliTazele(_services.Server);
    } else {
        ShowMessage(card, hata, UiTheme::Bad);
        _services.Sound.Error();
    }
}

void AccountPage::ShowMessage(AccountCard& card, std::string_view text, const Color& colour) {
    SetText(*card.Message, text);
    card.Message->Tint = colour;
    // An empty text hides the line; Reset uses this to remove old answers without triggering a
    // scroll.
    card.MessageLine->SetActive(!text.empty());
    if (!text.empty()) {
        // The answer lengthens its card: the next refreshes scroll the button back into view
        // (the first one still sees the card as the last layout left it).
        _answeredCard = card.MessageLine->Parent();
        _answeredFrames = 2;
    }
}

void AccountPage::Reset() {
    // A request sent while the counter was 3 carries 3; after this step the counter is 4, so the
    // late answer returns before it touches a card or clears a field.
    ++_oturum;
    _profileFieldsFilled = false;
    _playerCodeRequested = false;
    for (InputField* field : {_profileNameField, _profileEmailField, _profileEmailPass, _profilePhoneField,
                              _profileCurrentPass, _profileNewPass}) {
        field->Text.clear();
        // The caret goes back with the text, so it cannot point past the end of an emptied field.
        field->Caret = 0;
    }
    for (AccountCard& card : _cards) {
        // A dropped answer returns before it clears this flag, so without this line the button
        // would stay disabled for the next player.
        card.InFlight = false;
        ShowMessage(card, "", UiTheme::InkSoft);
    }
}

// --- Refresh ------------------------------------------------------------------------------------

void AccountPage::RefreshProfile(const std::optional<Server::Profile>& profile, int32_t acikKart) {
    if (_profilePanel == nullptr) {
        return;
    }
    if (profile) {
        RefreshSignedIn(*profile);
    } else {
        RefreshOffline();
    }
    FixedText<32> cards;
    // Written here for both cases because the count comes from the caller and not from the
    // profile; RefreshOffline leaves this row alone.
    cards << acikKart << " / " << int32_t(Core::Roster::Characters().size());
    SetText(*_profileStatValues[CardStat], cards.View());
    for (AccountCard& card : _cards) {
        card.Save->Interactable = !card.InFlight;
    }
    KeepCardInView();
}

// Tab may move the focus to a field below the fold, and an answer may push its card's button below
// it: the list then scrolls that card, with its button, into view.
void AccountPage::KeepCardInView() {
    // With no focused field, or one outside this list, the climb ends at null. That also resets
    // _focusedCardShown, so coming back to the same card later scrolls to it again.
    const Element* focused = _services.Ui.Canvas().FocusedField();
    const Element* card = focused;
    while (card != nullptr && card->Parent() != _accountContent) {
        card = card->Parent();
    }
    // A card is scrolled to once when the focus comes to it; after that the player's own drags
    // (and the list's clamping at its ends) are left alone instead of being fought every frame.
    if (card == _focusedCardShown) {
        // Null from here on means that the focus asks for no scrolling, which leaves the turn to a
        // recent answer.
        card = nullptr;
    } else {
        _focusedCardShown = card;
    }
    if (card == nullptr && _answeredFrames > 0) {
        // Counted down only in refreshes where the answer gets its turn; a scroll for a newly
        // focused card goes first and uses none up.
        --_answeredFrames;
        card = _answeredCard;
    }
    if (card == nullptr) {
        return;
    }
    const Host::Ui::UiRect& view = _accountViewport->Rect();
    const Host::Ui::UiRect& shown = card->Rect();
    // Coordinates grow upwards; raising the content shows what lies below.
    float raise = 0;
    if (shown.Min.y < view.Min.y) {
        // The bottom edge is tested first, so a card taller than the view shows its lower end,
        // where the button is. With the view's bottom at 100 and the card's at 40, the content
        // rises by 60.
        raise = view.Min.y - shown.Min.y;
    } else if (shown.Max.y > view.Max.y) {
        // Negative here: a card top at 760 over a view top at 700 gives -60, which lowers the
        // content.
        raise = view.Max.y - shown.Max.y;
    }
    if (raise != 0) {
        _accountContent->SetAnchoredPosition(_accountContent->AnchoredPosition() + glm::vec2(0, raise));
        // Leftover scrolling speed would carry the card away again after the jump.
        _accountViewport->Parent()->Get<Host::Ui::ScrollView>()->Velocity = {0, 0};
    }
}

void AccountPage::RefreshSignedIn(const Server::Profile& profile) {
    // An empty display name falls back to the name signed in with, and then to the guest name.
    SetText(*_profileName, Or(profile.displayName, OfflineName()));
    FixedText<160> league;
    league << profile.league << "  ·  " << profile.rating << " " << UiTheme::RatingName;
    SetText(*_profileLeague, league.View());
    SetText(*_profileUserName, Or(profile.userName, Dash));
    RequestCodeOnce(profile);
    SetText(*_profileCode, Or(profile.playerCode, CodePending));
    FillFieldsOnce(profile);
    SetText(*_profileEmailState, profile.emailVerified ? EmailVerified : EmailUnverified);
    _profileEmailState->Tint = profile.emailVerified ? UiTheme::Good : UiTheme::Gold;

    FixedText<16> number;
    number << profile.seasonNumber;
    SetText(*_profileStatValues[SeasonStat], number.View());
    FixedText<16> wins;
    wins << profile.wins;
    SetText(*_profileStatValues[WinStat], wins.View());
    FixedText<16> losses;
    losses << profile.losses;
    SetText(*_profileStatValues[LossStat], losses.View());
    SetText(*_profileStatValues[RateStat], WinRate(profile.wins, profile.losses));
}

// The name shown without a profile's: the one signed in with, or the guest's.
std::string_view AccountPage::OfflineName() const {
    const std::optional<std::string>& user = _services.Flow.UserName();
    return user ? std::string_view(*user) : std::string_view(GuestName);
}

void AccountPage::RefreshOffline() {
    SetText(*_profileName, OfflineName());
    SetText(*_profileLeague, OfflineLeague);
    SetText(*_profileUserName, Dash);
    SetText(*_profileCode, Dash);
    SetText(*_profileEmailState, "");
    // Stops before CardStat, the last row, which RefreshProfile fills whether or not there is a
    // profile.
    for (size_t i = 0; i < CardStat; ++i) {
        SetText(*_profileStatValues[i], Dash);
    }
}

void AccountPage::RequestCodeOnce(const Server::Profile& profile) {
    if (!profile.playerCode.empty() || _playerCodeRequested) {
        return;
    }
    // RefreshProfile runs every frame and the code takes a while to arrive, so without this flag
    // each frame would send another request. It stays set until Reset.
    _playerCodeRequested = true;
    _services.Server.EnsurePlayerCode(nullptr); // the profile fetched after it brings the code
}

// The inputs are filled from the first profile of a sign-in only: a later profile (after a save)
// never overwrites what the player is typing.
void AccountPage::FillFieldsOnce(const Server::Profile& profile) {
    if (_profileFieldsFilled) {
        return;
    }
    _profileFieldsFilled = true;
    // Only these three fields come from the profile; the password fields are never filled from it.
    _profileNameField->Text = profile.displayName;
    _profileEmailField->Text = profile.email;
    _profilePhoneField->Text = profile.phone;
}

} // namespace Quorvane::App
