/*
 * Handles what the player does on the title screen. The settings handler toggles its panel by
 * isSettingOpen, while the close handler hides it outright; panels are addressed by tween name,
 * and help and play leave for other scenes.
 */
#include "career/title/cover.h"

#include "foundation/data/data_hub.h"
#include "foundation/scene/loading.h"
#include "foundation/scene/scene_fades.h"
#include "ui/ui_tween.h"

namespace ct {

void Cover::OnStart() {
    Main::Sington();
    UITween::ShowTween("Cover");
}

void Cover::OnSetting() {
    if (isSettingOpen) {
        isSettingOpen = false;
        UITween::HideTween("Setting");
    } else {
        isSettingOpen = true;
        UITween::ShowTween("Setting");
    }
}

// Clears the flag as well as hiding the panel; otherwise the next OnSetting would hide it again
// instead of opening it.
void Cover::OnCloseSetting() {
    UITween::HideTween("Setting");
    isSettingOpen = false;
}

void Cover::OnHelp() { ChangeScene::StartChange("Help", 2); }
void Cover::OnPlayer() { Loading::LoadScene("Main", "Loading"); }

void Cover::Describe(Type<Cover>& type) {
    type.Field("isSettingOpen", &Cover::isSettingOpen)
        .Method("OnSetting", &Cover::OnSetting)
        .Method("OnCloseSetting", &Cover::OnCloseSetting)
        .Method("OnHelp", &Cover::OnHelp)
        .Method("OnPlayer", &Cover::OnPlayer);
}

CT_COMPONENT(Cover);

}  // namespace ct
