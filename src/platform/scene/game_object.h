#pragma once
// A scene object: a name, a tag, a layer, an active flag, a transform and its components.
#include <any>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/transform.h"

namespace ct {

class Scene;

class GameObject final : public Object {
public:
    /// A new active object at the root of the active scene (or under `parent`).
    static GameObject& Create(std::string name = "GameObject", Transform* parent = nullptr);
    ~GameObject() override;

    const std::string& name() const override { return name_; }
    void SetName(std::string name);
    const TypeInfo& type() const override;

    const std::string& tag() const { return *tag_; }
    void SetTag(std::string tag);
    bool CompareTag(std::string_view tag) const { return *tag_ == tag; }
    int layer() const { return layer_; }
    void SetLayer(int layer);

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    Transform& transform() const { return *transform_; }
    Scene& scene() const { return *scene_; }
    /// Whether this object is kept across plain scene loads.
    bool persistent() const;

    // Components.
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    Component* GetComponent(const TypeInfo& type) const;
    std::vector<Component*> GetComponents(const TypeInfo& type) const;
    Component* GetComponentInChildren(const TypeInfo& type, bool includeInactive = false) const;
    std::vector<Component*> GetComponentsInChildren(const TypeInfo& type, bool includeInactive = false) const;
    Component* GetComponentInParent(const TypeInfo& type) const;
    /// Moves on whenever a component joins the object or begins to be destroyed: what GetComponent
    /// found is what it would find again for as long as this count stays the same.
    uint32_t componentsRevision() const { return componentsRevision_; }
    /// Watched, a move of the object (or of a parent), a change of layer and a change of components
    /// move the world's watched-change count on (World::watchedChanges).
    void SetWatched(bool watched);
    bool watched() const { return watched_; }
    template <class T>
    T* GetComponent() const {
        return static_cast<T*>(GetComponent(TypeOf<T>()));
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        return Downcast<T>(GetComponents(TypeOf<T>()));
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        return static_cast<T*>(GetComponentInChildren(TypeOf<T>(), includeInactive));
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        return Downcast<T>(GetComponentsInChildren(TypeOf<T>(), includeInactive));
    }
    template <class T>
    T* GetComponentInParent() const {
        return static_cast<T*>(GetComponentInParent(TypeOf<T>()));
    }

    /// Adds a component; its creation and enable hooks run inside the call when the object is active.
    Component& AddComponent(const TypeInfo& type);
    template <class T>
    T& AddComponent() {
        return static_cast<T&>(AddComponent(TypeOf<T>()));
    }
    template <class T>
    T& GetOrAddComponent() {
        if (T* c = GetComponent<T>()) return *c;
        return AddComponent<T>();
    }

    /// Calls the operation named `method` on every component of this object that has one (nothing on
    /// an inactive object). True when at least one was called.
    bool SendMessage(std::string_view method, const std::any& arg = {}) const;
    /// The same on this object and all its active descendants.
    void BroadcastMessage(std::string_view method, const std::any& arg = {}) const;
    /// The same on this object and each of its ancestors.
    void SendMessageUpwards(std::string_view method, const std::any& arg = {}) const;

    // Searches see active objects only.
    static GameObject* Find(std::string_view nameOrPath);
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

    static void Describe(Type<GameObject>& type);

private:
    GameObject();
    template <class T>
    static std::vector<T*> Downcast(const std::vector<Component*>& v) {
        std::vector<T*> r;
        r.reserve(v.size());
        for (auto* c : v) r.push_back(static_cast<T*>(c));
        return r;
    }
    friend class World;
    friend class Transform;
    friend class SceneManager;
    friend struct PrefabAccess;

    // Ordered so that no field leaves a hole before the next: a scene holds tens of thousands.
    static const std::string kUntagged;

    std::string name_;
    const std::string* tag_ = &kUntagged;  ///< shared by every object of the tag: a run has a handful
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroying_ = false;
    bool watched_ = false;
    Transform* transform_ = nullptr;
    Scene* scene_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    uint32_t componentsRevision_ = 1;
    int ownerIndex_ = -1;  ///< place in the world's object list
};

template <class T>
T* Component::GetComponent() const {
    return gameObject().GetComponent<T>();
}
template <class T>
std::vector<T*> Component::GetComponents() const {
    return gameObject().GetComponents<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject().GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
    return gameObject().GetComponentInParent<T>();
}

}  // namespace ct
