#pragma once
// The small components of a gun and its effects: the binder of a gun's tree, the marker, the shot
// loop's stop, the pooled muzzle fire and the fire button's swipe switch.
#include <string>

#include "platform/scene/component.h"
#include "platform/scene/game_object.h"

namespace ct {

class BehaviorTree;

/// Gives a gun template its tree and fills the variables that name parts of the gun, so that a loader
/// can read them the moment the gun is spawned.
class Gun_ExBt : public Component {
public:
    std::string asset;          ///< the gun's tree, e.g. "BT/Guns/gun1"
    Ref<Transform> IKTarget;    ///< where the holder's left hand grips
    Ref<Transform> FirePoint;   ///< the muzzle (also given to the tree as the object "muzzle")
    Ref<GameObject> fire;       ///< names the muzzle-flash item of "EffectPool"
    Ref<GameObject> hitEffect;  ///< names the impact item of "EffectPool"
    std::string id;             ///< the gun's record key
    Ref<BehaviorTree> bt;

    void LoadData();
    static void Describe(Type<Gun_ExBt>& type);

private:
    void OnCreate() override;
};

/// Marks a gun.
class Gun : public Component {};

/// Stops the shot loop playing on this gun when it is put away.
class StopGunSound : public Component {
private:
    void OnDisable() override;
};

/// Muzzle fire: plays its loop while it is out and follows its target; when the target is gone or
/// hidden it goes back to "EffectPool".
class FireEffect : public Component {
public:
    Ref<Transform> target;
    static void Describe(Type<FireEffect>& type) { type.Field("target", &FireEffect::target); }

private:
    void OnEnable() override;
    void OnDisable() override;
    void OnFrame() override;
};

/// The fire button's hook: whether the free-look pad takes a finger that slides onto it.
class FireDealButton : public Component {
public:
    void TouchPadSwipe(bool value);
    static void Describe(Type<FireDealButton>& type) {
        type.Method("TouchPadSwipe", &FireDealButton::TouchPadSwipe);
    }
};

}  // namespace ct
