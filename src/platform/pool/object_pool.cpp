/*
 * Keeps a record in instances_ of the objects the pool has made, whether out or idle, and hands
 * idle ones out again before making more. OnCreate fills in item names and preloads, Take serves
 * the spawning calls, and Despawn brings an object back. Objects hear of it through the messages
 * OnSpawned and OnDespawned.
 */
#include "platform/pool/object_pool.h"

#include <algorithm>

#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/scene/world.h"

namespace ct {

ObjectPool* ObjectPool::Find(std::string_view poolName) {
    GameObject* go = GameObject::Find(poolName);
    return go ? go->GetComponent<ObjectPool>() : nullptr;
}

Transform& ObjectPool::Group() { return group ? *group : transform(); }

void ObjectPool::OnCreate() {
    for (auto& item : items) {
        if (item.name.empty()) {
            // A path such as "Props/Crate" gives the name "Crate". This comes before preloading
            // because the instances are recorded under that name.
            auto slash = item.prefab.path.rfind('/');
            item.name = slash == std::string::npos ? item.prefab.path : item.prefab.path.substr(slash + 1);
        }
        for (int i = 0; i < item.preload; ++i) {
            GameObject* go = Instantiate(item.prefab.path, &Group());
            // A template that fails once is not tried again for the rest of its preload count.
            if (!go) break;
            go->SetActive(false);
            instances_.push_back({&go->transform(), item.name, false});
        }
    }
}

// Returns null when the limit is reached or the template cannot be made. The item string is the
// key by which idle objects are matched.
Transform* ObjectPool::Take(const std::string& item, const TemplateRef& prefab, int limit, vec3 p, quat r,
                            Transform* parent) {
    // Drops records whose object is gone, so they do not count against the limit. It must run
    // before `free` is taken, as erasing moves the elements.
    std::erase_if(instances_, [](const Instance& i) { return !i.object; });
    int out = 0;
    Instance* free = nullptr;
    for (auto& i : instances_) {
        if (i.item != item) continue;
        if (i.out)
            ++out;
        else if (!free)
            free = &i;
    }
    if (limit > 0 && out >= limit) return nullptr;
    Transform* t = nullptr;
    if (free) {
        t = free->object.get();
        free->out = true;
    } else {
        GameObject* go = Instantiate(prefab.path, p, r, parent ? parent : &Group());
        if (!go) return nullptr;
        t = &go->transform();
        instances_.push_back({t, item, true});
    }
    t->SetParent(parent ? parent : &Group());
    // Placed after the change of parent and before activation, so the object is already where it
    // belongs when it wakes.
    t->SetPositionAndRotation(p, r);
    t->gameObject().SetActive(true);
    t->gameObject().SendMessage("OnSpawned");
    return t;
}

Transform* ObjectPool::Spawn(std::string_view name) {
    return Spawn(name, Group().position(), Group().rotation(), nullptr);
}

Transform* ObjectPool::Spawn(std::string_view name, vec3 position, quat rotation, Transform* parent) {
    for (auto& item : items)
        if (item.name == name) return Take(item.name, item.prefab, item.limit, position, rotation, parent);
    Log::Warning("{}: the pool has no item \"{}\"", this->name(), name);
    return nullptr;
}

// A template that belongs to an item shares that item's idle objects and limit. Another one is
// kept under its path, without a limit, and is reused by later calls with the same path.
Transform* ObjectPool::SpawnTemplate(const TemplateRef& prefab, vec3 position, quat rotation,
                                     Transform* parent) {
    for (auto& item : items)
        if (item.prefab == prefab)
            return Take(item.name, item.prefab, item.limit, position, rotation, parent);
    return Take(prefab.path, prefab, 0, position, rotation, parent);
}

bool ObjectPool::Despawn(Transform& object) {
    for (auto& i : instances_) {
        if (i.object.get() != &object) continue;
        if (!i.out) return true;
        // Cleared before the message, so a handler that despawns the same object again gets true
        // at the test above and no second message.
        i.out = false;
        object.gameObject().SendMessage("OnDespawned");
        object.gameObject().SetActive(false);
        if (Ref<Transform>(object)) object.SetParent(&Group());
        return true;
    }
    return false;
}

void ObjectPool::Despawn(Transform& object, float delay) {
    if (delay <= 0) {
        Despawn(object);
        return;
    }
    Ref<Transform> ref(object);
    // The values are passed as parameters because a coroutine keeps those in its frame, while
    // captures would end with the lambda.
    StartRoutine([](ObjectPool* self, Ref<Transform> target, float wait) -> Routine {
        co_await Wait{wait};
        if (target) self->Despawn(*target);
    }(this, ref, delay));
}

void ObjectPool::DespawnAll() {
    // Spawned() returns a separate list, so handlers may change instances_ during the loop.
    for (Transform* t : Spawned()) Despawn(*t);
}

bool ObjectPool::IsSpawned(const Transform& object) const {
    return std::any_of(instances_.begin(), instances_.end(),
                       [&](const Instance& i) { return i.out && i.object.get() == &object; });
}

std::vector<Transform*> ObjectPool::Spawned() const {
    std::vector<Transform*> out;
    for (auto& i : instances_)
        if (i.out && i.object) out.push_back(i.object.get());
    return out;
}

// Compares the object's own name, not the item's, and returns the first match.
void ObjectPool::DespawnByName(std::string objectName) {
    for (Transform* t : Spawned())
        if (t->name() == objectName) {
            Despawn(*t);
            return;
        }
}

void ObjectPool::Describe(Type<ObjectPool>& type) {
    type.Field("items", &ObjectPool::items)
        .Field("group", &ObjectPool::group)
        .Method("DespawnAll", &ObjectPool::DespawnAll)
        .Method("Despawn", &ObjectPool::DespawnByName);
}

CT_COMPONENT(ObjectPool);

}  // namespace ct
