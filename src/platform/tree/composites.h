#pragma once
// The stock composites and decorators.
#include <string>
#include <vector>

#include "platform/tree/task.h"

namespace ct {

/// Runs its children in order until one fails.
class Sequence : public Composite {
public:
    void OnStart() override { current_ = 0; }
    TaskStatus Tick(TreeRunner& runner) override;
    int CurrentPosition() const override { return current_; }
    void ResumeAt(int position) override { current_ = position; }

protected:
    virtual Task& At(int position) const { return *children()[position]; }
    int current_ = 0;
};

/// Runs its children in order until one succeeds.
class Selector : public Sequence {
public:
    TaskStatus Tick(TreeRunner& runner) override;
};

/// A sequence in a new random order at each start.
class RandomSequence : public Sequence {
public:
    void OnStart() override;
    int PositionOf(int childIndex) const override;

protected:
    Task& At(int position) const override { return *children()[order_[position]]; }
    std::vector<int> order_;
};

/// A selector in a new random order at each start.
class RandomSelector : public RandomSequence {
public:
    TaskStatus Tick(TreeRunner& runner) override;
};

/// Runs all children at once: fails as soon as one fails, succeeds when all have succeeded.
class Parallel : public Composite {
public:
    bool IsParallel() const override { return true; }
    void OnStart() override;
    TaskStatus Tick(TreeRunner& runner) override;

protected:
    TaskStatus TickAll(TreeRunner& runner, TaskStatus decisive);
    std::vector<TaskStatus> done_;
};

/// Runs all children at once: succeeds as soon as one succeeds, fails when all have failed.
class ParallelSelector : public Parallel {
public:
    TaskStatus Tick(TreeRunner& runner) override { return TickAll(runner, TaskStatus::Success); }
};

/// Runs the roots of other tree assets in its own place, in order, as a sequence. The loader puts
/// them in as its children; their variables join the tree's (by name).
class TreeReference : public Sequence {
public:
    std::vector<std::string> trees;  ///< resource paths of tree assets
    int MinChildren() const override { return 0; }
    static void Describe(Type<TreeReference>& type) { type.Field("trees", &TreeReference::trees); }
};

class Inverter : public Decorator {
public:
    TaskStatus Tick(TreeRunner& runner) override;
    bool Turn(TaskStatus& s) const override {
        if (s != TaskStatus::Running)
            s = s == TaskStatus::Success ? TaskStatus::Failure : TaskStatus::Success;
        return true;
    }
};

/// Runs its child `count` times, or for ever; stops early on a failure when `endOnFailure`.
/// A repeat starts on the next frame.
class Repeater : public Decorator {
public:
    int count = 1;
    bool repeatForever = false;
    bool endOnFailure = false;
    void OnStart() override { done_ = 0; }
    TaskStatus Tick(TreeRunner& runner) override;
    static void Describe(Type<Repeater>& type);

private:
    int done_ = 0;
};

/// Runs its child again (on the next frame) until it succeeds.
class UntilSuccess : public Decorator {
public:
    TaskStatus Tick(TreeRunner& runner) override;
};

/// Runs its child again (on the next frame) until it fails.
class UntilFailure : public Decorator {
public:
    TaskStatus Tick(TreeRunner& runner) override;
};

/// Once its child has finished, waits `duration` game seconds before answering the child's status.
class Cooldown : public Decorator {
public:
    Var<SharedFloat> duration = 2.f;  ///< seconds
    void OnStart() override { until_ = -1; }
    TaskStatus Tick(TreeRunner& runner) override;
    static void Describe(Type<Cooldown>& type) { type.Field("duration", &Cooldown::duration); }

private:
    double until_ = -1;
    TaskStatus result_ = TaskStatus::Success;
};

/// Runs its child only while its condition (the asset's "conditional" task) succeeds; with
/// `reevaluate` the condition is tested on every frame and a failure interrupts the child.
class ConditionalEvaluator : public Decorator {
public:
    bool reevaluate = true;
    TaskStatus Tick(TreeRunner& runner) override;
    Task* condition() const { return condition_; }
    static void Describe(Type<ConditionalEvaluator>& type) {
        type.Field("reevaluate", &ConditionalEvaluator::reevaluate);
    }

private:
    friend struct TaskBuilder;
    Task* condition_ = nullptr;
};

/// Answers Success whatever its child answers (Running passes through).
class ReturnSuccess : public Decorator {
public:
    TaskStatus Tick(TreeRunner& runner) override;
    bool Turn(TaskStatus& s) const override {
        if (s != TaskStatus::Running) s = TaskStatus::Success;
        return true;
    }
};

/// Answers Failure whatever its child answers (Running passes through).
class ReturnFailure : public Decorator {
public:
    TaskStatus Tick(TreeRunner& runner) override;
    bool Turn(TaskStatus& s) const override {
        if (s != TaskStatus::Running) s = TaskStatus::Failure;
        return true;
    }
};

}  // namespace ct
