/*
 * Delivers named messages to registered components. Observers are kept in one list per name, and
 * the posting overloads all build a Notification and end in the one that takes it, which walks the
 * list and sends the message to each observer's object. Observers that no longer exist are dropped
 * from the list after the post. The default centre is created on demand and held by
 * application-wide state.
 */
#include "foundation/notification/notification_center.h"

#include <algorithm>

#include "platform/core/application.h"
#include "platform/core/log.h"

namespace ct {

namespace {
struct NotificationState {
    Ref<NotificationCenter> defaultCenter;
};
NotificationState& State() { return Application::Current().Get<NotificationState>(); }
}  // namespace

NotificationCenter& NotificationCenter::DefaultCenter() {
    auto& state = State();
    // The reference reads as empty once the centre has been destroyed, so the next caller gets a
    // new centre without the old registrations.
    if (!state.defaultCenter) {
        GameObject& go = GameObject::Create("Default Notification Center");
        state.defaultCenter = &go.AddComponent<NotificationCenter>();
    }
    return *state.defaultCenter;
}

void NotificationCenter::AddObserver(Component& observer, const std::string& name) {
    if (name.empty()) {
        Log::Info("Null name specified for notification in AddObserver.");
        return;
    }
    auto& list = notifications[name];
    Ref<Component> ref(observer);
    if (std::find(list.begin(), list.end(), ref) == list.end()) list.push_back(ref);
}

void NotificationCenter::AddObserver(Component& observer, const std::string& name, Component*) {
    AddObserver(observer, name);
}

void NotificationCenter::RemoveObserver(Component& observer, const std::string& name) {
    auto it = notifications.find(name);
    if (it == notifications.end()) return;
    std::erase(it->second, Ref<Component>(observer));
    // A name without observers leaves the map, so a later post to it takes the "not found" path.
    if (it->second.empty()) notifications.erase(it);
}

void NotificationCenter::PostNotification(Component* sender, const std::string& name) {
    PostNotification(Notification(sender, name));
}

void NotificationCenter::PostNotification(Component* sender, const std::string& name, Table data) {
    PostNotification(Notification(sender, name, std::move(data)));
}

void NotificationCenter::PostNotification(Component* sender, const std::string& name, std::any objectdata) {
    PostNotification(Notification(sender, name, std::move(objectdata)));
}

void NotificationCenter::PostNotification(const Notification& n) {
    if (n.name.empty()) {
        Log::Info("Null name sent to PostNotification.");
        return;
    }
    auto it = notifications.find(n.name);
    if (it == notifications.end()) {
        Log::Info("Notify list not found in PostNotification: " + n.name);
        return;
    }
    // A copy: an observer may register others while it is called.
    const std::vector<Ref<Component>> observers = it->second;
    std::vector<Ref<Component>> dead;
    const std::any payload = n;
    // As the walk uses the copy, an observer that another one removes during this post is still
    // called, and one added during it first hears the next post.
    for (const auto& o : observers) {
        if (Component* c = o.get())
            c->gameObject().SendMessage(n.name, payload);
        else
            dead.push_back(o);
    }
    if (dead.empty()) return;
    // Looked up again because the calls above may have changed the map: a removal can erase this
    // entry, and a new name can rehash the table and invalidate the old iterator.
    it = notifications.find(n.name);
    if (it == notifications.end()) return;
    std::erase_if(it->second, [&](auto& o) { return std::find(dead.begin(), dead.end(), o) != dead.end(); });
}

void NotificationCenter::OnDisable() {
    // The scene is going: so is its centre, and with it every registration.
    if (NotificationCenter* c = State().defaultCenter.get()) Object::Destroy(&c->gameObject());
}

void NotificationCenter::Describe(Type<NotificationCenter>&) {}

CT_COMPONENT(NotificationCenter);

}  // namespace ct
