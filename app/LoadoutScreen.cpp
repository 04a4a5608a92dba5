#include "app/LoadoutScreen.h"

#include "app/ScreenBuilders.h"

namespace Quorvane::App {

Element& LoadoutScreen::Build(Element& parent) {
    _loadoutScreen = &BuildScreenRoot("LoadoutScreen", parent);
    return *_loadoutScreen;
}

} // namespace Quorvane::App
