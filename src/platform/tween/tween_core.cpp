#include "platform/tween/tween_core.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/scene/object.h"
#include "platform/scene/world.h"

namespace ct {

double TweenCore::Total() const {
    if (duration <= 0) return 0;
    // Inside a sequence an endless tween plays once: the sequence needs an end to lay out.
    if (loops < 0) return parent ? duration : std::numeric_limits<double>::infinity();
    return double(duration) * std::max(1, loops);
}

float TweenCore::Eased(float f) const { return curve ? curve->EvaluateAsEase(f) : ApplyEase(ease, f, shape); }

namespace tween_play {

namespace {

void Fire(const TweenCore& core, std::function<void()>& slot, std::string_view what) {
    if (!slot) return;
    // Held aside while it runs, as it may set a new callback in its own place.
    std::function<void()> call = std::move(slot);
    slot = nullptr;  // a moved-from function need not be empty
    Guard(core, what, call);
    if (!slot) slot = std::move(call);
}

double Span(const TweenCore& core) { return core.delay + core.Total(); }

/// Loops finished at `position` (a position on a loop's end counts that loop). The last answer is
/// kept, as the next is nearly always the same: a division per tween and frame is much of the cost.
double LoopsDone(TweenCore& core, double position) {
    const double d = core.duration;
    if (d <= 0) return 0;
    const double k = core.loopHint, p = position + kTimeSlack;
    if (p >= k * d && p < (k + 1) * d) return k;
    return core.loopHint = std::floor(p / d);
}

void Rearm(TweenCore& seq) {
    for (auto it = seq.children.rbegin(); it != seq.children.rend(); ++it) {
        if (it->shown >= 0 && !it->core->killed) Rewind(*it->core);
        it->shown = -1;
    }
}

/// Where a child is at sequence time `p`: -1 before its start, else seconds into it, delay included.
double ChildPosition(const TweenCore::Child& child, double p) {
    if (p < child.start - kTimeSlack) return -1;
    return std::clamp(p - child.start, 0.0, Span(*child.core));
}

void ShowChildren(TweenCore& seq, int loop, bool mirrored, double p) {
    if (loop != seq.renderedLoop) {
        // Every forward pass plays the children (and fires the callbacks) afresh.
        if (!mirrored && seq.renderedLoop >= 0) Rearm(seq);
        seq.renderedLoop = loop;
    }
    // First what moves back, the latest first, so that the earliest start values win.
    for (auto it = seq.children.rbegin(); it != seq.children.rend(); ++it) {
        TweenCore& child = *it->core;
        if (child.killed || it->shown < 0) continue;
        const double to = ChildPosition(*it, p);  // -1 before its start
        if (to >= it->shown) continue;
        if (to < child.delay - kTimeSlack)
            Rewind(child);
        else
            Goto(child, to - child.delay);
        it->shown = to;
        if (seq.killed) return;
    }
    // Then what moves on, the earliest first, so that the latest end values win. Children cannot be
    // added once the sequence has started, so the list holds still.
    for (auto& c : seq.children) {
        TweenCore& child = *c.core;
        if (child.killed) continue;
        if (TargetGone(child)) {
            Kill(child, true);
            continue;
        }
        const double to = ChildPosition(c, p);
        if (to < 0 || (c.shown >= 0 && to <= c.shown)) continue;
        c.shown = to;
        if (to >= child.delay - kTimeSlack) Goto(child, std::max(0.0, to - child.delay));
        if (seq.killed) return;
    }
}

/// Shows the state at `position` without callbacks (other than those of a sequence's children).
void Show(TweenCore& core, double position) {
    const double d = core.duration;
    int loop = 0;
    double local = 0;
    if (d > 0) {
        const double k = LoopsDone(core, position);
        if (k > 0 && position < k * d + kTimeSlack) {
            loop = static_cast<int>(k) - 1;  // on a loop's end: that loop, finished
            local = d;
        } else {
            loop = static_cast<int>(k);
            local = std::clamp(position - k * d, 0.0, d);
        }
    } else {
        loop = std::max(0, core.loops - 1);
    }
    const bool mirrored = core.loopType == LoopType::Yoyo && loop % 2 == 1;
    if (mirrored) local = d - local;
    const float f = d > 0 ? static_cast<float>(local / d) : mirrored ? 0.f : 1.f;

    if (core.isSequence) {
        const bool plain = !core.curve && core.ease == Ease::Linear;
        ShowChildren(core, loop, mirrored, plain ? local : d * core.Eased(f));
    } else if (core.driver) {
        const int cycle = core.loopType == LoopType::Incremental ? loop : 0;
        const float eased = core.Eased(f);
        if (!Guard(core, "tween setter", [&] { core.driver->Apply(eased, cycle); })) Kill(core, true);
    }
}

bool Start(TweenCore& core) {
    core.started = true;
    if (core.driver) {
        if (!Guard(core, "tween start", [&] { core.driver->Start(core.relative); })) {
            Kill(core, true);
            return false;
        }
        if (core.speedBased && !core.parent) {
            const float speed = core.duration;
            core.duration = speed > 0 ? core.driver->Extent() / speed : 0;
        }
    }
    Fire(core, core.onStart, "OnStart");
    return !core.killed;
}

void Finish(TweenCore& core) {
    core.complete = true;
    Fire(core, core.onComplete, "OnComplete");
    if (!core.parent && core.autoKill) Kill(core, false);
}

}  // namespace

void Advance(TweenCore& core, float seconds) {
    if (!(seconds > 0)) return;  // the tween's clock stands still
    double dt = seconds;
    if (core.delayElapsed < core.delay) {
        core.delayElapsed += seconds;
        if (core.delayElapsed < core.delay - kTimeSlack) return;
        dt = core.delayElapsed - core.delay;
        core.delayElapsed = core.delay;
    }
    Goto(core, core.position + dt);
}

void Goto(TweenCore& core, double to) {
    if (core.killed) return;
    if (!core.started && !Start(core)) return;
    const double total = core.Total();
    to = std::clamp(to, 0.0, total);
    if (total - to < kTimeSlack) to = total;

    if (to < core.position) {
        core.complete = false;
        core.position = to;
        Show(core, to);
        return;
    }
    if (core.complete) return;

    const double d = core.duration;
    if (d <= 0) {
        core.position = 0;
        Show(core, 0);
        if (core.killed) return;
        Fire(core, core.onUpdate, "OnUpdate");
        Fire(core, core.onStepComplete, "OnStepComplete");
        if (!core.killed) Finish(core);
        return;
    }
    // Each loop's end on the way is shown and reported.
    bool onLoopEnd = false;
    for (;;) {
        const double next = (LoopsDone(core, core.position) + 1) * d;
        if (next > to + kTimeSlack) break;
        const bool last = next >= total - kTimeSlack;
        core.position = last ? total : next;
        Show(core, core.position);
        onLoopEnd = true;
        if (core.killed) return;
        if (last) {
            Fire(core, core.onUpdate, "OnUpdate");
            Fire(core, core.onStepComplete, "OnStepComplete");
            if (!core.killed) Finish(core);
            return;
        }
        Fire(core, core.onStepComplete, "OnStepComplete");
        if (core.killed) return;
    }
    // Unless it stopped on a loop's end that lies a hair from `to`.
    if (!onLoopEnd || to > core.position + kTimeSlack) {
        core.position = to;
        Show(core, to);
        if (core.killed) return;
    }
    Fire(core, core.onUpdate, "OnUpdate");
}

void Rewind(TweenCore& core) {
    if (core.started && !core.killed) {
        if (core.isSequence)
            Rearm(core);
        else
            Show(core, 0);
    }
    core.position = 0;
    core.complete = false;
    core.renderedLoop = -1;
}

void Complete(TweenCore& core) {
    if (core.killed || core.complete) return;
    if (core.loops < 0) core.loops = static_cast<int>(LoopsDone(core, core.position)) + 1;
    core.delayElapsed = core.delay;
    Goto(core, core.Total());
}

void Kill(TweenCore& core, bool quiet) {
    if (core.killed) return;
    core.killed = true;
    for (auto& c : core.children) Kill(*c.core, true);
    if (!quiet) Fire(core, core.onKill, "OnKill");
}

bool TargetGone(const TweenCore& core) { return core.target && !Resolve(core.target); }

Object* Speaker(const TweenCore& core, const TweenCore*& named) {
    // A callback inside a sequence speaks for the nearest tween that has a target or an id.
    named = &core;
    while (!named->target && !named->id && named->parent) named = named->parent;
    return named->target ? Resolve(named->target) : nullptr;
}

void LogCaught(const TweenCore& named, std::string_view what, const char* message) {
    Log::Exception("tween {} ({}): {}", named.id.ToText(), what, message);
}

}  // namespace tween_play

}  // namespace ct
