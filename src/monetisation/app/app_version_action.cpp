/*
 * Goes through a list of version records and runs each one's action unless Prefs marks it as done.
 */
#include "monetisation/app/app_version_action.h"

#include <exception>

#include "platform/core/log.h"
#include "platform/storage/prefs.h"

namespace ct {

std::vector<AppVersionAction::VersionAction> AppVersionAction::SetVersionActions() {
    // This build has nothing to do once; VersionCode_1_Action and VersionCode_2_Action stand ready.
    return {};
}

void AppVersionAction::VersionAction::CheckAndInvoke(const std::vector<VersionAction>& actions) {
    for (const VersionAction& action : actions) action.CheckAndInvokeVersionAction();
    Log::Info("End VersionAction Checker");
}

void AppVersionAction::VersionAction::CheckAndInvokeVersionAction() const {
    const std::string k = Key();
    if (Prefs::GetInt(k, 0) == 1) {
        Log::Info(k + " Has Been Invoke Addition Action");
        return;
    }
    // A record without an action is marked too, so giving the same name and code an action later
    // has no effect on installs that already ran it.
    Prefs::SetInt(k, 1);
    try {
        Log::Info(k + " begin Invoke Addition Action");
        if (additionAction) additionAction();
        Log::Info(k + " end Invoke Addition Action");
    } catch (const std::exception& e) {
        Log::Error(k + " exception Invoke Addition Action : " + e.what());
    } catch (...) {
        Log::Error(k + " exception Invoke Addition Action : unknown");
    }
}

CT_COMPONENT(AppVersionAction);

}  // namespace ct
