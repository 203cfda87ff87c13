/*
 * Moves a content rect inside a view rect in response to drags, the wheel, scrollbars and leftover
 * speed. Input handlers compute a wanted anchored position, CalculateOffset says how far that
 * leaves a gap at an edge, and the result goes through SetContentAnchoredPosition. OnLateFrame
 * then springs or glides the content, measures drag speed, and syncs scrollbars and listeners when
 * something has moved. The methods share viewBounds_ and contentBounds_, both in the view's space,
 * so UpdateBounds has to run before CalculateOffset is asked anything.
 */
#include "platform/canvas/widgets/scroll_rect.h"

#include <algorithm>
#include <cmath>

#include "platform/core/math.h"
#include "platform/core/time.h"
#include "platform/scene/game_object.h"

namespace ct {

// Null when no viewport is set and this object's own transform is not a RectTransform, so callers
// test the result.
RectTransform* ScrollRect::viewRect() const {
    if (RectTransform* v = viewport.get()) return v;
    return dynamic_cast<RectTransform*>(&transform());
}

void ScrollRect::OnEnable() {
    if (Scrollbar* h = horizontalScrollbar.get())
        hListener_ = h->onValueChanged.AddListener([this](float v) {
            // UpdateScrollbars raises updatingBars_ while it writes to the bars. Without this test
            // such a write would come back into SetNormalizedAxis, which zeroes the velocity and
            // would cut a glide short.
            if (!updatingBars_) SetNormalizedAxis(v, 0);
        });
    if (Scrollbar* v = verticalScrollbar.get())
        vListener_ = v->onValueChanged.AddListener([this](float x) {
            if (!updatingBars_) SetNormalizedAxis(x, 1);
        });
}

// Drag and velocity are dropped as well, so the content does not resume an old glide when enabled
// again.
void ScrollRect::OnDisable() {
    if (Scrollbar* h = horizontalScrollbar.get()) h->onValueChanged.RemoveListener(hListener_);
    if (Scrollbar* v = verticalScrollbar.get()) v->onValueChanged.RemoveListener(vListener_);
    dragging_ = false;
    velocity = vec2(0);
}

void ScrollRect::UpdateBounds() {
    RectTransform* view = viewRect();
    RectTransform* c = content.get();
    if (!view) return;
    viewBounds_ = view->rect();
    if (!c) {
        contentBounds_ = {};
        return;
    }
    // The content's corners in the view's space.
    vec3 corners[4];
    c->GetWorldCorners(corners);
    // Starts inverted, so the first corner replaces both ends. Going through all four corners
    // gives an upright box even if the content is rotated.
    vec2 lo(1e30f), hi(-1e30f);
    for (auto& w : corners) {
        vec2 p = view->WorldToLocal(vec2(w));
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    // Content smaller than the view moves as if it filled it, about its pivot.
    vec2 size = hi - lo, excess = viewBounds_.size() - size, pivot = c->pivot();
    // A view 100 wide with content 40 wide and pivot 0.5 has an excess of 60, so the box grows by
    // 30 on each side. The box is then as large as the view, and CalculateOffset can hold its
    // edges to the view's edges as it does for large content.
    for (int i = 0; i < 2; ++i)
        if (excess[i] > 0) {
            lo[i] -= excess[i] * pivot[i];
            hi[i] += excess[i] * (1 - pivot[i]);
        }
    contentBounds_ = Rect::MinMax(lo, hi);
}

// Returns the move that closes the gap left after the content has shifted by delta, or zero on an
// axis without a gap. With a view of 0 to 100 and content of 10 to 210 the answer is -10. Axes
// that do not scroll stay at zero.
vec2 ScrollRect::CalculateOffset(vec2 delta) const {
    vec2 offset(0);
    if (movementType == MovementType::Unrestricted) return offset;
    vec2 lo = contentBounds_.min() + delta, hi = contentBounds_.max() + delta;
    bool axes[2] = {horizontal, vertical};
    for (int i = 0; i < 2; ++i) {
        if (!axes[i]) continue;
        if (lo[i] > viewBounds_.min()[i])
            offset[i] = viewBounds_.min()[i] - lo[i];
        else if (hi[i] < viewBounds_.max()[i])
            offset[i] = viewBounds_.max()[i] - hi[i];
    }
    return offset;
}

// Turns an overshoot into the smaller distance shown, with the same sign. The result grows ever
// more slowly and stays below viewSize: an overshoot of 100 in a view of 100 shows about 35.5.
float ScrollRect::RubberDelta(float over, float viewSize) {
    if (viewSize <= 0) return 0;
    return (1 - 1 / (std::abs(over) * 0.55f / viewSize + 1)) * viewSize * (over < 0 ? -1.f : 1.f);
}

// An axis that does not scroll keeps its present coordinate whatever the caller computed. The
// bounds are refreshed after a move, so they match the new position.
void ScrollRect::SetContentAnchoredPosition(vec2 p) {
    RectTransform* c = content.get();
    if (!c) return;
    vec2 now = c->anchoredPosition();
    if (!horizontal) p.x = now.x;
    if (!vertical) p.y = now.y;
    if (p != now) {
        c->SetAnchoredPosition(p);
        UpdateBounds();
    }
}

// Zeroing the velocity here stops a glide without waiting for a drag to begin.
void ScrollRect::OnInitializePotentialDrag(PointerEventData& d) {
    if (d.button != 0) return;
    velocity = vec2(0);
}

void ScrollRect::OnBeginDrag(PointerEventData& d) {
    RectTransform* view = viewRect();
    if (d.button != 0 || !content || !view) return;
    UpdateBounds();
    // From where the finger came down: the content does not lag by the drag threshold.
    pointerStart_ = view->WorldToLocal(d.pressPosition);
    contentStart_ = content->anchoredPosition();
    dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& d) {
    RectTransform* view = viewRect();
    if (!dragging_ || d.button != 0 || !content || !view) return;
    vec2 cursor = view->WorldToLocal(d.position);
    UpdateBounds();
    // The drag is in the view's units; the content moves in its parent's, the same here unless scaled.
    vec2 position = contentStart_ + (cursor - pointerStart_);
    // contentBounds_ describes where the content is now, so the shift is measured from the current
    // position and not from contentStart_.
    vec2 offset = CalculateOffset(position - content->anchoredPosition());
    position += offset;
    if (movementType == MovementType::Elastic) {
        // At this point position sits exactly on the edge. The offset points back inwards, so
        // subtracting its damped value moves the content outwards again, by less than the pointer
        // travelled.
        for (int i = 0; i < 2; ++i)
            if (offset[i] != 0) position[i] -= RubberDelta(offset[i], viewBounds_.size()[i]);
    }
    SetContentAnchoredPosition(position);
}

// The velocity is left as OnLateFrame measured it during the drag, and it becomes the glide.
void ScrollRect::OnEndDrag(PointerEventData& d) {
    if (d.button != 0) return;
    dragging_ = false;
}

void ScrollRect::OnScroll(PointerEventData& d) {
    if (!content) return;
    UpdateBounds();
    // The wheel's y is up: turning it up shows what is above, so the content goes down.
    vec2 delta(d.scrollDelta.x, -d.scrollDelta.y);
    // With one scrolling axis the stronger wheel component drives it, so a sideways wheel still
    // scrolls a vertical list: (5, 2) becomes (0, 5).
    if (vertical && !horizontal) {
        if (std::abs(delta.x) > std::abs(delta.y)) delta.y = delta.x;
        delta.x = 0;
    }
    if (horizontal && !vertical) {
        if (std::abs(delta.y) > std::abs(delta.x)) delta.x = delta.y;
        delta.y = 0;
    }
    vec2 position = content->anchoredPosition() + delta * scrollSensitivity;
    // Elastic content may pass the edge here; OnLateFrame brings it back.
    if (movementType == MovementType::Clamped)
        position += CalculateOffset(position - content->anchoredPosition());
    SetContentAnchoredPosition(position);
    scrolling_ = true;
}

// The order matters: the content moves first, then the drag speed is taken against prevPosition_,
// and prevPosition_ is overwritten last. Unscaled time is used, so scrolling does not depend on
// the time scale.
void ScrollRect::OnLateFrame() {
    RectTransform* c = content.get();
    if (!c) return;
    float dt = Time::UnscaledDelta();
    UpdateBounds();
    vec2 offset = CalculateOffset(vec2(0));
    if (!dragging_ && (offset != vec2(0) || velocity != vec2(0)) && dt > 0) {
        vec2 position = c->anchoredPosition();
        for (int i = 0; i < 2; ++i) {
            if (movementType == MovementType::Elastic && offset[i] != 0) {
                // The spring starts from the current velocity and hands back its new one, so a
                // glide that crosses the edge turns into the spring without a jump in speed. After
                // a wheel step the smoothing time is three times as long.
                float speed = velocity[i];
                float smooth = elasticity * (scrolling_ ? 3.f : 1.f);
                position[i] = SmoothDamp(position[i], position[i] + offset[i], speed, std::max(smooth, 1e-3f),
                                         1e30f, dt);
                if (std::abs(speed) < 1) speed = 0;
                velocity[i] = speed;
            } else if (inertia) {
                // The power makes the decay independent of the frame rate: at 0.135, two steps of
                // half a second each keep about 0.367 of the speed, together 0.135. Below one unit
                // per second the axis stops.
                velocity[i] *= std::pow(decelerationRate, dt);
                if (std::abs(velocity[i]) < 1) velocity[i] = 0;
                position[i] += velocity[i] * dt;
            } else {
                velocity[i] = 0;
            }
        }
        if (movementType == MovementType::Clamped)
            position += CalculateOffset(position - c->anchoredPosition());
        SetContentAnchoredPosition(position);
    }
    if (dragging_ && inertia && dt > 0) {
        // Blends the last frame's speed in gradually, 16% at a dt of 0.016 and fully from 0.1 up.
        // A pointer held still feeds in zeros, so the speed fades before release.
        vec2 fresh = (c->anchoredPosition() - prevPosition_) / dt;
        velocity = velocity + (fresh - velocity) * std::min(1.f, dt * 10);
    }
    // The first pass fills the scrollbars and the stored values without telling listeners, as
    // nothing has changed yet.
    if (!hasPrev_ || viewBounds_ != prevView_ || contentBounds_ != prevContent_ ||
        c->anchoredPosition() != prevPosition_) {
        UpdateScrollbars();
        if (hasPrev_) onValueChanged.Invoke(normalizedPosition());
        hasPrev_ = true;
        prevView_ = viewBounds_;
        prevContent_ = contentBounds_;
        prevPosition_ = c->anchoredPosition();
    }
    // The longer smoothing lasts for the one late frame after a wheel event.
    scrolling_ = false;
}

// With a view of 0 to 100 and content of -50 to 250, 200 units are hidden and 50 of them lie
// before the view, giving 0.25. Past an edge the result leaves the range 0 to 1.
vec2 ScrollRect::normalizedPosition() {
    UpdateBounds();
    vec2 out;
    for (int i = 0; i < 2; ++i) {
        float hidden = contentBounds_.size()[i] - viewBounds_.size()[i];
        if (hidden <= 0)
            out[i] = viewBounds_.min()[i] > contentBounds_.min()[i] ? 1.f : 0.f;
        else
            out[i] = (viewBounds_.min()[i] - contentBounds_.min()[i]) / hidden;
    }
    return out;
}

void ScrollRect::SetNormalizedPosition(vec2 v) {
    SetNormalizedAxis(v.x, 0);
    SetNormalizedAxis(v.y, 1);
}

// Inverts normalizedPosition: for v = 0.25 with 200 hidden units, the content's low edge goes 50
// below the view's. It sets the anchored position directly, so it also moves an axis that dragging
// may not. Shifts up to 0.01 are ignored, and the axis loses its velocity either way.
void ScrollRect::SetNormalizedAxis(float v, int axis) {
    RectTransform* c = content.get();
    if (!c) return;
    UpdateBounds();
    float hidden = contentBounds_.size()[axis] - viewBounds_.size()[axis];
    float wantMin = viewBounds_.min()[axis] - v * hidden;
    float shift = wantMin - contentBounds_.min()[axis];
    if (std::abs(shift) > 0.01f) {
        vec2 ap = c->anchoredPosition();
        ap[axis] += shift;
        c->SetAnchoredPosition(ap);
        UpdateBounds();
    }
    velocity[axis] = 0;
}

void ScrollRect::UpdateScrollbars() {
    updatingBars_ = true;
    vec2 n = normalizedPosition();
    auto bar = [&](Scrollbar* s, int i) {
        if (!s) return;
        float cs = contentBounds_.size()[i];
        // The handle shows the visible share of the content and shrinks by the overshoot: a view
        // of 100 over content of 400 gives 0.25, or 0.2 when pulled 20 past the edge.
        s->SetSize(cs > 0 ? std::clamp((viewBounds_.size()[i] - std::abs(CalculateOffset(vec2(0))[i])) / cs,
                                       0.f, 1.f)
                          : 1.f);
        s->SetValue(n[i]);
    };
    bar(horizontalScrollbar.get(), 0);
    bar(verticalScrollbar.get(), 1);
    updatingBars_ = false;
}

void ScrollRect::Describe(Type<ScrollRect>& type) {
    type.Field("content", &ScrollRect::content)
        .Field("viewport", &ScrollRect::viewport)
        .Field("horizontal", &ScrollRect::horizontal)
        .Field("vertical", &ScrollRect::vertical)
        .Field("movementType", &ScrollRect::movementType)
        .Field("elasticity", &ScrollRect::elasticity)
        .Field("inertia", &ScrollRect::inertia)
        .Field("decelerationRate", &ScrollRect::decelerationRate)
        .Field("scrollSensitivity", &ScrollRect::scrollSensitivity)
        .Field("horizontalScrollbar", &ScrollRect::horizontalScrollbar)
        .Field("verticalScrollbar", &ScrollRect::verticalScrollbar)
        .Field("onValueChanged", &ScrollRect::onValueChanged)
        .Method("SetNormalizedPosition", &ScrollRect::SetNormalizedPosition)
        .Method("horizontalNormalizedPosition", &ScrollRect::horizontalNormalizedPosition)
        .Method("verticalNormalizedPosition", &ScrollRect::verticalNormalizedPosition)
        .Method("StopMovement", &ScrollRect::StopMovement);
}

CT_COMPONENT(ScrollRect);

}  // namespace ct
