/*
 * Streams the mixer's sound into OpenAL through one source and a small set of buffers that go
 * round. OpenDevice plays on the default sound device, while OpenLoopback renders into the
 * caller's memory; both fill a Handles, and its Finish creates the source and buffers. Pump takes
 * back played buffers, refills them from the mixer and queues them again, so it has to run often
 * enough to keep the queue from emptying. StartAudioOutput gives the opened device to the
 * Application's mixer.
 */
#include "backend/audio/openal_output.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_clip.h"
#include "platform/core/application.h"
#include "platform/core/log.h"

namespace ct {

namespace {
constexpr int kBlock = 512;  ///< frames of one queued buffer
// More buffers also mean more delay: a newly mixed block can wait behind five others, 5 × 512 =
// 2560 frames.
constexpr int kBuffers = 6;  ///< 64 ms queued at the mix rate: enough for an uneven frame

struct DeviceCloser {
    void operator()(ALCdevice* d) const { alcCloseDevice(d); }
};
struct ContextDestroyer {
    void operator()(ALCcontext* c) const {
        // A context must not be current when it is destroyed.
        if (alcGetCurrentContext() == c) alcMakeContextCurrent(nullptr);
        alcDestroyContext(c);
    }
};
}  // namespace

/// Everything OpenAL gave us, let go of in the reverse order: source, buffers, context, device.
struct OpenAlOutput::Handles {
    // Declared before the context, so it is destroyed after it; OpenAL will not close a device
    // that still has a context.
    std::unique_ptr<ALCdevice, DeviceCloser> device;
    std::unique_ptr<ALCcontext, ContextDestroyer> context;
    ALuint source = 0;
    ALuint buffers[kBuffers] = {};
    // Buffers not queued on the source, ready for Pump to fill.
    std::vector<ALuint> free;
    bool loopback = false;
    LPALCRENDERSAMPLESSOFT renderSamples = nullptr;

    // The body runs before the members' own deleters, so the context is still alive while the
    // source and buffers are deleted.
    ~Handles() {
        if (!context) return;
        alcMakeContextCurrent(context.get());
        if (source) {
            alSourceStop(source);
            // Detaches the queued buffers; a buffer still attached to a source cannot be deleted.
            alSourcei(source, AL_BUFFER, 0);
            alDeleteSources(1, &source);
        }
        if (buffers[0]) alDeleteBuffers(kBuffers, buffers);
    }

    bool Finish(std::string& error) {
        if (!context || !alcMakeContextCurrent(context.get())) {
            error = "the sound device gave no context";
            return false;
        }
        // Clears any earlier error, so the check below speaks for the two calls between.
        alGetError();
        alGenSources(1, &source);
        alGenBuffers(kBuffers, buffers);
        if (alGetError() != AL_NO_ERROR) {
            error = "the sound device gave no source or buffers";
            return false;
        }
        // The mix is already placed: its two channels go straight to the speakers.
        if (alIsExtensionPresent("AL_SOFT_direct_channels"))
            alSourcei(source, AL_DIRECT_CHANNELS_SOFT, AL_TRUE);
        alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
        // All buffers start out free, so the first Pump fills and queues the whole set.
        free.assign(std::begin(buffers), std::end(buffers));
        return true;
    }
};

OpenAlOutput::OpenAlOutput(std::unique_ptr<Handles> handles) : al_(std::move(handles)) {}
OpenAlOutput::~OpenAlOutput() = default;

std::unique_ptr<OpenAlOutput> OpenAlOutput::OpenDevice(std::string& error) {
    auto h = std::make_unique<Handles>();
    h->device.reset(alcOpenDevice(nullptr));
    if (!h->device) {
        error = "no sound device could be opened";
        return nullptr;
    }
    h->context.reset(alcCreateContext(h->device.get(), nullptr));
    // On failure h still owns the device, the context and whatever Finish made, and releases them
    // on return.
    if (!h->Finish(error)) return nullptr;
    std::unique_ptr<OpenAlOutput> out(new OpenAlOutput(std::move(h)));
    if (const ALCchar* name = alcGetString(out->al_->device.get(), ALC_DEVICE_SPECIFIER))
        out->deviceName_ = name;
    return out;
}

std::unique_ptr<OpenAlOutput> OpenAlOutput::OpenLoopback(int rate, std::string& error) {
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
        error = "OpenAL has no loopback device";
        return nullptr;
    }
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto supported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
        alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
    auto h = std::make_unique<Handles>();
    h->renderSamples =
        reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!open || !supported || !h->renderSamples) {
        error = "OpenAL's loopback device is incomplete";
        return nullptr;
    }
    h->loopback = true;
    h->device.reset(open(nullptr));
    if (!h->device || !supported(h->device.get(), rate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) {
        error = "the loopback device cannot render stereo floats at " + std::to_string(rate) + " Hz";
        return nullptr;
    }
    // Pairs of key and value, closed by a 0. The format matches the float pairs RenderLoopback
    // writes, and HRTF is off so that no head filter colours the result.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                 ALC_STEREO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT,
                                 ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY,
                                 rate,
                                 ALC_HRTF_SOFT,
                                 ALC_FALSE,
                                 0};
    h->context.reset(alcCreateContext(h->device.get(), attributes));
    if (!h->Finish(error)) return nullptr;
    std::unique_ptr<OpenAlOutput> out(new OpenAlOutput(std::move(h)));
    out->deviceName_ = "loopback";
    return out;
}

