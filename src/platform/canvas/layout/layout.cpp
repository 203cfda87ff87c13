/*
 * Sizes and positions a tree of UI rectangles, one axis at a time. For each axis RunLayout walks
 * the tree twice: Gather works out layout inputs from the leaves up, then Apply sets rects from
 * the root down. Groups store what they gathered in total_, and the linear groups read it back
 * when placing children, so an axis must be gathered before it is applied. LayoutUtility links the
 * levels: groups and fitters ask it for sizes, and it merges the answers of the enabled elements
 * on one object into one number.
 */
#include "platform/canvas/layout/layout.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>
#include <unordered_map>

#include "platform/scene/game_object.h"

namespace ct {

namespace {
/// `c` as an `I`, if its class is one. Whether a class is an `I` is the same for all its
/// instances, so the cast is tried once per class: the layout pass asks of every component on
/// every canvas, every frame, and most are neither.
template <class I>
I* As(Component& c) {
    // Each `I` has its own map, since the static belongs to the template instance.
    static std::unordered_map<const std::type_info*, bool> known;
    const std::type_info* type = &typeid(c);
    auto it = known.find(type);
    if (it == known.end()) it = known.emplace(type, dynamic_cast<I*>(&c) != nullptr).first;
    // A known match is still cast: the cache holds only the yes or no, and the `I` part must be
    // found in this very object.
    return it->second ? dynamic_cast<I*>(&c) : nullptr;
}

template <class I>
std::vector<I*> Enabled(const GameObject& go) {
    std::vector<I*> out;
    for (auto& c : go.components())
        if (c->enabled())
            if (auto* i = As<I>(*c)) out.push_back(i);
    return out;
}

// Merges one getter over the enabled elements of an object. A negative value drops out before its
// priority counts, so a LayoutElement at priority 1 left at -1 lets a group at priority 0 decide.
// At equal priority the larger value wins: 40 and 60 give 60. `fallback` is returned when no
// element has an opinion.
float Pick(const RectTransform& rt, float (ILayoutElement::*get)() const, float fallback) {
    float value = fallback;
    int best = -1000000;
    for (ILayoutElement* e : Enabled<ILayoutElement>(rt.gameObject())) {
        float v = (e->*get)();
        if (v < 0) continue;
        int p = e->layoutPriority();
        if (p > best) {
            best = p;
            value = v;
        } else if (p == best) {
            value = std::max(value, v);
        }
    }
    return value;
}
}  // namespace

float LayoutUtility::GetMinSize(const RectTransform& rt, int axis) {
    return Pick(rt, axis == 0 ? &ILayoutElement::minWidth : &ILayoutElement::minHeight, 0);
}
// The minimum is a floor for the preferred size: minimum 80 and preferred 50 give 80. Callers rely
// on this order when they interpolate or clamp between the two.
float LayoutUtility::GetPreferredSize(const RectTransform& rt, int axis) {
    return std::max(
        GetMinSize(rt, axis),
        Pick(rt, axis == 0 ? &ILayoutElement::preferredWidth : &ILayoutElement::preferredHeight, 0));
}
// The fallback turns "no opinion" (-1) into 0, so group code can add up flexible sizes without
// meeting a negative one.
float LayoutUtility::GetFlexibleSize(const RectTransform& rt, int axis) {
    return Pick(rt, axis == 0 ? &ILayoutElement::flexibleWidth : &ILayoutElement::flexibleHeight, 0);
}

// The names registered here match the getters' names, but the pointers go to the `...Value` fields
// behind them.
void LayoutElement::Describe(Type<LayoutElement>& type) {
    type.Field("ignoreLayout", &LayoutElement::ignoreLayout)
        .Field("minWidth", &LayoutElement::minWidthValue)
        .Field("minHeight", &LayoutElement::minHeightValue)
        .Field("preferredWidth", &LayoutElement::preferredWidthValue)
        .Field("preferredHeight", &LayoutElement::preferredHeightValue)
        .Field("flexibleWidth", &LayoutElement::flexibleWidthValue)
        .Field("flexibleHeight", &LayoutElement::flexibleHeightValue)
        .Field("layoutPriority", &LayoutElement::priority);
}

void RectOffset::Describe(Type<RectOffset>& type) {
    type.Field("left", &RectOffset::left)
        .Field("right", &RectOffset::right)
        .Field("top", &RectOffset::top)
        .Field("bottom", &RectOffset::bottom);
}

// ---- LayoutGroup ----------------------------------------------------------------------------------

RectTransform& LayoutGroup::rectTransform() const { return dynamic_cast<RectTransform&>(transform()); }

// Gathering and placing both call this afresh, so they agree on the list only while activity,
// order and ignoreLayout stay the same in between.
std::vector<RectTransform*> LayoutGroup::Children() const {
    std::vector<RectTransform*> out;
    for (Transform* t : transform().children()) {
        auto* rt = dynamic_cast<RectTransform*>(t);
        if (!rt || !rt->gameObject().activeInHierarchy()) continue;
        auto* le = rt->gameObject().GetComponent<LayoutElement>();
        // A disabled LayoutElement does not take its object out of the group, even with
        // ignoreLayout set.
        if (le && le->enabled() && le->ignoreLayout) continue;
        out.push_back(rt);
    }
    return out;
}

// Relies on TextAnchor listing its places row by row, three to a row. MiddleRight is 5: 5 % 3 = 2
// gives 1 across, 5 / 3 = 1 gives 0.5 down.
float LayoutGroup::AlignmentOnAxis(int axis) const {
    int a = static_cast<int>(childAlignment);
    return axis == 0 ? (a % 3) * 0.5f : (a / 3) * 0.5f;  // vertical: 0 is the top
}

// Distance from the left or top edge to where the content starts. With a width of 200, padding of
// 10 on both sides and content of 100, the surplus is 80, so centred content starts at 10 + 40 =
// 50. If the content is too large the surplus is negative, and centred or far-side content starts
// before the padding.
float LayoutGroup::StartOffset(int axis, float requiredWithoutPadding) const {
    float required = requiredWithoutPadding + (axis == 0 ? padding.horizontal() : padding.vertical());
    float surplus = rectTransform().rect().size()[axis] - required;
    return (axis == 0 ? padding.left : padding.top) + surplus * AlignmentOnAxis(axis);
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float pos, float size) {
    vec2 amin = child.anchorMin(), amax = child.anchorMax();
    // Both anchors go to one edge, left or top, so the parent's size adds nothing on this axis and
    // the size delta below is the size itself. The other axis keeps its anchors.
    amin[axis] = amax[axis] = axis == 0 ? 0.f : 1.f;
    child.SetAnchorMin(amin);
    child.SetAnchorMax(amax);
    if (size < 0) size = child.rect().size()[axis];
    vec2 d = child.sizeDelta();
    d[axis] = size;
    child.SetSizeDelta(d);
    vec2 ap = child.anchoredPosition();
    // `pos` runs right or down from the corner, while y grows upwards, hence the negation and the
    // flipped pivot. With pos 10, size 40 and pivot 0.5, x becomes 30 and y becomes -30.
    ap[axis] = axis == 0 ? pos + size * child.pivot().x : -pos - size * (1 - child.pivot().y);
    child.SetAnchoredPosition(ap);
}

void LayoutGroup::Describe(Type<LayoutGroup>& type) {
    type.Field("padding", &LayoutGroup::padding).Field("childAlignment", &LayoutGroup::childAlignment);
}

// ---- Horizontal and vertical ----------------------------------------------------------------------

void HorizontalOrVerticalLayoutGroup::ChildSizes(RectTransform& child, int axis, bool control, bool expand,
                                                 float& min, float& pref, float& flex) const {
    // A child whose size is not controlled counts with its present size as both minimum and
    // preferred, so it can neither shrink nor grow by its own wish.
    if (!control) {
        min = pref = child.rect().size()[axis];
        flex = 0;
    } else {
        min = LayoutUtility::GetMinSize(child, axis);
        pref = LayoutUtility::GetPreferredSize(child, axis);
        flex = LayoutUtility::GetFlexibleSize(child, axis);
    }
    // Forced expansion applies to uncontrolled children too: their slot grows, and the child is
    // then aligned inside it without being resized.
    if (expand) flex = std::max(flex, 1.f);
}

// Stores the group's own minimum, preferred and flexible totals for one axis, padding included. A
// parent group or a fitter reads them through the size getters, and SetChildrenAlongAxis reads
// them from total_.
void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis, bool vertical) {
    float pad = axis == 0 ? padding.horizontal() : padding.vertical();
    bool control = axis == 0 ? childControlWidth : childControlHeight;
    bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    float tMin = pad, tPref = pad, tFlex = 0;
    // True when the axis is not the one the children are lined up on: width in a vertical group,
    // height in a horizontal one. There the largest child decides; along the line the sizes add
    // up.
    bool across = vertical != (axis == 1);
    auto kids = Children();
    for (RectTransform* c : kids) {
        float mn, pr, fl;
        ChildSizes(*c, axis, control, expand, mn, pr, fl);
        if (across) {
            tMin = std::max(mn + pad, tMin);
            tPref = std::max(pr + pad, tPref);
            tFlex = std::max(fl, tFlex);
        } else {
            tMin += mn + spacing;
            tPref += pr + spacing;
            tFlex += fl;
        }
    }
    // The loop adds a gap after each child, so the last one is taken off. Minimums 30 and 50 with
    // spacing 10 and padding 20 give 20 + 40 + 60 - 10 = 110. With no children there is no gap to
    // remove and the total is just the padding.
    if (!across && !kids.empty()) {
        tMin -= spacing;
        tPref -= spacing;
    }
    SetTotals(axis, tMin, std::max(tMin, tPref), tFlex);
}

