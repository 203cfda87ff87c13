#pragma once
// The UI's event system. Every finger and mouse button is a pointer with its own state, so several
// fingers work at once. Each frame (Phase::Input, after the input layer) their events are raycast
// through the canvases (by sorting order, then hierarchy order; canvas groups that do not block
// raycasts let them through), and the objects hit hear pointer enter, exit, down, up and click;
// begin-drag, drag, end-drag and drop once a pointer moves past the drag threshold; and scroll.
// Components receive them by implementing the handler interfaces below; the event goes to the first
// object, from the one hit up through its parents, that has a handler of that kind.
#include <map>
#include <vector>

#include "platform/core/math.h"
#include "platform/scene/game_object.h"
#include "platform/scene/handle.h"

namespace ct {

struct PointerEventData {
    int pointerId = 0;  ///< a finger's id, or -1, -2, -3 for the mouse's left, right and middle buttons
    bool mouse = false;
    int button = 0;    ///< 0 left, 1 right, 2 middle (fingers are 0)
    vec2 position{0};  ///< screen pixels, origin bottom left
    vec2 delta{0};     ///< since the last event of this pointer
    vec2 pressPosition{0};
    vec2 scrollDelta{0};
    Ref<GameObject> pointerEnter;     ///< the object the pointer is over (deepest hit)
    Ref<GameObject> pointerPress;     ///< what took the press, and will hear up and click
    Ref<GameObject> rawPointerPress;  ///< what was hit when pressed
    Ref<GameObject> pointerDrag;      ///< what would be dragged
    Ref<GameObject> pointerCurrentRaycast;
    std::vector<Ref<GameObject>> hovered;
    bool eligibleForClick = false;
    bool dragging = false;
    bool useDragThreshold = true;
    bool pressed = false;
    int clickCount = 0;
    double clickTime = 0;  ///< unscaled seconds
    bool used = false;
    void Use() { used = true; }
};

struct IPointerEnterHandler {
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData&) = 0;
};
struct IPointerExitHandler {
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData&) = 0;
};
struct IPointerDownHandler {
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData&) = 0;
};
struct IPointerUpHandler {
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData&) = 0;
};
struct IPointerClickHandler {
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData&) = 0;
};
struct IInitializePotentialDragHandler {
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData&) = 0;
};
struct IBeginDragHandler {
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData&) = 0;
};
struct IDragHandler {
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData&) = 0;
};
struct IEndDragHandler {
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData&) = 0;
};
struct IDropHandler {
    virtual ~IDropHandler() = default;
    virtual void OnDrop(PointerEventData&) = 0;
};
struct IScrollHandler {
    virtual ~IScrollHandler() = default;
    virtual void OnScroll(PointerEventData&) = 0;
};
struct ISelectHandler {
    virtual ~ISelectHandler() = default;
    virtual void OnSelect() = 0;
};
struct IDeselectHandler {
    virtual ~IDeselectHandler() = default;
    virtual void OnDeselect() = 0;
};
/// Called every frame on the selected object (the input field reads the keyboard here).
struct IUpdateSelectedHandler {
    virtual ~IUpdateSelectedHandler() = default;
    virtual void OnUpdateSelected() = 0;
};

namespace events {
/// Calls `fn` on every enabled component of `go` that implements H. True when there was one.
template <class H, class... A>
bool Execute(GameObject* go, void (H::*fn)(A&...), A&... args);
/// The object itself or its nearest ancestor with an enabled H.
template <class H>
GameObject* GetEventHandler(GameObject* go);
template <class H, class... A>
GameObject* ExecuteHierarchy(GameObject* go, void (H::*fn)(A&...), A&... args) {
    GameObject* target = GetEventHandler<H>(go);
    if (target) Execute<H>(target, fn, args...);
    return target;
}
void Guarded(Component& c, const char* what, const std::function<void()>& f);
}  // namespace events

/// The running game's event system; a service, made with the first canvas.
class EventSystem {
public:
    EventSystem();
    ~EventSystem();
    EventSystem(const EventSystem&) = delete;
    EventSystem& operator=(const EventSystem&) = delete;

    static EventSystem& current();

    /// Pixels a pointer must move before a drag begins.
    float pixelDragThreshold = 10;

    GameObject* currentSelectedGameObject() const { return selected_.get(); }
    void SetSelectedGameObject(GameObject* go);
    /// Whether any pointer is over a UI object that takes raycasts.
    bool IsPointerOverGameObject() const;
    /// The pointers held or hovering now.
    const std::map<int, PointerEventData>& pointers() const { return pointers_; }

    /// Runs one frame of events. Run by Phase::Input.
    void Process();

private:
    void Down(PointerEventData& d, vec2 pos);
    void Move(PointerEventData& d, vec2 pos);
    void Up(PointerEventData& d, vec2 pos, bool cancel);
    void EnterExit(PointerEventData& d, GameObject* target);
    GameObject* Hit(vec2 pos);

    int phase_ = 0;
    std::map<int, PointerEventData> pointers_;
    Ref<GameObject> selected_;
};

// ---- Templates ------------------------------------------------------------------------------------

template <class H, class... A>
bool events::Execute(GameObject* go, void (H::*fn)(A&...), A&... args) {
    if (!go || !go->activeInHierarchy()) return false;
    std::vector<Handle> targets;
    for (auto& c : go->components())
        if (c->enabled() && dynamic_cast<H*>(c.get())) targets.push_back(c->handle());
    bool any = false;
    for (Handle h : targets) {
        auto* c = static_cast<Component*>(Resolve(h));
        if (!c || !c->isActiveAndEnabled()) continue;
        any = true;
        Guarded(*c, "ui event", [&] { (dynamic_cast<H*>(c)->*fn)(args...); });
    }
    return any;
}

template <class H>
GameObject* events::GetEventHandler(GameObject* go) {
    for (Transform* t = go ? &go->transform() : nullptr; t; t = t->parent())
        for (auto& c : t->gameObject().components())
            if (c->isActiveAndEnabled() && dynamic_cast<H*>(c.get())) return &t->gameObject();
    return nullptr;
}

}  // namespace ct
