/*
 * Turns the device events queued since the last frame into a snapshot that game code can poll, so
 * that readers between two updates see the same input. Update alone writes that snapshot. It first
 * ages what the previous frame left behind, then applies the pointer, key, text and wheel events,
 * and finally hands over to Controls, which runs once the new state is complete. The static Input
 * functions keep no state of their own: they look up the service in the current Application on
 * every call, so an Application must exist.
 */
#include "platform/input/input.h"

#include <algorithm>

#include "platform/core/application.h"
#include "platform/core/text.h"
#include "platform/core/time.h"
#include "platform/input/controls.h"

namespace ct {

InputState::InputState() {
    // Made on first use; from then on the frame's events are read at the start of every frame.
    phase_ = Application::Current().AddPhase(Phase::Input, [this] { Update(); });
}

InputState::~InputState() {
    // The phase callback holds a bare this, so it has to go before the object does. At shutdown
    // there may be no current application left to remove it from.
    if (Application* app = Application::TryCurrent()) app->RemovePhase(phase_);
}

// Names are stored and looked up in lower case, so "Left Shift" and "left shift" are one key. The
// literal "escape" in Update relies on this.
std::string InputState::Key(std::string_view name) { return ToLower(name); }

// Most frames no key is held: the controls ask for each of theirs, with no name to make.
bool InputState::KeyHeld(std::string_view name) const { return !held_.empty() && held_.contains(Key(name)); }
bool InputState::KeyDown(std::string_view name) const { return !down_.empty() && down_.contains(Key(name)); }
bool InputState::KeyUp(std::string_view name) const { return !up_.empty() && up_.contains(Key(name)); }

void InputState::Update() {
    auto& app = Application::Current();
    InputEvents& events = app.Get<InputEvents>();

    // Fingers lifted last frame are gone; the rest stand still until an event moves them.
    std::erase_if(fingers_, [](const Finger& f) { return f.up; });
    // A tap that began and ended within one frame is spread over three: Began in the first, Ended
    // (or Canceled) here in the second, and erased at the start of the third.
    for (auto& f : fingers_) {
        f.touch.deltaPosition = vec2(0);
        if (f.pendingUp) {
            f.pendingUp = false;
            f.up = true;
            f.touch.phase = f.canceled ? TouchPhase::Canceled : TouchPhase::Ended;
        } else {
            f.touch.phase = TouchPhase::Stationary;
        }
    }
    down_.clear();
    up_.clear();
    for (int b = 0; b < 3; ++b) mouseDown_[b] = mouseUp_[b] = false;
    scrollDelta = vec2(0);
    inputString.clear();

    const vec2 mouseBefore = mousePosition;
    for (const PointerEvent& e : events.pointers) {
        if (e.mouse) {
            mousePresent = true;
            // Keeps the id a valid index into the three-element button arrays; an id of 4, for
            // example, counts as button 2.
            int b = std::clamp(e.id, 0, 2);
            mousePosition = e.position;
            if (e.phase == PointerEvent::Phase::Down) {
                mouseHeld_[b] = mouseDown_[b] = true;
            } else if (e.phase == PointerEvent::Phase::Up || e.phase == PointerEvent::Phase::Cancel) {
                // A release counts only if the press was seen. A click that starts and ends in one
                // frame leaves both the down and the up flag set, with the button not held.
                if (mouseHeld_[b]) mouseUp_[b] = true;
                mouseHeld_[b] = false;
            }
            continue;
        }
        // Fingers already lifted are passed over, so an id used again starts a new touch and does
        // not revive the ended one.
        auto it = std::find_if(fingers_.begin(), fingers_.end(),
                               [&](const Finger& f) { return f.touch.fingerId == e.id && !f.up; });
        if (e.phase == PointerEvent::Phase::Down) {
            if (it != fingers_.end()) it->up = true;  // a lost lift: the old touch ends
            Finger f;
            f.touch = {e.id, e.position, vec2(0), e.position, TouchPhase::Began};
            fingers_.push_back(f);
        } else if (it != fingers_.end()) {
            // Several moves in one frame add up: from x 10 to 14 to 19 gives a delta of 9. Only a
            // stationary touch turns into Moved, so one that began this frame still reads Began.
            it->touch.deltaPosition += e.position - it->touch.position;
            it->touch.position = e.position;
            if (e.phase == PointerEvent::Phase::Move) {
                if (it->touch.phase == TouchPhase::Stationary) it->touch.phase = TouchPhase::Moved;
            } else {
                it->canceled = e.phase == PointerEvent::Phase::Cancel;
                if (it->touch.phase == TouchPhase::Began) {
                    it->pendingUp = true;  // seen as began this frame and ended the next
                } else {
                    it->up = true;
                    it->touch.phase = it->canceled ? TouchPhase::Canceled : TouchPhase::Ended;
                }
            }
        }
    }
    if (events.mouseInside) {
        mousePresent = true;
        mousePosition = events.mousePosition;
    }
    // Without a mouse, the first finger stands in for its left button.
    if (!mousePresent) {
        // Once a finger has taken the mouse's part it is followed by its id. Until then only a
        // finger that came down this frame can take it, so one already resting on the screen is
        // not picked up.
        auto first = std::find_if(fingers_.begin(), fingers_.end(), [this](const Finger& f) {
            return touchAsMouse_ ? f.touch.fingerId == touchMouseId_ : f.touch.phase == TouchPhase::Began;
        });
        if (first != fingers_.end()) {
            if (!touchAsMouse_) {
                touchAsMouse_ = true;
                touchMouseId_ = first->touch.fingerId;
                mouseHeld_[0] = mouseDown_[0] = true;
            }
            mousePosition = first->touch.position;
            if (first->up) {
                mouseHeld_[0] = false;
                mouseUp_[0] = true;
                touchAsMouse_ = false;
            }
        } else if (touchAsMouse_) {
            mouseHeld_[0] = false;
            mouseUp_[0] = true;
            touchAsMouse_ = false;
        }
    }
    mouseDelta = mousePosition - mouseBefore;

    touches.clear();
    for (auto& f : fingers_) touches.push_back(f.touch);

    for (const KeyEvent& k : events.keys) {
        std::string key = Key(k.key);
        if (k.down) {
            // Only a key that was not yet held gives a down edge. A repeat still marks the key as
            // held, but never as newly pressed.
            if (!k.repeat && !held_.contains(key)) down_[key] = true;
            held_[key] = true;
        } else {
            // erase returns the number of entries removed, so a release without a known press
            // gives no up edge.
            if (held_.erase(key)) up_[key] = true;
        }
    }
    for (auto& t : events.text) inputString += t;
    for (vec2 w : events.wheel) scrollDelta += w;
    acceleration = events.tilt;
    backPressed = events.back || down_.contains("escape");
    // A platform back action without an Escape press is passed on as a tap of that key: down and
    // up in the same frame, and not added to the held keys. Code that asks for "Escape" thus
    // answers to both.
    if (events.back && !down_.contains("escape")) {
        down_["escape"] = true;
        up_["escape"] = true;
    }
    // The copy has to come before Clear, which empties the pointer list. Clear leaves the mouse
    // position, mouseInside and the tilt alone, as these are current readings and not queued
    // events.
    frameEvents = events.pointers;
    events.Clear();

    app.Get<Controls>().UpdateDevices(app.time.unscaledDelta);
}

// ---- Facade ---------------------------------------------------------------------------------------

InputState& Input::State() { return Application::Current().Get<InputState>(); }

int Input::touchCount() { return static_cast<int>(State().touches.size()); }
// An index out of range gives a default Touch, whose phase is Began and whose finger is 0, so
// check touchCount before trusting the result.
Touch Input::GetTouch(int index) {
    auto& t = State().touches;
    return index >= 0 && index < static_cast<int>(t.size()) ? t[index] : Touch{};
}
// The reference is to the live list, which is rebuilt on each update; copy it to keep touches
// beyond the frame.
const std::vector<Touch>& Input::touches() { return State().touches; }
vec2 Input::mousePosition() { return State().mousePosition; }
vec2 Input::mouseScrollDelta() { return State().scrollDelta; }
bool Input::GetMouseButton(int button) { return State().MouseHeld(button); }
bool Input::GetMouseButtonDown(int button) { return State().MouseDown(button); }
bool Input::GetMouseButtonUp(int button) { return State().MouseUp(button); }
bool Input::GetKey(std::string_view name) { return State().KeyHeld(name); }
bool Input::GetKeyDown(std::string_view name) { return State().KeyDown(name); }
bool Input::GetKeyUp(std::string_view name) { return State().KeyUp(name); }
bool Input::anyKey() { return State().anyKey(); }
bool Input::anyKeyDown() { return State().anyKeyDown(); }
const std::string& Input::inputString() { return State().inputString; }
vec3 Input::acceleration() { return State().acceleration; }
bool Input::backPressed() { return State().backPressed; }

namespace {
Controls& C() {
    Input::State();  // the devices feed the controls only once the input layer runs
    return Application::Current().Get<Controls>();
}
}  // namespace

float Input::GetAxis(std::string_view name) { return C().GetAxis(name); }
float Input::GetAxisRaw(std::string_view name) { return C().GetAxisRaw(name); }
bool Input::GetButton(std::string_view name) { return C().GetButton(name); }
bool Input::GetButtonDown(std::string_view name) { return C().GetButtonDown(name); }
bool Input::GetButtonUp(std::string_view name) { return C().GetButtonUp(name); }
void Input::UseButtonDown(std::string_view name) { C().UseButtonDown(name); }

}  // namespace ct
