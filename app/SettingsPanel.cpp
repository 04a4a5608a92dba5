/*
 * Builds a modal with two switches and lets the navigation decide when it shows: Close only tells
 * the navigation, and Step brings the root's active state in line with its wish. Each switch
 * changes its setting first and then writes its caption from the stored state, so the two agree.
 * Build must run before Step or ToggleMotion, which use the elements it makes.
 */
#include "app/SettingsPanel.h"

#include "app/Navigation.h"
#include "app/ScreenBuilders.h"
#include "app/Soundtrack.h"
#include "audio/UiSound.h"

namespace Quorvane::App {

using Host::TextAlign;

namespace {

// The credits the pictures' licences ask for, where a player sees them (assets/CREDITS.md has all).
constexpr const char* CreditsText = "Görseller: game-icons.net sembolleri (Lorc, Delapouite ve katkıda "
                                    "bulunanlar), CC BY 3.0 · Yazı tipi: Inter, SIL OFL 1.1";

} // namespace

SettingsPanel::SettingsPanel(ScreenServices& services) : _services(services) {}

bool SettingsPanel::ReducedMotion(const Host::PreferenceStore& preferences) {
    // Any nonzero value counts as on; ToggleMotion itself writes only 0 and 1.
    return preferences.GetInt(ReducedMotionKey) != 0;
}

void SettingsPanel::Build(Element& parent) {
    const ModalParts modal = BuildModal("SettingsScreen", parent, 0.72f, 0.2f, 720, UiTheme::Line, 12);
    Element& title = SizedLabel("Title", modal.Card, "AYARLAR", 40, UiTheme::Ink, TextAlign::MiddleCenter, 54);
    LabelOf(title).Weight = Host::FontWeight::SemiBold;
    Element& sound = UiKit::SecondaryButton(
        "Sound", modal.Card, "SES", [this] { SesiDegistir(); }, 30);
    UiKit::FixedHeight(sound, 96);
    _soundLabel = &CaptionOf(sound);
    // Made without a caption: RefreshMotionLabel writes it from the preference, and needs
    // _motionLabel set first.
    Element& motion = UiKit::SecondaryButton(
        "Motion", modal.Card, "", [this] { ToggleMotion(); }, 30);
    UiKit::FixedHeight(motion, 96);
    _motionLabel = &CaptionOf(motion);
    RefreshMotionLabel();
    Element& close = UiKit::PrimaryButton(
        "Close", modal.Card, "KAPAT", [this] { Close(); }, 30);
    UiKit::FixedHeight(close, 96);
    Element& credits =
        SizedLabel("Credits", modal.Card, CreditsText, 20, UiTheme::InkSoft, TextAlign::MiddleCenter, 60);
    LabelOf(credits).Wrap = true;
    SesEtiketiniTazele();
    _settingsPanel = &modal.Root;
}

void SettingsPanel::Close() { _services.Navigation.CloseSettings(); }

void SettingsPanel::Step() {
    const bool wanted = _services.Navigation.SettingsOpen();
    if (_settingsPanel->Active() != wanted) {
        _settingsPanel->SetActive(wanted);
    }
}

void SettingsPanel::SesEtiketiniTazele() {
    // Before Build there is no label and the call does nothing; Build calls it again at its end.
    if (_soundLabel != nullptr) {
        _soundLabel->Text = _services.Sound.Muted() ? "SES: KAPALI" : "SES: AÇIK";
    }
}

void SettingsPanel::SesiDegistir() {
    _services.Sound.SetMuted(!_services.Sound.Muted());
    SesEtiketiniTazele();
    // Comes after the mute change, so this step already runs under the new state.
    _services.Soundtrack.MusicStep();
}

void SettingsPanel::RefreshMotionLabel() {
    _motionLabel->Text = ReducedMotion(_services.Preferences) ? "AZ HAREKET: AÇIK" : "AZ HAREKET: KAPALI";
}

// Read by every battle board when it opens.
void SettingsPanel::ToggleMotion() {
    _services.Preferences.SetInt(ReducedMotionKey, ReducedMotion(_services.Preferences) ? 0 : 1);
    _services.Preferences.Save();
    RefreshMotionLabel();
}

} // namespace Quorvane::App
