/*
 * Builds clips from their JSON recipes when first asked for and keeps them in the Application's
 * SoundLibrary. Scene data arrives through the codec and code through LoadClip, and both end in
 * SoundLibrary::Load. Failures are cached with their errors, so a broken recipe is built once but
 * reported to each caller that passes a list. The check registered at start-up takes the same path
 * for the recipes under sounds/.
 */
#include "platform/audio/audio_clip.h"

#include <filesystem>

#include "platform/assets/asset_check.h"
#include "platform/assets/assets.h"
#include "platform/audio/sound_recipe.h"
#include "platform/core/application.h"

namespace ct {

ClipRef SoundLibrary::Load(std::string_view name, std::vector<AssetError>* errors) {
    auto it = cache_.find(std::string(name));
    if (it == cache_.end()) {
        Entry e;
        const std::string file = "sounds/" + std::string(name) + ".json";
        std::string error;
        // An empty name skips the lookup, which would otherwise ask for "sounds/.json".
        const Json* recipe = name.empty() ? nullptr : Application::Current().assets().LoadJson(file, &error);
        if (!recipe) {
            e.errors.push_back({file, "", name.empty() ? "no sound name" : error});
        } else {
            ReadContext ctx;
            ctx.file = file;
            e.clip = BuildSound(*recipe, std::string(name), ctx);
            // Stored whether or not a clip came out, so success is told by the clip and not by an
            // empty list.
            e.errors = std::move(ctx.errors);
        }
        it = cache_.emplace(std::string(name), std::move(e)).first;
    }
    if (errors) errors->insert(errors->end(), it->second.errors.begin(), it->second.errors.end());
    return it->second.clip;
}

ClipRef LoadClip(std::string_view name, std::vector<AssetError>* errors) {
    return Application::Current().Get<SoundLibrary>().Load(name, errors);
}

void Codec<ClipRef>::Read(const Json& j, ClipRef& v, ReadContext& ctx) {
    // Cleared first, so that null or a bad value does not leave an earlier clip in place. Null
    // itself is valid and means no sound.
    v = nullptr;
    if (j.is_null()) return;
    if (!j.is_string()) {
        ctx.Error("expected the name of a sound under sounds/");
        return;
    }
    // Gathered apart from ctx, so that the recipe's first error becomes part of one message at the
    // place that names the sound.
    std::vector<AssetError> errors;
    v = LoadClip(j.get<std::string>(), &errors);
    if (!v)
        ctx.Error("sound \"" + j.get<std::string>() + "\" cannot be built" +
                  (errors.empty() ? "" : ": " + errors.front().ToText()));
}

namespace {
/// Every recipe under sounds/ builds.
const bool kRecipeCheck = [] {
    RegisterAssetCheck({"sounds", [](Assets& assets, std::vector<AssetError>& out) {
                            // A missing sounds folder sets ec and yields no entries, so it is not
                            // an error here.
                            std::error_code ec;
                            std::vector<std::string> names;
                            for (auto& e : std::filesystem::directory_iterator(assets.root() / "sounds", ec))
                                if (e.path().extension() == ".json")
                                    names.push_back(e.path().stem().string());
                            std::sort(names.begin(), names.end());
                            for (auto& n : names) LoadClip(n, &out);
                        }});
    return true;
}();
}  // namespace

}  // namespace ct
