/*
 * Turns resource paths into shared rigs, clips and animator graphs. Each public loader goes
 * through Load, which answers from its cache or runs the Read specialisation for the type, logs
 * the errors gathered in the ReadContext and remembers the outcome, failure included. Clips and
 * graphs first load the rig they name, since their bones and masks are checked against it. Check
 * runs the same readers but returns the errors instead of logging and caching the result, and the
 * asset check registered at the end calls it for the JSON resources under "Anim/".
 */
#include "platform/animation/library.h"

#include "platform/animation/clip.h"
#include "platform/animation/graph.h"
#include "platform/animation/skeleton.h"
#include "platform/assets/asset_check.h"
#include "platform/assets/assets.h"
#include "platform/core/application.h"
#include "platform/core/log.h"

namespace ct {

namespace {
std::string FileOf(Assets& assets, std::string_view path) { return assets.ResourceFileName(path); }

// Anything but an object with a text "rig" gives the default rig, so a recipe for the usual
// skeleton need not name it.
std::string RigOf(const Json& j) {
    if (j.is_object() && j.contains("rig") && j["rig"].is_string()) return j["rig"].get<std::string>();
    return AnimationLibrary::kDefaultRig;
}

bool IsRigPath(std::string_view p) { return p.starts_with("Anim/Rigs/"); }
bool IsClipPath(std::string_view p) { return p.starts_with("Anim/Clips/"); }
}  // namespace

void Codec<AnimationAsset>::Read(const Json& j, AnimationAsset& v, ReadContext& ctx) {
    if (j.is_null()) {
        v.path.clear();
        return;
    }
    // An empty path passes as "no asset". Without a current application there are no resources to
    // look in, so the path is then taken unchecked. An unknown path is reported but stays in `v`.
    if (!j.is_string()) {
        ctx.Error("expected a resource path");
        return;
    }
    v.path = j.get<std::string>();
    if (Application* app = Application::TryCurrent();
        app && !v.empty() && !app->assets().FindResource(v.path))
        ctx.Error("no resource \"" + v.path + "\"");
}

namespace {
/// A resource parsed as JSON; none, with the reason in `ctx`, when it is missing or does not parse.
const Json* LoadOrReport(std::string_view path, ReadContext& ctx) {
    std::string error;
    const Json* j = Application::Current().assets().LoadResourceJson(path, &error);
    // The entry is pushed directly, under the resource path, because there is no place inside the
    // JSON to point at.
    if (!j) ctx.errors.push_back({std::string(path), "", error});
    return j;
}
}  // namespace

std::string AnimationLibrary::ClipPath(std::string_view name) {
    if (name.find('/') != std::string_view::npos) return std::string(name);
    return "Anim/Clips/" + std::string(name);
}

// The Read specialisations stand above Load because an explicit specialisation must be declared
// before the first use that would instantiate the template.
template <>
std::shared_ptr<const Rig> AnimationLibrary::Read<Rig>(std::string_view path, ReadContext& ctx) {
    const Json* j = LoadOrReport(path, ctx);
    if (!j) return nullptr;
    return Rig::Read(*j, std::string(path), ctx);
}

template <>
std::shared_ptr<const AnimationClip> AnimationLibrary::Read<AnimationClip>(std::string_view path,
                                                                           ReadContext& ctx) {
    const Json* j = LoadOrReport(path, ctx);
    if (!j) return nullptr;
    auto clip = AnimationClip::Read(*j, std::string(path), ctx);
    std::string rigPath = RigOf(*j);
    auto rig = LoadRig(rigPath);
    ReadContext::Scope s(ctx, "bones");
    // The clip is still returned here, but the recorded error makes Load discard it: a clip whose
    // bones cannot be checked is never handed out by LoadClip.
    if (!rig) {
        ctx.Error("no rig \"" + rigPath + "\" to check the bones against");
        return clip;
    }
    for (auto& c : clip->curves)
        if (rig->Find(c.bone) < 0) {
            ReadContext::Scope b(ctx, c.bone);
            ctx.Error("unknown bone in rig \"" + rigPath + "\"");
        }
    return clip;
}

template <>
std::shared_ptr<const AnimatorGraph> AnimationLibrary::Read<AnimatorGraph>(std::string_view path,
                                                                           ReadContext& ctx) {
    const Json* j = LoadOrReport(path, ctx);
    if (!j) return nullptr;
    std::string rigPath = RigOf(*j);
    auto rig = LoadRig(rigPath);
    // Reading goes on with a null rig, so that the graph's other errors come out in the same pass.
    if (!rig) ctx.Error("no rig \"" + rigPath + "\" to check the masks against");
    return AnimatorGraph::Read(*j, std::string(path), *this, rig.get(), ctx);
}

template <class T>
std::shared_ptr<const T> AnimationLibrary::Load(
    std::unordered_map<std::string, std::shared_ptr<const T>>& cache, std::string_view path) {
    std::string key(path);
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    cache[key] = nullptr;  // a recipe that names itself reads as none, and its errors are logged once
    ReadContext ctx;
    ctx.file = FileOf(Application::Current().assets(), path);
    auto value = Read<T>(path, ctx);
    for (auto& e : ctx.errors) Log::Error("{}", e.ToText());
    // One error is enough to drop the whole value, even if Read returned an object. The null is
    // cached too, so later loads neither retry nor log again.
    if (!ctx.errors.empty()) value = nullptr;
    // Looked up by key again, not through a kept iterator: nested loads during Read may have added
    // entries and rehashed the map.
    cache[key] = value;
    return value;
}

std::shared_ptr<const Rig> AnimationLibrary::LoadRig(std::string_view path) { return Load(rigs_, path); }

std::shared_ptr<const AnimationClip> AnimationLibrary::LoadClip(std::string_view path) {
    // The path is expanded before it becomes the cache key, so "Walk" and "Anim/Clips/Walk" share
    // one entry.
    return Load(clips_, ClipPath(path));
}

std::shared_ptr<const AnimatorGraph> AnimationLibrary::LoadGraph(std::string_view path) {
    return Load(graphs_, path);
}

// Only the recipe itself bypasses the cache; the rig it is checked against still comes from
// LoadRig. A path under neither the rig nor the clip prefix is read as a graph.
std::vector<AssetError> AnimationLibrary::Check(std::string_view path) {
    ReadContext ctx;
    ctx.file = FileOf(Application::Current().assets(), path);
    if (IsRigPath(path))
        Read<Rig>(path, ctx);
    else if (IsClipPath(path))
        Read<AnimationClip>(path, ctx);
    else
        Read<AnimatorGraph>(path, ctx);
    return std::move(ctx.errors);
}

namespace {
// Rigs, clips and graphs under "Anim/"; a graph's errors about its clips are the clips' own.
const bool kRegistered = [] {
    // Registered during static initialisation. The lambda asks for the application only when the
    // check runs, not when it is registered.
    RegisterAssetCheck({"animation", [](Assets& assets, std::vector<AssetError>& errors) {
                            auto& library = Application::Current().Get<AnimationLibrary>();
                            for (const std::string& path : assets.ListResources("Anim/")) {
                                auto file = assets.FindResource(path);
                                if (!file || file->extension() != ".json") continue;
                                auto found = library.Check(path);
                                errors.insert(errors.end(), found.begin(), found.end());
                            }
                        }});
    return true;
}();
}  // namespace

}  // namespace ct
