#pragma once
// The person's binder and its small companions. `NPC` gives a pedestrian or an enemy its behaviour
// tree "BT/npc", pushes its settings into the tree's named variables (scaled by the player's enemy
// factor), registers the person with the population spawner and answers the health bars.
#include <optional>
#include <string>
#include <vector>

#include "openworld/tree/state_enum.h"
#include "platform/scene/game_object.h"

namespace ct {

class BehaviorTree;
class ImageSlot;
class Rigidbody;
class Skeleton;

/// A look for a person: the colours of the body parts, by the slot each part stands for.
struct PeopleSkin {
    Color top{0.85f, 0.33f, 0.3f};
    Color bottom{0.23f, 0.29f, 0.42f};
    Color skin{0.91f, 0.72f, 0.58f};
    Color hair{0.23f, 0.16f, 0.12f};
    Color shoes{0.17f, 0.17f, 0.19f};

    static void Describe(Type<PeopleSkin>& type);
};

class NPC : public Component {
public:
    Ref<ImageSlot> hpSlot;    ///< the health bar over the person, set by the bar centre
    float humanHeigh = 1.8f;  ///< metres from the position to the health bar's anchor
    Ref<GameObject> body;
    Ref<Transform> 瞄准点;
    Ref<Transform> 面准原点;
    std::vector<Ref<GameObject>> 枪支列表;
    std::string 枪ID = "gun1";
    Ref<Transform> 目标路径点;  ///< the road point walked to
    bool 运动方向 = true;       ///< true: towards `next` along the road
    Ref<Component> ik;          ///< the left-hand IK goal
    Ref<Transform> 右手;
    float 生命值 = 100;  ///< after LoadData, the scaled value that was pushed
    bool 是否懦弱 = false;
    bool 是否有枪 = false;
    bool 死缠 = false;
    bool 是不是机关枪 = false;
    std::string 受伤声音 = "Hurted_Female";
    std::string 死亡声音 = "Female_Death";
    std::string 惊吓声音 = "Female_Scream";
    float 移动频率 = 2;
    float 射击频率 = 5;
    float 拳头攻击力 = 10;
    float 出手时间 = 3;              ///< seconds
    float 被拳头打中的回复时间 = 1;  ///< seconds
    bool 简单巡逻 = false;
    float 巡逻长度 = 5;
    float 行走速度 = 1;
    float 逃跑速度 = 1;
    bool 是否警戒 = false;
    float 警戒范围 = 10;
    StateEnum::HumanState 当前的状态 = StateEnum::HumanState::正常;
    /// Registered with the population spawner, whose sensor may return the person to its pool.
    bool autoCull = true;
    std::vector<PeopleSkin> skinList;    ///< ordinary looks
    std::vector<PeopleSkin> spSkinList;  ///< special looks, by index
    Ref<Skeleton> skinm;                 ///< the model whose parts take the look
    bool changeSkin = true;              ///< a random ordinary look on every LoadData
    Ref<BehaviorTree> bt;

    /// Pushes the fields into the tree and registers the person.
    void LoadData();
    /// Gives the model the special look `id`.
    void LoadSpeSkin(int id);
    /// Where the health bar stands: the position raised by `humanHeigh` along the object's up.
    vec3 hpPosition() const;
    float GetCurrentHp() const;
    float GetMaxHp() const { return 生命值; }
    StateEnum::HumanState GetCurrentState() const;

    static void Describe(Type<NPC>& type);

private:
    void OnCreate() override;
    void OnStart() override;
    void OnDisable() override;
    void OnDestroy() override;
    void ApplySkin(const PeopleSkin& skin);
    void PaintModel() const;
    /// The look last chosen: the model's parts are built after this component is created, so the
    /// first look is painted again on the first frame.
    std::optional<PeopleSkin> look_;
};

/// The person's own binder, body and tree, cached for the tree assets.
class NpcInfo : public Component {
public:
    Ref<NPC> targetNpc;
    Ref<Rigidbody> npcRigidBody;
    Ref<BehaviorTree> bt;

    void Init();
    static void Describe(Type<NpcInfo>& type);

private:
    void OnStart() override;
};

/// Sets the tree variable "Body" of the person's tree shortly after the first frame.
class PeopleInit : public Component {
public:
    Ref<GameObject> body;
    void Init();
    static void Describe(Type<PeopleInit>& type);

private:
    void OnStart() override;
};

/// Plays the punch sound; scene data binds it.
class AIPeople : public Component {
public:
    void Punch(const std::string& type);
    static void Describe(Type<AIPeople>& type);
};

}  // namespace ct
