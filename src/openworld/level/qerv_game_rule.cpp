/*
 * Runs one open-world level from start to result: it builds the level and the hero, counts the
 * clock down, swaps the hero in and out of vehicles, and settles win, failure and pause.
 * Notifications drive much of it; OnFrame itself posts GameOver when time runs out or the hero
 * falls, and the handler then leads to the fail panel. Health and ammunition live in behaviour
 * trees and user records, and the accessors here read and write them for the HUD. Delayed steps go
 * through Invoke or tween calls, so a handler often only begins a change that its "Over" method
 * finishes.
 */
#include "openworld/level/qerv_game_rule.h"

#include <fmt/format.h>

#include "foundation/data/data_hub.h"
#include "foundation/data/qdx_data_manager.h"
#include "foundation/scene/loading.h"
#include "foundation/time/time_manager.h"
#include "monetisation/engagement/rateme_level_handler.h"
#include "monetisation/sdk_manager.h"
#include "openworld/camera/smooth_follow.h"
#include "openworld/hero/player_ex_bt.h"
#include "openworld/hud/ui_center.h"
#include "openworld/mission/event_trigger.h"
#include "openworld/traffic/car_npc.h"
#include "openworld/traffic/path_system.h"
#include "platform/audio/audio_manager.h"
#include "platform/canvas/graphic.h"
#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/core/saturate.h"
#include "platform/core/time.h"
#include "platform/input/touch_controls.h"
#include "platform/physics/rigidbody.h"
#include "platform/pool/object_pool.h"
#include "platform/scene/prefab.h"
#include "platform/scene/scene.h"
#include "platform/tree/behavior_tree.h"
#include "platform/tree/shared_variable.h"
#include "platform/tween/tweens.h"
#include "ui/ui_tween.h"

