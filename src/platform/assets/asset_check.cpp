/*
 * Collects errors from three passes into one list: the build's scenes, the JSON resources, then
 * the registered checks. Scenes are really built into a scratch scene and closed again, while
 * resources are checked only when they look like templates. An unreadable document adds its error
 * and the pass goes on to the next one. Documents come from the cache of Assets, so a later check
 * that loads the same path gets the parsed result again.
 */
#include "platform/assets/asset_check.h"

#include "platform/assets/assets.h"
#include "platform/core/application.h"
#include "platform/scene/prefab.h"
#include "platform/scene/scene.h"
#include "platform/scene/world.h"

namespace ct {

namespace {
// A function-local static is built on the first call, so a check registered from another source
// file's static initialiser finds the list ready whatever the initialisation order.
std::vector<AssetCheck>& Checks() {
    static std::vector<AssetCheck> checks;  // registered by the program's parts, constant after start
    return checks;
}

// Told by content, not by folder: an audio library with just "groups" and "playlists" is passed
// over here and left to its own registered check.
bool LooksLikeTemplate(const Json& j) {
    return j.is_object() && (j.contains("components") || j.contains("children") || j.contains("template"));
}
}  // namespace

void RegisterAssetCheck(AssetCheck check) { Checks().push_back(std::move(check)); }

std::vector<AssetError> CheckAllAssets() {
    auto& assets = Application::Current().assets();
    std::vector<AssetError> errors;
    for (const std::string& name : SceneManager::AllSceneNames()) {
        std::string file = "scenes/" + name + ".json", error;
        const Json* j = assets.LoadJson(file, &error);
        if (!j) {
            errors.push_back({"", "", error});
            continue;
        }
        ReadContext ctx;
        ctx.file = file;
        Scene& scratch = SceneManager::CreateScene("(check " + name + ")");
        Prefab::BuildScene(*j, scratch, ctx);
        SceneManager::CloseScene(scratch);
        errors.insert(errors.end(), ctx.errors.begin(), ctx.errors.end());
    }
    for (const std::string& path : assets.ListResources("")) {
        auto file = assets.FindResource(path);
        // Listed paths carry no extension, so the file is looked up to learn its kind. Without
        // this test a picture or text file would be parsed as JSON and reported as a syntax error.
        if (!file || file->extension() != ".json") continue;
        std::string error;
        const Json* j = assets.LoadResourceJson(path, &error);
        std::string rel = std::filesystem::relative(*file, assets.root()).generic_string();
        if (!j) {
            errors.push_back({"", "", error});
            continue;
        }
        if (!LooksLikeTemplate(*j)) continue;
        ReadContext ctx;
        ctx.file = rel;
        Prefab::Check(*j, ctx);
        errors.insert(errors.end(), ctx.errors.begin(), ctx.errors.end());
    }
    for (auto& check : Checks()) check.run(assets, errors);
    return errors;
}

void ForEachJsonAsset(
    Assets& assets,
    const std::function<void(const Json& doc, const std::string& file, const std::string& resource)>& visit) {
    for (const std::string& name : SceneManager::AllSceneNames()) {
        const std::string file = "scenes/" + name + ".json";
        if (const Json* j = assets.LoadJson(file)) visit(*j, file, "");
    }
    for (const std::string& path : assets.ListResources("")) {
        auto file = assets.FindResource(path);
        if (!file || file->extension() != ".json") continue;
        // The ".json" can be put back because the extension was just tested: "Level/Level3" is
        // visited as "resources/Level/Level3.json".
        if (const Json* j = assets.LoadResourceJson(path)) visit(*j, "resources/" + path + ".json", path);
    }
}

}  // namespace ct
