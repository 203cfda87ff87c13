#pragma once
// One description for each type. A component (or a plain record) lists its fields and callable
// operations once, in a static Describe(Type<T>&); loading, saving, copying, messages, timed calls,
// events bound in scene data, editor commands and the playtest driver all read that list.
#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/scene/codec.h"
#include "platform/scene/routine.h"

namespace ct {

class Object;
class Component;

/// Hooks that run every frame or step; a component joins their lists only if its type has them, and
/// hears of a pair that keeps touching only if its type has that hook.
enum HookBit : uint32_t {
    kHookFrame = 1u << 0,
    kHookLateFrame = 1u << 1,
    kHookStep = 1u << 2,
    kHookGui = 1u << 3,
    kHookEditFrame = 1u << 4,
    // Contact hooks that run for every step a pair keeps touching: skipped for types without them.
    kHookTriggerStay = 1u << 5,
    kHookCollisionStay = 1u << 6,
    // Visibility hooks: with no display, a renderer whose object has no type with them is not culled.
    kHookBecameVisible = 1u << 7,
    kHookBecameInvisible = 1u << 8,
    kAllHooks = 0xFFFFFFFFu,
};

struct FieldInfo {
    std::string name;
    std::string kind;
    std::function<void(void*, const Json&, ReadContext&)> read;
    std::function<Json(const void*, WriteContext&)> write;
    std::function<std::any(const void*)> get;
    std::function<void(void*, const std::any&)> set;
};

struct MethodInfo {
    std::string name;
    std::vector<std::string> params;  ///< kinds of the parameters
    /// Calls the operation on an object of the type that declared it. Missing trailing arguments take
    /// their kind's neutral value; arguments are converted as FromAny does.
    std::function<std::any(void*, std::span<const std::any>)> invoke;
    bool isStatic = false;
};

/// An editor command: an operation offered under a label.
struct CommandInfo {
    std::string label;
    std::string method;
};

class TypeInfo {
public:
    TypeInfo(std::string name, bool isObject);

    const std::string& name() const { return name_; }
    const TypeInfo* base() const { return base_; }
    bool IsA(const TypeInfo& other) const;
    bool IsComponent() const;
    bool IsAbstract() const { return !create_; }

    const std::vector<FieldInfo>& fields() const;
    const std::vector<MethodInfo>& methods() const;
    const std::vector<CommandInfo>& commands() const;
    const FieldInfo* FindField(std::string_view name) const;
    const MethodInfo* FindMethod(std::string_view name) const;
    /// This type and every registered type derived from it.
    const std::vector<const TypeInfo*>& SelfAndDerived() const { return family_; }

    /// A new, detached instance (components only).
    Object* Create() const { return create_ ? create_() : nullptr; }
    /// An object of this type (or derived) as the pointer the field and method accessors take.
    void* Cast(Object* object) const { return cast_(object); }
    const void* Cast(const Object* object) const { return cast_(const_cast<Object*>(object)); }

    /// Default field values, written once, for leaving defaults out when saving.
    const Json& Defaults() const;

    /// Those a component type may have: without the ones it leaves to Component's empty versions, and
    /// cleared bit by bit as others turn out to be missing.
    mutable uint32_t hooks = kAllHooks;

    static const TypeInfo* Find(std::string_view name);
    static std::vector<const TypeInfo*> All();
    /// Runs every registered description once; called when the first Application starts.
    static void DescribeAll();

    // Filled by the registrar and the builder.
    std::function<Object*()> create_;
    std::function<void*(Object*)> cast_;
    std::function<const TypeInfo*()> baseOf_;
    std::function<void*(void*)> toBase_;  ///< pointer to this type → pointer to the base
    std::function<void(TypeInfo&)> describe_;
    std::vector<FieldInfo> ownFields_;
    std::vector<MethodInfo> ownMethods_;
    std::vector<CommandInfo> ownCommands_;

private:
    void Finish() const;
    static void Register(TypeInfo* info);
    template <class T, class Base>
    friend struct TypeRegistrar;

