#pragma once
// What the sandbox ad network puts on the screen: its test banner, its closable test interstitial
// and its test video with the countdown to the reward. A persistent canvas above every scene, made
// from the template "Sandbox/AdScreen" once the first scene is up; the player's close buttons go back
// to the network, which raises its events as a live one does.
#include "platform/canvas/graphic.h"
#include "platform/canvas/text.h"
#include "platform/canvas/widgets/selectable.h"
#include "platform/scene/game_object.h"

namespace ct {

class SandboxAdScreen : public Component {
public:
    Ref<RectTransform> banner;
    Ref<Button> bannerButton;
    Ref<Button> interstitialArt;
    Ref<GameObject> interstitial;
    Ref<Button> interstitialClose;
    Ref<GameObject> video;
    Ref<Text> videoCountdown;
    Ref<Image> videoProgress;
    Ref<RectTransform> videoMover;  ///< drives across the picture as the video plays
    Ref<Button> videoClose;
    Ref<Text> videoCloseLabel;

    /// Makes the screen on the first frame that has a scene; the launcher calls it with ads on.
    static void Install();

    static void Describe(Type<SandboxAdScreen>& type);

private:
    void OnCreate() override;
    void OnLateFrame() override;
};

}  // namespace ct
