#pragma once
// Sound as samples: clips are built from the recipes under assets/sounds/ when first used, and shared.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/scene/codec.h"

namespace ct {

struct AudioClip {
    std::string name;            ///< the recipe's name under sounds/, "ui_click"
    int rate = 48000;            ///< frames per second
    int channels = 1;            ///< 1 or 2
    std::vector<float> samples;  ///< interleaved, -1…1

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
