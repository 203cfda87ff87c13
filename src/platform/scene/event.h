#pragma once
// An event that scene data binds to operations of objects, and that code can listen to:
//
//   "onClick": [ { "target": "Canvas/Shop", "call": "GameObject.SetActive", "arg": true },
//                { "target": "Canvas/Shop", "call": "ShopPanel.Open" } ]
//
// A binding without "arg" passes the event's own arguments on.
#include <any>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/scene/codec.h"
#include "platform/scene/handle.h"

namespace ct {

class GameObject;

struct EventBinding {
    Ref<GameObject> target;
    std::string type;        ///< "GameObject" or a component type
    std::string method;      ///< a described operation of that type
    Json arg;                ///< null: pass the event's arguments
    std::string targetPath;  ///< as written, for saving
};

namespace detail {
void InvokeBinding(const EventBinding& binding, std::span<const std::any> args);
void ReadBindings(const Json& j, std::vector<EventBinding>& out, ReadContext& ctx);
Json WriteBindings(const std::vector<EventBinding>& bindings, WriteContext& ctx);
}  // namespace detail

template <class... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;

    int AddListener(Listener listener) {
        listeners_.emplace_back(nextId_, std::move(listener));
        return nextId_++;
    }
    void RemoveListener(int id) {
        std::erase_if(listeners_, [id](auto& l) { return l.first == id; });
    }
    void RemoveAllListeners() { listeners_.clear(); }
    size_t listenerCount() const { return listeners_.size() + bindings.size(); }

    /// Calls the bound operations, then the listeners, each in the order they were added.
    void Invoke(Args... args) const {
        const std::any anys[sizeof...(Args) + 1] = {std::any(args)...};
        for (auto& b : std::vector<EventBinding>(bindings))
            detail::InvokeBinding(b, std::span<const std::any>(anys, sizeof...(Args)));
        for (auto& [id, l] : std::vector(listeners_)) l(args...);
    }

    std::vector<EventBinding> bindings;

private:
    std::vector<std::pair<int, Listener>> listeners_;
    int nextId_ = 1;
};

template <class... Args>
struct Codec<Event<Args...>> {
    static std::string Kind() { return "event"; }
    static void Read(const Json& j, Event<Args...>& e, ReadContext& ctx) {
        detail::ReadBindings(j, e.bindings, ctx);
    }
    static Json Write(const Event<Args...>& e, WriteContext& ctx) {
        return detail::WriteBindings(e.bindings, ctx);
    }
};

}  // namespace ct
