/*
 * Sets a person up when its component is created and afterwards answers questions about it from
 * the behaviour tree. OnCreate adds the tree and runs LoadData, which picks a look, copies the
 * component's fields into the tree's variables and updates the spawner's list. From then on the
 * tree holds the live health and state, which the getters read back, while the component keeps the
 * maximum health. The small components further down look up their siblings on the same object,
 * with delays that leave time for ones made later.
 */
#include "openworld/people/npc.h"

#include "foundation/data/data_hub.h"
#include "openworld/traffic/path_system.h"
#include "openworld/tree/shared_kinds.h"
#include "platform/animation/skeleton.h"
#include "platform/audio/audio_manager.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/physics/rigidbody.h"
#include "platform/tree/behavior_tree.h"
#include "platform/tween/tweens.h"
#include "ui/image_slot.h"

namespace ct {

CT_COMPONENT(NPC);
CT_COMPONENT(NpcInfo);
CT_COMPONENT(PeopleInit);
CT_COMPONENT(AIPeople);

void PeopleSkin::Describe(Type<PeopleSkin>& type) {
    type.Field("top", &PeopleSkin::top)
        .Field("bottom", &PeopleSkin::bottom)
        .Field("skin", &PeopleSkin::skin)
        .Field("hair", &PeopleSkin::hair)
        .Field("shoes", &PeopleSkin::shoes);
}

// ---- NPC -------------------------------------------------------------------------------------------

void NPC::OnCreate() {
    auto& tree = gameObject().AddComponent<BehaviorTree>();
    // Set before LoadData runs, because LoadData skips the whole push when `bt` is empty.
    bt = &tree;
    tree.SetAsset("BT/npc");
    LoadData();
}

// Remembers the look before painting, so a call made while the model has no parts yet is not lost:
// OnStart paints `look_` again.
void NPC::ApplySkin(const PeopleSkin& look) {
    look_ = look;
    PaintModel();
}

// Does nothing without a model or before a look has been chosen. A part whose slot is none of the
// five names keeps its colour.
void NPC::PaintModel() const {
    Skeleton* model = skinm.get();
    if (!model || !look_) return;
    for (BonePart* part : model->gameObject().GetComponentsInChildren<BonePart>(true)) {
        if (part->slot == "top")
            part->color = look_->top;
        else if (part->slot == "bottom")
            part->color = look_->bottom;
        else if (part->slot == "skin")
            part->color = look_->skin;
        else if (part->slot == "hair")
            part->color = look_->hair;
        else if (part->slot == "shoes")
            part->color = look_->shoes;
    }
}

// Paints whichever look was chosen last, so a special look set before the first frame wins over
// the random one from OnCreate.
void NPC::OnStart() { PaintModel(); }

// With three special looks the valid ids are 0 to 2; any other id is logged and the person keeps
// its present look.
void NPC::LoadSpeSkin(int id) {
    if (id < 0 || id >= static_cast<int>(spSkinList.size())) {
        Log::Error("{}: no special look {}", gameObject().name(), id);
        return;
    }
    ApplySkin(spSkinList[id]);
}

void NPC::LoadData() {
    // With an empty `skinList` no look is chosen and the model keeps its own colours. The index is
    // valid because Range leaves out its upper bound for integers.
    if (changeSkin && !skinList.empty())
        ApplySkin(skinList[Random::Range(0, static_cast<int>(skinList.size()))]);
    // Strengths and speeds are multiplied by the factor and waiting times divided by it. With f =
    // 2, a punch of 10 becomes 20 and a wait of 3 s becomes 1.5 s.
    const float f = Main::Sington().GetUserData()->EnemyPerformance;
    if (BehaviorTree* tree = bt.get()) {
        tree->SetVariableValue("Body", body);
        tree->SetVariableValue("瞄准点", 瞄准点);
        tree->SetVariableValue("面准原点", 面准原点);
        tree->SetVariableValue("枪支列表", 枪支列表);
        tree->SetVariableValue("目标路径点", 目标路径点);
        tree->SetVariableValue("IK", Ref<Object>(ik.get()));
        tree->SetVariableValue("右手", 右手);
        tree->SetVariableValue("生命值", f * 生命值);
        // Keeps the maximum in step with the tree: with f = 1.5, a value of 100 is pushed as 150
        // and GetMaxHp then also gives 150, so a fresh person's health bar is full.
        生命值 = f * 生命值;
        tree->SetVariableValue("是否懦弱", 是否懦弱);
        tree->SetVariableValue("是否有枪", 是否有枪);
        tree->SetVariableValue("死缠", 死缠);
        tree->SetVariableValue("是不是机关枪", 是不是机关枪);
        tree->SetVariableValue("受伤声音", 受伤声音);
        tree->SetVariableValue("死亡声音", 死亡声音);
        tree->SetVariableValue("惊吓声音", 惊吓声音);
        tree->SetVariableValue("移动频率", 移动频率);
        tree->SetVariableValue("射击频率", 射击频率);
        tree->SetVariableValue("简单巡逻", 简单巡逻);
        tree->SetVariableValue("巡逻长度", 巡逻长度);
        tree->SetVariableValue("当前的状态", 当前的状态);
        tree->SetVariableValue("运动方向", 运动方向);
        tree->SetVariableValue("拳头攻击力", f * 拳头攻击力);
        tree->SetVariableValue("被拳头打中的回复时间", 被拳头打中的回复时间 / f);
        tree->SetVariableValue("出手时间", 出手时间 / f);
        tree->SetVariableValue("枪ID", 枪ID);
        tree->SetVariableValue("行走速度", f * 行走速度);
        tree->SetVariableValue("逃跑速度", f * 逃跑速度);
        tree->SetVariableValue("是否警戒", 是否警戒);
        tree->SetVariableValue("警戒范围", 警戒范围);
    }
    // A person whose culling is switched off (a mission's enemy) leaves the list it joined when the
    // pool first made it, so that it neither holds a pedestrian's place nor stays there once gone.
    if (QervPathSystem* system = QervPathSystem::Single()) {
        if (autoCull)
            system->AddNPCPeople(gameObject());
        else
            system->RemoveNPCPeople(gameObject());
    }
}

// Uses the object's own up, so the anchor tilts with the person: upright it is `humanHeigh` above
// the position, lying down it is that far to the side.
vec3 NPC::hpPosition() const { return transform().position() + transform().up() * humanHeigh; }

// Reads the tree's variable, not the field, which holds the maximum. A missing tree, a missing
// variable or one of another type gives 0, which a caller can't tell from a dead person.
float NPC::GetCurrentHp() const {
    auto* v = bt ? dynamic_cast<SharedFloat*>(bt->GetVariable("生命值")) : nullptr;
    return v ? v->mValue : 0;
}

// Falls back to the normal state when the tree or a variable of the right type is missing.
StateEnum::HumanState NPC::GetCurrentState() const {
    auto* v = bt ? dynamic_cast<SharedHumanState*>(bt->GetVariable("当前的状态")) : nullptr;
    return v ? v->mValue : StateEnum::HumanState::正常;
}

void NPC::OnDisable() {
    // LoadData has already taken a person with `autoCull` off from the list. Enabling the person
    // again does not register it here; that takes another LoadData.
    if (!autoCull) return;
    if (QervPathSystem* system = QervPathSystem::Single()) system->RemoveNPCPeople(gameObject());
}

void NPC::OnDestroy() {
    // Destroys the bar's whole object, not just its ImageSlot component, so no empty bar is left
    // behind.
    if (ImageSlot* slot = hpSlot.get()) Object::Destroy(&slot->gameObject());
}

void NPC::Describe(Type<NPC>& type) {
    // `look_` is not registered, as it is only working state. GetCurrentState is exposed through a
    // lambda that turns the enum into an int.
    type.Field("hpSlot", &NPC::hpSlot)
        .Field("humanHeigh", &NPC::humanHeigh)
        .Field("body", &NPC::body)
        .Field("瞄准点", &NPC::瞄准点)
        .Field("面准原点", &NPC::面准原点)
        .Field("枪支列表", &NPC::枪支列表)
        .Field("枪ID", &NPC::枪ID)
        .Field("目标路径点", &NPC::目标路径点)
        .Field("运动方向", &NPC::运动方向)
        .Field("ik", &NPC::ik)
        .Field("右手", &NPC::右手)
        .Field("生命值", &NPC::生命值)
        .Field("是否懦弱", &NPC::是否懦弱)
        .Field("是否有枪", &NPC::是否有枪)
        .Field("死缠", &NPC::死缠)
        .Field("是不是机关枪", &NPC::是不是机关枪)
        .Field("受伤声音", &NPC::受伤声音)
        .Field("死亡声音", &NPC::死亡声音)
        .Field("惊吓声音", &NPC::惊吓声音)
        .Field("移动频率", &NPC::移动频率)
        .Field("射击频率", &NPC::射击频率)
        .Field("拳头攻击力", &NPC::拳头攻击力)
        .Field("出手时间", &NPC::出手时间)
        .Field("被拳头打中的回复时间", &NPC::被拳头打中的回复时间)
        .Field("简单巡逻", &NPC::简单巡逻)
        .Field("巡逻长度", &NPC::巡逻长度)
        .Field("行走速度", &NPC::行走速度)
        .Field("逃跑速度", &NPC::逃跑速度)
        .Field("是否警戒", &NPC::是否警戒)
        .Field("警戒范围", &NPC::警戒范围)
        .Field("当前的状态", &NPC::当前的状态)
        .Field("autoCull", &NPC::autoCull)
        .Field("skinList", &NPC::skinList)
        .Field("spSkinList", &NPC::spSkinList)
        .Field("skinm", &NPC::skinm)
        .Field("changeSkin", &NPC::changeSkin)
        .Field("bt", &NPC::bt)
        .Method("LoadData", &NPC::LoadData)
        .Method("LoadSpeSkin", &NPC::LoadSpeSkin)
        .Method("GetCurrentHp", &NPC::GetCurrentHp)
        .Method("GetMaxHp", &NPC::GetMaxHp)
        .Method("GetCurrentState", [](NPC& n) { return static_cast<int>(n.GetCurrentState()); });
}

// ---- NpcInfo, PeopleInit, AIPeople -----------------------------------------------------------------

void NpcInfo::Init() {
    targetNpc = GetComponent<NPC>();
    npcRigidBody = GetComponent<Rigidbody>();
    bt = GetComponent<BehaviorTree>();
}

void NpcInfo::OnStart() {
    Init();
    // One missing component is enough to look all three up again half a second later. There is a
    // single retry; what is still missing then stays empty until Init is called again.
    if (targetNpc && npcRigidBody && bt) return;
    // The delayed call may outlive this component, so it captures a Ref and tests it instead of
    // using a bare `this`.
    Ref<NpcInfo> self(this);
    Tweens::DelayedCall(0.5f, [self] {
        if (self) self->Init();
    }).SetTarget(*this);
}

void NpcInfo::Describe(Type<NpcInfo>& type) {
    type.Field("targetNpc", &NpcInfo::targetNpc)
        .Field("npcRigidBody", &NpcInfo::npcRigidBody)
        .Field("bt", &NpcInfo::bt)
        .Command("Init", &NpcInfo::Init);
}

// The method is named by a string, so renaming Init means changing it here too. On a person that
// also has NPC, this write comes after the "Body" pushed at creation and replaces it.
void PeopleInit::OnStart() { Invoke("Init", 0.1f); }

void PeopleInit::Init() {
    if (auto* tree = GetComponent<BehaviorTree>()) tree->SetVariableValue("Body", body);
}

void PeopleInit::Describe(Type<PeopleInit>& type) {
    type.Field("body", &PeopleInit::body).Method("Init", &PeopleInit::Init);
}

// The string argument is ignored, so the same sound plays whatever the caller passes.
void AIPeople::Punch(const std::string&) { AudioManager::PlaySound("Punch", 1); }

void AIPeople::Describe(Type<AIPeople>& type) { type.Method("Punch", &AIPeople::Punch); }

}  // namespace ct
