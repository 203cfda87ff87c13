#pragma once
// Automatic layout. Elements report minimum, preferred and flexible sizes; controllers (layout groups
// and size fitters) set rect sizes and positions from them. The pass runs once per frame for each root
// canvas: sizes are gathered children first, then set parents first, the horizontal axis before the
// vertical (heights may depend on widths, as wrapped text does).
#include <vector>

#include "platform/canvas/rect_transform.h"
#include "platform/scene/component.h"

namespace ct {

/// The nine places of a box: upper, middle and lower rows, each left, centre and right.
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
template <>
struct EnumText<TextAnchor> {
    static constexpr const char* names[] = {"UpperLeft",  "UpperCenter",  "UpperRight",
                                            "MiddleLeft", "MiddleCenter", "MiddleRight",
                                            "LowerLeft",  "LowerCenter",  "LowerRight"};
};

/// Something with sizes for layout. Negative values mean "no opinion".
class ILayoutElement {
public:
    virtual ~ILayoutElement() = default;
    virtual void CalculateLayoutInputHorizontal() {}
    virtual void CalculateLayoutInputVertical() {}
    virtual float minWidth() const { return 0; }
    virtual float preferredWidth() const { return 0; }
    virtual float flexibleWidth() const { return -1; }
    virtual float minHeight() const { return 0; }
    virtual float preferredHeight() const { return 0; }
    virtual float flexibleHeight() const { return -1; }
    virtual int layoutPriority() const { return 0; }
};

/// Something that sets rects: the children's (a group) or its own (a fitter).
class ILayoutController {
public:
    virtual ~ILayoutController() = default;
    virtual void SetLayoutHorizontal() = 0;
    virtual void SetLayoutVertical() = 0;
    virtual bool controlsSelf() const { return false; }
};

struct LayoutUtility {
    /// axis 0: width, 1: height. The highest-priority element with an opinion decides.
    static float GetMinSize(const RectTransform& rt, int axis);
    static float GetPreferredSize(const RectTransform& rt, int axis);
    static float GetFlexibleSize(const RectTransform& rt, int axis);
};

/// Overrides the sizes its object reports, or takes it out of its group's layout.
class LayoutElement : public Component, public ILayoutElement {
public:
    bool ignoreLayout = false;
    float minWidthValue = -1, minHeightValue = -1, preferredWidthValue = -1, preferredHeightValue = -1,
          flexibleWidthValue = -1, flexibleHeightValue = -1;
    int priority = 1;
    float minWidth() const override { return minWidthValue; }
    float preferredWidth() const override { return preferredWidthValue; }
    float flexibleWidth() const override { return flexibleWidthValue; }
    float minHeight() const override { return minHeightValue; }
    float preferredHeight() const override { return preferredHeightValue; }
    float flexibleHeight() const override { return flexibleHeightValue; }
    int layoutPriority() const override { return priority; }
    static void Describe(Type<LayoutElement>& type);
};

/// Inner margins of a group, in units.
struct RectOffset {
    int left = 0, right = 0, top = 0, bottom = 0;
    int horizontal() const { return left + right; }
    int vertical() const { return top + bottom; }
    static void Describe(Type<RectOffset>& type);
};

class LayoutGroup : public Component, public ILayoutElement, public ILayoutController {
public:
    RectOffset padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    float minWidth() const override { return total_[0][0]; }
    float preferredWidth() const override { return total_[0][1]; }
    float flexibleWidth() const override { return total_[0][2]; }
    float minHeight() const override { return total_[1][0]; }
    float preferredHeight() const override { return total_[1][1]; }
    float flexibleHeight() const override { return total_[1][2]; }

    static void Describe(Type<LayoutGroup>& type);

protected:
    RectTransform& rectTransform() const;
    /// The active children that take part, in sibling order.
    std::vector<RectTransform*> Children() const;
    float AlignmentOnAxis(int axis) const;
    float StartOffset(int axis, float requiredWithoutPadding) const;
    /// Places a child from the top left along one axis; `size` < 0 keeps its size.
    static void SetChildAlongAxis(RectTransform& child, int axis, float pos, float size = -1);
    void SetTotals(int axis, float min, float preferred, float flexible) {
        total_[axis][0] = min, total_[axis][1] = preferred, total_[axis][2] = flexible;
    }
    float total_[2][3] = {};
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing = 0;
    bool childForceExpandWidth = true, childForceExpandHeight = true;
    bool childControlWidth = true, childControlHeight = true;

    static void Describe(Type<HorizontalOrVerticalLayoutGroup>& type);

protected:
    void CalcAlongAxis(int axis, bool vertical);
    void SetChildrenAlongAxis(int axis, bool vertical);

private:
    void ChildSizes(RectTransform& child, int axis, bool control, bool expand, float& min, float& pref,
                    float& flex) const;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    void CalculateLayoutInputHorizontal() override { CalcAlongAxis(0, false); }
    void CalculateLayoutInputVertical() override { CalcAlongAxis(1, false); }
    void SetLayoutHorizontal() override { SetChildrenAlongAxis(0, false); }
    void SetLayoutVertical() override { SetChildrenAlongAxis(1, false); }
    static void Describe(Type<HorizontalLayoutGroup>&) {}
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    void CalculateLayoutInputHorizontal() override { CalcAlongAxis(0, true); }
    void CalculateLayoutInputVertical() override { CalcAlongAxis(1, true); }
    void SetLayoutHorizontal() override { SetChildrenAlongAxis(0, true); }
    void SetLayoutVertical() override { SetChildrenAlongAxis(1, true); }
    static void Describe(Type<VerticalLayoutGroup>&) {}
};

class GridLayoutGroup : public LayoutGroup {
public:
    enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };
    vec2 cellSize{100};
    vec2 spacing{0};
    Corner startCorner = Corner::UpperLeft;
    int startAxis = 0;  ///< 0: fill rows first, 1: fill columns first
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;

    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override { SetCells(0); }
    void SetLayoutVertical() override { SetCells(1); }
    /// Columns and rows for `n` children in the current rect; never less than one each.
    ivec2 CellCounts(int n) const;

    static void Describe(Type<GridLayoutGroup>& type);

private:
    void SetCells(int axis);
};

/// Sizes its own rect to what its content prefers.
class ContentSizeFitter : public Component, public ILayoutController {
public:
    enum class FitMode { Unconstrained, MinSize, PreferredSize };
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;
    void SetLayoutHorizontal() override { Fit(0); }
    void SetLayoutVertical() override { Fit(1); }
    bool controlsSelf() const override { return true; }
    static void Describe(Type<ContentSizeFitter>& type);

private:
    void Fit(int axis);
};

template <>
struct EnumText<GridLayoutGroup::Corner> {
    static constexpr const char* names[] = {"UpperLeft", "UpperRight", "LowerLeft", "LowerRight"};
};
template <>
struct EnumText<GridLayoutGroup::Constraint> {
    static constexpr const char* names[] = {"Flexible", "FixedColumnCount", "FixedRowCount"};
};
template <>
struct EnumText<ContentSizeFitter::FitMode> {
    static constexpr const char* names[] = {"Unconstrained", "MinSize", "PreferredSize"};
};

/// The layout pass over a tree.
void RunLayout(Transform& root);

}  // namespace ct
