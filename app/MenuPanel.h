#pragma once

#include "app/ScreenServices.h"

namespace Quorvane::App {

// The menu over the roster, opened by the top bar's menu button. For now an empty root in its
// place in the drawing order, shown by the shell while the menu is open.
class MenuPanel {
public:
    Element& Build(Element& parent);
    Element& Root() { return *_menuPanel; }

private:
    Element* _menuPanel = nullptr;
};

} // namespace Quorvane::App
