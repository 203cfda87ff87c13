#pragma once
// Named pools of reusable objects. A pool lives on a scene object named like the pool ("NPCPool")
// and holds its templates by name; spawning reuses a returned object when there is one, and
// returning one deactivates it under the pool's own object.
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/game_object.h"
#include "platform/scene/prefab.h"

namespace ct {

struct PoolItem {
    std::string name;  ///< what callers spawn it by; the template's own name when empty
    TemplateRef prefab;
    int preload = 0;  ///< made when the pool starts
    int limit = 0;    ///< at most this many at once; 0: no limit

    static void Describe(Type<PoolItem>& type) {
        type.Field("name", &PoolItem::name)
            .Field("prefab", &PoolItem::prefab)
            .Field("preload", &PoolItem::preload)
            .Field("limit", &PoolItem::limit);
    }
};

class ObjectPool : public Component {
public:
    std::vector<PoolItem> items;
    /// Returned objects' parent; the pool's own object when none.
    Ref<Transform> group;

    /// The pool of that name in the loaded scenes, or none.
    static ObjectPool* Find(std::string_view poolName);
    static bool Exists(std::string_view poolName) { return Find(poolName) != nullptr; }

    /// An object of the named item (or of any template by path), active, at the place given; none
    /// when the pool has no such item or its limit is reached.
    Transform* Spawn(std::string_view name);
    Transform* Spawn(std::string_view name, vec3 position, quat rotation, Transform* parent = nullptr);
    Transform* SpawnTemplate(const TemplateRef& prefab, vec3 position, quat rotation,
                             Transform* parent = nullptr);
    /// Returns an object to the pool: deactivated, under the group. False when it is not this pool's.
    bool Despawn(Transform& object);
    void Despawn(Transform& object, float delay);
    /// Returns every object that is out.
    void DespawnAll();
    bool IsSpawned(const Transform& object) const;
    /// The objects that are out now, oldest first.
    std::vector<Transform*> Spawned() const;
    const std::string& poolName() const { return name(); }

    static void Describe(Type<ObjectPool>& type);

private:
    struct Instance {
        Ref<Transform> object;
        std::string item;
        bool out = false;
    };
    void OnCreate() override;
    Transform* Take(const std::string& item, const TemplateRef& prefab, int limit, vec3 p, quat r,
                    Transform* parent);
    Transform& Group();
    void DespawnByName(std::string objectName);
    std::vector<Instance> instances_;
};

}  // namespace ct
