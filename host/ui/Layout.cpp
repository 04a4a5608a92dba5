#include "host/ui/Layout.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <type_traits>

#include "host/ui/Canvas.h"
#include "host/ui/Element.h"

namespace Quorvane::Host::Ui {

namespace {

// Where the free space goes: 0 start (left or top), 0.5 centre, 1 end (right or bottom).
float AlignmentOnAxis(TextAlign align, int axis) {
    const int column = int(align) % 3, row = int(align) / 3;
    return float(axis == 0 ? column : row) * 0.5f;
}

float PaddingSum(const Padding& pad, int axis) { return axis == 0 ? pad.Left + pad.Right : pad.Top + pad.Bottom; }
float PaddingStart(const Padding& pad, int axis) { return axis == 0 ? pad.Left : pad.Top; }

// min(max(value, low), high) with the low bound winning when they cross.
float ClampLowFirst(float value, float low, float high) {
    if (value < low)
        return low;
    if (value > high)
        return high;
    return value;
}

// Whether an element is drawn as laid out: not faded, turned or scaled.
bool DrawsFlat(const Element& element) {
    const GroupOpacity* group = element.Get<GroupOpacity>();
    return !element.IsTransformed() && (group == nullptr || group->Opacity >= 1.0f);
}

bool TakesPart(const Element& child) {
    const LayoutSize* size = child.Get<LayoutSize>();
    return child.Active() && (size == nullptr || !size->IgnoreLayout);
}

// Places a child at `position` from the parent's left (axis 0) or top (axis 1) edge with `size`,
// anchoring it to that edge as a layout does.
void SetChildAlongAxis(Element& child, int axis, float position, float size) {
    glm::vec2 anchorMin = child.AnchorMin(), anchorMax = child.AnchorMax();
    glm::vec2 anchored = child.AnchoredPosition(), sizeDelta = child.SizeDelta();
    const float edge = axis == 0 ? 0.0f : 1.0f;
    anchorMin[axis] = anchorMax[axis] = edge;
    sizeDelta[axis] = size;
    anchored[axis] = axis == 0 ? position + size * child.Pivot().x : -position - size * (1.0f - child.Pivot().y);
    child.SetAnchors(anchorMin, anchorMax);
    child.SetAnchoredPosition(anchored);
    child.SetSizeDelta(sizeDelta);
}

// How many cells of a grid fit along an axis (0: across the width, 1: down the height), at least one.
int CellsThatFit(const GridLayout& grid, int axis, float length) {
    const float step = grid.CellSize[axis] + grid.Spacing[axis];
    const float inner = length - PaddingSum(grid.Pad, axis);
    if (step <= 0 || inner <= 0) {
        return 1;
    }
    return int(std::clamp(std::floor((inner + grid.Spacing[axis] + 0.001f) / step), 1.0f, 1e6f));
}

} // namespace

// A child the stack does not size counts with its own size and no flexibility.
ChildSizes LayoutPass::SizesInStack(const Element& child, int axis, bool controlSize, bool forceExpand) {
    ChildSizes sizes;
    if (controlSize) {
        sizes = {child._minSize[axis], child._preferredSize[axis], child._flexibleSize[axis]};
    } else {
        sizes.Min = sizes.Preferred = child.SizeDelta()[axis];
    }
    if (forceExpand) {
        sizes.Flexible = std::max(sizes.Flexible, 1.0f);
    }
    return sizes;
}

bool IsSolidPanel(const Element& element) {
    const Image* image = element.Get<Image>();
    return image != nullptr && image->Enabled && !image->Picture && element.Active() && DrawsFlat(element) &&
           (image->Tint * image->StateTint).A >= 1.0f;
}

void LayoutPass::Run(Element& root, glm::vec2 canvasSize, bool wholeTree, LayoutWatch& watch) {
    LayoutPass pass(canvasSize, wholeTree, watch);
    const UiRect canvas{{0, 0}, canvasSize};
    // A panel that stops hiding its siblings shows them with the rectangles of an earlier frame:
    // the pass is run again, and this time lays them out.
    for (int run = 0; run < 2; ++run) {
        pass._panelWent = false;
        watch.Contents.clear();
        watch.Panels.clear();
        watch.Complete = !wholeTree;
        for (int axis = 0; axis < 2; ++axis) {
            pass.Gather(root, axis, true);
            pass.Place(root, axis, canvas, true);
        }
        if (!pass._panelWent) {
            return;
        }
    }
}

bool LayoutPass::ContentChanged(const LayoutWatch& watch) {
    if (!watch.Complete) {
        return true;
    }
    for (const Element* element : watch.Contents) {
        if (!SameContent(*element, *element->_laidOutContent)) {
            return true;
        }
    }
    for (const auto& [child, hid] : watch.Panels) {
        if (HidesEarlierSiblings(*child) != hid) {
            return true;
        }
    }
    return false;
}

glm::vec2 LayoutPass::PictureSize(const Element& element) {
    const Image* image = element.Get<Image>();
    if (image == nullptr || !image->Picture) {
        return {0, 0};
    }
    return {ImageSizes(*image, 0).Preferred, ImageSizes(*image, 1).Preferred};
}

void LayoutPass::Remember(Element& element) {
    const GroupOpacity* group = element.Get<GroupOpacity>();
    if (element.Get<Image>() == nullptr && element.Get<TextLabel>() == nullptr &&
        element.Get<StackLayout>() == nullptr && element.Get<GridLayout>() == nullptr &&
        element.Get<LayoutSize>() == nullptr && element.Get<ContentSizeFitter>() == nullptr &&
        element.Get<AspectFitter>() == nullptr && group == nullptr) {
        return; // nothing but its placement, which the element counts itself
    }
    _watch.Contents.push_back(&element);
    if (element._laidOutContent == nullptr) {
        element._laidOutContent = std::make_unique<LaidOutContent>();
    }
    LaidOutContent& content = *element._laidOutContent;
    const TextLabel* label = element.Get<TextLabel>();
    content.LabelShown = label != nullptr && label->Enabled;
    if (content.LabelShown) {
        content.Text = label->Text;
        content.Weight = label->Weight;
        content.RichText = label->RichText, content.AutoSize = label->AutoSize, content.Wrap = label->Wrap;
        content.Size = label->Size, content.MaxSize = label->MaxSize;
        content.CharacterSpacing = label->CharacterSpacing;
    }
    content.PictureSize = PictureSize(element);
    // Which capabilities an element has is followed by the element itself (adding or removing one
    // counts as a change); here only their settings.
    const auto copy = [&element](auto& into) {
        if (const auto* present = element.Get<std::remove_reference_t<decltype(into)>>()) {
            into = *present;
        }
    };
    copy(content.Stack), copy(content.Grid), copy(content.Sizes), copy(content.Fitter), copy(content.Aspect);
    content.Opaque = group == nullptr || group->Opacity >= 1.0f;
}

bool LayoutPass::SameContent(const Element& element, const LaidOutContent& content) {
    const TextLabel* label = element.Get<TextLabel>();
    const bool labelShown = label != nullptr && label->Enabled;
    if (labelShown != content.LabelShown) {
        return false;
    }
    if (labelShown &&
        (label->Text != content.Text || label->Weight != content.Weight || label->RichText != content.RichText ||
         label->AutoSize != content.AutoSize || label->Wrap != content.Wrap || label->Size != content.Size ||
         label->MaxSize != content.MaxSize || label->CharacterSpacing != content.CharacterSpacing)) {
        return false;
    }
    const auto same = [&element](const auto& laidOut) {
        const auto* present = element.Get<std::remove_cvref_t<decltype(laidOut)>>();
        return present == nullptr || *present == laidOut;
    };
    const GroupOpacity* group = element.Get<GroupOpacity>();
    return PictureSize(element) == content.PictureSize && same(content.Stack) && same(content.Grid) &&
           same(content.Sizes) && same(content.Fitter) && same(content.Aspect) &&
           (group == nullptr || group->Opacity >= 1.0f) == content.Opaque;
}

bool LayoutPass::HidesEarlierSiblings(const Element& child) {
    return IsSolidPanel(child) && child.Get<Image>()->HitTestable;
}

// Children before a solid panel over the whole window are hidden: they are neither drawn nor hit
// (the panel takes every touch). Only where the children's sizes matter to no one (no stack or
// grid), and where the element draws flat (nothing above fades, turns or scales it). `watched`:
// the children over the whole window are remembered, for the next layout to see them change.
size_t LayoutPass::FirstChildShown(const Element& element, bool flat, bool watched) const {
    if (_wholeTree || !flat || element.Get<StackLayout>() != nullptr || element.Get<GridLayout>() != nullptr) {
        return 0;
    }
    for (size_t i = element._children.size(); i-- > 1;) {
        const Element& child = *element._children[i];
        const UiRect& rect = child._rect;
        if (rect.Min.x > 0 || rect.Min.y > 0 || rect.Max.x < _canvasSize.x || rect.Max.y < _canvasSize.y ||
            child.Get<Image>() == nullptr) {
            continue; // only a move or a new image makes it a panel, and the element counts both
        }
        const bool hides = HidesEarlierSiblings(child);
        if (watched) {
            _watch.Panels.emplace_back(&child, hides);
        }
        if (hides) {
            return i;
        }
    }
    return 0;
}

void LayoutPass::Gather(Element& element, int axis, bool flat) {
    flat = flat && DrawsFlat(element);
    if (axis == 0) {
        // Decided once a pass, on the last rectangles, so that both axes gather and place the same
        // children; Place checks the decision on this pass's rectangles.
        element._firstLaidOutChild = FirstChildShown(element, flat, true);
        Remember(element);
    }
    for (size_t i = element._firstLaidOutChild; i < element._children.size(); ++i) {
        Element& child = *element._children[i];
        if (child.Active()) {
            Gather(child, axis, flat);
        }
    }
    // Content sources (label, image, stack, grid) give sizes; the largest wins. A layout size
    // component overrides every value it sets.
    ChildSizes sizes;
    const auto offer = [&](const ChildSizes& offered) {
        sizes.Min = std::max(sizes.Min, offered.Min);
        sizes.Preferred = std::max(sizes.Preferred, offered.Preferred);
        sizes.Flexible = std::max(sizes.Flexible, offered.Flexible);
    };
    if (TextLabel* label = element.Get<TextLabel>(); label != nullptr && label->Enabled) {
        offer(LabelSizes(element, *label, axis));
    }
    if (const Image* image = element.Get<Image>(); image != nullptr && image->Picture) {
        offer(ImageSizes(*image, axis));
    }
    if (const StackLayout* stack = element.Get<StackLayout>()) {
        offer(StackSizes(element, *stack, axis));
    } else if (const GridLayout* grid = element.Get<GridLayout>()) {
        offer(GridSizes(element, *grid, axis));
    }
    if (const LayoutSize* set = element.Get<LayoutSize>()) {
        const float setMin = axis == 0 ? set->MinWidth : set->MinHeight;
        const float setPreferred = axis == 0 ? set->PreferredWidth : set->PreferredHeight;
        const float setFlexible = axis == 0 ? set->FlexibleWidth : set->FlexibleHeight;
        sizes.Min = setMin >= 0 ? setMin : sizes.Min;
        sizes.Preferred = setPreferred >= 0 ? setPreferred : sizes.Preferred;
        sizes.Flexible = setFlexible >= 0 ? setFlexible : sizes.Flexible;
    }
    element._minSize[axis] = sizes.Min;
    element._preferredSize[axis] = std::max(sizes.Min, sizes.Preferred);
    element._flexibleSize[axis] = sizes.Flexible;
    // Fitting here already, not only when placing, lets a stack that keeps its children's own
    // sizes see a nested fitted element's new size in the same frame.
    FitToContent(element, axis, element._parent != nullptr ? element._parent->_rect.Size() : glm::vec2(0, 0));
}

// A label asks for its natural width and for its height wrapped at its current width.
ChildSizes LayoutPass::LabelSizes(Element& element, TextLabel& label, int axis) {
    TextBlock& block = label.Block;
    block.SetContent(element.Owner().Text(), label.Text, label.Weight, label.RichText);
    const float size = label.AutoSize ? label.MaxSize : label.Size;
    return {0,
            axis == 0 ? block.NaturalWidth(size, label.CharacterSpacing)
                      : block.Height(size, label.CharacterSpacing, label.Wrap, element._rect.Size().x),
            0};
}

// An image asks for its sprite's size in units, or its borders' when sliced or tiled.
ChildSizes LayoutPass::ImageSizes(const Image& image, int axis) {
    const Sprite& sprite = *image.Picture;
    const float pixelsPerUnit = sprite.PixelsPerUnit / 100.0f * image.PixelsPerUnitMultiplier;
    const float pixels = image.Mode == ImageMode::Simple ? (axis == 0 ? sprite.Rect.Width : sprite.Rect.Height)
                                                         : (axis == 0 ? sprite.Border.Left + sprite.Border.Right
                                                                      : sprite.Border.Bottom + sprite.Border.Top);
    return {0, pixelsPerUnit > 0 ? pixels / pixelsPerUnit : 0, 0};
}

// Padding plus the children one after another (main axis) or the largest child (cross axis).
ChildSizes LayoutPass::StackSizes(const Element& element, const StackLayout& stack, int axis) {
    const bool alongStack = (stack.Axis == StackAxis::Horizontal) == (axis == 0);
    const bool control = axis == 0 ? stack.ControlWidth : stack.ControlHeight;
    const bool expand = axis == 0 ? stack.ExpandWidth : stack.ExpandHeight;
    const float padding = PaddingSum(stack.Pad, axis);
    ChildSizes total{padding, padding, 0};
    int counted = 0;
    for (const auto& child : element._children) {
        if (!TakesPart(*child))
            continue;
        const ChildSizes sizes = SizesInStack(*child, axis, control, expand);
        if (alongStack) {
            total.Min += sizes.Min + stack.Spacing;
            total.Preferred += sizes.Preferred + stack.Spacing;
            total.Flexible += sizes.Flexible;
        } else {
            total.Min = std::max(total.Min, sizes.Min + padding);
            total.Preferred = std::max(total.Preferred, sizes.Preferred + padding);
            total.Flexible = std::max(total.Flexible, sizes.Flexible);
        }
        ++counted;
    }
    if (alongStack && counted > 0) {
        total.Min -= stack.Spacing;
        total.Preferred -= stack.Spacing;
    }
    total.Preferred = std::max(total.Min, total.Preferred);
    return total;
}

// Width: one cell at least, a square-ish block preferred. Height: every row at the current width.
ChildSizes LayoutPass::GridSizes(const Element& element, const GridLayout& grid, int axis) {
    int count = 0;
    for (const auto& child : element._children) {
        count += TakesPart(*child) ? 1 : 0;
    }
    const float padding = PaddingSum(grid.Pad, axis);
    if (axis == 0) {
        const int preferredColumns = int(std::ceil(std::sqrt(float(count))));
        return {padding + grid.CellSize.x,
                padding + (grid.CellSize.x + grid.Spacing.x) * float(preferredColumns) - grid.Spacing.x, 0};
    }
    const int columns = CellsThatFit(grid, 0, element._rect.Size().x);
    const int rows = (count + columns - 1) / columns;
    const float height =
        padding + (grid.CellSize.y + grid.Spacing.y) * float(rows) - (rows > 0 ? grid.Spacing.y : 0.0f);
    return {height, height, 0};
}

void LayoutPass::FitToContent(Element& element, int axis, glm::vec2 parentSize) {
    if (const ContentSizeFitter* fitter = element.Get<ContentSizeFitter>()) {
        const FitMode mode = axis == 0 ? fitter->Horizontal : fitter->Vertical;
        if (mode != FitMode::Unconstrained) {
            const float size = mode == FitMode::MinSize ? element._minSize[axis] : element._preferredSize[axis];
            element.Assign(element._sizeDelta[axis],
                           size - parentSize[axis] * (element._anchorMax[axis] - element._anchorMin[axis]));
        }
    }
}

void LayoutPass::CoverParent(Element& element, int axis, glm::vec2 parentSize) {
    if (const AspectFitter* aspect = element.Get<AspectFitter>();
        aspect != nullptr && axis == 0 && aspect->AspectRatio > 0) {
        // Cover the parent: stretch to it, then grow the axis that falls short of the ratio.
        glm::vec2 sizeDelta{0, 0};
        if (parentSize.y * aspect->AspectRatio < parentSize.x) {
            sizeDelta.y = parentSize.x / aspect->AspectRatio - parentSize.y;
        } else {
            sizeDelta.x = parentSize.y * aspect->AspectRatio - parentSize.x;
        }
        element.SetAnchors({0, 0}, {1, 1});
        element.SetAnchoredPosition({0, 0});
        element.SetSizeDelta(sizeDelta);
    }
}

void LayoutPass::Place(Element& element, int axis, const UiRect& parent, bool flat) {
    flat = flat && DrawsFlat(element);
    const glm::vec2 parentSize = parent.Size();
    FitToContent(element, axis, parentSize);
    CoverParent(element, axis, parentSize);
    // The horizontal pass also places the element vertically from its current settings, so
    // that the vertical gathering sees this frame's heights wherever no layout drives them.
    UiRect rect = element._rect;
    for (int a = axis; a < 2; ++a) {
        const float anchorLow = parent.Min[a] + element._anchorMin[a] * parentSize[a];
        const float anchorHigh = parent.Min[a] + element._anchorMax[a] * parentSize[a];
        const float size = anchorHigh - anchorLow + element._sizeDelta[a];
        const float pivotPoint =
            anchorLow + (anchorHigh - anchorLow) * element._pivot[a] + element._anchoredPosition[a];
        rect.Min[a] = pivotPoint - size * element._pivot[a];
        rect.Max[a] = rect.Min[a] + size;
    }
    // A rectangle that moved feeds the next pass (labels wrap at their width, fitters read their
    // parent's size), so the layout is not settled yet.
    element.Assign(element._rect, rect);
    if (element.Get<StackLayout>() != nullptr) {
        ArrangeStack(element, axis);
    } else if (element.Get<GridLayout>() != nullptr) {
        ArrangeGrid(element, axis);
    }
    const size_t first = element._firstLaidOutChild;
    for (size_t i = first; i < element._children.size(); ++i) {
        Element& child = *element._children[i];
        if (child.Active()) {
            Place(child, axis, element._rect, flat);
        }
    }
    if (axis == 1 && first > 0 && FirstChildShown(element, flat, false) < first) {
        _panelWent = true;
    }
}

void LayoutPass::ArrangeStack(Element& element, int axis) {
    const StackLayout& stack = *element.Get<StackLayout>();
    const bool alongStack = (stack.Axis == StackAxis::Horizontal) == (axis == 0);
    const bool control = axis == 0 ? stack.ControlWidth : stack.ControlHeight;
    const bool expand = axis == 0 ? stack.ExpandWidth : stack.ExpandHeight;
    const float alignment = AlignmentOnAxis(stack.ChildAlignment, axis);
    const float size = element._rect.Size()[axis];
    const float padding = PaddingSum(stack.Pad, axis);
    // The free space of a block of `required` units (padding excluded) goes by the alignment.
    const auto startOffset = [&](float required) {
        return PaddingStart(stack.Pad, axis) + (size - required - padding) * alignment;
    };

    if (!alongStack) {
        const float inner = size - padding;
        for (const auto& child : element._children) {
            if (!TakesPart(*child))
                continue;
            const ChildSizes sizes = SizesInStack(*child, axis, control, expand);
            const float required = ClampLowFirst(inner, sizes.Min, sizes.Flexible > 0 ? inner : sizes.Preferred);
            if (control) {
                SetChildAlongAxis(*child, axis, startOffset(required), required);
            } else {
                const float own = child->SizeDelta()[axis];
                SetChildAlongAxis(*child, axis, startOffset(required) + (required - own) * alignment, own);
            }
        }
        return;
    }

    const float totalMin = element._minSize[axis];
    const float totalPreferred = element._preferredSize[axis];
    const float totalFlexible = element._flexibleSize[axis];
    float position = PaddingStart(stack.Pad, axis);
    float perFlexible = 0;
    const float surplus = size - totalPreferred;
    if (surplus > 0) {
        if (totalFlexible == 0) {
            position = startOffset(totalPreferred - padding);
        } else {
            perFlexible = surplus / totalFlexible;
        }
    }
    // Short of room, every size moves from preferred toward minimum by the same fraction.
    float towardPreferred = 0;
    if (totalMin != totalPreferred) {
        towardPreferred = std::clamp((size - totalMin) / (totalPreferred - totalMin), 0.0f, 1.0f);
    }
    for (const auto& child : element._children) {
        if (!TakesPart(*child))
            continue;
        const ChildSizes sizes = SizesInStack(*child, axis, control, expand);
        const float childSize =
            sizes.Min + (sizes.Preferred - sizes.Min) * towardPreferred + sizes.Flexible * perFlexible;
        if (control) {
            SetChildAlongAxis(*child, axis, position, childSize);
        } else {
            const float own = child->SizeDelta()[axis];
            SetChildAlongAxis(*child, axis, position + (childSize - own) * alignment, own);
        }
        position += childSize + stack.Spacing;
    }
}

void LayoutPass::ArrangeGrid(Element& element, int axis) {
    const GridLayout& grid = *element.Get<GridLayout>();
    int count = 0;
    for (const auto& child : element._children) {
        count += TakesPart(*child) ? 1 : 0;
    }
    if (count == 0) {
        return;
    }
    const glm::vec2 size = element._rect.Size();
    const glm::vec2 step = grid.CellSize + grid.Spacing;
    const int columns = CellsThatFit(grid, 0, size.x);
    const int fitRows = CellsThatFit(grid, 1, size.y);
    const int usedColumns = std::min(columns, count);
    const int usedRows = std::clamp(fitRows, 1, (count + columns - 1) / columns);
    const float required = axis == 0 ? float(usedColumns) * grid.CellSize.x + float(usedColumns - 1) * grid.Spacing.x
                                     : float(usedRows) * grid.CellSize.y + float(usedRows - 1) * grid.Spacing.y;
    const float start = PaddingStart(grid.Pad, axis) + (size[axis] - required - PaddingSum(grid.Pad, axis)) *
                                                           AlignmentOnAxis(grid.ChildAlignment, axis);
    int index = 0;
    for (const auto& child : element._children) {
        if (!TakesPart(*child))
            continue;
        const int cell = axis == 0 ? index % columns : index / columns;
        SetChildAlongAxis(*child, axis, start + step[axis] * float(cell), grid.CellSize[axis]);
        ++index;
    }
}

} // namespace Quorvane::Host::Ui
