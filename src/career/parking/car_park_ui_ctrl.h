#pragma once
// The HUD of a bus-parking level: the clock and the bus's speed every frame, an info line, the
// pause, win and fail panels and the on-screen control set chosen in the settings. The clock never
// shows less than 00:00, though a late scrape can push the time left below zero.
#include <string>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/game_object.h"

namespace ct {

class CarParkGameRule;
class Text;

class CarParkUICtrl : public Component {
public:
    Ref<CarParkGameRule> gameRule;
    Ref<Text> gameTimeText, carSpeedText, infoText;
    Ref<GameObject> pause, win, fail;
    Ref<Text> starBonue, timeBonus, totalBonus;
    Ref<Text> starInfo, timeInfo;
    Ref<GameObject> blackmask;
    std::vector<Ref<GameObject>> ctrls;  ///< one control set per control scheme

    void ShowInfo(const std::string& info);
    void OpenPause();
    void ClosePause();
    void OpenWin();
    void OpenFail();
    void SetWinInfo(int starBonus, int timeBonus, const std::string& starLine, const std::string& timeLine);
    /// Shows only the control set of the saved "CtrlType".
    void FreashCtrl();

    /// The clock text of `seconds` left: "mm:ss", from 00:00 up.
    static std::string ClockText(float seconds);

    static void Describe(Type<CarParkUICtrl>& type);

private:
    void OnStart() override;
    void OnFrame() override;
};

}  // namespace ct
