#pragma once
// A running tree: its tasks, its variables, its events, and the frame-by-frame run with conditional
// aborts. Built from a tree asset:
//
//   { "variables": { "当前的状态": { "kind": "SharedHumanState", "value": "正常" },
//                    "speed": { "kind": "SharedFloat", "value": 2 } },
//     "nodes": [ { "type": "Selector", "children": [
//         { "type": "Sequence", "abortType": "LowerPriority", "children": [
//             { "type": "CompareSharedFloat", "variable": { "var": "speed" }, "compareTo": 0 },
//             { "type": "Idle" } ] },
//         { "type": "Wait", "name": "rest", "waitTime": 1 } ] } ] }
//
// "nodes" holds the root task; several entries run in order as a sequence. A node has a "type", an
// optional "name", its fields, "children" for composites and decorators, and "conditional" (one
// task) for a conditional evaluator. A TreeReference's "trees" are put in as its children.
#include <any>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/handle.h"
#include "platform/tree/task.h"

namespace ct {

class GameObject;
class Composite;
struct TreePlan;

/// What tasks belong to: an object, variables and events. Trees and state machines are hosts.
class TaskHost : public TreeRunner {
public:
    using EventListener = std::function<void(std::string_view name, std::span<const std::any> args)>;

    GameObject* object() const;
    VariableTable& variables() { return variables_; }
    const VariableTable& variables() const { return variables_; }

    /// Sends an event of up to three arguments to every listening task, at once.
    void SendEvent(std::string_view name, std::span<const std::any> args);
    /// Listens to every event of this host for as long as the host lives.
    void AddEventListener(EventListener listener) { listeners_.push_back(std::move(listener)); }

    /// Replaces (or adds) a variable by its name; every task field bound to the old one follows.
    void SetVariable(std::shared_ptr<SharedVariable> variable);

    struct Binding {
        VarBase* field;
        int variable;  ///< index in variables()
    };
    std::vector<Binding> bindings;

protected:
    friend struct TaskBuilder;
    friend class TreeRunner;
    /// Of a host whose tasks are numbered from 0 by their index, one for each: whether it runs, side
    /// by side, so that asking of many tasks reads memory that lies together. None for other hosts.
    std::vector<uint8_t>* runningByIndex_ = nullptr;
    Ref<GameObject> object_;
    VariableTable variables_;
    std::vector<EventListener> listeners_;
};

class TreeInstance : public TaskHost {
public:
    TreeInstance() = default;
    ~TreeInstance() override;

    /// The asset's path and the file it came from.
    const std::string& path() const { return path_; }
    Task* root() const { return tasks_.empty() ? nullptr : tasks_.front().get(); }
    const std::vector<std::unique_ptr<Task>>& tasks() const { return tasks_; }
    /// The first task with that label (the asset's "name" or the type's name).
    Task* FindTask(std::string_view label) const;

    /// One frame: tests conditions that may abort, then runs the root. Its status once it has ended.
    TaskStatus Tick();
    bool finished() const { return finished_; }
    TaskStatus status() const { return status_; }
    /// Ends every running task; the next Tick starts from the root again.
    void Stop();
    /// As Stop, but from inside a running task it waits for the end of the current Tick.
    void Restart();
    void Pause(bool paused);
    void ForEachRunning(const std::function<void(Task&)>& f) const;
    /// The running tasks, then the conditions watched for conditional aborts: those that hear the
    /// contacts of the tree's object.
    void ForEachListening(uint8_t hook, const std::function<void(Task&)>& f) const;
    /// Whether ForEachListening would call anything for the hook (one kContact bit) now.
    bool Hears(uint8_t hook) const;

    /// Builds an instance from the tree asset at a resource path, for `owner`, from the asset's plan.
    /// Errors, each with the file and the place, go to `ctx`; the instance is none when there are any.
    static std::unique_ptr<TreeInstance> Load(std::string_view path, GameObject* owner, ReadContext& ctx);
    /// Reads the asset afresh and builds it without an object, as a check does; the build is noted in
    /// `plan` when one is given.
    static std::unique_ptr<TreeInstance> LoadText(std::string_view path, ReadContext& ctx,
                                                  TreePlan* plan = nullptr);
    /// Builds from an asset already read.
    static std::unique_ptr<TreeInstance> Build(const Json& asset, std::string_view path, GameObject* owner,
                                               ReadContext& ctx, TreePlan* plan = nullptr);
    /// Builds from the plan of an asset (which has no errors).
    static std::unique_ptr<TreeInstance> Build(const TreePlan& plan, std::string_view path,
                                               GameObject* owner);

private:
    friend struct TaskBuilder;
    void OnFinished(Task& task) override;
    void Reevaluate();
    /// Once built: the running flags, and the tasks' OnAwake when the tree has an object.
    void Awake();

    struct Watch {
        Task* condition;
        Task* branch;  ///< the composite's child that holds the condition (it, or decorators over it)
        Composite* composite;
        TaskStatus status;  ///< as the branch answered it
    };
    /// The composite a condition answers to, through decorators that only turn its answer; none when
    /// there is no such composite. `s` is turned as those decorators turn it; `branch` is its child.
    static Composite* WatchingComposite(Task& condition, TaskStatus& s, Task*& branch);
    std::string path_;
    std::vector<std::unique_ptr<Task>> tasks_;
    std::vector<uint8_t> running_;  ///< by task index, as each task's own flag
    std::vector<Watch> watches_;    ///< by task index: earlier tasks have priority
    /// For each contact hook, the tasks (in task order) whose type may hear it as last worked out: a
    /// type only ever learns that it lacks a hook, so the list holds all that may, and is worked out
    /// again once a type has learned something (TaskType::learned). Not while a contact is being
    /// passed on (`passing_`), as a hook may lead to another contact of the same tree.
    struct Hearers {
        std::vector<Task*> tasks;
        std::vector<int> indices;  ///< theirs
        uint64_t learned = ~uint64_t{0};
    };
    const Hearers* HearersOf(uint8_t hook) const;
    mutable Hearers hearers_[6];
    mutable int passing_ = 0;
    bool finished_ = false;
    bool ticking_ = false;
    bool restartRequested_ = false;
    TaskStatus status_ = TaskStatus::Inactive;
};

/// Checks the tree asset at a resource path as the game would load it.
std::vector<AssetError> CheckTreeAsset(std::string_view path);

}  // namespace ct
