#pragma once
// The mix of every playing audio source, rendered as stereo float frames at a fixed rate. The backend
// pulls it into the sound device; with no device the mix still advances on the frame clock (so
// playback positions and ends are the same), only nobody hears it. Tests can render it directly.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/scene/handle.h"

namespace ct {

class AudioSource;
class AudioListener;
class AudioMixer;

/// Which master volume a source goes through.
enum class AudioBus { Effects, Music };
template <class E>
struct EnumText;
template <>
struct EnumText<AudioBus> {
    static constexpr const char* names[] = {"effects", "music"};
};

/// Where the mix goes: a sound device. Owned by the mixer.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    /// Once a frame: take as much of the mix as the device has room for.
    virtual void Pump(AudioMixer& mixer) = 0;
};

/// A service of the Application: `Application::Current().Get<AudioMixer>()`.
class AudioMixer {
public:
    static constexpr int kRate = 48000;  ///< frames per second of the mix; two channels

    AudioMixer();
    ~AudioMixer();
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    /// Mixes the next `frames` stereo frames (interleaved left, right) into `out`, advancing every source.
    void Render(float* out, int frames);

    float masterVolume = 1;
    /// At most this many sources are heard at once; the rest play on silently, lowest priority first.
    int maxVoices = 32;
    void SetBusVolume(AudioBus bus, float volume) { busVolume_[static_cast<int>(bus)] = volume; }
    float BusVolume(AudioBus bus) const { return busVolume_[static_cast<int>(bus)]; }

    /// Takes the device; none: silent, on the frame clock.
    void SetOutput(std::unique_ptr<AudioOutput> output) { output_ = std::move(output); }
    AudioOutput* output() const { return output_.get(); }
    /// Frames mixed so far.
    int64_t framesRendered() const { return framesRendered_; }
    /// Sources enabled now, in the order they were enabled.
    const std::vector<Ref<AudioSource>>& sources() const { return sources_; }

    // Kept up by the components themselves.
    void Add(AudioSource& source);
    void Remove(AudioSource& source);
    void AddListener(AudioListener& listener);
    void RemoveListener(AudioListener& listener);

private:
    void Frame();
    void Limit(float* out, int frames);

    std::unique_ptr<AudioOutput> output_;
    std::vector<Ref<AudioSource>> sources_;
    std::vector<Ref<AudioListener>> listeners_;
    float busVolume_[2] = {1, 1};
    double silentFrames_ = 0;  ///< frames owed to the frame clock when there is no device
    int64_t framesRendered_ = 0;
    float limiterGain_ = 1;
    int phase_ = 0;
    std::vector<float> scratch_;
};

}  // namespace ct
