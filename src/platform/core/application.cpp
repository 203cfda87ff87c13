/*
 * Builds a run of the game, drives its frames and takes it down again. The constructor makes the
 * run current and then creates its parts; Frame advances the clocks, catches physics up and
 * alternates the world's hook lists with the phase callbacks that were registered through
 * AddPhase. The order inside Frame is the contract between the parts: each step sees what the
 * earlier ones did in the same frame. The destructor makes the run current again while it unloads,
 * saves and destroys.
 */
#include "platform/core/application.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <stdexcept>

#include "platform/assets/assets.h"
#include "platform/scene/component.h"
#include "platform/scene/scene.h"
#include "platform/scene/type.h"
#include "platform/scene/world.h"
#include "platform/storage/prefs.h"

namespace ct {

namespace {
// The run that CurrentLogger and Current() answer for. Runs may nest: each remembers the one it
// displaced in previous_.
Application* gCurrent = nullptr;

Logger& FallbackLogger() {
    static Logger logger;  // only for lines written while no game runs
    return logger;
}

DateTime LocalNow() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    // tm_year counts from 1900 and tm_mon from 0, so 125 and 0 become year 2025, month 1.
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}
}  // namespace

Logger& CurrentLogger() { return gCurrent ? gCurrent->log : FallbackLogger(); }

Application& Application::Current() {
    if (!gCurrent) throw std::logic_error("no game is running");
    return *gCurrent;
}

Application* Application::TryCurrent() { return gCurrent; }

size_t Application::NewServiceSlot() {
    static std::atomic<size_t> next{0};
    return next++;
}

Application::Application(AppOptions options, std::unique_ptr<PrefsBackend> prefs)
    : options_(std::move(options)) {
    previous_ = gCurrent;
    // Set before the parts are built, so that code they call can already reach this run and its
    // log.
    gCurrent = this;
    random.Seed(options_.seed);
    startDate_ = options_.date ? *options_.date : LocalNow();
    world_ = std::make_unique<World>();
    scenes_ = std::make_unique<SceneManager>();
    assets_ = std::make_unique<Assets>(options_.assetsDir);
    prefs_ = std::make_unique<PrefStore>(prefs ? std::move(prefs) : std::make_unique<MemoryPrefsBackend>());
    TypeInfo::DescribeAll();
    auto start = std::chrono::steady_clock::now();
    realClock_ = [start] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
}

Application::~Application() {
    Application* outer = gCurrent;
    // Teardown code looks things up through Current(), so it must find this run even when another
    // one is current.
    gCurrent = this;
    scenes_->UnloadAll();
    world_->FlushDestroyed();
    prefs_->Commit();
    prefs_->AwaitCommitted();  // told to this game's log while it still stands
    // Services go before the objects' storage, last made first.
    for (auto it = serviceOrder_.rbegin(); it != serviceOrder_.rend(); ++it) {
        // Taken out of the table before it goes: its destructor may look services up.
        std::unique_ptr<HolderBase> dying = std::move(services_[*it].owner);
        services_[*it].value = nullptr;
        dying.reset();
    }
    phases_.clear();
    scenes_.reset();
    world_.reset();
    // If this run was the current one, the run it displaced comes back; otherwise the one that was
    // current stays so.
    gCurrent = outer == this ? previous_ : outer;
}

int Application::AddPhase(Phase phase, std::function<void()> run) {
    phases_.push_back({nextPhase_, phase, std::move(run)});
    return nextPhase_++;
}

void Application::RemovePhase(int id) {
    // The entry is emptied, not erased, because RunPhase may be walking the list by index.
    // RunPhase drops empty entries when it ends.
    for (auto& p : phases_)
        if (p.id == id) p.run = nullptr;
}

void Application::RunPhase(Phase phase) {
    // The count is taken once, so a callback added during the walk first runs at a later one.
    // Indexes stay good if adding it moves the vector's storage.
    const size_t n = phases_.size();
    for (size_t i = 0; i < n; ++i)
        if (phases_[i].phase == phase && phases_[i].run) {
            auto run = phases_[i].run;  // it may remove itself
            run();
        }
    std::erase_if(phases_, [](auto& p) { return !p.run; });
}

void Application::Frame(float unscaledDelta) {
    using Clock = std::chrono::steady_clock;
    Clock::time_point mark = Clock::now();
    auto partDone = [&](FramePart part) {
        const Clock::time_point now = Clock::now();
        frameParts_[static_cast<size_t>(part)] = std::chrono::duration<double>(now - mark).count();
        mark = now;
    };
    TimeState& t = time;
    unscaledDelta = std::max(0.f, unscaledDelta);
    t.realTime = realClock_();
    t.unscaledDelta = unscaledDelta;
    t.unscaledTime += unscaledDelta;
    // A long frame is cut before scaling: with maximumDelta 0.1 and scale 0.5, a frame of 0.3 s
    // moves game time by 0.05 s, while unscaledTime gets the full 0.3.
    const float delta = std::min(unscaledDelta, t.maximumDelta) * t.scale;
    t.time += delta;
    t.frameCount++;

    RunPhase(Phase::Input);
    partDone(FramePart::Input);

    // Physics steps catch game time up, 0.02 s each; inside one, the frame time is the step's.
    t.delta = t.fixedDelta;
    t.stepsLeft = 0;
    // Counts the steps that are due before running them. With fixedTime 1.00, fixedDelta 0.02 and
    // time 1.05, the steps at 1.02 and 1.04 are due and 1.06 is not. The 1e-9 keeps rounding from
    // putting off a step that falls exactly on the frame's time.
    for (double at = t.fixedTime + t.fixedDelta; at <= t.time + 1e-9; at += t.fixedDelta) ++t.stepsLeft;
    for (; t.stepsLeft > 0; --t.stepsLeft) {
        t.fixedTime += t.fixedDelta;
        t.inStep = true;
        world_->RunList(kListStep);
        world_->routines().StepPhysics();
        RunPhase(Phase::Step);
        t.inStep = false;
    }
    t.delta = delta;
    // A running average: 0.020 followed by a frame of 0.030 gives 0.022. Frames of no length leave
    // it alone.
    if (unscaledDelta > 0) t.smoothDelta = t.smoothDelta * 0.8f + delta * 0.2f;
    partDone(FramePart::Physics);

    world_->RunStarts();
    world_->RunList(kListFrame);
    world_->RunTimedCalls();
    world_->routines().StepFrame();
    partDone(FramePart::Hooks);
    RunPhase(Phase::Trees);
    partDone(FramePart::Trees);
    RunPhase(Phase::Tweens);
    partDone(FramePart::Tweens);
    RunPhase(Phase::Animation);
    world_->RunList(kListLateFrame);
    partDone(FramePart::Animation);
    RunPhase(Phase::Draw);
    world_->RunList(kListGui);
    partDone(FramePart::Draw);
    world_->routines().StepEndOfFrame();
    world_->FlushDestroyed();
    scenes_->Update();
    partDone(FramePart::EndOfFrame);
    RunPhase(Phase::Save);
    prefs_->Commit();
    partDone(FramePart::Save);
}

void Application::Pause(bool paused) {
    for (Component* c : world_->FindObjectsOfType(TypeOf<Component>(), false))
        world_->Guard(*c, "pause", [&] { Hooks::Pause(*c, paused); });
}

void Application::Focus(bool focused) {
    for (Component* c : world_->FindObjectsOfType(TypeOf<Component>(), false))
        world_->Guard(*c, "focus", [&] { Hooks::Focus(*c, focused); });
}

}  // namespace ct
