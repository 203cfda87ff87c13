/*
 * Owns the tweens of a run in slots named by index and generation, and moves the top-level ones on
 * once per tween phase. A tween leaves in two steps: a kill marks its core dead, and the sweep at
 * the end of `Update` gives the slot back. Tweens put into a sequence drop off the top-level list
 * in that sweep, as the sequence plays them. Bulk kills, completes and queries by id or target all
 * go through `Each`.
 */
#include "platform/tween/tweens.h"

#include <algorithm>

#include "platform/core/application.h"
#include "platform/core/generation.h"
#include "platform/scene/object.h"
#include "platform/tween/tween_core.h"

namespace ct {

Tweens::Tweens() : app_(Application::Current()) {
    phase_ = app_.AddPhase(Phase::Tweens, [this] { Update(); });
}

// The phase callback holds `this`, so it must be removed before the object goes.
Tweens::~Tweens() { app_.RemovePhase(phase_); }

Tweens& Tweens::Instance() { return Application::Current().Get<Tweens>(); }

TweenCore& Tweens::NewCore() {
    uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    // Taken after the slots may have grown, since growth moves them. The cores are on the heap and
    // stay put, so a callback that makes tweens does not invalidate the core being played.
    Slot& slot = slots_[index];
    slot.generation = NextGeneration();
    slot.core = std::make_unique<TweenCore>();
    slot.core->index = index;
    slot.core->generation = slot.generation;
    slot.core->createdFrame = app_.time.frameCount;
    top_.push_back(index);
    return *slot.core;
}

TweenCore* Tweens::Resolve(uint32_t index, uint32_t generation) const {
    if (index >= slots_.size()) return nullptr;
    const Slot& slot = slots_[index];
    // A killed tween stops resolving at once, though its core lives on until the sweep.
    if (slot.generation != generation || !slot.core || slot.core->killed) return nullptr;
    return slot.core.get();
}

void Tweens::Free(uint32_t index) {
    Slot& slot = slots_[index];
    // Children hold slots of their own and go first, while the core that lists them still exists.
    for (auto& c : slot.core->children) Free(c.core->index);
    slot.core.reset();
    slot.generation = 0;  // matches no handle
    free_.push_back(index);
}

void Tweens::Update() {
    const int64_t frame = app_.time.frameCount;
    const float scaled = app_.time.delta, unscaled = app_.time.unscaledDelta;
    // Tweens made during this loop wait for the next frame.
    for (size_t i = 0, n = top_.size(); i < n; ++i) {
        // Looked up afresh on each step, as a callback may add to `top_` and move its storage.
        TweenCore& c = *slots_[top_[i]].core;
        if (c.killed || c.parent || !c.playing || c.complete || c.createdFrame == frame) continue;
        if (tween_play::TargetGone(c)) {
            tween_play::Kill(c, true);
            continue;
        }
        tween_play::Advance(c, c.unscaled ? unscaled : scaled);
    }
    // Killed tweens are freed here only, so that no callback finds its own tween freed under it.
    std::erase_if(top_, [this](uint32_t index) {
        if (!slots_[index].core) return true;  // freed with its sequence
        TweenCore& c = *slots_[index].core;
        if (c.killed) {
            // A killed child is left to its sequence, whose list still points at the core.
            if (!c.parent) Free(index);
            return true;
        }
        return c.parent != nullptr;
    });
}

// Inside sequences a match is killed rather than handed to `act`. A matching sequence is not
// searched further, so one with two matching children counts as 1.
template <class Match>
int Tweens::Each(Match match, bool children, const std::function<void(TweenCore&)>& act) {
    int count = 0;
    std::function<void(TweenCore&)> visitChildren = [&](TweenCore& seq) {
        for (auto& c : seq.children) {
            if (c.core->killed) continue;
            if (match(*c.core)) {
                tween_play::Kill(*c.core, false);
                ++count;
            } else if (c.core->isSequence) {
                visitChildren(*c.core);
            }
        }
    };
    // The bound is fixed first, so tweens made by callbacks during the walk are not visited.
    for (size_t i = 0, n = top_.size(); i < n; ++i) {
        TweenCore& c = *slots_[top_[i]].core;
        if (c.killed || c.parent) continue;
        if (match(c)) {
            act(c);
            ++count;
        } else if (children && c.isSequence) {
            visitChildren(c);
        }
    }
    return count;
}

Tween Tweens::DelayedCall(float seconds, std::function<void()> action, bool ignoreTimeScale) {
    return Tween::Make(nullptr, seconds).OnComplete(std::move(action)).SetUpdate(ignoreTimeScale);
}

namespace {
auto KillAct(bool complete) {
    return [complete](TweenCore& c) {
        if (complete) tween_play::Complete(c);
        // Does nothing if completing already killed the tween through `autoKill`, so OnKill is not
        // called twice.
        tween_play::Kill(c, false);
    };
}
auto ById(const TweenId& id) {
    return [&id](const TweenCore& c) { return c.id == id; };
}
auto ByTarget(const Object& target) {
    return [h = target.handle()](const TweenCore& c) { return c.target == h; };
}
}  // namespace

int Tweens::Kill(const TweenId& id, bool complete) {
    // An unset id stops here and is not compared with tweens that have none.
    return id ? Instance().Each(ById(id), true, KillAct(complete)) : 0;
}

int Tweens::KillTarget(const Object& target, bool complete) {
    return Instance().Each(ByTarget(target), true, KillAct(complete));
}

int Tweens::Complete(const TweenId& id) {
    // An endless tween ends with its current loop: 2.5 loops in, `loops` becomes 3.
    return id ? Instance().Each(ById(id), false, [](TweenCore& c) { tween_play::Complete(c); }) : 0;
}

int Tweens::CompleteTarget(const Object& target) {
    return Instance().Each(ByTarget(target), false, [](TweenCore& c) { tween_play::Complete(c); });
}

void Tweens::Clear() {
    Instance().Each([](const TweenCore&) { return true; }, false, KillAct(false));
}

bool Tweens::IsTweening(const TweenId& id) {
    // A tween still waiting out its delay counts; a paused one does not.
    return id && Instance().Each([&](const TweenCore& c) { return c.id == id && c.playing && !c.complete; },
                                 false, [](TweenCore&) {}) > 0;
}

bool Tweens::IsTweeningTarget(const Object& target) {
    const Handle h = target.handle();
    return Instance().Each([&](const TweenCore& c) { return c.target == h && c.playing && !c.complete; },
                           false, [](TweenCore&) {}) > 0;
}

int Tweens::ActiveCount() {
    // Paused tweens count too, as do completed ones that were not killed.
    return Instance().Each([](const TweenCore&) { return true; }, false, [](TweenCore&) {});
}

}  // namespace ct
