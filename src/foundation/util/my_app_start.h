#pragma once
// A stand-alone start-up script for the ad network, used by the developers' ad test scene.
#include <string>

#include "platform/scene/game_object.h"

namespace ct {

class MyAppStart : public Component {
public:
    std::string uniqueUserId = "demo-user-0001";
    /// The network's key for this game: a deployment setting (CROSSTOWN_ADS_APP_KEY).
    std::string appKey = DefaultAppKey();
    bool setAdaptersDebug = false;

    static std::string DefaultAppKey();
    static void Describe(Type<MyAppStart>& type);

private:
    void OnStart() override;
    void OnPause(bool paused) override;
};

}  // namespace ct
