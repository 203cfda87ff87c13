/*
 * Opens a scene or template file as live objects and writes edits back as small changes to the
 * JSON it was read from. Opening builds the objects, then MapDesc and MapUse tie them to the JSON
 * they came from, and TakeSnapshots stores their values. Rendering compares the live objects with
 * the snapshots and patches copies of those nodes. The recorded nodes are pointers into
 * `original_` and `addedUses_`, so neither may change or move while the document is in use.
 * Render, Changed and Save all go through EmitDocument.
 */
#include "tools/edit/document.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>

#include "platform/assets/assets.h"
#include "platform/core/application.h"
#include "platform/scene/game_object.h"
#include "platform/scene/prefab.h"
#include "platform/scene/scene.h"
#include "platform/scene/world.h"

namespace ct {

namespace {

const Json* Member(const Json& node, const char* key) {
    if (!node.is_object()) return nullptr;
    auto it = node.find(key);
    return it == node.end() ? nullptr : &*it;
}

/// The description keys an object has, with the values a plain description leaves out.
const Json& KeyDefaults() {
    static const Json defaults = [] {
        Json d = TypeOf<Transform>().Defaults();
        d["tag"] = "Untagged";
        d["layer"] = 0;
        d["active"] = true;
        return d;
    }();
    return defaults;
}

// Compares for the exact type. A plain Transform's fields are written as keys of the object
// itself, while a type derived from it is still treated as a component with an entry of its own.
bool IsPlainTransform(const Component& c) { return &c.type() == &TypeOf<Transform>(); }

/// The component's entry as a new description holds it: fields that differ from the defaults.
Json NewEntry(const Component& c, WriteContext& wc) {
    const TypeInfo& type = c.type();
    Json entry = {{"type", type.name()}};
    if (!c.enabled()) entry["enabled"] = false;
    const Json& defaults = type.Defaults();
    for (auto& f : type.fields()) {
        Json v = f.write(type.Cast(&c), wc);
        auto d = defaults.find(f.name);
        // A field without a known default is written in any case. In an entry "type" names the
        // component's type, so a field of that name goes under "@type".
        if (d == defaults.end() || *d != v) entry[f.name == "type" ? "@type" : f.name] = std::move(v);
    }
    return entry;
}

void FormatInto(const Json& v, int indent, std::string& out) {
    auto inlineText = [](const Json& j) {
        std::function<std::string(const Json&)> one = [&](const Json& x) -> std::string {
            if (x.is_array()) {
                std::string s = "[";
                for (size_t i = 0; i < x.size(); ++i) s += (i ? ", " : "") + one(x[i]);
                return s + "]";
            }
            if (x.is_object()) {
                std::string s = "{";
                bool first = true;
                for (auto& [k, e] : x.items()) {
                    s += (first ? "" : ", ") + Json(k).dump(-1, ' ', false) + ": " + one(e);
                    first = false;
                }
                return s + "}";
            }
            return x.dump(-1, ' ', false);
        };
        return one(j);
    };
    if (!v.is_structured() || v.empty()) {
        out += v.is_structured() ? (v.is_array() ? "[]" : "{}") : v.dump(-1, ' ', false);
        return;
    }
    // Short values, and lists of plain numbers, stay on one line.
    std::string flat = inlineText(v);
    bool scalars =
        v.is_array() && std::all_of(v.begin(), v.end(), [](const Json& e) { return e.is_primitive(); });
    bool nested = false;
    for (auto& e : v) nested = nested || (e.is_structured() && !e.empty());
    // Take a value that is 70 characters flat at indent 4. As a list of numbers, or an object
    // without filled children, it fits the 96 and stays on one line; with a filled child it is
    // over 60 and gets broken up. Empty lists and objects don't count as filled.
    if (flat.size() + static_cast<size_t>(indent) <= 96 && (scalars || !nested || flat.size() <= 60)) {
        out += flat;
        return;
    }
    const std::string pad(static_cast<size_t>(indent) + 2, ' ');
    out += v.is_array() ? "[\n" : "{\n";
    size_t i = 0;
    if (v.is_array()) {
        for (auto& e : v) {
            out += pad;
            FormatInto(e, indent + 2, out);
            out += (++i < v.size() ? ",\n" : "\n");
        }
    } else {
        for (auto& [k, e] : v.items()) {
            out += pad + Json(k).dump(-1, ' ', false) + ": ";
            FormatInto(e, indent + 2, out);
            out += (++i < v.size() ? ",\n" : "\n");
        }
    }
    out += std::string(static_cast<size_t>(indent), ' ') + (v.is_array() ? "]" : "}");
}

}  // namespace

std::string FormatJson(const Json& value) {
    std::string out;
    FormatInto(value, 0, out);
    return out;
}

// ---- Opening --------------------------------------------------------------------------------------

EditDocument::~EditDocument() {
    Application* app = Application::TryCurrent();
    // The hook captures a document, so it has to go with it. Another document opened since may
    // have taken the links over, and its hook must stay, hence the check of `owner`.
    if (auto* links = app ? app->Find<TemplateLinks>() : nullptr; links && links->owner == this) {
        links->unlink = nullptr;
        links->owner = nullptr;
    }
}

// Cuts the use that holds `object` loose from its template, by forgetting the origins of its root
// and of everything the template gave. Emit writes an object without an origin out in full. False
// means there was no template to part from.
bool EditDocument::Unlink(const GameObject& object) {
    auto it = origins_.find(Key(object.handle()));
    if (it == origins_.end() || it->second.kind == Kind::Plain) return false;
    // The whole use goes at once: the template must not give again what is now written out in full.
    const Handle use = it->second.kind == Kind::UseRoot ? object.handle() : it->second.use;
    // `use` is a copy, which matters here: erasing drops the very entry that `it` points to.
    // Objects the use added itself are of another kind and keep their origins.
    std::erase_if(origins_, [&](const auto& entry) {
        return entry.first == Key(use) || (entry.second.kind == Kind::Inside && entry.second.use == use);
    });
    return true;
}

bool EditDocument::Open(const std::filesystem::path& file, std::string& error) {
    file_ = file;
    TemplateLinks& links = Application::Current().Get<TemplateLinks>();
    links.unlink = [this](GameObject& object) { return Unlink(object); };
    links.owner = this;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot read " + file.string();
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    // Kept so that Render can give back the very same bytes, spacing included, while nothing has
    // changed.
    originalText_ = text.str();
    try {
        original_ = Json::parse(originalText_);
    } catch (const std::exception& e) {
        error = file.string() + ": not JSON: " + e.what();
        return false;
    }
    if (!original_.is_object()) {
        error = file.string() + ": neither a scene nor a template";
        return false;
    }
    isScene_ = original_.contains("objects");
    scene_ = &SceneManager::CreateScene(file.stem().string());
    SceneManager::SetActiveScene(*scene_);

    ReadContext ctx;
    ctx.file = file.string();
    if (isScene_) {
        auto roots = Prefab::BuildScene(original_, *scene_, ctx);
        if (ctx.errors.empty()) {
            const Json& objects = original_["objects"];
            for (size_t i = 0; i < roots.size() && i < objects.size(); ++i) MapDesc(objects[i], *roots[i]);
            for (GameObject* r : roots) TakeSnapshots(*r);
        }
    } else {
        GameObject* root = Prefab::Build(original_, *scene_, nullptr, ctx);
        // Has to come before TakeSnapshots, or whatever is still to be filled in would later look
        // like an edit.
        ctx.ResolveDeferred();
        if (root && ctx.errors.empty()) {
            root_ = root->handle();
            MapDesc(original_, *root);
            TakeSnapshots(*root);
        }
    }
    if (!ctx.errors.empty()) {
        for (auto& e : ctx.errors) error += (error.empty() ? "" : "\n") + e.ToText();
        return false;
    }
    return true;
}

void EditDocument::MapDesc(const Json& desc, GameObject& object) {
    if (desc.contains("template")) return MapUse(desc, object);
    Origin& o = origins_[Key(object.handle())];
    o = Origin{};
    o.kind = Kind::Plain;
    o.node = &desc;
    if (const Json* comps = Member(desc, "components")) {
        // live[0] is the object's transform. An entry of a transform type belongs to it; the
        // others take the live components from 1 on in order. So for [RectTransform, Button, Text]
        // entries 0, 1, 2 go to live 0, 1, 2, while [Button, Text] goes to live 1 and 2.
        size_t next = 1;
        const auto& live = object.components();
        for (size_t i = 0; i < comps->size(); ++i) {
            const Json& entry = (*comps)[i];
            const TypeInfo* type =
                entry.contains("type") ? TypeInfo::Find(entry["type"].get<std::string>()) : nullptr;
            if (type && type->IsA(TypeOf<Transform>()))
                o.entries[Key(live[0]->handle())] = static_cast<int>(i);
            else if (next < live.size())
                o.entries[Key(live[next++]->handle())] = static_cast<int>(i);
        }
    }
    if (const Json* kids = Member(desc, "children")) {
        for (size_t i = 0; i < kids->size(); ++i)
            if (Transform* child = object.transform().GetChild(static_cast<int>(i)))
                MapDesc((*kids)[i], child->gameObject());
    }
}

void EditDocument::MapUse(const Json& use, GameObject& object) {
    Origin& o = origins_[Key(object.handle())];
    o = Origin{};
    o.kind = Kind::UseRoot;
    o.node = &use;
    // Marks everything below as the template's first; mapAdded then overwrites the marks on the
    // children that the use brought itself. The other way round they would all end up as the
    // template's.
    MarkInside(object, object.handle(), "");
    // Children a use adds come after the template's own; so do those that its overrides add.
    auto mapAdded = [this](const Json* kids, GameObject& parent) {
        if (!kids || !kids->is_array()) return;
        // With 3 children from the template and 2 added by the use there are 5, so `first` is 3
        // and the added ones are at 3 and 4.
        const int first = parent.transform().childCount() - static_cast<int>(kids->size());
        for (size_t i = 0; i < kids->size(); ++i)
            if (Transform* child = parent.transform().GetChild(first + static_cast<int>(i)))
                MapDesc((*kids)[i], child->gameObject());
    };
    mapAdded(Member(use, "children"), object);
    if (const Json* over = Member(use, "override"); over && over->is_object()) {
        for (auto& [path, change] : over->items())
            if (Transform* t = object.transform().Find(path))
                mapAdded(Member(change, "children"), t->gameObject());
    }
}

// Passes the same `use` down to every depth, so objects of a template used inside this template
// count as part of the outer use too. `path` is made of names joined by slashes, counted from the
// use's root.
void EditDocument::MarkInside(GameObject& object, Handle use, const std::string& path) {
    auto* useRoot = static_cast<GameObject*>(Resolve(use));
    for (Transform* child : object.transform().children()) {
        std::string p = path.empty() ? child->gameObject().name() : path + "/" + child->gameObject().name();
        Origin& o = origins_[Key(child->gameObject().handle())];
        o = Origin{};
        o.kind = Kind::Inside;
        o.use = use;
        o.path = p;
        // An override finds its object by path. When two siblings are both called "Wheel", Find
        // gives one of them, and the other is marked as out of reach.
        o.addressable = useRoot && useRoot->transform().Find(p) == child;
        MarkInside(child->gameObject(), use, p);
    }
}

Json EditDocument::Keys(const GameObject& object, WriteContext& wc) const {
    Json k = Json::object();
    k["name"] = object.name();
    k["tag"] = object.tag();
    k["layer"] = object.layer();
    k["active"] = object.activeSelf();
    const TypeInfo& plain = TypeOf<Transform>();
    // Written through the plain Transform type even if the object has a derived one; what the
    // derived type has goes with its component entry.
    for (auto& f : plain.fields()) k[f.name] = f.write(plain.Cast(&object.transform()), wc);
    return k;
}

Json EditDocument::Fields(const Component& component, WriteContext& wc) {
    Json f = Json::object();
    const TypeInfo& type = component.type();
    for (auto& field : type.fields()) f[field.name] = field.write(type.Cast(&component), wc);
    return Json{{"enabled", component.enabled()}, {"fields", std::move(f)}};
}

void EditDocument::TakeSnapshots(GameObject& object) {
    WriteContext wc = MakeWriteContext();
    Snapshot& s = snapshots_[Key(object.handle())];
    s.keys = Keys(object, wc);
    Transform* parent = object.transform().parent();
    s.parent = parent ? parent->gameObject().handle() : Handle{};
    for (auto& c : object.components())
        if (!IsPlainTransform(*c)) s.fields[Key(c->handle())] = Fields(*c, wc);
    for (Transform* child : object.transform().children()) TakeSnapshots(child->gameObject());
}

GameObject* EditDocument::AddUse(const std::string& templatePath, GameObject* parent, const std::string& name,
                                 std::string& error) {
    // MapUse keeps a pointer to this description, so it is stored in the document before the
    // build. Its address must hold as further uses are added.
    Json& use = addedUses_.emplace_back(Json{{"template", templatePath}});
    if (!name.empty()) use["name"] = name;
    ReadContext ctx = MakeReadContext();
    GameObject* object = Prefab::Build(use, *scene_, parent ? &parent->transform() : nullptr, ctx);
    ctx.ResolveDeferred();
    if (!object || !ctx.errors.empty()) {
        for (auto& e : ctx.errors) error += (error.empty() ? "" : "\n") + e.ToText();
        // On errors a half-built object goes, and so does its description; nothing has been mapped
        // yet, so no origin is left pointing at it.
        if (object) Object::DestroyImmediate(object);
        addedUses_.pop_back();
        return nullptr;
    }
    MapUse(use, *object);
    TakeSnapshots(*object);
    // A new use is written with what differs from its template, so it starts from the template's values.
    return object;
}

// ---- Finding --------------------------------------------------------------------------------------

std::vector<GameObject*> EditDocument::Roots() const {
    if (isScene_) return scene_->roots();
    auto* root = static_cast<GameObject*>(Resolve(root_));
    return root ? std::vector<GameObject*>{root} : std::vector<GameObject*>{};
}

GameObject* EditDocument::Find(const std::string& path) const {
    if (!isScene_) {
        auto* root = static_cast<GameObject*>(Resolve(root_));
        if (!root) return nullptr;
        if (path == "." || path.empty() || path == root->name()) return root;
        Transform* t = root->transform().Find(path);
        return t ? &t->gameObject() : nullptr;
    }
    auto slash = path.find('/');
    std::string first = path.substr(0, slash);
    for (GameObject* r : scene_->roots()) {
        if (r->name() != first) continue;
        if (slash == std::string::npos) return r;
        // Several roots may share a name, so a miss moves on to the next: "Car/Wheel" finds the
        // Wheel of a second Car when the first has none.
        if (Transform* t = r->transform().Find(path.substr(slash + 1))) return &t->gameObject();
    }
    return nullptr;
}

std::string EditDocument::PathOf(const GameObject& object) const {
    if (!isScene_) {
        auto* root = static_cast<GameObject*>(Resolve(root_));
        if (&object == root) return ".";
        std::string path;
        for (const Transform* t = &object.transform(); t && t != &root->transform(); t = t->parent())
            path = path.empty() ? t->gameObject().name() : t->gameObject().name() + "/" + path;
        return path;
    }
    return object.transform().Path();
}

ReadContext EditDocument::MakeReadContext() const {
    ReadContext ctx;
    ctx.file = file_.string();
    ctx.findObject = [this](std::string_view path) { return Find(std::string(path)); };
    if (!isScene_) {
        // Holds the handle rather than a pointer, so a destroyed root gives null. Unlike Find,
        // this lookup doesn't accept the root's own name as a path to it.
        Handle root = root_;
        ctx.findObject = [root](std::string_view path) -> GameObject* {
            auto* r = static_cast<GameObject*>(Resolve(root));
            if (!r) return nullptr;
            if (path.empty()) return r;
            Transform* t = r->transform().Find(path);
            return t ? &t->gameObject() : nullptr;
        };
    }
    return ctx;
}

WriteContext EditDocument::MakeWriteContext() const {
    WriteContext wc;
    if (!isScene_) wc.root = static_cast<GameObject*>(Resolve(root_));
    return wc;
}

const EditDocument::Origin* EditDocument::OriginOf(const GameObject& object) const {
    auto it = origins_.find(Key(object.handle()));
    return it == origins_.end() ? nullptr : &it->second;
}

// ---- Saving ---------------------------------------------------------------------------------------

bool EditDocument::PatchNode(const GameObject& object, Json& node, bool byOrdinal, WriteContext& wc,
                             std::string& error) const {
    // `byOrdinal` is true for a use's root and for objects its template gave, where `node` lists
    // changes on top of the template; it is false for an object described in full.
    auto snap = snapshots_.find(Key(object.handle()));
    if (snap == snapshots_.end()) return true;
    const Snapshot& s = snap->second;
    const Json keys = Keys(object, wc);
    for (auto& [k, v] : keys.items()) {
        if (v == s.keys[k]) continue;
        const Json& d = KeyDefaults().contains(k) ? KeyDefaults()[k] : Json();
        // A value back at its default can be left out of a full description. On a use it must be
        // written: if the template has layer 3, erasing "layer" would bring the 3 back instead of
        // the 0 that was set.
        if (!byOrdinal && k != "name" && v == d)
            node.erase(k);
        else
            node[k] = v;
    }

    const Json* had = Member(node, "components");
    Json comps = had ? *had : Json::array();
    const auto& live = object.components();
    auto alive = [&](uint64_t key) {
        for (auto& c : live)
            if (Key(c->handle()) == key) return true;
        return false;
    };
    auto patch = [&](const Component& c, Json& entry, bool keepDefaults) {
        const Json now = Fields(c, wc);
        const Json& before = s.fields.at(Key(c.handle()));
        if (now["enabled"] != before["enabled"]) {
            if (!keepDefaults && now["enabled"] == true)
                entry.erase("enabled");
            else
                entry["enabled"] = now["enabled"];
        }
        for (auto& [f, v] : now["fields"].items()) {
            // Compared with the snapshot, not with the defaults, so a default that the file spells
            // out stays there until the field is edited.
            if (v == before["fields"][f]) continue;
            const std::string key = f == "type" ? "@type" : f;
            // Defaults are asked for only when something changed: some types cannot give them.
            const Json& defaults = c.type().Defaults();
            auto d = defaults.find(f);
            if (!keepDefaults && d != defaults.end() && *d == v)
                entry.erase(key);
            else
                entry[key] = v;
        }
    };

    if (!byOrdinal) {
        const Origin* o = OriginOf(object);
        std::vector<int> removed;
        for (auto& [key, index] : o->entries)
            if (!alive(key)) removed.push_back(index);
        for (auto& c : live) {
            if (IsPlainTransform(*c)) continue;
            auto e = o->entries.find(Key(c->handle()));
            if (e != o->entries.end())
                patch(*c, comps[static_cast<size_t>(e->second)], false);
            else if (!s.fields.count(Key(c->handle())))
                comps.push_back(NewEntry(*c, wc));  // added since opening
        }
        // From the highest index down, so that no removal shifts one still to come: for 1 and 3,
        // entry 3 goes first. New entries were appended behind the old ones, so the recorded
        // indexes still hold.
        std::sort(removed.rbegin(), removed.rend());
        for (int i : removed) comps.erase(static_cast<size_t>(i));
    } else {
        // Dropping an entry from a use would only undo its changes, and the template would give
        // the component again, so the whole rendering is refused.
        for (auto& [key, fields] : s.fields)
            if (!alive(key)) {
                error = PathOf(object) + ": a component that its template gives cannot be removed";
                return false;
            }
        std::map<const TypeInfo*, int> seen;
        for (auto& c : live) {
            if (IsPlainTransform(*c)) continue;
            const std::string typeName = c->type().name();
            const int ordinal = seen[&c->type()]++;
            // The n-th entry of a type in a use changes the n-th component of that type.
            int found = -1, count = 0;
            for (size_t i = 0; i < comps.size(); ++i)
                if (comps[i].value("type", "") == typeName && count++ == ordinal) found = static_cast<int>(i);
            const bool tracked = s.fields.count(Key(c->handle())) > 0;
            if (tracked) {
                Json probe = found >= 0 ? comps[static_cast<size_t>(found)] : Json{{"type", typeName}};
                Json before = probe;
                patch(*c, probe, true);
                if (probe == before) continue;
                // Fills up with bare entries so that position still means ordinal. With one Light
                // listed and the third changed, `count` is 1 and `ordinal` 2: an empty entry is
                // added for the second, then one for the third, where `found` is set and the loop
                // ends.
                for (; found < 0; ++count) {
                    comps.push_back(Json{{"type", typeName}});
                    if (count == ordinal) found = static_cast<int>(comps.size()) - 1;
                }
                comps[static_cast<size_t>(found)] = std::move(probe);
            } else {
                for (; found < 0; ++count) {
                    comps.push_back(Json{{"type", typeName}});
                    if (count == ordinal) found = static_cast<int>(comps.size()) - 1;
                }
                Json entry = NewEntry(*c, wc);
                for (auto& [k, v] : entry.items()) comps[static_cast<size_t>(found)][k] = v;
            }
        }
    }
    if (had || !comps.empty()) {
        if (comps.empty())
            node.erase("components");
        else
            node["components"] = std::move(comps);
    }
    return true;
}

bool EditDocument::EmitChildren(const GameObject& object, const Json* original, Json& node, WriteContext& wc,
                                std::string& error) const {
    const Json* kids = original ? Member(*original, "children") : nullptr;
    const bool hadKids = kids && kids->is_array();
    // The children in their present order (a spline's points, say, go by it): each described one
    // from its own entry, each new one in full. Those that came with a template stay its business.
    Json out = Json::array();
    for (Transform* child : object.transform().children()) {
        const GameObject& go = child->gameObject();
        const Origin* o = OriginOf(go);
        if (o && o->kind == Kind::Inside) {
            // A child the template gave is left to it only while it is under its first parent. A
            // moved one falls through to Emit, which refuses it.
            auto snap = snapshots_.find(Key(go.handle()));
            if (snap != snapshots_.end() && snap->second.parent == object.handle()) continue;
        }
        Json e;
        if (!Emit(go, e, wc, error)) return false;
        out.push_back(std::move(e));
    }
    if (out.empty()) {
        node.erase("children");
        // An empty list the file spelled out is kept, or an unedited document would count as
        // changed.
        if (hadKids && kids->empty()) node["children"] = Json::array();
    } else if (!hadKids || out != *kids) {
        node["children"] = std::move(out);
    }
    return true;
}

// Picks the way to write an object by its origin: a use goes to EmitUse, an object without an
// origin is saved in full, one from inside a template is refused, and a plain one is patched on a
// copy of its own node, so keys unknown here survive.
bool EditDocument::Emit(const GameObject& object, Json& out, WriteContext& wc, std::string& error) const {
    const Origin* o = OriginOf(object);
    if (o && o->kind == Kind::UseRoot) return EmitUse(object, out, wc, error);
    if (!o || o->kind == Kind::Inside) {
        if (o && o->kind == Kind::Inside) {
            error = PathOf(object) + ": an object that a template gives cannot be moved out of it";
            return false;
        }
        out = Prefab::Save(object, wc);  // new since opening
        return true;
    }
    out = *o->node;
    if (!PatchNode(object, out, false, wc, error)) return false;
    return EmitChildren(object, o->node, out, wc, error);
}

bool EditDocument::EmitUse(const GameObject& object, Json& out, WriteContext& wc, std::string& error) const {
    const Origin* o = OriginOf(object);
    const Json& use = *o->node;
    out = use;
    if (!PatchNode(object, out, true, wc, error)) return false;
    if (!EmitChildren(object, &use, out, wc, error)) return false;

    const Json* overOriginal = Member(use, "override");
    Json over = overOriginal && overOriginal->is_object() ? *overOriginal : Json::object();
    // Every object that came with the template, still in place, with what changed on it.
    for (auto& [key, origin] : origins_) {
        if (origin.kind != Kind::Inside || !(origin.use == object.handle())) continue;
        auto* d = static_cast<GameObject*>(
            Resolve(Handle{static_cast<uint32_t>(key >> 32), static_cast<uint32_t>(key)}));
        if (!d) {
            error =
                PathOf(object) + "/" + origin.path + ": an object that a template gives cannot be removed";
            return false;
        }
        const Json* entry = overOriginal ? Member(*overOriginal, origin.path.c_str()) : nullptr;
        Json e = entry ? *entry : Json::object();
        if (!PatchNode(*d, e, true, wc, error)) return false;
        if (!EmitChildren(*d, entry, e, wc, error)) return false;
        // Unchanged objects add nothing, and so the check for a shared path comes after this: a
        // twin that nobody touched does no harm.
        if (e == (entry ? *entry : Json::object())) continue;
        if (!origin.addressable) {
            error = PathOf(*d) + ": changed, but another object of its template has the same path";
            return false;
        }
        // The path is the one from when the use was mapped, not the present one. A Wheel renamed
        // Tyre is written under "Wheel" with "name": "Tyre", since the template still builds a
        // Wheel.
        over[origin.path] = std::move(e);
    }
    if (!over.empty() || overOriginal) out["override"] = std::move(over);
    return true;
}

bool EditDocument::EmitDocument(Json& out, std::string& error) const {
    WriteContext wc = MakeWriteContext();
    if (!isScene_) {
        auto* root = static_cast<GameObject*>(Resolve(root_));
        if (!root) {
            error = "the template's root was destroyed";
            return false;
        }
        return Emit(*root, out, wc, error);
    }
    // Starts from the whole file, so top-level keys other than "objects" are carried over as they
    // are.
    out = original_;
    const Json& objects = original_["objects"];
    Json list = Json::array();
    for (GameObject* r : scene_->roots()) {
        Json e;
        if (!Emit(*r, e, wc, error)) return false;
        list.push_back(std::move(e));
    }
    if (list != objects) out["objects"] = std::move(list);
    return true;
}

bool EditDocument::Render(std::string& text, std::string& error) const {
    Json out;
    if (!EmitDocument(out, error)) return false;
    text = out == original_ ? originalText_ : FormatJson(out) + "\n";
    return true;
}

bool EditDocument::Changed() const {
    Json out;
    std::string error;
    // A state that can't be written counts as changed, and `out` is only looked at once it is
    // complete.
    return !EmitDocument(out, error) || out != original_;
}

bool EditDocument::Save(const std::filesystem::path& to, std::string& error) const {
    std::string text;
    // Rendering comes first, so an edit that can't be expressed leaves the disk untouched. Nothing
    // in the document is updated by saving: Changed() still measures against the file as it was
    // opened.
    if (!Render(text, error)) return false;
    const std::filesystem::path target = to.empty() ? file_ : to;
    // Written beside the file, then put in its place in one step.
    std::filesystem::path temp = target;
    // The same directory means the same file system, which a rename needs; the process id keeps
    // two processes saving the same file off each other's temporary file.
    temp += ".saving-" + std::to_string(::getpid());
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << text;
        // Output is buffered, so a full disk may show only here; the state is tested after this.
        // The stream then closes at the end of its block, before the rename.
        out.flush();
        if (!out) {
            std::error_code ec;
            std::filesystem::remove(temp, ec);
            error = "cannot write " + temp.string();
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, target, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        error = "cannot replace " + target.string() + ": " + ec.message();
        return false;
    }
    return true;
}

}  // namespace ct
