#pragma once
// Plays a promoted game's cached clip into a raw image, switches objects and behaviours by whether a
// clip is set, and controls its sound. A companion fits the picture into an area.
#include <string>
#include <vector>

#include "platform/canvas/graphic.h"
#include "platform/canvas/rect_transform.h"
#include "platform/media/video_player.h"
#include "platform/scene/game_object.h"

namespace ct {

class ColorAniamtion;

/// What to switch on and off by whether a clip is available.
class VendarVideoPlayerStates : public Component {
public:
    std::vector<Ref<Component>> availableBehaviours;
    std::vector<Ref<Component>> unAvailableBehaviours;
    std::vector<Ref<GameObject>> availableItems;
    std::vector<Ref<GameObject>> unAvailableItems;

    void SetTargetState(bool available);
    static void Describe(Type<VendarVideoPlayerStates>& type);
};

class VendarVideoPlayer : public Component {
public:
    std::string videoFilePath;     ///< the file to play; empty: no clip
    std::string preVideoFilePath;  ///< the file last started
    Ref<ColorAniamtion> loadFaceAnimation;
    Ref<RawImage> videoRawImage;
    Ref<VideoPlayer> videoCtrl;
    std::vector<Ref<VendarVideoPlayerStates>> playerState;
    std::shared_ptr<Texture> empty_VideoTexture;

    bool mute() const { return mute_; }
    void SetMute(bool value);
    void FreshMuteState() { SetMute(videoCtrl.get(), mute_); }
    bool isPlaying() const { return videoCtrl && videoCtrl->isPlaying(); }

    /// The listener of a card's clip: stores the path and plays it.
    void SetVideoFilePath(const std::string& path);
    void PlayVideo();
    void FreshState();
    void SetTexture(const std::shared_ptr<Texture>& texture);
    void SetTargetState(bool available);

    static void SetMute(VideoPlayer* player, bool flag);
    static bool GetMute(VideoPlayer* player);

    static void Describe(Type<VendarVideoPlayer>& type);

private:
    void OnCreate() override;
    void OnFrame() override;

    bool mute_ = false;
};

/// Fits the clip's (or a picture's) size into an area by one of six rules.
class VendarVideoAspectAdjust : public Component {
public:
    enum class AspectAdjustType {
        NoScaling,
        FitVertically,
        FitHorizontally,
        FitInside,
        FitOutside,
        FitBetweenInsideAndOutSide
    };

    AspectAdjustType adjustType = AspectAdjustType::NoScaling;
    Ref<RectTransform> limitAreaRect;
    vec2 limitAreaSize{96, 96};
    vec2 videoSourceSize{100, 100};
    vec3 sizeScale{1, 1, 0};
    vec2 targetSize{100, 100};
    Ref<VideoPlayer> videoPlayer;
    Ref<RawImage> videoImage;
    Ref<Image> spriteImage;

    RectTransform* adjustTargetRect();
    void FreshImageSize();
    /// The size an image of `source` gets in `area` by `type`.
    static vec2 FitSize(AspectAdjustType type, vec2 source, vec2 area, vec3* scale = nullptr);

    static void Describe(Type<VendarVideoAspectAdjust>& type);

private:
    void OnFrame() override { FreshImageSize(); }
    void OnReset() override;
};

template <>
struct EnumText<VendarVideoAspectAdjust::AspectAdjustType> {
    static constexpr const char* names[] = {"NoScaling", "FitVertically", "FitHorizontally",
                                            "FitInside", "FitOutside",    "FitBetweenInsideAndOutSide"};
};

}  // namespace ct
