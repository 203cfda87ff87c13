/*
 * Keeps keys sorted by time as they are added, so that evaluation can find a time's two neighbours
 * by binary search and blend them with cubic Hermite weights. JSON reading adds keys the same way,
 * so a list out of order is sorted too.
 */
#include "platform/tween/curve.h"

#include <algorithm>

namespace ct {

Curve::Curve(std::initializer_list<Keyframe> keys) {
    for (const Keyframe& k : keys) AddKey(k);
}

Curve Curve::Linear(float t0, float v0, float t1, float v1) {
    float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0;
    return {{t0, v0, slope, slope}, {t1, v1, slope, slope}};
}

Curve Curve::EaseInOut(float t0, float v0, float t1, float v1) { return {{t0, v0, 0, 0}, {t1, v1, 0, 0}}; }

void Curve::AddKey(Keyframe key) {
    auto at = std::upper_bound(keys_.begin(), keys_.end(), key.time,
                               [](float t, const Keyframe& k) { return t < k.time; });
    keys_.insert(at, key);
}

float Curve::Evaluate(float time) const {
    if (keys_.empty()) return 0;
    if (time <= keys_.front().time) return keys_.front().value;
    if (time >= keys_.back().time) return keys_.back().value;
    // The returns above leave a time between the first and last key, so next has a key before it,
    // and a.time <= time < b.time keeps span above zero even where keys share a time.
    auto next = std::upper_bound(keys_.begin(), keys_.end(), time,
                                 [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& a = *(next - 1);
    const Keyframe& b = *next;
    const float span = b.time - a.time;
    const float s = (time - a.time) / span;
    const float s2 = s * s, s3 = s2 * s;
    // Tangents are slopes per unit of time, so span scales them to s. Halfway from (0, 0) to (2,
    // 4) with flat tangents, s is 0.5 and the result 0.5 * 4 = 2.
    return (2 * s3 - 3 * s2 + 1) * a.value + (s3 - 2 * s2 + s) * span * a.outTangent +
           (-2 * s3 + 3 * s2) * b.value + (s3 - s2) * span * b.inTangent;
}

float Curve::EvaluateAsEase(float t) const {
    if (keys_.empty()) return t;
    const float first = keys_.front().time, last = keys_.back().time;
    return Evaluate(first + (last - first) * t);
}

void Codec<Curve>::Read(const Json& j, Curve& curve, ReadContext& ctx) {
    curve = Curve();
    if (j.is_null()) return;
    if (!j.is_array()) {
        ctx.Error("expected a list of keys");
        return;
    }
    for (size_t i = 0; i < j.size(); ++i) {
        ReadContext::Scope scope(ctx, "[" + std::to_string(i) + "]");
        const Json& k = j[i];
        if (!k.is_array() || (k.size() != 2 && k.size() != 4)) {
            ctx.Error("expected [time, value] or [time, value, inTangent, outTangent]");
            continue;
        }
        double v[4] = {0, 0, 0, 0};
        bool ok = true;
        // ReadNumber comes before && so that it runs for the later numbers even after one has
        // failed; a single failure drops the whole key.
        for (size_t n = 0; n < k.size(); ++n) ok = detail::ReadNumber(k[n], v[n], ctx, false) && ok;
        if (ok)
            curve.AddKey({static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2]),
                          static_cast<float>(v[3])});
    }
}

Json Codec<Curve>::Write(const Curve& curve, WriteContext&) {
    Json out = Json::array();
    for (const Keyframe& k : curve.keys()) {
        if (k.inTangent == 0 && k.outTangent == 0)
            out.push_back(Json::array({k.time, k.value}));
        else
            out.push_back(Json::array({k.time, k.value, k.inTangent, k.outTangent}));
    }
    return out;
}

}  // namespace ct
