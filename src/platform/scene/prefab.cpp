/*
 * Builds object trees from JSON descriptions and saves them back; a clone is simply a save
 * followed by a build. Builder walks a description recursively, and mistakes are collected in the
 * ReadContext while the rest is still built. Object references are looked up through
 * ctx.findObject, which is swapped as the build enters a template and restored afterwards.
 * Instantiating and cloning then resolve the deferred references, report errors, place the root
 * and call RefreshActive once, in that order.
 */
#include "platform/scene/prefab.h"

#include "platform/assets/assets.h"
#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/core/text.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/scene/world.h"

namespace ct {

// Writes private flags directly. GameObject::SetActive would call RefreshActive on a half-built
// tree, so the builder sets the bare flag instead.
struct PrefabAccess {
    static void SetActiveSelf(GameObject& go, bool active) { go.activeSelf_ = active; }
    static void SetEnabledQuietly(Component& c, bool enabled) { c.enabled_ = enabled; }
    static void Preload(Component& c) { c.OnPreload(); }
};

namespace {

World& W() { return Application::Current().world(); }

std::function<GameObject*(std::string_view)> RootFinder(GameObject* root) {
    // The finder keeps a handle rather than the pointer, so a call after the root is destroyed
    // finds nothing instead of reading freed memory.
    Handle h = root->handle();
    return [h](std::string_view path) -> GameObject* {
        auto* go = static_cast<GameObject*>(Resolve(h));
        if (!go) return nullptr;
        if (path.empty()) return go;
        // A path starting with '@' is a chain of child indexes: "@1/0" takes child 1 of the root
        // and then child 0 of that one. One bad number or missing child fails the whole path.
        if (path[0] == '@') {
            Transform* t = &go->transform();
            for (auto& part : Split(path.substr(1), '/')) {
                if (part.empty()) continue;
                long long i;
                if (!ParseInt(part, i) || !(t = t->GetChild(static_cast<int>(i)))) return nullptr;
            }
            return &t->gameObject();
        }
        Transform* t = go->transform().Find(path);
        return t ? &t->gameObject() : nullptr;
    };
}

std::function<GameObject*(std::string_view)> SceneFinder(Scene& scene) {
    // The scene is captured by reference, so the finder must not be used after the scene is gone.
    return [&scene](std::string_view path) -> GameObject* {
        auto slash = path.find('/');
        std::string_view first = path.substr(0, slash);
        // Roots may share a name. For "A/B", a root A without a B below it is passed over and the
        // next A is tried.
        for (GameObject* r : scene.roots()) {
            if (r->name() != first) continue;
            if (slash == std::string_view::npos) return r;
            if (Transform* t = r->transform().Find(path.substr(slash + 1))) return &t->gameObject();
        }
        return nullptr;
    };
}

struct Builder {
    ReadContext& ctx;
    Scene& scene;
    std::vector<std::string> templates;  // being built, to refuse a template that uses itself

    // With `templateRoot` set, references inside the description are relative to the object being
    // built; otherwise they go through the finder already in place. The result is null for a
    // description that is not an object or for a template that cannot be used, with the reason in
    // ctx.
    GameObject* Build(const Json& d, Transform* parent, bool templateRoot) {
        if (!d.is_object()) {
            ctx.Error("expected the description of an object");
            return nullptr;
        }
        if (auto t = d.find("template"); t != d.end()) return BuildUse(d, *t, parent, templateRoot);
        std::string name = "GameObject";
        if (auto n = d.find("name"); n != d.end() && n->is_string()) name = n->get<std::string>();
        GameObject& go = W().NewObject(name, scene, parent);
        auto saved = ctx.findObject;
        if (templateRoot) ctx.findObject = RootFinder(&go);
        Apply(d, go, false);
        if (templateRoot) ctx.findObject = saved;
        return &go;
    }

