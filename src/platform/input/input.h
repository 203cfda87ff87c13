#pragma once
// The input of one frame: fingers and the mouse, keys by name, typed text, the wheel and the tilt.
// It is built from the frame's InputEvents at the start of the frame (Phase::Input), then those
// events are cleared. Named axes and buttons ("Horizontal", "Jump", …) are read here too; they come
// from Controls, where keyboard, mouse, on-screen controls and code all feed them.
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/math.h"
#include "platform/input/input_events.h"

namespace ct {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    vec2 position{0};       ///< screen pixels, origin bottom left
    vec2 deltaPosition{0};  ///< pixels moved since the last frame
    vec2 pressPosition{0};  ///< where the finger came down
    TouchPhase phase = TouchPhase::Began;
};

/// The per-run input state; a service of the Application. It joins Phase::Input when first made.
class InputState {
public:
    InputState();
    ~InputState();
    InputState(const InputState&) = delete;
    InputState& operator=(const InputState&) = delete;

    /// Turns the pending events into this frame's state and clears them. Run by Phase::Input.
    void Update();

    std::vector<Touch> touches;  ///< fingers down this frame, or lifted this frame
    vec2 mousePosition{0};
    vec2 mouseDelta{0};
    vec2 scrollDelta{0};
    bool mousePresent = false;  ///< a real mouse has been seen
    vec3 acceleration{0};       ///< in g; zero without a sensor
    std::string inputString;    ///< text typed this frame
    bool backPressed = false;   ///< the back action (Escape) this frame
    /// This frame's pointer events in the order they came, for the UI's event system.
    std::vector<PointerEvent> frameEvents;

    bool MouseHeld(int button) const { return button >= 0 && button < 3 && mouseHeld_[button]; }
    bool MouseDown(int button) const { return button >= 0 && button < 3 && mouseDown_[button]; }
    bool MouseUp(int button) const { return button >= 0 && button < 3 && mouseUp_[button]; }
    bool KeyHeld(std::string_view name) const;
    bool KeyDown(std::string_view name) const;
    bool KeyUp(std::string_view name) const;
    bool anyKey() const { return !held_.empty() || mouseHeld_[0] || mouseHeld_[1] || mouseHeld_[2]; }
    bool anyKeyDown() const { return !down_.empty() || mouseDown_[0] || mouseDown_[1] || mouseDown_[2]; }

private:
    struct Finger {
        Touch touch;
        bool up = false;         ///< lifted: reported as ended this frame, then dropped
        bool pendingUp = false;  ///< came down and went up in one frame: ends the next frame
        bool canceled = false;
    };
    static std::string Key(std::string_view name);
    int phase_ = 0;
    std::vector<Finger> fingers_;
    std::unordered_map<std::string, bool> held_, down_, up_;
    bool mouseHeld_[3] = {}, mouseDown_[3] = {}, mouseUp_[3] = {};
    bool touchAsMouse_ = false;  ///< the first finger is standing in for the mouse
    int touchMouseId_ = -1;
};

/// Static facade over the running game's input.
struct Input {
    static int touchCount();
    static Touch GetTouch(int index);
    static const std::vector<Touch>& touches();
    static vec2 mousePosition();
    static vec2 mouseScrollDelta();
    /// 0 left, 1 right, 2 middle. The first finger on a touch screen counts as the left button.
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    /// Keys by SDL's name ("W", "Space", "Left Shift", "Escape"), in any case.
    static bool GetKey(std::string_view name);
    static bool GetKeyDown(std::string_view name);
    static bool GetKeyUp(std::string_view name);
    static bool anyKey();
    static bool anyKeyDown();
    static const std::string& inputString();
    static vec3 acceleration();
    /// The back action this frame: Escape, or the platform's back button.
    static bool backPressed();

    // Named axes and buttons, as Controls has them.
    static float GetAxis(std::string_view name);
    static float GetAxisRaw(std::string_view name);
    static bool GetButton(std::string_view name);
    static bool GetButtonDown(std::string_view name);
    static bool GetButtonUp(std::string_view name);
    /// Takes this frame's press of a keyboard or mouse button from every later reader: the key that
    /// closed a panel does not also act in the game it gives back.
    static void UseButtonDown(std::string_view name);

    static InputState& State();
};

}  // namespace ct
