/*
 * Connects a traffic car to its behaviour tree and to the path system's car list. Creation adds
 * the tree and fills it once from the component's fields; code that changes a field afterwards,
 * such as the spawner setting a target, has to call LoadData again to pass the change on. Loading
 * also enters the car in the list or takes it out, according to autoCull, and OnDisable takes a
 * culled car out again.
 */
#include "openworld/traffic/car_npc.h"

#include <algorithm>

#include "openworld/traffic/path_system.h"
#include "openworld/tree/shared_kinds.h"
#include "platform/tree/behavior_tree.h"

namespace ct {

CT_COMPONENT(CARNPC);

void CARNPC::OnCreate() {
    auto& tree = gameObject().AddComponent<BehaviorTree>();
    // Set before LoadData, which reaches the tree through bt and skips the pushes while it is
    // null.
    bt = &tree;
    tree.SetAsset("BT/carnpc");
    LoadData();
}

void CARNPC::LoadData() {
    gameObject().SetTag("Car");
    if (BehaviorTree* tree = bt.get()) {
        tree->SetVariableValue("hp", hp);
        tree->SetVariableValue("noDriver", noDriver);
        tree->SetVariableValue("advanced", advanced);
        tree->SetVariableValue("body", Ref<GameObject>(&gameObject()));
        tree->SetVariableValue("target", target);
        // Starts over on each load, so a car reused from the pool does not keep its earlier count.
        tree->SetVariableValue("hitCount", 0);
        tree->SetVariableValue("maxSpeed", maxSpeed);
        tree->SetVariableValue("nowSpeed", nowSpeed);
        tree->SetVariableValue("addSpeed", addSpeed);
        tree->SetVariableValue("steerSpeed", steerSpeed);
        tree->SetVariableValue("state", state);
        tree->SetVariableValue("fDetect", fDetect);
        tree->SetVariableValue("rDetect", rDetect);
        tree->SetVariableValue("lDetect", lDetect);
        tree->SetVariableValue("wheels", wheels);
        if (wreckEffect) tree->SetVariableValue("wreckEffect", wreckEffect);
    }
    // A car whose culling is switched off (the player's) leaves the list it joined when the pool
    // first made it, so that it does not hold a traffic car's place.
    QervPathSystem* system = QervPathSystem::Single();
    // RemoveNPCCar posts a rescan whenever the list ends up empty, even for a car that was not in
    // it; hence the search before the removal below.
    if (!system) return;
    if (autoCull)
        system->AddNPCCar(gameObject());
    else if (std::find(system->NpcCars.begin(), system->NpcCars.end(), Ref<GameObject>(&gameObject())) !=
             system->NpcCars.end())
        system->RemoveNPCCar(gameObject());
}

void CARNPC::OnDisable() {
    // LoadData keeps a car without culling out of the list, so there is nothing to remove.
    if (!autoCull) return;
    if (QervPathSystem* system = QervPathSystem::Single()) system->RemoveNPCCar(gameObject());
}

void CARNPC::Describe(Type<CARNPC>& type) {
    type.Field("maxSpeed", &CARNPC::maxSpeed)
        .Field("nowSpeed", &CARNPC::nowSpeed)
        .Field("addSpeed", &CARNPC::addSpeed)
        .Field("steerSpeed", &CARNPC::steerSpeed)
        .Field("target", &CARNPC::target)
        .Field("fDetect", &CARNPC::fDetect)
        .Field("rDetect", &CARNPC::rDetect)
        .Field("lDetect", &CARNPC::lDetect)
        .Field("advanced", &CARNPC::advanced)
        .Field("noDriver", &CARNPC::noDriver)
        .Field("hp", &CARNPC::hp)
        .Field("state", &CARNPC::state)
        .Field("autoCull", &CARNPC::autoCull)
        .Field("wheels", &CARNPC::wheels)
        .Field("wreckEffect", &CARNPC::wreckEffect)
        .Field("bt", &CARNPC::bt)
        .Method("LoadData", &CARNPC::LoadData);
}

}  // namespace ct
