/*
 * Turns the statuses of child tasks into one status for the parent task. A Tick runs children
 * through the TreeRunner and hands Running straight up in most cases, while members such as
 * current_, done_ and until_ remember the progress, so the next Tick goes on where the last one
 * stopped. OnStart resets that progress and so has to come before the first Tick of a run.
 */
#include "platform/tree/composites.h"

#include "platform/core/random.h"
#include "platform/core/time.h"

namespace ct {

TaskStatus Sequence::Tick(TreeRunner& runner) {
    const int n = static_cast<int>(children().size());
    while (current_ < n) {
        // current_ stays on a child that is Running, so the next Tick returns to it and does not
        // repeat the earlier ones. With no children the loop is skipped and the answer is Success.
        TaskStatus s = runner.Run(At(current_));
        if (s == TaskStatus::Running || s == TaskStatus::Failure) return s;
        ++current_;
    }
    return TaskStatus::Success;
}

TaskStatus Selector::Tick(TreeRunner& runner) {
    const int n = static_cast<int>(children().size());
    while (current_ < n) {
        TaskStatus s = runner.Run(At(current_));
        if (s == TaskStatus::Running || s == TaskStatus::Success) return s;
        ++current_;
    }
    // Reached when no child succeeded, and also when there are no children.
    return TaskStatus::Failure;
}

void RandomSequence::OnStart() {
    // This override replaces Sequence::OnStart, so it has to reset the position itself.
    current_ = 0;
    const int n = static_cast<int>(children().size());
    order_.resize(n);
    for (int i = 0; i < n; ++i) order_[i] = i;
    // Fisher-Yates shuffle from the end: with 4 children, position 3 swaps with one of 0 to 3,
    // position 2 with one of 0 to 2, and position 1 with 0 or 1.
    for (int i = n - 1; i > 0; --i) std::swap(order_[i], order_[Random::Range(0, i + 1)]);
}

int RandomSequence::PositionOf(int childIndex) const {
    // The inverse of order_: with order_ {2, 0, 1}, child 0 is at position 1. Before the first
    // start order_ is empty and the index comes back unchanged.
    for (size_t i = 0; i < order_.size(); ++i)
        if (order_[i] == childIndex) return static_cast<int>(i);
    return childIndex;
}

TaskStatus RandomSelector::Tick(TreeRunner& runner) {
    const int n = static_cast<int>(order_.size());
    while (current_ < n) {
        TaskStatus s = runner.Run(At(current_));
        if (s == TaskStatus::Running || s == TaskStatus::Success) return s;
        ++current_;
    }
    return TaskStatus::Failure;
}

void Parallel::OnStart() { done_.assign(children().size(), TaskStatus::Inactive); }

TaskStatus Parallel::Tick(TreeRunner& runner) { return TickAll(runner, TaskStatus::Failure); }

// The decisive status ends the whole task at once; if no child gives it, the opposite status is
// the answer. Without children that is Success for Parallel and Failure for ParallelSelector.
TaskStatus Parallel::TickAll(TreeRunner& runner, TaskStatus decisive) {
    bool running = false;
    for (size_t i = 0; i < children().size(); ++i) {
        // Inactive marks a child that has not finished in this run; a finished one is not run
        // again while its siblings go on.
        if (done_[i] != TaskStatus::Inactive) continue;
        TaskStatus s = runner.Run(*children()[i]);
        if (s == TaskStatus::Running) {
            running = true;
            continue;
        }
        done_[i] = s;
        if (s == decisive) {
            for (Task* c : children()) runner.Abort(*c);
            return s;
        }
    }
    if (running) return TaskStatus::Running;
    return decisive == TaskStatus::Failure ? TaskStatus::Success : TaskStatus::Failure;
}

TaskStatus Inverter::Tick(TreeRunner& runner) {
    TaskStatus s = runner.Run(child());
    if (s == TaskStatus::Success) return TaskStatus::Failure;
    if (s == TaskStatus::Failure) return TaskStatus::Success;
    return s;
}

void Repeater::Describe(Type<Repeater>& type) {
    type.Field("count", &Repeater::count)
        .Field("repeatForever", &Repeater::repeatForever)
        .Field("endOnFailure", &Repeater::endOnFailure);
}

TaskStatus Repeater::Tick(TreeRunner& runner) {
    for (;;) {
        TaskStatus s = runner.Run(child());
        if (s == TaskStatus::Running) return s;
        if (!running()) return s;  // stopped from inside (its object switched off): no more rounds
        // Counted after the round, so a count of 0 or less still runs the child once. With count
        // 3, the third finished round returns its own status.
        ++done_;
        if (endOnFailure && s == TaskStatus::Failure) return s;
        if (!repeatForever && done_ >= count) return s;
    }
}

TaskStatus UntilSuccess::Tick(TreeRunner& runner) {
    for (;;) {
        TaskStatus s = runner.Run(child());
        if (s != TaskStatus::Failure || !running()) return s;
    }
}

TaskStatus UntilFailure::Tick(TreeRunner& runner) {
    for (;;) {
        TaskStatus s = runner.Run(child());
        if (s != TaskStatus::Success) return s == TaskStatus::Failure ? TaskStatus::Success : s;
    }
}

TaskStatus Cooldown::Tick(TreeRunner& runner) {
    // A negative until_ means that the child has not finished yet. If it ends at 10 s with a
    // duration of 2, this answers Running until 12 s and then the stored result.
    if (until_ < 0) {
        TaskStatus s = runner.Run(child());
        if (s == TaskStatus::Running) return s;
        result_ = s;
        until_ = Time::Now() + duration.Value();
    }
    return Time::Now() >= until_ ? result_ : TaskStatus::Running;
}

TaskStatus ConditionalEvaluator::Tick(TreeRunner& runner) {
    if (condition_ && (reevaluate || !child().running())) {
        TaskStatus c = runner.Run(*condition_);
        // The condition has to answer within one Tick: Running counts as not met, and it is
        // aborted so that it does not stay active.
        if (c == TaskStatus::Running && condition_->running()) runner.Abort(*condition_);
        if (c != TaskStatus::Success) {
            runner.Abort(child());
            return TaskStatus::Failure;
        }
    }
    return runner.Run(child());
}

TaskStatus ReturnSuccess::Tick(TreeRunner& runner) {
    TaskStatus s = runner.Run(child());
    return s == TaskStatus::Running ? s : TaskStatus::Success;
}

TaskStatus ReturnFailure::Tick(TreeRunner& runner) {
    TaskStatus s = runner.Run(child());
    return s == TaskStatus::Running ? s : TaskStatus::Failure;
}

CT_TASK(Sequence, Composite);
CT_TASK(Selector, Composite);
CT_TASK(RandomSequence, Composite);
CT_TASK(RandomSelector, Composite);
CT_TASK(Parallel, Composite);
CT_TASK(ParallelSelector, Composite);
CT_TASK(TreeReference, Composite);
CT_TASK(Inverter, Decorator);
CT_TASK(Repeater, Decorator);
CT_TASK(UntilSuccess, Decorator);
CT_TASK(UntilFailure, Decorator);
CT_TASK(Cooldown, Decorator);
CT_TASK(ConditionalEvaluator, Decorator);
CT_TASK(ReturnSuccess, Decorator);
CT_TASK(ReturnFailure, Decorator);

}  // namespace ct