    GameObject* BuildUse(const Json& d, const Json& pathJson, Transform* parent, bool templateRoot) {
        ReadContext::Scope s(ctx, "template");
        if (!pathJson.is_string()) {
            ctx.Error("expected the resource path of a template");
            return nullptr;
        }
        std::string path = pathJson.get<std::string>();
        // The list holds just the chain of templates now being built. Using one template twice
        // side by side is therefore allowed, while A using B using A is refused, since the chain
        // is still A, B when A comes up again.
        if (std::find(templates.begin(), templates.end(), path) != templates.end()) {
            ctx.Error("template \"" + path + "\" uses itself");
            return nullptr;
        }
        auto& assets = Application::Current().assets();
        std::string error;
        const Json* t = assets.LoadResourceJson(path, &error);
        if (!t) {
            ctx.Error(error);
            return nullptr;
        }
        // Errors inside the template name the template's file.
        std::string file = std::move(ctx.file);
        auto place = std::move(ctx.place);
        ctx.file = assets.ResourceFileName(path);
        ctx.place.clear();
        templates.push_back(path);
        GameObject* go = Build(*t, parent, true);
        templates.pop_back();
        // The caller's file and place return before the use's own keys are applied, so mistakes in
        // those keys are reported against the file that wrote them.
        ctx.file = std::move(file);
        ctx.place = std::move(place);
        if (go) {
            // A template whose root is itself a use: its own references are relative to that root.
            auto saved = ctx.findObject;
            if (templateRoot) ctx.findObject = RootFinder(go);
            // The use's keys go on top of the finished template and win over it. Passing true
            // makes component entries change what the template made instead of adding second
            // copies.
            Apply(d, *go, true);
            if (templateRoot) ctx.findObject = saved;
        }
        return go;
    }

    // Applies the keys in the order the JSON object yields them. A key with an unfit value is
    // reported and the others still take effect.
    void Apply(const Json& d, GameObject& go, bool isUse) {
        for (auto& [key, value] : d.items()) {
            ReadContext::Scope s(ctx, key);
            if (key == "template" || key == "note") continue;
            if (key == "name") {
                if (value.is_string())
                    go.SetName(value.get<std::string>());
                else
                    ctx.Error("expected text");
            } else if (key == "tag") {
                if (value.is_string())
                    go.SetTag(value.get<std::string>());
                else
                    ctx.Error("expected text");
            } else if (key == "layer") {
                int layer = 0;
                Codec<int>::Read(value, layer, ctx);
                // An out-of-range layer is reported and still passed on, where SetLayer keeps the
                // low five bits: 40 ends up as 8.
                if (layer < 0 || layer > 31) ctx.Error("a layer is 0 to 31");
                go.SetLayer(layer);
            } else if (key == "active") {
                bool active = true;
                Codec<bool>::Read(value, active, ctx);
                PrefabAccess::SetActiveSelf(go, active);
            } else if (key == "position" || key == "rotation" || key == "scale") {
                // The key doubles as the field name. The lookup is not checked, so each transform
                // type has to describe all three fields.
                go.transform().type().FindField(key)->read(&go.transform(), value, ctx);
            } else if (key == "components") {
                ReadComponents(value, go, isUse);
            } else if (key == "children") {
                if (!value.is_array()) {
                    ctx.Error("expected a list of objects");
                    continue;
                }
                // In a use, these objects are added to the children the template already made;
                // they replace none of them. An entry that fails is reported and its siblings are
                // still built.
                for (size_t i = 0; i < value.size(); ++i) {
                    ReadContext::Scope c(ctx, "[" + std::to_string(i) + "]");
                    Build(value[i], &go.transform(), false);
                }
            } else if (key == "override") {
                if (!value.is_object()) {
                    ctx.Error("expected paths of descendants with their changes");
                    continue;
                }
                // Paths are relative to this object. Each change is applied as a use, so it alters
                // the descendant's existing components and may hold a further "override" of its
                // own.
                for (auto& [path, change] : value.items()) {
                    ReadContext::Scope c(ctx, path);
                    Transform* t = go.transform().Find(path);
                    if (!t)
                        ctx.Error("no descendant at this path");
                    else if (!change.is_object())
                        ctx.Error("expected the changes of an object");
                    else
                        Apply(change, t->gameObject(), true);
                }
            } else {
                ctx.Error("unknown key");
            }
        }
    }

