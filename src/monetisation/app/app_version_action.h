#pragma once
// Actions that run once per install when a given version of the game first starts. The ads hub
// creates the runner at start-up.
#include <functional>
#include <string>
#include <vector>

#include "platform/scene/game_object.h"

namespace ct {

class AppVersionAction : public Component {
public:
    struct VersionAction {
        std::string versionName, versionCode;
        std::function<void()> additionAction;

        /// The saved marker: "VersionAction (" + name + ":" + code + ")".
        std::string Key() const { return "VersionAction (" + versionName + ":" + versionCode + ")"; }
        /// Runs each record's action unless its marker is set; the marker is set before it runs, so
        /// an action that throws is not tried again.
        static void CheckAndInvoke(const std::vector<VersionAction>& actions);
        void CheckAndInvokeVersionAction() const;
    };

    /// This build's actions.
    std::vector<VersionAction> SetVersionActions();
    void VersionCode_1_Action() {}
    void VersionCode_2_Action() {}

    static void Describe(Type<AppVersionAction>&) {}

private:
    void OnStart() override { VersionAction::CheckAndInvoke(SetVersionActions()); }
};

}  // namespace ct
