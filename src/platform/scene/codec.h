#pragma once
// How each kind of field value is read from and written to scene data (JSON). A kind gets a codec
// by specialising Codec<T>; vectors, enums, records with Describe and references are covered here.
#include <nlohmann/json.hpp>

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/math.h"
#include "platform/scene/handle.h"

namespace ct {

using Json = nlohmann::ordered_json;

class Object;
class GameObject;
class TypeInfo;
template <class T>
class Type;
template <class T>
const TypeInfo& TypeOf();
template <class T>
const TypeInfo& StructType();

struct AssetError {
    std::string file;
    std::string place;
    std::string message;
    std::string ToText() const;
};

/// State of one read of scene data: where we are (for error messages), the errors so far, and the
/// references that are resolved once every object of the loaded tree exists.
struct ReadContext {
    std::string file;
    std::vector<std::string> place;
    std::vector<AssetError> errors;
    /// Finds an object by a path relative to what is being loaded; set by the loader.
    std::function<GameObject*(std::string_view path)> findObject;
    std::vector<std::function<void()>> deferred;

    void Error(std::string message);
    std::string Place() const;
    void ResolveDeferred();

    struct Scope {
        Scope(ReadContext& c, std::string key) : ctx(c) { ctx.place.push_back(std::move(key)); }
        ~Scope() { ctx.place.pop_back(); }
        ReadContext& ctx;
    };
};

struct WriteContext {
    /// References to objects inside this tree are written relative to it.
    const GameObject* root = nullptr;
    /// Writing for a copy in memory: references outside the tree are kept as handles.
    bool forCopy = false;
};

template <class T>
struct Codec;

template <class T>
concept HasCodec = requires(const Json& j, T& v, ReadContext& r, WriteContext& w) {
    Codec<T>::Read(j, v, r);
    { Codec<T>::Write(v, w) } -> std::convertible_to<Json>;
};

/// Names for the values of an enum, for scene data: specialise with a `names` array in value order.
template <class E>
struct EnumText;

/// The name of an enum value; "" for a value beyond the names.
template <class E>
const char* EnumName(E value) {
    const auto i = static_cast<size_t>(value);
    return i < std::size(EnumText<E>::names) ? EnumText<E>::names[i] : "";
}

/// The names of an enum's values in value order, leaving out the empty ones (unnamed values).
template <class E>
std::vector<std::string> EnumNames() {
    std::vector<std::string> out;
    for (const char* n : EnumText<E>::names)
        if (*n) out.emplace_back(n);
    return out;
}

/// The value of a name; false when no value has it (an empty name is no value's).
template <class E>
bool ParseEnum(std::string_view text, E& out) {
    int i = 0;
    for (const char* n : EnumText<E>::names) {
        if (*n && text == n) {
            out = static_cast<E>(i);
            return true;
        }
        ++i;
    }
    return false;
}

template <class T>
struct IsRef : std::false_type {};
template <class T>
class Ref;
template <class T>
struct IsRef<Ref<T>> : std::true_type {
    using Target = T;
};

/// `object` as a T (a component of a game object also counts for component types), or nullptr.
Object* CastObject(Object* object, const TypeInfo& target);
template <class T>
T* ObjectAs(Object* object) {
    if constexpr (std::is_same_v<T, Object>)
        return object;
    else
        return static_cast<T*>(CastObject(object, TypeOf<T>()));
}

namespace detail {
bool ReadNumber(const Json& j, double& out, ReadContext& ctx, bool integer);
void ReadObjectRef(const Json& j, ReadContext& ctx, const TypeInfo& target,
                   std::function<void(Object*)> assign);
Json WriteObjectRef(const Object* object, WriteContext& ctx);
void ReadRecord(const Json& j, void* record, const TypeInfo& type, ReadContext& ctx);
Json WriteRecord(const void* record, const void* defaults, const TypeInfo& type, WriteContext& ctx);
}  // namespace detail

template <class T>
requires std::is_arithmetic_v<T>
struct Codec<T> {
    static std::string Kind() {
        if constexpr (std::is_same_v<T, bool>)
            return "bool";
        else if constexpr (std::is_integral_v<T>)
            return "int";
        else
            return "float";
    }
    static void Read(const Json& j, T& v, ReadContext& ctx) {
        if constexpr (std::is_same_v<T, bool>) {
            if (j.is_boolean())
                v = j.get<bool>();
            else if (j.is_number())
                v = j.get<double>() != 0;
            else
                ctx.Error("expected true or false");
        } else {
            double d;
            if (detail::ReadNumber(j, d, ctx, std::is_integral_v<T>)) v = static_cast<T>(d);
        }
    }
    static Json Write(const T& v, WriteContext&) { return v; }
};

template <>
struct Codec<std::string> {
    static std::string Kind() { return "text"; }
    static void Read(const Json& j, std::string& v, ReadContext& ctx) {
        if (j.is_string())
            v = j.get<std::string>();
        else if (j.is_null())
            v.clear();
        else
            ctx.Error("expected text");
    }
    static Json Write(const std::string& v, WriteContext&) { return v; }
};

template <int N>
struct VecCodec {
    using V = glm::vec<N, float, glm::defaultp>;
    static std::string Kind() { return "vec" + std::to_string(N); }
    static void Read(const Json& j, V& v, ReadContext& ctx) {
        static const char* names[] = {"x", "y", "z", "w"};
        if (j.is_array() && j.size() == N) {
            for (int i = 0; i < N; ++i) {
                double d;
                if (detail::ReadNumber(j[i], d, ctx, false)) v[i] = static_cast<float>(d);
            }
        } else if (j.is_object()) {
            for (auto& [k, x] : j.items()) {
                int i = 0;
                while (i < N && k != names[i]) ++i;
                if (i == N) {
                    ctx.Error("unknown component \"" + k + "\"");
                    continue;
                }
                double d;
                if (detail::ReadNumber(x, d, ctx, false)) v[i] = static_cast<float>(d);
            }
        } else {
            ctx.Error("expected a list of " + std::to_string(N) + " numbers");
        }
    }
    static Json Write(const V& v, WriteContext&) {
        Json a = Json::array();
        for (int i = 0; i < N; ++i) a.push_back(v[i]);
        return a;
    }
};
template <>
struct Codec<vec2> : VecCodec<2> {};
template <>
struct Codec<vec3> : VecCodec<3> {};
template <>
struct Codec<vec4> : VecCodec<4> {};

/// Rotations are written as Euler angles in degrees.
template <>
struct Codec<quat> {
    static std::string Kind() { return "rotation"; }
    static void Read(const Json& j, quat& q, ReadContext& ctx);
    static Json Write(const quat& q, WriteContext& ctx);
};

/// Colours: "#RRGGBB", "#RRGGBBAA" or a list of three or four numbers in 0…1.
template <>
struct Codec<Color> {
    static std::string Kind() { return "colour"; }
    static void Read(const Json& j, Color& c, ReadContext& ctx);
    static Json Write(const Color& c, WriteContext& ctx);
};

template <class E>
requires std::is_enum_v<E>
struct Codec<E> {
    static std::string Kind() { return "enum"; }
    static void Read(const Json& j, E& v, ReadContext& ctx) {
        if (j.is_number_integer()) {
            v = static_cast<E>(j.get<int>());
            return;
        }
        if constexpr (requires { EnumText<E>::names; }) {
            if (j.is_string()) {
                const auto& names = EnumText<E>::names;
                for (size_t i = 0; i < std::size(names); ++i)
                    if (j.get<std::string>() == names[i]) {
                        v = static_cast<E>(i);
                        return;
                    }
                ctx.Error("unknown value \"" + j.get<std::string>() + "\"");
                return;
            }
        }
        ctx.Error("expected an enum value");
    }
    static Json Write(const E& v, WriteContext&) {
        if constexpr (requires { EnumText<E>::names; }) {
            auto i = static_cast<size_t>(v);
            if (i < std::size(EnumText<E>::names)) return EnumText<E>::names[i];
        }
        return static_cast<int>(v);
    }
};

template <class T>
struct Codec<std::vector<T>> {
    static std::string Kind() { return "list of " + Codec<T>::Kind(); }
    static void Read(const Json& j, std::vector<T>& v, ReadContext& ctx) {
        if (j.is_null()) {
            v.clear();
            return;
        }
        if (!j.is_array()) {
            ctx.Error("expected a list");
            return;
        }
        // Sized first: deferred references keep pointing at the elements.
        v.clear();
        v.resize(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            ReadContext::Scope s(ctx, "[" + std::to_string(i) + "]");
            Codec<T>::Read(j[i], v[i], ctx);
        }
    }
    static Json Write(const std::vector<T>& v, WriteContext& ctx) {
        Json a = Json::array();
        for (auto& x : v) a.push_back(Codec<T>::Write(x, ctx));
        return a;
    }
};

/// References to objects and components: a path in the loaded tree, "" for its root, or null.
template <class T>
struct Codec<Ref<T>> {
    static std::string Kind() { return "reference to " + TypeName(); }
    static void Read(const Json& j, Ref<T>& v, ReadContext& ctx) {
        v = nullptr;
        detail::ReadObjectRef(j, ctx, TypeOf<T>(), [&v](Object* o) { v = Ref<T>(static_cast<T*>(o)); });
    }
    static Json Write(const Ref<T>& v, WriteContext& ctx) { return detail::WriteObjectRef(v.get(), ctx); }
    static std::string TypeName();
};

/// A plain record with a Describe of its own, written as an object of its fields.
template <class T>
requires(!std::is_base_of_v<Object, T> && requires(Type<T> & t) { T::Describe(t); }) struct Codec<T> {
    static std::string Kind() { return "record"; }
    static void Read(const Json& j, T& v, ReadContext& ctx) {
        detail::ReadRecord(j, &v, StructType<T>(), ctx);
    }
    static Json Write(const T& v, WriteContext& ctx) {
        static const T defaults{};
        return detail::WriteRecord(&v, &defaults, StructType<T>(), ctx);
    }
};

}  // namespace ct
