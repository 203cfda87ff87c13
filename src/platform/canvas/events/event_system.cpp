/*
 * Turns a frame's input events into calls on the UI handler interfaces. Process brings the
 * canvases up to date, then passes each pointer event to Down, Move or Up, which find the object
 * under the pointer with Hit and update hover through EnterExit. The PointerEventData kept per
 * pointer id carries press, drag and hover state from one call to the next. Handlers can change
 * the selection or the scene, so objects are held as Ref and read again after calls.
 */
#include "platform/canvas/events/event_system.h"

#include <algorithm>

#include "platform/canvas/canvas.h"
#include "platform/core/application.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/scene/world.h"

namespace ct {

void events::Guarded(Component& c, const char* what, const std::function<void()>& f) {
    Application::Current().world().Guard(c, what, f);
}

EventSystem::EventSystem() {
    auto& app = Application::Current();
    app.Get<InputState>();  // its update comes first in the frame
    phase_ = app.AddPhase(Phase::Input, [this] { Process(); });
}

// The phase callback captures this, so it has to go before the object does. With no application
// left there is nothing to remove it from.
EventSystem::~EventSystem() {
    if (Application* app = Application::TryCurrent()) app->RemovePhase(phase_);
}

EventSystem& EventSystem::current() { return Application::Current().Get<EventSystem>(); }

void EventSystem::SetSelectedGameObject(GameObject* go) {
    // Selecting the current selection again sends no events.
    if (selected_.get() == go) return;
    GameObject* old = selected_.get();
    // Stored before the handlers run, so OnDeselect already sees the new selection.
    selected_ = go;
    if (old) events::Execute<IDeselectHandler>(old, &IDeselectHandler::OnDeselect);
    // OnDeselect may itself select something else; the nested call has then sent its own OnSelect,
    // and this one is skipped.
    if (go && selected_.get() == go) events::Execute<ISelectHandler>(go, &ISelectHandler::OnSelect);
}

bool EventSystem::IsPointerOverGameObject() const {
    return std::any_of(pointers_.begin(), pointers_.end(),
                       [](auto& p) { return p.second.pointerEnter.get(); });
}

GameObject* EventSystem::Hit(vec2 pos) {
    return Application::Current().Get<CanvasSystem>().Raycast(pos).gameObject;
}

namespace {
/// The nearest object that is `a` or above it and also `b` or above it.
GameObject* CommonRoot(GameObject* a, GameObject* b) {
    if (!a || !b) return nullptr;
    // Climbs from a, so the first match is the deepest shared ancestor. Objects in separate trees
    // give null.
    for (Transform* x = &a->transform(); x; x = x->parent())
        for (Transform* y = &b->transform(); y; y = y->parent())
            if (x == y) return &x->gameObject();
    return nullptr;
}
}  // namespace

// Sends exits from the old object upwards, then enters from the target upwards, both stopping
// below their common root. Going from A/B/C to A/D, C and B hear exit, D hears enter and A hears
// nothing.
void EventSystem::EnterExit(PointerEventData& d, GameObject* target) {
    if (!target || !d.pointerEnter) {
        // Loops over a copy, since handlers receive d and could change the list.
        for (auto& h : std::vector(d.hovered))
            if (GameObject* go = h.get())
                events::Execute<IPointerExitHandler>(go, &IPointerExitHandler::OnPointerExit, d);
        d.hovered.clear();
        if (!target) {
            d.pointerEnter = nullptr;
            return;
        }
    }
    if (d.pointerEnter.get() == target) return;
    // If the target is a parent of the old object it is the root itself, so only exits are sent;
    // if it is a child, only enters are.
    GameObject* root = CommonRoot(d.pointerEnter.get(), target);
    if (GameObject* old = d.pointerEnter.get()) {
        for (Transform* t = &old->transform(); t && &t->gameObject() != root; t = t->parent()) {
            GameObject* go = &t->gameObject();
            events::Execute<IPointerExitHandler>(go, &IPointerExitHandler::OnPointerExit, d);
            std::erase(d.hovered, Ref<GameObject>(go));
        }
    }
    d.pointerEnter = target;
    for (Transform* t = &target->transform(); t && &t->gameObject() != root; t = t->parent()) {
        GameObject* go = &t->gameObject();
        events::Execute<IPointerEnterHandler>(go, &IPointerEnterHandler::OnPointerEnter, d);
        d.hovered.push_back(go);
    }
}

void EventSystem::Down(PointerEventData& d, vec2 pos) {
    d.delta = pos - d.position;
    d.position = d.pressPosition = pos;
    d.pressed = true;
    d.eligibleForClick = true;
    d.dragging = false;
    d.useDragThreshold = true;
    d.used = false;
    GameObject* current = Hit(pos);
    d.pointerCurrentRaycast = current;
    EnterExit(d, current);
    // Pressing elsewhere than on the selection gives it up.
    if (events::GetEventHandler<ISelectHandler>(current) != selected_.get()) SetSelectedGameObject(nullptr);
    // The press goes to the nearest down handler, or without one to the nearest click handler, so
    // that Up has an object to compare its click target with.
    GameObject* press =
        events::ExecuteHierarchy<IPointerDownHandler>(current, &IPointerDownHandler::OnPointerDown, d);
    if (!press) press = events::GetEventHandler<IPointerClickHandler>(current);
    double now = Time::UnscaledNow();
    if (press && press == d.pointerPress.get() && now - d.clickTime < 0.3)
        ++d.clickCount;
    else
        d.clickCount = 1;
    d.clickTime = now;
    d.pointerPress = press;
    d.rawPointerPress = current;
    // The drag target is fixed at the press; later moves go to it even when the pointer has left
    // it.
    d.pointerDrag = events::GetEventHandler<IDragHandler>(current);
    // Sent before any movement, so the handler can clear useDragThreshold and have the drag begin
    // on the next Move.
    if (GameObject* drag = d.pointerDrag.get())
        events::Execute<IInitializePotentialDragHandler>(
            drag, &IInitializePotentialDragHandler::OnInitializePotentialDrag, d);
}

void EventSystem::Move(PointerEventData& d, vec2 pos) {
    d.delta = pos - d.position;
    d.position = pos;
    GameObject* current = Hit(pos);
    d.pointerCurrentRaycast = current;
    EnterExit(d, current);
    GameObject* drag = d.pointerDrag.get();
    // Hover is already updated here; the rest needs a held pointer whose press found a drag
    // handler.
    if (!d.pressed || !drag) return;
    if (!d.dragging) {
        vec2 moved = d.position - d.pressPosition;
        // Squared lengths are compared, measured from the press position: with a threshold of 10,
        // a move of (6, 8) gives 100 and begins the drag.
        if (!d.useDragThreshold || glm::dot(moved, moved) >= pixelDragThreshold * pixelDragThreshold) {
            events::Execute<IBeginDragHandler>(drag, &IBeginDragHandler::OnBeginDrag, d);
            d.dragging = true;
        }
    }
    if (!d.dragging) return;
    // A drag takes the pointer from whatever was pressed: it hears its release now and gets no click.
    if (d.pointerPress.get() != drag) {
        if (GameObject* press = d.pointerPress.get())
            events::Execute<IPointerUpHandler>(press, &IPointerUpHandler::OnPointerUp, d);
        // Skipped when one object took both press and drag: it keeps its press, and a release over
        // it still clicks.
        d.eligibleForClick = false;
        d.pointerPress = nullptr;
        d.rawPointerPress = nullptr;
    }
    // Read again, as the handlers above may have removed the drag target.
    if ((drag = d.pointerDrag.get())) events::Execute<IDragHandler>(drag, &IDragHandler::OnDrag, d);
}

void EventSystem::Up(PointerEventData& d, vec2 pos, bool cancel) {
    // A release somewhere new counts as a move first, so the drag and hover catch up before it
    // ends.
    if (pos != d.position) Move(d, pos);
    GameObject* current = Hit(pos);
    d.pointerCurrentRaycast = current;
    if (GameObject* press = d.pointerPress.get()) {
        events::Execute<IPointerUpHandler>(press, &IPointerUpHandler::OnPointerUp, d);
        // The pressed object hears its release wherever that happens, but a click only if it is
        // also the nearest click handler under the release point.
        GameObject* click = events::GetEventHandler<IPointerClickHandler>(current);
        if (!cancel && d.eligibleForClick && click == press)
            events::Execute<IPointerClickHandler>(press, &IPointerClickHandler::OnPointerClick, d);
    }
    if (d.dragging && d.pointerDrag.get()) {
        // Drop goes to what lies under the pointer and comes before the dragged object's end-drag.
        // A cancel skips the drop but still ends the drag.
        if (!cancel) events::ExecuteHierarchy<IDropHandler>(current, &IDropHandler::OnDrop, d);
        if (GameObject* drag = d.pointerDrag.get())
            events::Execute<IEndDragHandler>(drag, &IEndDragHandler::OnEndDrag, d);
    }
    // Cleared only after the handlers, which can still read the press and drag state.
    d.pressed = false;
    d.eligibleForClick = false;
    d.pointerPress = nullptr;
    d.rawPointerPress = nullptr;
    d.pointerDrag = nullptr;
    d.dragging = false;
    // A lifted finger is over nothing any more; the mouse still is.
    EnterExit(d, d.mouse ? current : nullptr);
}

void EventSystem::Process() {
    auto& app = Application::Current();
    CanvasSystem& canvases = app.Get<CanvasSystem>();
    // Layout and draw list are refreshed before the frame's first raycast.
    canvases.UpdateCanvases();
    canvases.BuildDrawList();
    InputState& in = app.Get<InputState>();
    for (const PointerEvent& e : in.frameEvents) {
        // Button numbers above 2 are clamped, so button 4 shares pointer -3 with button 2.
        int id = e.mouse ? -1 - std::clamp(e.id, 0, 2) : e.id;
        PointerEventData& d = pointers_[id];
        d.pointerId = id;
        d.mouse = e.mouse;
        d.button = e.mouse ? std::clamp(e.id, 0, 2) : 0;
        switch (e.phase) {
            case PointerEvent::Phase::Down:
                if (d.pressed) Up(d, d.position, true);  // a lost lift
                Down(d, e.position);
                break;
            case PointerEvent::Phase::Move:
                // Pointer -1 moves even when not pressed because it also carries the hover; the
                // other two move only while held.
                if (e.mouse) {
                    // The mouse moves once, for every button it holds.
                    for (int b = 0; b < 3; ++b)
                        if (auto it = pointers_.find(-1 - b);
                            it != pointers_.end() && (b == 0 || it->second.pressed))
                            Move(it->second, e.position);
                } else {
                    Move(d, e.position);
                }
                break;
            case PointerEvent::Phase::Up:
            case PointerEvent::Phase::Cancel:
                if (d.pressed) Up(d, e.position, e.phase == PointerEvent::Phase::Cancel);
                // Erased after Up has sent the exits, so a later touch with this id starts from
                // fresh state.
                if (!e.mouse) pointers_.erase(id);
                break;
        }
    }
    // The mouse hovers without a button held.
    if (in.mousePresent) {
        PointerEventData& d = pointers_[-1];
        d.pointerId = -1;
        d.mouse = true;
        // Skipped if the events above already brought the pointer here.
        if (in.mousePosition != d.position) Move(d, in.mousePosition);
        if (in.scrollDelta != vec2(0)) {
            d.scrollDelta = in.scrollDelta;
            events::ExecuteHierarchy<IScrollHandler>(Hit(d.position), &IScrollHandler::OnScroll, d);
            d.scrollDelta = vec2(0);
        }
    }
    // Runs after the pointer events, so an object selected this frame is updated in the same
    // frame.
    if (GameObject* s = selected_.get())
        events::Execute<IUpdateSelectedHandler>(s, &IUpdateSelectedHandler::OnUpdateSelected);
}

}  // namespace ct
