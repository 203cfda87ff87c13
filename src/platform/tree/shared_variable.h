#pragma once
// Shared variables: the named values through which a behaviour tree keeps its state and through which
// code talks to it. A tree owns its variables (declared in its asset with a kind and a default); the
// global variables of a run are shared by every tree. A variable is held by shared pointer, so two
// trees may hold the same variable object.
//
// A kind is a class derived from SharedVariable; most derive from SharedValue<T, Self> and need one
// line to register:
//
//   class SharedHumanState
//       : public SharedValue<StateEnum::HumanState, SharedHumanState, Conversion::Exact> {};
//   CT_SHARED_KIND(SharedHumanState);
#include <any>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"
#include "platform/scene/codec.h"
#include "platform/scene/game_object.h"
#include "platform/scene/handle.h"
#include "platform/scene/type.h"

namespace ct {

class SharedVariable;

/// A registered variable kind: its name as assets write it and how to make a variable of it.
struct SharedKind {
    std::string name;
    std::function<std::shared_ptr<SharedVariable>()> create;

    static const SharedKind* Find(std::string_view name);
    static std::vector<const SharedKind*> All();
    static void Register(SharedKind* kind);
};

class SharedVariable {
public:
    virtual ~SharedVariable() = default;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    bool isShared = false;     ///< a named variable of a tree
    bool isGlobal = false;     ///< one of the run's global variables
    bool networkSync = false;  ///< kept for assets; nothing syncs

    virtual const SharedKind& kind() const = 0;
    /// The value, untyped: for copying, events and the editor.
    virtual std::any GetValue() const = 0;
    /// Stores an untyped value; throws std::invalid_argument when it does not convert, keeping the old.
    virtual void SetValue(const std::any& value) = 0;
    virtual std::string ToString() const = 0;
    /// A default value as an asset writes it. Errors go to `ctx`.
    virtual void ReadValue(const Json& j, ReadContext& ctx) = 0;
    virtual Json WriteValue() const = 0;
    /// A new variable of the same kind, name and value: what a second reading of the declaration it
    /// was read from gives. A kind whose value is a list that tasks change in place copies the list.
    virtual std::shared_ptr<SharedVariable> Clone() const = 0;

private:
    std::string name_;
};

/// Kinds whose value can be empty: nothing sets them to their empty value.
template <class T>
struct IsNullable : std::bool_constant<IsRef<T>::value || std::is_pointer_v<T>> {};
template <class T>
struct IsNullable<std::shared_ptr<T>> : std::true_type {};
template <class T>
struct IsNullable<std::vector<T>> : std::true_type {};

namespace detail {
template <class T>
struct IsRefVector : std::false_type {};
template <class T>
struct IsRefVector<std::vector<Ref<T>>> : std::true_type {};

template <class T>
std::string ValueText(const T& v) {
    if constexpr (IsRef<T>::value) {
        auto* o = v.get();
        return o ? o->name() : "null";
    } else if constexpr (requires { v == nullptr; }) {
        return v == nullptr ? "null" : AnyToText(std::any(v));
    } else if constexpr (IsRefVector<T>::value) {
        return "(" + std::to_string(v.size()) + " objects)";
    } else if constexpr (std::is_same_v<T, quat>) {
        return AnyToText(std::any(QuatToEuler(v)));
    } else if constexpr (std::is_same_v<T, Color>) {
        return "RGBA(" + AnyToText(std::any(v.r)) + ", " + AnyToText(std::any(v.g)) + ", " +
               AnyToText(std::any(v.b)) + ", " + AnyToText(std::any(v.a)) + ")";
    } else if constexpr (std::is_enum_v<T>) {
        if constexpr (requires { EnumText<T>::names; }) {
            auto i = static_cast<size_t>(v);
            if (i < std::size(EnumText<T>::names)) return EnumText<T>::names[i];
        }
        return std::to_string(static_cast<long long>(v));
    } else if constexpr (requires { AnyToText(std::any(v)); }) {
        return AnyToText(std::any(v));
    }
}
}  // namespace detail

/// Registers a kind; `Self` must be default-constructible.
template <class Self>
struct SharedKindRegistrar {
    explicit SharedKindRegistrar(const char* name) {
        static SharedKind kind{
            name, [] { return std::static_pointer_cast<SharedVariable>(std::make_shared<Self>()); }};
        info = &kind;
        SharedKind::Register(&kind);
    }
    static inline const SharedKind* info = nullptr;
};

/// How a kind takes an untyped value: loosely (numbers for numbers, text for text, as messages do),
/// or exactly (only a value of its own type; nothing empties a kind whose value can be empty).
enum class Conversion { Loose, Exact };

/// A kind holding one value of type T. Values of object kinds cannot be written in an asset (only
/// null); other values are read by their codec.
template <class T, class Self, Conversion conversion = Conversion::Loose>
class SharedValue : public SharedVariable {
public:
    using ValueType = T;
    T mValue{};

