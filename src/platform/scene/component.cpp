/*
 * Gives components their shared behaviour mostly by forwarding: identity and activity come from
 * the owning game object, while timed calls, routines and enabling go to the current application's
 * world. The object and type pointers start out null and are not set here, so these methods need a
 * component that is already attached. The base versions of the recurring hooks do no work of their
 * own but record that the type lacks the hook.
 */
#include "platform/scene/component.h"

#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/scene/game_object.h"
#include "platform/scene/world.h"

namespace ct {

Component::Component() = default;
Component::~Component() = default;

const std::string& Component::name() const { return object_->name(); }
const std::string& Component::tag() const { return object_->tag(); }
bool Component::CompareTag(std::string_view tag) const { return object_->CompareTag(tag); }

// The flag changes first, so the world already sees the new state. On an inactive object only the
// flag changes, since the component is not live either way; the same holds during destruction.
void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (!object_->activeInHierarchy() || destroying_) return;
    auto& world = Application::Current().world();
    if (enabled)
        world.Enable(*this);
    else
        world.Disable(*this);
}

bool Component::isActiveAndEnabled() const { return enabled_ && object_->activeInHierarchy(); }

bool Component::SendMessage(std::string_view method, const std::any& arg) const {
    return object_->SendMessage(method, arg);
}

// A rate of 0 marks a call that does not repeat, which is why InvokeRepeating refuses it.
void Component::Invoke(std::string_view method, float delay) {
    Application::Current().world().AddTimedCall(*this, std::string(method), delay, 0);
}

void Component::InvokeRepeating(std::string_view method, float delay, float rate) {
    if (rate <= 0) {
        Log::Error("InvokeRepeating of {}.{}: the rate must be above 0", type().name(), method);
        return;
    }
    Application::Current().world().AddTimedCall(*this, std::string(method), delay, rate);
}

void Component::CancelInvoke() { Application::Current().world().CancelTimedCalls(*this, {}); }
// An empty name stands for all calls in the world's functions, so it is turned away here;
// otherwise CancelInvoke("") would cancel everything. IsInvoking does likewise.
void Component::CancelInvoke(std::string_view method) {
    if (!method.empty()) Application::Current().world().CancelTimedCalls(*this, method);
}
bool Component::IsInvoking() const { return Application::Current().world().HasTimedCall(*this, {}); }
bool Component::IsInvoking(std::string_view method) const {
    return !method.empty() && Application::Current().world().HasTimedCall(*this, method);
}

// Returns 0 when nothing was started.
RoutineId Component::StartRoutine(Routine routine) {
    if (!object_->activeInHierarchy()) {
        Log::Error("Routine couldn't be started because the game object '{}' is inactive!", name());
        return 0;
    }
    return Application::Current().world().routines().Start(*this, std::move(routine));
}

RoutineId Component::StartRoutine(std::string_view method, const std::any& arg) {
    const MethodInfo* m = type().FindMethod(method);
    if (!m) {
        Log::Error("Routine '{}' couldn't be started: {} has no such operation", method, type().name());
        return 0;
    }
    // Checked before the operation is invoked, so that it does not run at all for an inactive
    // object.
    if (!object_->activeInHierarchy()) {
        Log::Error("Routine couldn't be started because the game object '{}' is inactive!", name());
        return 0;
    }
    std::any result;
    const std::any args[1] = {arg};
    // An arg without a value is passed as no argument, not as an empty one. If Guard returns false
    // there is no usable result, and the start ends with 0.
    if (!Application::Current().world().Guard(*this, method, [&] {
            result = m->invoke(type().Cast(this), std::span<const std::any>(args, arg.has_value() ? 1 : 0));
        }))
        return 0;
    // The pointer form of any_cast gives null instead of throwing when the operation returned
    // something else; the second test catches an empty shared_ptr.
    auto* r = std::any_cast<std::shared_ptr<Routine>>(&result);
    if (!r || !*r) {
        Log::Error("'{}' of {} is not a routine", method, type().name());
        return 0;
    }
    return Application::Current().world().routines().Start(*this, std::move(**r), std::string(method));
}

void Component::StopRoutine(RoutineId id) { Application::Current().world().routines().Stop(id); }
void Component::StopRoutine(std::string_view method) {
    Application::Current().world().routines().StopNamed(*this, std::string(method));
}
void Component::StopAllRoutines() { Application::Current().world().routines().StopAll(*this); }

// Clearing the bit in the shared TypeInfo makes Hooks::MayHave false for every component of this
// type, not just this one; skip_ notes it for the instance. The const_cast is needed because
// components hold their type as const.
void Component::MissingHook(uint32_t bit) {
    skip_ |= bit;
    const_cast<TypeInfo*>(type_)->hooks &= ~bit;
}

// Reached only when no derived class overrides the hook. An override must not be routed here, or
// its whole type would lose the hook.
void Component::OnFrame() { MissingHook(kHookFrame); }
void Component::OnCollisionStay(const Collision&) { MissingHook(kHookCollisionStay); }
void Component::OnTriggerStay(Collider&) { MissingHook(kHookTriggerStay); }
void Component::OnLateFrame() { MissingHook(kHookLateFrame); }
void Component::OnStep() { MissingHook(kHookStep); }
void Component::OnGui() { MissingHook(kHookGui); }
void Component::OnEditFrame() { MissingHook(kHookEditFrame); }
void Component::OnBecameVisible() { MissingHook(kHookBecameVisible); }
void Component::OnBecameInvisible() { MissingHook(kHookBecameInvisible); }

CT_COMPONENT(Component, Component);

}  // namespace ct
