#pragma once
// Full-screen fades between scenes and around camera switches. Both kinds run on real time, so they
// also play while the game is paused.
#include <string>

#include "platform/canvas/graphic.h"
#include "platform/scene/game_object.h"
#include "platform/tween/tween.h"

namespace ct {

/// The "changer" fade: to opaque, then the scene is loaded, then back to clear in the new scene.
/// Drawn with the immediate-mode GUI over everything.
class ChangeScene : public Component {
public:
    SpritePtr image;               ///< drawn over the whole screen
    Color imageColor{0, 0, 0, 1};  ///< the image's tint; its opacity is scaled by `nowalpha`
    float nowalpha = 0;            ///< 0…1
    float addtime = 5;             ///< opacity change per second of real time
    bool isOut = true;             ///< fading to opaque; false while fading back
    std::string loadName;
    double lastTime = 0;  ///< real seconds since start-up at the previous frame

    /// Fades into `scenename` unless an object named "changer" exists; the copy of the template
    /// "changer" is kept across the load and ends itself once clear again.
    static void StartChange(const std::string& scenename, float caddtime);
    /// The scene that the last fade left, remembered for the whole run.
    static std::string& lastSceneName();

    static void Describe(Type<ChangeScene>& type);

private:
    void OnStart() override;
    void OnFrame() override;
    void OnGui() override;
};

/// The canvas overlay of the template "FadeCanvas": to black, a message or a scene load, held, back.
/// One overlay at a time: while one exists every further request is dropped.
class FadeEffect : public Component {
public:
    Ref<Image> fader;
    Ref<GameObject> mobj;  ///< told `mfun` once the screen is black
    std::string mfun;
    float ftime = 0;     ///< seconds of each half
    float keeptime = 0;  ///< seconds held black before fading back
    std::string SceneName;

    static void DoFade(float ftime, GameObject* messobj, const std::string& messfun, float keeptime);
    static void DoChangeScene(const std::string& sceneName, float ftime, float keeptime);
    /// Fades back to the scene that the last scene fade left.
    static void BackLastScene(float ftime, float keeptime);
    /// The overlay in use, or none.
    static FadeEffect* single();
    /// The scene active when the last scene fade was asked for, remembered for the whole run.
    static std::string& LastSceneName();

    static void Describe(Type<FadeEffect>& type);

private:
    enum class Then { Message, LoadScene };
    static FadeEffect* Create(bool keep);
    void StartFade(Then then);
    void OnFrame() override;
    Tween running_;
    bool fading_ = false;
};

}  // namespace ct
