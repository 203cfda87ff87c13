/*
 * Finds variable kinds by name and keeps the named variables of trees and of the whole
 * application. Kinds register themselves in one map; ReadVariables looks a declared kind up there,
 * creates a variable from it and puts it in a VariableTable. GlobalVariables fills a table of its
 * own through the same reader when it is constructed, so the kinds have to be registered before
 * that.
 */
#include "platform/tree/shared_variable.h"

#include <map>

#include "platform/assets/assets.h"
#include "platform/core/application.h"
#include "platform/scene/game_object.h"

namespace ct {

namespace {
std::map<std::string, SharedKind*, std::less<>>& Kinds() {
    // Built on first use, so a registration during static initialization works in whatever order
    // the source files are initialized. The std::less<> comparison allows a lookup by string_view
    // without building a string.
    static std::map<std::string, SharedKind*, std::less<>> kinds;  // constants of the program
    return kinds;
}
}  // namespace

const SharedKind* SharedKind::Find(std::string_view name) {
    auto it = Kinds().find(name);
    return it == Kinds().end() ? nullptr : it->second;
}

std::vector<const SharedKind*> SharedKind::All() {
    std::vector<const SharedKind*> out;
    // The map is sorted, so the kinds come out in order of their names.
    for (auto& [name, kind] : Kinds()) out.push_back(kind);
    return out;
}

// A second kind of the same name replaces the first. Only the pointer is kept, so the kind has to
// outlive its use here.
void SharedKind::Register(SharedKind* kind) { Kinds()[kind->name] = kind; }

CT_SHARED_KIND(SharedBool);
CT_SHARED_KIND(SharedInt);
CT_SHARED_KIND(SharedFloat);
CT_SHARED_KIND(SharedString);
CT_SHARED_KIND(SharedVector2);
CT_SHARED_KIND(SharedVector3);
CT_SHARED_KIND(SharedVector4);
CT_SHARED_KIND(SharedQuaternion);
CT_SHARED_KIND(SharedColor);
CT_SHARED_KIND(SharedObject);
CT_SHARED_KIND(SharedGameObject);
CT_SHARED_KIND(SharedTransform);
CT_SHARED_KIND(SharedObjectList);
CT_SHARED_KIND(SharedGameObjectList);
CT_SHARED_KIND(SharedTransformList);

// ---- VariableTable ----------------------------------------------------------------------------------

int VariableTable::IndexOf(std::string_view name) const {
    for (size_t i = 0; i < vars_.size(); ++i)
        if (vars_[i]->name() == name) return static_cast<int>(i);
    return -1;
}

SharedVariable* VariableTable::Find(std::string_view name) const {
    int i = IndexOf(name);
    return i < 0 ? nullptr : vars_[i].get();
}

std::shared_ptr<SharedVariable> VariableTable::FindShared(std::string_view name) const {
    int i = IndexOf(name);
    return i < 0 ? nullptr : vars_[i];
}

int VariableTable::Set(std::shared_ptr<SharedVariable> variable) {
    // The variable must not be null, and its name is read before it is moved from. Replacing keeps
    // the position, so an index obtained earlier still stands for the same name; other holders of
    // the old variable keep it alive.
    int i = IndexOf(variable->name());
    if (i >= 0) {
        vars_[i] = std::move(variable);
        return i;
    }
    vars_.push_back(std::move(variable));
    return static_cast<int>(vars_.size() - 1);
}

// Errors are collected in ctx and reading goes on with the next entry, so one bad declaration does
// not cost the others. Null is accepted as no variables.
void ReadVariables(const Json& j, VariableTable& out, ReadContext& ctx) {
    if (j.is_null()) return;
    if (!j.is_object()) return ctx.Error("expected an object of variables");
    for (auto& [name, decl] : j.items()) {
        ReadContext::Scope s(ctx, name);
        if (name.empty()) {
            ctx.Error("a variable needs a name");
            continue;
        }
        if (!decl.is_object() || !decl.contains("kind") || !decl["kind"].is_string()) {
            ctx.Error("expected {\"kind\": ..., \"value\": ...}");
            continue;
        }
        // An unknown field is reported, but the variable is still created.
        for (auto& [key, v] : decl.items())
            if (key != "kind" && key != "value") {
                ReadContext::Scope k(ctx, key);
                ctx.Error("unknown field \"" + key + "\"");
            }
        const SharedKind* kind = SharedKind::Find(decl["kind"].get<std::string>());
        if (!kind) {
            ReadContext::Scope k(ctx, "kind");
            ctx.Error("unknown variable kind \"" + decl["kind"].get<std::string>() + "\"");
            continue;
        }
        // The table may already hold variables from before this call; the first one of a name
        // stays.
        if (out.IndexOf(name) >= 0) {
            ctx.Error("a second variable named \"" + name + "\"");
            continue;
        }
        auto var = kind->create();
        var->SetName(name);
        var->isShared = true;
        // Without a value the variable keeps what its kind creates it with.
        if (decl.contains("value")) {
            ReadContext::Scope k(ctx, "value");
            var->ReadValue(decl["value"], ctx);
        }
        out.Set(std::move(var));
    }
}

// ---- Globals ----------------------------------------------------------------------------------------

GlobalVariables::GlobalVariables() {
    auto* app = Application::TryCurrent();
    // Having no application or no globals resource is normal and leaves the table empty without a
    // message; a resource that exists but fails to load is logged.
    if (!app || !app->assets().FindResource("BT/Globals")) return;
    std::string error;
    const Json* j = app->assets().LoadResourceJson("BT/Globals", &error);
    if (!j) {
        Log::Error(error);
        return;
    }
    ReadContext ctx;
    ctx.file = "resources/BT/Globals.json";
    if (j->is_object() && j->contains("variables")) {
        ReadContext::Scope s(ctx, "variables");
        ReadVariables((*j)["variables"], table_, ctx);
    }
    for (auto& e : ctx.errors) Log::Error(e.ToText());
    // ReadVariables marks variables only as shared, so the global mark is added here.
    for (auto& v : table_.all()) v->isGlobal = true;
}

GlobalVariables& GlobalVariables::Current() { return Application::Current().Get<GlobalVariables>(); }

SharedVariable* GlobalVariables::Declare(std::string_view name, std::string_view kindName) {
    // An existing variable is returned whatever its kind, so kindName matters only for a new name.
    // An unknown kind gives null.
    if (auto* v = table_.Find(name)) return v;
    const SharedKind* kind = SharedKind::Find(kindName);
    if (!kind) return nullptr;
    auto var = kind->create();
    var->SetName(std::string(name));
    var->isShared = var->isGlobal = true;
    // Taken before the move empties var; the object itself stays where it is, owned by the table.
    SharedVariable* raw = var.get();
    table_.Set(std::move(var));
    return raw;
}

bool GlobalVariables::SetValue(std::string_view name, const std::any& value) {
    SharedVariable* v = table_.Find(name);
    if (!v) return false;
    // A value that does not convert arrives as an exception and becomes false, the same answer as
    // for an unknown name. Nothing is declared here.
    try {
        v->SetValue(value);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace ct
