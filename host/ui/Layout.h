#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>

#include "host/ui/Capabilities.h"

namespace Quorvane::Host::Ui {

class Element;
struct UiRect;

struct ChildSizes {
    float Min = 0, Preferred = 0, Flexible = 0;
};

// What a pass read of an element's capabilities: the next layout compares it with what they hold
// then, to lay out again only when something changed.
struct LaidOutContent {
    bool LabelShown = false;
    std::string Text;
    FontWeight Weight = FontWeight::Regular;
    bool RichText = false, AutoSize = false, Wrap = false;
    float Size = 0, MaxSize = 0, CharacterSpacing = 0;
    glm::vec2 PictureSize{0, 0};
    StackLayout Stack;
    GridLayout Grid;
    LayoutSize Sizes;
    ContentSizeFitter Fitter;
    AspectFitter Aspect;
    bool Opaque = true; // no group opacity under 1: what it hides under a solid panel may be skipped
};

// What the next layout compares to know whether the last pass still stands, gathered by that pass:
// a flat list instead of a walk of the tree. Changes of the tree's shape, of placements and of
// rectangles are counted by the elements themselves; this is what they cannot see, the settings
// of capabilities, which the game writes directly.
struct LayoutWatch {
    // The elements laid out that carry a capability the pass read (their LaidOutContent).
    std::vector<const Element*> Contents;
    // Children over the whole window that were looked at for hiding their earlier siblings, and
    // whether they did: a tint, a picture or a fade can change that without moving them.
    std::vector<std::pair<const Element*, bool>> Panels;
    // A pass over the whole tree decided nothing about hidden children: the next one does.
    bool Complete = false;
};

// A panel of one plain, opaque colour, neither turned, scaled nor fading: over the whole window it
// hides every sibling drawn before it.
bool IsSolidPanel(const Element& element);

// Computes every active element's rectangle for one frame, horizontally first and then
// vertically (a wrapped label's height depends on the width it was given). Along each axis the
// sizes are gathered from the leaves up, then the rectangles are placed from the root down, the
// stacks, grids and fitters writing their children's (or their own) anchors, position and size.
//
// What a solid panel over the whole window hides is neither drawn nor touched, so it is not laid
// out either: a full-screen page costs nothing for the screen beneath it. Such subtrees keep their
// last rectangles until the panel goes, and the pass that sees it go lays them out.
class LayoutPass {
public:
    // `wholeTree`: lay out the hidden subtrees too (the window changed size, so their rectangles
    // would be stale for anything that measures them).
    static void Run(Element& root, glm::vec2 canvasSize, bool wholeTree, LayoutWatch& watch);
    // Whether a capability that the last pass read, or what solid panels hide, has changed since.
    // Valid only while the tree's shape has not changed since that pass (the list holds elements).
    static bool ContentChanged(const LayoutWatch& watch);

private:
    LayoutPass(glm::vec2 canvasSize, bool wholeTree, LayoutWatch& watch)
        : _canvasSize(canvasSize), _wholeTree(wholeTree), _watch(watch) {}

    void Gather(Element& element, int axis, bool flat);
    void Place(Element& element, int axis, const UiRect& parent, bool flat);
    size_t FirstChildShown(const Element& element, bool flat, bool watched) const;
    void Remember(Element& element);
    static bool HidesEarlierSiblings(const Element& child);
    static bool SameContent(const Element& element, const LaidOutContent& content);
    static glm::vec2 PictureSize(const Element& element);
    static ChildSizes LabelSizes(Element& element, TextLabel& label, int axis);
    static ChildSizes ImageSizes(const Image& image, int axis);
    static ChildSizes StackSizes(const Element& element, const StackLayout& stack, int axis);
    static ChildSizes GridSizes(const Element& element, const GridLayout& grid, int axis);
    static ChildSizes SizesInStack(const Element& child, int axis, bool controlSize, bool forceExpand);
    static void FitToContent(Element& element, int axis, glm::vec2 parentSize);
    static void CoverParent(Element& element, int axis, glm::vec2 parentSize);
    static void ArrangeStack(Element& element, int axis);
    static void ArrangeGrid(Element& element, int axis);

    glm::vec2 _canvasSize;
    bool _wholeTree;
    LayoutWatch& _watch;
    bool _panelWent = false; // a panel that hid its earlier siblings no longer does
};

} // namespace Quorvane::Host::Ui
