/*
 * Each frame picks one destination for the bus, turns an arrow towards it and writes the distance.
 * Goal reads the level's state from the game rule and scans the world for bays not yet parked in,
 * falling back to the final point when none is left. OnFrame hides the panel when Goal returns
 * false and otherwise uses its result for both arrow and text. Nothing is cached between frames,
 * so a bay drops out as soon as its parked flag is set.
 */
#include "career/parking/next_stop_pointer.h"

#include <cmath>

#include "career/parking/car_park_game_rule.h"
#include "career/parking/course_logic.h"
#include "openworld/vehicle/vehicle_controller.h"
#include "platform/canvas/rect_transform.h"
#include "platform/canvas/text.h"
#include "platform/core/application.h"
#include "platform/core/text.h"
#include "platform/render/components/camera.h"
#include "platform/scene/transform.h"
#include "platform/scene/world.h"

namespace ct {

CT_COMPONENT(NextStopPointer);

// Both outputs count only when this returns true: an early return leaves them untouched, and a
// refused final point leaves final set without a position.
bool NextStopPointer::Goal(vec3& at, bool& final) const {
    const CarParkGameRule* rule = gameRule.get();
    const VehicleController* bus = rule ? rule->userCar.get() : nullptr;
    if (!bus || rule->isWin || rule->isFail) return false;
    const vec3 from = bus->transform().position();
    // Negative means no waiting bay found yet, which a real distance can never be.
    float best = -1;
    World& world = Application::Current().world();
    for (Component* c : world.FindObjectsOfType(TypeOf<ParkingBay>(), false)) {
        const auto* bay = static_cast<const ParkingBay*>(c);
        if (bay->parked) continue;
        const vec3 p = bay->transform().position();
        // Height is ignored, so a bay on a ramp competes by its ground distance alone.
        const float d = glm::distance(vec2(p.x, p.z), vec2(from.x, from.z));
        if (best < 0 || d < best) best = d, at = p;
    }
    final = best < 0;
    if (final) {
        // The final point shows once every stop is served; while a stop boards there is no goal.
        const auto* finish =
            static_cast<const ParkingFinish*>(world.FindObjectOfType(TypeOf<ParkingFinish>(), false));
        // The last bay is parked in before its boarding ends, so the mission count must also reach
        // zero.
        if (!finish || rule->missionCount > 0) return false;
        at = finish->transform().position();
    }
    return true;
}

void NextStopPointer::OnFrame() {
    vec3 goal;
    bool final = false;
    const bool any = Goal(goal, final);
    if (GameObject* p = panel.get(); p && p->activeSelf() != any) p->SetActive(any);
    if (!any) return;
    // Goal returning true proves that both the rule and its car exist, hence no null checks here.
    const VehicleController* bus = gameRule->userCar.get();
    const vec3 from = bus->transform().position();
    // The way on the ground, turned into the view: the camera's heading is straight up on screen.
    const Camera* camera = Camera::main();
    const vec3 ahead = camera ? camera->transform().forward() : bus->transform().forward();
    const vec2 look = vec2(ahead.x, ahead.z), way = vec2(goal.x - from.x, goal.z - from.z);
    // A camera looking straight down, or a bus on the goal, gives no direction; the arrow then
    // keeps its last angle. Neither vector needs normalising, since atan2 uses only the ratio.
    // Looking along +z with the goal towards +x gives atan2(-1, 0), so -90 degrees.
    if (RectTransform* a = arrow.get(); a && glm::length(look) > 1e-4f && glm::length(way) > 1e-4f) {
        // The way's angle from the view's heading, counter-clockwise seen from above: on screen the
        // arrow turns the same way.
        const float turn = glm::degrees(std::atan2(look.x * way.y - look.y * way.x, glm::dot(look, way)));
        a->SetLocalEulerAngles({0, 0, turn});
    }
    // Rounded to whole metres: 12.4 m to a bay reads "STOP 12 m".
    if (Text* t = distanceText.get())
        t->text = std::string(final ? "FINISH " : "STOP ") +
                  ToText(static_cast<int>(std::lround(glm::length(way)))) + " m";
}

void NextStopPointer::Describe(Type<NextStopPointer>& type) {
    type.Field("gameRule", &NextStopPointer::gameRule)
        .Field("arrow", &NextStopPointer::arrow)
        .Field("distanceText", &NextStopPointer::distanceText)
        .Field("panel", &NextStopPointer::panel);
}

}  // namespace ct