// Places the children on one axis from the group's current rect, which must therefore have its
// final size already. Along the line it also needs the totals CalcAlongAxis stored for the same
// axis.
void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis, bool vertical) {
    float size = rectTransform().rect().size()[axis];
    bool control = axis == 0 ? childControlWidth : childControlHeight;
    bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    float align = AlignmentOnAxis(axis);
    bool across = vertical != (axis == 1);
    float pad = axis == 0 ? padding.horizontal() : padding.vertical();
    auto kids = Children();
    if (across) {
        float inner = size - pad;
        for (RectTransform* c : kids) {
            float mn, pr, fl;
            ChildSizes(*c, axis, control, expand, mn, pr, fl);
            // The child fills the inner space, but never goes below its minimum, nor above its
            // preferred size unless it is flexible. With size 200, padding 20, minimum 30 and
            // preferred 80 it gets 80, or 180 if flexible. The inner std::max calls keep the upper
            // bound at or above the lower one, which std::clamp requires.
            float need = std::clamp(inner, mn, fl > 0 ? std::max(mn, size) : std::max(mn, pr));
            float start = StartOffset(axis, need);
            // A controlled child takes the whole slot; another keeps its size and is aligned
            // within the slot.
            if (control)
                SetChildAlongAxis(*c, axis, start, need);
            else
                SetChildAlongAxis(*c, axis, start + (need - c->rect().size()[axis]) * align);
        }
        return;
    }
    float pos = axis == 0 ? padding.left : padding.top;
    float tMin = total_[axis][0], tPref = total_[axis][1], tFlex = total_[axis][2];
    float perFlex = 0;
    float surplus = size - tPref;
    // Space beyond the preferred total either moves the whole line by the alignment, when nobody
    // is flexible, or is shared by flexible weight. A surplus of 100 over weights 1 and 3 gives 25
    // per unit, so 25 and 75.
    if (surplus > 0) {
        if (tFlex == 0)
            pos = StartOffset(axis, tPref - pad);
        else if (tFlex > 0)
            perFlex = surplus / tFlex;
    }
    // How far the group lies between its minimum and preferred totals. Totals 100 and 200 in a
    // size of 150 give 0.5, so a child with 20 and 60 gets 40. Below the minimum it stays 0 and
    // the children run past the edge. Equal totals would divide by zero, hence the test.
    float lerp = tMin != tPref ? std::clamp((size - tMin) / (tPref - tMin), 0.f, 1.f) : 0.f;
    for (RectTransform* c : kids) {
        float mn, pr, fl;
        ChildSizes(*c, axis, control, expand, mn, pr, fl);
        float childSize = mn + (pr - mn) * lerp + fl * perFlex;
        if (control)
            SetChildAlongAxis(*c, axis, pos, childSize);
        else
            SetChildAlongAxis(*c, axis, pos + (childSize - c->rect().size()[axis]) * align);
        // Advances by the slot, not by the child's own size, so uncontrolled children keep the
        // spacing worked out for the slots.
        pos += childSize + spacing;
    }
}

