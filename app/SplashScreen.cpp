/*
 * Builds the splash once and then animates it from a single elapsed time. The logo's opacity and
 * scale, the bar's width and the fade of the whole group are recomputed from that time in each
 * step, so no other animation state is kept. The build must come before the first step, which uses
 * the elements it stores. Once the time is up the root is deactivated, and later steps return at
 * once.
 */
#include "app/SplashScreen.h"

#include "app/SpriteLibrary.h"
#include "host/app/Host.h"
#include "ui/UiSprites.h"

#include <algorithm>

namespace Quorvane::App {

using Host::TextAlign;

namespace {

// The track's width and also the factor for the fill, so a full bar ends flush with its track.
constexpr float BarWidth = 520;
constexpr float BarHeight = 8;
constexpr float LogoFadeSeconds = 0.45f;
constexpr float FadeOutSeconds = 0.3f;
constexpr const char* SplashMakerLine = "bir Tavlo oyunu";
// Shown in the logo's place when no logo picture is packaged.
constexpr const char* GameName = "QUORVANE";

} // namespace

SplashScreen::SplashScreen(ScreenServices& services) : _services(services) {}

void SplashScreen::Build(Element& root) {
    _splashScreen = &UiKit::Rect("SplashScreen", root);
    UiKit::Stretch(*_splashScreen);
    _splashGroup = &_splashScreen->Add<Host::Ui::GroupOpacity>();
    UiKit::Stretch(UiKit::Panel("Base", *_splashScreen, UiTheme::Background));
    UiKit::Atmosphere(*_splashScreen, UiTheme::Accent, _services.Sprites.LoadSprite("Backgrounds/splash"));

    _splashLogo = &UiKit::Rect("Logo", *_splashScreen);
    UiKit::Center(*_splashLogo, 760, 330);
    _splashLogo->SetAnchoredPosition({0, 60});
    // The logo has its own opacity inside the splash's group, so it can fade in while the group
    // stays opaque. It starts at 0 to stay hidden before the first step.
    _splashLogo->Add<Host::Ui::GroupOpacity>().Opacity = 0;
    if (auto logo = _services.Sprites.LoadSprite("Brand/game-logo")) {
        Element& picture = UiKit::Picture("Picture", *_splashLogo, logo->Source);
        UiKit::Stretch(picture);
        picture.Get<Host::Ui::Image>()->PreserveAspect = true;
    } else {
        Element& name = UiKit::Label("Name", *_splashLogo, GameName, 120, UiTheme::Ink, TextAlign::MiddleCenter);
        UiKit::Stretch(name);
        auto& label = *name.Get<Host::Ui::TextLabel>();
        label.Weight = Host::FontWeight::Bold;
        label.CharacterSpacing = 16;
        label.Wrap = false;
    }

    const glm::vec2 bottom{0.5f, 0};
    Element& bar = UiKit::Rect("Bar", *_splashScreen);
    auto& barImage = bar.Add<Host::Ui::Image>();
    barImage.Picture = Ui::UiSprites::Rounded(4);
    barImage.Mode = Host::Ui::ImageMode::NineSlice;
    barImage.Tint = {1, 1, 1, 0.08f};
    UiKit::Place(bar, bottom, bottom, {0, 180}, {BarWidth, BarHeight}, glm::vec2(0.5f, 0));
    _splashBarFill = &UiKit::Rect("Fill", bar);
    auto& fillImage = _splashBarFill->Add<Host::Ui::Image>();
    fillImage.Picture = Ui::UiSprites::Rounded(4);
    fillImage.Mode = Host::Ui::ImageMode::NineSlice;
    fillImage.Tint = UiTheme::Accent;
    // Pinned to the track's left edge with no width yet, so it grows to the right as the step
    // widens it.
    UiKit::Place(*_splashBarFill, {0, 0}, {0, 1}, {0, 0}, {0, 0}, glm::vec2(0, 0.5f));

    Element& version = UiKit::Label("Version", *_splashScreen, "v" + _services.Host.App().VersionText(),
                                    UiTheme::SizeTiny, UiTheme::InkFaint, TextAlign::MiddleCenter);
    UiKit::Place(version, bottom, bottom, {0, 62}, {400, 32}, glm::vec2(0.5f, 0));
    Element& maker = UiKit::Label("Maker", *_splashScreen, SplashMakerLine, UiTheme::SizeSmall, UiTheme::InkFaint,
                                  TextAlign::MiddleCenter);
    UiKit::Place(maker, bottom, bottom, {0, 100}, {520, 40}, glm::vec2(0.5f, 0));
}

void SplashScreen::Step() {
    if (!_splashScreen->Active()) {
        return;
    }
    if (_splashTime < SplashSeconds) {
        _splashTime += std::min(_services.Host.Clock().DeltaTime(), SplashMaxStep);
        const float t = std::clamp(_splashTime / LogoFadeSeconds, 0.0f, 1.0f);
        // Smoothstep, slow at both ends: t = 0.25 gives 0.15625, and t = 0.5 gives 0.5, where the
        // scale below is 0.96.
        const float s = t * t * (3 - 2 * t);
        _splashLogo->Get<Host::Ui::GroupOpacity>()->Opacity = s;
        _splashLogo->SetScale(glm::vec2(0.92f + 0.08f * s));
        _splashBarFill->SetSizeAlong(0, std::clamp(_splashTime / SplashSeconds, 0.0f, 1.0f) * BarWidth);
        // Clamped to 1 until the last 0.3 seconds: at 1.5 it is still 1, at 1.65 it is 0.5, and a
        // step past the end gives 0.
        _splashGroup->Opacity = std::clamp((SplashSeconds - _splashTime) / FadeOutSeconds, 0.0f, 1.0f);
    }
    if (_splashTime >= SplashSeconds) {
        _splashScreen->SetActive(false);
    }
}

} // namespace Quorvane::App
