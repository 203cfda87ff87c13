#pragma once
// The state of one tween or sequence and how it plays. Owned by the Tweens service; game code holds
// Tween handles instead.
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/core/application.h"
#include "platform/scene/world.h"
#include "platform/tween/tween.h"

namespace ct {

struct TweenCore {
    // Identity.
    uint32_t index = 0;
    uint32_t generation = 0;
    TweenCore* parent = nullptr;  ///< the sequence that plays this one; none at the top
    bool isSequence = false;
    int64_t createdFrame = 0;
    TweenId id;
    Handle target;

    // Settings.
    std::unique_ptr<TweenDriver> driver;  ///< none for delayed calls and sequences
    float duration = 0;                   ///< seconds per loop; a speed until a speed-based tween starts
    float delay = 0;                      ///< seconds before the first loop
    int loops = 1;                        ///< -1: for ever
    LoopType loopType = LoopType::Restart;
    Ease ease = kDefaultEase;
    EaseShape shape = DefaultShape(kDefaultEase);
    std::shared_ptr<const Curve> curve;  ///< eases instead of `ease` when set
    bool unscaled = false;
    bool autoKill = true;
    bool relative = false;
    bool speedBased = false;
    std::function<void()> onStart, onUpdate, onStepComplete, onComplete, onKill;

    // Play state.
    double position = 0;  ///< seconds into the loops, the delay left out
    float delayElapsed = 0;
    bool started = false;
    bool playing = true;
    bool complete = false;
    bool killed = false;
    double loopHint = 0;    ///< loops done when last asked
    int renderedLoop = -1;  ///< the loop last shown (sequences re-arm their children on a new pass)

    // A sequence's children, in order of start time.
    struct Child {
        TweenCore* core;
        double start;       ///< seconds into the sequence
        double shown = -1;  ///< position last given to the child; -1: not reached on this pass
    };
    std::vector<Child> children;
    double lastStart = 0;  ///< where the last child added starts (for joining)

    double Total() const;  ///< seconds of all loops; infinity for ever
    float Eased(float f) const;
};

/// Time differences below this many seconds are taken as none, so that frames of 1/60 s add up to
/// a whole second.
inline constexpr double kTimeSlack = 1e-5;

namespace tween_play {
/// Moves `core` on by `seconds` of its clock: the delay first, then the loops.
void Advance(TweenCore& core, float seconds);
/// Puts `core` at `position`. Forward moves start it, call OnUpdate and the completion callbacks;
/// backward moves only show values.
void Goto(TweenCore& core, double position);
/// Shows the start and forgets how far it got, so the next pass plays it again.
void Rewind(TweenCore& core);
/// To the end at once.
void Complete(TweenCore& core);
/// Marks it and its children dead, calling OnKill unless `quiet`.
void Kill(TweenCore& core, bool quiet);
/// Whether the tween's target, when it has one, is gone.
bool TargetGone(const TweenCore& core);
/// The target whose name speaks for `core` in the log, or none; then `named` is the tween whose id does.
Object* Speaker(const TweenCore& core, const TweenCore*& named);
void LogCaught(const TweenCore& named, std::string_view what, const char* message);

/// Calls `fn` guarded: an exception is logged with the target's name (or the tween's id).
template <class F>
bool Guard(const TweenCore& core, std::string_view what, F&& fn) {
    const TweenCore* named = &core;
    if (Object* who = Speaker(core, named)) return Application::Current().world().Guard(*who, what, fn);
    try {
        fn();
        return true;
    } catch (const std::exception& e) {
        LogCaught(*named, what, e.what());
    } catch (...) {
        LogCaught(*named, what, "unknown exception");
    }
    return false;
}
}  // namespace tween_play

}  // namespace ct
