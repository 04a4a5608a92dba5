// The update prompt: offered on the title screen when a newer build is published; a required
// update cannot be skipped.
#include "app/AppView.h"
#include "app/Theme.h"
#include "host/app/Host.h"

namespace Quorvane::App {

using Host::TextAlign;
using Presentation::AppScreen;

namespace {

constexpr const char* UpdateTitle = "YENİ SÜRÜM VAR";
constexpr const char* DownloadText = "GÜNCELLEMEYİ İNDİR";
constexpr const char* SkipText = "ŞİMDİLİK DEVAM ET";
constexpr const char* InstallSteps =
    "İndirme bittikten sonra <b>dosyayı aç</b> ve kur.\n"
    "Android izin isterse <b>“bu kaynağa izin ver”</b> de.\n"
    "“Zararlı olabilir” uyarısında <b>“yine de yükle”</b> seç.";

Element& WrappedLabel(Element& parent, const char* name, std::string text, float size, Color color, float height) {
    Element& element = Kit::Label(name, parent, std::move(text), size, color, TextAlign::MiddleCenter);
    Kit::FixedHeight(element, height);
    return element;
}

} // namespace

void AppView::BuildUpdatePrompt(Element& root) {
    _updatePanel = &Kit::Panel("UpdateScreen", root, {0, 0, 0, 0.8f});
    Kit::Stretch(*_updatePanel);
    _kit->AddReveal(*_updatePanel, 0, 0, 0.22f);

    Element& card = Kit::Card("Card", *_updatePanel, Theme::Surface, Theme::Accent, Theme::RadiusModal);
    Center(card, 820, 0);
    Kit::Column(card, 12, {44, 44, 40, 40}, TextAlign::UpperCenter);
    card.Add<Host::Ui::ContentSizeFitter>();

    Element& title = WrappedLabel(card, "Title", UpdateTitle, Theme::SizeHeading, Theme::Accent, 58);
    title.Get<Host::Ui::TextLabel>()->Weight = Host::FontWeight::Bold;
    _updateText = WrappedLabel(card, "Message", "", Theme::SizeBody, Theme::InkSoft, 96).Get<Host::Ui::TextLabel>();
    Element& download = _kit->PrimaryButton("Download", card, DownloadText,
                                            [this] { GetHost().App().OpenUrl(_versionCheck->DownloadUrl()); });
    // Over the title screen, Enter means the prompt's button, not the sign-in behind it.
    _canvas->SetDefaultButton(*_updatePanel, download);
    WrappedLabel(card, "Steps", InstallSteps, Theme::SizeSmall, Theme::InkFaint, 110);
    _updateSkip = &_kit->GhostButton("Skip", card, SkipText, [this] { _updateDismissed = true; });
    _updatePanel->SetActive(false);
}

void AppView::UpdatePromptStep() {
    const Server::VersionCheck& check = *_versionCheck;
    const bool wanted = _services.CheckForUpdates && check.UpdateAvailable() && _flow.Screen() == AppScreen::Title &&
                        (check.UpdateRequired() || !_updateDismissed);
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
