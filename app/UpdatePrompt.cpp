/*
 * Draws a modal card over the title screen that offers a newer build. Build creates the panel, its
 * labels and both buttons once and leaves them hidden; Step then decides from the version check,
 * the current screen and the dismissed flag whether the card shows, so Build has to run first. The
 * skip button changes no widget itself: it sets a flag that the next Step reads.
 */
#include "app/UpdatePrompt.h"

#include "app/ScreenBuilders.h"
#include "host/app/Host.h"
#include "ui/Motion.h"

namespace Quorvane::App {

using Host::TextAlign;
using Presentation::AppScreen;

namespace {

constexpr const char* UpdateTitle = "YENİ SÜRÜM VAR";
constexpr const char* DownloadText = "GÜNCELLEMEYİ İNDİR";
constexpr const char* SkipText = "ŞİMDİLİK DEVAM ET";
constexpr const char* InstallSteps = "İndirme bittikten sonra <b>dosyayı aç</b> ve kur.\n"
                                     "Android izin isterse <b>“bu kaynağa izin ver”</b> de.\n"
                                     "“Zararlı olabilir” uyarısında <b>“yine de yükle”</b> seç.";

} // namespace

// Both arguments are kept as references, so they must outlive the prompt.
UpdatePrompt::UpdatePrompt(ScreenServices& services, const Server::VersionCheck& versionCheck, bool checkForUpdates)
    : _services(services), _versionCheck(versionCheck), _checkForUpdates(checkForUpdates) {}

void UpdatePrompt::Build(Element& root) {
    _updatePanel = &UiKit::Panel("UpdateScreen", root, {0, 0, 0, 0.8f});
    UiKit::Stretch(*_updatePanel);
    Ui::Reveal::Ekle(*_updatePanel, 0, 0, 0.22f);

    Element& card = UiKit::Card("Card", *_updatePanel, UiTheme::Surface, UiTheme::Accent, UiTheme::RadiusModal);
    UiKit::Center(card, 820, 0);
    UiKit::Column(card, 12, {44, 44, 40, 40}, TextAlign::UpperCenter);
    card.Add<Host::Ui::ContentSizeFitter>();

    Element& title =
        SizedLabel("Title", card, UpdateTitle, UiTheme::SizeHeading, UiTheme::Accent, TextAlign::MiddleCenter, 58);
    title.Get<Host::Ui::TextLabel>()->Weight = Host::FontWeight::Bold;
    _updateText = SizedLabel("Message", card, "", UiTheme::SizeBody, UiTheme::InkSoft, TextAlign::MiddleCenter, 96)
                      .Get<Host::Ui::TextLabel>();
    // The address is read at the click rather than here, so a version check that finishes after
    // Build still supplies it.
    Element& download = UiKit::PrimaryButton("Download", card, DownloadText,
                                             [this] { _services.Host.App().OpenUrl(_versionCheck.DownloadUrl()); });
    // Over the title screen, Enter means the prompt's button, not the sign-in behind it.
    _services.Ui.Canvas().SetDefaultButton(*_updatePanel, download);
    SizedLabel("Steps", card, InstallSteps, UiTheme::SizeSmall, UiTheme::InkFaint, TextAlign::MiddleCenter, 110);
    _updateSkip = &UiKit::GhostButton("Skip", card, SkipText, [this] { _updateDismissed = true; });
    _updatePanel->SetActive(false);
}

void UpdatePrompt::Step() {
    const Server::VersionCheck& check = _versionCheck;
    // Skipping silences only an optional update: once UpdateRequired() is true the dismissed flag
    // no longer counts.
    const bool wanted = _checkForUpdates && check.UpdateAvailable() && _services.Flow.Screen() == AppScreen::Title &&
                        (check.UpdateRequired() || !_updateDismissed);
    _updatePanel->SetActive(wanted);
    if (!wanted) {
        return;
    }
    std::string text = "Elindeki sürüm v" + _services.Host.App().VersionText() + ", yayındaki v" +
                       check.LatestVersion().value_or("") + ".";
    // The note may be absent or empty; either way no trailing line break is added.
    if (check.Note() && !check.Note()->empty()) {
        text += "\n" + *check.Note();
    }
    _updateText->Text = std::move(text);
    // Set again on each shown step, so the skip button disappears if the update becomes required
    // while the card is open.
    _updateSkip->SetActive(!check.UpdateRequired());
}

} // namespace Quorvane::App
