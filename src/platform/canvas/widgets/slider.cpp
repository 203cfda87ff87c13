/*
 * Maps a value to anchors along a track, and pointer positions back to a value, for a slider with
 * its own limits and for a scrollbar from 0 to 1 with a sized handle. Changes end in Set, which
 * limits the value, stores it, redraws through UpdateVisuals and then tells listeners if the value
 * changed. Pointer handlers work in the space of the handle's parent and share offset_, the
 * distance from the handle's centre to the point grabbed, which has to be set before dragging uses
 * it.
 */
#include "platform/canvas/widgets/slider.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/game_object.h"

namespace ct {

namespace {
// Accepts null, so callers can pass an unset handle or fill and test just the result.
RectTransform* ParentRect(RectTransform* rt) {
    return rt ? const_cast<RectTransform*>(rt->parentRect()) : nullptr;
}

/// Places `rt` along `axis` of its parent from `lo` to `hi` (fractions), reversed when asked.
void SetAnchorsAlong(RectTransform& rt, int axis, float lo, float hi, bool reversed) {
    vec2 amin = rt.anchorMin(), amax = rt.anchorMax();
    if (reversed) {
        // Both ends are computed before either is stored, as each depends on the other's old
        // value: 0 to 0.3 becomes 0.7 to 1.
        float l = 1 - hi, h = 1 - lo;
        lo = l;
        hi = h;
    }
    amin[axis] = lo;
    amax[axis] = hi;
    rt.SetAnchorMin(amin);
    rt.SetAnchorMax(amax);
}
}  // namespace

// ---- Slider ---------------------------------------------------------------------------------------

float Slider::Clamp(float v) const {
    // The limits may be given in descending order, and std::clamp needs them ascending.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    return v;
}

// Rounds on reading too, as wholeNumbers can be turned on after a fractional value was stored.
float Slider::value() const { return wholeNumbers ? std::round(value_) : value_; }

// Also works with descending limits: from 10 to 0, a value of 7 gives 0.3. Equal limits give 0
// instead of dividing by zero.
float Slider::normalizedValue() const {
    if (std::abs(maxValue - minValue) < 1e-6f) return 0;
    return std::clamp((value() - minValue) / (maxValue - minValue), 0.f, 1.f);
}

void Slider::SetNormalizedValue(float v) {
    SetValue(minValue + (maxValue - minValue) * std::clamp(v, 0.f, 1.f));
}

void Slider::Set(float v, bool notify) {
    v = Clamp(v);
    if (v == value_) {
        // Redraws even without a change, because the limits or the direction may be different
        // since the last drawing. Listeners are not called.
        UpdateVisuals();
        return;
    }
    value_ = v;
    UpdateVisuals();
    if (notify) onValueChanged.Invoke(v);
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    // Brings the stored value within the present limits and draws it, without an event.
    Set(value_, false);
}

void Slider::UpdateVisuals() {
    float n = normalizedValue();
    if (RectTransform* f = fillRect.get()) {
        auto* image = f->gameObject().GetComponent<Image>();
        if (image && image->imageType == Image::ImageType::Filled)
            image->fillAmount = n;
        else
            SetAnchorsAlong(*f, axis(), 0, n, reversed());
        if (!image || image->imageType != Image::ImageType::Filled) {
            // With no extra size or offset the rect lies exactly on its anchors: at 0.3 on a
            // parent 200 long, the fill is 60 long.
            f->SetSizeDelta(vec2(0));
            f->SetAnchoredPosition(vec2(0));
        }
    }
    if (RectTransform* h = handleRect.get()) {
        // Both anchors meet at one point, so the handle keeps its own length along the track. The
        // position across the track is left alone.
        SetAnchorsAlong(*h, axis(), n, n, reversed());
        vec2 ap = h->anchoredPosition();
        ap[axis()] = 0;
        h->SetAnchoredPosition(ap);
    }
}

void Slider::UpdateDrag(const PointerEventData& d) {
    RectTransform* area = ParentRect(handleRect.get());
    if (!area) area = ParentRect(fillRect.get());
    if (!area) return;
    Rect r = area->rect();
    if (r.size()[axis()] <= 0) return;
    vec2 local = area->WorldToLocal(d.position) - offset_;
    // On an area from -100 to 100, a pointer at 50 gives 0.75, or 0.25 when reversed. Positions
    // beyond the ends are held to 0 and 1.
    float n = std::clamp((local[axis()] - r.min()[axis()]) / r.size()[axis()], 0.f, 1.f);
    SetNormalizedValue(reversed() ? 1 - n : n);
}

void Slider::OnPointerDown(PointerEventData& d) {
    Selectable::OnPointerDown(d);
    if (d.button != 0 || !IsInteractable()) return;
    offset_ = vec2(0);
    // Grabbing the handle keeps it where it was grabbed; pressing the track jumps to the press.
    RectTransform* area = ParentRect(handleRect.get());
    if (RectTransform* h = handleRect.get(); h && area && h->ContainsWorldPoint(d.position)) {
        vec2 centre(h->TransformPoint({h->rect().center(), 0}));
        // Both points are taken in the area's space, the one UpdateDrag subtracts the offset in.
        // The value does not change on a grab.
        offset_ = area->WorldToLocal(d.position) - area->WorldToLocal(centre);
    } else {
        UpdateDrag(d);
    }
}

void Slider::OnDrag(PointerEventData& d) {
    if (d.button != 0 || !IsInteractable()) return;
    UpdateDrag(d);
}

void Slider::Describe(Type<Slider>& type) {
    type.Field("fillRect", &Slider::fillRect)
        .Field("handleRect", &Slider::handleRect)
        .Field("direction", &Slider::direction)
        .Field("minValue", &Slider::minValue)
        .Field("maxValue", &Slider::maxValue)
        .Field("wholeNumbers", &Slider::wholeNumbers)
        .Property("value", &Slider::value,
                  [](Slider& s, float v) { s.created() ? s.SetValue(v) : s.SetValueWithoutNotify(v); })
        .Field("onValueChanged", &Slider::onValueChanged)
        .Method("SetValueWithoutNotify", &Slider::SetValueWithoutNotify);
}

// ---- Scrollbar ------------------------------------------------------------------------------------

void Scrollbar::Set(float v, bool notify) {
    v = std::clamp(v, 0.f, 1.f);
    // With 5 steps the value snaps to quarters: 0.6 becomes 2 of 4, or 0.5. A single step is
    // excluded because it would divide by zero.
    if (numberOfSteps > 1) v = std::round(v * (numberOfSteps - 1)) / (numberOfSteps - 1);
    bool changed = v != value_;
    value_ = v;
    UpdateVisuals();
    if (changed && notify) onValueChanged.Invoke(v);
}

void Scrollbar::SetSize(float s) {
    size = std::clamp(s, 0.f, 1.f);
    UpdateVisuals();
}

void Scrollbar::OnEnable() {
    Selectable::OnEnable();
    UpdateVisuals();
}

void Scrollbar::UpdateVisuals() {
    RectTransform* h = handleRect.get();
    if (!h) return;
    float s = std::clamp(size, 0.f, 1.f);
    // The value places the handle within the room it leaves free: size 0.2 and value 0.5 span 0.4
    // to 0.6, and value 1 spans 0.8 to 1. The handle therefore stays on the track.
    float lo = value_ * (1 - s);
    SetAnchorsAlong(*h, axis(), lo, lo + s, reversed());
    vec2 d = h->sizeDelta(), ap = h->anchoredPosition();
    d[axis()] = 0;
    ap[axis()] = 0;
    h->SetSizeDelta(d);
    h->SetAnchoredPosition(ap);
}

void Scrollbar::OnPointerDown(PointerEventData& d) {
    Selectable::OnPointerDown(d);
    RectTransform* h = handleRect.get();
    RectTransform* track = ParentRect(h);
    if (d.button != 0 || !IsInteractable() || !h || !track) return;
    if (h->ContainsWorldPoint(d.position)) return;
    // A press on the track moves a page towards it.
    vec2 local = track->WorldToLocal(d.position);
    vec2 centre = track->WorldToLocal(vec2(h->TransformPoint({h->rect().center(), 0})));
    float dir = local[axis()] > centre[axis()] ? 1.f : -1.f;
    if (reversed()) dir = -dir;
    // A page is the handle's own size, so 0.5 goes to 0.75 at a size of 0.25. The minimum of 0.05
    // keeps a tiny handle moving, and Set stops it at the ends.
    SetValue(value_ + dir * std::max(size, 0.05f));
}

void Scrollbar::OnBeginDrag(PointerEventData& d) {
    RectTransform* h = handleRect.get();
    RectTransform* track = ParentRect(h);
    offset_ = vec2(0);
    if (!h || !track) return;
    // Held by the point grabbed, from the handle's centre, in the track's space.
    vec2 centre = track->WorldToLocal(vec2(h->TransformPoint({h->rect().center(), 0})));
    // Measured at the press and not at the current position, so the distance moved before the drag
    // began is not lost. After a press off the handle the offset stays zero and dragging centres
    // the handle on the pointer.
    if (h->ContainsWorldPoint(d.pressPosition)) offset_ = track->WorldToLocal(d.pressPosition) - centre;
}

void Scrollbar::OnDrag(PointerEventData& d) {
    RectTransform* h = handleRect.get();
    RectTransform* track = ParentRect(h);
    if (d.button != 0 || !IsInteractable() || !h || !track) return;
    Rect r = track->rect();
    int a = axis();
    float handleLength = r.size()[a] * std::clamp(size, 0.f, 1.f);
    float free = r.size()[a] - handleLength;
    // A handle that fills the track has nowhere to go, and dividing by the free length would fail.
    if (free <= 0) return;
    // Gives where the handle's low edge should be. On a track from 0 to 200 with size 0.2 the
    // handle is 40 long and 160 are free, so a pointer at 100 with no offset gives 80, a value of
    // 0.5.
    float pos = track->WorldToLocal(d.position)[a] - offset_[a] - r.min()[a] - handleLength / 2;
    float n = std::clamp(pos / free, 0.f, 1.f);
    SetValue(reversed() ? 1 - n : n);
}

// The size is set through SetSize, so it is limited and redrawn. The value is set silently until
// the scrollbar has been created.
void Scrollbar::Describe(Type<Scrollbar>& type) {
    type.Field("handleRect", &Scrollbar::handleRect)
        .Field("direction", &Scrollbar::direction)
        .Property(
            "size", [](const Scrollbar& s) { return s.size; }, &Scrollbar::SetSize)
        .Field("numberOfSteps", &Scrollbar::numberOfSteps)
        .Property("value", &Scrollbar::value,
                  [](Scrollbar& s, float v) { s.created() ? s.SetValue(v) : s.SetValueWithoutNotify(v); })
        .Field("onValueChanged", &Scrollbar::onValueChanged);
}

CT_COMPONENT(Slider, Selectable);
CT_COMPONENT(Scrollbar, Selectable);

}  // namespace ct
