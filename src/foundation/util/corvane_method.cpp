/*
 * Gathers components from an object tree by type or by type name, and adds small helpers for
 * layers and destruction. The name versions resolve the type first and then use the same recursive
 * walk as the typed one.
 */
#include "foundation/util/corvane_method.h"

#include <cstdint>

#include "platform/core/application.h"
#include "platform/core/log.h"

namespace ct {

namespace {
void Collect(const GameObject& go, const TypeInfo& type, bool includeInactive, std::vector<Component*>& out) {
    // An inactive object ends its whole branch here, so its children are not visited either.
    if (!includeInactive && !go.activeInHierarchy()) return;
    if (Component* c = go.GetComponent(type)) out.push_back(c);
    // Each child's subtree is finished before the next sibling: a root R with children A and C,
    // and B under A, gives R, A, B, C.
    for (Transform* child : go.transform().children())
        Collect(child->gameObject(), type, includeInactive, out);
}
}  // namespace

std::vector<Component*> CorvaneMethod::GetComponentsInChildren(const GameObject& root, const TypeInfo& type,
                                                               bool includeInactive) {
    std::vector<Component*> out;
    Collect(root, type, includeInactive, out);
    return out;
}

std::vector<Component*> CorvaneMethod::GetComponentsInChildren(const GameObject& root,
                                                               const std::string& typeName,
                                                               bool includeInactive) {
    // An unknown name is treated like an empty one: logged, with an empty result.
    const TypeInfo* type = typeName.empty() ? nullptr : TypeInfo::Find(typeName);
    if (!type) {
        Log::Error(typeName + "is NUll");
        return {};
    }
    return GetComponentsInChildren(root, *type, includeInactive);
}

Component* CorvaneMethod::GetComponentInChildren(const GameObject& root, const std::string& typeName,
                                                 bool includeInactive) {
    // Walks the whole tree even though only the first match in depth-first order is returned.
    auto all = GetComponentsInChildren(root, typeName, includeInactive);
    return all.empty() ? nullptr : all.front();
}

bool CorvaneMethod::IsInLayerMask(const GameObject& object, int layerMask) {
    // Tested as an unsigned bit, so an object on layer 31 counts as inside a mask that has that bit.
    const uint32_t bit = 1u << (static_cast<uint32_t>(object.layer()) % 32u);
    // Layer 5 gives the bit 32, which is in mask 48 (32 + 16) but not in mask 16.
    return (static_cast<uint32_t>(layerMask) & bit) != 0;
}

void CorvaneMethod::DestroyObject(Object* object) {
    if (!object) {
        Log::Error("Destroy Target Object is NULL");
        return;
    }
    if (Application::Current().options().editMode)
        Object::DestroyImmediate(object);
    else
        Object::Destroy(object);
}

const std::string& CorvaneMethod::Empty() {
    // Static, so the reference handed out stays valid; SortByName uses it for dead entries, which
    // therefore sort before named ones when ascending.
    static const std::string empty;
    return empty;
}

}  // namespace ct
