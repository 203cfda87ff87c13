#pragma once
// A garage page in a scene of its own ("Garage", "People", "Weapon"): the page opens as soon as it
// has built itself, and leaving it leads back to the main menu's room.
#include <string>

#include "foundation/notification/notification_center.h"
#include "platform/scene/game_object.h"
#include "platform/scene/routine.h"

namespace ct {

class GarageScene : public Component {
public:
    Ref<GameObject> page;            ///< the page's object; it switches itself off once built
    std::string backScene = "Main";  ///< where leaving the page leads

    /// Observer of "BackMain", which the page posts when the player leaves it.
    void BackMain(const Notification& note);

    static void Describe(Type<GarageScene>& type);

private:
    void OnStart() override;
    Routine Open();
    bool leaving_ = false;
};

}  // namespace ct