void OpenAlOutput::Pump(AudioMixer& mixer) {
    Handles& h = *al_;
    // The calls below act on the current context, which may by now be that of another output.
    alcMakeContextCurrent(h.context.get());
    ALint processed = 0;
    alGetSourcei(h.source, AL_BUFFERS_PROCESSED, &processed);
    while (processed-- > 0) {
        ALuint b = 0;
        alSourceUnqueueBuffers(h.source, 1, &b);
        h.free.push_back(b);
    }
    // Two interleaved samples per frame, so 1024 values for a block of 512.
    mix_.resize(kBlock * 2);
    pcm_.resize(kBlock * 2);
    while (!h.free.empty()) {
        ALuint b = h.free.back();
        h.free.pop_back();
        mixer.Render(mix_.data(), kBlock);
        for (size_t i = 0; i < mix_.size(); ++i) pcm_[i] = AudioClip::ToSample(mix_[i]);
        // OpenAL copies the samples, so pcm_ can be reused for the next buffer at once.
        alBufferData(b, AL_FORMAT_STEREO16, pcm_.data(), static_cast<ALsizei>(pcm_.size() * sizeof(short)),
                     AudioMixer::kRate);
        alSourceQueueBuffers(h.source, 1, &b);
    }
    ALint state = 0;
    alGetSourcei(h.source, AL_SOURCE_STATE, &state);
    if (state != AL_PLAYING) alSourcePlay(h.source);  // first time, or after running dry
}

void OpenAlOutput::RenderLoopback(AudioMixer& mixer, float* out, int frames) {
    if (!al_->loopback) return;
    while (frames > 0) {
        // The queue is topped up before each block: 1200 frames are rendered as 512, 512 and 176.
        Pump(mixer);
        int n = std::min(frames, kBlock);
        al_->renderSamples(al_->device.get(), out, n);
        out += static_cast<ptrdiff_t>(n) * 2;
        frames -= n;
    }
}

void StartAudioOutput() {
    std::string error;
    auto output = OpenAlOutput::OpenDevice(error);
    auto& mixer = Application::Current().Get<AudioMixer>();
    // Having no sound device is not fatal: the mixer is left without this output and the game goes
    // on.
    if (!output) {
        Log::Warning("Sound is off: " + error);
        return;
    }
    Log::Info("Sound plays on " + output->deviceName());
    // The mixer owns the output from here on, which is why its name is logged first.
    mixer.SetOutput(std::move(output));
}

}  // namespace ct
