// The tree actions that put a gun into a character's right hand and fill the gun tree's variables.
#include <algorithm>

#include "foundation/data/data_hub.h"
#include "foundation/data/qdx_data_manager.h"
#include "foundation/notification/notification_center.h"
#include "openworld/ik/set_ik_position.h"
#include "openworld/tree/shared_kinds.h"
#include "platform/pool/object_pool.h"
#include "platform/tree/behavior_tree.h"
#include "platform/tree/task.h"
#include "ui/pr_save.h"

namespace ct {

namespace {
constexpr const char* kWeaponPool = "WeaponPool";

/// The fields both loaders share: where the gun goes and who holds it.
struct GunHolder {
    Var<SharedGameObject> gun;
    Var<SharedObject> LeftHandCtrl;  ///< holds the left hand's SetIKPosition
    Var<SharedTransform> rightHand;
    Var<SharedGameObject> body;
    Var<SharedTransform> aimingPoint;

    template <class T>
    static void DescribeHolder(Type<T>& type) {
        type.Field("gun", &T::gun)
            .Field("LeftHandCtrl", &T::LeftHandCtrl)
            .Field("rightHand", &T::rightHand)
            .Field("body", &T::body)
            .Field("aimingPoint", &T::aimingPoint);
    }

    /// Spawns the template into the right hand at its saved placement, stores it in `gun` and puts the
    /// left hand on its grip. None when the pool or the template is missing.
    GameObject* Equip(const std::string& templateName) {
        ObjectPool* pool = ObjectPool::Find(kWeaponPool);
        Transform* hand = rightHand.Value().get();
        if (!pool || !hand) return nullptr;
        Transform* spawned = pool->Spawn(templateName);
        if (!spawned) return nullptr;
        spawned->SetParent(hand, false);
        if (auto* pr = spawned->GetComponent<PRSave>()) {
            spawned->SetLocalPosition(pr->pos);
            spawned->SetLocalEulerAngles(pr->angle);
        }
        GameObject& g = spawned->gameObject();
        gun = Ref<GameObject>(&g);
        if (auto* ik = dynamic_cast<SetIKPosition*>(LeftHandCtrl.Value().get())) {
            auto* grip = dynamic_cast<SharedTransform*>(FindTreeVariable(g, "IKTarget"));
            ik->target = grip ? grip->Value() : Ref<Transform>();
        }
        return &g;
    }

    /// The variables every gun tree takes from its holder.
    void WriteHolder(BehaviorTree& tree) const {
        GameObject* b = body.Value().get();
        tree.SetVariableValue("射击点", aimingPoint.Value());
        tree.SetVariableValue("射击者", Ref<Transform>(b ? &b->transform() : nullptr));
    }
};

float StepValue(const QDXList<QDXLevelUpdateData>& list, int index) {
    if (index < 0 || static_cast<size_t>(index) >= list.size() || !list[static_cast<size_t>(index)]) return 0;
    return list[static_cast<size_t>(index)]->value;
}
}  // namespace

/// The hero's gun: one of the player's unlocked guns, with its upgrades; the choice is saved and
/// announced as "ChangeGun". The tree steps `nowGunID` up or down to cycle; it wraps both ways.
class HeroLoadAGun : public Action, public GunHolder {
public:
    Var<SharedStringList> guns;
    Var<SharedInt> nowGunID;
    Var<SharedGunData> nowGunDataSave;
    bool initGunId = true;