namespace ct {

CT_COMPONENT(QervGameRule);

namespace {

// The current rule is kept with the application. Each new rule overwrites it in OnCreate, and
// Sington returns null while none is stored.
struct RuleState {
    Ref<QervGameRule> mainSington;
};

constexpr float kFallHeight = 3;  // metres: below this the hero (or his car) is in the water

// Accepts a null object, so that callers can chain it without testing first.
BehaviorTree* TreeOf(const GameObject* o) { return o ? o->GetComponent<BehaviorTree>() : nullptr; }

// Clears both linear and angular motion; an object without a Rigidbody is left alone.
void ZeroVelocity(GameObject& o) {
    if (auto* body = o.GetComponent<Rigidbody>()) {
        body->SetVelocity(vec3(0));
        body->SetAngularVelocity(vec3(0));
    }
}

std::shared_ptr<QDXGunsData> GunRecord(const std::string& key) {
    std::shared_ptr<QDXGunsData> record;
    DictionaryExtensions::TryGetCustom(Main::Sington().GetGameDate(), key, record);
    return record;
}

}  // namespace

void QervGameRule::Describe(Type<QervGameRule>& type) {
    using R = QervGameRule;
    // Two registrations differ from their methods: "OnReset" runs Restart, and the maximum health
    // has a setter that ignores its value, which makes it read-only in effect.
    type.Field("qervCamera", &R::qervCamera)
        .Field("player", &R::player)
        .Field("car", &R::car)
        .Field("preHp", &R::preHp)
        .Field("inUnlimitHp", &R::inUnlimitHp)
        .Field("inUnlimitBullet", &R::inUnlimitBullet)
        .Field("inCar", &R::inCar)
        .Field("ui", &R::ui)
        .Field("nowCarPrefab", &R::nowCarPrefab)
        .Field("time", &R::time)
        .Field("editorMode", &R::editorMode)
        .Field("InParkArea", &R::InParkArea)
        .Field("fail", &R::fail)
        .Field("iswin", &R::iswin)
        .Field("ispause", &R::ispause)
        .Field("levelGameObject", &R::levelGameObject)
        .Field("carRigidbody", &R::carRigidbody)
        .Field("bestTime", &R::bestTime)
        .Field("currentExReward", &R::currentExReward)
        .Field("exRewardValue", &R::exRewardValue)
        .Field("carPositionUpOffset", &R::carPositionUpOffset)
        .Field("bonue", &R::bonue)
        .Field("getnewstart", &R::getnewstart)
        .Property("playerHP_VariableAccessor", &R::playerHP_VariableAccessor, &R::SetPlayerHP)
        .Property("playerMaxHP_VariableAccessor", &R::playerMaxHP_VariableAccessor, [](R&, float) {})
        .Property("playerGunBullet_VariableAccessor", &R::playerGunBullet_VariableAccessor,
                  &R::SetPlayerGunBullet)
        .Method("EnterNewLand", &R::EnterNewLand)
        .Method("ExitNewLand", &R::ExitNewLand)
        .Method("PlayerHpChange", [](R& r, const Notification& n) { r.PlayerHpChange(n); })
        .Method("GameOver", [](R& r, const Notification& n) { r.GameOver(n); })
        .Method("LevelComplete", [](R& r, const Notification& n) { r.LevelComplete(n); })
        .Method("LandInCar", &R::LandInCar)
        .Method("LandOutCar", &R::LandOutCar)
        .Method("AutuGetOutCar", &R::AutuGetOutCar)
        .Method("LandInCarOver", &R::LandInCarOver)
        .Method("LandOutCarOver", &R::LandOutCarOver)
        .Method("LoadCar", &R::LoadCar)
        .Method("PlayMusic", &R::PlayMusic)
        .Method("ShowWinUI", &R::ShowWinUI)
        .Method("ShowFail", &R::ShowFail)
        .Method("PostWinoverMess", &R::PostWinoverMess)
        .Method("ShowPause", &R::ShowPause)
        .Method("HidePause", &R::HidePause)
        .Method("OnMenu", &R::OnMenu)
        .Method("OnLevelSelect", &R::OnLevelSelect)
        .Method("OnReset", &R::Restart)
        .Method("OnNextLevel", &R::OnNextLevel)
        .Method("OnSkipNextLevelSuccess", &R::OnSkipNextLevelSuccess)
        .Method("GetVedioExRewardSuccess", &R::GetVedioExRewardSuccess)
        .Method("ResetBulletData", &R::ResetBulletData);
}

QervGameRule* QervGameRule::Sington() { return Application::Current().Get<RuleState>().mainSington.get(); }

int QervGameRule::NowLevel() const { return Main::Sington().GetUserData()->nowlevel; }

void QervGameRule::OnCreate() {
    // Stored first, so that the level has its rule whatever the ads hub does.
    Application::Current().Get<RuleState>().mainSington = this;
    SDKManager::ShowInterstitialAdByCheckAllAdTypes(false, "", true);
}

// ---- Level start -----------------------------------------------------------------------------------

void QervGameRule::OnStart() {
    // The level is built before the markers are looked up by name, so that markers belonging to it
    // can be found. Either early return leaves the scene before any observer is added.
    auto user = Main::Sington().GetUserData();
    const int n = user->nowlevel;
    // In editor mode no level is instantiated and no time limit is set; nowLevelData stays unset,
    // and OnFrame counts time upwards instead.
    if (!editorMode) {
        levelGameObject = Instantiate(fmt::format("Level/Level{}", n));
        if (!levelGameObject) {
            // A level that cannot be built leaves the player a way back rather than an empty city.
            Log::Error("Level {} cannot be built: back to the level selection", n);
            Loading::LoadScene("LevelSelect", "Loading");
            return;
        }
        nowLevelData = Main::Sington().GetNowLevelData(n);
        // The limit is the level's base time plus its adjustment: 120 and 15 give 135 s.
        time = nowLevelData->Time + nowLevelData->adjustTime;
    }
    auto hero = user->nowChar.get();
    // Without a chosen hero the key stays empty, and the hero's values further down fall back to
    // fixed numbers.
    const std::string heroKey = hero ? hero->Key() : std::string();
    GameObject* playerPosition = GameObject::Find("PlayerPosition");
    // The hero is made where he starts, facing the up direction of the marker: his body then starts
    // its simulation there, and his first move does not pull him back to where he was made.
    player = playerPosition ? Instantiate("Player/" + heroKey, playerPosition->transform().position(),
                                          LookRotation(playerPosition->transform().up()))
                            : Instantiate("Player/" + heroKey);
    if (!player) {
        Log::Error("The hero \"{}\" cannot be made: back to the menu", heroKey);
        Loading::LoadScene("Main", "Loading");
        return;
    }
    if (GameObject* carPosition = GameObject::Find("PlayerCarPosition")) {
        // The car marker is moved beside the hero's marker, or to the root. If it sat below that
        // marker it would otherwise share its zero scale and its later deactivation. Zero scale
        // hides a marker while its position stays readable for LoadCar.
        carPosition->transform().SetParent(playerPosition ? playerPosition->transform().parent() : nullptr);
        carPosition->transform().SetLocalScale(vec3(0));
        Invoke("LoadCar", 0.5f);
    }
    if (playerPosition) playerPosition->transform().SetLocalScale(vec3(0));

    if (auto* binder = player->GetComponent<Player_ExBt>()) {
        binder->拳头攻击力 = hero ? hero->PowerStep()->value.get() : 0;
        binder->生命值 = hero ? hero->HpStep()->value.get() : 100;
        // Both values start equal, so the hero begins at full health. The fields are filled in
        // before LoadData is called.
        binder->最大生命值 = binder->生命值;
        binder->移动速度 = hero ? hero->SpeedStep()->value.get() : 3;
        binder->摄像机 = qervCamera ? &qervCamera->gameObject() : nullptr;
        binder->LoadData();
        if (qervCamera) qervCamera->lookTarget = binder->瞄准点;
    }
    if (ui && ui->head && hero) ui->head->sprite = Sprites::LoadResource("Head/" + hero->headimage.get());
    if (qervCamera) {
        qervCamera->target = &player->transform();
        // The camera is put at the hero's place at once, so it does not have to travel there from
        // its position in the scene.
        qervCamera->transform().SetPosition(player->transform().position());
        qervCamera->ChangeCameraByName("FightCamera");
    }
    GlobalVariables::Current().SetValue("Player", Ref<GameObject>(player.get()));
    SetGunModeIsShow();
    auto& centre = NotificationCenter::DefaultCenter();
    for (const char* name : {"EnterNewLand", "ExitNewLand", "PlayerHpChange", "GameOver", "LevelComplete"})
        centre.AddObserver(*this, name);
    // Health set before the observers were added did not reach this rule, so the first reading is
    // taken by a direct call, which also fills the health bar.
    PlayerHpChange();
    Invoke("PlayMusic", 0.1f);
    // A three-star time below 1 counts as no target: the best-time display is hidden and the star
    // routine never starts. The record is fetched again by number because nowLevelData is unset in
    // editor mode.
    if (Main::Sington().GetNowLevelData(n)->g3st < 1) {
        UITween::SetTweenHide("BestTime");
    } else {
        UITween::SetTweenTarget("BestTime");
        StartRoutine(CheckStarGrade());
    }
    SaveBulletData();
}

// Runs half a second after the level start, and only if the scene has a PlayerCarPosition. A
// missing pool or a failed spawn is logged and the level goes on without the car.
void QervGameRule::LoadCar() {
    auto user = Main::Sington().GetUserData();
    Log::Info("{}", user->nowcar.get());
    ObjectPool* pool = ObjectPool::Find("NPCPool");
    Transform* spawned = pool ? pool->Spawn(user->nowcar.get()) : nullptr;
    if (!spawned) {
        Log::Error("The player's car \"{}\" cannot be made", user->nowcar.get());
        return;
    }
    if (auto* binder = spawned->gameObject().GetComponent<CARNPC>()) {
        binder->autoCull = false;
        binder->LoadData();
    }
    if (GameObject* at = GameObject::Find("PlayerCarPosition")) {
        // The offset is added along the world's up axis, so it lifts the car straight up even if
        // the marker is tilted.
        spawned->SetPosition(at->transform().position() + vec3(0, carPositionUpOffset, 0));
        spawned->SetRotation(LookRotation(at->transform().forward()));
    }
    if (GameObject* playerPosition = GameObject::Find("PlayerPosition")) playerPosition->SetActive(false);
    Log::Info("User Cars Name:{}", spawned->gameObject().name());
}

// Returns at the first unlocked gun and leaves the control as it is; it hides the control only
// after finding none. It never shows it again.
void QervGameRule::SetGunModeIsShow() {
    const auto* keys = Main::Sington().GetKeysBySchema("Guns");
    if (keys)
        for (const std::string& key : *keys)
            if (GunRecord(key)->isunlcok) return;
    TouchInput::SetVisible("ChangeGun", false);
}

// Collects the unlocked guns in gunDataList. The entries are shared pointers to the records, not
// copies of the ammunition counts, so later reads see the current count.
void QervGameRule::SaveBulletData() {
    const auto* keys = Main::Sington().GetKeysBySchema("Guns");
    if (!keys) return;
    for (const std::string& key : *keys)
        if (auto record = GunRecord(key); record->isunlcok) gunDataList.push_back(record);
}

void QervGameRule::PlayMusic() { AudioManager::StartPlaylist("InGame"); }

// Shows the time to beat for the best star still in reach and removes stars as the countdown
// passes them. With targets of 60, 40 and 20 s, the label reads "01:00" until the clock drops
// below 60; then UIStar3 is hidden and the label changes to "00:40". It resumes once a frame and
// ends after UIStar1 is gone.
Routine QervGameRule::CheckStarGrade() {
    auto record = Main::Sington().GetNowLevelData(NowLevel());
    const std::pair<float, const char*> stars[] = {
        {record->g3st, "UIStar3"}, {record->g2st, "UIStar2"}, {record->g1st, "UIStar1"}};
    for (const auto& [target, id] : stars) {
        if (bestTime) bestTime->text = UICenter::TimeToSecondString(target);
        while (time >= target) co_await NextFrame{};
        UITween::HideTween(id);
    }
}

// ---- The clock and the falls -----------------------------------------------------------------------

void QervGameRule::OnFrame() {
    // The editor clock only counts up and never ends the level. In play the countdown stands still
    // after a failure or a win and during a pause.
    if (editorMode) {
        time += Time::Delta();
        if (ui) ui->FreashTime(time);
    } else if (time > 0 && !fail && !iswin && !ispause) {
        time -= Time::Delta();
        if (ui) ui->FreashTime(time);
        if (time <= 0) {
            // The reason is stored before posting, because GameOver fills in the health message
            // when it finds none. With time at or below 0 this branch is not entered again, so the
            // notification goes out once.
            failReason_ = "Out of time: finish before the clock runs out.";
            NotificationCenter::DefaultCenter().PostNotification(this, "GameOver");
        }
    }
    // Inside a parking area only the picture of the get-out button is switched off; the button
    // object keeps its active state.
    if (ui && ui->landoutButton)
        if (auto* image = ui->landoutButton->GetComponent<Image>()) image->SetEnabled(!InParkArea);
    // Tests the car while driving, since the hero is inactive then and stays where he got in.
    // Setting fail before posting keeps the following frames from posting again.
    if (!fail) {
        GameObject* body = inCar ? car.get() : player.get();
        if (body && body->transform().position().y < kFallHeight) {
            fail = true;
            failReason_ = "Into the water: keep to the streets and the quays.";
            NotificationCenter::DefaultCenter().PostNotification(this, "GameOver");
        }
    }
}

// ---- The hero's values -----------------------------------------------------------------------------

Transform* QervGameRule::PlayerTransform() const {
    // The hero counts while he is active, or when there is no car to stand in for him. While he
    // drives he is inactive, so the car's transform is returned. The result is null when neither
    // exists.
    if (player && (player->activeSelf() || !car)) return &player->transform();
    return car ? &car->transform() : nullptr;
}

// Exactly one object can match at a time: the car while driving, the hero on foot. During a drive
// the hero's own object gives false even if ignorePlayer is not set.
bool QervGameRule::IsHeroObject(const GameObject* obj, bool ignoreCar, bool ignorePlayer) const {
    if (inCar) return !ignoreCar && obj && obj == car.get();
    return !ignorePlayer && obj && obj == player.get();
}

BehaviorTree* QervGameRule::HeroTree() const { return TreeOf(player.get()); }

// Gives 0 when there is no hero, no tree or no such variable. The variable must hold a float,
// because any_cast throws on another type.
float QervGameRule::playerHP_VariableAccessor() const {
    auto* tree = HeroTree();
    auto* v = tree ? tree->GetVariable("生命值") : nullptr;
    return v ? std::any_cast<float>(v->GetValue()) : 0;
}

void QervGameRule::SetPlayerHP(float value) {
    if (auto* tree = HeroTree()) tree->SetVariableValue("生命值", value);
}

float QervGameRule::playerMaxHP_VariableAccessor() const {
    auto* tree = HeroTree();
    auto* v = tree ? tree->GetVariable("最大生命值") : nullptr;
    return v ? std::any_cast<float>(v->GetValue()) : 0;
}

namespace {
GameObject* CurrentGun(const BehaviorTree* heroTree) {
    auto* v = heroTree ? heroTree->GetVariable("当前枪械") : nullptr;
    if (!v) return nullptr;
    // The value is kept in a local because the pointer from any_cast points into it. A variable of
    // another type counts as no gun.
    const std::any value = v->GetValue();
    if (auto* ref = std::any_cast<Ref<GameObject>>(&value)) return ref->get();
    return nullptr;
}
}  // namespace

// The weapon in the hero's hand is asked first, through its behaviour tree. The user's gun record
// is the fallback, and without a gun the count is 0.
int QervGameRule::playerGunBullet_VariableAccessor() const {
    if (GameObject* gun = CurrentGun(HeroTree()))
        if (auto* v = TreeOf(gun) ? TreeOf(gun)->GetVariable("弹药数") : nullptr)
            return std::any_cast<int>(v->GetValue());
    auto gun = Main::Sington().GetUserData()->nowGun.get();
    return gun ? gun->bullet.get() : 0;
}

// Writes the user's record and the held weapon's tree, so that the two sources read by the
// accessor above agree. The HUD calls this to undo a refused drop in ammunition.
void QervGameRule::SetPlayerGunBullet(int value) {
    if (auto gun = Main::Sington().GetUserData()->nowGun.get()) gun->bullet = value;
    if (GameObject* gun = CurrentGun(HeroTree()))
        if (auto* tree = TreeOf(gun)) tree->SetVariableValue("弹药数", value);
}

// Treats preHp as the last accepted health. A rise is taken over at once; a drop only when health
// is not unlimited. With preHp 80 and a reading of 60, the result is 60 normally, but under
// inUnlimitHp 80 is written back to the hero. The bar is drawn from preHp, so it never shows a
// refused drop.
void QervGameRule::PlayerHpChange(const Notification&) {
    const float health = playerHP_VariableAccessor();
    if (preHp < health)
        preHp = health;
    else if (preHp > health && !inUnlimitHp)
        preHp = health;
    else
        SetPlayerHP(preHp);
    if (ui) ui->SetHp(preHp, playerMaxHP_VariableAccessor());
}

// ---- Vehicles --------------------------------------------------------------------------------------

void QervGameRule::EnterNewLand(const Notification& note) {
    // The zone that sent the note becomes the current one, replacing any earlier zone.
    landTriger = dynamic_cast<LandTriger*>(note.sender.get());
    if (ui && ui->landInButton) ui->landInButton->SetActive(true);
}

void QervGameRule::ExitNewLand(const Notification& note) {
    // Only leaving the current zone counts. If the hero enters zone A, then B, and then leaves A,
    // B stays current and the button stays visible.
    if (!landTriger || note.sender.get() != landTriger.get()) return;
    landTriger = nullptr;
    if (ui && ui->landInButton) ui->landInButton->SetActive(false);
}

// Starts the camera change and leaves the actual exchange to LandInCarOver half a second later,
// the same figure that the camera change is given.
void QervGameRule::LandInCar() {
    AudioManager::PlaySound("Ride");
    if (qervCamera) qervCamera->ChangeCameraByNameWithFade("Car", 0.5f, 0.5f);
    Invoke("LandInCarOver", 0.5f);
}

void QervGameRule::LandInCarOver() {
    // The hero may have left the zone during that half second. Then the camera change is undone
    // and he stays on foot, with nothing else altered.
    if (!landTriger) {
        if (qervCamera) qervCamera->ChangeCameraByName("FightCamera");
        return;
    }
    // Detached before objects are deactivated or returned to the pool, since a camera parented to
    // one of them would go with it.
    if (qervCamera) qervCamera->transform().SetParent(nullptr);
    if (ui) {
        if (ui->landInButton) ui->landInButton->SetActive(false);
        if (ui->landoutButton) ui->landoutButton->SetActive(true);
    }
    GlobalVariables::Current().SetValue("Car", Ref<GameObject>(car.get()));
    if (player) player->SetActive(false);
    inCar = true;
    // The zone is a child of the vehicle it serves, so its parent is the car to get into.
    GameObject* parked =
        landTriger->transform().parent() ? &landTriger->transform().parent()->gameObject() : nullptr;
    // Here the parked car is exchanged for a separate drivable one. nowCarPrefab remembers the
    // parked kind, so that LandOutCarOver can spawn it again.
    if (landTriger->needReplance && parked) {
        nowCarPrefab = landTriger->nowTarget;
        car = Instantiate(landTriger->rePlaceTarget.path);
        if (!car) {
            Log::Error("The drivable car \"{}\" cannot be made", landTriger->rePlaceTarget.path);
            // Takes back what was done above, driving flag, hidden hero and camera, so the player
            // can go on walking.
            inCar = false;
            if (player) player->SetActive(true);
            if (qervCamera) qervCamera->ChangeCameraByName("FightCamera");
            return;
        }
        // The state moves over while the parked car still exists as such; further down it goes
        // back to the pool.
        ReadBTValue(parked, car.get());
        // A car whose hp is already 0 or less gets noDriver set to false in its tree. A car
        // without that variable is skipped.
        if (auto* hp = TreeOf(parked) ? TreeOf(parked)->GetVariable("hp") : nullptr;
            hp && std::any_cast<float>(hp->GetValue()) <= 0)
            if (auto* tree = TreeOf(car.get())) tree->SetVariableValue("noDriver", false);
        // Published again, because the value stored above was the car from before the exchange.
        GlobalVariables::Current().SetValue("Car", Ref<GameObject>(car.get()));
        car->transform().SetPosition(parked->transform().position());
        car->transform().SetRotation(LookRotation(parked->transform().forward()));
        if (ObjectPool* pool = ObjectPool::Find("NPCPool")) pool->Despawn(parked->transform());
        // The new car is at its final place by now and starts from rest.
        ZeroVelocity(*car);
        if (qervCamera) qervCamera->target = &car->transform();
    } else if (parked) {
        // Without replacement the parked object itself is driven. It is neither despawned here nor
        // destroyed on getting out.
        car = parked;
        if (qervCamera) qervCamera->target = &car->transform();
        GlobalVariables::Current().SetValue("Car", Ref<GameObject>(car.get()));
    }
    // The HUD observes this name and changes to the driving controls.
    NotificationCenter::DefaultCenter().PostNotification(this, "ChangeToCarMode");
}

void QervGameRule::LandOutCar() {
    AudioManager::PlaySound("Ride");
    if (qervCamera) qervCamera->ChangeCameraByNameWithFade("FightCamera", 0.5f, 0.5f);
    // Brings the car to rest at once, so that it does not carry its speed through the half second
    // before the hero steps out.
    if (carRigidbody) {
        carRigidbody->SetVelocity(vec3(0));
        carRigidbody->SetAngularVelocity(vec3(0));
    }
    Invoke("LandOutCarOver", 0.5f);
}

void QervGameRule::AutuGetOutCar() {
    // On foot this does nothing, so it can be called without checking first.
    if (inCar) LandOutCar();
}

void QervGameRule::LandOutCarOver() {
    if (ui && ui->landoutButton) ui->landoutButton->SetActive(false);
    // The hero is placed and stood upright before he is activated, so that his body wakes where he
    // stands and not where he got in.
    auto leave = [this](Transform* at) {
        // Cleared before anything else, even when there is no hero, so that the height test and
        // IsHeroObject stop looking at the car.
        inCar = false;
        if (!player) return;
        player->transform().SetLocalScale(vec3(1));
        if (at) {
            player->transform().SetPosition(at->position());
            player->transform().SetRotation(LookRotation(at->forward()));
        }
        // Keeps only the heading: a rotation of (20, 90, 5) taken from a tilted car becomes (0,
        // 90, 0).
        player->transform().SetEulerAngles({0, player->transform().eulerAngles().y, 0});
        player->SetActive(true);
        // Woken, his body may still hold the place where he got in (after a long flight it does):
        // it is put where he stands as well.
        if (at) {
            player->transform().SetPosition(at->position());
            if (auto* body = player->GetComponent<Rigidbody>()) body->MovePosition(at->position());
        }
    };
    // Reverses the exchange made on getting in: a pooled car of the remembered kind takes the
    // place and state of the driven one, which is then destroyed.
    if (landTriger && landTriger->needReplance && car) {
        ObjectPool* pool = ObjectPool::Find("NPCPool");
        Transform* back = pool ? pool->Spawn(nowCarPrefab) : nullptr;
        // The exit point of the old zone is the fallback. If the returned car has a zone of its
        // own, that zone's point is used, because it lies beside the car's present position.
        Transform* stand = landTriger->peoplePoint.get();
        if (back) {
            // Raised by 0.5 along the car's own up axis, so on a slope the shift follows the tilt.
            back->SetPosition(car->transform().position() + car->transform().up() * 0.5f);
            back->SetRotation(LookRotation(car->transform().forward()));
            ZeroVelocity(back->gameObject());
            if (auto* binder = back->gameObject().GetComponent<CARNPC>()) {
                binder->noDriver = true;
                binder->autoCull = false;
                binder->LoadData();
            }
            // Comes after LoadData, so the driven car's hp, state and destroyTime are written last
            // and not replaced by loaded values.
            ReadBTValue(car.get(), &back->gameObject());
            if (auto* hp = TreeOf(car.get()) ? TreeOf(car.get())->GetVariable("hp") : nullptr;
                hp && std::any_cast<float>(hp->GetValue()) <= 0)
                if (auto* tree = TreeOf(&back->gameObject())) tree->SetVariableValue("noDriver", false);
            ZeroVelocity(back->gameObject());
            if (auto* zone = back->gameObject().GetComponentInChildren<LandTriger>(true))
                stand = zone->peoplePoint.get();
        }
        // The car is destroyed only after its position and state were read. Clearing the reference
        // makes PlayerTransform fall back to the hero.
        Destroy(car.get());
        car = nullptr;
        leave(stand);
    } else {
        // The driven car stays where it stands and car keeps pointing to it. Without a zone there
        // is no exit point, and the hero reappears at his last position.
        leave(landTriger ? landTriger->peoplePoint.get() : nullptr);
    }
    // The HUD answers this by bringing back the walking controls.
    NotificationCenter::DefaultCenter().PostNotification(this, "ChangeToNormal");
    if (player && qervCamera) qervCamera->target = &player->transform();
    if (qervCamera) qervCamera->ChangeCameraByName("FightCamera");
}

// Hands three named variables from one car's tree to the other's, in both directions of the
// exchange. A variable missing in the source is skipped, and without a tree on both sides nothing
// happens.
void QervGameRule::ReadBTValue(GameObject* fromObj, GameObject* toObj) {
    BehaviorTree* from = TreeOf(fromObj);
    BehaviorTree* to = TreeOf(toObj);
    if (!from || !to) return;
    for (const char* name : {"hp", "state", "destroyTime"})
        if (auto shared = from->GetSharedVariable(name)) to->SetVariable(shared);
}

// ---- The end of the level --------------------------------------------------------------------------

std::string QervGameRule::StarsLine() const {
    // Reads getnewstart, so that must be set first. Two new stars at 100 each give "x2    x100".
    return fmt::format("x{}    x{}", getnewstart, Main::Sington().GetNowLevelData(NowLevel())->money.get());
}

// A win after a failure is ignored. Setting iswin also stops the countdown, which fixes the
// remaining time that ShowWinUI grades. The delayed call has to run on at time scale 0 for the
// panel to appear.
void QervGameRule::LevelComplete(const Notification&) {
    if (fail) return;
    TimeManager::SetScale(0);
    iswin = true;
    AudioManager::StopAllPlaylists();
    AudioManager::PlaySound("LevelComplete");
    Ref<QervGameRule> self = this;
    Tweens::DelayedCall(1, [self] {
        if (self) self->ShowWinUI();
    });
}

void QervGameRule::ShowWinUI() {
    SDKManager::ShowInterstitialAdByCheckAllAdTypes(false, "", true);
    if (ui) ui->OpenWin();
    // The stars and the closing elements are hidden first, because they are brought in one after
    // another below.
    for (const char* id : {"winOver", "winOverButton", "Star1", "Star2", "Star3"}) UITween::SetTweenHide(id);
    const int n = NowLevel();
    auto record = Main::Sington().GetNowLevelData(n);
    int stars = 0;
    float delay = 1;
    const std::tuple<float, const char*, const char*, float> grades[] = {
        {record->g1st, "Star1", "level_star1", 1.f},
        {record->g2st, "Star2", "level_star2", 1.5f},
        {record->g3st, "Star3", "level_star3", 2.f}};
    for (const auto& [threshold, id, sound, soundDelay] : grades) {
        // Each threshold is tested by itself against the remaining time. With 45 s left and
        // thresholds of 20, 40 and 60, Star1 and Star2 are earned and Star3 is not.
        if (time <= threshold) continue;  // strictly above the threshold earns the star
        UITween::ShowTween(id);
        AudioManager::PlaySound(sound, 1, 1, soundDelay);
        // Later elements wait for the stars: one star gives 1.3 s, two give 1.6 s and three 1.9 s,
        // while none leaves the initial 1 s.
        delay = stars == 0 ? 1.3f : delay + 0.3f;
        ++stars;
    }
    bonue = 0;
    getnewstart = 0;
    // Money is paid only for stars beyond the stored best. Going from 1 star to 3 at 100 each pays
    // 200; repeating the level with 3 pays nothing here. The product is formed as long long, so it
    // cannot overflow before it is limited to the int range.
    if (stars > record->nowStars) {
        getnewstart = stars - record->nowStars;
        bonue = SaturatingAdd(0, static_cast<long long>(record->money) * getnewstart);
        record->nowStars = stars;
    }
    if (ui && ui->leftTimeInfo && ui->gameTimeText) ui->leftTimeInfo->text = ui->gameTimeText->text;
    // The next level is unlocked by any win, even one without a star.
    Main::Sington().GetNowLevelData(SaturatingAdd(n, 1))->isunlcok = true;
    // Unlike the star bonus, this amount is paid on every win.
    currentExReward = record->exMoney;
    if (ui) ui->SetWinInfo(bonue, currentExReward, StarsLine(), fmt::format("x1    {}", currentExReward));
    auto user = Main::Sington().GetUserData();
    user->money = SaturatingAdd(SaturatingAdd(user->money, bonue), currentExReward);
    Tweens::DelayedCall(delay, [] { UITween::ShowTween("winOver"); });
    const std::string levelId = std::to_string(n);
    // For levels 1 and 2 the continue button follows with the other closing elements. From level 3
    // on it waits one second more and then depends on CompleteLevel running the callback.
    if (n <= 2) {
        RatemeLevelHandler::GetInstance()->CompleteLevelWithoutDialog(levelId);
        Tweens::DelayedCall(delay, [] { UITween::ShowTween("winOverButton"); });
    } else {
        // The id is captured by value, since the local string is gone when the call runs.
        Tweens::DelayedCall(delay + 1, [levelId] {
            RatemeLevelHandler::GetInstance()->CompleteLevel(levelId,
                                                             [] { UITween::ShowTween("winOverButton"); });
        });
    }
    Ref<QervGameRule> self = this;
    Tweens::DelayedCall(delay, [self] {
        if (self) self->PostWinoverMess();
    });
}

void QervGameRule::PostWinoverMess() {
    NotificationCenter::DefaultCenter().PostNotification(this, "WinOver");
}

// The button goes first, so the reward cannot be claimed again from it. The amount is added both
// to the user's money and to the displayed extra reward, so 50 with a reward of 100 shows 150; the
// star bonus stays as it was.
void QervGameRule::GetVedioExRewardSuccess(GameObject* vedioButton) {
    if (vedioButton) vedioButton->SetActive(false);
    auto user = Main::Sington().GetUserData();
    user->money = SaturatingAdd(user->money, exRewardValue);
    currentExReward = SaturatingAdd(currentExReward, exRewardValue);
    AudioManager::PlaySound("Buy");
    if (ui) ui->SetWinInfo(bonue, currentExReward, StarsLine(), fmt::format("x1    {}", currentExReward));
}

void QervGameRule::GameOver(const Notification&) {
    // Also set for calls that do not come from OnFrame. It stops the clock and the height test and
    // makes LevelComplete ignore a late win.
    fail = true;
    // Neither the clock nor the water: the hero's health ran out.
    if (failReason_.empty()) failReason_ = "Knocked out: keep your health up with +HP.";
    if (qervCamera) qervCamera->ChangeCameraByName("Dead");
    AudioManager::PauseAllPlaylists();
    // Game time is still running here, and ShowFail stops it when the panel opens.
    Invoke("ShowFail", 1);
}

void QervGameRule::ShowFail() {
    fail = true;
    TimeManager::SetScale(0);
    SDKManager::ShowInterstitialAdByCheckAllAdTypes(false, "", true);
    if (ui) ui->OpenFail(failReason_);
}

// ispause holds the countdown in OnFrame in addition to the zero time scale. HidePause resets
// both.
void QervGameRule::ShowPause() {
    SDKManager::ShowInterstitialAdByCheckAllAdTypes(false, "", true);
    TimeManager::SetScale(0);
    ispause = true;
    if (ui) ui->OpenPause();
}

void QervGameRule::HidePause() {
    TimeManager::SetScale(1);
    ispause = false;
    if (ui) ui->ClosePause();
}

void QervGameRule::OnMenu() {
    // The pause, win and fail paths leave the time scale at 0, so it is restored before the next
    // scene loads.
    TimeManager::SetScale(1);
    Loading::LoadScene("Main", "Loading");
}

void QervGameRule::OnLevelSelect() {
    TimeManager::SetScale(1);
    Loading::LoadScene("LevelSelect", "Loading");
}

void QervGameRule::Restart() {
    // Used as a stop flag here: it keeps the clock and the height test from posting GameOver while
    // the scene is being reloaded.
    fail = true;
    TimeManager::SetScale(1);
    if (auto* population = QervPathSystem::Single()) population->DeswpeAll();
    ResetBulletData();
    Loading::LoadScene(SceneManager::GetActiveScene().name(), "Loading");
}

void QervGameRule::OnNextLevel() {
    const int n = SaturatingAdd(NowLevel(), 1);
    // A following level without a positive time is taken as the end of the list, and the game goes
    // to the Cover scene with nowlevel unchanged.
    if (Main::Sington().GetNowLevelData(n)->Time <= 0) {
        Loading::LoadScene("Cover", "Loading");
        return;
    }
    Main::Sington().GetUserData()->nowlevel = n;
    Loading::LoadScene("Main", "Loading");
}

void QervGameRule::OnSkipNextLevelSuccess() {
    // The level number is advanced and unlocked before Restart, because the reloaded scene reads
    // nowlevel when it starts.
    auto user = Main::Sington().GetUserData();
    user->nowlevel = SaturatingAdd(user->nowlevel, 1);
    Main::Sington().GetNowLevelData(user->nowlevel)->isunlcok = true;
    Restart();
}

void QervGameRule::ResetBulletData() {
    // Every count ends as it began: 30 is written as 31 and then as 30 again. Ammunition spent in
    // the level is therefore not given back.
    for (const auto& record : gunDataList) {
        const int b = record->bullet;
        record->bullet = b + 1;
        record->bullet = b;
    }
}

void QervGameRule::OnDestroy() {
    // This covers the exits that do not go through Restart, such as OnMenu. A standard exception
    // is caught here because one must not escape while the scene is being torn down.
    try {
        if (auto* population = QervPathSystem::Single()) population->DeswpeAll();
    } catch (const std::exception&) {
        // The population may already be gone with the scene.
    }
}

}  // namespace ct
