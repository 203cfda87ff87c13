/*
 * Implements the tween handle: an index and a generation that are looked up again on each use.
 * Every query, setting and control first asks core() for the live tween and falls back to a
 * neutral answer or does nothing when there is none. Settings go through With, which hands the
 * handle back for chaining; most controls go through Control, which leaves children of a sequence
 * alone. The jumps themselves are done by tween_play, with the delay and playing flags set around
 * them here.
 */
#include "platform/tween/tween.h"

#include <cmath>

#include "platform/core/application.h"
#include "platform/scene/object.h"
#include "platform/tween/tween_core.h"
#include "platform/tween/tweens.h"

namespace ct {

// Keeps the object's handle, not a pointer, so the id may outlive the object.
TweenId::TweenId(const Object& object) : kind_(Kind::Object), object_(object.handle()) {}

std::string TweenId::ToText() const {
    switch (kind_) {
        case Kind::Text:
            return text_;
        case Kind::Number:
            return std::to_string(number_);
        // Resolved at each call, so an object that has gone gives a placeholder and not a dangling
        // name.
        case Kind::Object: {
            Object* o = Resolve(object_);
            return o ? o->name() : "(destroyed object)";
        }
        case Kind::None:
            break;
    }
    return "(no id)";
}

Tween::Tween(const TweenCore& core) : index_(core.index), generation_(core.generation) {}

Tween Tween::Make(std::unique_ptr<TweenDriver> driver, float duration) {
    TweenCore& core = Tweens::Instance().NewCore();
    core.driver = std::move(driver);
    // A negative duration becomes 0, which the queries below treat as a case of its own to avoid
    // dividing by it.
    core.duration = std::max(0.f, duration);
    return Tween(core);
}

// Generation 0 is that of a default-made handle and names no tween. Without an application or its
// Tweens the handle also reads as dead, so callers need only test for null. The pointer is fetched
// afresh each time and should not be kept.
TweenCore* Tween::core() const {
    if (generation_ == 0) return nullptr;
    Application* app = Application::TryCurrent();
    Tweens* tweens = app ? app->Find<Tweens>() : nullptr;
    return tweens ? tweens->Resolve(index_, generation_) : nullptr;
}

namespace {
// Returns the handle even when the tween is dead, so a chain of settings runs on without checks.
template <class F>
Tween With(const Tween& tween, TweenCore* c, F&& f) {
    if (c) f(*c);
    return tween;
}
// A tween with a parent is skipped, since its sequence decides when it plays.
template <class F>
void Control(TweenCore* c, F&& f) {
    if (c && !c->parent) f(*c);
}
// Seconds into the current loop. A position on a loop boundary reads as the end of the loop just
// played, not the start of the next: with a duration of 2, position 5 gives 1, position 4 gives 2,
// and only position 0 gives 0.
double LoopPosition(const TweenCore& c) {
    if (c.duration <= 0) return 0;
    double local = std::fmod(c.position, double(c.duration));
    if (local < kTimeSlack && c.position > 0) local = c.duration;
    return local;
}
}  // namespace

bool Tween::IsActive() const { return core() != nullptr; }

bool Tween::IsPlaying() const {
    const TweenCore* c = core();
    // A completed tween can live on when auto-kill is off, so `playing` alone does not settle it.
    return c && c->playing && !c->complete;
}

bool Tween::IsComplete() const {
    const TweenCore* c = core();
    return c && c->complete;
}

float Tween::Elapsed(bool includeLoops) const {
    const TweenCore* c = core();
    if (!c) return 0;
    return static_cast<float>(includeLoops ? c->position : LoopPosition(*c));
}

float Tween::ElapsedPercentage(bool includeLoops) const {
    const TweenCore* c = core();
    if (!c) return 0;
    const double total = includeLoops ? c->Total() : c->duration;
    // With no length there is no fraction: the answer jumps from 0 to 1 on completion.
    if (total <= 0) return c->complete ? 1.f : 0.f;
    // Dividing by an infinite total would give 0 throughout, so the current loop's fraction stands
    // in.
    if (std::isinf(total)) return static_cast<float>(LoopPosition(*c) / c->duration);
    // For 3 loops of 2 seconds at position 5, the whole gives 5/6 and the loop 1/2.
    return static_cast<float>((includeLoops ? c->position : LoopPosition(*c)) / total);
}

float Tween::Duration(bool includeLoops) const {
    const TweenCore* c = core();
    if (!c) return 0;
    return static_cast<float>(includeLoops ? c->Total() : c->duration);
}

int Tween::CompletedLoops() const {
    const TweenCore* c = core();
    if (!c) return 0;
    if (c->duration <= 0) return c->complete ? 1 : 0;
    // The slack counts a loop whose position falls just short of its end through rounding.
    return static_cast<int>(std::floor((c->position + kTimeSlack) / c->duration));
}

// Returns a reference: to a static empty id for a dead handle, otherwise into the tween's core, so
// copy it to keep it beyond the tween.
const TweenId& Tween::Id() const {
    static const TweenId none;
    const TweenCore* c = core();
    return c ? c->id : none;
}

Tween Tween::SetId(TweenId id) const {
    return With(*this, core(), [&](TweenCore& c) { c.id = std::move(id); });
}
Tween Tween::SetTarget(const Object& target) const {
    return With(*this, core(), [&](TweenCore& c) { c.target = target.handle(); });
}
Tween Tween::SetEase(Ease ease) const { return SetEase(ease, DefaultShape(ease)); }
Tween Tween::SetEase(Ease ease, EaseShape shape) const {
    return With(*this, core(), [&](TweenCore& c) {
        c.ease = ease;
        c.shape = shape;
        // Drops a curve set earlier, so that the named ease is the one left in place.
        c.curve.reset();
    });
}
Tween Tween::SetEase(Curve curve) const {
    return With(*this, core(),
                [&](TweenCore& c) { c.curve = std::make_shared<const Curve>(std::move(curve)); });
}
Tween Tween::SetLoops(int loops, LoopType type) const {
    return With(*this, core(), [&](TweenCore& c) {
        // Every negative count is stored as -1, the one mark for endless.
        c.loops = loops < 0 ? -1 : loops;
        c.loopType = type;
    });
}
Tween Tween::SetDelay(float seconds) const {
    return With(*this, core(), [&](TweenCore& c) { c.delay = std::max(0.f, seconds); });
}
Tween Tween::SetUpdate(bool unscaled) const {
    return With(*this, core(), [&](TweenCore& c) { c.unscaled = unscaled; });
}
Tween Tween::SetAutoKill(bool autoKill) const {
    return With(*this, core(), [&](TweenCore& c) { c.autoKill = autoKill; });
}
Tween Tween::SetRelative(bool relative) const {
    return With(*this, core(), [&](TweenCore& c) { c.relative = relative; });
}
Tween Tween::SetSpeedBased(bool speedBased) const {
    return With(*this, core(), [&](TweenCore& c) { c.speedBased = speedBased; });
}
Tween Tween::SetSnapping(bool snapping) const {
    return With(*this, core(), [&](TweenCore& c) {
        // A tween without a driver, such as a timer or callback, has no value to snap.
        if (c.driver) c.driver->snapping = snapping;
    });
}

Tween Tween::OnStart(std::function<void()> fn) const {
    return With(*this, core(), [&](TweenCore& c) { c.onStart = std::move(fn); });
}
Tween Tween::OnUpdate(std::function<void()> fn) const {
    return With(*this, core(), [&](TweenCore& c) { c.onUpdate = std::move(fn); });
}
Tween Tween::OnStepComplete(std::function<void()> fn) const {
    return With(*this, core(), [&](TweenCore& c) { c.onStepComplete = std::move(fn); });
}
Tween Tween::OnComplete(std::function<void()> fn) const {
    return With(*this, core(), [&](TweenCore& c) { c.onComplete = std::move(fn); });
}
Tween Tween::OnKill(std::function<void()> fn) const {
    return With(*this, core(), [&](TweenCore& c) { c.onKill = std::move(fn); });
}

void Tween::Pause() const {
    Control(core(), [](TweenCore& c) { c.playing = false; });
}
void Tween::Play() const {
    Control(core(), [](TweenCore& c) { c.playing = true; });
}

void Tween::Restart(bool includeDelay) const {
    Control(core(), [&](TweenCore& c) {
        tween_play::Rewind(c);
        // A delay counted as fully elapsed is one already served: with a delay of 0.5, leaving it
        // out stores 0.5 and the wait is over.
        c.delayElapsed = includeDelay ? 0 : c.delay;
        c.playing = true;
    });
}

void Tween::Rewind(bool includeDelay) const {
    Control(core(), [&](TweenCore& c) {
        tween_play::Rewind(c);
        c.delayElapsed = includeDelay ? 0 : c.delay;
        // The one difference from Restart: the tween stays at its start until played.
        c.playing = false;
    });
}

void Tween::Goto(float seconds, bool andPlay) const {
    Control(core(), [&](TweenCore& c) {
        // The delay is marked as served, so `seconds` counts from the first loop and negative
        // values land on its start.
        c.delayElapsed = c.delay;
        tween_play::Goto(c, std::max(0.f, seconds));
        // Set after the jump, so `andPlay` has the last word on whether the tween runs.
        c.playing = andPlay;
    });
}

void Tween::Complete() const {
    Control(core(), [](TweenCore& c) { tween_play::Complete(c); });
}

// Goes round Control: a child of a sequence can be killed by its handle, but is not completed
// first, because its sequence owns its position.
void Tween::Kill(bool complete) const {
    if (TweenCore* c = core()) {
        if (complete && !c->parent) tween_play::Complete(*c);
        tween_play::Kill(*c, false);
    }
}

WaitUntil Tween::WaitForCompletion() const {
    // Captures a copy of the handle, so the caller's may go away. A killed tween ends the wait as
    // well, as does a handle that was dead from the start; IsComplete covers tweens kept alive
    // after their end.
    return WaitUntil{[self = *this] { return !self.IsActive() || self.IsComplete(); }};
}

}  // namespace ct
