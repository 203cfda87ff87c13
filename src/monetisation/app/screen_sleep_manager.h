#pragma once
// Keeps the screen awake while the game has the player's attention and hands the choice back to the
// device when the game is paused, loses focus or quits. One per process; it survives scene loads.
#include "platform/scene/game_object.h"

namespace ct {

class ScreenSleepManager : public Component {
public:
    bool disableScreenSleepWhenFocuson = true;  ///< never sleep while the game is in front
    bool enableScreenSlepWhenQuit = true;       ///< the device's setting while it is not

    static ScreenSleepManager* instance();
    void SetScreenNeverSleep();
    void SetScreenSleepWithSystemSetting();

    static void Describe(Type<ScreenSleepManager>& type);

private:
    void OnStart() override;
    void OnDestroy() override;
    void OnPause(bool paused) override;
    void OnFocus(bool focused) override;
    void OnQuit() override;
    void OnReset() override;
    void Report(const char* event, bool flag) const;
};

}  // namespace ct
