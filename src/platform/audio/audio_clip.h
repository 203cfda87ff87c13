#pragma once
// Sound as samples: clips are built from the recipes under assets/sounds/ when first used, and shared.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/scene/codec.h"

namespace ct {

struct AudioClip {
    std::string name;  ///< the recipe's name under sounds/, "ui_click"
    int rate = 48000;  ///< frames per second
    int channels = 1;  ///< 1 or 2
    /// Interleaved, 16 bits, full scale ±32767: what the output plays, at half the room of floats. The mix
    /// reads them as floats (ToFloat) and turns its sum back to 16 bits the same way (ToSample), so a
    /// clip played at full gain reaches the output unchanged.
    std::vector<int16_t> samples;

    static constexpr float kFullScale = 32767.f;
    /// -1…1 (clamped) to the nearest step.
    static int16_t ToSample(float v) {
        return static_cast<int16_t>(std::lrint(std::clamp(v, -1.f, 1.f) * kFullScale));
    }
    static float ToFloat(int16_t s) { return static_cast<float>(s) * (1.f / kFullScale); }
    /// Sample i (interleaved) in -1…1.
    float at(size_t i) const { return ToFloat(samples[i]); }

    int frames() const { return channels ? static_cast<int>(samples.size()) / channels : 0; }
    /// Seconds.
    float length() const { return rate ? static_cast<float>(frames()) / static_cast<float>(rate) : 0.f; }
};

using ClipRef = std::shared_ptr<const AudioClip>;

/// The clips of a run, built from their recipes once and cached. A service of the Application.
class SoundLibrary {
public:
    /// The clip of "sounds/<name>.json"; none, with the errors (file and place), when it cannot be built.
    ClipRef Load(std::string_view name, std::vector<AssetError>* errors = nullptr);

private:
    struct Entry {
        ClipRef clip;
        std::vector<AssetError> errors;
    };
    std::unordered_map<std::string, Entry> cache_;
};

/// The clip of a recipe name in the running game's library; none when it cannot be built.
ClipRef LoadClip(std::string_view name, std::vector<AssetError>* errors = nullptr);

/// A clip in scene data is the name of its recipe.
template <>
struct Codec<ClipRef> {
    static std::string Kind() { return "sound"; }
    static void Read(const Json& j, ClipRef& v, ReadContext& ctx);
    static Json Write(const ClipRef& v, WriteContext&) { return v ? Json(v->name) : Json(nullptr); }
};

}  // namespace ct
