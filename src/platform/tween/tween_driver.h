#pragma once
// What a tween moves: a driver reads its start when the tween starts and writes the value for each
// eased fraction. ValueDriver moves any value that TweenValue knows through a getter and a setter.
#include <cmath>
#include <concepts>
#include <type_traits>
#include <utility>

#include "platform/core/math.h"

namespace ct {

class TweenDriver {
public:
    virtual ~TweenDriver() = default;
    /// Reads the start. With `relative` the end given is an offset from the start.
    virtual void Start(bool relative) = 0;
    /// Writes the value at eased fraction `f`; `cycle` is the number of whole changes already added
    /// by incremental loops.
    virtual void Apply(float f, int cycle) = 0;
    /// How far the tween goes, in the units a speed-based tween's speed is given in; known once started.
    virtual float Extent() const = 0;

    bool snapping = false;  ///< round each written value to whole numbers
};

template <class T>
concept TweenableValue = std::same_as<T, float> || std::same_as<T, int> || std::same_as<T, vec2> ||
    std::same_as<T, vec3> || std::same_as<T, vec4> || std::same_as<T, Color> || std::same_as<T, quat>;

/// How a kind of value is interpolated. Numbers, vectors and colours go in straight lines; rotations
/// turn the shortest way; whole numbers are rounded.
template <class T>
struct TweenValue {
    static T Lerp(const T& a, const T& b, float f) { return a + (b - a) * f; }
    static T Add(const T& a, const T& by) { return a + by; }
    static T Repeat(const T& v, const T& a, const T& b, int cycle) { return v + (b - a) * float(cycle); }
    static float Distance(const T& a, const T& b) {
        if constexpr (std::is_same_v<T, float>)
            return std::abs(b - a);
        else if constexpr (std::is_same_v<T, Color>)
            return glm::length(b.ToVec4() - a.ToVec4());
        else
            return glm::length(b - a);
    }
    static T Snap(const T& v) {
        if constexpr (std::is_same_v<T, float>)
            return std::round(v);
        else if constexpr (std::is_same_v<T, Color>)
            return v;
        else
            return glm::round(v);
    }
};

template <>
struct TweenValue<int> {
    static int Lerp(int a, int b, float f) { return a + static_cast<int>(std::lround(float(b - a) * f)); }
    static int Add(int a, int by) { return a + by; }
    static int Repeat(int v, int a, int b, int cycle) { return v + (b - a) * cycle; }
    static float Distance(int a, int b) { return std::abs(float(b - a)); }
    static int Snap(int v) { return v; }
};

template <>
struct TweenValue<quat> {
    static quat Lerp(const quat& a, const quat& b, float f) { return glm::slerp(a, b, f); }
    /// A relative end turns about the start's own axes.
    static quat Add(const quat& a, const quat& by) { return a * by; }
    static quat Repeat(const quat& v, const quat& a, const quat& b, int cycle) {
        quat step = b * glm::inverse(a);
        return glm::angleAxis(glm::angle(step) * float(cycle), glm::axis(step)) * v;
    }
    /// Degrees.
    static float Distance(const quat& a, const quat& b) {
        return glm::degrees(2 * std::acos(std::min(1.f, std::abs(glm::dot(a, b)))));
    }
    static quat Snap(const quat& v) { return v; }
};

template <TweenableValue T, class Get, class Set>
class ValueDriver final : public TweenDriver {
public:
    ValueDriver(Get get, Set set, T end) : get_(std::move(get)), set_(std::move(set)), given_(end) {}

    void Start(bool relative) override {
        start_ = static_cast<T>(get_());
        end_ = relative ? TweenValue<T>::Add(start_, given_) : given_;
    }
    void Apply(float f, int cycle) override {
        // The ends are written as they are, not as a blend that rounding may leave a hair off.
        T v = f == 1 ? end_ : f == 0 ? start_ : TweenValue<T>::Lerp(start_, end_, f);
        if (cycle != 0) v = TweenValue<T>::Repeat(v, start_, end_, cycle);
        if (snapping) v = TweenValue<T>::Snap(v);
        set_(v);
    }
    float Extent() const override { return TweenValue<T>::Distance(start_, end_); }

private:
    Get get_;
    Set set_;
    T given_;
    T start_{};
    T end_{};
};

}  // namespace ct
