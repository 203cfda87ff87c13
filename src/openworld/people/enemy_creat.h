#pragma once
// The people the hero fights. `EnemyCreat` sits in a level template: on its first frame it takes one
// person from the pool, gives it its settings, then follows it and removes itself when the person is
// gone, so that a mission step can wait for the spawners. `EnemyHpCenter` keeps a floating health bar
// over every nearby person whose state calls for one.
#include <string>
#include <vector>

#include "openworld/tree/state_enum.h"
#include "platform/scene/game_object.h"

namespace ct {

class Camera;
class ImageSlot;
class NPC;
class QervGameRule;
class QervPathSystem;

class EnemyCreat : public Component {
public:
    int 体格 = 1;  ///< build: the pool template "NPC" + this number
    int 皮肤 = 1;  ///< special look applied when the build is 3 or less
    int 武器 = 0;
    float 生命值 = 100;
    std::string 枪ID = "gun1";
    bool 是否懦弱 = false;
    bool 是否有枪 = false;
    bool 死缠 = false;
    bool 是不是机关枪 = false;
    float 移动频率 = 2;
    float 射击频率 = 5;
    float 拳头攻击力 = 10;
    float 出手时间 = 3;
    float 被拳头打中的回复时间 = 1;
    bool 简单巡逻 = true;
    float 巡逻长度 = 5;
    float 行走速度 = 1;
    float 逃跑速度 = 1;
    bool 是否警戒 = true;
    float 警戒范围 = 10;
    StateEnum::HumanState 当前的状态 = StateEnum::HumanState::正常;
    bool autoCull = false;  ///< let the population sensor cull the person
    Ref<Transform> target;  ///< the spawned person
    bool hasKill = false;
    float targetDrag = 10;  ///< linear drag of the person's body

    /// Spawns and sets up the person.
    void LoadData();

    static void Describe(Type<EnemyCreat>& type);

private:
    void OnStart() override { LoadData(); }
    void OnFrame() override;
};

/// A person and the bar over it.
struct EnemyHp {
    Ref<NPC> target;
    Ref<ImageSlot> hpSlot;

    static void Describe(Type<EnemyHp>& type);
};

class EnemyHpCenter : public Component {
public:
    Ref<Camera> viewCamera;
    Ref<QervPathSystem> pathSystem;
    Ref<QervGameRule> gameRule;  ///< the level's rule, which knows the body the player controls
    std::vector<StateEnum::HumanState> showHpStates;
    Ref<ImageSlot> hpSlotPrefab;  ///< the template bar; copies go under its parent
    std::vector<EnemyHp> hpList;
    std::vector<Ref<GameObject>> npcList;
    std::vector<Ref<EnemyCreat>> levelEnemyCreatorList;
    float freshHpInterval = 0.03f;  ///< seconds of game time between two checks
    float freshHpTimeLeft = 0;
    float maxDistance = 50;  ///< metres from the player's body
    /// A person whose bar anchor lies less than this in front of the player's body keeps the
    /// template's screen height.
    float backwardDistance = 1;
    bool ignoreHeight = true;  ///< distances measured on the level

    static EnemyHpCenter* Center();

    void CheckHpList();
    void CheckAddNpcList(std::vector<Ref<GameObject>>& list);
    bool CheckDeleteFromNpcList(const EnemyHp& targetHp, std::vector<Ref<GameObject>>& list);
    vec3 GetUIPosition(const EnemyHp& targetEnemyHp, Transform* checkForward) const;
    bool MatchShowNpcHpState(StateEnum::HumanState state) const;
    void DestroyHpSlot(ImageSlot* hpSlot);

    static void Describe(Type<EnemyHpCenter>& type);

private:
    void OnFrame() override;
    void OnDestroy() override;
    /// The player's body: the hero, or the vehicle he drives; without a level rule, the object tagged
    /// "Player".
    Transform* PlayerTransform() const;
    float DistanceTo(const Transform& a, const Transform& b) const;
};

}  // namespace ct
