/*
 * Keeps the playing state of one source and adds its samples to the mixer's block. A source has
 * one main voice, driven by Play, Pause and Stop, and a list of one-shots that sound over it; both
 * share its pitch, pause state and channel gains. The control methods only change state: positions
 * and the start delay advance in Mix, which the mixer calls for each block, and a voice that
 * reaches its end is retired there. Enabling registers the source with the mixer, and disabling
 * stops it and takes it out.
 */
#include "platform/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "platform/core/application.h"

namespace ct {

namespace {
constexpr float kRampFrames = 256;  ///< a change of gain is spread over this many frames (5 ms)
}  // namespace

// Called while already playing or paused, it starts over from 0. One-shots in progress are left
// alone, and clearing the pause lets them go on too.
void AudioSource::Play() {
    if (!clip) return;
    double start = playing_ ? 0 : main_.position;  // a time set while stopped is where it starts
    // The stored position may lie past the end of the clip now set, so it is clamped to that
    // clip's length.
    main_ = {clip, std::clamp(start, 0.0, static_cast<double>(clip->frames())), 1};
    playing_ = true;
    paused_ = false;
    delayFrames_ = 0;
    lastGain[0] = lastGain[1] = -1;  // a fresh start: no ramp from what it played before
}

void AudioSource::PlayDelayed(float delay) {
    Play();
    // Set after Play, which zeroes the delay. Half a second is 24000 frames of the mix; a negative
    // delay counts as none.
    if (playing_) delayFrames_ = static_cast<int64_t>(std::max(0.f, delay) * AudioMixer::kRate);
}

// Pausing an idle source leaves it unpaused; otherwise a later one-shot would be held until
// UnPause or Play.
void AudioSource::Pause() { paused_ = playing_ || !shots_.empty(); }
void AudioSource::UnPause() { paused_ = false; }

void AudioSource::Stop() {
    playing_ = paused_ = false;
    // Back to 0, since Play on a stopped source starts from the stored position.
    main_.position = 0;
    delayFrames_ = 0;
    shots_.clear();
}

void AudioSource::PlayOneShot(ClipRef shot, float volumeScale) {
    if (shot) shots_.push_back({std::move(shot), 0, volumeScale});
}

bool AudioSource::isPlaying() const { return (playing_ || !shots_.empty()) && !paused_; }

float AudioSource::time() const {
    // The clip that was started comes first, so changing `clip` during playback doesn't alter the
    // reading. Positions are in the clip's own frames, hence its rate and not the mixer's.
    const AudioClip* c = main_.clip ? main_.clip.get() : clip.get();
    return c ? static_cast<float>(main_.position / c->rate) : 0.f;
}

void AudioSource::SetTime(float seconds) {
    const AudioClip* c = playing_ && main_.clip ? main_.clip.get() : clip.get();
    if (!c) return;
    // Ties the position to the clip it was computed for, so that time() divides by the same rate.
    if (!playing_) main_.clip = clip;
    main_.position =
        std::clamp(static_cast<double>(seconds) * c->rate, 0.0, static_cast<double>(c->frames()));
}

// Adds one voice to the block from frame `skip` on, moving from the first pair of gains to the
// second. Returns false once the voice has ended, which tells Mix to retire it.
bool AudioSource::MixVoice(Voice& v, bool looping, float* out, int frames, int skip, float gl0, float gr0,
                           float gl1, float gr1) {
    const AudioClip& c = *v.clip;
    const int n = c.frames();
    // An empty clip ends at once; looping over it would take a remainder by zero.
    if (n == 0) return false;
    // Clip frames per mixed frame: a 24000 Hz clip at pitch 1 advances by 0.5. A negative pitch
    // counts as 0, which holds the position.
    const double step = std::max(0.f, pitch) * c.rate / AudioMixer::kRate;
    // A scale that is not finite takes the long way, as zero times it is not zero.
    if (gl0 == 0 && gl1 == 0 && gr0 == 0 && gr1 == 0 && std::isfinite(v.volumeScale)) {
        // Not heard: each sample would add a zero to the mix, which leaves it as it is (the mix starts
        // at +0 and, made of sums alone, never holds a -0). The voice only moves on.
        for (int i = skip; i < frames; ++i) {
            if (v.position >= n) {
                if (!looping) return false;
                v.position = std::fmod(v.position, static_cast<double>(n));
            }
            v.position += step;
        }
        return looping || v.position < n;
    }
    const int16_t* s = c.samples.data();
    const int ch = c.channels;
    for (int i = skip; i < frames; ++i) {
        if (v.position >= n) {
            if (!looping) return false;
            // The remainder keeps the overshoot, so a loop stays in time: 1000.5 in a clip of 1000
            // frames goes on at 0.5.
            v.position = std::fmod(v.position, static_cast<double>(n));
        }
        const int a = static_cast<int>(v.position);
        // The neighbour to blend with past the last frame is the first one when looping, which
        // joins the ends smoothly; otherwise the last frame is held.
        const int b = a + 1 < n ? a + 1 : (looping ? 0 : a);
        const float t = static_cast<float>(v.position - a);
        const float k = std::min(1.f, static_cast<float>(i) / kRampFrames);
        const float gl = (gl0 + (gl1 - gl0) * k) * v.volumeScale,
                    gr = (gr0 + (gr1 - gr0) * k) * v.volumeScale;
        const float la = AudioClip::ToFloat(s[a * ch]), lb = AudioClip::ToFloat(s[b * ch]);
        const float l = la + (lb - la) * t;
        // A mono clip feeds the same sample to both sides.
        float r = l;
        if (ch == 2) {
            const float ra = AudioClip::ToFloat(s[a * ch + 1]), rb = AudioClip::ToFloat(s[b * ch + 1]);
            r = ra + (rb - ra) * t;
        }
        out[2 * i] += l * gl;
        out[2 * i + 1] += r * gr;
        v.position += step;
    }
    return looping || v.position < n;
}

void AudioSource::Mix(float* out, int frames, float gainLeft, float gainRight) {
    if (paused_) return;
    // A negative last gain marks a fresh start, which begins at the target gain without a ramp.
    const float gl0 = lastGain[0] < 0 ? gainLeft : lastGain[0],
                gr0 = lastGain[1] < 0 ? gainRight : lastGain[1];
    if (playing_ && main_.clip) {
        // The delay is used up block by block: 1500 frames with blocks of 1024 leave 476, so the
        // sound begins at frame 476 of the second block.
        if (delayFrames_ >= frames) {
            delayFrames_ -= frames;
        } else {
            int skip = static_cast<int>(delayFrames_);
            delayFrames_ = 0;
            if (!MixVoice(main_, loop, out, frames, skip, gl0, gr0, gainLeft, gainRight)) {
                playing_ = false;
                main_.position = 0;
            }
        }
    }
    // One pass both mixes the one-shots and drops those that have ended. They never loop, and the
    // delay of the main voice doesn't hold them back.
    std::erase_if(
        shots_, [&](Voice& v) { return !MixVoice(v, false, out, frames, 0, gl0, gr0, gainLeft, gainRight); });
    lastGain[0] = gainLeft;
    lastGain[1] = gainRight;
}

void AudioSource::OnEnable() {
    Application::Current().Get<AudioMixer>().Add(*this);
    lastGain[0] = lastGain[1] = -1;
    if (playOnAwake) Play();
}

// Position, pause and one-shots are all lost here, so enabling again doesn't resume the sound.
void AudioSource::OnDisable() {
    Stop();
    if (auto* mixer = Application::Current().Find<AudioMixer>()) mixer->Remove(*this);
}

// `time` is a property, so a value written through it is clamped by SetTime.
void AudioSource::Describe(Type<AudioSource>& type) {
    type.Field("clip", &AudioSource::clip)
        .Field("volume", &AudioSource::volume)
        .Field("pitch", &AudioSource::pitch)
        .Field("loop", &AudioSource::loop)
        .Field("mute", &AudioSource::mute)
        .Field("playOnAwake", &AudioSource::playOnAwake)
        .Field("spatialBlend", &AudioSource::spatialBlend)
        .Field("minDistance", &AudioSource::minDistance)
        .Field("maxDistance", &AudioSource::maxDistance)
        .Field("panStereo", &AudioSource::panStereo)
        .Field("priority", &AudioSource::priority)
        .Field("bus", &AudioSource::bus)
        .Property("time", &AudioSource::time, &AudioSource::SetTime)
        .Method("Play", &AudioSource::Play)
        .Method("PlayDelayed", &AudioSource::PlayDelayed)
        .Method("Pause", &AudioSource::Pause)
        .Method("UnPause", &AudioSource::UnPause)
        .Method("Stop", &AudioSource::Stop)
        .Method("PlayOneShot", &AudioSource::PlayOneShot)
        .Method("isPlaying", &AudioSource::isPlaying);
}

// The mixer hears from the front of its list, so the order of enabling decides which listener
// counts.
void AudioListener::OnEnable() { Application::Current().Get<AudioMixer>().AddListener(*this); }
void AudioListener::OnDisable() {
    if (auto* mixer = Application::Current().Find<AudioMixer>()) mixer->RemoveListener(*this);
}

CT_COMPONENT(AudioSource);
CT_COMPONENT(AudioListener);

}  // namespace ct
