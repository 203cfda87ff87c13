/*
 * Passes punch and hit events, with their kind, to the object's behavior tree, looked up at each
 * call; without one they are dropped.
 */
#include "openworld/hero/man_events.h"

#include "platform/scene/game_object.h"
#include "platform/tree/behavior_tree.h"

namespace ct {

CT_COMPONENT(ManEvents);

void ManEvents::Punch(std::string type) {
    if (auto* tree = GetComponent<BehaviorTree>()) tree->SendEvent("Punch", std::move(type));
}

void ManEvents::Punched(std::string type) {
    if (auto* tree = GetComponent<BehaviorTree>()) tree->SendEvent("Punched", std::move(type));
}

}  // namespace ct
