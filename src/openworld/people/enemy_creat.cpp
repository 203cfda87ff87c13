/*
 * Puts fighters into a level and draws health bars over them. EnemyCreat copies its settings to a
 * pooled person and then tracks it through target, which EnemyHpCenter also reads to find people
 * the path system does not list. At each check the center rebuilds npcList from both sources,
 * removes those too far away, drops bars no longer wanted, adds missing ones and finally moves and
 * refreshes them all. That order matters, because each stage works on what the one before left in
 * npcList and hpList.
 */
#include "openworld/people/enemy_creat.h"

#include <algorithm>

#include "openworld/level/qerv_game_rule.h"
#include "openworld/people/npc.h"
#include "openworld/traffic/path_system.h"
#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/physics/rigidbody.h"
#include "platform/pool/object_pool.h"
#include "platform/render/components/camera.h"
#include "platform/scene/prefab.h"
#include "platform/scene/world.h"
#include "ui/image_slot.h"

namespace ct {

CT_COMPONENT(EnemyCreat);
CT_COMPONENT(EnemyHpCenter);

// ---- EnemyCreat ------------------------------------------------------------------------------------

void EnemyCreat::LoadData() {
    ObjectPool* pool = ObjectPool::Find("NPCPool");
    Transform* person = pool ? pool->Spawn("NPC" + std::to_string(体格)) : nullptr;
    // On failure target stays empty, so the next OnFrame destroys this spawner, and a step waiting
    // for it is not held up.
    if (!person) {
        Log::Error("{}: no person \"NPC{}\" to spawn", gameObject().name(), 体格);
        return;
    }
    if (auto* rb = person->GetComponent<Rigidbody>()) {
        // A pooled body may still carry speed from its earlier use.
        rb->SetVelocity(vec3(0));
        rb->drag = targetDrag;
    }
    if (NPC* npc = person->GetComponent<NPC>()) {
        npc->生命值 = 生命值;
        npc->枪ID = 枪ID;
        npc->是否懦弱 = 是否懦弱;
        npc->是否有枪 = 是否有枪;
        npc->死缠 = 死缠;
        npc->是不是机关枪 = 是不是机关枪;
        npc->移动频率 = 移动频率;
        npc->射击频率 = 射击频率;
        npc->拳头攻击力 = 拳头攻击力;
        npc->出手时间 = 出手时间;
        npc->被拳头打中的回复时间 = 被拳头打中的回复时间;
        npc->简单巡逻 = 简单巡逻;
        npc->巡逻长度 = 巡逻长度;
        npc->行走速度 = 行走速度;
        npc->逃跑速度 = 逃跑速度;
        npc->是否警戒 = 是否警戒;
        npc->警戒范围 = 警戒范围;
        npc->当前的状态 = 当前的状态;
        npc->autoCull = autoCull;
        // Called after the settings are copied, so that it finds this spawner's values and not
        // those of the person's previous use.
        npc->LoadData();
        if (体格 <= 3) npc->LoadSpeSkin(皮肤);
    } else {
        Log::Error("{}: the person has no NPC binder", person->name());
    }
    person->SetPositionAndRotation(transform().position(), LookRotation(transform().forward()));
    // Set last: OnFrame and the health bar center both take a non-empty target as a person already
    // set up and in place.
    target = person;
}

void EnemyCreat::OnFrame() {
    Transform* person = target.get();
    // A pooled person can be switched off without being destroyed, so an inactive one counts as
    // gone too.
    if (!person || !person->gameObject().activeInHierarchy()) {
        Object::Destroy(&gameObject());
        return;
    }
    transform().SetPosition(person->position());
}

void EnemyCreat::Describe(Type<EnemyCreat>& type) {
    type.Field("体格", &EnemyCreat::体格)
        .Field("皮肤", &EnemyCreat::皮肤)
        .Field("武器", &EnemyCreat::武器)
        .Field("生命值", &EnemyCreat::生命值)
        .Field("枪ID", &EnemyCreat::枪ID)
        .Field("是否懦弱", &EnemyCreat::是否懦弱)
        .Field("是否有枪", &EnemyCreat::是否有枪)
        .Field("死缠", &EnemyCreat::死缠)
        .Field("是不是机关枪", &EnemyCreat::是不是机关枪)
        .Field("移动频率", &EnemyCreat::移动频率)
        .Field("射击频率", &EnemyCreat::射击频率)
        .Field("拳头攻击力", &EnemyCreat::拳头攻击力)
        .Field("出手时间", &EnemyCreat::出手时间)
        .Field("被拳头打中的回复时间", &EnemyCreat::被拳头打中的回复时间)
        .Field("简单巡逻", &EnemyCreat::简单巡逻)
        .Field("巡逻长度", &EnemyCreat::巡逻长度)
        .Field("行走速度", &EnemyCreat::行走速度)
        .Field("逃跑速度", &EnemyCreat::逃跑速度)
        .Field("是否警戒", &EnemyCreat::是否警戒)
        .Field("警戒范围", &EnemyCreat::警戒范围)
        .Field("当前的状态", &EnemyCreat::当前的状态)
        .Field("autoCull", &EnemyCreat::autoCull)
        .Field("target", &EnemyCreat::target)
        .Field("hasKill", &EnemyCreat::hasKill)
        .Field("targetDrag", &EnemyCreat::targetDrag)
        .Method("LoadData", &EnemyCreat::LoadData);
}

// ---- EnemyHpCenter ---------------------------------------------------------------------------------

void EnemyHp::Describe(Type<EnemyHp>& type) {
    type.Field("target", &EnemyHp::target).Field("hpSlot", &EnemyHp::hpSlot);
}

namespace {
// Kept per application: the center last found, so that Center() searches the world again only when
// this is empty.
struct HpCenterState {
    Ref<EnemyHpCenter> center;
};
}  // namespace

EnemyHpCenter* EnemyHpCenter::Center() {
    auto& state = Application::Current().Get<HpCenterState>();
    if (!state.center)
        state.center = static_cast<EnemyHpCenter*>(
            Application::Current().world().FindObjectOfType(TypeOf<EnemyHpCenter>(), false));
    return state.center.get();
}

void EnemyHpCenter::OnDestroy() {
    auto& state = Application::Current().Get<HpCenterState>();
    // Another center may be the remembered one; destroying this one must not make the application
    // forget it.
    if (state.center == this) state.center.Reset();
}

void EnemyHpCenter::OnFrame() {
    // The frame that checks does not count down. With an interval of 0.03 and frames of 0.016 s
    // the time left goes 0.03, 0.014, -0.002, so a check falls on every third frame. While game
    // time is stopped nothing is counted down and the bars keep their last state.
    if (freshHpTimeLeft <= 0)
        CheckHpList();
    else
        freshHpTimeLeft -= Time::Delta();
}

Transform* EnemyHpCenter::PlayerTransform() const {
    // A rule that has no body to offer also falls through to the tag lookup.
    if (QervGameRule* rule = gameRule.get())
        if (Transform* body = rule->PlayerTransform()) return body;
    GameObject* player = GameObject::FindWithTag("Player");
    return player ? &player->transform() : nullptr;
}

float EnemyHpCenter::DistanceTo(const Transform& a, const Transform& b) const {
    vec3 d = a.position() - b.position();
    // With ignoreHeight, a person offset by (3, 20, 4) is 5 m away, so someone on a roof nearby
    // stays in range.
    if (ignoreHeight) d.y = 0;
    return glm::length(d);
}

bool EnemyHpCenter::MatchShowNpcHpState(StateEnum::HumanState state) const {
    // An empty showHpStates matches no state, so no bars appear.
    return std::find(showHpStates.begin(), showHpStates.end(), state) != showHpStates.end();
}

void EnemyHpCenter::DestroyHpSlot(ImageSlot* hpSlot) {
    if (hpSlot) Object::Destroy(&hpSlot->gameObject());
}

// Returns true when the bar should go: its person is not in the list, or is in a state that shows
// no bar. It also changes the list, taking the person out when found. What remains are people
// without a bar, which is what CheckAddNpcList expects; leaving the person in would give a second
// bar.
bool EnemyHpCenter::CheckDeleteFromNpcList(const EnemyHp& targetHp, std::vector<Ref<GameObject>>& list) {
    NPC* npc = targetHp.target.get();
    auto it = npc ? std::find(list.begin(), list.end(), Ref<GameObject>(&npc->gameObject())) : list.end();
    if (it == list.end()) return true;
    list.erase(it);
    return !MatchShowNpcHpState(npc->GetCurrentState());
}

void EnemyHpCenter::CheckAddNpcList(std::vector<Ref<GameObject>>& list) {
    ImageSlot* prefab = hpSlotPrefab.get();
    for (const Ref<GameObject>& o : list) {
        NPC* npc = o ? o->GetComponent<NPC>() : nullptr;
        if (!npc || !MatchShowNpcHpState(npc->GetCurrentState())) continue;
        if (!prefab) continue;
        Transform& tpl = prefab->transform();
        GameObject& copy = Instantiate(prefab->gameObject(), tpl.position(), tpl.rotation());
        // Parenting keeps the world transform, so the template's local scale and rotation are set
        // again afterwards.
        copy.transform().SetParent(tpl.parent(), true);
        copy.transform().SetLocalScale(tpl.localScale());
        copy.transform().SetLocalRotation(tpl.localRotation());
        copy.SetActive(true);
        ImageSlot* slot = copy.GetComponent<ImageSlot>();
        npc->hpSlot = slot;
        // Starts full; the last loop of CheckHpList puts in the current health within the same
        // check.
        if (slot) slot->Init(npc->GetMaxHp(), npc->GetMaxHp());
        hpList.push_back({npc, slot});
    }
}

vec3 EnemyHpCenter::GetUIPosition(const EnemyHp& e, Transform* checkForward) const {
    ImageSlot* prefab = hpSlotPrefab.get();
    const vec3 templatePosition = prefab ? prefab->transform().position() : vec3(0);
    NPC* npc = e.target.get();
    Camera* camera = viewCamera.get();
    if (!npc || !camera) return templatePosition;
    vec3 v = camera->WorldToScreenPoint(npc->hpPosition());
    // A point behind the view projects to a misleading height, so the bar takes the template's
    // height and keeps its projected x. The test uses the player's body, whose local z points
    // ahead: with backwardDistance 1, anchors at z 0.5 or -3 are pinned, one at z 4 is not.
    if (checkForward && checkForward->InverseTransformPoint(npc->hpPosition()).z < backwardDistance)
        v.y = templatePosition.y;
    return v;
}

void EnemyHpCenter::CheckHpList() {
    if (!pathSystem) pathSystem = QervPathSystem::Single();
    if (!gameRule) gameRule = QervGameRule::Sington();
    // Searched only while the list is empty. Entries whose spawner has since gone stay in it and
    // are skipped below.
    if (levelEnemyCreatorList.empty())
        for (Component* c : Application::Current().world().FindObjectsOfType(TypeOf<EnemyCreat>(), true))
            levelEnemyCreatorList.emplace_back(static_cast<EnemyCreat*>(c));
    // Set here and not in OnFrame, so a direct call to CheckHpList also restarts the interval.
    freshHpTimeLeft = freshHpInterval;

    npcList.clear();
    // This is a copy: the removals below leave the path system's own list as it was.
    if (QervPathSystem* system = pathSystem.get()) npcList = system->NpcNPCs;
    for (const Ref<EnemyCreat>& spawner : levelEnemyCreatorList) {
        EnemyCreat* s = spawner.get();
        if (!s || !s->target) continue;
        Ref<GameObject> person(&s->target->gameObject());
        // A spawned person may already be listed by the path system; entering it twice would give
        // it two bars.
        if (std::find(npcList.begin(), npcList.end(), person) == npcList.end()) npcList.push_back(person);
    }
    std::erase_if(npcList, [](const Ref<GameObject>& o) { return !o; });

    Transform* ref = PlayerTransform();
    // Done before the bars are examined, so a person beyond maxDistance is missing from the list
    // and loses its bar. At exactly 50 m it stays. Without a player body there is no distance
    // limit.
    if (ref)
        std::erase_if(npcList, [&](const Ref<GameObject>& o) {
            return DistanceTo(o->transform(), *ref) > maxDistance;
        });

    for (EnemyHp& e : hpList) {
        if (!e.target)
            DestroyHpSlot(e.hpSlot.get());
        else if (CheckDeleteFromNpcList(e, npcList))
            DestroyHpSlot(e.hpSlot.get());
    }
    std::erase_if(hpList, [](const EnemyHp& e) { return !e.hpSlot || !e.target; });

    CheckAddNpcList(npcList);

    // Includes the bars just added, so a new one gets its position and real health before this
    // check ends.
    for (EnemyHp& e : hpList) {
        ImageSlot* slot = e.hpSlot.get();
        if (!slot) continue;
        slot->transform().SetPosition(GetUIPosition(e, ref));
        if (NPC* npc = e.target.get()) slot->FreshInfo(npc->GetCurrentHp(), true);
    }
}

void EnemyHpCenter::Describe(Type<EnemyHpCenter>& type) {
    type.Field("viewCamera", &EnemyHpCenter::viewCamera)
        .Field("pathSystem", &EnemyHpCenter::pathSystem)
        .Field("gameRule", &EnemyHpCenter::gameRule)
        .Field("showHpStates", &EnemyHpCenter::showHpStates)
        .Field("hpSlotPrefab", &EnemyHpCenter::hpSlotPrefab)
        .Field("hpList", &EnemyHpCenter::hpList)
        .Field("npcList", &EnemyHpCenter::npcList)
        .Field("levelEnemyCreatorList", &EnemyHpCenter::levelEnemyCreatorList)
        .Field("freshHpInterval", &EnemyHpCenter::freshHpInterval)
        .Field("freshHpTimeLeft", &EnemyHpCenter::freshHpTimeLeft)
        .Field("maxDistance", &EnemyHpCenter::maxDistance)
        .Field("backwardDistance", &EnemyHpCenter::backwardDistance)
        .Field("ignoreHeight", &EnemyHpCenter::ignoreHeight)
        .Method("CheckHpList", &EnemyHpCenter::CheckHpList)
        .Method("HpCount", [](EnemyHpCenter& c) { return static_cast<int>(c.hpList.size()); });
}

}  // namespace ct
