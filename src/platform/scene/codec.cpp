/*
 * Converts references, records, rotations and colours between memory and JSON, and reads the
 * numbers for the header's codecs. Problems do not stop a read: they are collected in the
 * ReadContext with the place where they occurred, and reading goes on. References given as paths
 * take two steps, since their target may not exist yet: ReadObjectRef queues a closure, and
 * ResolveDeferred must run once the tree is built. Records go field by field through their
 * TypeInfo, whose fields convert themselves with the same context.
 */
#include "platform/scene/codec.h"

#include <cmath>
#include <cstdio>

#include "platform/scene/game_object.h"
#include "platform/scene/type.h"

namespace ct {

std::string AssetError::ToText() const {
    std::string s;
    for (const std::string* part : {&file, &place, &message})
        if (!part->empty()) s += (s.empty() ? "" : ": ") + *part;
    return s;
}

void ReadContext::Error(std::string message) { errors.push_back({file, Place(), std::move(message)}); }

std::string ReadContext::Place() const {
    std::string s;
    for (auto& p : place) {
        // An index attaches without a dot: "items", "[2]", "color" give "items[2].color".
        if (!s.empty() && p[0] != '[') s += '.';
        s += p;
    }
    return s;
}

void ReadContext::ResolveDeferred() {
    // Resolving may defer more (a record inside a reference target does not, but be safe).
    for (size_t i = 0; i < deferred.size(); ++i) {
        // Moved out before the call: a closure that defers another can make the vector reallocate,
        // and would then be running from freed storage.
        auto f = std::move(deferred[i]);
        f();
    }
    deferred.clear();
}

namespace detail {

// On false the caller must ignore out, which may already hold the rejected number. The codecs read
// into a local and copy it only on true.
bool ReadNumber(const Json& j, double& out, ReadContext& ctx, bool integer) {
    if (!j.is_number()) {
        ctx.Error(integer ? "expected a whole number" : "expected a number");
        return false;
    }
    out = j.get<double>();
    if (!std::isfinite(out)) {
        ctx.Error("expected a finite number");
        return false;
    }
    if (integer) {
        if (out < -2147483648.0 || out > 2147483647.0) {
            ctx.Error("number out of range");
            return false;
        }
        // Fractions are rounded, not refused: 2.7 becomes 3.
        out = std::nearbyint(out);
    }
    return true;
}

// Null returns without calling assign, so the caller clears the reference first. An "$id" handle
// is resolved at once, while a path waits in ctx.deferred. Whatever assign writes to must
// therefore keep its address until ResolveDeferred, and ctx and target must live as long.
void ReadObjectRef(const Json& j, ReadContext& ctx, const TypeInfo& target,
                   std::function<void(Object*)> assign) {
    if (j.is_null()) return;
    if (j.is_object() && j.contains("$id") && j["$id"].is_array() && j["$id"].size() == 2) {
        Handle h{j["$id"][0].get<uint32_t>(), j["$id"][1].get<uint32_t>()};
        assign(CastObject(Resolve(h), target));
        return;
    }
    std::string path;
    if (j.is_string())
        path = j.get<std::string>();
    else if (j.is_object() && j.contains("$in") && j["$in"].is_string())
        path = "@" + j["$in"].get<std::string>();
    else {
        ctx.Error("expected the path of an object");
        return;
    }
    // Taken now because the scopes that make up the place are gone when the closure runs; its
    // errors are therefore pushed directly, not through ctx.Error.
    auto place = ctx.Place();
    // Paths are relative to what was being loaded when the reference was read.
    ctx.deferred.push_back([&ctx, finder = ctx.findObject, path, place, &target, assign = std::move(assign)] {
        GameObject* go = finder ? finder(path) : nullptr;
        if (!go) {
            ctx.errors.push_back({ctx.file, place, "no object at \"" + path + "\""});
            return;
        }
        Object* o = CastObject(go, target);
        if (!o) {
            ctx.errors.push_back({ctx.file, place, "\"" + path + "\" has no " + target.name()});
            return;
        }
        assign(o);
    });
}

namespace {
bool Within(const GameObject& go, const GameObject& root) {
    for (const Transform* t = &go.transform(); t; t = t->parent())
        if (t == &root.transform()) return true;
    return false;
}
// go must be root or lie below it (see Within), because the climb ends only at root. Root itself
// gives "", and the first child of root's third child gives "2/0" by index.
std::string RelativePath(const GameObject& go, const GameObject& root, bool byIndex) {
    std::string path;
    for (const Transform* t = &go.transform(); t != &root.transform(); t = t->parent()) {
        std::string part = byIndex ? std::to_string(t->GetSiblingIndex()) : t->gameObject().name();
        path = path.empty() ? part : part + "/" + path;
    }
    return path;
}
}  // namespace

// A path names only the game object, even when the reference is to a component; on reading,
// CastObject finds the component by the target type. A handle names the component itself.
Json WriteObjectRef(const Object* object, WriteContext& ctx) {
    if (!object) return nullptr;
    const GameObject* go = dynamic_cast<const GameObject*>(object);
    if (!go) go = &static_cast<const Component*>(object)->gameObject();
    if (ctx.root && Within(*go, *ctx.root)) {
        if (ctx.forCopy) return Json{{"$in", RelativePath(*go, *ctx.root, true)}};
        return RelativePath(*go, *ctx.root, false);
    }
    if (ctx.forCopy) return Json{{"$id", {object->handle().index, object->handle().generation}}};
    return go->transform().Path();
}

// record must really be of the described type, as nothing checks the void pointer. Fields absent
// from j keep their values, and an unknown one is reported without stopping the rest.
void ReadRecord(const Json& j, void* record, const TypeInfo& type, ReadContext& ctx) {
    if (!j.is_object()) {
        ctx.Error("expected an object of fields");
        return;
    }
    for (auto& [key, value] : j.items()) {
        ReadContext::Scope s(ctx, key);
        const FieldInfo* f = type.FindField(key);
        if (!f) {
            ctx.Error("unknown field");
            continue;
        }
        f->read(record, value, ctx);
    }
}

// Leaves out fields that are written the same as in defaults, so a reader must start from those
// defaults to get them back. Null defaults writes every field.
Json WriteRecord(const void* record, const void* defaults, const TypeInfo& type, WriteContext& ctx) {
    Json out = Json::object();
    for (auto& f : type.fields()) {
        Json v = f.write(record, ctx);
        if (defaults && f.write(defaults, ctx) == v) continue;
        out[f.name] = std::move(v);
    }
    return out;
}

}  // namespace detail

// Components not given count as 0 degrees, whatever q held: {"y": 90} gives (0, 90, 0).
void Codec<quat>::Read(const Json& j, quat& q, ReadContext& ctx) {
    vec3 e(0);
    Codec<vec3>::Read(j, e, ctx);
    q = EulerToQuat(e);
}

Json Codec<quat>::Write(const quat& q, WriteContext& ctx) {
    vec3 e = QuatToEuler(q);
    // Keep files tidy: 89.99999 is written 90.
    for (int i = 0; i < 3; ++i) e[i] = std::round(e[i] * 1000.f) / 1000.f;
    return Codec<vec3>::Write(e, ctx);
}

void Codec<Color>::Read(const Json& j, Color& c, ReadContext& ctx) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        // Alpha starts at 255, so the form without it is opaque.
        unsigned v[4] = {0, 0, 0, 255};
        int n = 0;
        if (s.size() == 7 || s.size() == 9) {
            n = std::sscanf(s.c_str(), "#%02x%02x%02x%02x", &v[0], &v[1], &v[2], &v[3]);
        }
        if (s.empty() || s[0] != '#' || (s.size() == 7 && n != 3) || (s.size() == 9 && n != 4) ||
            (s.size() != 7 && s.size() != 9)) {
            ctx.Error("expected a colour like \"#RRGGBB\" or \"#RRGGBBAA\"");
            return;
        }
        c = {v[0] / 255.f, v[1] / 255.f, v[2] / 255.f, v[3] / 255.f};
        return;
    }
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        float v[4] = {0, 0, 0, 1};
        for (size_t i = 0; i < j.size(); ++i) {
            double d;
            if (detail::ReadNumber(j[i], d, ctx, false)) v[i] = static_cast<float>(d);
        }
        c = {v[0], v[1], v[2], v[3]};
        return;
    }
    ctx.Error("expected a colour");
}

// Uses the hex form only if it loses next to nothing. 0.5 rounds to byte 128, which reads back as
// 0.502, so that colour is written as a list; so is one with a channel above 1, which the clamp
// would cut.
Json Codec<Color>::Write(const Color& c, WriteContext&) {
    auto byte = [](float f) { return static_cast<unsigned>(std::lround(std::clamp(f, 0.f, 1.f) * 255)); };
    bool exact = true;
    for (float f : {c.r, c.g, c.b, c.a})
        if (std::abs(byte(f) / 255.f - f) > 1e-4f) exact = false;
    if (!exact) return Json::array({c.r, c.g, c.b, c.a});
    char buf[10];
    if (byte(c.a) == 255)
        std::snprintf(buf, sizeof buf, "#%02X%02X%02X", byte(c.r), byte(c.g), byte(c.b));
    else
        std::snprintf(buf, sizeof buf, "#%02X%02X%02X%02X", byte(c.r), byte(c.g), byte(c.b), byte(c.a));
    return buf;
}

}  // namespace ct
