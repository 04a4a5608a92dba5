// The update prompt: offered on the title screen when a newer build is published; a required
// update cannot be skipped.
#include "app/AppView.h"
#include "host/app/Host.h"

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

Element& WrappedLabel(Element& parent, const char* name, std::string text, float size, Color color,
                      float height) {
    Element& element = UiKit::Label(name, parent, std::move(text), size, color, TextAlign::MiddleCenter);
    UiKit::FixedHeight(element, height);
    return element;
}

} // namespace

void AppView::BuildUpdatePrompt(Element& root) {
    _updatePanel = &UiKit::Panel("UpdateScreen", root, {0, 0, 0, 0.8f});
    UiKit::Stretch(*_updatePanel);
    Ui::Reveal::Ekle(*_updatePanel, 0, 0, 0.22f);

    Element& card =
        UiKit::Card("Card", *_updatePanel, UiTheme::Surface, UiTheme::Accent, UiTheme::RadiusModal);
    Center(card, 820, 0);
    UiKit::Column(card, 12, {44, 44, 40, 40}, TextAlign::UpperCenter);
    card.Add<Host::Ui::ContentSizeFitter>();

    Element& title = WrappedLabel(card, "Title", UpdateTitle, UiTheme::SizeHeading, UiTheme::Accent, 58);
    title.Get<Host::Ui::TextLabel>()->Weight = Host::FontWeight::Bold;
    _updateText =
        WrappedLabel(card, "Message", "", UiTheme::SizeBody, UiTheme::InkSoft, 96).Get<Host::Ui::TextLabel>();
    Element& download = UiKit::PrimaryButton(
        "Download", card, DownloadText, [this] { GetHost().App().OpenUrl(_versionCheck->DownloadUrl()); });
    // Over the title screen, Enter means the prompt's button, not the sign-in behind it.
    _ui.Canvas().SetDefaultButton(*_updatePanel, download);
    WrappedLabel(card, "Steps", InstallSteps, UiTheme::SizeSmall, UiTheme::InkFaint, 110);
    _updateSkip = &UiKit::GhostButton("Skip", card, SkipText, [this] { _updateDismissed = true; });
    _updatePanel->SetActive(false);
}

void AppView::UpdatePromptStep() {
    const Server::VersionCheck& check = *_versionCheck;
    const bool wanted = _services.CheckForUpdates && check.UpdateAvailable() &&
                        _flow.Screen() == AppScreen::Title && (check.UpdateRequired() || !_updateDismissed);
    _updatePanel->SetActive(wanted);
    if (!wanted) {
        return;
    }
    std::string text = "Elindeki sürüm v" + GetHost().App().VersionText() + ", yayındaki v" +
                       check.LatestVersion().value_or("") + ".";
    if (check.Note() && !check.Note()->empty()) {
        text += "\n" + *check.Note();
    }
    _updateText->Text = std::move(text);
    _updateSkip->SetActive(!check.UpdateRequired());
}

} // namespace Quorvane::App