void HorizontalOrVerticalLayoutGroup::Describe(Type<HorizontalOrVerticalLayoutGroup>& type) {
    type.Field("spacing", &HorizontalOrVerticalLayoutGroup::spacing)
        .Field("childForceExpandWidth", &HorizontalOrVerticalLayoutGroup::childForceExpandWidth)
        .Field("childForceExpandHeight", &HorizontalOrVerticalLayoutGroup::childForceExpandHeight)
        .Field("childControlWidth", &HorizontalOrVerticalLayoutGroup::childControlWidth)
        .Field("childControlHeight", &HorizontalOrVerticalLayoutGroup::childControlHeight);
}

// ---- Grid -----------------------------------------------------------------------------------------

ivec2 GridLayoutGroup::CellCounts(int n) const {
    // An empty group counts as one cell, which keeps the results at one or more.
    n = std::max(n, 1);
    Rect r = rectTransform().rect();
    int cols, rows;
    if (constraint == Constraint::FixedColumnCount) {
        cols = std::max(1, constraintCount);
        // Division rounded up: 7 children in 3 columns need (7 + 2) / 3 = 3 rows.
        rows = (n + cols - 1) / cols;
    } else if (constraint == Constraint::FixedRowCount) {
        rows = std::max(1, constraintCount);
        cols = (n + rows - 1) / rows;
    } else {
        // As many as fit; one at least, whatever the rect's size (a zero width must not mean none).
        auto fit = [&](float space, float cell, float gap) {
            // A line of k cells has k - 1 gaps, so one gap is added to the space before dividing:
            // 320 with cells of 100 and gaps of 10 gives 330 / 110 = 3. The small extra keeps
            // rounding error from losing a cell that fits exactly.
            float step = cell + gap;
            // With no positive step the division means nothing, so all children go in one line.
            if (step <= 0) return n;
            return std::max(1, static_cast<int>(std::floor((space + gap + 0.001f) / step)));
        };
        if (startAxis == 0) {
            cols = std::min(n, fit(r.width - padding.horizontal(), cellSize.x, spacing.x));
            rows = (n + cols - 1) / cols;
        } else {
            rows = std::min(n, fit(r.height - padding.vertical(), cellSize.y, spacing.y));
            cols = (n + rows - 1) / rows;
        }
    }
    return {cols, rows};
}

