#pragma once
// Typewriter text: characters revealed one by one over the tween, counted as characters, not bytes.
#include <functional>
#include <string>

#include "platform/tween/tween.h"

namespace ct {

/// Shows `text` through `setter`, from nothing to all of it over `duration` seconds (speed-based:
/// characters per second). The setter is called only when the text shown changes. With `richText`,
/// markup tags ("<b>", "</color>") take no time and appear whole, together with the character before
/// them. Set the target to the text's component so that it ends with it.
Tween TweenText(std::function<void(const std::string&)> setter, std::string text, float duration,
                bool richText = true);

}  // namespace ct
