/*
 * Keeps the wanted time scale apart from the one in effect, so that a freeze can override it
 * without losing it. SetScale records the wanted value and applies it at once if no lock is held.
 * Adding or removing a lock only edits the list; OnFrame then brings the engine's scale into line,
 * to 0 or back to the wanted value. TimeFreezer takes and releases locks for its own object as it
 * is enabled and disabled. The single manager is found or created on demand through the
 * per-application state.
 */
#include "foundation/time/time_manager.h"

#include <algorithm>

#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/core/text.h"
#include "platform/core/time.h"
#include "platform/scene/scene.h"
#include "platform/scene/world.h"

namespace ct {

namespace {
/// What is one per process: the instance and its creation guard.
struct TimeManagerState {
    Ref<TimeManager> instance;
    bool dontDestroyOnLoad = true;
    std::mutex instanceLock;
};
TimeManagerState& State() { return Application::Current().Get<TimeManagerState>(); }
}  // namespace

bool& TimeManager::dontDestroyOnLoad() { return State().dontDestroyOnLoad; }

TimeManager* TimeManager::UnSafeInstance() { return State().instance.get(); }

// Returns the registered manager if it is alive, else adopts one from the scene, else creates one
// on a new object.
TimeManager& TimeManager::GetInstance() {
    auto& state = State();
    if (TimeManager* live = state.instance.get()) return *live;
    std::lock_guard guard(state.instanceLock);
    auto found = Application::Current().world().FindObjectsOfType(TypeOf<TimeManager>(), false);
    if (!found.empty()) {
        // The first one found is adopted, and the objects of the others are destroyed whole, not
        // just their components.
        state.instance = static_cast<TimeManager*>(found.front());
        for (size_t i = 1; i < found.size(); ++i) Object::Destroy(&found[i]->gameObject());
    }
    if (!state.instance) {
        GameObject& go = GameObject::Create("TimeManager");
        auto& manager = go.AddComponent<TimeManager>();
        state.instance = &manager;
        // OnCreate also calls Init when it registers the instance; the `initialised` flag makes a
        // repeated call harmless.
        manager.Init();
    }
    return *state.instance;
}

void TimeManager::OnCreate() {
    auto& state = State();
    if (TimeManager* other = state.instance.get(); other && other != this) {
        // Destruction may take effect later, so the flag stops this duplicate's OnFrame from
        // writing the time scale until then.
        willDestroy = true;
        Object::Destroy(&gameObject());
        return;
    }
    if (!state.instance) {
        state.instance = this;
        Init();
    }
    // Applied to the root object, so the whole hierarchy the manager sits in is kept.
    if (state.dontDestroyOnLoad) SceneManager::DontDestroyOnLoad(transform().root().gameObject());
}

void TimeManager::Init() {
    // A second run could read the engine's scale during a freeze and store 0 as the wanted scale.
    if (initialised) return;
    initialised = true;
    preTimeScale = Time::Scale();
    gameObject().SetName("TimeManager");
}

float TimeManager::scale() {
    TimeManager& m = GetInstance();
    // Worked out from the lock list, not read from the engine, so it gives 0 as soon as a lock is
    // added, before OnFrame applies it.
    return m.lockTimeFreezeItems.empty() ? m.preTimeScale : 0.f;
}

void TimeManager::SetScale(float value) {
    TimeManager& m = GetInstance();
    m.preTimeScale = value;
    // Under a lock the value is only remembered: setting 2 during a freeze leaves time stopped,
    // and 2 applies once the last lock is gone.
    if (m.lockTimeFreezeItems.empty() && Time::Scale() != value) Time::SetScale(value);
}

void TimeManager::FreezeTime(GameObject& item) { GetInstance().AddLockTimeFreezeItem(item); }

void TimeManager::UnFreezeTime(GameObject& item) {
    if (TimeManager* m = UnSafeInstance()) m->RemoveLockTimeFreezeItem(item);
}

void TimeManager::AddLockTimeFreezeItem(GameObject& item) {
    // Locks are not counted: an object that freezes twice is released by a single unfreeze.
    Ref<GameObject> ref(item);
    if (std::find(lockTimeFreezeItems.begin(), lockTimeFreezeItems.end(), ref) == lockTimeFreezeItems.end())
        lockTimeFreezeItems.push_back(ref);
}

void TimeManager::RemoveLockTimeFreezeItem(GameObject& item) {
    std::erase(lockTimeFreezeItems, Ref<GameObject>(item));
}

void TimeManager::OnFrame() {
    if (willDestroy) return;
    if (lockTimeFreezeItems.empty()) {
        // Also undoes changes made to the engine's scale elsewhere, so a lasting change has to go
        // through SetScale.
        if (Time::Scale() != preTimeScale) {
            Time::SetScale(preTimeScale);
            Log::Info("Fix TimeSale :" + ToText(preTimeScale));
        }
        return;
    }
    // Dead locks are dropped only after this, so time stays frozen for this frame and resumes on
    // the next.
    Time::SetScale(0);
    // Locks of destroyed objects lapse.
    std::erase_if(lockTimeFreezeItems, [](const Ref<GameObject>& r) { return !r; });
}

void TimeManager::Describe(Type<TimeManager>& type) {
    type.Field("preTimeScale", &TimeManager::preTimeScale)
        .Method("Init", &TimeManager::Init)
        .Method("scale", &TimeManager::scale)
        .Method("SetScale", &TimeManager::SetScale)
        .Method("IsTimeFreeze", &TimeManager::IsTimeFreeze);
}

bool TimeFreezer::CheckSceneKeywords() const {
    // Both sides are upper-cased, so the keyword "boss" matches a scene named "BigBossRoom".
    const std::string scene = ToUpper(SceneManager::GetActiveScene().name());
    for (auto& k : freezeTimeSceneKeywords)
        if (Contains(scene, ToUpper(k))) return true;
    return false;
}

void TimeFreezer::CheckFreezeTime() {
    if (alwaysFreeze || CheckSceneKeywords()) TimeManager::FreezeTime(gameObject());
}

void TimeFreezer::CheckUnFreezeTime() {
    // Separate from `alwaysFreeze`: with only that flag set and no keyword match, disabling keeps
    // the lock until UnFreezeTime is called or the object is destroyed.
    if (alwaysUnFreeze || CheckSceneKeywords()) TimeManager::UnFreezeTime(gameObject());
}

void TimeFreezer::Describe(Type<TimeFreezer>& type) {
    // The casts select the member overloads without arguments over the static ones taking an
    // object.
    type.Field("alwaysFreeze", &TimeFreezer::alwaysFreeze)
        .Field("alwaysUnFreeze", &TimeFreezer::alwaysUnFreeze)
        .Field("freezeTimeSceneKeywords", &TimeFreezer::freezeTimeSceneKeywords)
        .Method("FreezeTime", static_cast<void (TimeFreezer::*)()>(&TimeFreezer::FreezeTime))
        .Method("UnFreezeTime", static_cast<void (TimeFreezer::*)()>(&TimeFreezer::UnFreezeTime));
}

CT_COMPONENT(TimeManager);
CT_COMPONENT(TimeFreezer);

}  // namespace ct
