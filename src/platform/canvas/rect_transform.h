#pragma once
// The transform of a UI object: a rectangle placed in its parent's rectangle by anchors (fractions of
// the parent's size, 0…1 from its bottom left), a pivot (a fraction of its own size), the anchored
// position (from the anchor reference point to the pivot, in the parent's units) and the size delta
// (what the rectangle adds to the distance between its anchors). Under a canvas, world units are
// screen pixels, origin bottom left.
#include "platform/core/math.h"
#include "platform/scene/transform.h"

namespace ct {

/// An axis-aligned rectangle: its bottom-left corner and its size.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    vec2 min() const { return {x, y}; }
    vec2 max() const { return {x + width, y + height}; }
    vec2 size() const { return {width, height}; }
    vec2 center() const { return {x + width / 2, y + height / 2}; }
    bool Contains(vec2 p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
    /// The overlap; zero sized when there is none.
    Rect Intersect(const Rect& o) const;
    static Rect MinMax(vec2 min, vec2 max) { return {min.x, min.y, max.x - min.x, max.y - min.y}; }
    bool operator==(const Rect&) const = default;
};

class RectTransform : public Transform {
public:
    enum class Axis { Horizontal, Vertical };
    enum class Edge { Left, Right, Top, Bottom };

    vec2 anchorMin() const { return anchorMin_; }
    vec2 anchorMax() const { return anchorMax_; }
    vec2 pivot() const { return pivot_; }
    vec2 sizeDelta() const { return sizeDelta_; }
    vec2 anchoredPosition() const;
    vec3 anchoredPosition3D() const;
    vec2 offsetMin() const { return anchoredPosition() - sizeDelta_ * pivot_; }
    vec2 offsetMax() const { return anchoredPosition() + sizeDelta_ * (vec2(1) - pivot_); }

    // Anchors and pivot keep the anchored position; the local position follows.
    void SetAnchorMin(vec2 v);
    void SetAnchorMax(vec2 v);
    void SetPivot(vec2 v);
    void SetSizeDelta(vec2 v);
    void SetAnchoredPosition(vec2 v);
    void SetAnchoredPosition3D(vec3 v);
    void SetOffsetMin(vec2 v);
    void SetOffsetMax(vec2 v);

    /// The rectangle in this object's own space (its pivot at the origin).
    Rect rect() const;
    /// Sets the size along one axis, keeping the anchors (the size delta takes the change).
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    /// Anchors the rectangle to one edge of the parent, `inset` from it, `size` long along that axis.
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);
    /// Corners in world space: bottom left, top left, top right, bottom right.
    void GetWorldCorners(vec3 out[4]) const;
    /// The world-space rectangle that holds the corners (exact without rotation).
    Rect WorldRect() const;
    /// A world point (screen pixels under an overlay canvas) into this rectangle's own space.
    vec2 WorldToLocal(vec2 world) const;
    bool ContainsWorldPoint(vec2 world) const { return rect().Contains(WorldToLocal(world)); }

    /// The parent's rectangle when the parent is a rect transform.
    const RectTransform* parentRect() const;

    static void Describe(Type<RectTransform>& type);

private:
    /// Runs a change of this rectangle, keeping the anchored positions of every rect below it.
    template <class F>
    void ChangeRect(F&& change);
    vec2 AnchorReference() const;

    vec2 anchorMin_{0.5f}, anchorMax_{0.5f}, pivot_{0.5f}, sizeDelta_{100};
};

}  // namespace ct

namespace ct {
/// A rectangle in scene data: [x, y, width, height].
template <>
struct Codec<Rect> {
    static std::string Kind() { return "rect"; }
    static void Read(const Json& j, Rect& r, ReadContext& ctx) {
        vec4 v(r.x, r.y, r.width, r.height);
        Codec<vec4>::Read(j, v, ctx);
        r = {v.x, v.y, v.z, v.w};
    }
    static Json Write(const Rect& r, WriteContext& ctx) {
        return Codec<vec4>::Write({r.x, r.y, r.width, r.height}, ctx);
    }
};
}  // namespace ct
