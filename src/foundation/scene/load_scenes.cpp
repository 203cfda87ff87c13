/*
 * Links a list of buttons to a list of scene names by position. The same index serves for
 * labelling the buttons and for finding the scene of a clicked one, so both lists must keep the
 * same order.
 */
#include "foundation/scene/load_scenes.h"

#include <algorithm>

#include "platform/canvas/text.h"
#include "platform/core/log.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

namespace ct {

CT_COMPONENT(LoadScenes);

void LoadScenes::FreshText() {
    for (size_t i = 0; i < sceneButtons.size() && i < sceneNames.size(); ++i) {
        if (!sceneButtons[i]) continue;
        if (Text* label = sceneButtons[i]->GetComponentInChildren<Text>(true)) label->text = sceneNames[i];
    }
}

void LoadScenes::OnButtonClick(Button* button) {
    // The check on `button` keeps a null argument from matching an empty slot, whose get() is null
    // too.
    auto it = std::ranges::find_if(sceneButtons,
                                   [button](const Ref<Button>& b) { return button && b.get() == button; });
    auto index = it == sceneButtons.end() ? -1 : static_cast<long>(it - sceneButtons.begin());
    // Catches both an unknown button (-1) and one without a name: with three buttons and two
    // names, the third has index 2 and is refused.
    if (index < 0 || static_cast<size_t>(index) >= sceneNames.size()) {
        Log::Error("Error Index");
        return;
    }
    SceneManager::LoadScene(sceneNames[static_cast<size_t>(index)]);
}

void LoadScenes::GetButtons() {
    sceneButtons.clear();
    for (Button* b : gameObject().GetComponentsInChildren<Button>(true)) sceneButtons.emplace_back(b);
}

void LoadScenes::Describe(Type<LoadScenes>& type) {
    type.Field("sceneButtons", &LoadScenes::sceneButtons)
        .Field("sceneNames", &LoadScenes::sceneNames)
        .Method("FreshText", &LoadScenes::FreshText)
        .Method("OnButtonClick", &LoadScenes::OnButtonClick)
        .Command("Get Buttons", &LoadScenes::GetButtons);
}

}  // namespace ct
