/*
 * Plays a clip file into a raw image, and sizes a picture to fit an area. Setting a path starts
 * playback, while a refresh on each frame picks the texture to show: the clip's own once it is
 * playing and has one, black until then. The same refresh switches the linked objects by whether a
 * path is set. The fitting component works on its own, reading the source size and area each frame
 * and writing the result to the image's rectangle.
 */
#include "promotion/video/vendar_video_player.h"

#include <cmath>

#include "platform/scene/transform.h"
#include "promotion/server/vendar_debug.h"
#include "ui/loop_animations.h"

namespace ct {

// The available lists follow the flag and the unAvailable lists get its opposite: with true, an
// active object in unAvailableItems is switched off. The player calls this on each frame, so
// members already in the right state are left alone, and empty references are skipped.
void VendarVideoPlayerStates::SetTargetState(bool available) {
    for (auto& b : availableBehaviours)
        if (Component* c = b.get(); c && c->enabled() != available) c->SetEnabled(available);
    for (auto& b : unAvailableBehaviours)
        if (Component* c = b.get(); c && c->enabled() == available) c->SetEnabled(!available);
    for (auto& o : availableItems)
        if (GameObject* g = o.get(); g && g->activeSelf() != available) g->SetActive(available);
    for (auto& o : unAvailableItems)
        if (GameObject* g = o.get(); g && g->activeSelf() == available) g->SetActive(!available);
}

void VendarVideoPlayerStates::Describe(Type<VendarVideoPlayerStates>& type) {
    type.Field("availableBehaviours", &VendarVideoPlayerStates::availableBehaviours)
        .Field("unAvailableBehaviours", &VendarVideoPlayerStates::unAvailableBehaviours)
        .Field("availableItems", &VendarVideoPlayerStates::availableItems)
        .Field("unAvailableItems", &VendarVideoPlayerStates::unAvailableItems)
        .Method("SetTargetState", &VendarVideoPlayerStates::SetTargetState);
}

void VendarVideoPlayer::OnCreate() {
    // Passes the stored flag on at creation; with no video control this only logs an error.
    SetMute(videoCtrl.get(), mute_);
    if (enabled()) {
        if (VideoPlayer* v = videoCtrl.get(); v && !v->playOnAwake) v->playOnAwake = true;
        FreshState();
    }
}

// Polling is needed because the clip's texture may only appear some time after Play was called.
void VendarVideoPlayer::OnFrame() { FreshState(); }

void VendarVideoPlayer::SetMute(bool value) {
    // The flag is stored first, so it is kept even when there is no control to apply it to, and
    // FreshMuteState can apply it later.
    mute_ = value;
    SetMute(videoCtrl.get(), value);
}

void VendarVideoPlayer::SetVideoFilePath(const std::string& path) {
    videoFilePath = path;
    PlayVideo();
}

void VendarVideoPlayer::FreshState() {
    if (!empty_VideoTexture) empty_VideoTexture = VideoPlayer::BlackTexture();
    // The clip's texture is shown only if a path is set and the control is playing and already has
    // a texture. The linked objects depend on the path alone, so they switch to available while
    // the image is still black.
    std::shared_ptr<Texture> shown = empty_VideoTexture;
    if (VideoPlayer* v = videoCtrl.get(); v && !videoFilePath.empty() && v->isPlaying() && v->texture())
        shown = v->texture();
    SetTexture(shown);
    SetTargetState(!videoFilePath.empty());
}

void VendarVideoPlayer::SetTexture(const std::shared_ptr<Texture>& texture) {
    // Called on each frame, so the texture is written only when it differs.
    if (RawImage* image = videoRawImage.get(); image && image->texture != texture) image->texture = texture;
}

void VendarVideoPlayer::SetTargetState(bool available) {
    for (auto& s : playerState)
        if (VendarVideoPlayerStates* states = s.get()) states->SetTargetState(available);
}

void VendarVideoPlayer::PlayVideo() {
    // Has to come first: it creates the black texture that the SetTexture calls below pass on.
    FreshState();
    VideoPlayer* v = videoCtrl.get();
    if (videoFilePath.empty()) {
        // Clearing the remembered path lets the same file start again later. Setting a.mp4, then
        // an empty path, then a.mp4 starts the clip twice; setting a.mp4 twice in a row starts it
        // once.
        preVideoFilePath = videoFilePath;
        if (v) v->Stop();
        SetTexture(empty_VideoTexture);
        return;
    }
    if (videoFilePath == preVideoFilePath) return;
    if (ColorAniamtion* face = loadFaceAnimation.get()) face->StartTween();
    // Hides the last picture of the previous clip until the new one delivers its own.
    SetTexture(empty_VideoTexture);
    if (v) {
        v->url = "file://" + videoFilePath;
        v->Play();
    }
    preVideoFilePath = videoFilePath;
}

void VendarVideoPlayer::SetMute(VideoPlayer* player, bool flag) {
    if (!player) {
        VendarDebug::LogError(" -> Null videoCtrl gameobject ");
        return;
    }
    auto mode = player->audioOutputMode;
    // Muting works through AudioSource objects, so a mode that sends sound elsewhere is logged and
    // left unchanged. The name in the message is looked up by the enum's number, so the table must
    // keep the enum's order.
    if (mode != VideoPlayer::AudioOutputMode::None && mode != VideoPlayer::AudioOutputMode::AudioSource) {
        VendarDebug::LogError(player->gameObject().name() + " -> Error videoCtrl.audioOutputMode of " +
                                  EnumText<VideoPlayer::AudioOutputMode>::names[static_cast<int>(mode)],
                              &player->gameObject());
        return;
    }
    for (uint16_t i = 0; i < player->controlledAudioTrackCount(); ++i)
        if (AudioSource* a = player->GetTargetAudioSource(i); a && a->mute != flag) a->mute = flag;
}

bool VendarVideoPlayer::GetMute(VideoPlayer* player) {
    if (!player) {
        VendarDebug::LogError(" -> Null videoCtrl gameobject ");
        return false;
    }
    auto mode = player->audioOutputMode;
    if (mode != VideoPlayer::AudioOutputMode::None && mode != VideoPlayer::AudioOutputMode::AudioSource) {
        VendarDebug::LogError(player->gameObject().name() + " -> Error videoCtrl.audioOutputMode of " +
                                  EnumText<VideoPlayer::AudioOutputMode>::names[static_cast<int>(mode)],
                              &player->gameObject());
        return false;
    }
    // The first track that has an AudioSource answers for all of them, as SetMute gives them the
    // same flag. False also stands for a null control, an unsupported mode or no source at all.
    for (uint16_t i = 0; i < player->controlledAudioTrackCount(); ++i)
        if (AudioSource* a = player->GetTargetAudioSource(i)) return a->mute;
    return false;
}

void VendarVideoPlayer::Describe(Type<VendarVideoPlayer>& type) {
    // SetMute is overloaded, so the cast selects the member that takes only a flag.
    type.Property("mute", &VendarVideoPlayer::mute,
                  static_cast<void (VendarVideoPlayer::*)(bool)>(&VendarVideoPlayer::SetMute))
        .Field("videoFilePath", &VendarVideoPlayer::videoFilePath)
        .Field("loadFaceAnimation", &VendarVideoPlayer::loadFaceAnimation)
        .Field("videoRawImage", &VendarVideoPlayer::videoRawImage)
        .Field("videoCtrl", &VendarVideoPlayer::videoCtrl)
        .Field("playerState", &VendarVideoPlayer::playerState)
        .Method("SetVideoFilePath", &VendarVideoPlayer::SetVideoFilePath)
        .Method("PlayVideo", &VendarVideoPlayer::PlayVideo)
        .Method("FreshMuteState", &VendarVideoPlayer::FreshMuteState)
        .Method("isPlaying", &VendarVideoPlayer::isPlaying);
}

// Both sides of source must be non-zero, since they are divisors. Take a source of 200x100 and an
// area of 96x96: sx is 0.48 and sy 0.96, so FitInside gives 96x48, FitOutside 192x96, and the
// default case uses the mean, 0.72, for 144x72.
vec2 VendarVideoAspectAdjust::FitSize(AspectAdjustType type, vec2 source, vec2 area, vec3* scale) {
    float sx = area.x / source.x, sy = area.y / source.y;
    vec3 chosen{sx, sy, 1};
    float s = 1;
    vec2 size;
    switch (type) {
        case AspectAdjustType::NoScaling:
            // Each axis uses its own factor, so the result is about the size of the area and the
            // source's proportions are not kept.
            size = {std::ceil(source.x * sx), std::ceil(source.y * sy)};
            break;
        case AspectAdjustType::FitVertically:
            s = sy;
            break;
        case AspectAdjustType::FitHorizontally:
            s = sx;
            break;
        case AspectAdjustType::FitInside:
            s = std::min(sx, sy);
            break;
        case AspectAdjustType::FitOutside:
            s = std::max(sx, sy);
            break;
        default:
            s = (sx + sy) / 2;
            break;
    }
    if (type != AspectAdjustType::NoScaling) {
        // Rounded up, with a small allowance so that an exact fit does not grow by a pixel.
        size = {std::ceil(source.x * s - 1e-4f), std::ceil(source.y * s - 1e-4f)};
        // In the reported scale x and y hold the two axis factors and z the common one; for
        // NoScaling z stays 1.
        chosen.z = s;
    }
    if (scale) *scale = chosen;
    return size;
}

RectTransform* VendarVideoAspectAdjust::adjustTargetRect() {
    // The raw image takes precedence when both references are set.
    if (RawImage* image = videoImage.get()) return image->gameObject().GetComponent<RectTransform>();
    if (Image* image = spriteImage.get()) return image->gameObject().GetComponent<RectTransform>();
    return nullptr;
}

void VendarVideoAspectAdjust::FreshImageSize() {
    if (RectTransform* area = limitAreaRect.get()) limitAreaSize = area->rect().size();
    // The first reference that is set decides the source. A video control without a texture yet
    // does not fall through to the images; the last known source size then stays in use, just as
    // limitAreaSize does without an area.
    std::shared_ptr<const Texture> source;
    if (VideoPlayer* v = videoPlayer.get())
        source = v->texture();
    else if (RawImage* image = videoImage.get())
        source = image->texture;
    else if (Image* image = spriteImage.get(); image && image->sprite)
        source = image->sprite->texture;
    if (source) videoSourceSize = {static_cast<float>(source->width()), static_cast<float>(source->height())};
    targetSize = FitSize(adjustType, videoSourceSize, limitAreaSize, &sizeScale);
    if (RectTransform* target = adjustTargetRect()) {
        target->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, targetSize.x);
        target->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, targetSize.y);
    }
}

