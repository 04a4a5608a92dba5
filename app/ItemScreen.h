#pragma once

#include "app/ScreenServices.h"

namespace Quorvane::App {

// The detail panel of one item. For now an empty, hidden root in its place in the drawing order.
class ItemScreen {
public:
    Element& Build(Element& parent);
    Element& Root() { return *_itemScreen; }

private:
    Element* _itemScreen = nullptr;
};

} // namespace Quorvane::App