    const T& Value() const { return mValue; }
    void SetValueTyped(T v) { mValue = std::move(v); }

    const SharedKind& kind() const override { return *SharedKindRegistrar<Self>::info; }
    std::any GetValue() const override { return std::any(mValue); }
    void SetValue(const std::any& value) override {
        if constexpr (conversion == Conversion::Loose) {
            mValue = FromAny<T>(value);
        } else if (auto* p = std::any_cast<T>(&value)) {
            mValue = *p;
        } else if (!value.has_value() && IsNullable<T>::value) {
            mValue = T{};
        } else {
            detail::BadConversion(value, kind().name.c_str());
        }
    }
    std::string ToString() const override { return detail::ValueText(mValue); }
    void ReadValue(const Json& j, ReadContext& ctx) override {
        if constexpr (IsRef<T>::value || detail::IsRefVector<T>::value || !HasCodec<T>) {
            if (!j.is_null()) ctx.Error("a value of " + kind().name + " cannot be written in an asset");
        } else {
            T v = mValue;
            size_t before = ctx.errors.size();
            Codec<T>::Read(j, v, ctx);
            if (ctx.errors.size() == before) mValue = std::move(v);
        }
    }
    Json WriteValue() const override {
        if constexpr (IsRef<T>::value || detail::IsRefVector<T>::value || !HasCodec<T>) {
            return nullptr;
        } else {
            WriteContext ctx;
            return Codec<T>::Write(mValue, ctx);
        }
    }
    std::shared_ptr<SharedVariable> Clone() const override {
        auto copy = std::make_shared<Self>(static_cast<const Self&>(*this));
        return copy;
    }
};

// The stock kinds.
class SharedBool : public SharedValue<bool, SharedBool> {};
class SharedInt : public SharedValue<int, SharedInt> {};
class SharedFloat : public SharedValue<float, SharedFloat> {};
class SharedString : public SharedValue<std::string, SharedString> {};
class SharedVector2 : public SharedValue<vec2, SharedVector2> {};
class SharedVector3 : public SharedValue<vec3, SharedVector3> {};
class SharedVector4 : public SharedValue<vec4, SharedVector4> {};
class SharedQuaternion : public SharedValue<quat, SharedQuaternion> {
public:
    SharedQuaternion() { mValue = quat(1, 0, 0, 0); }
};
class SharedColor : public SharedValue<Color, SharedColor> {};
class SharedObject : public SharedValue<Ref<Object>, SharedObject> {};
class SharedGameObject : public SharedValue<Ref<GameObject>, SharedGameObject> {};
class SharedTransform : public SharedValue<Ref<Transform>, SharedTransform> {};
class SharedObjectList : public SharedValue<std::vector<Ref<Object>>, SharedObjectList> {};
class SharedGameObjectList : public SharedValue<std::vector<Ref<GameObject>>, SharedGameObjectList> {};
class SharedTransformList : public SharedValue<std::vector<Ref<Transform>>, SharedTransformList> {};

/// Variables by name, in declaration order.
class VariableTable {
public:
    SharedVariable* Find(std::string_view name) const;
    std::shared_ptr<SharedVariable> FindShared(std::string_view name) const;
    int IndexOf(std::string_view name) const;
    /// Adds a variable, or replaces the one of the same name (keeping its place). Returns its index.
    int Set(std::shared_ptr<SharedVariable> variable);
    const std::vector<std::shared_ptr<SharedVariable>>& all() const { return vars_; }
    size_t size() const { return vars_.size(); }
    void Clear() { vars_.clear(); }

private:
    std::vector<std::shared_ptr<SharedVariable>> vars_;
};

/// The global variables of a run. Declared by the resource "BT/Globals" (a "variables" object as in a
/// tree asset) when it exists, and by Declare.
class GlobalVariables {
public:
    GlobalVariables();
    static GlobalVariables& Current();

    SharedVariable* Find(std::string_view name) const { return table_.Find(name); }
    std::shared_ptr<SharedVariable> FindShared(std::string_view name) const {
        return table_.FindShared(name);
    }
    /// Adds a variable of that kind unless one of that name exists; none for an unknown kind.
    SharedVariable* Declare(std::string_view name, std::string_view kind);
    /// Sets the value of a declared variable; false when there is none (or it does not convert).
    bool SetValue(std::string_view name, const std::any& value);
    const VariableTable& table() const { return table_; }

private:
    VariableTable table_;
};

/// Reads a "variables" object of an asset ({"name": {"kind": "SharedFloat", "value": 3}, ...}).
void ReadVariables(const Json& j, VariableTable& out, ReadContext& ctx);

}  // namespace ct

#define CT_SHARED_KIND(T) \
    static const ::ct::SharedKindRegistrar<T> CT_CONCAT(ctKindRegistrar_, __COUNTER__) { #T }