    static void Describe(Type<HeroLoadAGun>& type) {
        type.Field("guns", &HeroLoadAGun::guns)
            .Field("nowGunID", &HeroLoadAGun::nowGunID)
            .Field("nowGunDataSave", &HeroLoadAGun::nowGunDataSave);
        DescribeHolder(type);
        type.Field("initGunId", &HeroLoadAGun::initGunId);
    }
    void OnStart() override {
        if (!initGunId) return;
        const auto& list = guns.Value();
        const std::string& current = Main::Sington().GetUserData()->nowGun->Key();
        if (list)
            for (size_t i = 0; i < list->size(); ++i)
                if ((*list)[i] == current) nowGunID = static_cast<int>(i);
        initGunId = false;
    }
    TaskStatus OnUpdate() override {
        const auto& list = guns.Value();
        if (!list || list->empty()) return TaskStatus::Failure;
        const int count = static_cast<int>(list->size());
        if (nowGunID.Value() < 0) nowGunID = count - 1;
        if (nowGunID.Value() >= count) nowGunID = 0;

        auto record = std::make_shared<QDXGunsData>();
        DictionaryExtensions::TryGetCustom(Main::Sington().GetGameDate(),
                                           (*list)[static_cast<size_t>(nowGunID.Value())], record);
        nowGunDataSave = record;
        Main::Sington().GetUserData()->nowGun = record;

        if (GameObject* held = gun.Value().get())
            if (ObjectPool* pool = ObjectPool::Find(kWeaponPool)) pool->Despawn(held->transform());
        gun = Ref<GameObject>();
        GameObject* g = Equip(record->Key());
        if (!g) return TaskStatus::Failure;
        if (auto* tree = g->GetComponent<BehaviorTree>()) {
            WriteHolder(*tree);
            tree->SetVariableValue("弹药数", static_cast<int>(record->bullet));
            tree->SetVariableValue("攻击力", StepValue(record->power, record->nowPowerLevel));
            tree->SetVariableValue("射击时间间隔", StepValue(record->rate, record->nowRateLevel));
            tree->SetVariableValue("auto", true);
        }
        NotificationCenter::DefaultCenter().PostNotification(&transform(), "ChangeGun", std::any(record));
        return TaskStatus::Success;
    }
};
CT_TASK(HeroLoadAGun, Action);

/// An armed person's gun: a fixed one, once, with base values and 1000 rounds.
class LoadAGun : public Action, public GunHolder {
public:
    Var<SharedString> gunId;
    static void Describe(Type<LoadAGun>& type) {
        DescribeHolder(type);
        type.Field("gunId", &LoadAGun::gunId);
    }
    TaskStatus OnUpdate() override {
        if (gun.Value()) return TaskStatus::Success;
        GameObject* g = Equip(gunId.Value());
        auto* tree = g ? g->GetComponent<BehaviorTree>() : nullptr;
        if (!tree) return TaskStatus::Success;
        auto* id = dynamic_cast<SharedString*>(tree->GetVariable("id"));
        auto record = std::make_shared<QDXGunsData>();
        DictionaryExtensions::TryGetCustom(Main::Sington().GetGameDate(), id ? id->Value() : "", record);
        WriteHolder(*tree);
        tree->SetVariableValue("弹药数", 1000);
        tree->SetVariableValue("攻击力", StepValue(record->power, 0));
        tree->SetVariableValue("射击时间间隔", StepValue(record->rate, 0));
        tree->SetVariableValue("auto", false);
        return TaskStatus::Success;
    }
};
CT_TASK(LoadAGun, Action);

/// Reports the rounds in a gun's tree to its record (saved at once) and to the HUD ("ChangeGunData").
class FreashGunData : public Action {
public:
    Var<SharedGameObject> gun;
    Var<SharedGunData> nowGunData;
    static void Describe(Type<FreashGunData>& type) {
        type.Field("gun", &FreashGunData::gun).Field("nowGunData", &FreashGunData::nowGunData);
    }
    TaskStatus OnUpdate() override {
        GameObject* g = gun.Value().get();
        const auto& record = nowGunData.Value();
        if (!g) return TaskStatus::Failure;
        auto* rounds = dynamic_cast<SharedInt*>(FindTreeVariable(*g, "弹药数"));
        if (!rounds || !record) return TaskStatus::Failure;
        record->bullet = rounds->Value();
        NotificationCenter::DefaultCenter().PostNotification(&transform(), "ChangeGunData", std::any(record));
        return TaskStatus::Success;
    }
};
CT_TASK(FreashGunData, Action);

class Freashui : public Action {};
CT_TASK(Freashui, Action);

}  // namespace ct
