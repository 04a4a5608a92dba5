#pragma once

#include <glm/vec2.hpp>

namespace Quorvane::Host::Ui {

class Element;
struct Image;
struct TextLabel;
struct StackLayout;
struct GridLayout;
struct UiRect;

struct ChildSizes {
    float Min = 0, Preferred = 0, Flexible = 0;
};

// Computes every active element's rectangle for one frame, horizontally first and then
// vertically (a wrapped label's height depends on the width it was given). Along each axis the
// sizes are gathered from the leaves up, then the rectangles are placed from the root down, the
// stacks, grids and fitters writing their children's (or their own) anchors, position and size.
class LayoutPass {
public:
    static void Run(Element& root, glm::vec2 canvasSize);

private:
    static void Gather(Element& element, int axis);
    static ChildSizes LabelSizes(Element& element, TextLabel& label, int axis);
    static ChildSizes ImageSizes(const Image& image, int axis);
    static ChildSizes StackSizes(const Element& element, const StackLayout& stack, int axis);
    static ChildSizes GridSizes(const Element& element, const GridLayout& grid, int axis);
    static ChildSizes SizesInStack(const Element& child, int axis, bool controlSize, bool forceExpand);
    static void Place(Element& element, int axis, const UiRect& parent);
    static void FitToContent(Element& element, int axis, glm::vec2 parentSize);
    static void CoverParent(Element& element, int axis, glm::vec2 parentSize);
    static void ArrangeStack(Element& element, int axis);
    static void ArrangeGrid(Element& element, int axis);
};

} // namespace Quorvane::Host::Ui
