/*
 * Builds the match-end modal once, fills it with a match's outcome and runs the common way out of
 * a battle. SonucEkraniniAc rewrites the labels that Build created and shows the panel; its
 * button, Close and Back then all end in SavastanCik, as does the dropped box's line before it
 * opens the rewards page. Leaving runs the steps registered through OnLeaveBattle, so those have
 * to be added before the match is left.
 */
#include "app/ResultPanel.h"

#include "app/Navigation.h"
#include "app/ScreenBuilders.h"
#include "audio/UiSound.h"

#include <cstdlib>
#include <string_view>

namespace Quorvane::App {

using Host::TextAlign;
using Host::Ui::TextLabel;

namespace {

constexpr const char* Minus = "\u2212";

// "+5 elmas", "−15 sinyal": the sign, the absolute value and the unit.
std::string SignedAmount(int32_t value, std::string_view unit) {
    // The sign is written apart from the number: the absolute value keeps to_string from putting
    // its own hyphen in front. Zero would read as +0, so the callers pick another text for it.
    return (value < 0 ? Minus : "+") + std::to_string(std::abs(value)) + " " + std::string(unit);
}

} // namespace

ResultPanel::ResultPanel(ScreenServices& services) : _services(services) {}

void ResultPanel::Build(Element& parent) {
    const ModalParts modal = BuildModal("ResultScreen", parent, 0.72f, 0.22f, 780, UiTheme::Accent, 10);
    _resultCard = &modal.Card;
    const auto line = [&modal](const char* name, std::string text, float size, Color colour, float height,
                               Host::FontWeight weight) -> TextLabel& {
        TextLabel& label =
            LabelOf(SizedLabel(name, modal.Card, std::move(text), size, colour, TextAlign::MiddleCenter, height));
        label.Weight = weight;
        return label;
    };
    _resultTitle = &line("Title", "", 68, UiTheme::Accent, 90, Host::FontWeight::Bold);
    _resultTitle->CharacterSpacing = 6;
    _resultTitle->Wrap = false;
    _resultCredits = &line("Credits", "", 40, UiTheme::Gem, 52, Host::FontWeight::SemiBold);
    _resultIzotop = &line("Izotop", "", 30, UiTheme::Gold, 40, Host::FontWeight::SemiBold);
    _resultRating = &line("Rating", "", 30, UiTheme::Good, 40, Host::FontWeight::SemiBold);
    TextLabel& box =
        line("Box", "◆  SANDIK DÜŞTÜ  ·  ödüllerde seni bekliyor", 24, UiTheme::Gold, 40, Host::FontWeight::Regular);
    box.Wrap = false;
    _resultBox = modal.Card.FindChild("Box");
    // The line leads to the rewards page, where the box waits.
    box.HitTestable = true;
    // The button sits on the same element that SonucEkraniniAc switches on and off, so without a
    // box there is nothing to press.
    _resultBox->Add<Host::Ui::Button>().OnClick.push_back([this] { OpenRewards(); });
    _resultDetail = &line("Detail", "", 24, UiTheme::InkSoft, 76, Host::FontWeight::Regular);
    Element& ok = UiKit::PrimaryButton(
        "Ok", modal.Card, "TAMAM", [this] { SonucuKapat(); }, 30);
    UiKit::FixedHeight(ok, 96);
    _resultPanel = &modal.Root;
}

void ResultPanel::SonucEkraniniAc(bool kazandi, int32_t elmasFarki, const std::optional<std::string>& detay,
                                  int32_t sinyalFarki, bool sandik, int32_t izotop) {
    if (_resultPanel == nullptr) {
        return;
    }
    _resultPanel->SetActive(true);
    if (kazandi) {
        _services.Sound.Victory();
    } else {
        _services.Sound.Defeat();
    }
    const Color outcome = kazandi ? UiTheme::Accent : UiTheme::Bad;
    _resultTitle->Text = kazandi ? "KAZANDIN" : "KAYBETTİN";
    _resultTitle->Tint = outcome;
    _resultCard->FindChild("Border")->Get<Host::Ui::Image>()->Tint = outcome;

    // Zero gets its own wording for gems, while an unchanged rating and no isotope leave their
    // lines empty. With -5 gems and +12 rating, the first line takes the bad colour and the second
    // the good one, whoever won.
    _resultCredits->Text = elmasFarki == 0 ? "elmas değişmedi" : SignedAmount(elmasFarki, "elmas");
    _resultCredits->Tint = elmasFarki < 0 ? UiTheme::Bad : UiTheme::Gem;
    _resultIzotop->Text = izotop > 0 ? SignedAmount(izotop, "izotop") : "";
    _resultRating->Text = sinyalFarki == 0 ? "" : SignedAmount(sinyalFarki, UiTheme::RatingName);
    _resultRating->Tint = sinyalFarki < 0 ? UiTheme::Bad : UiTheme::Good;
    _resultBox->SetActive(sandik);
    _resultDetail->Text = detay.value_or("");
}

void ResultPanel::SonucEkraniniGizle() { _resultPanel->SetActive(false); }

void ResultPanel::SonucuKapat() { SavastanCik(); }

bool ResultPanel::Back() {
    if (!IsOpen()) {
        return false;
    }
    SavastanCik();
    return true;
}

void ResultPanel::SavastanCik() {
    // The steps run before the panel is hidden and the flow moves. A step must not call
    // OnLeaveBattle, since growing the vector would invalidate this loop.
    for (const std::function<void()>& step : _leaveSteps) {
        step();
    }
    SonucEkraniniGizle();
    // The flow is stepped back from the battle screen alone, so leaving while another screen shows
    // does not pop that one too.
    if (_services.Flow.Screen() == Presentation::AppScreen::Battle) {
        _services.Flow.Back();
    }
    ProfiliTazele(_services.Server);
}

void ResultPanel::OpenRewards() {
    SavastanCik();
    _services.Navigation.ShowMenuPage("oduller");
}

void ResultPanel::OnLeaveBattle(std::function<void()> step) { _leaveSteps.push_back(std::move(step)); }

} // namespace Quorvane::App
