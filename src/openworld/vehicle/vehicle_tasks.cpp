// Tree actions of the player's vehicles.
#include "openworld/camera/smooth_follow.h"
#include "openworld/hud/ui_center.h"
#include "openworld/level/qerv_game_rule.h"
#include "openworld/vehicle/helicopter.h"
#include "openworld/vehicle/vehicle_controller.h"
#include "platform/tree/task.h"

namespace ct {

/// Hands the vehicle's controls to the player exactly while the hero sits in it, and puts the flying
/// controls on screen when he climbs into a helicopter. In the helicopter the camera keeps its own
/// preset "Helicopter" (further back and higher than a car's) when the scene has one. A vehicle that stays
/// where the hero left it (a helicopter on its pad) needs this; a car swapped for a drivable copy does not.
class HeroVehicleSwitch : public Action {
public:
    static constexpr const char* category = "Qerv";
    static void Describe(Type<HeroVehicleSwitch>&) {}
    TaskStatus OnUpdate() override {
        QervGameRule* rule = QervGameRule::Sington();
        const bool driven = rule && rule->inCar && rule->car.get() == &gameObject();
        auto* helicopter = gameObject().GetComponent<Helicopter>();
        if (helicopter) {
            if (driven && !helicopter->isCanUse && rule->ui) rule->ui->ChangeToHelicopterMode();
            helicopter->isCanUse = driven;
            // Boarding switches to the car's preset behind a fade; once that has come, take the wider one.
            SmoothFollow* follow = driven ? rule->qervCamera.get() : nullptr;
            if (follow && follow->cameraName == "Car" && follow->ReturnCamera("Helicopter"))
                follow->ChangeCameraByName("Helicopter");
        }
        if (auto* car = gameObject().GetComponent<VehicleController>()) car->isCanUse = driven;
        return TaskStatus::Success;
    }
};
CT_TASK(HeroVehicleSwitch, Action);

}  // namespace ct
