#pragma once

#include "app/ScreenServices.h"

#include <functional>
#include <string>

namespace Quorvane::App {

// The confirmation dialog over the screens: a title, a body text and the buttons "İPTAL" and
// "AL". It holds at most one pending action; a second request replaces the first.
class ConfirmPanel {
public:
    Element& Build(Element& parent);

    // Asks to confirm `eylem`; before the panel is built the action runs at once.
    void OnayIste(const std::string& baslik, const std::string& metin, std::function<void()> eylem);
    // Closes the dialog without acting.
    void OnayiKapat();

private:
    Element* _confirmPanel = nullptr;
    Host::Ui::TextLabel* _confirmTitle = nullptr;
    Host::Ui::TextLabel* _confirmBody = nullptr;
    Element* _confirmOk = nullptr;
    std::function<void()> _confirmAction;
};

} // namespace Quorvane::App
