#pragma once
// The title screen: makes sure the data hub is there, shows the title panel, and offers the
// settings panel, the help screen and play.
#include "platform/scene/game_object.h"

namespace ct {

class Cover : public Component {
public:
    bool isSettingOpen = false;

    void OnSetting();
    void OnCloseSetting();
    void OnHelp();
    void OnPlayer();

    static void Describe(Type<Cover>& type);

private:
    void OnStart() override;
};

}  // namespace ct
