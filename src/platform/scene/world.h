#pragma once
// The objects of one Application: the handle table, the hook lists of the frame loop, the indices
// behind searches by name, tag and type, timed calls and deferred destruction.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/scene/handle.h"
#include "platform/scene/routine.h"

namespace ct {

class Object;
class GameObject;
class Component;
class Transform;
class Scene;
class TypeInfo;

enum HookList { kListFrame, kListLateFrame, kListStep, kListGui, kListEditFrame, kListCount };

class World {
public:
    World();
    ~World();

    // Handles.
    Handle Register(Object* object);
    void Unregister(Object* object);
    Object* Resolve(Handle handle) const {
        if (handle.index >= slots_.size()) return nullptr;
        const Slot& s = slots_[handle.index];
        return s.generation == handle.generation ? s.object : nullptr;
    }

    /// A new object, not yet activated: its hooks wait for ActivateTree.
    GameObject& NewObject(std::string name, Scene& scene, Transform* parent);
    Component& NewComponent(GameObject& object, const TypeInfo& type);
    /// Gives the object a transform of a kind derived from Transform (a rect transform, say), which
    /// takes over the old one's place, parent, children and local values. Hooks run as for a new
    /// component when the object is active.
    Transform& ReplaceTransform(GameObject& object, const TypeInfo& type);
    /// Brings a new tree (or a changed one) in line with its active flags, running the hooks.
    void RefreshActive(GameObject& object);
    /// Runs `read` on a new component of `type` that sits on an inactive object of no listed scene,
    /// then destroys that object at once. No hook of the component runs, yet whatever it reads of its
    /// object or transform is there: this is how the default values of a type's fields are taken.
    void WithPrototype(const TypeInfo& type, const std::function<void(Component&)>& read);
    /// Runs `use` on a scene of that name in no scene list (no search, load or scene walk reaches what
    /// it holds), then destroys at once whatever was built in it. What is built there runs no hook
    /// unless `use` activates it.
    void WithScratchScene(std::string name, const std::function<void(Scene&)>& use);

    void Destroy(Object* object, float delay);
    void DestroyImmediate(Object* object);
    /// End of frame: destroys what was asked for.
    void FlushDestroyed();
    void DestroyScene(Scene& scene);

    // Frame phases.
    void RunStarts();
    void RunList(HookList list);
    void RunTimedCalls();
    Scheduler& routines() { return routines_; }

    // Timed calls.
    void AddTimedCall(Component& owner, std::string method, float delay, float rate);
    void CancelTimedCalls(const Component& owner, std::string_view method);  ///< empty: all
    bool HasTimedCall(const Component& owner, std::string_view method) const;

    // Indices.
    void IndexName(GameObject& object, const std::string& oldName);
    void IndexTag(GameObject& object, const std::string& oldTag);
    GameObject* FindByName(std::string_view name, bool includeInactive = false) const;
    /// "Name", "Parent/Child" or "/Root/Child" (from a root).
    GameObject* FindByPath(std::string_view path, bool includeInactive = false) const;
    std::vector<GameObject*> FindAllWithTag(std::string_view tag) const;
    std::vector<Component*> FindObjectsOfType(const TypeInfo& type, bool includeInactive) const;
    Component* FindObjectOfType(const TypeInfo& type, bool includeInactive) const;

    size_t objectCount() const { return objects_.size(); }

    /// Changes whenever an object's transform is replaced or a body joins or leaves the simulation.
    /// Lookups that walk up a hierarchy (the body a collider belongs to) are cached against it and
    /// against the change count of the transform they start from, which a change of parent moves.
    uint64_t structureRevision() const { return structureRevision_; }
    void NoteStructureChange() { ++structureRevision_; }
    /// Moves on whenever a watched object (GameObject::SetWatched) is moved (itself or a parent),
    /// changes layer or components, or a watched mesh changes: a cache of what such objects were
    /// holds for as long as this count stays the same.
    uint64_t watchedChanges() const { return watchedChanges_; }
    void NoteWatchedChange() { ++watchedChanges_; }
    size_t listSize(HookList list) const { return lists_[list].size(); }

    /// Calls `f`, logging an exception out of it with the object's name. False when one was caught.
    template <class F>
    bool Guard(const Object& who, std::string_view what, F&& f);
    void LogCaught(const Object& who, std::string_view what, const char* message);

private:
    /// A component joined the object, or began to be destroyed: its components' revision moves on.
    void ComponentsChanged(GameObject& object);
    friend class GameObject;
    friend class Component;
    friend class Transform;

    struct Slot {
        Object* object = nullptr;
        uint32_t generation = 0;  ///< 0 while free
    };
    struct TimedCall {
        Handle owner;
        std::string method;
        double due;
        float rate;  ///< > 0: repeats
        uint64_t order;
    };
    struct Delayed {
        Handle target;
        double due;
    };

    void Enable(Component& c);
    void Disable(Component& c);
    void Create(Component& c);
    void SetActiveFlags(GameObject& object, bool parentActive);
    void DestroyNow(GameObject& object);
    void DestroyNow(Component& component);
    void DestroyTree(GameObject& object);
    void AddToList(Component& c, HookList list);
    void RemoveFromList(Component& c, HookList list);
    void IndexType(Component& c);
    void UnindexType(Component& c);
    void Unindex(GameObject& object);

    std::vector<Slot> slots_;
    std::vector<uint32_t> freeSlots_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Component*> lists_[kListCount];
    bool listDirty_[kListCount] = {};
    std::vector<Handle> pendingStarts_;
    std::vector<Handle> pendingDestroy_;
    std::vector<Delayed> delayedDestroy_;
    std::vector<TimedCall> timedCalls_;
    uint64_t timedOrder_ = 0;
    std::unordered_map<std::string, std::vector<GameObject*>> byName_;
    std::unordered_map<std::string, std::vector<GameObject*>> byTag_;
    std::unordered_map<const TypeInfo*, std::vector<Component*>> byType_;
    Scheduler routines_;
    uint64_t structureRevision_ = 0;
    uint64_t watchedChanges_ = 0;
};

template <class F>
bool World::Guard(const Object& who, std::string_view what, F&& f) {
    try {
        f();
        return true;
    } catch (const std::exception& e) {
        LogCaught(who, what, e.what());
    } catch (...) {
        LogCaught(who, what, "unknown exception");
    }
    return false;
}

}  // namespace ct
