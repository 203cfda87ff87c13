/*
 * Switches the device's sleep timeout as the engine reports start, pause, focus and quit. Start,
 * resume and gained focus go through SetScreenNeverSleep; pause, lost focus and quit go through
 * SetScreenSleepWithSystemSetting; either one does nothing when its flag is off. The surviving
 * component is held in SleepState, which belongs to the Application: OnStart registers it and
 * OnDestroy clears it.
 */
#include "monetisation/app/screen_sleep_manager.h"

#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/core/screen.h"
#include "platform/core/text.h"
#include "platform/scene/scene.h"

namespace ct {

namespace {
struct SleepState {
    Ref<ScreenSleepManager> instance;
};
SleepState& S() { return Application::Current().Get<SleepState>(); }
}  // namespace

ScreenSleepManager* ScreenSleepManager::instance() { return S().instance.get(); }

void ScreenSleepManager::OnStart() {
    // A second manager, say from a scene loaded again, destroys its whole object and returns
    // before it touches the registration or the timeout.
    if (S().instance && S().instance.get() != this) {
        Object::Destroy(&gameObject());
        return;
    }
    S().instance = this;
    SceneManager::DontDestroyOnLoad(gameObject());
    SetScreenNeverSleep();
}

void ScreenSleepManager::OnDestroy() {
    // The test matters when a duplicate dies: its OnDestroy must leave the first manager
    // registered.
    if (S().instance.get() == this) S().instance = {};
}

void ScreenSleepManager::SetScreenNeverSleep() {
    // With the flag off the timeout keeps whatever value it had.
    if (disableScreenSleepWhenFocuson) Screen::SetSleepTimeout(Screen::kNeverSleep);
}

void ScreenSleepManager::SetScreenSleepWithSystemSetting() {
    if (enableScreenSlepWhenQuit) Screen::SetSleepTimeout(Screen::kSystemSetting);
}

// Reads the timeout back from the screen, so it has to be called after the setter to log the new
// value.
void ScreenSleepManager::Report(const char* event, bool flag) const {
    Log::Info(std::string("ScreenSleepManager ") + event + " : " + ToText(flag) +
              " --> sleepTimeout : " + ToText(Screen::sleepTimeout()));
}

void ScreenSleepManager::OnPause(bool paused) {
    if (paused) {
        SetScreenSleepWithSystemSetting();
        Report("OnApplicationPause", enableScreenSlepWhenQuit);
    } else {
        SetScreenNeverSleep();
        Report("OnApplicationResume", disableScreenSleepWhenFocuson);
    }
}

void ScreenSleepManager::OnFocus(bool focused) {
    if (focused) {
        SetScreenNeverSleep();
        Report("OnApplicationFocus", disableScreenSleepWhenFocuson);
    } else {
        SetScreenSleepWithSystemSetting();
        Report("OnApplicationLostFocus", enableScreenSlepWhenQuit);
    }
}

void ScreenSleepManager::OnQuit() {
    SetScreenSleepWithSystemSetting();
    Report("OnApplicationQuit", enableScreenSlepWhenQuit);
}

void ScreenSleepManager::OnReset() { gameObject().SetName("ScreenSleepManager"); }

void ScreenSleepManager::Describe(Type<ScreenSleepManager>& type) {
    type.Field("disableScreenSleepWhenFocuson", &ScreenSleepManager::disableScreenSleepWhenFocuson)
        .Field("enableScreenSlepWhenQuit", &ScreenSleepManager::enableScreenSlepWhenQuit)
        .Method("SetScreenNeverSleep", &ScreenSleepManager::SetScreenNeverSleep)
        .Method("SetScreenSleepWithSystemSetting", &ScreenSleepManager::SetScreenSleepWithSystemSetting);
}

CT_COMPONENT(ScreenSleepManager);

}  // namespace ct
