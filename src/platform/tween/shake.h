#pragma once
// Shakes and punches: a value thrown about its start along a path of offsets and brought back to it.
// The path is drawn when the tween is made, from the run's seeded generator, so the same seed and the
// same calls give the same shake.
#include <utility>
#include <vector>

#include "platform/tween/tween.h"

namespace ct {

/// Offsets of a shake, evenly spaced in time, the first and the last zero. `strength` scales each
/// axis; `vibrato` is swings per second; each swing turns back on the last one, off by up to
/// `randomness` degrees; with `fadeOut` the swings die away.
std::vector<vec3> ShakePath(float duration, vec3 strength, int vibrato, float randomness, bool fadeOut);
/// Offsets of a punch: out to `punch` and back, `vibrato` swings per second, each smaller than the
/// last; `elasticity` (0…1) is how far a swing overshoots the start on the way back.
std::vector<vec3> PunchPath(vec3 punch, float duration, int vibrato, float elasticity);

/// The offset at fraction `f` of a path.
vec3 SamplePath(const std::vector<vec3>& path, float f);

inline vec3 WithOffset(const vec3& base, vec3 offset) { return base + offset; }
inline vec2 WithOffset(const vec2& base, vec3 offset) { return base + vec2(offset); }
/// For rotations the offset is Euler angles in degrees, about the base's own axes.
inline quat WithOffset(const quat& base, vec3 degrees) { return base * EulerToQuat(degrees); }

/// Moves what `getter` reads (at the start) and `setter` writes along `path`.
template <class Get, class Set>
class OffsetPathDriver final : public TweenDriver {
public:
    using Value = std::remove_cvref_t<std::invoke_result_t<Get&>>;

    OffsetPathDriver(Get get, Set set, std::vector<vec3> path)
        : get_(std::move(get)), set_(std::move(set)), path_(std::move(path)) {}

    void Start(bool) override { base_ = get_(); }
    void Apply(float f, int) override {
        Value v = f >= 1 || f <= 0 ? base_ : WithOffset(base_, SamplePath(path_, f));
        if (snapping) v = TweenValue<Value>::Snap(v);
        set_(v);
    }
    float Extent() const override { return 0; }

private:
    Get get_;
    Set set_;
    std::vector<vec3> path_;
    Value base_{};
};

/// A linear tween along `path` from the value `getter` reads when it starts.
template <class Get, class Set>
Tween PathTween(Get getter, Set setter, std::vector<vec3> path, float duration) {
    return Tween::Make(std::make_unique<OffsetPathDriver<Get, Set>>(std::move(getter), std::move(setter),
                                                                    std::move(path)),
                       duration)
        .SetEase(Ease::Linear);
}

}  // namespace ct
