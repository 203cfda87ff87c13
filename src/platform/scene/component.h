#pragma once
// The base of every behaviour. A component overrides the hooks it needs; only components whose type
// has a recurring hook are visited by the frame loop.
#include <any>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/object.h"
#include "platform/scene/routine.h"
#include "platform/scene/type.h"

namespace ct {

class GameObject;
class Transform;
class Collider;
struct Collision;
struct ControllerHit;
class World;
struct Hooks;

class Component : public Object {
public:
    ~Component() override;

    GameObject& gameObject() const { return *object_; }
    /// Its object's transform (the object's first component, which it keeps for life).
    Transform& transform() const { return *transform_; }
    const std::string& name() const override;
    const TypeInfo& type() const override { return *type_; }
    const std::string& tag() const;
    bool CompareTag(std::string_view tag) const;

    /// A disabled component keeps its state but runs no hooks.
    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    /// Calls the operation of that name on every component of this object.
    bool SendMessage(std::string_view method, const std::any& arg = {}) const;

    // Timed calls by name, on game time. They survive deactivation and end with destruction.
    void Invoke(std::string_view method, float delay);
    void InvokeRepeating(std::string_view method, float delay, float rate);
    void CancelInvoke();
    void CancelInvoke(std::string_view method);
    bool IsInvoking() const;
    bool IsInvoking(std::string_view method) const;

    // Routines: owned by this component, stopped when its object is deactivated.
    RoutineId StartRoutine(Routine routine);
    /// Starts the described operation of that name, which returns a Routine.
    RoutineId StartRoutine(std::string_view method, const std::any& arg = {});
    void StopRoutine(RoutineId id);
    void StopRoutine(std::string_view method);
    void StopAllRoutines();

