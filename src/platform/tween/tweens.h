#pragma once
// The tweens of one run: they are moved on in the frame's tween phase, after routines and trees,
// each by its own clock (game time, or unscaled time). Also delayed calls, and kills, completes and
// queries by id or by target.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/tween/tween.h"

namespace ct {

class Application;
class Object;

class Tweens {
public:
    Tweens();
    ~Tweens();
    Tweens(const Tweens&) = delete;
    Tweens& operator=(const Tweens&) = delete;

    /// The running game's tweens.
    static Tweens& Instance();

    /// Calls `action` after `seconds`, on unscaled time unless `ignoreTimeScale` is false. The call
    /// is a tween that only keeps time: it takes an id, a target and loops like any other.
    static Tween DelayedCall(float seconds, std::function<void()> action, bool ignoreTimeScale = true);

    /// Kills the tweens with that id, completing them first when asked. Tweens inside sequences that
    /// match are dropped from their sequence, which plays on. Returns how many were killed.
    static int Kill(const TweenId& id, bool complete = false);
    /// The same for the tweens whose target is `target`.
    static int KillTarget(const Object& target, bool complete = false);
    /// Completes the tweens with that id, or on that target (not those inside sequences). Returns
    /// how many.
    static int Complete(const TweenId& id);
    static int CompleteTarget(const Object& target);
    /// Kills every tween and delayed call.
    static void Clear();
    /// Whether a tween with that id, or on that target, is active and playing.
    static bool IsTweening(const TweenId& id);
    static bool IsTweeningTarget(const Object& target);
    /// Active tweens, sequences counted as one.
    static int ActiveCount();

    // For handles and sequences.
    TweenCore& NewCore();
    TweenCore* Resolve(uint32_t index, uint32_t generation) const;

private:
    struct Slot {
        std::unique_ptr<TweenCore> core;
        uint32_t generation = 0;  ///< 0 while free
    };
    void Update();
    void Free(uint32_t index);
    template <class Match>
    int Each(Match match, bool children, const std::function<void(TweenCore&)>& act);

    Application& app_;
    int phase_ = 0;
    std::vector<Slot> slots_;
    std::vector<uint32_t> free_;
    std::vector<uint32_t> top_;  ///< slots of tweens not inside a sequence, oldest first
};

}  // namespace ct
