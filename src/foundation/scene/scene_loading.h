#pragma once
// The developers' scene switcher: drop-downs of scene names that load the chosen scene, a reload of
// the active scene, a quit, and a progress display for loads that run in the background. Its static
// operations are also the game's plain scene operations by name and build index.
#include <memory>
#include <string>
#include <vector>

#include "platform/canvas/graphic.h"
#include "platform/canvas/text.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "ui/drop_down_item.h"

namespace ct {

/// The scene names that the switcher's drop-downs offer.
class SceneLoadingList : public Component {
public:
    std::vector<std::string> sceneList;

    static void Describe(Type<SceneLoadingList>& type) {
        type.Field("sceneList", &SceneLoadingList::sceneList);
    }
};

class SceneLoading : public Component {
public:
    Ref<Transform> loadingProcessInfoRoot;  ///< when set, loads run in the background with progress shown
    Ref<Text> loadingPercentText;
    Ref<Image> loadingSprite;                      ///< filled by the progress
    std::shared_ptr<AsyncOperation> loadingAsync;  ///< the running background load, shared with the scenes
    Ref<SceneLoadingList> sceneListPrefa;
    std::vector<Ref<DropDownItem>> changeButton;

    bool asyncFlag() const { return bool(loadingProcessInfoRoot); }

    static std::string GetCurrentSceneName();
    /// Plain loads: they take effect at the end of the frame.
    static void LoadLevel(int index);
    static void LoadLevel(const std::string& name);
    /// Background loads, their activation not held; none for an unknown scene.
    static std::shared_ptr<AsyncOperation> LoadLevelAsync(int index);
    static std::shared_ptr<AsyncOperation> LoadLevelAsync(const std::string& name);

    void Reload();
    void QuitGame();
    /// The drop-downs' value-change handler.
    void LoadScene(DropDownItem* item);
    /// An empty name loads build index 0.
    void LoadScene(const std::string& sceneName);
    void ApplicationLoadLevel(const std::string& name, bool isAsync);
    void ApplicationLoadLevel(int index, bool isAsync);

    static void SetFillAmount(Image* image, float value);
    static void FillInfo(Text* text, const std::string& info);
    static void SetActive(GameObject* item, bool flag);
    static void SetActive(Component* item, bool flag);

    static void Describe(Type<SceneLoading>& type);

private:
    void OnStart() override;
    void OnFrame() override;
    void Hold(std::shared_ptr<AsyncOperation> op);
};

}  // namespace ct
