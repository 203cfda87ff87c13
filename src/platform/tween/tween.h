#pragma once
// Tweens: a value moved from where it is to an end over a duration, on game time or unscaled time.
//
//   Tween::To([this] { return alpha; }, [this](float a) { alpha = a; }, 0.f, 0.3f)
//       .SetTarget(*this).SetEase(Ease::InQuad).OnComplete([this] { Hide(); });
//
// A Tween is a handle: copies name the same tween, and every handle reads as dead once the tween is
// killed (by a call, on completion unless auto-kill is off, or because its target is gone). Setters
// and controls on a dead handle do nothing. A tween waits for the frame after the one it was made in,
// then its delay, and then starts: it reads its start values and calls OnStart.
#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>

#include "platform/scene/object.h"
#include "platform/scene/routine.h"
#include "platform/tween/curve.h"
#include "platform/tween/ease.h"
#include "platform/tween/tween_driver.h"

namespace ct {

struct TweenCore;

enum class LoopType : uint8_t {
    Restart,      ///< each loop runs from the start again
    Yoyo,         ///< every other loop runs back to the start
    Incremental,  ///< each loop carries on from where the last ended, by the same change
};

template <>
struct EnumText<LoopType> {
    static constexpr const char* names[] = {"Restart", "Yoyo", "Incremental"};
};

/// What a tween is known by for kills and completes: text, a number or an object (a component that
/// tweens a value of its own uses itself). Not the same as its target.
class TweenId {
public:
    TweenId() = default;
    TweenId(std::string text) : kind_(Kind::Text), text_(std::move(text)) {}
    TweenId(const char* text) : TweenId(std::string(text)) {}
    template <std::integral I>
    requires(!std::same_as<I, bool>) TweenId(I number) : kind_(Kind::Number), number_(int64_t(number)) {}
    TweenId(const Object& object);

    explicit operator bool() const { return kind_ != Kind::None; }
    bool operator==(const TweenId&) const = default;
    /// For log lines.
    std::string ToText() const;

private:
    enum class Kind : uint8_t { None, Text, Number, Object };
    Kind kind_ = Kind::None;
    std::string text_;
    int64_t number_ = 0;
    Handle object_;
};

class Tween {
public:
    Tween() = default;

    /// Moves the value that `getter` reads and `setter` writes to `end` over `duration` seconds.
    /// Values: float, int, vec2, vec3, vec4, Color, quat (the shortest way).
    template <class Get, class Set, class T = std::remove_cvref_t<std::invoke_result_t<Get&>>>
    requires TweenableValue<T> && std::invocable<Set&, T>
    static Tween To(Get getter, Set setter, std::type_identity_t<T> end, float duration) {
        return Make(std::make_unique<ValueDriver<T, Get, Set>>(std::move(getter), std::move(setter), end),
                    duration);
    }
    /// A tween of whatever `driver` moves; null makes a tween that only keeps time.
    static Tween Make(std::unique_ptr<TweenDriver> driver, float duration);

    // State.
    explicit operator bool() const { return IsActive(); }
    bool IsActive() const;
    /// Active, not paused and not yet complete.
    bool IsPlaying() const;
    bool IsComplete() const;
    /// Seconds played, the delay left out; of the current loop only when `includeLoops` is false.
    float Elapsed(bool includeLoops = true) const;
    /// Elapsed as a fraction 0…1 of the whole (or of the current loop). An endless tween gives the
    /// fraction of its current loop.
    float ElapsedPercentage(bool includeLoops = true) const;
    /// Seconds of one loop, or of all loops (endless: infinity). A speed-based tween knows its
    /// duration once started.
    float Duration(bool includeLoops = true) const;
    int CompletedLoops() const;
    const TweenId& Id() const;

    // Settings; each returns the same handle for chaining.
    Tween SetId(TweenId id) const;
    /// The object the tween moves: it ends quietly, with no further calls, once that object is gone,
    /// and kills and completes by target find it. Shortcuts set it themselves.
    Tween SetTarget(const Object& target) const;
    Tween SetEase(Ease ease) const;
    Tween SetEase(Ease ease, EaseShape shape) const;
    Tween SetEase(Curve curve) const;
    /// `loops` runs in all; -1 for ever.
    Tween SetLoops(int loops, LoopType type = LoopType::Restart) const;
    Tween SetDelay(float seconds) const;
    /// True: on unscaled time, running while the game's time scale is 0.
    Tween SetUpdate(bool unscaled) const;
    /// False keeps the tween, paused at its end, after it completes, for Restart or Rewind.
    Tween SetAutoKill(bool autoKill) const;
    /// The end is an offset from the start.
    Tween SetRelative(bool relative = true) const;
    /// The duration is read as a speed: units (metres, degrees, characters…) per second.
    Tween SetSpeedBased(bool speedBased = true) const;
    Tween SetSnapping(bool snapping = true) const;

    // Callbacks. An exception out of one is logged with the target's name and play goes on.
    Tween OnStart(std::function<void()> fn) const;
    Tween OnUpdate(std::function<void()> fn) const;
    Tween OnStepComplete(std::function<void()> fn) const;  ///< at the end of every loop
    Tween OnComplete(std::function<void()> fn) const;      ///< after the last loop
    Tween OnKill(std::function<void()> fn) const;

    // Controls. A tween inside a sequence is played by the sequence, which ignores these.
    void Pause() const;
    void Play() const;
    /// Back to the start (values included) and playing; the delay runs again when `includeDelay`.
    void Restart(bool includeDelay = true) const;
    /// Back to the start (values included), paused.
    void Rewind(bool includeDelay = true) const;
    /// To `seconds` into the loops, the delay left out; paused unless `andPlay`.
    void Goto(float seconds, bool andPlay = false) const;
    /// To the end at once, calling its callbacks. An endless tween ends its current loop.
    void Complete() const;
    void Kill(bool complete = false) const;

    /// For a routine: `WaitUntil done = tween.WaitForCompletion(); co_await done;` goes on once the
    /// tween completes or dies.
    WaitUntil WaitForCompletion() const;

    bool operator==(const Tween&) const = default;

protected:
    explicit Tween(const TweenCore& core);
    /// The live tween behind the handle, or none.
    TweenCore* core() const;
    friend class Tweens;
    friend class Sequence;

private:
    uint32_t index_ = 0;
    uint32_t generation_ = 0;
};

/// A tween of what `get` reads from `target` and `set` writes to it (member functions, or callables
/// taking the target), targeting it. A shortcut for a component's property is one call of this.
template <class T, class Get, class Set, class V = std::remove_cvref_t<std::invoke_result_t<Get&, T&>>>
requires std::is_base_of_v<Object, T> && TweenableValue<V> Tween TweenProperty(T& target, Get get, Set set,
                                                                               std::type_identity_t<V> end,
                                                                               float duration) {
    Ref<T> ref(target);
    return Tween::To([ref, get] { return static_cast<V>(std::invoke(get, *ref)); },
                     [ref, set](V v) { std::invoke(set, *ref, v); }, end, duration)
        .SetTarget(target);
}

/// The same for a plain field of the target.
template <class T, class C, class V>
requires std::is_base_of_v<C, T> && TweenableValue<V> Tween TweenField(T& target, V C::*field,
                                                                       std::type_identity_t<V> end,
                                                                       float duration) {
    return TweenProperty(
        target, field, [field](T& t, V v) { t.*field = v; }, end, duration);
}

}  // namespace ct
