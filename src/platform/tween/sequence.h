#pragma once
// Sequences: tweens, pauses and callbacks laid out on one timeline and played as one tween. A
// sequence is built before its first frame; once it has started, additions are ignored. A tween
// added to a sequence is played by it alone, its own delay and loops included (endless loops
// count as one); its speed-based setting and its own clock are not used. Each forward pass plays
// the children and calls the callbacks afresh; a backward pass of a yoyo shows values only.
#include <functional>

#include "platform/tween/tween.h"

namespace ct {

class Sequence : public Tween {
public:
    Sequence() = default;
    /// A new, empty sequence. Its own ease, linear unless set, bends its timeline.
    static Sequence Create();

    /// At the end of what is there.
    Sequence Append(const Tween& tween) const;
    /// At the start of the last thing added.
    Sequence Join(const Tween& tween) const;
    /// At `seconds` from the sequence's start.
    Sequence Insert(float seconds, const Tween& tween) const;
    Sequence AppendInterval(float seconds) const;
    Sequence AppendCallback(std::function<void()> fn) const;
    Sequence InsertCallback(float seconds, std::function<void()> fn) const;

private:
    explicit Sequence(const TweenCore& core) : Tween(core) {}
    Sequence Add(double at, const Tween& tween) const;
};

}  // namespace ct