// Works out widths without reading the rect, whose width may itself be set from these results. A
// flexible grid can shrink to one column and prefers a roughly square shape: 10 children ask for 4
// columns.
void GridLayoutGroup::CalculateLayoutInputHorizontal() {
    int n = static_cast<int>(Children().size());
    int minCols = 1, prefCols = 1;
    if (constraint == Constraint::FixedColumnCount) {
        minCols = prefCols = std::max(1, constraintCount);
    } else if (constraint == Constraint::FixedRowCount) {
        minCols = prefCols =
            (std::max(n, 1) + std::max(1, constraintCount) - 1) / std::max(1, constraintCount);
    } else {
        prefCols = std::max(1, static_cast<int>(std::ceil(std::sqrt(double(n)))));
    }
    // The last column has no gap after it, so one spacing is taken off: 3 columns of 100 with
    // spacing 10 need 320 plus padding.
    auto w = [&](int c) { return padding.horizontal() + (cellSize.x + spacing.x) * c - spacing.x; };
    SetTotals(0, w(minCols), w(prefCols), -1);
}

void GridLayoutGroup::CalculateLayoutInputVertical() {
    int n = static_cast<int>(Children().size());
    // For a flexible grid filled by rows, the count depends on the rect's width, which RunLayout
    // has already applied by the time heights are gathered.
    int rows = CellCounts(n).y;
    float h = padding.vertical() + (cellSize.y + spacing.y) * rows - spacing.y;
    SetTotals(1, h, h, -1);
}

// Both axes are worked out on each call, since a child's column and row depend on both counts, but
// only `axis` is written.
void GridLayoutGroup::SetCells(int axis) {
    auto kids = Children();
    if (kids.empty()) return;
    int n = static_cast<int>(kids.size());
    ivec2 counts = CellCounts(n);
    int corner = static_cast<int>(startCorner);
    // Corner is numbered so that the remainder tells right from left and the quotient lower from
    // upper; LowerRight is 3, giving 1 and 1.
    int cornerX = corner % 2, cornerY = corner / 2;
    int cellsX = counts.x, cellsY = counts.y;
    // Counts the lines really filled, so alignment ignores empty ones. Four children with a fixed
    // row count of 3 get 2 columns; filled by rows they take only 2 rows, not 3.
    if (startAxis == 0)
        cellsY = (n + cellsX - 1) / cellsX;
    else
        cellsX = (n + cellsY - 1) / cellsY;
    vec2 required(cellsX * cellSize.x + (cellsX - 1) * spacing.x,
                  cellsY * cellSize.y + (cellsY - 1) * spacing.y);
    vec2 start(StartOffset(0, required.x), StartOffset(1, required.y));
    for (int i = 0; i < n; ++i) {
        int x, y;
        // With three cells to a line, child 5 lands in column 2, row 1 when rows fill first, and
        // in column 1, row 2 when columns do.
        if (startAxis == 0) {
            x = i % cellsX;
            y = i / cellsX;
        } else {
            x = i / cellsY;
            y = i % cellsY;
        }
        // Starting from the right or the bottom mirrors the index: in 3 columns, column 0 becomes
        // 2.
        if (cornerX == 1) x = cellsX - 1 - x;
        if (cornerY == 1) y = cellsY - 1 - y;
        if (axis == 0)
            SetChildAlongAxis(*kids[i], 0, start.x + (cellSize.x + spacing.x) * x, cellSize.x);
        else
            SetChildAlongAxis(*kids[i], 1, start.y + (cellSize.y + spacing.y) * y, cellSize.y);
    }
}

