/*
 * Makes tweens that move, turn, scale, punch and shake a transform. Plain moves and scales go
 * through TweenProperty, rotations through a helper that picks what is interpolated for each mode,
 * and look-at through a driver of its own. Punches and shakes pair a getter and setter of a local
 * value with a path of offsets built at the call. The getters and setters made here hold a Ref by
 * value, so they do not depend on the caller's reference, and the tweens target the transform.
 */
#include "platform/tween/transform_tweens.h"

#include <memory>

#include "platform/tween/shake.h"

namespace ct {

namespace {

// Aims at a fixed point from where the transform stands when the tween starts. Both end rotations
// are settled in Start, so moving the transform during the tween does not change the aim.
class LookAtDriver final : public TweenDriver {
public:
    LookAtDriver(Ref<Transform> t, vec3 point, AxisConstraint axis, vec3 up)
        : t_(t), point_(point), axis_(axis), up_(up) {}

    void Start(bool) override {
        // `to_` starts equal to `from_`, so a transform already at the point, which has no
        // direction to face, stays as it is.
        from_ = to_ = t_->rotation();
        const vec3 dir = point_ - t_->position();
        if (glm::length(dir) > 1e-6f) to_ = LookRotation(dir, up_);
        if (axis_ != AxisConstraint::None) {
            vec3 angles = QuatToEuler(from_);
            // None is 0, so X, Y and Z less one index the angles. With Y, a start of (10, 20, 0)
            // and a facing of (30, 90, 0) end at (10, 90, 0).
            const int i = static_cast<int>(axis_) - 1;
            angles[i] = QuatToEuler(to_)[i];
            to_ = EulerToQuat(angles);
        }
    }
    // The exact end is written at 1, free of slerp rounding; an ease that overshoots still goes
    // through slerp.
    void Apply(float f, int) override { t_->SetRotation(f == 1 ? to_ : glm::slerp(from_, to_, f)); }
    // The angle to turn, which a speed-based tween divides by its speed.
    float Extent() const override { return TweenValue<quat>::Distance(from_, to_); }

private:
    Ref<Transform> t_;
    vec3 point_;
    AxisConstraint axis_;
    vec3 up_;
    quat from_{1, 0, 0, 0}, to_{1, 0, 0, 0};
};

// Shared by world and local rotation: `local` is captured, so reads and writes use the same space
// for the tween's whole life.
Tween Rotation(Transform& transform, vec3 end, float duration, RotateMode mode, bool local) {
    Ref<Transform> r(transform);
    auto get = [r, local] { return local ? r->localRotation() : r->rotation(); };
    auto set = [r, local](quat q) {
        if (local)
            r->SetLocalRotation(q);
        else
            r->SetRotation(q);
    };
    switch (mode) {
        case RotateMode::Unclamped:
            // Interpolates the three angles as plain numbers and makes a quaternion only to write.
            // From 0 to 720 the angle passes 360 halfway, where a quaternion end would already
            // equal the start.
            return Tween::To([get] { return QuatToEuler(get()); }, [set](vec3 e) { set(EulerToQuat(e)); },
                             end, duration)
                .SetTarget(transform);
        // Tweens an offset from zero up to `end`. The base is in a shared_ptr because getter and
        // setter are separate closures and the setter must see what the getter stored. Multiplying
        // on the right turns about the transform's own axes: with an end of (0, 90, 0), halfway is
        // the base turned by 45 degrees.
        case RotateMode::LocalAdd: {
            // The getter runs once, at the start: it keeps the rotation that the angles add to.
            auto base = std::make_shared<quat>();
            auto start = [get, base] {
                *base = get();
                return vec3(0);
            };
            return Tween::To(
                       start, [set, base](vec3 e) { set(*base * EulerToQuat(e)); }, end, duration)
                .SetTarget(transform);
        }
        case RotateMode::Shortest:
            break;
    }
    // As quaternions, an end of 270 degrees from 0 turns 90 degrees the other way.
    return Tween::To(get, set, EulerToQuat(end), duration).SetTarget(transform);
}

template <class Get, class Set>
Tween Path(Transform& transform, Get get, Set set, std::vector<vec3> path, float duration) {
    return PathTween(std::move(get), std::move(set), std::move(path), duration).SetTarget(transform);
}

// The getter and setter of one local value, returned together so that a punch or shake cannot read
// one property and write another.
auto LocalPosition(Ref<Transform> r) {
    return std::pair([r] { return r->localPosition(); }, [r](vec3 p) { r->SetLocalPosition(p); });
}
auto LocalRotation(Ref<Transform> r) {
    return std::pair([r] { return r->localRotation(); }, [r](quat q) { r->SetLocalRotation(q); });
}
auto LocalScale(Ref<Transform> r) {
    return std::pair([r] { return r->localScale(); }, [r](vec3 s) { r->SetLocalScale(s); });
}

}  // namespace

Tween TweenMove(Transform& transform, vec3 end, float duration, bool snapping) {
    return TweenProperty(transform, &Transform::position, &Transform::SetPosition, end, duration)
        .SetSnapping(snapping);
}

Tween TweenLocalMove(Transform& transform, vec3 end, float duration, bool snapping) {
    return TweenProperty(transform, &Transform::localPosition, &Transform::SetLocalPosition, end, duration)
        .SetSnapping(snapping);
}

Tween TweenScale(Transform& transform, vec3 end, float duration) {
    return TweenProperty(transform, &Transform::localScale, &Transform::SetLocalScale, end, duration);
}

// The same factor on each axis: 2 ends at (2, 2, 2).
Tween TweenScale(Transform& transform, float end, float duration) {
    return TweenScale(transform, vec3(end), duration);
}

Tween TweenRotate(Transform& transform, vec3 end, float duration, RotateMode mode) {
    return Rotation(transform, end, duration, mode, false);
}

Tween TweenLocalRotate(Transform& transform, vec3 end, float duration, RotateMode mode) {
    return Rotation(transform, end, duration, mode, true);
}

Tween TweenLookAt(Transform& transform, vec3 point, float duration, AxisConstraint axis, vec3 up) {
    return Tween::Make(std::make_unique<LookAtDriver>(transform, point, axis, up), duration)
        .SetTarget(transform);
}

Tween TweenPunchPosition(Transform& transform, vec3 punch, float duration, int vibrato, float elasticity,
                         bool snapping) {
    auto [get, set] = LocalPosition(transform);
    // The duration goes in twice: once to count the swings, once as the playing time. At 0.5
    // seconds and a vibrato of 10, the path has 5 steps of 0.1 seconds each.
    return Path(transform, get, set, PunchPath(punch, duration, vibrato, elasticity), duration)
        .SetSnapping(snapping);
}

Tween TweenPunchRotation(Transform& transform, vec3 punch, float duration, int vibrato, float elasticity) {
    auto [get, set] = LocalRotation(transform);
    // The getter returns a quaternion, which selects the WithOffset overload that multiplies the
    // turn onto the base instead of adding.
    return Path(transform, get, set, PunchPath(punch, duration, vibrato, elasticity), duration);
}

Tween TweenPunchScale(Transform& transform, vec3 punch, float duration, int vibrato, float elasticity) {
    auto [get, set] = LocalScale(transform);
    return Path(transform, get, set, PunchPath(punch, duration, vibrato, elasticity), duration);
}

Tween TweenShakePosition(Transform& transform, float duration, vec3 strength, int vibrato, float randomness,
                         bool snapping, bool fadeOut) {
    auto [get, set] = LocalPosition(transform);
    // ShakePath draws random numbers here, at the call, so the order in which shakes are made
    // affects their paths.
    return Path(transform, get, set, ShakePath(duration, strength, vibrato, randomness, fadeOut), duration)
        .SetSnapping(snapping);
}

Tween TweenShakeRotation(Transform& transform, float duration, vec3 strength, int vibrato, float randomness,
                         bool fadeOut) {
    auto [get, set] = LocalRotation(transform);
    return Path(transform, get, set, ShakePath(duration, strength, vibrato, randomness, fadeOut), duration);
}

Tween TweenShakeScale(Transform& transform, float duration, vec3 strength, int vibrato, float randomness,
                      bool fadeOut) {
    auto [get, set] = LocalScale(transform);
    // Offsets are added to the scale, not multiplied: a strength of 0.2 on a scale of 1 stays
    // between 0.8 and 1.2, and on a scale of 10 between 9.8 and 10.2.
    return Path(transform, get, set, ShakePath(duration, strength, vibrato, randomness, fadeOut), duration);
}

}  // namespace ct
