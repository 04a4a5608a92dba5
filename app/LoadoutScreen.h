#pragma once

#include "app/ScreenServices.h"

namespace Quorvane::App {

// The loadout screen of one character, opened from a roster card's "DETAY". For now an empty
// root in its place in the drawing order, shown by the shell while the flow is on the loadout
// screen.
class LoadoutScreen {
public:
    Element& Build(Element& parent);
    Element& Root() { return *_loadoutScreen; }

private:
    Element* _loadoutScreen = nullptr;
};

} // namespace Quorvane::App
