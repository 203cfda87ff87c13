#pragma once
// Mission steps. A level's story is a chain of steps placed in its template: each step starts when
// something happens (the level begins, the hero walks into a choice zone, a group of enemies is gone),
// may ring the phone and play a dialogue, and then either completes the level or switches on the steps
// that follow, perhaps putting a new mission text on the HUD.
#include <string>
#include <vector>

#include "platform/scene/game_object.h"
#include "platform/scene/prefab.h"

namespace ct {

class QervEventTrigger : public Component {
public:
    bool talk = false;           ///< the step plays a dialogue
    bool playPhone = false;      ///< the phone rings and the step waits 1.5 s of game time first
    int level = 0;               ///< L of the record keys "Level<L>_Event<T>_<i>"
    int trigger = 0;             ///< T of the record keys
    int talkTimes = 0;           ///< lines of the dialogue: i = 1 … talkTimes
    float delayTime = 0.5f;      ///< seconds of game time before a waiting step starts
    bool missionFreash = false;  ///< completing the step shows mission text "Level<L>_Mission_<id>"
    int missionId = 1;
    std::vector<Ref<GameObject>> triggerList;  ///< switched on, in order, when the step completes
    bool FinishGame = false;                   ///< completing the step completes the level

    void StartTalk();
    /// Plays the dialogue, or completes the step at once.
    void LoadTalk();
    void LevelComplete();
    /// Switches on the next steps and removes this one.
    void ActiveNextTriggers();
    void MissionFreash();

    static void Describe(Type<QervEventTrigger>& type);
};

/// The level's first step: it puts every other step to sleep and starts itself when enabled.
class StartActive : public QervEventTrigger {
public:
    static void Describe(Type<StartActive>&) {}

private:
    void OnCreate() override;
    void OnEnable() override;
};

class ChoosePoint;

/// One decision: the first of its zones that the hero walks into is the choice.
class ChooseTrigger : public QervEventTrigger {
public:
    std::vector<Ref<ChoosePoint>> list;

    void Choose(ChoosePoint& point);

    static void Describe(Type<ChooseTrigger>& type);

private:
    void OnStart() override;
};

/// One alternative of a decision: a trigger zone `range` metres across.
class ChoosePoint : public QervEventTrigger {
public:
    float range = 10;
    Ref<ChooseTrigger> chooseParent;

    void SetChooseparent(ChooseTrigger& trigger) { chooseParent = &trigger; }

    static void Describe(Type<ChoosePoint>& type);

private:
    void OnStart() override;
    void OnTriggerEnter(Collider& other) override;
};

/// Starts once every object of `list` is gone, then puts itself to sleep.
class EnemyTrigger : public QervEventTrigger {
public:
    std::vector<Ref<GameObject>> list;

    static void Describe(Type<EnemyTrigger>& type);

private:
    void OnFrame() override;
};

/// A pick-up: taken by whatever body the player controls, as its two flags allow.
class QervItem : public Component {
public:
    bool ignoreCar = true;
    bool ignorePlayer = false;
    std::string soundName = "Pickup";
    bool autoGetOutCar = false;  ///< taking it also takes the hero out of his vehicle

    static void Describe(Type<QervItem>& type);

private:
    void OnTriggerEnter(Collider& other) override;
};

/// The zone around a parked vehicle in which the hero may get in. The level rule keeps the zone the
/// hero stands in and uses its fields when he gets in or out.
class LandTriger : public Component {
public:
    bool needReplance = true;    ///< the vehicle is a pooled traffic car, swapped for a drivable one
    TemplateRef rePlaceTarget;   ///< the drivable vehicle put in its place
    Ref<Transform> peoplePoint;  ///< where the hero stands after getting out
    std::string nowTarget;       ///< pool template of the traffic car put back when he gets out

    static void Describe(Type<LandTriger>& type);

private:
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
    void OnDisable() override;
};

}  // namespace ct
