#pragma once

#include "app/ScreenServices.h"
#include "app/ShellPart.h"

namespace Quorvane::App {

// The settings dialog with the sound switch and the reduced-motion switch. It shows while the
// roster's settings button has opened it and until its "KAPAT".
class SettingsPanel : public ShellPart {
public:
    // The preference that keeps the battle's motion to its meaning (see BattleView::reducedMotion).
    static constexpr const char* ReducedMotionKey = "reduced_motion";
    static bool ReducedMotion(const Host::PreferenceStore& preferences);

    explicit SettingsPanel(ScreenServices& services);

    void Build(Element& parent) override;
    // Frame step: the panel's visibility follows the navigation's wish.
    void Step() override;
    void Close() override;

    void SesiDegistir();
    void SesEtiketiniTazele();
    void ToggleMotion();
    void RefreshMotionLabel();

private:
    ScreenServices& _services;
    Element* _settingsPanel = nullptr;
    Host::Ui::TextLabel* _soundLabel = nullptr;
    Host::Ui::TextLabel* _motionLabel = nullptr;
};

} // namespace Quorvane::App
