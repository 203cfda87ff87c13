/*
 * Runs a level's mission as a chain of steps, and handles the pick-ups and vehicle zones the hero
 * touches. A step begins when it is enabled, when the hero chooses its zone, or when its enemies
 * are gone. It then rings the phone if asked and either hands over to a dialogue or ends at once.
 * Ending finishes the level or switches on the next steps, and may refresh the mission text.
 * Results leave through the notification centre, while pick-ups call the level's rule directly.
 */
#include "openworld/mission/event_trigger.h"

#include <fmt/format.h>

#include "foundation/data/data_hub.h"
#include "foundation/data/qdx_data_manager.h"
#include "foundation/notification/notification_center.h"
#include "openworld/level/qerv_game_rule.h"
#include "openworld/mission/talk.h"
#include "platform/audio/audio_manager.h"
#include "platform/core/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

namespace ct {

CT_COMPONENT(QervEventTrigger);
CT_COMPONENT(StartActive, QervEventTrigger);
CT_COMPONENT(ChooseTrigger, QervEventTrigger);
CT_COMPONENT(ChoosePoint, QervEventTrigger);
CT_COMPONENT(EnemyTrigger, QervEventTrigger);
CT_COMPONENT(LandTriger);
CT_COMPONENT(QervItem);

void QervEventTrigger::Describe(Type<QervEventTrigger>& type) {
    // StartTalk and LoadTalk are also named as strings in the Invoke calls below, so a rename has
    // to change both places.
    type.Field("talk", &QervEventTrigger::talk)
        .Field("playPhone", &QervEventTrigger::playPhone)
        .Field("level", &QervEventTrigger::level)
        .Field("trigger", &QervEventTrigger::trigger)
        .Field("talkTimes", &QervEventTrigger::talkTimes)
        .Field("delayTime", &QervEventTrigger::delayTime)
        .Field("missionFreash", &QervEventTrigger::missionFreash)
        .Field("missionId", &QervEventTrigger::missionId)
        .Field("triggerList", &QervEventTrigger::triggerList)
        .Field("FinishGame", &QervEventTrigger::FinishGame)
        .Method("StartTalk", &QervEventTrigger::StartTalk)
        .Method("LoadTalk", &QervEventTrigger::LoadTalk)
        .Method("LevelComplete", &QervEventTrigger::LevelComplete)
        .Method("ActiveNextTriggers", &QervEventTrigger::ActiveNextTriggers)
        .Method("MissionFreash", &QervEventTrigger::MissionFreash);
}

void QervEventTrigger::StartTalk() {
    if (playPhone) {
        AudioManager::PlaySound("CellPhone_Ring");
        Invoke("LoadTalk", 1.5f);
    } else {
        LoadTalk();
    }
}

// A step with a dialogue passes itself and its settings to the dialogue's controller and returns
// without ending; a step without one ends itself here.
void QervEventTrigger::LoadTalk() {
    if (talk) {
        GameObject* canvas = Instantiate("TalkCanvas");
        TalkCtrl* ctrl = canvas ? canvas->GetComponent<TalkCtrl>() : nullptr;
        if (!ctrl) {
            // Without its dialogue the chain would stop here: go on as a step without one.
            Log::Error("The dialogue of step {} cannot be shown", gameObject().name());
            if (canvas) Destroy(canvas);
            // All three can be called unconditionally: LevelComplete and MissionFreash check their
            // own flags and do nothing when these are off.
            LevelComplete();
            ActiveNextTriggers();
            MissionFreash();
            return;
        }
        ctrl->nextEventTrigger = this;
        ctrl->level = level;
        ctrl->trigger = trigger;
        ctrl->talkTimes = talkTimes;
        return;
    }
    // A finishing step opens no next steps on this path and keeps its object; any other step
    // destroys itself in ActiveNextTriggers.
    if (FinishGame)
        LevelComplete();
    else
        ActiveNextTriggers();
    if (missionFreash) MissionFreash();
}

void QervEventTrigger::LevelComplete() {
    if (FinishGame) NotificationCenter::DefaultCenter().PostNotification(this, "LevelComplete");
}

// Switching on a StartActive step starts it through OnEnable: with delayTime 2 and a phone call,
// its dialogue comes 3.5 seconds later.
void QervEventTrigger::ActiveNextTriggers() {
    for (const Ref<GameObject>& next : triggerList)
        if (next) next->SetActive(true);
    Destroy(&gameObject());
}

void QervEventTrigger::MissionFreash() {
    if (!missionFreash) return;
    AudioManager::PlaySound("Pickup");
    // Level 3 and missionId 2 give the key "Level3_Mission_2".
    const std::string key = fmt::format("Level{}_Mission_{}", level, missionId);
    std::shared_ptr<QDXTalkInfoDataData> record;
    DictionaryExtensions::TryGetCustom(Main::Sington().GetGameDate(), key, record);
    Log::Info("{}", key);
    Log::Info("{}", record->talkinfo.get());
    NotificationCenter::DefaultCenter().PostNotification(this, "FreashMissionText",
                                                         std::any(record->talkinfo.get()));
}

// ---- The ways a step starts -----------------------------------------------------------------------

void StartActive::OnCreate() {
    // Only this step and the two position markers stay active under the parent; the other siblings
    // wait until something switches them on.
    Transform* parent = transform().parent();
    if (!parent) return;
    // The loop walks a copy of the child list, so callbacks run by SetActive may change the
    // parent's children without upsetting it.
    for (Transform* sibling : std::vector<Transform*>(parent->children())) {
        const std::string& name = sibling->gameObject().name();
        if (sibling == &transform() || name == "PlayerPosition" || name == "PlayerCarPosition") continue;
        sibling->gameObject().SetActive(false);
    }
}

void StartActive::OnEnable() { Invoke("StartTalk", delayTime); }

void ChooseTrigger::Describe(Type<ChooseTrigger>& type) {
    type.Field("list", &ChooseTrigger::list)
        .Method("Choose", [](ChooseTrigger& self, Ref<ChoosePoint> point) {
            if (point) self.Choose(*point);
        });
}

void ChooseTrigger::OnStart() {
    for (const Ref<ChoosePoint>& point : list)
        if (point) point->SetChooseparent(*this);
}

// The other points go off first, so one branch is taken: with A, B and C listed, touching B
// disables A and C. StartTalk is called directly, so delayTime plays no part.
void ChooseTrigger::Choose(ChoosePoint& point) {
    for (const Ref<ChoosePoint>& other : list)
        if (other && other.get() != &point) other->gameObject().SetActive(false);
    point.StartTalk();
}

void ChoosePoint::Describe(Type<ChoosePoint>& type) {
    type.Field("range", &ChoosePoint::range).Field("chooseParent", &ChoosePoint::chooseParent);
}

// The zone is sized by scale, replacing the one set in the scene: range 5 makes a collider one
// unit wide five units wide.
void ChoosePoint::OnStart() { transform().SetLocalScale(vec3(range)); }

void ChoosePoint::OnTriggerEnter(Collider& other) {
    if (other.gameObject().CompareTag("Player") && chooseParent) chooseParent->Choose(*this);
}

void EnemyTrigger::Describe(Type<EnemyTrigger>& type) { type.Field("list", &EnemyTrigger::list); }

// An enemy counts as gone when its reference is empty, not when it is merely inactive. A list with
// no enemies from the start fires on the first frame.
void EnemyTrigger::OnFrame() {
    std::erase_if(list, [](const Ref<GameObject>& enemy) { return !enemy; });
    if (!list.empty()) return;
    Invoke("StartTalk", delayTime);
    // Switching the object off ends the frame checks, which would otherwise schedule StartTalk
    // again on every frame.
    gameObject().SetActive(false);
}

// ---- Pick-ups --------------------------------------------------------------------------------------

void QervItem::Describe(Type<QervItem>& type) {
    type.Field("ignoreCar", &QervItem::ignoreCar)
        .Field("ignorePlayer", &QervItem::ignorePlayer)
        .Field("soundName", &QervItem::soundName)
        .Field("autoGetOutCar", &QervItem::autoGetOutCar);
}

void QervItem::OnTriggerEnter(Collider& other) {
    QervGameRule* rule = QervGameRule::Sington();
    // The body the player controls is the collider's body, or the collider itself.
    GameObject* body = &other.gameObject();
    if (auto* rb = other.attachedRigidbody()) body = &rb->gameObject();
    // Without a running rule, or when neither object counts as the hero's, the item stays where it
    // is.
    if (!rule || !(rule->IsHeroObject(&other.gameObject(), ignoreCar, ignorePlayer) ||
                   rule->IsHeroObject(body, ignoreCar, ignorePlayer)))
        return;
    AudioManager::PlaySound(soundName);
    if (autoGetOutCar && rule->inCar) rule->LandOutCar();
    Destroy(&gameObject());
}

// ---- Vehicle entry zone ---------------------------------------------------------------------------

void LandTriger::Describe(Type<LandTriger>& type) {
    type.Field("needReplance", &LandTriger::needReplance)
        .Field("rePlaceTarget", &LandTriger::rePlaceTarget)
        .Field("peoplePoint", &LandTriger::peoplePoint)
        .Field("nowTarget", &LandTriger::nowTarget);
}

// The tag is tested on the collider's own object, not on its rigidbody's. The zone sends itself
// along, which tells zones apart.
void LandTriger::OnTriggerEnter(Collider& other) {
    if (other.gameObject().CompareTag("Player"))
        NotificationCenter::DefaultCenter().PostNotification(this, "EnterNewLand");
}

void LandTriger::OnTriggerExit(Collider& other) {
    if (other.gameObject().CompareTag("Player"))
        NotificationCenter::DefaultCenter().PostNotification(this, "ExitNewLand");
}

// A traffic car that goes back to its pool takes its zone along without a trigger exit; the hero
// on foot must not be left with a way into a car that is gone. Once he is in, the zone he used is
// kept, as the car he leaves is put back by it.
void LandTriger::OnDisable() {
    QervGameRule* rule = QervGameRule::Sington();
    // Zones the hero never entered post this too when they go off, so only the sender shows which
    // zone is meant.
    if (rule && !rule->inCar) NotificationCenter::DefaultCenter().PostNotification(this, "ExitNewLand");
}

}  // namespace ct
