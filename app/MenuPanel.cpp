#include "app/MenuPanel.h"

#include "app/ScreenBuilders.h"

namespace Quorvane::App {

Element& MenuPanel::Build(Element& parent) {
    _menuPanel = &BuildScreenRoot("MenuPanel", parent);
    return *_menuPanel;
}

} // namespace Quorvane::App
