/*
 * Registers EventTrigger as a component and describes its events by name, which lets scene data
 * bind to them.
 */
#include "platform/canvas/events/event_trigger.h"

namespace ct {

// A new event needs a Field entry here as well as an override in the class that invokes it.
void EventTrigger::Describe(Type<EventTrigger>& type) {
    type.Field("onPointerEnter", &EventTrigger::onPointerEnter)
        .Field("onPointerExit", &EventTrigger::onPointerExit)
        .Field("onPointerDown", &EventTrigger::onPointerDown)
        .Field("onPointerUp", &EventTrigger::onPointerUp)
        .Field("onPointerClick", &EventTrigger::onPointerClick)
        .Field("onBeginDrag", &EventTrigger::onBeginDrag)
        .Field("onDrag", &EventTrigger::onDrag)
        .Field("onEndDrag", &EventTrigger::onEndDrag)
        .Field("onDrop", &EventTrigger::onDrop)
        .Field("onScroll", &EventTrigger::onScroll)
        .Field("onSelect", &EventTrigger::onSelect)
        .Field("onUpdateSelected", &EventTrigger::onUpdateSelected);
}

CT_COMPONENT(EventTrigger);

}  // namespace ct
