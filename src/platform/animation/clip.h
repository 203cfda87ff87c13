#pragma once
// Animation clips: keys of local position, rotation and scale for the bones a clip names, a length,
// looping, events at times and optional root motion. Clips are short recipes built on load:
//
//   { "length": 1.2, "loop": true, "rootMotion": false, "rig": "Anim/Rigs/Human",
//     "bones": {
//       "LeftUpperLeg": { "rotation": { "base": [0, 0, 0], "wave": [-30, 0, 0], "phase": 0 } },
//       "Hips": { "position": [[0, [0, 0, 0]], [0.3, [0, 0.03, 0]], [0.6, [0, 0, 0]]] } },
//     "events": [ { "time": 0.35, "function": "Punch", "text": "Small" } ] }
//
// A curve is a list of [time, [x, y, z]] keys or a wave: base + wave × sin(2π (cycles × time / length
// + phase)), baked into keys. Positions are offsets from the bone's bind position (metres, in the
// parent's frame), rotations are Euler degrees applied after the bind rotation, scales multiply.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/scene/codec.h"

namespace ct {

/// A bone's local position, rotation and scale.
struct BonePose {
    vec3 position{0};
    quat rotation{1, 0, 0, 0};
    vec3 scale{1};
};
BonePose BlendPose(const BonePose& a, const BonePose& b, float t);

template <class V>
struct Key {
    float time;  ///< seconds from the start of the clip
    V value;
};

struct BoneCurves {
    std::string bone;  ///< a bone's name
    std::vector<Key<vec3>> position;
    std::vector<Key<quat>> rotation;
    std::vector<Key<vec3>> scale;
};

/// At `time`, the clip calls the operation `function` with `text` on the animator's object.
struct AnimationEvent {
    float time = 0;
    std::string function;
    std::string text;
};

class AnimationClip {
public:
    std::string name;
    float length = 1;  ///< seconds
    bool loop = false;
    /// The root bone's movement is taken out of the pose and moves the animator's object.
    bool rootMotion = false;
    std::vector<BoneCurves> curves;
    std::vector<AnimationEvent> events;  ///< by time

    /// Clip seconds at a normalised time (1 = one length): wrapped when looping, clamped otherwise.
    float ClipTime(float normalizedTime) const;
    /// Curve `i` at clip time `t`, laid over the bone's bind pose.
    BonePose Sample(size_t curve, float t, const BonePose& bind) const;
    /// The root curve's offset from the bind position at clip time `t`, for root motion.
    vec3 RootOffset(size_t curve, float t) const;

    /// Builds a clip from its recipe. Errors name the place in `ctx`; bone names are checked by the
    /// caller, who knows the rig.
    static std::shared_ptr<AnimationClip> Read(const Json& recipe, std::string name, ReadContext& ctx);
};

/// Reports every member of `j` not in `known` as an unknown field.
void CheckFields(const Json& j, std::initializer_list<std::string_view> known, ReadContext& ctx);

}  // namespace ct
