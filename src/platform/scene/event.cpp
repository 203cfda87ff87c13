/*
 * Reads an event's bindings from scene JSON, writes them back, and calls the bound operation when
 * the event fires. Reading checks that the type and operation exist so mistakes surface at load,
 * but a binding stores just their names. Each call therefore looks up the target, the component
 * and the operation again. The target is kept both as a checked reference and as the path it was
 * written with.
 */
#include "platform/scene/event.h"

#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/scene/game_object.h"
#include "platform/scene/world.h"

namespace ct {
namespace detail {

void InvokeBinding(const EventBinding& b, std::span<const std::any> args) {
    GameObject* go = b.target.get();
    if (!go) return;
    const TypeInfo* type = TypeInfo::Find(b.type);
    if (!type) return;
    void* self = nullptr;
    // Guard is told which object is at work: the component when one is called, otherwise the game
    // object itself.
    Object* who = go;
    if (type == &TypeOf<GameObject>()) {
        self = type->Cast(go);
    } else if (Component* c = go->GetComponent(*type)) {
        self = type->Cast(c);
        who = c;
    } else {
        Log::Warning("{}: no {} to call {} on", go->name(), b.type, b.method);
        return;
    }
    const MethodInfo* m = type->FindMethod(b.method);
    if (!m) return;
    std::any literal;
    std::span<const std::any> use = args;
    // A bound argument replaces the event's own arguments altogether. The span points at
    // `literal`, so that variable has to live until the invoke below. JSON text is unwrapped to
    // std::string, and other values stay Json inside the any.
    if (!b.arg.is_null()) {
        literal = b.arg.is_string() ? std::any(b.arg.get<std::string>()) : std::any(b.arg);
        use = std::span<const std::any>(&literal, 1);
    }
    // Surplus arguments are dropped, so an operation with one parameter can be bound to an event
    // that passes two and gets the first.
    if (use.size() > m->params.size()) use = use.first(m->params.size());
    Application::Current().world().Guard(*who, b.type + "." + b.method, [&] { m->invoke(self, use); });
}

void ReadBindings(const Json& j, std::vector<EventBinding>& out, ReadContext& ctx) {
    out.clear();
    if (j.is_null()) return;
    if (!j.is_array()) {
        ctx.Error("expected a list of bindings");
        return;
    }
    // The callback given to ReadObjectRef below holds the address of an element, so the vector
    // takes its full size first; growing it inside the loop could move the elements away. A
    // rejected entry keeps its slot without a target, and InvokeBinding returns at once for it.
    out.resize(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
        ReadContext::Scope s(ctx, "[" + std::to_string(i) + "]");
        const Json& e = j[i];
        EventBinding& b = out[i];
        if (!e.is_object() || !e.contains("call") || !e["call"].is_string()) {
            ctx.Error("expected { \"target\": path, \"call\": \"Type.Operation\" }");
            continue;
        }
        for (auto& [k, v] : e.items())
            if (k != "target" && k != "call" && k != "arg") {
                ReadContext::Scope f(ctx, k);
                ctx.Error("unknown key");
            }
        std::string call = e["call"].get<std::string>();
        // The last dot splits the text, so "A.B.Open" gives the type "A.B" and the operation
        // "Open".
        auto dot = call.rfind('.');
        if (dot == std::string::npos) {
            ctx.Error("\"call\" names an operation as \"Type.Operation\"");
            continue;
        }
        b.type = call.substr(0, dot);
        b.method = call.substr(dot + 1);
        const TypeInfo* type = TypeInfo::Find(b.type);
        if (!type || !(type->IsComponent() || type == &TypeOf<GameObject>())) {
            ctx.Error("unknown type \"" + b.type + "\"");
            continue;
        }
        const MethodInfo* m = type->FindMethod(b.method);
        if (!m) {
            ctx.Error(b.type + " has no operation \"" + b.method + "\"");
            continue;
        }
        if (e.contains("arg")) {
            b.arg = e["arg"];
            if (m->params.empty()) ctx.Error(call + " takes no argument");
        }
        Json target = e.contains("target") ? e["target"] : Json("");
        if (target.is_string()) b.targetPath = target.get<std::string>();
        ReadObjectRef(target, ctx, TypeOf<GameObject>(),
                      [&b](Object* o) { b.target = static_cast<GameObject*>(o); });
    }
}

Json WriteBindings(const std::vector<EventBinding>& bindings, WriteContext& ctx) {
    Json a = Json::array();
    for (auto& b : bindings) {
        Json e = Json::object();
        // While the target lives, its current place is written; once it is gone or was never
        // found, the path from the file is written back unchanged.
        e["target"] = b.target ? WriteObjectRef(b.target.get(), ctx) : Json(b.targetPath);
        e["call"] = b.type + "." + b.method;
        if (!b.arg.is_null()) e["arg"] = b.arg;
        a.push_back(std::move(e));
    }
    return a;
}

}  // namespace detail
}  // namespace ct
