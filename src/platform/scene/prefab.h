#pragma once
// Objects from descriptions: scene files and templates (resources used by path with overrides), and
// copies of live objects. A description is JSON:
//
//   { "name": "Lamp", "tag": "Prop", "layer": 3, "active": true,
//     "position": [0, 4, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1],
//     "components": [ { "type": "PointLight", "range": 8 }, { "type": "Prop", "enabled": false } ],
//     "children": [ ... ] }
//
// A template use names a resource and changes what it needs:
//
//   { "template": "Props/Lamp", "name": "Lamp 3", "position": [10, 10, 4],
//     "components": [ { "type": "PointLight", "range": 5 } ],        // fields of its first PointLight
//     "override": { "Bulb": { "active": false } },                   // a descendant, by path
//     "children": [ ... ] }                                          // added
//
// References are paths: in a template relative to its root ("" is the root itself), in a scene from
// the scene's root objects ("Canvas/Panel/Play").
// A component's own field named "type" is written "@type", as "type" names the component's type.
#include <string>
#include <string_view>
#include <vector>

#include <functional>
#include "platform/core/math.h"

#include "platform/scene/codec.h"

namespace ct {

class GameObject;
class Transform;
class Scene;

struct Prefab {
    /// Builds a description's objects into a scene without running hooks. Errors go to `ctx`.
    static GameObject* Build(const Json& desc, Scene& scene, Transform* parent, ReadContext& ctx);
    /// Builds the root objects of a scene file.
    static std::vector<GameObject*> BuildScene(const Json& file, Scene& scene, ReadContext& ctx);
    /// Writes an object tree as a description; defaults are left out.
    static Json Save(const GameObject& root, bool forCopy = false);
    /// The same with references written as `wc` says (from a scene's roots, or relative to an
    /// enclosing template's root).
    static Json Save(const GameObject& root, WriteContext& wc);
    /// Checks a description without building it to the end (for the asset check).
    static void Check(const Json& desc, ReadContext& ctx);
};

/// A template by resource path, built and activated; its creation and enable hooks have run when this
/// returns. None, with a logged error naming the file and place, when it cannot be built.
GameObject* Instantiate(std::string_view templatePath, Transform* parent = nullptr);
GameObject* Instantiate(std::string_view templatePath, vec3 position, quat rotation,
                        Transform* parent = nullptr);
/// A copy of a live object tree; references inside the tree point into the copy.
GameObject& Instantiate(const GameObject& original, Transform* parent = nullptr);
GameObject& Instantiate(const GameObject& original, vec3 position, quat rotation,
                        Transform* parent = nullptr);
/// Whether a template exists at that resource path.
bool TemplateExists(std::string_view templatePath);
/// Loads what making the template will load (the models, sounds and pictures its fields name, and what
/// its components' creation hooks ask for), so that the first Instantiate of it finds all of it in the
/// caches. Nothing of the template is left, no hook but OnPreload runs and no error is reported: the
/// Instantiate reports them.
void PreloadTemplate(std::string_view templatePath);

/// An editor keeps the objects that came with a template use linked to that use, and saves them as
/// the use with its overrides. The editor that has a file open sets `unlink`; in the game no such link
/// is kept and it stays empty.
struct TemplateLinks {
    /// Makes the use that `object` belongs to (as its root or from inside it) plain objects, saved in
    /// full from then on. True when there was such a use.
    std::function<bool(GameObject&)> unlink;
    const void* owner = nullptr;  ///< who set `unlink`, so that only it takes it away

    /// Unlinks the uses found on `object` and its active descendants; how many there were.
    static int Clear(GameObject& object);
};

/// A template named in scene data: a resource path.
struct TemplateRef {
    std::string path;
    bool empty() const { return path.empty(); }
    bool operator==(const TemplateRef&) const = default;
};

template <>
struct Codec<TemplateRef> {
    static std::string Kind() { return "template"; }
    static void Read(const Json& j, TemplateRef& v, ReadContext& ctx);
    static Json Write(const TemplateRef& v, WriteContext&) {
        return v.path.empty() ? Json(nullptr) : Json(v.path);
    }
};

}  // namespace ct