void VendarVideoAspectAdjust::OnReset() {
    // Default wiring: this object's own rectangle is the area and its first child holds the
    // picture.
    limitAreaRect = gameObject().GetComponent<RectTransform>();
    if (transform().childCount() > 0) {
        GameObject& first = transform().GetChild(0)->gameObject();
        videoImage = first.GetComponent<RawImage>();
        spriteImage = first.GetComponent<Image>();
    }
}

void VendarVideoAspectAdjust::Describe(Type<VendarVideoAspectAdjust>& type) {
    type.Field("adjustType", &VendarVideoAspectAdjust::adjustType)
        .Field("limitAreaRect", &VendarVideoAspectAdjust::limitAreaRect)
        .Field("limitAreaSize", &VendarVideoAspectAdjust::limitAreaSize)
        .Field("videoSourceSize", &VendarVideoAspectAdjust::videoSourceSize)
        .Field("sizeScale", &VendarVideoAspectAdjust::sizeScale)
        .Field("targetSize", &VendarVideoAspectAdjust::targetSize)
        .Field("videoPlayer", &VendarVideoAspectAdjust::videoPlayer)
        .Field("videoImage", &VendarVideoAspectAdjust::videoImage)
        .Field("spriteImage", &VendarVideoAspectAdjust::spriteImage)
        .Method("FreshImageSize", &VendarVideoAspectAdjust::FreshImageSize);
}

CT_COMPONENT(VendarVideoPlayerStates);
CT_COMPONENT(VendarVideoPlayer);
CT_COMPONENT(VendarVideoAspectAdjust);

}  // namespace ct
