/*
 * Ties a gun's parts to its behaviour tree and starts, moves and ends the sounds and effects
 * around it. Gun_ExBt adds the tree when it is created and copies its own fields into the tree's
 * variables; the sound components work by enable and disable, so hiding an object is what silences
 * it.
 */
#include "openworld/guns/gun_parts.h"

#include "platform/audio/audio_manager.h"
#include "platform/input/touch_controls.h"
#include "platform/pool/object_pool.h"
#include "platform/tree/behavior_tree.h"

namespace ct {

CT_COMPONENT(Gun_ExBt);
CT_COMPONENT(Gun);
CT_COMPONENT(StopGunSound);
CT_COMPONENT(FireEffect);
CT_COMPONENT(FireDealButton);

void Gun_ExBt::Describe(Type<Gun_ExBt>& type) {
    type.Field("asset", &Gun_ExBt::asset)
        .Field("IKTarget", &Gun_ExBt::IKTarget)
        .Field("FirePoint", &Gun_ExBt::FirePoint)
        .Field("fire", &Gun_ExBt::fire)
        .Field("hitEffect", &Gun_ExBt::hitEffect)
        .Field("id", &Gun_ExBt::id)
        .Method("LoadData", &Gun_ExBt::LoadData);
}

void Gun_ExBt::OnCreate() {
    BehaviorTree& tree = gameObject().AddComponent<BehaviorTree>();
    bt = &tree;
    tree.SetAsset(asset);
    // Comes last because LoadData returns at once while bt is empty, and the variables are meant
    // for the tree that the asset names.
    LoadData();
}

void Gun_ExBt::LoadData() {
    BehaviorTree* tree = bt.get();
    if (!tree) return;
    tree->SetVariableValue("IKTarget", IKTarget);
    tree->SetVariableValue("FirePoint", FirePoint);
    Transform* muzzle = FirePoint.get();
    // The same muzzle as FirePoint, handed over as an object; an empty FirePoint gives an empty
    // reference.
    tree->SetVariableValue("muzzle", Ref<GameObject>(muzzle ? &muzzle->gameObject() : nullptr));
    tree->SetVariableValue("fire", fire);
    tree->SetVariableValue("hitEffect", hitEffect);
    tree->SetVariableValue("id", id);
}

void StopGunSound::OnDisable() { AudioManager::StopSoundGroupOfTransform(transform(), "ShotLoop"); }

void FireEffect::OnEnable() { AudioManager::PlaySound3DFollowTransform("Fire_Loop", transform(), 1); }

// Group and transform must match those in OnEnable, or the loop would play on.
void FireEffect::OnDisable() { AudioManager::StopSoundGroupOfTransform(transform(), "Fire_Loop"); }

void FireEffect::OnFrame() {
    Transform* t = target.get();
    // A target under a hidden parent counts as hidden too.
    if (t && t->gameObject().activeInHierarchy()) {
        transform().SetPosition(t->position());
        transform().SetForward(t->forward());
        return;
    }
    // Only an instance that the pool has handed out goes back to it; one placed by hand, or left
    // without a pool, is just switched off.
    if (ObjectPool* pool = ObjectPool::Find("EffectPool"); pool && pool->IsSpawned(transform()))
        pool->Despawn(transform());
    else
        gameObject().SetActive(false);
}

void FireDealButton::TouchPadSwipe(bool value) {
    if (TouchControl* pad = TouchInput::Find("FreeLookTouchPad")) pad->acceptSwipeIn = value;
}

}  // namespace ct
