/*
 * Copies a hero's condition out of his behavior tree into plain fields, then builds the label from
 * them. His position gives the distances, his own tree gives health, state and speed, and the held
 * gun's tree gives its key, rounds and readiness. Without a hero the update stops early and the
 * fields keep their last values.
 */
#include "openworld/hero/hero_readout.h"

#include <fmt/format.h>

#include <algorithm>

#include "platform/tree/behavior_tree.h"

namespace ct {

namespace {
/// The states in English, for the read-out's font.
const char* StateWord(const std::string& state) {
    static const std::pair<const char*, const char*> kWords[] = {
        {"正常", "Normal"},   {"肉搏", "Fighting"}, {"持枪", "Armed"},       {"被打", "Hit"},
        {"受伤倒地", "Down"}, {"死亡", "Dead"},     {"惊慌跑路", "Fleeing"}, {"站立", "Standing"}};
    for (auto& [word, english] : kWords)
        if (state == word) return english;
    // A state outside the table is shown as it stands. The pointer belongs to the argument, so use
    // it while that string lives.
    return state.c_str();
}
}  // namespace

CT_COMPONENT(HeroReadout);

void HeroReadout::Describe(Type<HeroReadout>& type) {
    type.Field("hero", &HeroReadout::hero)
        .Field("label", &HeroReadout::label)
        .Field("hp", &HeroReadout::hp)
        .Field("state", &HeroReadout::state)
        .Field("gun", &HeroReadout::gun)
        .Field("rounds", &HeroReadout::rounds)
        .Field("canShoot", &HeroReadout::canShoot)
        .Field("speed", &HeroReadout::speed)
        .Field("walked", &HeroReadout::walked)
        .Field("height", &HeroReadout::height);
}

void HeroReadout::OnLateFrame() {
    GameObject* h = hero.get();
    if (!h) return;
    const vec3 at = h->transform().position();
    if (!started_) start_ = at, started_ = true;
    // Straight-line distance, not path length: 3 m along x and 4 m along z give 5, and walking
    // back gives 0.
    walked = glm::length(vec2(at.x - start_.x, at.z - start_.z));
    height = at.y - start_.y;
    if (auto* v = dynamic_cast<SharedVector3*>(FindTreeVariable(*h, "vecSpeed")))
        speed = glm::length(vec2(v->Value().x, v->Value().z));
    if (auto* v = dynamic_cast<SharedFloat*>(FindTreeVariable(*h, "生命值"))) hp = v->Value();
    if (SharedVariable* v = FindTreeVariable(*h, "当前的状态")) state = v->ToString();
    // Reset each frame so that a gun put away or inactive reads as unarmed; hp, state and speed
    // keep their old values when their variable is not found.
    gun.clear();
    rounds = 0;
    canShoot = false;
    if (auto* held = dynamic_cast<SharedGameObject*>(FindTreeVariable(*h, "当前枪械")))
        if (GameObject* g = held->Value().get(); g && g->activeSelf()) {
            if (auto* id = dynamic_cast<SharedString*>(FindTreeVariable(*g, "id"))) gun = id->Value();
            if (auto* r = dynamic_cast<SharedInt*>(FindTreeVariable(*g, "弹药数"))) rounds = r->Value();
            if (auto* c = dynamic_cast<SharedBool*>(FindTreeVariable(*g, "是否可以射击")))
                canShoot = c->Value();
        }
    // The label stops at 0, while the hp field may go below it.
    if (Text* t = label.get())
        t->text =
            fmt::format("<b>{}</b>   HP {:.0f}   {}", StateWord(state), std::max(hp, 0.f),
                        gun.empty() ? std::string("fists") : fmt::format("{}  ·  {} rounds", gun, rounds));
}

}  // namespace ct
