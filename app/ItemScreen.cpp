#include "app/ItemScreen.h"

#include "app/ScreenBuilders.h"

namespace Quorvane::App {

Element& ItemScreen::Build(Element& parent) {
    _itemScreen = &BuildScreenRoot("ItemScreen", parent);
    return *_itemScreen;
}

} // namespace Quorvane::App
