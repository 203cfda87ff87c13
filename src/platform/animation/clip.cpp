/*
 * Turns a JSON clip recipe into keyed bone curves and timed events, then reads poses back out of
 * them. AnimationClip::Read checks each part and gathers problems in the ReadContext instead of
 * stopping, so a caller gets a clip even from a bad recipe and has to look at the errors. Playback
 * goes from normalised time through ClipTime to seconds, and those seconds go to Sample or
 * RootOffset. Curves hold offsets from the bind pose, not absolute poses. Sampling relies on keys
 * being in time order.
 */
#include "platform/animation/clip.h"

#include <algorithm>
#include <cmath>

namespace ct {

// The ends return an input untouched, so a share outside 0…1 clamps instead of extrapolating.
// Rotations use slerp, which takes the shorter arc between the two.
BonePose BlendPose(const BonePose& a, const BonePose& b, float t) {
    if (t <= 0) return a;
    if (t >= 1) return b;
    return {glm::mix(a.position, b.position, t), glm::slerp(a.rotation, b.rotation, t),
            glm::mix(a.scale, b.scale, t)};
}

// Returns quietly on anything but an object, because the callers report a wrong type themselves.
void CheckFields(const Json& j, std::initializer_list<std::string_view> known, ReadContext& ctx) {
    if (!j.is_object()) return;
    for (auto& [key, value] : j.items())
        if (std::find(known.begin(), known.end(), key) == known.end()) {
            ReadContext::Scope s(ctx, key);
            ctx.Error("unknown field");
        }
}

namespace {

// Needs at least one key, since front() and back() are read unchecked; callers test for an empty
// channel first. Times before the first key or after the last hold the end value.
template <class V, class L>
V SampleKeys(const std::vector<Key<V>>& keys, float t, L lerp) {
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    // Finds the first key later than t. The two returns above leave t strictly inside the range,
    // so both this key and the one before it exist. With keys at 0, 1 and 3 and t = 2, b is the
    // key at 3, a the key at 1, and the share is (2 - 1) / 2 = 0.5. Two inner keys at one time
    // make a step: at that time the later one counts.
    auto it =
        std::upper_bound(keys.begin(), keys.end(), t, [](float x, const Key<V>& k) { return x < k.time; });
    const Key<V>& b = *it;
    const Key<V>& a = *(it - 1);
    float span = b.time - a.time;
    return lerp(a.value, b.value, span > 0 ? (t - a.time) / span : 1.f);
}

vec3 LerpVec(const vec3& a, const vec3& b, float t) { return glm::mix(a, b, t); }
quat LerpQuat(const quat& a, const quat& b, float t) { return glm::slerp(a, b, t); }

// Success means that the codec added no error; errors already in the context don't count against
// this value.
bool ReadVec3(const Json& j, vec3& v, ReadContext& ctx) {
    size_t before = ctx.errors.size();
    Codec<vec3>::Read(j, v, ctx);
    return ctx.errors.size() == before;
}

// Straight lines between 16 samples per cycle stay within about 2% of the wave's amplitude (1 -
// cos(pi/16)).
constexpr int kWaveKeysPerCycle = 16;

/// Reads one curve as vec3 keys (Euler degrees for rotations).
std::vector<Key<vec3>> ReadCurve(const Json& j, float length, ReadContext& ctx) {
    std::vector<Key<vec3>> keys;
    // An object is a sine wave, baked here into ordinary keys so that sampling has a single path;
    // a list gives the keys directly.
    if (j.is_object()) {
        CheckFields(j, {"base", "wave", "phase", "cycles"}, ctx);
        vec3 base(0), wave(0);
        float phase = 0, cycles = 1;
        if (j.contains("base")) {
            ReadContext::Scope s(ctx, "base");
            ReadVec3(j["base"], base, ctx);
        }
        if (j.contains("wave")) {
            ReadContext::Scope s(ctx, "wave");
            ReadVec3(j["wave"], wave, ctx);
        }
        if (j.contains("phase")) {
            ReadContext::Scope s(ctx, "phase");
            Codec<float>::Read(j["phase"], phase, ctx);
        }
        if (j.contains("cycles")) {
            ReadContext::Scope s(ctx, "cycles");
            Codec<float>::Read(j["cycles"], cycles, ctx);
            if (cycles <= 0 || cycles > 64) {
                ctx.Error("expected a number of cycles in 0…64");
                cycles = 1;
            }
        }
        // 1.5 cycles give 24 steps and 25 keys. The loop includes i == n, so the last key falls on
        // the clip's end, and a whole number of cycles ends where it began.
        int n = std::max(2, static_cast<int>(std::ceil(cycles * kWaveKeysPerCycle)));
        for (int i = 0; i <= n; ++i) {
            float u = static_cast<float>(i) / n;
            // Phase counts in cycles, not radians or degrees: 0.25 starts the wave at its peak,
            // base + wave.
            float s = std::sin(2 * 3.14159265f * (cycles * u + phase));
            keys.push_back({u * length, base + wave * s});
        }
        return keys;
    }
    if (!j.is_array() || j.empty()) {
        ctx.Error("expected a list of [time, [x, y, z]] keys or a wave");
        return keys;
    }
    for (size_t i = 0; i < j.size(); ++i) {
        ReadContext::Scope s(ctx, "[" + std::to_string(i) + "]");
        const Json& k = j[i];
        if (!k.is_array() || k.size() != 2 || !k[0].is_number()) {
            ctx.Error("expected [time, [x, y, z]]");
            continue;
        }
        Key<vec3> key{k[0].get<float>(), vec3(0)};
        // The small tolerance admits a final key whose time was rounded just past the length.
        if (key.time < 0 || key.time > length + 1e-4f) ctx.Error("time outside the clip's length");
        if (!keys.empty() && key.time < keys.back().time) ctx.Error("keys out of time order");
        if (ReadVec3(k[1], key.value, ctx)) keys.push_back(key);
    }
    return keys;
}

}  // namespace

float AnimationClip::ClipTime(float normalizedTime) const {
    if (loop) {
        // floor, unlike truncation, keeps negative times in range: -0.25 becomes 0.75, and 2.25
        // becomes 0.25. Exactly 1 wraps to the start, whereas a clip that doesn't loop stays at
        // its end.
        float f = normalizedTime - std::floor(normalizedTime);
        return f * length;
    }
    return std::clamp(normalizedTime, 0.f, 1.f) * length;
}

// `t` is in seconds, as ClipTime returns it, and `curve` must be a valid index. Position keys add
// to the bind pose, rotation keys turn within the bind orientation and scale keys multiply it. A
// channel without keys keeps the bind value.
BonePose AnimationClip::Sample(size_t curve, float t, const BonePose& bind) const {
    const BoneCurves& c = curves[curve];
    BonePose p = bind;
    if (!c.position.empty()) p.position = bind.position + SampleKeys(c.position, t, LerpVec);
    if (!c.rotation.empty()) p.rotation = bind.rotation * SampleKeys(c.rotation, t, LerpQuat);
    if (!c.scale.empty()) p.scale = bind.scale * SampleKeys(c.scale, t, LerpVec);
    return p;
}

// The raw position offset without the bind position; zero when the curve has no position keys.
vec3 AnimationClip::RootOffset(size_t curve, float t) const {
    const BoneCurves& c = curves[curve];
    if (c.position.empty()) return vec3(0);
    return SampleKeys(c.position, t, LerpVec);
}

std::shared_ptr<AnimationClip> AnimationClip::Read(const Json& j, std::string name, ReadContext& ctx) {
    auto clip = std::make_shared<AnimationClip>();
    clip->name = std::move(name);
    if (!j.is_object()) {
        ctx.Error("expected a clip recipe");
        return clip;
    }
    CheckFields(j, {"length", "loop", "rootMotion", "rig", "bones", "events"}, ctx);
    if (j.contains("length")) {
        ReadContext::Scope s(ctx, "length");
        Codec<float>::Read(j["length"], clip->length, ctx);
    }
    // Written as a negation so that NaN fails too. The length is settled before bones and events
    // because their times are checked against it and waves are stretched over it.
    if (!(clip->length > 0)) {
        ctx.Error("a clip's length must be above 0 seconds");
        clip->length = 1;
    }
    if (j.contains("loop")) {
        ReadContext::Scope s(ctx, "loop");
        Codec<bool>::Read(j["loop"], clip->loop, ctx);
    }
    if (j.contains("rootMotion")) {
        ReadContext::Scope s(ctx, "rootMotion");
        Codec<bool>::Read(j["rootMotion"], clip->rootMotion, ctx);
    }
    if (j.contains("bones")) {
        ReadContext::Scope s(ctx, "bones");
        const Json& bones = j["bones"];
        // A lasting empty object lets the loop run zero times on a wrong type, and items() never
        // refers to a temporary.
        static const Json kNone = Json::object();
        if (!bones.is_object()) ctx.Error("expected an object of bones");
        for (auto& [bone, channels] : (bones.is_object() ? bones : kNone).items()) {
            ReadContext::Scope b(ctx, bone);
            if (!channels.is_object()) {
                ctx.Error("expected an object of position, rotation and scale");
                continue;
            }
            CheckFields(channels, {"position", "rotation", "scale"}, ctx);
            BoneCurves c;
            c.bone = bone;
            if (channels.contains("position")) {
                ReadContext::Scope ch(ctx, "position");
                c.position = ReadCurve(channels["position"], clip->length, ctx);
            }
            if (channels.contains("rotation")) {
                ReadContext::Scope ch(ctx, "rotation");
                // Each key becomes a quaternion before any interpolation, so turns beyond 180°
                // between two keys are lost: 0° to 270° about one axis plays as 90° backwards.
                // Longer turns need keys in between.
                for (auto& k : ReadCurve(channels["rotation"], clip->length, ctx))
                    c.rotation.push_back({k.time, EulerToQuat(k.value)});
                // Neighbouring keys take the short way round.
                for (size_t i = 1; i < c.rotation.size(); ++i)
                    if (glm::dot(c.rotation[i - 1].value, c.rotation[i].value) < 0)
                        c.rotation[i].value = -c.rotation[i].value;
            }
            if (channels.contains("scale")) {
                ReadContext::Scope ch(ctx, "scale");
                c.scale = ReadCurve(channels["scale"], clip->length, ctx);
            }
            clip->curves.push_back(std::move(c));
        }
    }
    if (j.contains("events")) {
        ReadContext::Scope s(ctx, "events");
        const Json& events = j["events"];
        if (!events.is_array()) ctx.Error("expected a list of events");
        for (size_t i = 0; events.is_array() && i < events.size(); ++i) {
            ReadContext::Scope e(ctx, "[" + std::to_string(i) + "]");
            const Json& ev = events[i];
            if (!ev.is_object()) {
                ctx.Error("expected an event");
                continue;
            }
            CheckFields(ev, {"time", "function", "text"}, ctx);
            AnimationEvent event;
            if (ev.contains("time")) {
                ReadContext::Scope f(ctx, "time");
                Codec<float>::Read(ev["time"], event.time, ctx);
                if (event.time < 0 || event.time > clip->length) ctx.Error("time outside the clip's length");
            }
            if (ev.contains("function")) {
                ReadContext::Scope f(ctx, "function");
                Codec<std::string>::Read(ev["function"], event.function, ctx);
            }
            // Outside the field check, so a missing function is reported as well as an empty one.
            if (event.function.empty()) ctx.Error("an event needs the name of the operation it calls");
            if (ev.contains("text")) {
                ReadContext::Scope f(ctx, "text");
                Codec<std::string>::Read(ev["text"], event.text, ctx);
            }
            clip->events.push_back(std::move(event));
        }
        // Recipes may list events in any order; the stable sort keeps events at the same time in
        // the order they were written.
        std::stable_sort(clip->events.begin(), clip->events.end(),
                         [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    }
    return clip;
}

}  // namespace ct
