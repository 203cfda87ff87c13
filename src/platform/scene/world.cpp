/*
 * Keeps the running set of objects and components: it hands out handles, creates and activates
 * objects, runs their hooks and timed calls, and takes them down again. A new object or component
 * is only built and indexed here; its hooks begin when SetActiveFlags or Enable reaches it, in the
 * order create, enable, start, then the per-frame lists. Hooks can add, move or destroy nearly
 * anything, so loops that call them tend to walk handles or copies and resolve again before use.
 * Destroy only queues a handle, and FlushDestroyed does the work later, while DestroyImmediate
 * acts at once. The name, tag and type indices and the hook lists hold raw pointers, so whatever
 * deletes an object must first take it out of them.
 */
#include "platform/scene/world.h"

#include <algorithm>

#include "platform/core/application.h"
#include "platform/core/generation.h"
#include "platform/core/log.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

namespace ct {

namespace {
// Indexed by HookList, so the entries must stay in that enum's order: Enable, RunList and the
// lists themselves all use the same index.
constexpr uint32_t kListBits[kListCount] = {kHookFrame, kHookLateFrame, kHookStep, kHookGui, kHookEditFrame};
}

// Gives null when no application is running, as well as for a handle that the world does not
// resolve.
Object* Resolve(Handle handle) {
    Application* app = Application::TryCurrent();
    return app ? app->world().Resolve(handle) : nullptr;
}

void NoteWatchedChangeOfRunningWorld() {
    if (Application* app = Application::TryCurrent()) app->world().NoteWatchedChange();
}

World::World() { slots_.reserve(1024); }

World::~World() = default;

// Takes the most recently freed slot before growing the table. The slot gets a new generation each
// time, so a handle kept from the slot's former object has the right index but the wrong
// generation and does not match the newcomer.
Handle World::Register(Object* object) {
    uint32_t index;
    if (!freeSlots_.empty()) {
        index = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        index = static_cast<uint32_t>(slots_.size());
        slots_.push_back({});
    }
    slots_[index].object = object;
    slots_[index].generation = NextGeneration();
    return {index, slots_[index].generation};
}

void World::Unregister(Object* object) {
    Handle h = object->handle();
    // A second call, or one with an outdated handle, must change nothing: pushing the index twice
    // would later give one slot to two objects.
    if (h.index >= slots_.size() || slots_[h.index].generation != h.generation) return;
    Slot& s = slots_[h.index];
    s.object = nullptr;
    s.generation = 0;  // matches no handle
    freeSlots_.push_back(h.index);
}

void World::LogCaught(const Object& who, std::string_view what, const char* message) {
    Log::Exception("{} ({}): {}", who.name(), what, message);
}

// ---- Creation and activation ----------------------------------------------------------------------

GameObject& World::NewObject(std::string name, Scene& scene, Transform* parent) {
    auto owned = std::unique_ptr<GameObject>(new GameObject());
    GameObject& go = *owned;
    // The object's position in objects_, kept current so that DestroyTree can remove it without a
    // search.
    go.ownerIndex_ = static_cast<int>(objects_.size());
    objects_.push_back(std::move(owned));
    go.name_ = std::move(name);
    go.scene_ = &scene;
    // Both indices are keyed by the current name and tag, so any later change of either has to go
    // through IndexName or IndexTag, or the object stays listed under the old key.
    byName_[go.name_].push_back(&go);
    byTag_[*go.tag_].push_back(&go);
    // The transform is made first and so becomes components_[0], which ReplaceTransform relies on.
    // NewComponent copies the object's transform pointer, which is not set yet, so the transform's
    // own pointer is filled in afterwards.
    Component& t = NewComponent(go, TypeOf<Transform>());
    go.transform_ = static_cast<Transform*>(&t);
    t.transform_ = go.transform_;
    if (parent) {
        // A parent's scene wins over the scene passed in. Only objects without a parent are listed
        // in the scene's roots.
        go.scene_ = parent->gameObject().scene_;
        go.transform_->parent_ = parent;
        parent->children_.push_back(go.transform_);
    } else {
        scene.roots_.push_back(&go);
    }
    return go;
}

// Lends the caller a real component of the type on a throwaway object. A plain transform is
// already there, a derived kind has to replace it, and any other type is added beside it.
void World::WithPrototype(const TypeInfo& type, const std::function<void(Component&)>& read) {
    WithScratchScene("Prototype", [&](Scene& scratch) {
        GameObject& go = NewObject("Prototype", scratch, nullptr);
        go.activeSelf_ = false;  // creation waits for an activation that never comes
        if (&type == &TypeOf<Transform>())
            read(*go.transform_);
        else if (type.IsA(TypeOf<Transform>()))
            read(ReplaceTransform(go, type));
        else
            read(NewComponent(go, type));
    });
}

void World::WithScratchScene(std::string name, const std::function<void(Scene&)>& use) {
    Scene scratch;
    scratch.name_ = std::move(name);
    // Cleaning up in a destructor also covers a callback that throws. The guard is declared after
    // the scratch scene, so it runs while that scene still exists.
    struct Cleanup {
        World& world;
        Scene& scene;
        ~Cleanup() {
            // Handles are collected first because each DestroyNow removes its object from roots_,
            // which would upset a loop over that list.
            std::vector<Handle> roots;
            for (GameObject* r : scene.roots_) roots.push_back(r->handle());
            for (Handle h : roots)
                if (Object* o = world.Resolve(h)) world.DestroyNow(static_cast<GameObject&>(*o));
        }
    } cleanup{*this, scratch};
    use(scratch);
}

void World::ComponentsChanged(GameObject& object) {
    // Raised whenever a component is added, replaced or about to be removed, so a remembered
    // revision that differs means the component list has to be read again.
    ++object.componentsRevision_;
    if (object.watched_) NoteWatchedChange();
}

Component& World::NewComponent(GameObject& object, const TypeInfo& type) {
    // Create returns null for an abstract type, so this check has to come before the pointer is
    // used.
    if (!type.IsComponent() || type.IsAbstract())
        throw std::invalid_argument("cannot add " + type.name() + " as a component");
    auto* c = static_cast<Component*>(type.Create());
    c->object_ = &object;
    c->transform_ = object.transform_;
    // The type must be set before IndexType, which files the component under it. No hook runs
    // here: creation and enabling are left to the caller.
    c->type_ = &type;
    object.components_.emplace_back(c);
    ComponentsChanged(object);
    IndexType(*c);
    return *c;
}

// Swaps the object's transform for one of another kind, carrying over the local pose, the parent
// and the children. Pointers to the old transform are dead afterwards, unless the type was already
// the same and the old one is returned unchanged.
Transform& World::ReplaceTransform(GameObject& go, const TypeInfo& type) {
    if (!type.IsA(TypeOf<Transform>()) || type.IsAbstract())
        throw std::invalid_argument(type.name() + " is not a kind of transform");
    Transform* old = go.transform_;
    if (&old->type() == &type) return *old;
    auto* t = static_cast<Transform*>(type.Create());
    t->object_ = &go;
    t->type_ = &type;
    t->localPosition_ = old->localPosition_;
    t->localRotation_ = old->localRotation_;
    t->localScale_ = old->localScale_;
    t->parent_ = old->parent_;
    t->children_ = std::move(old->children_);
    old->children_.clear();
    for (Transform* c : t->children_) c->parent_ = t;
    // Overwrites the old entry in place, so the object keeps its position among its siblings.
    if (t->parent_) std::replace(t->parent_->children_.begin(), t->parent_->children_.end(), old, t);
    // Leaving the hook lists and the type index must happen while the old transform still exists,
    // because both hold raw pointers to it.
    Disable(*old);
    UnindexType(*old);
    go.transform_ = t;
    t->watched_ = go.watched_;
    go.components_[0].reset(t);  // deletes the old transform
    ComponentsChanged(go);
    // Each component caches the transform pointer, so all of them have to be moved to the new one.
    for (auto& c : go.components_) c->transform_ = t;
    IndexType(*t);
    t->MarkDirty();
    NoteStructureChange();
    if (go.activeInHierarchy_) {
        Create(*t);
        Enable(*t);
    }
    return *t;
}

void World::Create(Component& c) {
    if (c.created_) return;
    // Set before the hook runs, so a hook that leads back here does not create the component
    // twice.
    c.created_ = true;
    Guard(c, "creation", [&] { c.OnCreate(); });
}

void World::Enable(Component& c) {
    // Refusing a component under destruction keeps its own disable or destroy hook from putting it
    // back into the lists.
    if (c.live_ || c.destroying_) return;
    c.live_ = true;
    const bool editing = Application::Current().options().editMode;
    for (int l = 0; l < kListCount; ++l) {
        if (l == kListEditFrame && !editing) continue;  // edit-mode frames run in the editor only
        // Two filters apply: the type's bits rule a hook out for every component of that type,
        // while skip_ rules it out for this component after a run found only the empty base
        // version.
        if ((c.type_->hooks & kListBits[l]) && !(c.skip_ & kListBits[l]))
            AddToList(c, static_cast<HookList>(l));
    }
    // A component disabled and enabled again before its first start is queued twice. RunStarts
    // drops the second entry because started_ is set by then.
    if (!c.started_) pendingStarts_.push_back(c.handle());
    Guard(c, "enable", [&] { c.OnEnable(); });
}

void World::Disable(Component& c) {
    if (!c.live_) return;
    c.live_ = false;
    // The lists are left before the disable hook runs. A waiting start stays queued, and RunStarts
    // passes over it while the component is not live.
    for (int l = 0; l < kListCount; ++l) RemoveFromList(c, static_cast<HookList>(l));
    Guard(c, "disable", [&] { c.OnDisable(); });
}

// Works out whether the object is active from its parent, its own switch and its destruction flag,
// then carries the result down the tree. With an active parent but activeSelf_ off, the result is
// false, and the children go inactive even if their own switches are on.
void World::SetActiveFlags(GameObject& go, bool parentActive) {
    const bool now = parentActive && go.activeSelf_ && !go.destroying_;
    Handle self = go.handle();
    if (now != go.activeInHierarchy_) {
        // Changed before the hooks run, so they see the new state. The enabling branch reads it
        // again for each component, because a hook may have switched the object back off.
        go.activeInHierarchy_ = now;
        // Hooks may add or remove components: walk by handle.
        std::vector<Handle> comps;
        for (auto& c : go.components_) comps.push_back(c->handle());
        for (Handle h : comps) {
            auto* c = static_cast<Component*>(Resolve(h));
            if (!c) continue;
            if (now) {
                // Creation happens on the first activation even for a component whose enabled_ is
                // off; only the enable step is held back.
                Create(*c);
                if (c->enabled_ && go.activeInHierarchy_ && Resolve(h)) Enable(*c);
            } else {
                Disable(*c);
            }
        }
        if (!now)
            for (auto& c : go.components_) routines_.StopAll(*c);
    }
    if (!Resolve(self)) return;
    std::vector<Handle> kids;
    for (auto* t : go.transform_->children_) kids.push_back(t->gameObject().handle());
    for (Handle h : kids)
        if (auto* child = static_cast<GameObject*>(Resolve(h))) {
            // A hook may have moved the child elsewhere in the meantime, in which case its state
            // depends on its new parent and not on this object.
            if (child->transform_->parent_ == go.transform_) SetActiveFlags(*child, go.activeInHierarchy_);
        }
}

void World::RefreshActive(GameObject& go) {
    Transform* p = go.transform_->parent_;
    // An object without a parent is treated as if its parent were active, so only its own switch
    // and destruction flag decide.
    SetActiveFlags(go, p ? p->gameObject().activeInHierarchy_ : true);
}

// ---- Hook lists -----------------------------------------------------------------------------------

void World::AddToList(Component& c, HookList l) {
    // A position of -1 means not listed. Joining twice would run the hook twice per pass.
    if (c.listPos_[l] >= 0) return;
    c.listPos_[l] = static_cast<int>(lists_[l].size());
    lists_[l].push_back(&c);
}

void World::RemoveFromList(Component& c, HookList l) {
    int pos = c.listPos_[l];
    if (pos < 0) return;
    // The entry is blanked rather than erased because RunList may be walking this list: the other
    // positions stay valid, and the gap is closed at the end of a pass.
    lists_[l][pos] = nullptr;
    c.listPos_[l] = -1;
    listDirty_[l] = true;
}

void World::RunList(HookList l) {
    auto& list = lists_[l];
    const size_t n = list.size();  // components joining now run from the next pass
    for (size_t i = 0; i < n; ++i) {
        // Read by index each time, since a hook that enables a component can make the vector grow
        // and move its storage.
        Component* c = list[i];
        if (!c) continue;
        // Another of its type ran the empty base version: this one would too. A crowd of one new
        // type, all enabled before the first pass, costs a call once rather than once a member.
        if (!(c->type_->hooks & kListBits[l])) {
            RemoveFromList(*c, l);
            continue;
        }
        // Cleared before the call, so that finding the bit set afterwards tells that this very
        // call reached the empty base version.
        c->skip_ &= ~kListBits[l];
        switch (l) {
            case kListFrame:
                Guard(*c, "frame", [&] { c->OnFrame(); });
                break;
            case kListLateFrame:
                Guard(*c, "late frame", [&] { c->OnLateFrame(); });
                break;
            case kListStep:
                Guard(*c, "step", [&] { c->OnStep(); });
                break;
            case kListGui:
                Guard(*c, "gui", [&] { c->OnGui(); });
                break;
            case kListEditFrame:
                Guard(*c, "edit frame", [&] { c->OnEditFrame(); });
                break;
            default:
                break;
        }
        // The base version ran: this type has no such hook. The component may be gone by now.
        if (list[i] == c && (c->skip_ & kListBits[l])) RemoveFromList(*c, l);
    }
    // Closes the gaps and corrects the stored positions: [A, null, B] becomes [A, B], with B's
    // position going from 2 to 1. It covers the whole list and not just the first n entries, so
    // components that joined during the pass are kept.
    if (listDirty_[l]) {
        listDirty_[l] = false;
        size_t w = 0;
        for (size_t r = 0; r < list.size(); ++r) {
            if (!list[r]) continue;
            list[r]->listPos_[l] = static_cast<int>(w);
            list[w++] = list[r];
        }
        list.resize(w);
    }
}

void World::RunStarts() {
    // Components enabled by a start hook start in the same pass.
    for (int guard = 0; guard < 64 && !pendingStarts_.empty(); ++guard) {
        // The queue is moved out first, because start hooks may push to it while the batch is
        // being walked.
        auto batch = std::move(pendingStarts_);
        pendingStarts_.clear();
        for (Handle h : batch) {
            auto* c = static_cast<Component*>(Resolve(h));
            // A component that was disabled while waiting loses its entry here, and Enable queues
            // it again since started_ is still false.
            if (!c || c->started_ || !c->live_) continue;
            c->started_ = true;
            Guard(*c, "start", [&] { c->OnStart(); });
        }
    }
}

// ---- Timed calls ----------------------------------------------------------------------------------

void World::AddTimedCall(Component& owner, std::string method, float delay, float rate) {
    // A negative delay counts as zero. The running order number decides between calls that are due
    // at the same moment, so they run in the order they were added.
    timedCalls_.push_back(
        {owner.handle(), std::move(method), Time::Now() + std::max(0.f, delay), rate, timedOrder_++});
}

// An empty method name matches every timed call of the owner, which is how destruction clears them
// all.
void World::CancelTimedCalls(const Component& owner, std::string_view method) {
    std::erase_if(timedCalls_, [&](const TimedCall& t) {
        return t.owner == owner.handle() && (method.empty() || t.method == method);
    });
}

bool World::HasTimedCall(const Component& owner, std::string_view method) const {
    return std::any_of(timedCalls_.begin(), timedCalls_.end(), [&](const TimedCall& t) {
        return t.owner == owner.handle() && (method.empty() || t.method == method);
    });
}

// Works in three steps: copy out what is due, move repeating calls to their next time, then run
// the copies. The called methods can therefore add or cancel timed calls without disturbing a loop
// over the list.
void World::RunTimedCalls() {
    const double now = Time::Now();
    std::vector<TimedCall> due;
    std::erase_if(timedCalls_, [&](TimedCall& t) {
        // Calls whose owner is gone are dropped here, whether due or not.
        if (!Resolve(t.owner)) return true;
        if (t.due > now) return false;
        due.push_back(t);
        return t.rate <= 0;
    });
    std::sort(due.begin(), due.end(),
              [](auto& a, auto& b) { return a.due != b.due ? a.due < b.due : a.order < b.order; });
    // Jumps past all missed times instead of replaying them. Due at 1.0 with a rate of 0.5 and now
    // at 2.2, the quotient 2.4 rounds up to 3, so the next time is 2.5. The small added term makes
    // an exact multiple round up as well: at now 2.0 the quotient 2 becomes 3, again giving 2.5
    // rather than 2.0.
    for (auto& t : timedCalls_)
        if (t.due <= now && t.rate > 0)
            t.due += t.rate * std::max(1.0, std::ceil((now - t.due) / t.rate + 1e-9));
    for (auto& t : due) {
        // Resolved again because a call made earlier in this loop may have destroyed the owner.
        auto* c = static_cast<Component*>(Resolve(t.owner));
        if (!c) continue;
        const MethodInfo* m = c->type().FindMethod(t.method);
        if (!m) {
            Log::Error("Trying to Invoke method: {}.{} couldn't be called.", c->type().name(), t.method);
            // Cancels every call of that name on the owner, so a repeating one does not log the
            // same error at each interval.
            CancelTimedCalls(*c, t.method);
            continue;
        }
        // No arguments are passed, so any parameters of the method take their neutral values.
        Guard(*c, t.method, [&] { m->invoke(c->type().Cast(c), {}); });
    }
}

// ---- Destruction ----------------------------------------------------------------------------------

void World::Destroy(Object* object, float delay) {
    if (!object) return;
    if (delay > 0) {
        // Only the handle is kept, so a target that is destroyed some other way before its time is
        // simply passed over by FlushDestroyed.
        delayedDestroy_.push_back({object->handle(), Time::Now() + delay});
        return;
    }
    pendingDestroy_.push_back(object->handle());
}

void World::DestroyImmediate(Object* object) {
    if (!object) return;
    if (auto* go = dynamic_cast<GameObject*>(object))
        DestroyNow(*go);
    else
        DestroyNow(static_cast<Component&>(*object));
}

void World::FlushDestroyed() {
    const double now = Time::Now();
    std::erase_if(delayedDestroy_, [&](const Delayed& d) {
        if (d.due > now) return false;
        pendingDestroy_.push_back(d.target);
        return true;
    });
    // Destroy hooks may queue further objects, which are handled in the same flush for up to 64
    // rounds; the rest stay queued for the next one.
    for (int guard = 0; guard < 64 && !pendingDestroy_.empty(); ++guard) {
        auto batch = std::move(pendingDestroy_);
        pendingDestroy_.clear();
        for (Handle h : batch)
            if (Object* o = Resolve(h)) DestroyImmediate(o);
    }
}

void World::DestroyNow(Component& c) {
    if (c.destroying_) return;
    // An object cannot exist without its transform, which only goes when the whole object does or
    // when ReplaceTransform puts another in its place.
    if (&c == c.object_->transform_) {
        Log::Error("Can't destroy Transform component of '{}'. Destroy the object instead.", c.name());
        return;
    }
    // Set before any hook runs: a nested destroy then returns at once, and Enable refuses the
    // component.
    c.destroying_ = true;
    ComponentsChanged(*c.object_);
    Disable(c);
    routines_.StopAll(c);
    CancelTimedCalls(c, {});
    // A component whose object was never activated got no create hook, so it gets no destroy hook
    // either.
    if (c.created_) Guard(c, "destroy", [&] { c.OnDestroy(); });
    UnindexType(c);
    auto& comps = c.object_->components_;
    // Looked up only now, since the hooks above may have added or removed components and shifted
    // its position.
    auto it = std::find_if(comps.begin(), comps.end(), [&](auto& p) { return p.get() == &c; });
    if (it != comps.end()) comps.erase(it);  // deletes c
}

void World::DestroyNow(GameObject& go) {
    if (go.destroying_) return;
    Handle self = go.handle();
    // Disable hooks first, for the whole tree, as for a deactivation.
    go.destroying_ = true;
    SetActiveFlags(go, false);
    // A disable hook may have destroyed an ancestor, and this object along with it.
    if (!Resolve(self)) return;
    DestroyTree(go);
}

namespace {
/// Removes the one occurrence of an item, searching from the back: a tree is taken down from its last
/// child, and objects made together leave the name index together, so the item is nearly always at the
/// end and tearing down a big tree stays linear.
template <class T>
void EraseOne(std::vector<T>& list, const T& item) {
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if (*it == item) {
            // A reverse iterator's base lies one element past the one it refers to, hence the step
            // before converting. In a list of three with the match at the end, this erases index
            // 2.
            list.erase(std::next(it).base());
            return;
        }
}
}  // namespace

// Takes down children before their parent and deletes the object at the end. Both callers
// deactivate the tree first, so disable hooks have normally run by the time the destroy hooks do.
void World::DestroyTree(GameObject& go) {
    go.destroying_ = true;
    // Each nested call removes the child from this list, which is what ends the loop. The last
    // child is read anew each time, since destroy hooks may alter the list.
    while (!go.transform_->children_.empty()) {
        Transform* child = go.transform_->children_.back();
        child->gameObject().destroying_ = true;
        DestroyTree(child->gameObject());
    }
    ComponentsChanged(go);
    // All destroy hooks run before any component is unindexed or deleted, so a hook can still
    // reach the other components of its object.
    for (auto& c : go.components_) {
        c->destroying_ = true;
        routines_.StopAll(*c);
        if (c->created_) Guard(*c, "destroy", [&] { c->OnDestroy(); });
    }
    for (auto& c : go.components_) {
        CancelTimedCalls(*c, {});
        UnindexType(*c);
    }
    // Detach from the parent or the scene.
    if (Transform* p = go.transform_->parent_) {
        EraseOne(p->children_, go.transform_);
    } else if (go.scene_) {
        auto& roots = go.scene_->roots_;
        if (auto it = std::find(roots.begin(), roots.end(), &go); it != roots.end()) roots.erase(it);
    }
    Unindex(go);
    // Deletes the transform too, so this has to follow the detaching above, which reads the parent
    // through it.
    go.components_.clear();
    const int idx = go.ownerIndex_;
    // The last object fills the gap and takes over the index: removing index 1 of five moves the
    // one at 4 to 1. If the object is itself the last, the swap changes nothing.
    std::swap(objects_[idx], objects_.back());
    objects_[idx]->ownerIndex_ = idx;
    objects_.pop_back();  // deletes go
}

void World::DestroyScene(Scene& scene) {
    auto roots = scene.roots_;
    // All roots are marked before the first hook runs, so a hook that calls DestroyNow on another
    // root returns early and the copied pointers stay valid for the next loop.
    for (auto* r : roots) r->destroying_ = true;
    for (auto* r : roots) SetActiveFlags(*r, false);
    // Copied afresh because the hooks may have changed the roots, and because DestroyTree removes
    // each one from the scene's own list.
    for (auto* r : std::vector<GameObject*>(scene.roots_)) DestroyTree(*r);
}

// ---- Indices --------------------------------------------------------------------------------------

void World::IndexType(Component& c) {
    // Filed under the exact type only; searches for a base type gather the lists of its derived
    // types.
    auto& v = byType_[c.type_];
    c.typeIndexPos_ = static_cast<int>(v.size());
    v.push_back(&c);
}

void World::UnindexType(Component& c) {
    if (c.typeIndexPos_ < 0) return;
    auto& v = byType_[c.type_];
    // The last entry moves into the gap, so removal needs no search but the order within a type
    // can change. The component may itself be that last entry, which is why its own position is
    // reset only at the end.
    v[c.typeIndexPos_] = v.back();
    v[c.typeIndexPos_]->typeIndexPos_ = c.typeIndexPos_;
    v.pop_back();
    c.typeIndexPos_ = -1;
}

void World::Unindex(GameObject& go) {
    auto erase = [&](auto& map, const std::string& key) {
        auto it = map.find(key);
        if (it == map.end()) return;
        EraseOne(it->second, &go);
        // Dropping empty lists keeps names and tags no longer in use from piling up in the maps.
        if (it->second.empty()) map.erase(it);
    };
    erase(byName_, go.name_);
    erase(byTag_, *go.tag_);
}

namespace {
void Reindex(std::unordered_map<std::string, std::vector<GameObject*>>& map, GameObject& go,
             const std::string& old, const std::string& now) {
    // A renamed or retagged object is nearly always one just made, at the end of a long list (every
    // road point is made "TRiger", "Untagged", then named and tagged).
    if (auto it = map.find(old); it != map.end()) {
        EraseOne(it->second, &go);
        if (it->second.empty()) map.erase(it);
    }
    // The object joins the end of its new list, so among objects sharing a name FindByName prefers
    // those that got it earlier.
    map[now].push_back(&go);
}
}  // namespace

// Expects the new name to be stored in the object already; the old one is passed in because it is
// the key to remove.
void World::IndexName(GameObject& go, const std::string& oldName) { Reindex(byName_, go, oldName, go.name_); }

void World::IndexTag(GameObject& go, const std::string& oldTag) { Reindex(byTag_, go, oldTag, *go.tag_); }

GameObject* World::FindByName(std::string_view name, bool includeInactive) const {
    auto it = byName_.find(std::string(name));
    if (it == byName_.end()) return nullptr;
    for (auto* go : it->second)
        if (includeInactive || go->activeInHierarchy_) return go;
    return nullptr;
}

GameObject* World::FindByPath(std::string_view path, bool includeInactive) const {
    bool rooted = !path.empty() && path[0] == '/';
    if (rooted) path.remove_prefix(1);
    auto slash = path.rfind('/');
    if (slash == std::string_view::npos) {
        if (!rooted) return FindByName(path, includeInactive);
        auto it = byName_.find(std::string(path));
        if (it == byName_.end()) return nullptr;
        // A leading slash with a single part, as in "/A", matches only objects without a parent.
        for (auto* go : it->second)
            if ((includeInactive || go->activeInHierarchy_) && !go->transform_->parent_) return go;
        return nullptr;
    }
    auto it = byName_.find(std::string(path.substr(slash + 1)));
    if (it == byName_.end()) return nullptr;
    for (auto* go : it->second) {
        if (!includeInactive && !go->activeInHierarchy_) continue;
        // Each earlier part must name the next ancestor.
        std::string_view rest = path.substr(0, slash);
        // Walks up while the path is read from right to left: for "A/B/C" the candidates are named
        // C, their parent must be B, and the parent of that must be A.
        const Transform* t = go->transform_->parent_;
        bool ok = true;
        while (!rest.empty()) {
            auto s = rest.rfind('/');
            std::string_view part = s == std::string_view::npos ? rest : rest.substr(s + 1);
            if (!t || t->gameObject().name() != part) {
                ok = false;
                break;
            }
            t = t->parent_;
            rest = s == std::string_view::npos ? std::string_view{} : rest.substr(0, s);
        }
        // Without a leading slash the path may begin anywhere in the tree; with one, the first
        // part must be an object that has no parent.
        if (ok && (!rooted || !t)) return go;
    }
    return nullptr;
}

std::vector<GameObject*> World::FindAllWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    auto it = byTag_.find(std::string(tag));
    if (it == byTag_.end()) return out;
    for (auto* go : it->second)
        if (go->activeInHierarchy_) out.push_back(go);
    return out;
}

std::vector<Component*> World::FindObjectsOfType(const TypeInfo& type, bool includeInactive) const {
    std::vector<Component*> out;
    // Results come grouped by type, not in order of creation. Components being destroyed are still
    // indexed while their hooks run, so the flag has to be checked to leave them out.
    for (const TypeInfo* t : type.SelfAndDerived()) {
        auto it = byType_.find(t);
        if (it == byType_.end()) continue;
        for (Component* c : it->second)
            if (!c->destroying_ && (includeInactive || c->object_->activeInHierarchy_)) out.push_back(c);
    }
    return out;
}

Component* World::FindObjectOfType(const TypeInfo& type, bool includeInactive) const {
    // Uses the same filter as FindObjectsOfType but stops at the first match, so which one it
    // returns among several depends on the order of the index.
    for (const TypeInfo* t : type.SelfAndDerived()) {
        auto it = byType_.find(t);
        if (it == byType_.end()) continue;
        for (Component* c : it->second)
            if (!c->destroying_ && (includeInactive || c->object_->activeInHierarchy_)) return c;
    }
    return nullptr;
}

}  // namespace ct
