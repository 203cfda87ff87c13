#pragma once
// A sound in the scene: plays a clip, or one-shots over it, through the mixer; and the ears.
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_mixer.h"
#include "platform/scene/component.h"

namespace ct {

class AudioSource : public Component {
public:
    ClipRef clip;
    float volume = 1;  ///< 0…1
    float pitch = 1;   ///< playback speed; 2 is an octave up
    bool loop = false;
    bool mute = false;        ///< silent, but it keeps its place and goes on playing
    bool playOnAwake = true;  ///< plays when enabled
    float spatialBlend = 0;   ///< 0: the same everywhere; 1: heard from its position
    float minDistance = 1;    ///< metres within which it is at full volume
    float maxDistance = 500;  ///< metres beyond which it gets no quieter
    float panStereo = 0;      ///< -1 left … 1 right, for the flat part
    int priority = 128;       ///< 0 is heard first, 256 last
    AudioBus bus = AudioBus::Effects;

    void Play();
    /// Plays after `delay` seconds of the mix.
    void PlayDelayed(float delay);
    void Pause();
    /// Goes on from where Pause stopped it; nothing when it was not paused.
    void UnPause();
    void Stop();
    /// Plays `shot` once over whatever this source plays, at `volumeScale` of its volume.
    void PlayOneShot(ClipRef shot, float volumeScale = 1);

    /// Playing or waiting to start (not when paused).
    bool isPlaying() const;
    bool isPaused() const { return paused_; }
    /// Seconds into the clip.
    float time() const;
    void SetTime(float seconds);

    static void Describe(Type<AudioSource>& type);

    // The mixer's view.
    struct Voice {
        ClipRef clip;
        double position = 0;  ///< frames into the clip
        float volumeScale = 1;
    };
    /// Adds this source's next `frames` into `out` with the given channel gains (0 when it is not heard).
    void Mix(float* out, int frames, float gainLeft, float gainRight);
    float lastGain[2] = {-1, -1};  ///< the gains of the last block, ramped from to avoid clicks

private:
    void OnEnable() override;
    void OnDisable() override;
    bool MixVoice(Voice& v, bool looping, float* out, int frames, int skip, float gl0, float gr0, float gl1,
                  float gr1);

    Voice main_;
    bool playing_ = false;
    bool paused_ = false;
    int64_t delayFrames_ = 0;
    std::vector<Voice> shots_;
};

/// The ears: 3D sources are heard from the first enabled listener (from the world origin when none).
class AudioListener : public Component {
public:
    static void Describe(Type<AudioListener>&) {}

private:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace ct
