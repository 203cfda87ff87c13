#pragma once
// Re-exposes the lifecycle and contact hooks as events bound in scene data.
#include "platform/scene/event.h"
#include "platform/scene/game_object.h"

namespace ct {

class LifecycleTrigger : public Component {
public:
    Event<> onEnableEvent, awakeEvent, startEvent, onTriggerEnterEvent, onTriggerExitEvent,
        onCollisionEnterEvent, onCollisionExitEvent, onDisableEvent, onDestroyEvent;

    static void Describe(Type<LifecycleTrigger>& type);

private:
    void OnCreate() override { awakeEvent.Invoke(); }
    void OnEnable() override { onEnableEvent.Invoke(); }
    void OnStart() override { startEvent.Invoke(); }
    void OnTriggerEnter(Collider&) override { onTriggerEnterEvent.Invoke(); }
    void OnTriggerExit(Collider&) override { onTriggerExitEvent.Invoke(); }
    void OnCollisionEnter(const Collision&) override { onCollisionEnterEvent.Invoke(); }
    void OnCollisionExit(const Collision&) override { onCollisionExitEvent.Invoke(); }
    void OnDisable() override { onDisableEvent.Invoke(); }
    void OnDestroy() override { onDestroyEvent.Invoke(); }
};

/// Reduces numerator / denominator by common divisors up to `maxModNumber`, every frame.
class ModNumbers : public Component {
public:
    int numerator = 0;
    int denominator = 0;
    int resultNumerator = 0;
    int resultDenominator = 0;
    int maxModNumber = 100;

    void CaculeteFraction();
    /// The largest n from `count` down to 1 that divides both; divides them by it. 1 for count <= 0.
    static int GetMaxMod(int& a, int& b, int count);

    static void Describe(Type<ModNumbers>& type);

private:
    void OnFrame() override { CaculeteFraction(); }
};

}  // namespace ct
