#pragma once
// A canvas on a test screen, UI objects placed on it, and real pointer events sent through the
// input layer, all on the virtual clock.
#include "platform/canvas/canvas.h"
#include "platform/canvas/graphic.h"
#include "platform/core/screen.h"
#include "platform/input/input_events.h"
#include "tests/unit/test_app.h"

namespace ct {

struct UiKit {
    explicit UiKit(int width = 800, int height = 600) {
        Screen::SetSize(width, height);
        canvasObject = &GameObject::Create("Canvas");
        canvasObject->AddComponent<RectTransform>();
        canvas = &canvasObject->AddComponent<Canvas>();
        t.Frame();
    }
    /// A rect under `parent` (the canvas when none), anchored at a point, with a graphic.
    RectTransform& Box(const std::string& name, vec2 pos, vec2 size, Transform* parent = nullptr,
                       bool graphic = true) {
        GameObject& go = GameObject::Create(name, parent ? parent : &canvasObject->transform());
        auto& rt = go.AddComponent<RectTransform>();
        rt.SetSizeDelta(size);
        rt.SetAnchoredPosition(pos);
        if (graphic) go.AddComponent<Graphic>();
        return rt;
    }
    InputEvents& events() { return Application::Current().Get<InputEvents>(); }
    void Pointer(PointerEvent::Phase phase, vec2 at, int finger = 0) {
        events().pointers.push_back({finger, false, phase, at});
    }
    /// Down, a frame, up, a frame.
    void Tap(vec2 at, int finger = 0) {
        Pointer(PointerEvent::Phase::Down, at, finger);
        t.Frame();
        Pointer(PointerEvent::Phase::Up, at, finger);
        t.Frame();
    }
    /// Down, moves over `frames` frames, then up.
    void Drag(vec2 from, vec2 to, int frames, int finger = 0, bool lift = true) {
        Pointer(PointerEvent::Phase::Down, from, finger);
        t.Frame();
        for (int i = 1; i <= frames; ++i) {
            Pointer(PointerEvent::Phase::Move, from + (to - from) * (float(i) / frames), finger);
            t.Frame();
        }
        if (!lift) return;
        Pointer(PointerEvent::Phase::Up, to, finger);
        t.Frame();
    }
    /// Screen centre of a rect.
    static vec2 Centre(const RectTransform& rt) { return rt.WorldRect().center(); }

    TestApp t;
    GameObject* canvasObject = nullptr;
    Canvas* canvas = nullptr;
};

}  // namespace ct
