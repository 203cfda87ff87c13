#pragma once
// Effects kept in the pool "EffectPool" that go back by themselves, and markers that put a template in
// their place when the scene starts.
#include "platform/scene/component.h"
#include "platform/scene/prefab.h"

namespace ct {

/// On an effect template in "EffectPool": each spawn after the pool's warm-up one returns the effect
/// to the pool `keepTime` seconds (game time) later.
class EffectAutoDeswap : public Component {
public:
    float keepTime = 0.5f;  ///< seconds
    bool isfrist = true;    ///< the next enable is the warm-up spawn

    void Dispose();
    static void Describe(Type<EffectAutoDeswap>& type);

private:
    void OnEnable() override;
};

/// A marker that replaces itself, on the ground (height 0), by a copy of a template.
class Replace : public Component {
public:
    TemplateRef replaceObj;
    static void Describe(Type<Replace>& type) { type.Field("replaceObj", &Replace::replaceObj); }

private:
    void OnCreate() override;
};

/// Marks an object that groups several templates; it does nothing itself.
class MultiplePrefabsManager : public Component {
public:
    static void Describe(Type<MultiplePrefabsManager>&) {}
};

}  // namespace ct
