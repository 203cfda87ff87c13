#pragma once
// Eases: how a tween's fraction of time (0…1) becomes its fraction of the way (0 at the start, 1 at
// the end; some eases overshoot on the way). Scene data names them, e.g. "OutQuad".
#include <cstdint>

#include "platform/scene/codec.h"

namespace ct {

enum class Ease : uint8_t {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
    Flash,
    InFlash,
    OutFlash,
    InOutFlash,
};

inline constexpr Ease kDefaultEase = Ease::OutQuad;

template <>
struct EnumText<Ease> {
    static constexpr const char* names[] = {
        "Linear",    "InSine",     "OutSine",     "InOutSine", "InQuad",    "OutQuad",    "InOutQuad",
        "InCubic",   "OutCubic",   "InOutCubic",  "InQuart",   "OutQuart",  "InOutQuart", "InQuint",
        "OutQuint",  "InOutQuint", "InExpo",      "OutExpo",   "InOutExpo", "InCirc",     "OutCirc",
        "InOutCirc", "InBack",     "OutBack",     "InOutBack", "InElastic", "OutElastic", "InOutElastic",
        "InBounce",  "OutBounce",  "InOutBounce", "Flash",     "InFlash",   "OutFlash",   "InOutFlash",
    };
};

/// The two shape settings of an ease family. Back: `a` is the overshoot. Elastic: `a` is the
/// amplitude (at least 1) and `b` the period, as a fraction of the duration. Flash: `a` is the number
/// of flashes (made odd, so the last one lands on the end) and `b` the power of the envelope that
/// narrows them. The other families ignore both.
struct EaseShape {
    float a = 0;
    float b = 0;
};

/// The shape that an ease has unless told otherwise.
EaseShape DefaultShape(Ease ease);

/// The eased fraction for time fraction `t`; exactly 0 at t <= 0 and exactly 1 at t >= 1.
float ApplyEase(Ease ease, float t);
float ApplyEase(Ease ease, float t, EaseShape shape);

}  // namespace ct
