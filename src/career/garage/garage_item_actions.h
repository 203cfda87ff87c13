#pragma once
// Small helpers of the garage items bound in scene data: named actions that an item's buttons run,
// each after its own delay, and the shake that draws the eye to a buy button.
#include <string>
#include <vector>

#include "platform/scene/event.h"
#include "platform/scene/game_object.h"

namespace ct {

/// Named actions on a garage item. Scene data lists the actions and calls `Invoke` with a name; every
/// action of that name runs, in list order.
class GarageItemActions : public Component {
public:
    using GarageItem = Event<>;

    struct EventAction {
        std::string actionName;
        float delayTime = 0;  ///< seconds, unscaled; 0 or less runs the event at once
        GarageItem actionEvent;

        static void Describe(Type<EventAction>& type);
    };

    std::vector<EventAction> actionList;

    void Invoke(const std::string& actionName);
    static void InvokeWithoutDelay(EventAction& action) { action.actionEvent.Invoke(); }

    static void Describe(Type<GarageItemActions>& type);
};

/// Shakes the panels with the tween ID "Shake".
class BuYcarShakeButton : public Component {
public:
    void Shake();

    static void Describe(Type<BuYcarShakeButton>& type);
};

}  // namespace ct
