#pragma once

#include "app/ScreenServices.h"
#include "app/ShellPart.h"

#include <functional>
#include <string>

namespace Quorvane::App {

// The confirmation dialog over the screens: a title, a body text and the buttons "İPTAL" and
// the confirming one ("AL" for a purchase). It holds at most one pending action; a second request
// replaces the first.
class ConfirmPanel : public ShellPart {
public:
    static constexpr const char* BuyText = "AL";

    void Build(Element& parent) override;

    // Asks to confirm `eylem` with the confirming button reading `onay`; before the panel is
    // built the action runs at once.
    void OnayIste(const std::string& baslik, const std::string& metin, std::function<void()> eylem,
                  const std::string& onay = BuyText);
    // Closes the dialog without acting.
    void OnayiKapat();
    void Close() override { OnayiKapat(); }
    // Back closes an open question without acting.
    bool Back() override;
    bool IsOpen() const { return _confirmPanel != nullptr && _confirmPanel->Active(); }

private:
    Element* _confirmPanel = nullptr;
    Host::Ui::TextLabel* _confirmTitle = nullptr;
    Host::Ui::TextLabel* _confirmBody = nullptr;
    Element* _confirmOk = nullptr;
    Host::Ui::TextLabel* _confirmOkLabel = nullptr;
    std::function<void()> _confirmAction;
};

} // namespace Quorvane::App
