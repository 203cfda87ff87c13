#pragma once
// The hero's binder: gives the hero his tree "BT/Player" and fills its named variables, one field per
// variable, each bearing the variable's name.
#include "openworld/ik/set_ik_position.h"
#include "platform/scene/component.h"
#include "platform/scene/game_object.h"

namespace ct {

class BehaviorTree;

class Player_ExBt : public Component {
public:
    Ref<GameObject> Body;     ///< the body object: the one with the rigid body
    float 移动速度 = 3.5f;    ///< move speed, metres per second (the level rule sets the upgraded one)
    float 旋转速度 = 140;     ///< turn speed, degrees per second
    float 跳跃速度 = 6;       ///< jump speed, metres per second
    Ref<GameObject> 摄像机;   ///< the level's follow camera (set by the level rule)
    Ref<Transform> 瞄准点;    ///< the aim point
    Ref<Transform> 面准原点;  ///< the pivot the aim point turns about
    float 生命值 = 100;       ///< hit points
    float 最大生命值 = 100;
    float 拳头攻击力 = 10;  ///< punch power
    Ref<SetIKPosition> IK;  ///< the left hand's IK
    Ref<SetIKPosition> rightHandIk;
    Ref<Transform> 右手;  ///< the right-hand bone guns are attached to
    Ref<BehaviorTree> bt;

    /// Writes every field into the tree variable of its name, in the order above.
    void LoadData();
    static void Describe(Type<Player_ExBt>& type);

private:
    void OnCreate() override;
};

}  // namespace ct
