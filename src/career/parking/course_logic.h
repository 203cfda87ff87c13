#pragma once
// The logic of a parking course: the marked bays of the bus stops, which notice a bus standing still
// inside their lines; the final point, which notices the bus arriving; and the bus's scrape check,
// which takes time off once per scrape.
#include <string>

#include "platform/core/math.h"
#include "platform/scene/component.h"
#include "platform/scene/game_object.h"

namespace ct {

class BusParkMission;

/// A box on the ground, in the object's own frame, that the bus (found by tag) can stand in.
class BusZone : public Component {
public:
    vec3 halfSize{2, 2, 6};  ///< metres, about the object's origin
    std::string busTag = "Bus";
    bool busInside = false;  ///< as seen this frame

    /// The bus's centre lies inside the box.
    bool BusInside() const;
    /// The bus's speed in metres per second, 0 without a bus.
    float BusSpeed() const;

    static void Describe(Type<BusZone>& type);

protected:
    GameObject* Bus() const;

private:
    mutable Ref<GameObject> bus_;
};

/// The marked bay of a stop: once the bus has stood in it, nearly still and lined up with it, for
/// `holdTime`, it posts "ParkComplete" and starts the stop's boarding. Serves once.
class ParkingBay : public BusZone {
public:
    Ref<BusParkMission> mission;
    Ref<GameObject> stop;   ///< the object carrying the stop's walk path
    float maxSpeed = 0.6f;  ///< metres per second
    float maxAngle = 25;    ///< degrees between the bus and the bay, either way round
    float holdTime = 0.5f;  ///< seconds
    float held = 0;
    bool parked = false;

    static void Describe(Type<ParkingBay>& type);

private:
    void OnFrame() override;
};

/// The final point: the bus arriving in it posts "MissionComplete", once.
class ParkingFinish : public BusZone {
public:
    bool reached = false;
    static void Describe(Type<ParkingFinish>& type);

private:
    void OnFrame() override;
};

/// On the bus: a blow against anything but the ground posts "HitSomeThing". A scrape counts once:
/// a contact that goes on, or blows that follow within `quietTime`, cost nothing more. A body running into
/// the bus (while it stands at a stop, say) costs nothing: only the bus driving into it does.
class BusHitDetector : public Component {
public:
    float minImpulse = 300;  ///< newton seconds; lighter touches are not hits
    float quietTime = 1;     ///< seconds after a hit in which further blows are the same scrape
    int hits = 0;            ///< hits reported
    double lastHit = -1e9;

    static void Describe(Type<BusHitDetector>& type);

private:
    void OnCollisionEnter(const Collision& c) override;
    void OnCollisionStay(const Collision& c) override;
    void Touch(const Collision& c);
};

}  // namespace ct
