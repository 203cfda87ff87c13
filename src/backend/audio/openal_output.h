#pragma once
// The mix into a sound device through OpenAL: one streaming source whose queue of buffers is kept
// full from the mixer, once a frame. The loopback device renders the same way into memory, so a test
// hears what a player would.
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_mixer.h"

namespace ct {

class OpenAlOutput : public AudioOutput {
public:
    /// The default sound device; none, with `error` set, when there is no device.
    static std::unique_ptr<OpenAlOutput> OpenDevice(std::string& error);
    /// A device that plays nothing by itself: RenderLoopback pulls its output.
    static std::unique_ptr<OpenAlOutput> OpenLoopback(int rate, std::string& error);
    ~OpenAlOutput() override;

    void Pump(AudioMixer& mixer) override;
    /// Loopback only: `frames` stereo frames (interleaved, -1…1) of what the device plays, taking from
    /// the mixer as it goes.
    void RenderLoopback(AudioMixer& mixer, float* out, int frames);
    const std::string& deviceName() const { return deviceName_; }

private:
    struct Handles;
    explicit OpenAlOutput(std::unique_ptr<Handles> handles);
    std::unique_ptr<Handles> al_;
    std::string deviceName_;
    std::vector<float> mix_;
    std::vector<short> pcm_;
};

/// Gives the running game's mixer the default device. With none, the game runs silently: the reason
/// is logged once and the mix goes on unheard.
void StartAudioOutput();

}  // namespace ct