    void ReadComponents(const Json& list, GameObject& go, bool isUse) {
        if (!list.is_array()) {
            ctx.Error("expected a list of components");
            return;
        }
        // Each component can be taken by one entry. If the template made two of a type and the use
        // lists three, the first two entries change those in order and the third adds a new one.
        // New components are recorded too, so a later entry does not take them.
        std::vector<Component*> matched;
        for (size_t i = 0; i < list.size(); ++i) {
            ReadContext::Scope s(ctx, "[" + std::to_string(i) + "]");
            const Json& c = list[i];
            if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
                ctx.Error("expected a component with a \"type\"");
                continue;
            }
            std::string typeName = c["type"].get<std::string>();
            const TypeInfo* type = TypeInfo::Find(typeName);
            // Abstract types are refused because an instance may have to be created below.
            if (!type || !type->IsComponent() || type->IsAbstract()) {
                ctx.Error("unknown component type \"" + typeName + "\"");
                continue;
            }
            Component* target = nullptr;
            // An object has exactly one transform, so a transform entry goes to ReplaceTransform
            // and never adds a component.
            if (type->IsA(TypeOf<Transform>())) target = &W().ReplaceTransform(go, *type);
            if (!target && isUse) {
                // The type has to be the very same one: an entry for a base type leaves a derived
                // component alone and adds its own.
                for (auto& existing : go.components())
                    if (&existing->type() == type &&
                        std::find(matched.begin(), matched.end(), existing.get()) == matched.end()) {
                        target = existing.get();
                        break;
                    }
            }
            // GameObject::AddComponent would create and enable the component at once on an active
            // object, before its fields were read, so the world is asked directly.
            if (!target) target = &W().NewComponent(go, *type);
            matched.push_back(target);
            void* p = type->Cast(target);
            for (auto& [key, value] : c.items()) {
                if (key == "type" || key == "note") continue;
                ReadContext::Scope f(ctx, key);
                if (key == "enabled") {
                    bool enabled = true;
                    Codec<bool>::Read(value, enabled, ctx);
                    // Only the flag is written; nothing is enabled or disabled in the middle of a
                    // build.
                    PrefabAccess::SetEnabledQuietly(*target, enabled);
                    continue;
                }
                // A component's own field named "type" is written "@type", beside the component's type.
                const FieldInfo* field = type->FindField(key == "@type" ? std::string_view("type") : key);
                if (!field) {
                    ctx.Error("unknown field of " + typeName);
                    continue;
                }
                field->read(p, value, ctx);
            }
        }
    }
};

// Writes what differs from the defaults, under the same keys that Builder::Apply reads. Templates
// are not recorded: the objects they made are spelled out in full, children included.
Json SaveObject(const GameObject& go, WriteContext& wc) {
    Json o = Json::object();
    o["name"] = go.name();
    if (go.tag() != "Untagged") o["tag"] = go.tag();
    if (go.layer() != 0) o["layer"] = go.layer();
    if (!go.activeSelf()) o["active"] = false;
    const Transform& t = go.transform();
    // The object's own keys hold what every transform has; a derived one adds its entry below.
    const TypeInfo& plain = TypeOf<Transform>();
    const Json& tdef = plain.Defaults();
    for (auto& f : plain.fields()) {
        Json v = f.write(plain.Cast(&t), wc);
        // The lookup by [] on a constant object needs a default for each plain transform field.
        // The component loop below uses find instead and writes a field that has no default.
        if (v != tdef[f.name]) o[f.name] = v;
    }
    Json comps = Json::array();
    for (auto& c : go.components()) {
        // A derived transform is listed by its type, with what it adds to a plain one.
        if (c.get() == &t && &t.type() == &TypeOf<Transform>()) continue;
        const TypeInfo& type = c->type();
        Json entry = {{"type", type.name()}};
        if (!c->enabled()) entry["enabled"] = false;
        const Json& defaults = type.Defaults();
        for (auto& f : type.fields()) {
            Json v = f.write(type.Cast(c.get()), wc);
            auto d = defaults.find(f.name);
            // The entry's "type" key already holds the component's type, so a field of that name
            // goes under "@type", which ReadComponents maps back.
            if (d == defaults.end() || *d != v) entry[f.name == "type" ? "@type" : f.name] = std::move(v);
        }
        // An entry left with nothing but its type is still kept, because it records that the
        // component exists.
        comps.push_back(std::move(entry));
    }
    if (!comps.empty()) o["components"] = std::move(comps);
    Json kids = Json::array();
    for (Transform* child : t.children()) kids.push_back(SaveObject(child->gameObject(), wc));
    if (!kids.empty()) o["children"] = std::move(kids);
    return o;
}

void Report(const ReadContext& ctx) {
    for (auto& e : ctx.errors) Log::Error(e.ToText());
}

GameObject* InstantiateTemplate(std::string_view path, Transform* parent, const vec3* pos, const quat* rot) {
    auto& app = Application::Current();
    ReadContext ctx;
    ctx.file = std::string(path);
    Scene& scene = parent ? parent->gameObject().scene() : SceneManager::GetActiveScene();
    Builder b{ctx, scene, {}};
    // The path is wrapped in a description with a single "template" key, so loading, error places
    // and the check for self-use all come from BuildUse.
    Json use = {{"template", std::string(path)}};
    GameObject* go = b.Build(use, parent, false);
    // A reference may name an object described later in the file, so the deferred ones wait until
    // the whole tree stands.
    ctx.ResolveDeferred();
    Report(ctx);
    if (!go) return nullptr;
    // Given values are set after the build and so replace those from the template.
    if (pos) go->transform().SetPosition(*pos);
    if (rot) go->transform().SetRotation(*rot);
    app.world().RefreshActive(*go);
    return go;
}

GameObject& Clone(const GameObject& original, Transform* parent, const vec3* pos, const quat* rot) {
    // The copy carries over what the type descriptions can write; other state starts as it does in
    // a newly built component.
    Json desc = Prefab::Save(original, true);
    ReadContext ctx;
    ctx.file = original.name();
    Scene& scene = parent ? parent->gameObject().scene() : SceneManager::GetActiveScene();
    Builder b{ctx, scene, {}};
    // The result needs no null check: a saved description is an object and has no "template" key,
    // so Build cannot fail on it. Passing true makes references within the copied tree start from
    // the copy's root.
    GameObject* go = b.Build(desc, parent, true);
    ctx.ResolveDeferred();
    Report(ctx);
    // The suffix piles up: a copy of "Crate" is "Crate(Clone)", and a copy of that is
    // "Crate(Clone)(Clone)".
    go->SetName(original.name() + "(Clone)");
    if (!parent) {
        // A copy keeps the original's place in the world.
        go->transform().SetPosition(original.transform().position());
        go->transform().SetRotation(original.transform().rotation());
    }
    // Explicit values come last, so they win over the saved ones and over the original's place.
    if (pos) go->transform().SetPosition(*pos);
    if (rot) go->transform().SetRotation(*rot);
    Application::Current().world().RefreshActive(*go);
    return *go;
}

}  // namespace