    std::string name_;
    bool isObject_;
    mutable const TypeInfo* base_ = nullptr;
    mutable std::vector<FieldInfo> fields_;
    mutable std::vector<MethodInfo> methods_;
    mutable std::vector<CommandInfo> commands_;
    mutable std::vector<const TypeInfo*> family_;
    mutable bool finished_ = false;
    mutable Json defaults_json_;
    mutable bool hasDefaults_ = false;
};

// ---- Conversion of loosely typed values (messages, events, the playtest driver) --------------------

std::string AnyKind(const std::any& value);
/// Text form of a value for printing: numbers, flags and text as the game prints them.
std::string AnyToText(const std::any& value);

template <class P>
P FromAny(const std::any& value);

namespace detail {
bool AnyToNumber(const std::any& v, double& out);
bool AnyToString(const std::any& v, std::string& out);
bool AnyToJson(const std::any& v, Json& out);
Object* AnyToObject(const std::any& v);
[[noreturn]] void BadConversion(const std::any& v, const char* to);
}  // namespace detail

template <class P>
P FromAny(const std::any& value) {
    using D = std::remove_cvref_t<P>;
    if (!value.has_value()) {
        if constexpr (std::is_default_constructible_v<D>) return D{};
    }
    if (auto* p = std::any_cast<D>(&value)) return *p;
    if (auto* p = std::any_cast<std::reference_wrapper<D>>(&value)) return p->get();
    if (auto* p = std::any_cast<std::reference_wrapper<const D>>(&value)) return p->get();
    if constexpr (std::is_same_v<D, bool>) {
        double d;
        if (detail::AnyToNumber(value, d)) return d != 0;
        std::string s;
        if (detail::AnyToString(value, s)) return s == "True" || s == "true" || s == "1";
    } else if constexpr (std::is_arithmetic_v<D> || std::is_enum_v<D>) {
        double d;
        if (detail::AnyToNumber(value, d)) return static_cast<D>(d);
    } else if constexpr (std::is_same_v<D, std::string>) {
        std::string s;
        if (detail::AnyToString(value, s)) return s;
    } else if constexpr (IsRef<D>::value) {
        if (Object* o = detail::AnyToObject(value)) return D(ObjectAs<typename IsRef<D>::Target>(o));
    } else if constexpr (std::is_pointer_v<D> && std::is_base_of_v<Object, std::remove_pointer_t<D>>) {
        if (Object* o = detail::AnyToObject(value)) return ObjectAs<std::remove_pointer_t<D>>(o);
    }
    if constexpr (std::is_default_constructible_v<D> && HasCodec<D>) {
        Json j;
        if (detail::AnyToJson(value, j)) {
            D out{};
            ReadContext ctx;
            Codec<D>::Read(j, out, ctx);
            if (ctx.errors.empty()) return out;
        }
    }
    detail::BadConversion(value, typeid(D).name());
}

/// The kind name of a parameter: its codec's, or "object" for kinds that scene data cannot hold.
template <class T>
std::string KindOf() {
    if constexpr (requires { Codec<T>::Kind(); })
        return Codec<T>::Kind();
    else
        return "object";
}

// ---- The builder handed to Describe ---------------------------------------------------------------

template <class T>
class Type {
public:
    explicit Type(TypeInfo& info) : info_(info) {}

    /// A field stored in a member, read and written by its kind's codec.
    template <class F, class C>
    requires std::is_base_of_v<C, T> Type& Field(std::string name, F C::*member) {
        FieldInfo f;
        f.name = std::move(name);
        f.kind = Codec<F>::Kind();
        f.read = [member](void* o, const Json& j, ReadContext& ctx) {
            Codec<F>::Read(j, Self(o).*member, ctx);
        };
        f.write = [member](const void* o, WriteContext& ctx) {
            return Codec<F>::Write(Self(o).*member, ctx);
        };
        f.get = [member](const void* o) { return std::any(Self(o).*member); };
        f.set = [member](void* o, const std::any& v) { Self(o).*member = FromAny<F>(v); };
        info_.ownFields_.push_back(std::move(f));
        return *this;
    }

    /// A field read and written through operations (a computed or checked value).
    template <class G, class S>
    Type& Property(std::string name, G getter, S setter) {
        using F = std::remove_cvref_t<std::invoke_result_t<G, const T&>>;
        FieldInfo f;
        f.name = std::move(name);
        f.kind = Codec<F>::Kind();
        f.read = [setter](void* o, const Json& j, ReadContext& ctx) {
            F v{};
            Codec<F>::Read(j, v, ctx);
            std::invoke(setter, Self(o), v);
        };
        f.write = [getter](const void* o, WriteContext& ctx) {
            return Codec<F>::Write(std::invoke(getter, Self(o)), ctx);
        };
        f.get = [getter](const void* o) { return std::any(F(std::invoke(getter, Self(o)))); };
        f.set = [setter](void* o, const std::any& v) { std::invoke(setter, Self(o), FromAny<F>(v)); };
        info_.ownFields_.push_back(std::move(f));
        return *this;
    }

    /// An operation callable by name: messages, timed calls, scene-data events, the playtest driver.
    template <class R, class C, class... A>
    requires std::is_base_of_v<C, T> Type& Method(std::string name, R (C::*fn)(A...)) {
        return AddMethod<R, A...>(std::move(name),
                                  [fn](void* o, auto&&... a) { return (Self(o).*fn)(a...); });
    }
    template <class R, class C, class... A>
    requires std::is_base_of_v<C, T> Type& Method(std::string name, R (C::*fn)(A...) const) {
        return AddMethod<R, A...>(std::move(name),
                                  [fn](void* o, auto&&... a) { return (Self(o).*fn)(a...); });
    }
    /// A static operation of the type, callable by name without an object.
    template <class R, class... A>
    Type& Method(std::string name, R (*fn)(A...)) {
        AddMethod<R, A...>(std::move(name), [fn](void*, auto&&... a) { return fn(a...); });
        info_.ownMethods_.back().isStatic = true;
        return *this;
    }

    /// An operation given as a lambda taking the object first: [](T& self, int x) { ... }.
    template <class F>
    requires requires { &F::operator(); }
    Type& Method(std::string name, F f) {
        return LambdaMethod(std::move(name), std::move(f), &F::operator());
    }