void GridLayoutGroup::Describe(Type<GridLayoutGroup>& type) {
    type.Field("cellSize", &GridLayoutGroup::cellSize)
        .Field("spacing", &GridLayoutGroup::spacing)
        .Field("startCorner", &GridLayoutGroup::startCorner)
        .Field("startAxis", &GridLayoutGroup::startAxis)
        .Field("constraint", &GridLayoutGroup::constraint)
        .Field("constraintCount", &GridLayoutGroup::constraintCount);
}

// ---- Fitter and the pass --------------------------------------------------------------------------

void ContentSizeFitter::Fit(int axis) {
    FitMode mode = axis == 0 ? horizontalFit : verticalFit;
    auto* rt = dynamic_cast<RectTransform*>(&transform());
    if (mode == FitMode::Unconstrained || !rt) return;
    float size = mode == FitMode::MinSize ? LayoutUtility::GetMinSize(*rt, axis)
                                          : LayoutUtility::GetPreferredSize(*rt, axis);
    rt->SetSizeWithCurrentAnchors(axis == 0 ? RectTransform::Axis::Horizontal : RectTransform::Axis::Vertical,
                                  size);
}

void ContentSizeFitter::Describe(Type<ContentSizeFitter>& type) {
    type.Field("horizontalFit", &ContentSizeFitter::horizontalFit)
        .Field("verticalFit", &ContentSizeFitter::verticalFit);
}

namespace {
void Gather(Transform& t, int axis) {
    if (!t.gameObject().activeInHierarchy()) return;
    // Children go first, because a group's totals are built from the sizes its children report.
    for (Transform* c : t.children()) Gather(*c, axis);
    for (ILayoutElement* e : Enabled<ILayoutElement>(t.gameObject())) {
        if (axis == 0)
            e->CalculateLayoutInputHorizontal();
        else
            e->CalculateLayoutInputVertical();
    }
}

void Apply(Transform& t, int axis) {
    if (!t.gameObject().activeInHierarchy()) return;
    auto controllers = Enabled<ILayoutController>(t.gameObject());
    // Controllers that size their own rect run before those that place children, so a group next
    // to a fitter divides up the new size rather than the old one. Stable, so component order
    // holds within each half.
    std::stable_partition(controllers.begin(), controllers.end(), [](auto* c) { return c->controlsSelf(); });
    for (ILayoutController* c : controllers) {
        if (axis == 0)
            c->SetLayoutHorizontal();
        else
            c->SetLayoutVertical();
    }
    // Descends only after this object's controllers have run, since a nested group needs the rect
    // its parent has just given it.
    for (Transform* c : t.children()) Apply(*c, axis);
}
}  // namespace

void RunLayout(Transform& root) {
    // Width is finished over the whole tree before any height is gathered.
    for (int axis = 0; axis < 2; ++axis) {
        Gather(root, axis);
        Apply(root, axis);
    }
}

CT_COMPONENT(LayoutElement);
CT_COMPONENT(LayoutGroup);
CT_COMPONENT(HorizontalOrVerticalLayoutGroup, LayoutGroup);
CT_COMPONENT(HorizontalLayoutGroup, HorizontalOrVerticalLayoutGroup);
CT_COMPONENT(VerticalLayoutGroup, HorizontalOrVerticalLayoutGroup);
CT_COMPONENT(GridLayoutGroup, LayoutGroup);
CT_COMPONENT(ContentSizeFitter);

}  // namespace ct
