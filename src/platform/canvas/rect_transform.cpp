/*
 * Derives rectangles from anchors, pivot and size delta, and keeps the stored local position in
 * step with them. Sizes are computed on demand up the chain of parents, and the anchored position
 * is the local position minus a reference point in the parent. Since that point moves when a rect
 * changes, the setters for anchors, pivot and size go through ChangeRect, which restores the
 * anchored positions below, and then restore their own.
 */
#include "platform/canvas/rect_transform.h"

#include <algorithm>

#include "platform/scene/game_object.h"

namespace ct {

Rect Rect::Intersect(const Rect& o) const {
    vec2 lo = glm::max(min(), o.min()), hi = glm::min(max(), o.max());
    // Raising `hi` to `lo` prevents negative sizes: spans 0 to 10 and 20 to 30 give a zero width
    // at 20.
    return MinMax(lo, glm::max(lo, hi));
}

const RectTransform* RectTransform::parentRect() const {
    return parent() ? dynamic_cast<const RectTransform*>(parent()) : nullptr;
}

Rect RectTransform::rect() const {
    const RectTransform* p = parentRect();
    vec2 size = sizeDelta_;
    if (p) size += p->rect().size() * (anchorMax_ - anchorMin_);
    return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

// The point in the parent's space that the anchored position is measured from: the pivot's place
// between the two anchors. For a parent spanning -200 to 200, anchors 0 and 0.5 and pivot 0.5, it
// is -200 + 400 * 0.25 = -100. Zero without a rect parent.
vec2 RectTransform::AnchorReference() const {
    const RectTransform* p = parentRect();
    if (!p) return vec2(0);
    Rect pr = p->rect();
    return pr.min() + pr.size() * (anchorMin_ + (anchorMax_ - anchorMin_) * pivot_);
}

vec2 RectTransform::anchoredPosition() const { return vec2(localPosition()) - AnchorReference(); }
vec3 RectTransform::anchoredPosition3D() const { return {anchoredPosition(), localPosition().z}; }

template <class F>
void RectTransform::ChangeRect(F&& change) {
    // Every rect below keeps its anchored position; sizes do not depend on positions, so they are
    // taken before the change and put back parents first.
    std::vector<std::pair<RectTransform*, vec2>> below;
    // Pushed in reverse, so children are popped in sibling order.
    std::vector<Transform*> stack(children().rbegin(), children().rend());
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        auto* rt = dynamic_cast<RectTransform*>(t);
        // The walk can stop at a plain transform: rects under it have no parent rect, so their
        // reference point stays zero.
        if (!rt) continue;
        below.emplace_back(rt, rt->anchoredPosition());
        stack.insert(stack.end(), t->children().rbegin(), t->children().rend());
    }
    change();
    for (auto& [rt, ap] : below) {
        vec3 p = rt->localPosition();
        vec2 want = rt->AnchorReference() + ap;
        if (want != vec2(p)) rt->SetLocalPosition({want, p.z});
    }
}

// The anchored position must be read before the change, as the same local position would give a
// different one afterwards. SetAnchorMax, SetPivot and SetSizeDelta follow the same pattern. The
// early return saves a walk over the subtree.
void RectTransform::SetAnchorMin(vec2 v) {
    if (v == anchorMin_) return;
    vec2 ap = anchoredPosition();
    ChangeRect([&] { anchorMin_ = v; });
    SetAnchoredPosition(ap);
}

void RectTransform::SetAnchorMax(vec2 v) {
    if (v == anchorMax_) return;
    vec2 ap = anchoredPosition();
    ChangeRect([&] { anchorMax_ = v; });
    SetAnchoredPosition(ap);
}

void RectTransform::SetPivot(vec2 v) {
    if (v == pivot_) return;
    vec2 ap = anchoredPosition();
    ChangeRect([&] { pivot_ = v; });
    SetAnchoredPosition(ap);
}

void RectTransform::SetSizeDelta(vec2 v) {
    // A NaN is unequal to itself, so this also ignores sizes with a NaN in either part.
    if (v == sizeDelta_ || !(v.x == v.x && v.y == v.y)) return;
    vec2 ap = anchoredPosition();
    ChangeRect([&] { sizeDelta_ = v; });
    SetAnchoredPosition(ap);
}

void RectTransform::SetAnchoredPosition(vec2 v) {
    vec3 p = localPosition();
    vec2 want = AnchorReference() + v;
    if (want != vec2(p)) SetLocalPosition({want, p.z});
}

void RectTransform::SetAnchoredPosition3D(vec3 v) {
    SetAnchoredPosition(vec2(v));
    // Read again, because the call above may have changed x and y.
    vec3 p = localPosition();
    if (p.z != v.z) SetLocalPosition({p.x, p.y, v.z});
}

void RectTransform::SetOffsetMin(vec2 v) {
    vec2 offset = v - offsetMin();
    vec2 ap = anchoredPosition();
    SetSizeDelta(sizeDelta_ - offset);
    SetAnchoredPosition(ap + offset * (vec2(1) - pivot_));
}

void RectTransform::SetOffsetMax(vec2 v) {
    vec2 offset = v - offsetMax();
    vec2 ap = anchoredPosition();
    SetSizeDelta(sizeDelta_ + offset);
    // The opposite corner stays put here, so the position shifts by the pivot's share of the
    // growth.
    SetAnchoredPosition(ap + offset * pivot_);
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    int i = axis == Axis::Horizontal ? 0 : 1;
    const RectTransform* p = parentRect();
    float parentSize = p ? p->rect().size()[i] : 0;
    vec2 d = sizeDelta_;
    // Takes off what the anchors already contribute: for size 300, a parent of 400 and anchors 0.5
    // apart, the delta is 100.
    d[i] = size - parentSize * (anchorMax_[i] - anchorMin_[i]);
    SetSizeDelta(d);
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    int i = edge == Edge::Top || edge == Edge::Bottom ? 1 : 0;
    bool end = edge == Edge::Top || edge == Edge::Right;
    vec2 amin = anchorMin_, amax = anchorMax_;
    // Both anchors sit on the chosen edge, so the size delta set below equals the size.
    amin[i] = amax[i] = end ? 1.f : 0.f;
    SetAnchorMin(amin);
    SetAnchorMax(amax);
    vec2 d = sizeDelta_;
    d[i] = size;
    SetSizeDelta(d);
    vec2 ap = anchoredPosition();
    // The pivot lies inwards from the edge, which is the negative direction for top and right.
    // Inset 10, size 50 and pivot 0.5 give 35 from the left and -35 from the right.
    ap[i] = end ? -inset - size * (1 - pivot_[i]) : inset + size * pivot_[i];
    SetAnchoredPosition(ap);
}

void RectTransform::GetWorldCorners(vec3 out[4]) const {
    Rect r = rect();
    const mat4& m = localToWorld();
    vec2 c[4] = {{r.x, r.y}, {r.x, r.y + r.height}, {r.x + r.width, r.y + r.height}, {r.x + r.width, r.y}};
    for (int i = 0; i < 4; ++i) out[i] = vec3(m * vec4(c[i], 0, 1));
}

Rect RectTransform::WorldRect() const {
    vec3 c[4];
    GetWorldCorners(c);
    // Starts from a real corner, not zero, so the result does not stretch to the origin.
    vec2 lo(c[0]), hi(c[0]);
    for (auto& p : c) {
        lo = glm::min(lo, vec2(p));
        hi = glm::max(hi, vec2(p));
    }
    return Rect::MinMax(lo, hi);
}

// Takes the point to lie at world z = 0 and drops the local z.
vec2 RectTransform::WorldToLocal(vec2 world) const { return vec2(InverseTransformPoint({world, 0})); }

void RectTransform::Describe(Type<RectTransform>& type) {
    type.Property("anchorMin", &RectTransform::anchorMin, &RectTransform::SetAnchorMin)
        .Property("anchorMax", &RectTransform::anchorMax, &RectTransform::SetAnchorMax)
        .Property("pivot", &RectTransform::pivot, &RectTransform::SetPivot)
        .Property("sizeDelta", &RectTransform::sizeDelta, &RectTransform::SetSizeDelta)
        .Property("anchoredPosition", &RectTransform::anchoredPosition, &RectTransform::SetAnchoredPosition)
        .Method("SetSizeWithCurrentAnchors",
                [](RectTransform& t, int axis, float size) {
                    // Axis 1 is vertical; any other number counts as horizontal.
                    t.SetSizeWithCurrentAnchors(axis == 1 ? Axis::Vertical : Axis::Horizontal, size);
                })
        .Property("offsetMin", &RectTransform::offsetMin, &RectTransform::SetOffsetMin)
        .Property("offsetMax", &RectTransform::offsetMax, &RectTransform::SetOffsetMax);
}

CT_COMPONENT(RectTransform, Transform);

}  // namespace ct
