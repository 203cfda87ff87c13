#pragma once
// The splash: the first scene of the game. It starts the ads hub, plays the maker's logos, loads the
// next scene with its activation held, and lets it in once the logos are over, through the start-up
// game list when that is on. It also keeps the saved first-start flag.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/canvas/graphic.h"
#include "platform/scene/game_object.h"
#include "platform/scene/routine.h"
#include "platform/scene/scene.h"

namespace ct {

class SplashScreen : public Component {
public:
    /// One logo of the sequence.
    struct SplashImage {
        SpritePtr splashSprite;
        Color initColor = Color::Clear();
        Color showColor = Color::White();
        float showDuration = 0.5f;  ///< seconds
        float keepDuration = 0.5f;
        float hideDuration = 0.5f;
        Color hideColor = Color::Clear();
        bool useScale = false;  ///< grows to 1.1 times over its whole show

        static void Describe(Type<SplashImage>& type);
    };

    std::string menuAnalyticsName = "splashscreen";
    bool showVendarMoreGameList = true;
    bool showSplashLoadingAd = false;
    float additionPreloadSceneDelay = 1;  ///< seconds after the preload scene reached 80 %
    std::string preloadScene;             ///< loaded additively first; empty for none
    std::string firstStartUpScene;        ///< loaded instead of build index 1 on the first run
    /// Resource path of the sound groups and playlists, built here once for the whole run: building
    /// every clip of them takes a fifth of a second, too long for a level's first frames.
    std::string preloadSounds;
    std::string prefsKey_hasStartUpBefore = "hasStartUpBefore";
    Ref<Image> splashImage;  ///< template of the logo copies; left as it is
    std::vector<SplashImage> splashAnims;
    std::shared_ptr<AsyncOperation> async;
    bool hasFinishLogo = false;

    bool hasStartUpBefore() const;
    void SetHasStartUpBefore(bool value);

    void ShowLogo(std::function<void()> callBack);
    static GameObject& CopyObj(const GameObject& obj, Transform* parent);
    void Load_Scene();
    void CheckShowAd(bool ignoreMoreGameList);
    void ChangeScene() { hasFinishLogo = true; }

    static void Describe(Type<SplashScreen>& type);

private:
    void OnCreate() override;
    void OnStart() override;
    Routine LoadScene();
    void HandOverToGameList();
};

}  // namespace ct