    /// An editor command under a label, running the named operation (declared with Method).
    Type& Command(std::string label, std::string method) {
        info_.ownCommands_.push_back({std::move(label), std::move(method)});
        return *this;
    }
    /// An editor command that is an operation of its own.
    template <class C>
    requires std::is_base_of_v<C, T> Type& Command(std::string label, void (C::*fn)()) {
        Method(label, fn);
        return Command(label, label);
    }

private:
    template <class F, class L, class R, class S, class... A>
    Type& LambdaMethod(std::string name, F f, R (L::*)(S, A...) const) {
        return AddMethod<R, A...>(std::move(name), [f](void* o, auto&&... a) { return f(Self(o), a...); });
    }

    static T& Self(void* o) { return *static_cast<T*>(o); }
    static const T& Self(const void* o) { return *static_cast<const T*>(o); }

    template <class R, class... A, class Call>
    Type& AddMethod(std::string name, Call call) {
        MethodInfo m;
        m.name = std::move(name);
        (m.params.push_back(KindOf<std::remove_cvref_t<A>>()), ...);
        m.invoke = [call](void* o, std::span<const std::any> args) -> std::any {
            return Invoke<R, A...>(call, o, args, std::index_sequence_for<A...>{});
        };
        info_.ownMethods_.push_back(std::move(m));
        return *this;
    }

    template <class R, class... A, class Call, size_t... I>
    static std::any Invoke(Call& call, void* o, std::span<const std::any> args, std::index_sequence<I...>) {
        static const std::any kNone;
        if constexpr (std::is_void_v<R>) {
            call(o, FromAny<std::remove_cvref_t<A>>(I < args.size() ? args[I] : kNone)...);
            return {};
        } else if constexpr (std::is_same_v<R, Routine>) {
            // A routine cannot be copied; it travels in a shared holder to be started by the caller.
            return std::any(std::make_shared<Routine>(
                call(o, FromAny<std::remove_cvref_t<A>>(I < args.size() ? args[I] : kNone)...)));
        } else {
            return std::any(call(o, FromAny<std::remove_cvref_t<A>>(I < args.size() ? args[I] : kNone)...));
        }
    }

    TypeInfo& info_;
};

// ---- Registration ---------------------------------------------------------------------------------

[[noreturn]] void ThrowUnregistered(const char* typeName);

template <class T>
struct Registered {
    static inline TypeInfo* info = nullptr;
};

/// The description of a registered object type.
template <class T>
const TypeInfo& TypeOf() {
    if (!Registered<T>::info) ThrowUnregistered(typeid(T).name());
    return *Registered<T>::info;
}

/// The hooks (HookBit) that components of type `T` may have: defined beside Component.
template <class T>
uint32_t HooksOf();

template <class T, class Base>
struct TypeRegistrar {
    explicit TypeRegistrar(const char* name) {
        static TypeInfo info(name, true);
        if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
            info.create_ = [] { return static_cast<Object*>(new T()); };
        info.cast_ = [](Object* o) -> void* { return static_cast<T*>(o); };
        if constexpr (!std::is_same_v<T, Base>) {
            info.baseOf_ = [] { return &TypeOf<Base>(); };
            info.toBase_ = [](void* p) -> void* { return static_cast<Base*>(static_cast<T*>(p)); };
        }
        if constexpr (requires(Type<T> & t) { T::Describe(t); }) {
            info.describe_ = [](TypeInfo& i) {
                Type<T> builder(i);
                T::Describe(builder);
            };
        }
        if constexpr (std::is_base_of_v<Component, T>) info.hooks = HooksOf<T>();
        Registered<T>::info = &info;
        TypeInfo::Register(&info);
    }
};

/// The description of a plain record (a struct with Describe) used as a field value.
template <class T>
const TypeInfo& StructType() {
    static TypeInfo info = [] {
        TypeInfo i(typeid(T).name(), false);
        i.cast_ = [](Object*) -> void* { return nullptr; };
        Type<T> builder(i);
        T::Describe(builder);
        return i;
    }();
    return info;
}

}  // namespace ct

#define CT_CONCAT_INNER(a, b) a##b
#define CT_CONCAT(a, b) CT_CONCAT_INNER(a, b)
/// Registers a component type under its name: CT_COMPONENT(Type) or CT_COMPONENT(Type, Base).
#define CT_COMPONENT(T, ...)                                                                       \
    static const ::ct::TypeRegistrar<T, CT_BASE_OR_COMPONENT(__VA_ARGS__)> CT_CONCAT(ctRegistrar_, \
                                                                                     __LINE__) {   \
#T                                                                                         \
    }
#define CT_BASE_OR_COMPONENT(...) CT_BASE_OR_COMPONENT_I(__VA_ARGS__ __VA_OPT__(, )::ct::Component, )
#define CT_BASE_OR_COMPONENT_I(first, ...) first

namespace ct {
template <class T>
std::string Codec<Ref<T>>::TypeName() {
    return TypeOf<T>().name();
}
}  // namespace ct
