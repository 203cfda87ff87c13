/*
 * Holds the run-time descriptions of types and converts loosely typed values. Types register
 * themselves in one program-wide registry; DescribeAll then links bases, runs the describe
 * functions, collects families and flattens inherited members into each type. Lookups by field or
 * method name work on the flattened lists. The conversions further down try the exact type held in
 * a std::any one after another, and CastObject moves between a game object and its components.
 */
#include "platform/scene/type.h"

#include <algorithm>
#include <map>
#include <stdexcept>

#include "platform/core/application.h"
#include "platform/core/text.h"
#include "platform/scene/game_object.h"
#include "platform/scene/world.h"

namespace ct {

namespace {
struct Registry {
    // Pointers only, in order of registration; the registry does not delete them.
    std::vector<TypeInfo*> types;
    // The transparent comparison lets Find search by string_view without building a string.
    std::map<std::string, TypeInfo*, std::less<>> byName;
    bool described = false;
};
Registry& TheRegistry() {
    // Built on first use, so registration during static initialisation finds it ready whatever the
    // order of the source files.
    static Registry r;  // program-wide: type descriptions are constants of the program, not run state
    return r;
}
}  // namespace

void ThrowUnregistered(const char* typeName) {
    throw std::logic_error(std::string("type is not registered with CT_COMPONENT: ") + typeName);
}

TypeInfo::TypeInfo(std::string name, bool isObject) : name_(std::move(name)), isObject_(isObject) {}

// Must happen before DescribeAll, which runs its passes once and does not come back for later
// types. A repeated name makes Find return the newest entry, while the list keeps both.
void TypeInfo::Register(TypeInfo* info) {
    auto& r = TheRegistry();
    r.types.push_back(info);
    r.byName[info->name_] = info;
}

const TypeInfo* TypeInfo::Find(std::string_view name) {
    auto& r = TheRegistry();
    auto it = r.byName.find(name);
    return it == r.byName.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeInfo::All() {
    DescribeAll();
    return {TheRegistry().types.begin(), TheRegistry().types.end()};
}

void TypeInfo::DescribeAll() {
    auto& r = TheRegistry();
    if (r.described) return;
    // Set before the work, so a describe function that asks for all types returns here instead of
    // starting again.
    r.described = true;
    for (auto* t : r.types) {
        if (t->baseOf_) t->base_ = t->baseOf_();
        if (t->describe_) t->describe_(*t);
    }
    // Needs every base link from the loop above. Each type joins its own family and that of every
    // base on its chain, so with C derived from B derived from A, A's family holds all three.
    for (auto* t : r.types) {
        for (const TypeInfo* b = t; b; b = b->base_) b->family_.push_back(t);
    }
    for (auto* t : r.types) t->Finish();
}

// Runs once per type and finishes the base first, so one level of copying brings in members from
// the whole chain. The base link and the type's own declarations must be in place by the first
// call, as later additions are not picked up.
void TypeInfo::Finish() const {
    if (finished_) return;
    finished_ = true;
    if (base_) {
        base_->Finish();
        auto toBase = toBase_;
        for (const FieldInfo& bf : base_->fields_) {
            FieldInfo f = bf;
            // Inherited accessors expect a pointer to the base, which may differ in address from
            // the derived one, so each is wrapped to convert first. Deeper levels wrap the
            // wrappers and convert one step at a time.
            f.read = [toBase, r = bf.read](void* o, const Json& j, ReadContext& c) { r(toBase(o), j, c); };
            f.write = [toBase, w = bf.write](const void* o, WriteContext& c) {
                return w(toBase(const_cast<void*>(o)), c);
            };
            f.get = [toBase, g = bf.get](const void* o) { return g(toBase(const_cast<void*>(o))); };
            f.set = [toBase, s = bf.set](void* o, const std::any& v) { s(toBase(o), v); };
            fields_.push_back(std::move(f));
        }
        for (const MethodInfo& bm : base_->methods_) {
            MethodInfo m = bm;
            m.invoke = [toBase, inv = bm.invoke](void* o, std::span<const std::any> a) {
                // A null object is handed on as null, without going through the conversion.
                return inv(o ? toBase(o) : nullptr, a);
            };
            methods_.push_back(std::move(m));
        }
        commands_ = base_->commands_;
    }
    // A derived type's own declaration replaces the inherited one of the same name.
    for (auto& f : ownFields_) {
        // The replacement goes to the end: inherited a, b with own a, c gives b, a, c.
        std::erase_if(fields_, [&](const FieldInfo& x) { return x.name == f.name; });
        fields_.push_back(f);
    }
    for (auto& m : ownMethods_) {
        std::erase_if(methods_, [&](const MethodInfo& x) { return x.name == m.name; });
        methods_.push_back(m);
    }
    // Commands add up; an inherited one of the same name is not removed.
    for (auto& c : ownCommands_) commands_.push_back(c);
    if (family_.empty()) family_.push_back(this);
}

bool TypeInfo::IsA(const TypeInfo& other) const {
    // Falls back to asking for the base when no link is stored, so the test also works before
    // DescribeAll.
    for (const TypeInfo* t = this; t; t = t->base_ ? t->base_ : (t->baseOf_ ? t->baseOf_() : nullptr))
        if (t == &other) return true;
    return false;
}

bool TypeInfo::IsComponent() const {
    static const TypeInfo* component = &TypeOf<Component>();
    return isObject_ && IsA(*component);
}

const std::vector<FieldInfo>& TypeInfo::fields() const {
    Finish();
    return fields_;
}
const std::vector<MethodInfo>& TypeInfo::methods() const {
    Finish();
    return methods_;
}
const std::vector<CommandInfo>& TypeInfo::commands() const {
    Finish();
    return commands_;
}

// The pointer leads into the flattened list, which no longer changes once the type is finished.
const FieldInfo* TypeInfo::FindField(std::string_view name) const {
    for (auto& f : fields())
        if (f.name == name) return &f;
    return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(std::string_view name) const {
    for (auto& m : methods())
        if (m.name == name) return &m;
    return nullptr;
}

// Writes out a freshly made instance on first use and keeps the result. A type that cannot be
// created gets an empty object.
const Json& TypeInfo::Defaults() const {
    if (!hasDefaults_) {
        Json defaults = Json::object();
        WriteContext ctx;
        auto readAll = [&](void* p) {
            for (auto& f : fields()) defaults[f.name] = f.write(p, ctx);
        };
        if (create_ && IsComponent()) {
            // Some getters read the component's object or transform: give it one, inactive.
            Application::Current().world().WithPrototype(*this, [&](Component& c) { readAll(cast_(&c)); });
        } else if (create_) {
            std::unique_ptr<Object> proto(create_());
            readAll(cast_(proto.get()));
        }
        defaults_json_ = std::move(defaults);
        // Set last, so if a getter throws, the next call tries again.
        hasDefaults_ = true;
    }
    return defaults_json_;
}

// ---- Loosely typed values ---------------------------------------------------------------------------

std::string AnyKind(const std::any& v) { return v.has_value() ? v.type().name() : "nothing"; }

namespace detail {

namespace {
/// Text held as text (not a number turned into text).
bool HeldText(const std::any& v, std::string& out) {
    // any_cast matches the exact type only, so each way of holding text needs its own line.
    if (auto* p = std::any_cast<std::string>(&v)) return out = *p, true;
    if (auto* p = std::any_cast<const char*>(&v)) return out = *p, true;
    if (auto* p = std::any_cast<std::string_view>(&v)) return out = std::string(*p), true;
    return false;
}
}  // namespace

// Takes numbers, booleans as 1 or 0, and text that reads as either. A string inside a Json is not
// parsed and gives false. Whole numbers beyond 2^53 may be rounded in the double.
bool AnyToNumber(const std::any& v, double& out) {
    if (auto* p = std::any_cast<int>(&v)) return out = *p, true;
    if (auto* p = std::any_cast<float>(&v)) return out = *p, true;
    if (auto* p = std::any_cast<double>(&v)) return out = *p, true;
    if (auto* p = std::any_cast<long>(&v)) return out = static_cast<double>(*p), true;
    if (auto* p = std::any_cast<long long>(&v)) return out = static_cast<double>(*p), true;
    if (auto* p = std::any_cast<unsigned>(&v)) return out = *p, true;
    if (auto* p = std::any_cast<bool>(&v)) return out = *p ? 1 : 0, true;
    if (auto* p = std::any_cast<Json>(&v); p && p->is_number()) return out = p->get<double>(), true;
    if (auto* p = std::any_cast<Json>(&v); p && p->is_boolean()) return out = p->get<bool>() ? 1 : 0, true;
    std::string s;
    if (!HeldText(v, s)) return false;
    if (s == "True" || s == "true") return out = 1, true;
    if (s == "False" || s == "false") return out = 0, true;
    return ParseDouble(s, out);
}

bool AnyToString(const std::any& v, std::string& out) {
    if (HeldText(v, out)) return true;
    if (auto* p = std::any_cast<Json>(&v); p && p->is_string()) return out = p->get<std::string>(), true;
    double d;
    // The number itself is dropped; the call only tests that the value is numeric, and AnyToText
    // writes it from its held type.
    if (AnyToNumber(v, d)) return out = AnyToText(v), true;
    return false;
}

bool AnyToJson(const std::any& v, Json& out) {
    if (auto* p = std::any_cast<Json>(&v)) return out = *p, true;
    std::string s;
    if (!HeldText(v, s)) return false;
    // Parsing without exceptions lets plain text through: "[1,2]" becomes an array, while hello is
    // not valid JSON and becomes a string.
    out = Json::parse(s, nullptr, false);
    if (out.is_discarded()) out = s;
    return true;
}

// A pointer held as some other component class matches none of these and gives null. Handles and
// references are resolved at the time of the call, so the result should not be kept in their
// place.
Object* AnyToObject(const std::any& v) {
    if (auto* p = std::any_cast<Object*>(&v)) return *p;
    if (auto* p = std::any_cast<GameObject*>(&v)) return *p;
    if (auto* p = std::any_cast<Component*>(&v)) return *p;
    if (auto* p = std::any_cast<Transform*>(&v)) return *p;
    if (auto* p = std::any_cast<Handle>(&v)) return Resolve(*p);
    if (auto* p = std::any_cast<Ref<GameObject>>(&v)) return p->get();
    if (auto* p = std::any_cast<Ref<Component>>(&v)) return p->get();
    if (auto* p = std::any_cast<Ref<Transform>>(&v)) return p->get();
    // A name or a "Parent/Child" path, as the playtest driver and scene-data events give one.
    std::string path;
    if (auto* p = std::any_cast<std::string>(&v))
        path = *p;
    else if (auto* j = std::any_cast<Json>(&v); j && j->is_string())
        path = j->get<std::string>();
    if (!path.empty()) return GameObject::Find(path);
    return nullptr;
}

void BadConversion(const std::any& v, const char* to) {
    throw std::invalid_argument("cannot use " + AnyKind(v) + " as " + to);
}

}  // namespace detail

std::string AnyToText(const std::any& v) {
    if (!v.has_value()) return "";
    if (auto* p = std::any_cast<bool>(&v)) return ToText(*p);
    if (auto* p = std::any_cast<int>(&v)) return ToText(*p);
    if (auto* p = std::any_cast<long>(&v)) return ToText(*p);
    if (auto* p = std::any_cast<long long>(&v)) return ToText(*p);
    if (auto* p = std::any_cast<unsigned>(&v)) return ToText(static_cast<long long>(*p));
    if (auto* p = std::any_cast<float>(&v)) return ToText(*p);
    if (auto* p = std::any_cast<double>(&v)) return ToText(static_cast<float>(*p));
    if (auto* p = std::any_cast<std::string>(&v)) return *p;
    if (auto* p = std::any_cast<const char*>(&v)) return *p;
    // A Json string comes out without quotes; other Json values are written as JSON text.
    if (auto* p = std::any_cast<Json>(&v)) return p->is_string() ? p->get<std::string>() : p->dump();
    if (auto* p = std::any_cast<vec3>(&v))
        return "(" + ToText(p->x) + ", " + ToText(p->y) + ", " + ToText(p->z) + ")";
    if (auto* p = std::any_cast<vec2>(&v)) return "(" + ToText(p->x) + ", " + ToText(p->y) + ")";
    // Tried after the text types, so a string is returned as it is and not looked up as an
    // object's name.
    if (Object* o = detail::AnyToObject(v)) return o->name();
    return "<" + AnyKind(v) + ">";
}

// Tries the object itself first, then its surroundings: a game object yields its component of the
// target type, a component yields its game object or a sibling component. Asking a Transform for
// GameObject returns its owner. Null means nothing fitted.
Object* CastObject(Object* object, const TypeInfo& target) {
    if (!object) return nullptr;
    if (object->type().IsA(target)) return object;
    if (auto* go = dynamic_cast<GameObject*>(object); go && target.IsComponent())
        return go->GetComponent(target);
    if (auto* c = dynamic_cast<Component*>(object)) {
        if (&target == &TypeOf<GameObject>()) return &c->gameObject();
        if (target.IsComponent()) return c->gameObject().GetComponent(target);
    }
    return nullptr;
}

}  // namespace ct
