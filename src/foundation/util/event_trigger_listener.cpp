/*
 * Registers the listener as a component derived from the event trigger.
 */
#include "foundation/util/event_trigger_listener.h"

namespace ct {
CT_COMPONENT(EventTriggerListener, EventTrigger);
}  // namespace ct
