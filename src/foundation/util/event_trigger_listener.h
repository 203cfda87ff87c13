#pragma once
// Hands the touched object to plain callbacks, in place of the trigger's own scene-data entries.
#include <functional>

#include "platform/canvas/events/event_trigger.h"
#include "platform/scene/game_object.h"

namespace ct {

class EventTriggerListener : public EventTrigger {
public:
    using VoidDelegate = std::function<void(GameObject*)>;
    VoidDelegate onClick, onDown, onEnter, onExit, onUp, onSelect, onUpdateSelect;

    /// The object's listener, added first when it has none.
    static EventTriggerListener& Get(GameObject& go) { return go.GetOrAddComponent<EventTriggerListener>(); }

    void OnPointerClick(PointerEventData&) override { Call(onClick); }
    void OnPointerDown(PointerEventData&) override { Call(onDown); }
    void OnPointerEnter(PointerEventData&) override { Call(onEnter); }
    void OnPointerExit(PointerEventData&) override { Call(onExit); }
    void OnPointerUp(PointerEventData&) override { Call(onUp); }
    void OnSelect() override { Call(onSelect); }
    void OnUpdateSelected() override { Call(onUpdateSelect); }

    static void Describe(Type<EventTriggerListener>&) {}

private:
    void Call(const VoidDelegate& d) {
        if (d) d(&gameObject());
    }
};

}  // namespace ct
