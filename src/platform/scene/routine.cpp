/*
 * Runs component-owned coroutines: awaiting something stores a wait kind plus a deadline,
 * condition or child in the promise, and a later step resumes the frame once that wait is over.
 * Start takes the handle out of a Routine and runs it to its first wait; after that, Step advances
 * entries by phase. An entry holds the outermost handle only, as awaited routines hang off their
 * parent's promise. Ended entries are emptied in place and erased at the end of a Step, so indexes
 * stay valid while routines start and stop one another.
 */
#include "platform/scene/routine.h"

#include <algorithm>

#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/scene/component.h"
#include "platform/scene/world.h"

namespace ct {

// The deadline is absolute: at game time 10, Wait(0.5f) sets until to 10.5, and the first frame
// step at or past that resumes the routine.
std::suspend_always Routine::promise_type::await_transform(Wait w) {
    until = Time::Now() + w.seconds;
    return Set(Kind::GameTime);
}

std::suspend_always Routine::promise_type::await_transform(WaitRealtime w) {
    until = Time::UnscaledNow() + w.seconds;
    return Set(Kind::RealTime);
}

// Takes the frame over from c, so this promise destroys it from here on. An empty routine has
// nothing to run and becomes a wait for the next frame.
std::suspend_always Routine::promise_type::await_transform(Routine c) {
    if (child) child.destroy();
    child = c.Release();
    return Set(child ? Kind::Child : Kind::Frame);
}

Scheduler::~Scheduler() {
    for (auto& e : entries_)
        if (e.handle) e.handle.destroy();
}

RoutineId Scheduler::Start(Component& owner, Routine routine, std::string method) {
    Routine::Handle h = routine.Release();
    if (!h) return 0;
    RoutineId id = nextId_++;
    entries_.push_back({id, &owner, h, std::move(method)});
    // A routine runs at once up to its first wait.
    size_t index = entries_.size() - 1;
    // Looked up by index because the first run may start further routines and so move the entries.
    // The id is returned even if the routine has already ended.
    if (!Advance(entries_[index], Kind::None, true)) Finish(index);
    return id;
}

bool Scheduler::Running(RoutineId id) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [id](const Entry& e) { return e.id == id && e.handle; });
}

void Scheduler::Stop(RoutineId id) {
    for (size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].id == id && entries_[i].handle) Finish(i);
}

void Scheduler::StopAll(const Component& owner) {
    for (size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].owner == &owner && entries_[i].handle) Finish(i);
}

void Scheduler::StopNamed(const Component& owner, const std::string& method) {
    for (size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].owner == &owner && entries_[i].handle && entries_[i].method == method) Finish(i);
}

void Scheduler::Finish(size_t index) {
    Entry& e = entries_[index];
    if (!e.handle) return;
    if (std::find(running_.begin(), running_.end(), e.id) != running_.end()) {
        // Stopped while it runs: its frame is destroyed once it has suspended.
        if (std::find(stopRequested_.begin(), stopRequested_.end(), e.id) == stopRequested_.end())
            stopRequested_.push_back(e.id);
        return;
    }
    // The entry is emptied before the destroy, as destructors in the frame may call back into the
    // scheduler.
    auto h = e.handle;
    e.handle = {};
    e.owner = nullptr;
    h.destroy();
}

namespace {
bool Ready(Routine::promise_type& p, Routine::promise_type::Kind phase) {
    using Kind = Routine::promise_type::Kind;
    switch (p.kind) {
        case Kind::Frame:
            // A wait begun in frame 41 has until = 41 and is over from frame 42 on.
            return phase == Kind::Frame && Time::FrameCount() > static_cast<int64_t>(p.until);
        case Kind::GameTime:
            return phase == Kind::Frame && Time::Now() >= p.until;
        case Kind::RealTime:
            return phase == Kind::Frame && Time::UnscaledNow() >= p.until;
        case Kind::EndOfFrame:
            return phase == Kind::EndOfFrame;
        case Kind::Step:
            return phase == Kind::Step;
        case Kind::Until:
            // The phase is tested first, so a condition is called in the frame phase only.
            return phase == Kind::Frame && p.condition && p.condition();
        default:
            return phase == Kind::Frame;
    }
}
}  // namespace

bool Scheduler::Advance(Entry& entry, Kind phase, bool fresh) {
    // Copied out because resuming may start routines, which can reallocate entries_ and leave
    // entry dangling.
    const RoutineId id = entry.id;
    Component* owner = entry.owner;
    std::vector<Routine::Handle> chain{entry.handle};
    while (chain.back().promise().child) chain.push_back(chain.back().promise().child);
    auto& world = Application::Current().world();
    bool ok = true;
    bool ready = fresh;
    // A condition is user code and may throw, so it is checked under the guard; a failure there
    // ends the routine.
    if (!fresh) ok = world.Guard(*owner, "routine", [&] { ready = Ready(chain.back().promise(), phase); });
    if (!ok) return false;
    if (!ready) return true;
    // Bounds the resumes within one step. A loop awaiting a child that returns at once costs two
    // resumes a turn, so it is stopped after about 500 turns.
    for (int guard = 0; guard < 1000; ++guard) {
        auto inner = chain.back();
        auto& p = inner.promise();
        p.kind = Kind::None;
        running_.push_back(id);
        inner.resume();
        running_.pop_back();
        if (auto it = std::find(stopRequested_.begin(), stopRequested_.end(), id);
            it != stopRequested_.end()) {
            stopRequested_.erase(it);
            return false;
        }
        // Checked before done(), because a frame that threw also counts as done. An error in a
        // child ends the whole chain; the parent does not get to catch it.
        if (p.error) {
            try {
                std::rethrow_exception(p.error);
            } catch (const std::exception& ex) {
                world.LogCaught(*owner, "routine", ex.what());
            } catch (...) {
                world.LogCaught(*owner, "routine", "unknown exception");
            }
            return false;
        }
        if (inner.done()) {
            if (chain.size() == 1) return false;
            chain.pop_back();
            auto& parent = chain.back().promise();
            parent.child.destroy();
            // Cleared so that the parent's promise does not destroy the child a second time.
            parent.child = {};
            continue;  // the parent goes on at once
        }
        if (p.kind == Kind::Child) {
            chain.push_back(p.child);
            continue;  // the child starts at once
        }
        if (p.kind == Kind::Frame) p.until = static_cast<double>(Time::FrameCount());
        return true;
    }
    Log::Error("{}: a routine went on waiting for routines that end at once; stopped", owner->name());
    return false;
}

void Scheduler::Step(Kind phase) {
    // Routines started during this step lie past n: they have already run to their first wait and
    // get their next turn in a later step.
    const size_t n = entries_.size();
    for (size_t i = 0; i < n; ++i) {
        if (!entries_[i].handle) continue;
        if (!Advance(entries_[i], phase, false)) {
            if (entries_[i].handle) {
                auto h = entries_[i].handle;
                entries_[i].handle = {};
                entries_[i].owner = nullptr;
                h.destroy();
            }
        }
    }
    std::erase_if(entries_, [](const Entry& e) { return !e.handle; });
}

void Scheduler::StepFrame() { Step(Kind::Frame); }
void Scheduler::StepEndOfFrame() { Step(Kind::EndOfFrame); }
void Scheduler::StepPhysics() { Step(Kind::Step); }

}  // namespace ct