// Only builds. Resolving deferred references, reporting errors and calling RefreshActive are left
// to the caller, who must also expect null.
GameObject* Prefab::Build(const Json& desc, Scene& scene, Transform* parent, ReadContext& ctx) {
    Builder b{ctx, scene, {}};
    return b.Build(desc, parent, true);
}

std::vector<GameObject*> Prefab::BuildScene(const Json& file, Scene& scene, ReadContext& ctx) {
    std::vector<GameObject*> roots;
    if (!file.is_object()) {
        ctx.Error("expected a scene: an object with \"objects\"");
        return roots;
    }
    auto saved = ctx.findObject;
    ctx.findObject = SceneFinder(scene);
    Builder b{ctx, scene, {}};
    for (auto& [key, value] : file.items()) {
        if (key == "objects") {
            ReadContext::Scope s(ctx, "objects");
            if (!value.is_array()) {
                ctx.Error("expected a list of objects");
                continue;
            }
            for (size_t i = 0; i < value.size(); ++i) {
                ReadContext::Scope e(ctx, "[" + std::to_string(i) + "]");
                // Roots are built with `templateRoot` false, so their references are paths through
                // the scene. A root that fails is left out of the result.
                if (GameObject* go = b.Build(value[i], nullptr, false)) roots.push_back(go);
            }
        } else if (key != "settings" && key != "note") {
            ReadContext::Scope s(ctx, key);
            ctx.Error("unknown key");
        }
    }
    ctx.ResolveDeferred();
    // The previous finder returns only after the deferred references are resolved, so that the
    // scene's finder is still installed during that step.
    ctx.findObject = saved;
    return roots;
}

