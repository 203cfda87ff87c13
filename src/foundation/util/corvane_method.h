#pragma once
// Shared extension operations over objects and components.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/scene/game_object.h"

namespace ct {

struct CorvaneMethod {
    /// Depth first, parents before children, at most one component from each object; nothing below an
    /// inactive root unless `includeInactive`.
    template <class T>
    static std::vector<T*> GetComponentsInChildren(const GameObject& root, bool includeInactive) {
        std::vector<T*> out;
        for (Component* c : GetComponentsInChildren(root, TypeOf<T>(), includeInactive))
            out.push_back(static_cast<T*>(c));
        return out;
    }
    static std::vector<Component*> GetComponentsInChildren(const GameObject& root, const TypeInfo& type,
                                                           bool includeInactive);
    /// The same by type name; an empty name is logged ("is NUll") and gives nothing.
    static std::vector<Component*> GetComponentsInChildren(const GameObject& root,
                                                           const std::string& typeName, bool includeInactive);
    static Component* GetComponentInChildren(const GameObject& root, const std::string& typeName,
                                             bool includeInactive);

    /// Removes destroyed entries in place, keeping the order of the rest.
    template <class T>
    static void ClearNullItem(std::vector<Ref<T>>& list) {
        std::erase_if(list, [](const Ref<T>& r) { return !r; });
    }
    /// By object name, ascending or (`decrease`) descending.
    template <class T>
    static void SortByName(std::vector<Ref<T>>& list, bool decrease) {
        std::sort(list.begin(), list.end(), [decrease](const Ref<T>& a, const Ref<T>& b) {
            const std::string& x = a ? a->name() : Empty();
            const std::string& y = b ? b->name() : Empty();
            return decrease ? y < x : x < y;
        });
    }
    /// Whether the bit of the object's layer is set in the mask (all 32 layers count).
    static bool IsInLayerMask(const GameObject& object, int layerMask);
    /// Deferred destruction while the game runs, immediate in the editor; none is logged.
    static void DestroyObject(Object* object);

private:
    static const std::string& Empty();
};

}  // namespace ct
