/*
 * At creation, picks the bus or the open-world root by the saved level number, which is first set
 * back to 1 if the data has no such level, and activates that root.
 */
#include "career/levels/level_kind_switch.h"

#include <algorithm>

#include "foundation/data/data_hub.h"
#include "platform/core/log.h"

namespace ct {

CT_COMPONENT(LevelKindSwitch);

void LevelKindSwitch::Describe(Type<LevelKindSwitch>& type) {
    type.Field("openWorld", &LevelKindSwitch::openWorld)
        .Field("parking", &LevelKindSwitch::parking)
        .Field("busLevels", &LevelKindSwitch::busLevels)
        .Method("IsBusLevel", &LevelKindSwitch::IsBusLevel);
}

bool LevelKindSwitch::IsBusLevel(int level) const {
    return std::find(busLevels.begin(), busLevels.end(), level) != busLevels.end();
}

void LevelKindSwitch::OnCreate() {
    auto user = Main::Sington().GetUserData();
    // A saved level that the data no longer has (a save from another build) starts the first one.
    if (Main::Sington().GetNowLevelData(user->nowlevel)->Key().empty()) {
        Log::Warning("Level {} is not in this game: level 1 instead", user->nowlevel.get());
        user->nowlevel = 1;
    }
    // Read after the reset above, so a replaced level is judged as level 1.
    const int level = user->nowlevel;
    const bool bus = IsBusLevel(level);
    GameObject* off = bus ? openWorld.get() : parking.get();
    GameObject* on = bus ? parking.get() : openWorld.get();
    // The other root goes off before the chosen one comes on, so the two are not active together
    // even if the scene left one of them on.
    if (off) off->SetActive(false);
    if (!on) {
        Log::Error("Level {} has no {} root in this scene", level, bus ? "parking" : "open-world");
        return;
    }
    Log::Info("Level {} is {}", level, bus ? "a bus level" : "an open-world level");
    on->SetActive(true);
}

}  // namespace ct
