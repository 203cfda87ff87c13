#pragma once
// The per-scene notification bus. Observers register for a name; a post calls, on each observer's
// object, every operation that bears the notification's name, in registration order, inside the post.
#include <any>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/scene/game_object.h"

namespace ct {

class NotificationCenter : public Component {
public:
    /// A key/value payload.
    using Table = std::map<std::string, std::any>;

    /// What every observer receives.
    struct Notification {
        Ref<Component> sender;
        std::string name;
        std::shared_ptr<const Table> data;  ///< may be none
        std::any objectdata;                ///< may be empty

        Notification() = default;
        Notification(Component* sender_, std::string name_) : sender(sender_), name(std::move(name_)) {}
        Notification(Component* sender_, std::string name_, Table data_)
            : sender(sender_),
              name(std::move(name_)),
              data(std::make_shared<const Table>(std::move(data_))) {}
        Notification(Component* sender_, std::string name_, std::any objectdata_)
            : sender(sender_), name(std::move(name_)), objectdata(std::move(objectdata_)) {}
    };

    /// Observers per name, in registration order, without duplicates.
    std::unordered_map<std::string, std::vector<Ref<Component>>> notifications;

    /// The current scene's centre, made on first use.
    static NotificationCenter& DefaultCenter();

    void AddObserver(Component& observer, const std::string& name);
    /// The same; the sender is not used.
    void AddObserver(Component& observer, const std::string& name, Component* sender);
    void RemoveObserver(Component& observer, const std::string& name);
    void PostNotification(Component* sender, const std::string& name);
    void PostNotification(Component* sender, const std::string& name, Table data);
    void PostNotification(Component* sender, const std::string& name, std::any objectdata);
    void PostNotification(const Notification& notification);

    static void Describe(Type<NotificationCenter>& type);

private:
    void OnDisable() override;
};

using Notification = NotificationCenter::Notification;

}  // namespace ct
