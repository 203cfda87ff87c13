/*
 * Advances a clock by unscaled frame time and shows decoded pictures as their times come due,
 * while an audio source plays the clip's sound beside them. Play opens the decoder if needed and
 * starts the sound; later OnFrame calls move pictures from `next_` to `frame_`. Pause keeps the
 * decoder and the clock, so Play goes on from there, whereas Stop drops them and the next Play
 * opens the file again.
 */
#include "platform/media/video_player.h"

#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/scene/game_object.h"

namespace ct {

namespace {
std::string FileOf(const std::string& url) {
    // "file://" + an absolute path; "file:///abs" and a bare path also work.
    if (url.starts_with("file://")) return url.substr(7);
    return url;
}
}  // namespace

namespace {
struct BlackTextureHolder {
    std::shared_ptr<Texture> texture;
};
}  // namespace

std::shared_ptr<Texture> VideoPlayer::BlackTexture() {
    auto& holder = Application::Current().Get<BlackTextureHolder>();
    if (!holder.texture) {
        holder.texture = std::make_shared<Texture>(4, 4, Color::Black());
        holder.texture->name = "black";
    }
    return holder.texture;
}

AudioSource* VideoPlayer::GetTargetAudioSource(uint16_t track) const {
    return track < targetAudioSources.size() ? targetAudioSources[track].get() : nullptr;
}

void VideoPlayer::SetTargetAudioSource(uint16_t track, AudioSource* source) {
    // Setting track 2 on an empty list makes three entries, the first two default-made.
    if (targetAudioSources.size() <= track) targetAudioSources.resize(track + 1);
    targetAudioSources[track] = source;
}

bool VideoPlayer::Open() {
    // An open decoder for the same address is kept with its position, which lets Play resume after
    // Pause. After a failure there is no decoder, so the next call tries again.
    if (decoder_ && openedUrl_ == url) return true;
    // Must come before the decoder is dropped: StopSound asks it for the clip to find the sources
    // that play it.
    StopSound();
    decoder_.reset();
    frame_.reset();
    next_.reset();
    nextSeconds_ = -1;
    clock_ = 0;
    shownFrame_ = decodedFrame_ = -1;
    openedUrl_ = url;
    error_.clear();
    if (url.empty()) {
        error_ = "no clip is set";
        return false;
    }
    std::string file = FileOf(url);
    if (!std::filesystem::path(file).is_absolute()) {
        error_ = "the clip's address is not an absolute file address";
    } else {
        decoder_ = MediaCodecs::Open(file, error_);
    }
    if (!decoder_) {
        Log::Error("{}: the clip {} cannot be played: {}", gameObject().name(),
                   std::filesystem::path(file).filename().string(), error_);
        return false;
    }
    return true;
}

void VideoPlayer::Play() {
    if (!Open()) {
        playing_ = false;
        return;
    }
    if (playing_) return;
    playing_ = true;
    StartSound();
}

void VideoPlayer::Pause() {
    playing_ = false;
    for (auto& s : targetAudioSources)
        if (AudioSource* a = s.get()) a->Pause();
}

void VideoPlayer::Stop() {
    playing_ = false;
    StopSound();
    decoder_.reset();
    openedUrl_.clear();
    frame_.reset();
    next_.reset();
    clock_ = 0;
    shownFrame_ = decodedFrame_ = -1;
}

void VideoPlayer::StartSound() {
    if (audioOutputMode != AudioOutputMode::AudioSource || !decoder_) return;
    ClipRef sound = decoder_->sound();
    AudioSource* a = GetTargetAudioSource(0);
    if (!a || !sound) return;
    // A source paused on this same clip continues where it was; otherwise the clip is started and
    // then moved to the picture's clock.
    if (a->isPaused() && a->clip == sound) {
        a->UnPause();
        return;
    }
    a->clip = sound;
    a->loop = isLooping;
    a->pitch = playbackSpeed;
    a->Play();
    a->SetTime(static_cast<float>(clock_));
}

void VideoPlayer::StopSound() {
    if (!decoder_) return;
    ClipRef sound = decoder_->sound();
    // Sources that have since been given another clip are left alone.
    for (auto& s : targetAudioSources)
        if (AudioSource* a = s.get(); a && sound && a->clip == sound) a->Stop();
}

void VideoPlayer::OnStart() {
    if (playOnAwake && !url.empty()) Play();
}

void VideoPlayer::OnDisable() { Pause(); }

void VideoPlayer::OnFrame() {
    if (!playing_ || !decoder_) return;
    if (playbackSpeed <= 0) return;
    if (AudioSource* a = GetTargetAudioSource(0)) a->pitch = playbackSpeed;
    // The clock and the sound's pitch scale by the same speed: at speed 2, a frame of 0.02 s moves
    // the clock by 0.04 s.
    clock_ += static_cast<double>(Time::UnscaledDelta()) * playbackSpeed;
    // Shows the latest frame whose time has come, decoding ahead by one.
    for (int guard = 0; guard < 240; ++guard) {
        // Each pass decodes at most one picture, and the cap of 240 passes ends the call even if a
        // looping decoder keeps rewinding without giving a frame.
        if (!next_) {
            // A new texture for each picture, so one handed out by texture() is not overwritten by
            // later decoding.
            next_ = std::make_shared<Texture>(1, 1);
            next_->name = "video frame";
            if (decoder_->NextFrame(*next_, nextSeconds_)) {
                ++decodedFrame_;
            } else {
                next_.reset();
                if (!isLooping) {
                    // `frame_` is kept, so the last picture can still be shown after playback
                    // ends.
                    playing_ = false;
                    return;
                }
                if (!decoder_->Rewind()) {
                    playing_ = false;
                    return;
                }
                clock_ = 0;
                decodedFrame_ = -1;
                if (AudioSource* a = GetTargetAudioSource(0); a && a->clip == decoder_->sound())
                    a->SetTime(0);
                continue;
            }
        }
        // A picture not yet due waits in `next_`, but the first one is taken at once. With the
        // clock at 0.10 and pictures at 0.04, 0.08 and 0.12, the loop ends with 0.08 shown and
        // 0.12 waiting.
        if (nextSeconds_ > clock_ && frame_) return;
        frame_ = std::move(next_);
        shownFrame_ = decodedFrame_;
        frame_->Apply();
    }
}

void VideoPlayer::Describe(Type<VideoPlayer>& type) {
    type.Field("url", &VideoPlayer::url)
        .Field("playOnAwake", &VideoPlayer::playOnAwake)
        .Field("isLooping", &VideoPlayer::isLooping)
        .Field("playbackSpeed", &VideoPlayer::playbackSpeed)
        .Field("audioOutputMode", &VideoPlayer::audioOutputMode)
        .Field("targetAudioSources", &VideoPlayer::targetAudioSources)
        .Method("Play", &VideoPlayer::Play)
        .Method("Pause", &VideoPlayer::Pause)
        .Method("Stop", &VideoPlayer::Stop)
        .Method("isPlaying", &VideoPlayer::isPlaying);
}

CT_COMPONENT(VideoPlayer);

}  // namespace ct
