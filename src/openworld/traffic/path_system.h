#pragma once
// The city's population lives only near the player. The level carries roads of path points; a sensor
// sphere that travels with the player spawns pedestrians and traffic cars from the pool "NPCPool" at
// the points that enter it, and returns them when they leave. QervPathSystem decides what is spawned
// and keeps the lists of live people and cars.
#include <vector>

#include "platform/scene/game_object.h"

namespace ct {

class Collider;
class QervRoad;

/// A path point: one instance of the template "TRiger". Points of pedestrian roads are tagged
/// "NpcPoint", points of car roads "CarPoint".
class QervTriger : public Component {
public:
    Ref<QervTriger> next;      ///< the following point; the last point's is the first (a ring)
    Ref<QervTriger> previous;  ///< the preceding point; the first point's is the last
    bool isfrist = false;      ///< where the ring was closed: the road's first point
    bool islast = false;       ///< and its last
    bool isActive = false;     ///< inside the sensor
    bool isCanuse = false;     ///< cleared whenever the point is deactivated
    Ref<QervRoad> belongRoad;
    /// On the last point of a car road: the first points of the roads that follow it.
    std::vector<Ref<QervTriger>> connectTrigers;

    void SetActive(bool active);
    /// A connection chosen uniformly at random; none when there is none.
    QervTriger* GetConnnect() const;
    void IsInCamera() {}

    static void Describe(Type<QervTriger>& type);
};

/// A road: its points from first to last, and those of them now inside the sensor.
class QervRoad : public Component {
public:
    std::vector<Ref<QervTriger>> points;
    std::vector<Ref<QervTriger>> activePoints;

    QervTriger* GetFristTriger() const;
    QervTriger* GetLastTriger() const;
    /// Adds an active point (duplicates allowed) or removes one occurrence of an inactive one, then
    /// tells the path system.
    void FreashActivePoints(QervTriger& point);
    /// The point nearest to a world position; of equal distances the earliest.
    QervTriger* GetNestTriger(vec3 position) const;

    static void Describe(Type<QervRoad>& type);
};

class QervPathSystem : public Component {
public:
    std::vector<Ref<QervRoad>> activeRoad;  ///< roads with at least one active point
    std::vector<Ref<GameObject>> NpcCars;   ///< live traffic cars
    std::vector<Ref<GameObject>> NpcNPCs;   ///< live pedestrians (and culled mission enemies)

    /// The path system of the running level: the remembered one, else one found in the scene.
    static QervPathSystem* Single();

    /// Returns every object spawned from "EffectPool", "WeaponPool" and "NPCPool" to its pool and
    /// empties the live lists (level restart and end).
    void DeswpeAll();
    void AddNPCCar(GameObject& car);
    void AddNPCPeople(GameObject& person);
    /// When the last car leaves, posts "FreashNewNPC" so that the sensor draws its points again.
    void RemoveNPCCar(GameObject& car);
    void RemoveNPCPeople(GameObject& person);
    void FreashRoad(QervRoad& road);

    /// A collider entered the sensor: a road point may spawn someone.
    void CreatNpc(Collider& collider);
    /// A collider left the sensor: a road point goes quiet, a culled person or car goes back.
    void DespawnOut(Collider& collider);

    /// The pre-warm: each template made ten times, then all of them returned.
    void LoadData();
    void DesposeAllNpc();

    static constexpr int kMaxPeople = 4;  ///< a pedestrian spawns only while the list holds at most this
    static constexpr int kMaxCars = 6;

    static void Describe(Type<QervPathSystem>& type);

private:
    void OnCreate() override;
    void OnDestroy() override;
    void SpawnPerson(QervTriger& point);
    void SpawnCar(QervTriger& point);
    /// What the pre-warm took out of the pool, to be put back by DesposeAllNpc.
    std::vector<Ref<Transform>> prewarmed_;
};

}  // namespace ct
