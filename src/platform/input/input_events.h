#pragma once
// Raw device events of one frame, in the order they came. The window (or the playtest driver, or the
// test player) appends them; the input layer turns them into pointers, keys and named controls at
// the start of the frame, then clears them.
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace ct {

struct PointerEvent {
    enum class Phase { Down, Move, Up, Cancel };
    int id = 0;  ///< a finger, or the mouse (0 = its left button, 1 = right, 2 = middle)
    bool mouse = false;
    Phase phase = Phase::Down;
    vec2 position{0};  ///< screen pixels, origin bottom left
};

struct KeyEvent {
    std::string key;  ///< the key's name as SDL names it: "W", "Space", "Escape", "Left Shift", …
    bool down = true;
    bool repeat = false;
};

struct InputEvents {
    std::vector<PointerEvent> pointers;
    std::vector<KeyEvent> keys;
    std::vector<std::string> text;  ///< typed text, UTF-8
    std::vector<vec2> wheel;        ///< scroll steps; y up
    vec2 mousePosition{0};          ///< where the mouse is now, pixels
    bool mouseInside = false;
    vec3 tilt{0};       ///< accelerometer, in g; zero where there is no sensor
    bool back = false;  ///< the platform's back action (Escape on a desktop)
    void Clear() {
        pointers.clear();
        keys.clear();
        text.clear();
        wheel.clear();
        back = false;
    }
};

}  // namespace ct
