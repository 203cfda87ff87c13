/*
 * Adds a behavior tree to its own object on creation, gives it its asset and copies the fields
 * into its variables. The copy runs one way, so a field changed later reaches the tree at the next
 * LoadData.
 */
#include "openworld/hero/player_ex_bt.h"

#include "platform/tree/behavior_tree.h"

namespace ct {

CT_COMPONENT(Player_ExBt);

void Player_ExBt::Describe(Type<Player_ExBt>& type) {
    type.Field("Body", &Player_ExBt::Body)
        .Field("移动速度", &Player_ExBt::移动速度)
        .Field("旋转速度", &Player_ExBt::旋转速度)
        .Field("跳跃速度", &Player_ExBt::跳跃速度)
        .Field("摄像机", &Player_ExBt::摄像机)
        .Field("瞄准点", &Player_ExBt::瞄准点)
        .Field("面准原点", &Player_ExBt::面准原点)
        .Field("生命值", &Player_ExBt::生命值)
        .Field("最大生命值", &Player_ExBt::最大生命值)
        .Field("拳头攻击力", &Player_ExBt::拳头攻击力)
        .Field("IK", &Player_ExBt::IK)
        .Field("rightHandIk", &Player_ExBt::rightHandIk)
        .Field("右手", &Player_ExBt::右手)
        .Method("LoadData", &Player_ExBt::LoadData);
}

void Player_ExBt::OnCreate() {
    BehaviorTree& tree = gameObject().AddComponent<BehaviorTree>();
    // Set before LoadData, which does nothing while bt is empty.
    bt = &tree;
    tree.SetAsset("BT/Player");
    LoadData();
}

void Player_ExBt::LoadData() {
    BehaviorTree* tree = bt.get();
    if (!tree) return;
    tree->SetVariableValue("Body", Body);
    tree->SetVariableValue("移动速度", 移动速度);
    tree->SetVariableValue("旋转速度", 旋转速度);
    tree->SetVariableValue("跳跃速度", 跳跃速度);
    tree->SetVariableValue("摄像机", 摄像机);
    tree->SetVariableValue("瞄准点", 瞄准点);
    tree->SetVariableValue("面准原点", 面准原点);
    // A repeated call also puts the tree's hit points back to this field's value.
    tree->SetVariableValue("生命值", 生命值);
    tree->SetVariableValue("最大生命值", 最大生命值);
    tree->SetVariableValue("拳头攻击力", 拳头攻击力);
    // Passed as the base Object, the kind of reference HeroDataLoad reads from its `ik` variable
    // and casts back to SetIKPosition.
    tree->SetVariableValue("IK", Ref<Object>(IK.get()));
    tree->SetVariableValue("rightHandIk", Ref<Object>(rightHandIk.get()));
    tree->SetVariableValue("右手", 右手);
}

}  // namespace ct