Json Prefab::Save(const GameObject& root, bool forCopy) {
    WriteContext wc;
    wc.root = &root;
    wc.forCopy = forCopy;
    return SaveObject(root, wc);
}

Json Prefab::Save(const GameObject& root, WriteContext& wc) { return SaveObject(root, wc); }

// Reading the fields is what finds mistakes, so the description is really built, in a scene of its
// own that is closed again. RefreshActive is not called here, and the errors stay in ctx for the
// caller.
void Prefab::Check(const Json& desc, ReadContext& ctx) {
    Scene& scratch = SceneManager::CreateScene("(check)");
    Builder b{ctx, scratch, {}};
    b.Build(desc, nullptr, true);
    ctx.ResolveDeferred();
    SceneManager::CloseScene(scratch);
}

GameObject* Instantiate(std::string_view templatePath, Transform* parent) {
    return InstantiateTemplate(templatePath, parent, nullptr, nullptr);
}

GameObject* Instantiate(std::string_view templatePath, vec3 position, quat rotation, Transform* parent) {
    return InstantiateTemplate(templatePath, parent, &position, &rotation);
}

GameObject& Instantiate(const GameObject& original, Transform* parent) {
    return Clone(original, parent, nullptr, nullptr);
}

GameObject& Instantiate(const GameObject& original, vec3 position, quat rotation, Transform* parent) {
    return Clone(original, parent, &position, &rotation);
}

int TemplateLinks::Clear(GameObject& object) {
    auto* links = Application::Current().Find<TemplateLinks>();
    // Without the service, or with no unlink function set in it, nothing is done and the count is
    // 0.
    if (!links || !links->unlink) return 0;
    int count = 0;
    // Handles are kept instead of pointers because an unlink call may destroy objects still
    // waiting in the list.
    std::vector<Handle> todo = {object.handle()};
    while (!todo.empty()) {
        auto* go = static_cast<GameObject*>(Resolve(todo.back()));
        todo.pop_back();
        if (!go) continue;
        count += links->unlink(*go);
        // The children are read after the unlink call, so they reflect what it changed. A child
        // whose own flag is off is skipped with everything below it, while the starting object is
        // handled whatever its flag.
        for (Transform* child : go->transform().children())
            if (child->gameObject().activeSelf()) todo.push_back(child->gameObject().handle());
    }
    return count;
}

bool TemplateExists(std::string_view templatePath) {
    return Application::Current().assets().FindResource(templatePath).has_value();
}

void PreloadTemplate(std::string_view templatePath) {
    // OnPreload needs real components, so the template is built in a scratch scene. Deferred
    // references are not resolved here, so OnPreload must not count on them.
    W().WithScratchScene("(preload)", [&](Scene& scratch) {
        ReadContext ctx;
        ctx.file = std::string(templatePath);
        Builder b{ctx, scratch, {}};
        const GameObject* go = b.Build(Json{{"template", std::string(templatePath)}}, nullptr, false);
        if (!go) return;
        // Passing true includes inactive objects, whose components need preloading as well.
        for (Component* c : go->GetComponentsInChildren<Component>(true)) PrefabAccess::Preload(*c);
    });
}

void Codec<TemplateRef>::Read(const Json& j, TemplateRef& v, ReadContext& ctx) {
    if (j.is_null()) {
        v.path.clear();
        return;
    }
    if (!j.is_string()) {
        ctx.Error("expected the resource path of a template");
        return;
    }
    // The path is stored before the check, so a reference to a missing template is reported but
    // keeps its text. Without a running application there are no assets to ask and the check is
    // left out.
    v.path = j.get<std::string>();
    if (Application* app = Application::TryCurrent(); app && !app->assets().FindResource(v.path))
        ctx.Error("no template \"" + v.path + "\"");
}

}  // namespace ct