    /// Whether the creation hook has run.
    bool created() const { return created_; }

protected:
    Component();

private:
    // Hooks. They are private so that an override cannot call the empty base version; the frame loop
    // learns from that base version that a type lacks the hook.
    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnStart() {}
    virtual void OnFrame();
    virtual void OnLateFrame();
    virtual void OnStep();
    virtual void OnGui();
    virtual void OnEditFrame();
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnCollisionStay(const Collision&);
    virtual void OnCollisionExit(const Collision&) {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerStay(Collider&);
    virtual void OnTriggerExit(Collider&) {}
    /// Whether a stay hook of the type (kHookTriggerStay, kHookCollisionStay) would do anything on
    /// this instance now: a component that passes contacts on to parts of its own answers for them,
    /// so that a pair that keeps touching costs nothing while none of them listens.
    virtual bool HearsNow(uint32_t /*hook*/) const { return true; }
    virtual void OnControllerHit(const ControllerHit&) {}
    virtual void OnPause(bool /*paused*/) {}
    virtual void OnFocus(bool /*focused*/) {}
    virtual void OnQuit() {}
    virtual void OnBecameVisible();
    virtual void OnBecameInvisible();
    virtual void OnAnimatorIK(int /*layer*/) {}
    virtual void OnAnimatorMove() {}
    virtual void OnParentChanged() {}
    virtual void OnChildrenChanged() {}
    /// Editor: the component was added or reset.
    virtual void OnReset() {}
    /// Editor: a field was changed from outside.
    virtual void OnValidate() {}
    /// Loads into the shared caches what the creation hook will ask for (a rig, a graph), so that a
    /// template made later finds it there. Runs on a copy read from a template (see PreloadTemplate),
    /// on which no other hook runs and which is gone afterwards.
    virtual void OnPreload() {}

    void MissingHook(uint32_t bit);

    friend class World;
    friend class GameObject;
    friend struct Hooks;
    friend class Scheduler;
    friend class Transform;
    friend struct PrefabAccess;

    // Every object has a transform and most a few more components: the flags share a byte at the end,
    // where a derived type's first fields go on in the padding.
    GameObject* object_ = nullptr;
    Transform* transform_ = nullptr;  ///< the object's, kept here for the many calls a frame
    const TypeInfo* type_ = nullptr;
    uint32_t skip_ = 0;  ///< hooks found missing on this instance
    int listPos_[5] = {-1, -1, -1, -1, -1};
    int typeIndexPos_ = -1;
    bool enabled_ : 1 = true;
    bool created_ : 1 = false;
    bool started_ : 1 = false;
    bool live_ : 1 = false;  ///< enabled and its object active: in the hook lists
    bool destroying_ : 1 = false;
};

/// Calls hooks from other parts of the platform (physics contacts, the renderer, animation, the
/// editor). Game code does not call hooks.
struct Hooks {
    static void CollisionEnter(Component& c, const Collision& x) { c.OnCollisionEnter(x); }
    static void CollisionStay(Component& c, const Collision& x) { c.OnCollisionStay(x); }
    static void CollisionExit(Component& c, const Collision& x) { c.OnCollisionExit(x); }
    static void TriggerEnter(Component& c, Collider& x) { c.OnTriggerEnter(x); }
    static void TriggerStay(Component& c, Collider& x) { c.OnTriggerStay(x); }
    static void TriggerExit(Component& c, Collider& x) { c.OnTriggerExit(x); }
    /// False once the component's type is known to lack the hook (one of the kHook bits).
    static bool MayHave(const Component& c, uint32_t hook) { return (c.type_->hooks & hook) != 0; }
    /// As MayHave, and the instance would act on the hook now (Component::HearsNow).
    static bool MayHear(const Component& c, uint32_t hook) { return MayHave(c, hook) && c.HearsNow(hook); }
    static void ControllerHit(Component& c, const struct ControllerHit& x) { c.OnControllerHit(x); }
    static void BecameVisible(Component& c) { c.OnBecameVisible(); }
    static void BecameInvisible(Component& c) { c.OnBecameInvisible(); }
    static void AnimatorIK(Component& c, int layer) { c.OnAnimatorIK(layer); }
    static void AnimatorMove(Component& c) { c.OnAnimatorMove(); }
    static void Reset(Component& c) { c.OnReset(); }
    static void Validate(Component& c) { c.OnValidate(); }
    static void Pause(Component& c, bool paused) { c.OnPause(paused); }
    static void Focus(Component& c, bool focused) { c.OnFocus(focused); }
    static void Quit(Component& c) { c.OnQuit(); }

    /// All hooks but those that `T` leaves to Component's empty versions: its components never join
    /// the lists of those, are never asked about those contacts, and with no display their object's
    /// renderers are not culled for them. A hook that `T` (or a base between) declares names its own
    /// member, which is out of reach here when private and of its own type when not.
    template <class T>
    static constexpr uint32_t Declared() {
        uint32_t hooks = kAllHooks;
#define CT_LEFT_TO_BASE(hook, bit, ...)   \
    if constexpr (requires { &T::hook; }) \
        if constexpr (std::is_same_v<decltype(&T::hook), void (Component::*)(__VA_ARGS__)>) hooks &= ~(bit);
        CT_LEFT_TO_BASE(OnFrame, kHookFrame)
        CT_LEFT_TO_BASE(OnLateFrame, kHookLateFrame)
        CT_LEFT_TO_BASE(OnStep, kHookStep)
        CT_LEFT_TO_BASE(OnGui, kHookGui)
        CT_LEFT_TO_BASE(OnEditFrame, kHookEditFrame)
        CT_LEFT_TO_BASE(OnTriggerStay, kHookTriggerStay, Collider&)
        CT_LEFT_TO_BASE(OnCollisionStay, kHookCollisionStay, const Collision&)
        CT_LEFT_TO_BASE(OnBecameVisible, kHookBecameVisible)
        CT_LEFT_TO_BASE(OnBecameInvisible, kHookBecameInvisible)
#undef CT_LEFT_TO_BASE
        return hooks;
    }
};

template <class T>
uint32_t HooksOf() {
    return Hooks::Declared<T>();
}

}  // namespace ct
