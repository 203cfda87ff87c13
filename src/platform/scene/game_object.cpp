/*
 * Holds an object's own state and searches its components and the transform tree, while the world
 * keeps the indexes, active states and lifetimes. The name and tag setters change the field first
 * and then hand the world the old value to reindex with. Component searches pass over those
 * already being destroyed, though these may still be in the list. Messages gather handles before
 * calling anything, because the called code may destroy objects or change the lists being walked.
 */
#include "platform/scene/game_object.h"

#include <mutex>
#include <unordered_set>

#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/scene/scene.h"
#include "platform/scene/world.h"

namespace ct {

namespace {
World& W() { return Application::Current().world(); }

/// The one copy of a tag that objects point to, kept for the rest of the run.
const std::string* Interned(std::string tag) {
    static std::mutex lock;
    static std::unordered_set<std::string> tags;  // its nodes stay where they are as it grows
    std::lock_guard hold(lock);
    return &*tags.insert(std::move(tag)).first;
}
}  // namespace

const std::string GameObject::kUntagged = "Untagged";

GameObject::GameObject() = default;
GameObject::~GameObject() = default;

GameObject& GameObject::Create(std::string name, Transform* parent) {
    GameObject& go = W().NewObject(std::move(name), SceneManager::GetActiveScene(), parent);
    // This comes after NewObject has been given the parent, since being active in the hierarchy
    // depends on the ancestors too.
    W().RefreshActive(go);
    return go;
}

const TypeInfo& GameObject::type() const { return TypeOf<GameObject>(); }

void GameObject::SetName(std::string name) {
    if (name == name_) return;
    std::string old = std::move(name_);
    name_ = std::move(name);
    W().IndexName(*this, old);
}

void GameObject::SetLayer(int layer) {
    // Only the low five bits count, so 33 becomes layer 1 and -1 becomes 31. Comparing the masked
    // value keeps an unchanged layer from counting as a watched change.
    if ((layer & 31) == layer_) return;
    layer_ = layer & 31;
    if (watched_) W().NoteWatchedChange();
}

void GameObject::SetWatched(bool watched) {
    watched_ = watched;
    // The transform carries its own copy of the flag, so the two have to be set together.
    transform_->watched_ = watched;
}

void GameObject::SetTag(std::string tag) {
    if (tag == *tag_) return;
    // This refers to the text, not to the pointer, so it still reads as the old tag after tag_
    // moves on. That holds because interned tags are never erased.
    const std::string& old = *tag_;
    tag_ = tag == kUntagged ? &kUntagged : Interned(std::move(tag));
    W().IndexTag(*this, old);
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    // Just the object's own flag is set here; activeInHierarchy_ is left to RefreshActive.
    activeSelf_ = active;
    W().RefreshActive(*this);
}

bool GameObject::persistent() const { return scene_ == &SceneManager::PersistentScene(); }

// Returns the first match in list order, and a component of a derived type counts as a match.
Component* GameObject::GetComponent(const TypeInfo& type) const {
    for (auto& c : components_)
        if (!c->destroying_ && c->type().IsA(type)) return c.get();
    return nullptr;
}

std::vector<Component*> GameObject::GetComponents(const TypeInfo& type) const {
    std::vector<Component*> out;
    for (auto& c : components_)
        if (!c->destroying_ && c->type().IsA(type)) out.push_back(c.get());
    return out;
}

Component* GameObject::GetComponentInChildren(const TypeInfo& type, bool includeInactive) const {
    // An inactive object ends the search of its whole branch, not just of itself.
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (Component* c = GetComponent(type)) return c;
    for (Transform* t : transform_->children_)
        if (Component* c = t->gameObject().GetComponentInChildren(type, includeInactive)) return c;
    return nullptr;
}

std::vector<Component*> GameObject::GetComponentsInChildren(const TypeInfo& type,
                                                            bool includeInactive) const {
    std::vector<Component*> out;
    std::vector<const GameObject*> stack{this};
    while (!stack.empty()) {
        const GameObject* go = stack.back();
        stack.pop_back();
        if (!includeInactive && !go->activeInHierarchy_) continue;
        for (auto& c : go->components_)
            if (!c->destroying_ && c->type().IsA(type)) out.push_back(c.get());
        auto& kids = go->transform_->children_;
        // Children are pushed in reverse so that they pop in order: for A, B, C the stack receives
        // C, B, A, and A's whole branch is finished before B. This gives the same parent-first
        // order as GetComponentInChildren.
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(&(*it)->gameObject());
    }
    return out;
}

Component* GameObject::GetComponentInParent(const TypeInfo& type) const {
    // The search starts at this object and climbs to the root, whether or not the objects on the
    // way are active.
    for (const Transform* t = transform_; t; t = t->parent())
        if (Component* c = t->gameObject().GetComponent(type)) return c;
    return nullptr;
}

Component& GameObject::AddComponent(const TypeInfo& type) {
    // An object has one transform: asking for a derived kind turns the transform into one.
    if (type.IsA(TypeOf<Transform>())) return W().ReplaceTransform(*this, type);
    Component& c = W().NewComponent(*this, type);
    if (activeInHierarchy_) {
        // Creation code may destroy the component, disable it or deactivate the object, so all
        // three are checked before enabling. The handle has to resolve before c is touched again.
        Handle h = c.handle();
        W().Create(c);
        if (Resolve(h) && c.enabled_ && activeInHierarchy_) W().Enable(c);
    }
    return c;
}

bool GameObject::SendMessage(std::string_view method, const std::any& arg) const {
    if (!activeInHierarchy_) return false;
    bool any = false;
    std::vector<Handle> comps;
    // Components added by a called operation are not in this list and miss the message; those
    // destroyed meanwhile no longer resolve and are skipped.
    for (auto& c : components_) comps.push_back(c->handle());
    const std::any args[1] = {arg};
    for (Handle h : comps) {
        auto* c = static_cast<Component*>(Resolve(h));
        if (!c) continue;
        const MethodInfo* m = c->type().FindMethod(method);
        if (!m) continue;
        any = true;
        // An operation without parameters is called without the argument.
        size_t n = m->params.empty() || !arg.has_value() ? 0 : 1;
        W().Guard(*c, method, [&] { m->invoke(c->type().Cast(c), std::span<const std::any>(args, n)); });
    }
    return any;
}

void GameObject::BroadcastMessage(std::string_view method, const std::any& arg) const {
    if (!activeInHierarchy_) return;
    Handle self = handle();
    SendMessage(method, arg);
    // The operations just called may have destroyed this object, so no member is read until its
    // handle resolves.
    if (!Resolve(self)) return;
    std::vector<Handle> kids;
    for (auto* t : transform_->children_) kids.push_back(t->gameObject().handle());
    for (Handle h : kids)
        if (auto* go = static_cast<GameObject*>(Resolve(h))) go->BroadcastMessage(method, arg);
}

void GameObject::SendMessageUpwards(std::string_view method, const std::any& arg) const {
    // The chain is fixed before the first call, so reparenting by a called operation does not
    // change who is reached. An inactive object is skipped by SendMessage, but the climb goes on
    // past it.
    std::vector<Handle> chain;
    for (const Transform* t = transform_; t; t = t->parent()) chain.push_back(t->gameObject().handle());
    for (Handle h : chain)
        if (auto* go = static_cast<GameObject*>(Resolve(h))) go->SendMessage(method, arg);
}

GameObject* GameObject::Find(std::string_view nameOrPath) { return W().FindByPath(nameOrPath); }
GameObject* GameObject::FindWithTag(std::string_view tag) {
    auto all = W().FindAllWithTag(tag);
    return all.empty() ? nullptr : all.front();
}
std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    return W().FindAllWithTag(tag);
}

void GameObject::Describe(Type<GameObject>& type) {
    // These names are what FindMethod matches, so renaming one breaks scene data that calls it,
    // such as a binding to "GameObject.SetActive".
    type.Method("SetActive", &GameObject::SetActive)
        .Method("SetName", &GameObject::SetName)
        .Method("SetTag", &GameObject::SetTag)
        .Method("SetLayer", &GameObject::SetLayer)
        .Method("activeSelf", &GameObject::activeSelf)
        .Method("activeInHierarchy", &GameObject::activeInHierarchy);
}

CT_COMPONENT(GameObject, GameObject);

}  // namespace ct
