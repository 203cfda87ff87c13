/*
 * Lays child tweens out on one timeline that itself plays as a tween. Calls that place something
 * pick a start time and go through Add, which links the child and keeps the list sorted. The
 * running duration serves as the append point and lastStart as the join point, so call order
 * shapes the result.
 */
#include "platform/tween/sequence.h"

#include <algorithm>

#include "platform/tween/tween_core.h"
#include "platform/tween/tweens.h"

namespace ct {

Sequence Sequence::Create() {
    TweenCore& core = Tweens::Instance().NewCore();
    core.isSequence = true;
    core.ease = Ease::Linear;
    core.shape = DefaultShape(Ease::Linear);
    return Sequence(core);
}

Sequence Sequence::Add(double at, const Tween& tween) const {
    TweenCore* seq = core();
    TweenCore* child = tween.core();
    if (!seq || !child || seq->started || child->started || child->parent) return *this;
    for (TweenCore* p = seq; p; p = p->parent)
        if (p == child) return *this;  // a sequence cannot hold itself
    child->parent = seq;
    child->playing = true;
    at = std::max(0.0, at);
    // upper_bound lands after children with the same start, so equal starts keep the order they
    // were added in.
    auto pos = std::upper_bound(seq->children.begin(), seq->children.end(), at,
                                [](double t, const TweenCore::Child& c) { return t < c.start; });
    seq->children.insert(pos, {child, at});
    seq->lastStart = at;
    // With a duration of 2, appending a child of delay 0.5 and total 1 gives 3.5; a child that
    // ends sooner changes nothing.
    seq->duration = static_cast<float>(std::max<double>(seq->duration, at + child->delay + child->Total()));
    return *this;
}

Sequence Sequence::Append(const Tween& tween) const {
    const TweenCore* seq = core();
    return seq ? Add(seq->duration, tween) : *this;
}

Sequence Sequence::Join(const Tween& tween) const {
    const TweenCore* seq = core();
    return seq ? Add(seq->lastStart, tween) : *this;
}

Sequence Sequence::Insert(float seconds, const Tween& tween) const { return Add(seconds, tween); }

Sequence Sequence::AppendInterval(float seconds) const {
    if (TweenCore* seq = core(); seq && !seq->started) seq->duration += std::max(0.f, seconds);
    return *this;
}

Sequence Sequence::AppendCallback(std::function<void()> fn) const {
    const TweenCore* seq = core();
    return seq ? InsertCallback(seq->duration, std::move(fn)) : *this;
}

Sequence Sequence::InsertCallback(float seconds, std::function<void()> fn) const {
    // Checked before Make: Add would refuse as well, but the callback's new tween would be left
    // outside the sequence.
    if (const TweenCore* seq = core(); !seq || seq->started) return *this;
    return Add(seconds, Tween::Make(nullptr, 0).OnComplete(std::move(fn)));
}

}  // namespace ct
