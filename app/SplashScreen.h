#pragma once

#include "app/ScreenServices.h"
#include "app/ShellPart.h"

namespace Quorvane::App {

// The splash: logo, progress bar and version over the screen background, fading out after
// SplashSeconds. It lies over every screen and goes for good once its time is up.
class SplashScreen : public ShellPart {
public:
    static constexpr float SplashSeconds = 1.8f;
    // A long frame (a stall, a dragged window) advances the splash by at most this much.
    static constexpr float SplashMaxStep = 0.05f;

    explicit SplashScreen(ScreenServices& services);

    void Build(Element& root) override;
    // Frame step: advances the fade-in, the bar and the fade-out while the splash shows.
    void Step() override;
    float SplashTime() const { return _splashTime; }

private:
    ScreenServices& _services;
    Element* _splashScreen = nullptr;
    Element* _splashLogo = nullptr;
    Element* _splashBarFill = nullptr;
    Host::Ui::GroupOpacity* _splashGroup = nullptr;
    float _splashTime = 0;
};

} // namespace Quorvane::App
