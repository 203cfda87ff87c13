#pragma once
// Plays a local video file into a texture, on unscaled time, with its sound through audio sources.
// The address is "file://" + an absolute path. A file that cannot be played is logged once and
// leaves the player stopped without a frame.
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/media/video_decoder.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"

namespace ct {

class VideoPlayer : public Component {
public:
    enum class AudioOutputMode { None, AudioSource, Direct, APIOnly };

    std::string url;  ///< "file://" + absolute path
    bool playOnAwake = true;
    bool isLooping = true;
    float playbackSpeed = 1;  ///< 2 plays twice as fast, sound included
    AudioOutputMode audioOutputMode = AudioOutputMode::AudioSource;
    std::vector<Ref<AudioSource>> targetAudioSources;  ///< one per controlled track

    void Play();
    void Pause();
    void Stop();
    bool isPlaying() const { return playing_; }
    bool isPrepared() const { return decoder_ != nullptr; }
    /// The last decoded frame; none until the first frame of the current clip.
    std::shared_ptr<Texture> texture() const { return frame_; }
    /// Seconds into the clip.
    double time() const { return clock_; }
    /// Index of the frame shown, from 0 at the clip's start; -1 before the first.
    int64_t frame() const { return frame_ ? shownFrame_ : -1; }
    /// Frames in the clip; 0 without one, or when its file does not tell.
    int64_t frameCount() const { return decoder_ ? decoder_->frameCount() : 0; }
    /// The clip's picture size in pixels; 0 without one.
    int width() const { return decoder_ ? decoder_->width() : 0; }
    int height() const { return decoder_ ? decoder_->height() : 0; }
    uint16_t controlledAudioTrackCount() const { return static_cast<uint16_t>(targetAudioSources.size()); }
    AudioSource* GetTargetAudioSource(uint16_t track) const;
    void SetTargetAudioSource(uint16_t track, AudioSource* source);
    /// The reason the last clip could not be played; empty when it plays.
    const std::string& error() const { return error_; }

    /// A plain black texture, shared by the run, for a player without a frame.
    static std::shared_ptr<Texture> BlackTexture();

    static void Describe(Type<VideoPlayer>& type);

private:
    void OnStart() override;
    void OnFrame() override;
    void OnDisable() override;
    bool Open();
    void StartSound();
    void StopSound();

    std::unique_ptr<VideoDecoder> decoder_;
    std::string openedUrl_;
    std::shared_ptr<Texture> frame_;
    std::shared_ptr<Texture> next_;  ///< decoded ahead, shown when its time comes
    double nextSeconds_ = -1;
    double clock_ = 0;
    int64_t shownFrame_ = -1;
    int64_t decodedFrame_ = -1;  ///< index of next_
    bool playing_ = false;
    std::string error_;
};

template <>
struct EnumText<VideoPlayer::AudioOutputMode> {
    static constexpr const char* names[] = {"None", "AudioSource", "Direct", "APIOnly"};
};

}  // namespace ct
