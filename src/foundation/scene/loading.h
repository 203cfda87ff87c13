#pragma once
// The loading scenes "Loading" and "Loading2": they load the remembered target, either asynchronously
// after a second or, in timed mode, through a scene fade once their time is up.
#include <memory>
#include <string>

#include "platform/canvas/graphic.h"
#include "platform/canvas/text.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "ui/image_slot.h"

namespace ct {

class Loading : public Component {
public:
    std::shared_ptr<AsyncOperation> async;
    int progress = 0;    ///< percent
    float value = 0;     ///< 0…1, for the gauge
    float keepTime = 0;  ///< timed mode: game seconds left before the fade into the target
    bool isAsync = true;
    float totleTime = 0;  ///< `keepTime` as it was at the start
    bool isStart = false;

    /// Remembers the target and the scene left, then fades into the loading scene.
    static void LoadScene(const std::string& sceneName, const std::string& loadingScene);
    /// The same without a fade: the loading scene is loaded at once.
    static void LoadSceneNow(const std::string& sceneName, const std::string& loadingScene);
    /// The scene the loading scene goes on to (empty until a load is asked for).
    static std::string& loadName();
    /// The scene active when the last load was asked for.
    static std::string& lasScene();

    void StartLoadScene();

    static void Describe(Type<Loading>& type);

private:
    void OnStart() override;
    void OnFrame() override;
    Routine Loader();
};

/// Shows the loading scene's progress on a gauge of maximum 1, and as a percentage.
class LoadingAnimate : public Component {
public:
    Ref<Loading> loading;
    Ref<ImageSlot> loadingProcess;
    Ref<Text> progressText;

    static void Describe(Type<LoadingAnimate>& type);

private:
    void OnStart() override;
    void OnFrame() override { Show(); }
    void Show();
};

}  // namespace ct
