// The modal panels over the screens: the confirmation dialog, the settings with the sound switch,
// and the result panel that closes every match. Each dims everything behind it, catches every
// touch there and fades in when shown.
#include "app/AppView.h"
#include "audio/UiSound.h"

#include <cstdlib>

namespace Quorvane::App {

using Host::TextAlign;
using Host::Ui::TextLabel;

namespace {

constexpr const char* Minus = "\u2212";

TextLabel& LabelOf(Element& element) { return *element.Get<TextLabel>(); }

// "+5 elmas", "−15 sinyal": the sign, the absolute value and the unit.
std::string SignedAmount(int32_t value, std::string_view unit) {
    // std::to_string would put its own hyphen before a negative number, so it gets the absolute
    // value. Zero would come out as "+0", which is why the callers deal with zero themselves.
    return (value < 0 ? Minus : "+") + std::to_string(std::abs(value)) + " " + std::string(unit);
}

} // namespace

// Returns both parts because they serve different ends: callers fill the card with their lines and
// buttons, while the root is what gets shown and hidden.
AppView::ModalParts AppView::BuildModal(const char* name, Element& parent, float opacity, float fade, float width,
                                        const Color& outline, float spacing) {
    Element& root = UiKit::Panel(name, parent, {0, 0, 0, opacity});
    UiKit::Stretch(root);
    Element& card = UiKit::Card("Card", root, UiTheme::Surface, outline, UiTheme::RadiusModal);
    Center(card, width, 0);
    // The card's height follows its content, so the 0 passed to Center is no fixed height and a
    // panel can gain a line without a new size.
    card.Add<Host::Ui::ContentSizeFitter>().Vertical = Host::Ui::FitMode::PreferredSize;
    UiKit::Column(card, spacing, {40, 40, 36, 36}, TextAlign::UpperCenter);
    Ui::Reveal::Ekle(root, 0, 0, fade);
    root.SetActive(false);
    return {root, card};
}

// --- Confirmation -------------------------------------------------------------------------------

Element& AppView::BuildConfirm(Element& parent) {
    const ModalParts modal = BuildModal("ConfirmScreen", parent, 0.78f, 0.18f, 760, UiTheme::Accent, 12);
    Element& title = SizedLabel("Title", modal.Card, "", 40, UiTheme::Ink, TextAlign::MiddleCenter, 56);
    _confirmTitle = &LabelOf(title);
    _confirmTitle->Weight = Host::FontWeight::Bold;
    _confirmBody = &LabelOf(SizedLabel("Body", modal.Card, "", 30, UiTheme::InkSoft, TextAlign::MiddleCenter, 110));

    Element& buttons = UiKit::Rect("Buttons", modal.Card);
    UiKit::FixedHeight(buttons, 96);
    UiKit::Row(buttons, 16, {}, TextAlign::MiddleCenter);
    Element& cancel = UiKit::SecondaryButton("Cancel", buttons, "İPTAL", [this] { OnayiKapat(); });
    UiKit::FixedSize(cancel, 300, 96);
    NoWrap(cancel);
    Element& ok = UiKit::PrimaryButton("Ok", buttons, "AL", [this] {
        // The action is taken out first because OnayiKapat clears the member. It runs after the
        // closing, so an action that asks another question keeps its new dialog; closing
        // afterwards would hide that dialog and drop its action.
        const std::function<void()> action = std::move(_confirmAction);
        OnayiKapat();
        if (action) {
            action();
        }
    });
    UiKit::FixedSize(ok, 300, 96);
    NoWrap(ok);
    _confirmOk = &ok;
    return modal.Root;
}

// Without a confirmation panel nothing can be asked, so the action runs at once, as if confirmed.
// A request made while the dialog is open replaces the texts and the waiting action, and the
// earlier action never runs.
void AppView::OnayIste(const std::string& baslik, const std::string& metin, std::function<void()> eylem) {
    if (_confirmPanel == nullptr) {
        if (eylem) {
            eylem();
        }
        return;
    }
    _confirmTitle->Text = baslik;
    _confirmBody->Text = metin;
    _confirmAction = std::move(eylem);
    _confirmPanel->SetActive(true);
    // Moved to the end of its siblings so that it lies over the other panels of the same parent.
    _confirmPanel->SetAsLastSibling();
}

void AppView::OnayiKapat() {
    // Cancelling drops the action unrun, and with it whatever the function had captured.
    _confirmAction = nullptr;
    _confirmPanel->SetActive(false);
}

// --- Settings -----------------------------------------------------------------------------------

Element& AppView::BuildSettings(Element& parent) {
    const ModalParts modal = BuildModal("SettingsScreen", parent, 0.72f, 0.2f, 720, UiTheme::Line, 12);
    Element& title = SizedLabel("Title", modal.Card, "AYARLAR", 40, UiTheme::Ink, TextAlign::MiddleCenter, 54);
    LabelOf(title).Weight = Host::FontWeight::SemiBold;
    Element& sound = UiKit::SecondaryButton("Sound", modal.Card, "SES", [this] { SesiDegistir(); }, 30);
    UiKit::FixedHeight(sound, 96);
    _soundLabel = &LabelOf(*sound.FindChild("Label"));
    // Only lowers the flag; the panel is not hidden here.
    Element& close = UiKit::PrimaryButton("Close", modal.Card, "KAPAT", [this] { _settingsOpen = false; }, 30);
    UiKit::FixedHeight(close, 96);
    return modal.Root;
}

void AppView::SesEtiketiniTazele() {
    // The label exists only once the settings are built, so an earlier call does nothing.
    if (_soundLabel != nullptr) {
        _soundLabel->Text = _sound->Muted() ? "SES: KAPALI" : "SES: AÇIK";
    }
}

void AppView::SesiDegistir() {
    // The switch comes before the label, which reads the muted state back from the sound object.
    _sound->SetMuted(!_sound->Muted());
    SesEtiketiniTazele();
    MusicStep();
}

// --- Result -------------------------------------------------------------------------------------

Element& AppView::BuildResult(Element& parent) {
    const ModalParts modal = BuildModal("ResultScreen", parent, 0.72f, 0.22f, 780, UiTheme::Accent, 10);
    _resultCard = &modal.Card;
    // `line` refers to the local `modal`, so it may be used only during this build and must not be
    // stored in a callback.
    const auto line = [&modal](const char* name, std::string text, float size, Color colour, float height,
                               Host::FontWeight weight) -> TextLabel& {
        TextLabel& label = LabelOf(SizedLabel(name, modal.Card, std::move(text), size, colour, TextAlign::MiddleCenter,
                                              height));
        label.Weight = weight;
        return label;
    };
    _resultTitle = &line("Title", "", 68, UiTheme::Accent, 90, Host::FontWeight::Bold);
    _resultTitle->CharacterSpacing = 6;
    _resultTitle->Wrap = false;
    _resultCredits = &line("Credits", "", 40, UiTheme::Gem, 52, Host::FontWeight::SemiBold);
    _resultIzotop = &line("Izotop", "", 30, UiTheme::Gold, 40, Host::FontWeight::SemiBold);
    _resultRating = &line("Rating", "", 30, UiTheme::Good, 40, Host::FontWeight::SemiBold);
    TextLabel& box = line("Box", "◆  SANDIK DÜŞTÜ  ·  ödüllerde seni bekliyor", 24, UiTheme::Gold, 40,
                          Host::FontWeight::Regular);
    box.Wrap = false;
    // Kept as an element and not as a label, because the whole line is switched on and off with
    // the drop while its text stays the same.
    _resultBox = modal.Card.FindChild("Box");
    _resultDetail = &line("Detail", "", 24, UiTheme::InkSoft, 76, Host::FontWeight::Regular);
    Element& ok = UiKit::PrimaryButton("Ok", modal.Card, "TAMAM", [this] { SonucuKapat(); }, 30);
    UiKit::FixedHeight(ok, 96);
    return modal.Root;
}

// Fills the panel anew for each match, so nothing from the result before remains. Whatever is not
// a win looks and sounds like a defeat.
void AppView::SonucEkraniniAc(bool kazandi, int32_t elmasFarki, const std::optional<std::string>& detay,
                              int32_t sinyalFarki, bool sandik, int32_t izotop) {
    if (_resultPanel == nullptr) {
        return;
    }
    _resultPanel->SetActive(true);
    if (kazandi) {
        _sound->Victory();
    } else {
        _sound->Defeat();
    }
    const Color outcome = kazandi ? UiTheme::Accent : UiTheme::Bad;
    _resultTitle->Text = kazandi ? "KAZANDIN" : "KAYBETTİN";
    _resultTitle->Tint = outcome;
    _resultCard->FindChild("Border")->Get<Host::Ui::Image>()->Tint = outcome;

    // A change of 5 reads "+5 elmas" in the gem colour, -5 reads "−5 elmas" in the bad colour, and
    // 0 gets a sentence of its own.
    _resultCredits->Text = elmasFarki == 0 ? "elmas değişmedi" : SignedAmount(elmasFarki, "elmas");
    _resultCredits->Tint = elmasFarki < 0 ? UiTheme::Bad : UiTheme::Gem;
    // Only a gain is shown; zero or less leaves the line blank. The rating below is blank only at
    // zero, since it can also fall.
    _resultIzotop->Text = izotop > 0 ? SignedAmount(izotop, "izotop") : "";
    _resultRating->Text = sinyalFarki == 0 ? "" : SignedAmount(sinyalFarki, UiTheme::RatingName);
    _resultRating->Tint = sinyalFarki < 0 ? UiTheme::Bad : UiTheme::Good;
    _resultBox->SetActive(sandik);
    _resultDetail->Text = detay.value_or("");
}

void AppView::SonucEkraniniGizle() { _resultPanel->SetActive(false); }

void AppView::SonucuKapat() { SavastanCik(); }

// Ends the player match, hides the result and then leaves the battle. The flow steps back only
// from the battle screen, so a call made after it has already moved on does not go back a second
// screen. The profile is asked for last, and only when signed in.
void AppView::SavastanCik() {
    PvpBitir();
    SonucEkraniniGizle();
    if (_flow.Screen() == Presentation::AppScreen::Battle) {
        _flow.Back();
    }
    ProfiliTazele();
}

void AppView::ProfiliTazele() {
    if (_server->IsSignedIn()) {
        _server->FetchProfile(nullptr); // the client keeps the new profile; the screens read it
    }
}

} // namespace Quorvane::App
