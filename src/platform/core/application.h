#pragma once
// The running game. Everything that is "one per process" lives here, so a test can stop the game and
// start it again in one process: the log, the clocks, the generator, the objects and scenes, the
// saved values, the assets and every service that the platform's parts create on first use.
#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/time.h"

namespace ct {

class World;
class SceneManager;
class PrefStore;
class PrefsBackend;
class Assets;

struct AppOptions {
    std::filesystem::path assetsDir;  ///< the game's read-only assets
    std::filesystem::path dataDir;    ///< saves and screenshots
    std::filesystem::path cacheDir;   ///< downloads that may be thrown away
    uint64_t seed = 1;
    std::optional<DateTime> date;  ///< the calendar at start; the real one when absent
    bool headless = false;         ///< no window: nothing is drawn unless a picture is asked for
    bool editMode = false;         ///< opened by the editor: edit-mode hooks run, destruction is at once
    std::string productName = "Crosstown";  ///< as players see it: window title, gallery folder
};

/// The frame phases that the platform's parts join, in the order they run within a frame.
enum class Phase {
    Input,      ///< devices into named controls
    Step,       ///< once per physics step, after the step hooks: the simulation and its contacts
    Trees,      ///< behaviour trees
    Tweens,     ///< tweens and delayed calls
    Animation,  ///< animation and IK
    Draw,       ///< drawing and presenting
    Save,       ///< after scene changes: committing saved values
    Count
};

/// The parts of a frame as a timing run tells them apart, in the order they run.
enum class FramePart {
    Input,
    Physics,  ///< the physics steps with their hooks and contacts
    Hooks,    ///< first-frame and frame hooks, timed calls, routines
    Trees,
    Tweens,
    Animation,   ///< animation and IK, late hooks
    Draw,        ///< drawing (or culling, with no display) and the immediate-mode GUI
    EndOfFrame,  ///< end-of-frame routines, destruction, the scene change
    Save,
    Count
};

class Application {
public:
    explicit Application(AppOptions options, std::unique_ptr<PrefsBackend> prefs = nullptr);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    /// The running application; throws when there is none.
    static Application& Current();
    static Application* TryCurrent();

    const AppOptions& options() const { return options_; }
    DateTime StartDate() const { return startDate_; }

    Logger log;
    TimeState time;
    RandomGenerator random;

    World& world() { return *world_; }
    SceneManager& scenes() { return *scenes_; }
    PrefStore& prefs() { return *prefs_; }
    Assets& assets() { return *assets_; }

    /// A service of this run, created on first use and destroyed with the run, last created first.
    template <class T>
    T& Get() {
        const size_t slot = ServiceSlot<T>();
        if (slot < services_.size() && services_[slot].value) return *static_cast<T*>(services_[slot].value);
        // Made before it is placed: its constructor may ask for other services, which grows the table.
        auto holder = std::make_unique<Holder<T>>();
        T& ref = holder->value;
        if (slot >= services_.size()) services_.resize(slot + 1);
        services_[slot] = {std::move(holder), &ref};
        serviceOrder_.push_back(slot);
        return ref;
    }
    template <class T>
    T* Find() {
        const size_t slot = ServiceSlot<T>();
        return slot < services_.size() ? static_cast<T*>(services_[slot].value) : nullptr;
    }

    int AddPhase(Phase phase, std::function<void()> run);
    void RemovePhase(int id);

    /// Where real time comes from: seconds since start. The playtest driver gives a virtual clock.
    void SetRealClock(std::function<double()> clock) { realClock_ = std::move(clock); }
    /// One frame of `unscaledDelta` seconds.
    void Frame(float unscaledDelta);
    void Quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }
    /// Tells every component that the application was paused or resumed, or lost or got focus.
    void Pause(bool paused);
    void Focus(bool focused);
    /// Real seconds (steady clock) that each part of the last frame took, by FramePart. For timing runs
    /// only: nothing in the game reads it.
    const std::array<double, static_cast<size_t>(FramePart::Count)>& lastFrameParts() const {
        return frameParts_;
    }

private:
    struct HolderBase {
        virtual ~HolderBase() = default;
    };
    template <class T>
    struct Holder : HolderBase {
        T value;
    };
    struct Service {
        std::unique_ptr<HolderBase> owner;
        void* value = nullptr;
    };
    /// Each service type's place in the table, the same in every run of the process: services are
    /// looked up every frame by hot code, so a lookup is an index, not a hash of the type's name.
    static size_t NewServiceSlot();
    template <class T>
    static size_t ServiceSlot() {
        static const size_t slot = NewServiceSlot();
        return slot;
    }
    void RunPhase(Phase phase);
    void Step();

    AppOptions options_;
    DateTime startDate_;
    Application* previous_ = nullptr;
    std::unique_ptr<World> world_;
    std::unique_ptr<SceneManager> scenes_;
    std::unique_ptr<PrefStore> prefs_;
    std::unique_ptr<Assets> assets_;
    std::vector<Service> services_;     ///< by ServiceSlot; empty where none was made
    std::vector<size_t> serviceOrder_;  ///< slots in the order they were made
    struct PhaseHook {
        int id;
        Phase phase;
        std::function<void()> run;
    };
    std::vector<PhaseHook> phases_;
    int nextPhase_ = 1;
    std::function<double()> realClock_;
    double stepAccumulator_ = 0;
    bool quitRequested_ = false;
    std::array<double, static_cast<size_t>(FramePart::Count)> frameParts_{};
};

}  // namespace ct
