#pragma once

#include "app/ScreenServices.h"

namespace Quorvane::App {

// The settings dialog with the sound switch. It shows while the roster's settings button has
// opened it and until its "KAPAT".
class SettingsPanel {
public:
    explicit SettingsPanel(ScreenServices& services);

    Element& Build(Element& parent);
    // Frame step: the panel's visibility follows the navigation's wish.
    void Step();

    void SesiDegistir();
    void SesEtiketiniTazele();

private:
    ScreenServices& _services;
    Element* _settingsPanel = nullptr;
    Host::Ui::TextLabel* _soundLabel = nullptr;
};

} // namespace Quorvane::App
