#pragma once
// The component that runs a tree asset on its object, once a frame after the routines.
//
//   auto& bt = gameObject().AddComponent<BehaviorTree>();
//   bt.SetAsset("BT/npc");
//   bt.SetVariableValue("生命值", 150.f);
#include <any>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/component.h"
#include "platform/tree/tree_instance.h"

namespace ct {

/// A scene object that scene data puts into a tree variable: the object itself, its transform, or (for
/// a variable of any object) its component of the named type.
struct TreeObjectValue {
    std::string variable;
    Ref<GameObject> object;
    std::string component;  ///< a component type, for a SharedObject variable; empty: the object
    static void Describe(Type<TreeObjectValue>& type);
};

class BehaviorTree : public Component {
public:
    std::string asset;                     ///< resource path of the tree asset, e.g. "BT/npc"
    std::vector<TreeObjectValue> objects;  ///< given to the tree's variables whenever the asset loads
    bool startWhenEnabled = true;          ///< start when enabled (and when given an asset while enabled)
    bool restartWhenComplete = false;      ///< run again from the root once it has ended
    bool pauseWhenDisabled = false;        ///< keep the running tasks while disabled, instead of ending them

    /// Loads the asset now, so that its variables can be set; true when it loaded. A tree that is
    /// enabled and starts when enabled begins on the next tree phase.
    bool SetAsset(std::string path);
    TreeInstance* instance() const { return tree_.get(); }

    void EnableBehavior();
    /// Stops the tree (every running task ends), or pauses it.
    void DisableBehavior(bool pause = false);
    /// Runs again from the root on the next frame.
    void Restart();
    /// Inactive before the first frame or when stopped, Running, or how it ended.
    TaskStatus status() const;
    bool isRunning() const { return started_ && !paused_; }
    bool isPaused() const { return paused_; }

    /// A variable of the tree by name; none when there is no such variable (or no asset).
    SharedVariable* GetVariable(std::string_view name) const;
    std::shared_ptr<SharedVariable> GetSharedVariable(std::string_view name) const;
    /// Sets a variable's value; false (with a logged error) when there is none or it does not convert.
    bool SetVariableValue(std::string_view name, const std::any& value);
    /// Puts a variable object in the tree under its name (shared with whoever else holds it).
    void SetVariable(std::shared_ptr<SharedVariable> variable);

    /// Sends an event with up to three arguments to the tree's tasks, at once.
    template <class... A>
    requires(sizeof...(A) <= 3) void SendEvent(std::string_view name, A&&... args) {
        const std::any anys[sizeof...(A) + 1] = {std::any(std::forward<A>(args))...};
        SendEventArgs(name, std::span<const std::any>(anys, sizeof...(A)));
    }
    void SendEventArgs(std::string_view name, std::span<const std::any> args);

    static void Describe(Type<BehaviorTree>& type);

private:
    friend class TreeSystem;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnTriggerEnter(Collider& c) override;
    void OnTriggerStay(Collider& c) override;
    void OnTriggerExit(Collider& c) override;
    void OnCollisionEnter(const Collision& c) override;
    void OnCollisionStay(const Collision& c) override;
    void OnCollisionExit(const Collision& c) override;
    bool HearsNow(uint32_t hook) const override;
    bool Load();
    void Start();
    void TickTree();

    // Shared with the tree phase while it ticks, so a task may replace or destroy its own tree.
    std::shared_ptr<TreeInstance> tree_;
    std::string loaded_;
    bool started_ = false;
    bool paused_ = false;
};

/// The variable of that name on the tree of another object; none when it has no tree or no such one.
SharedVariable* FindTreeVariable(const GameObject& object, std::string_view name);

/// Runs every started tree in the tree phase, in the order they started.
class TreeSystem {
public:
    TreeSystem();
    ~TreeSystem();
    static TreeSystem& Current();
    void Add(BehaviorTree& tree);
    void Remove(BehaviorTree& tree);
    void TickAll();
    size_t count() const { return trees_.size(); }

private:
    std::vector<Ref<BehaviorTree>> trees_;
    int phase_ = 0;
};

}  // namespace ct
