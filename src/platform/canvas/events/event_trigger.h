/*
 * Forwards the event system's handler calls to Event members: each override invokes the event of
 * the same name and drops the pointer data, so listeners get no position or button.
 */
#pragma once
// Pointer events of a UI object as events bound in scene data.
#include "platform/canvas/events/event_system.h"
#include "platform/scene/component.h"
#include "platform/scene/event.h"

namespace ct {

// An enabled trigger counts as a handler for every interface it implements, whether or not
// anything is bound. The search up the parents therefore stops at its object: a trigger inside a
// scrolling panel takes the drag and scroll events that the panel would otherwise receive.
class EventTrigger : public Component,
                     public IPointerEnterHandler,
                     public IPointerExitHandler,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler,
                     public IDropHandler,
                     public IScrollHandler,
                     public ISelectHandler,
                     public IUpdateSelectedHandler {
public:
    // Deselection and potential drags have no event here, as their interfaces are not implemented.
    Event<> onPointerEnter, onPointerExit, onPointerDown, onPointerUp, onPointerClick, onBeginDrag, onDrag,
        onEndDrag, onDrop, onScroll, onSelect, onUpdateSelected;

    void OnPointerEnter(PointerEventData&) override { onPointerEnter.Invoke(); }
    void OnPointerExit(PointerEventData&) override { onPointerExit.Invoke(); }
    void OnPointerDown(PointerEventData&) override { onPointerDown.Invoke(); }
    void OnPointerUp(PointerEventData&) override { onPointerUp.Invoke(); }
    void OnPointerClick(PointerEventData&) override { onPointerClick.Invoke(); }
    void OnBeginDrag(PointerEventData&) override { onBeginDrag.Invoke(); }
    void OnDrag(PointerEventData&) override { onDrag.Invoke(); }
    void OnEndDrag(PointerEventData&) override { onEndDrag.Invoke(); }
    void OnDrop(PointerEventData&) override { onDrop.Invoke(); }
    void OnScroll(PointerEventData&) override { onScroll.Invoke(); }
    void OnSelect() override { onSelect.Invoke(); }
    // Invoked every frame while the object is selected, not once per selection.
    void OnUpdateSelected() override { onUpdateSelected.Invoke(); }

    static void Describe(Type<EventTrigger>& type);
};

}  // namespace ct
