#pragma once
// The single owner of the game's time scale, with freeze locks: while any object holds a lock the
// scale is 0, whatever is wanted; when the last lock goes, the wanted scale comes back.
#include <mutex>
#include <string>
#include <vector>

#include "platform/scene/game_object.h"

namespace ct {

class TimeManager : public Component {
public:
    float preTimeScale = 1;                            ///< the wanted scale
    std::vector<Ref<GameObject>> lockTimeFreezeItems;  ///< objects holding a lock; no duplicates
    bool initialised = false;
    bool willDestroy = false;  ///< this instance is a duplicate being destroyed

    /// 0 while a lock is held, else the wanted scale. Creates the manager when there is none.
    static float scale();
    static void SetScale(float value);
    static bool IsTimeFreeze() { return scale() <= 0.001f; }
    static void FreezeTime(GameObject& item);
    /// Only when a manager exists; it does not create one.
    static void UnFreezeTime(GameObject& item);
    static TimeManager& Instance() { return GetInstance(); }
    static TimeManager* UnSafeInstance();
    /// Whether the manager keeps its object across scene loads (true).
    static bool& dontDestroyOnLoad();

    int lockTimeFreezeItemsCount() const { return static_cast<int>(lockTimeFreezeItems.size()); }
    bool WillBeDestroyed() const { return willDestroy; }
    void AddLockTimeFreezeItem(GameObject& item);
    void RemoveLockTimeFreezeItem(GameObject& item);

    virtual void Init();

    static void Describe(Type<TimeManager>& type);

private:
    static TimeManager& GetInstance();
    void OnCreate() override;
    void OnFrame() override;
};

/// Takes a freeze lock while its object is enabled: always, or in scenes whose name holds a keyword.
class TimeFreezer : public Component {
public:
    bool alwaysFreeze = false;
    bool alwaysUnFreeze = false;
    std::vector<std::string> freezeTimeSceneKeywords;  ///< compared upper-case, by containment

    bool CheckSceneKeywords() const;
    void CheckFreezeTime();
    void CheckUnFreezeTime();
    void FreezeTime() { TimeManager::FreezeTime(gameObject()); }
    void UnFreezeTime() { TimeManager::UnFreezeTime(gameObject()); }
    static void FreezeTime(GameObject& item) { TimeManager::FreezeTime(item); }
    static void UnFreezeTime(GameObject& item) { TimeManager::UnFreezeTime(item); }

    static void Describe(Type<TimeFreezer>& type);

private:
    void OnEnable() override { CheckFreezeTime(); }
    void OnDisable() override { CheckUnFreezeTime(); }
};

}  // namespace ct
