#pragma once
// Bus stops and boarding. A stop holds a group of dancing passengers; once the bus has parked there,
// they walk one after another along the stop's path into the bus door and vanish, and when the last
// one is in the stop is removed and the level is told ("BusPeopleGoInOver"). `PartyBus` dresses the
// bus in the saved paint and wheels of a vehicle record and grips harder while the e-brake is held.
#include <string>
#include <vector>

#include "foundation/notification/notification_center.h"
#include "platform/render/material.h"
#include "platform/scene/component.h"
#include "platform/scene/game_object.h"

namespace ct {

class VehicleController;

/// The walk from a stop to the bus door; the last point is at the door.
class BusRoadInfo : public Component {
public:
    std::vector<Ref<Transform>> list;
    static void Describe(Type<BusRoadInfo>& type);
};

/// A dancing passenger who can walk a path into the bus.
class DancePeople : public Component {
public:
    std::vector<std::string> danceArray;
    std::vector<Ref<Transform>> walkPoints;
    int nowPoint = 0;
    bool walkToTarget = false;

    static constexpr float kWalkSpeed = 1;      ///< metres per second
    static constexpr float kClimbSpeed = 0.5f;  ///< metres per second on the last leg
    static constexpr float kTurnSpeed = 300;    ///< degrees per second
    static constexpr float kReach = 0.3f;       ///< metres, horizontal

    void WalkToTarget(const std::vector<Ref<Transform>>& points);
    void PlayDance();
    void SetSpeed();
    static void Describe(Type<DancePeople>& type);

private:
    void OnStart() override;
    void OnFrame() override;
};

/// The passengers of one stop and their boarding.
class BusParkMission : public Component {
public:
    std::vector<Ref<DancePeople>> list;
    Ref<BusRoadInfo> info;
    int nowindex = 0;
    bool detect = false;

    static constexpr float kBoardInterval = 2;  ///< seconds between passengers setting off

    /// The bus has parked at `stop` (the object carrying its walk path): boarding starts.
    void ParkOK(GameObject* stop);
    void NextPeople();
    static void Describe(Type<BusParkMission>& type);

private:
    void OnStart() override;
    void OnFrame() override;
};

/// The bus's saved paint and wheels, and its e-brake grip.
class PartyBus : public Component {
public:
    MaterialPtr body, wheel;
    std::string CarName = "car1";
    Ref<VehicleController> car;
    float fstiffness = 3;
    static constexpr float kNormalStiffness = 1.75f;

    void FreashPartyBusSurface();
    void OnFreashPartyBusSurface(const Notification&) { FreashPartyBusSurface(); }
    static void Describe(Type<PartyBus>& type);

private:
    void OnStart() override;
    void OnFrame() override;
};

}  // namespace ct
