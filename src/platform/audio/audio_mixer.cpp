/*
 * Turns the enabled sources into one stereo stream, a block at a time. Once a frame, after the
 * late hooks, the device is asked to pull from the mix; with no device, the elapsed time is
 * rendered into a scratch buffer instead. Both ways lead to Render, which ranks the sources by
 * priority, works out a left and right gain for each from volume, distance and direction, and lets
 * the source add itself to the block. The limiter then runs over the finished sum, carrying its
 * gain from block to block.
 */
#include "platform/audio/audio_mixer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/audio/audio_source.h"
#include "platform/core/application.h"
#include "platform/scene/transform.h"

namespace ct {

AudioMixer::AudioMixer() {
    // After the late hooks, when every source and the listener are where this frame puts them.
    phase_ = Application::Current().AddPhase(Phase::Draw, [this] { Frame(); });
}

AudioMixer::~AudioMixer() {
    output_.reset();  // the device stops pulling before the mix is gone
    if (Application* app = Application::TryCurrent()) app->RemovePhase(phase_);
}

void AudioMixer::Add(AudioSource& source) {
    Ref<AudioSource> r(source);
    // A source already listed is not added twice, so it is mixed and advanced only once per block.
    if (std::find(sources_.begin(), sources_.end(), r) == sources_.end()) sources_.push_back(r);
}
void AudioMixer::Remove(AudioSource& source) { std::erase(sources_, Ref<AudioSource>(source)); }
void AudioMixer::AddListener(AudioListener& listener) {
    Ref<AudioListener> r(listener);
    if (std::find(listeners_.begin(), listeners_.end(), r) == listeners_.end()) listeners_.push_back(r);
}
void AudioMixer::RemoveListener(AudioListener& listener) {
    std::erase(listeners_, Ref<AudioListener>(listener));
}

void AudioMixer::Frame() {
    if (output_) {
        output_->Pump(*this);
        return;
    }
    // Only whole frames are rendered and the fraction is carried over, so no time is lost to
    // rounding: 1/60 s owes 800 frames, 1/144 s owes 333 and keeps a third.
    silentFrames_ += static_cast<double>(Time::UnscaledDelta()) * kRate;
    auto n = static_cast<int64_t>(silentFrames_);
    silentFrames_ -= static_cast<double>(n);
    while (n > 0) {
        int block = static_cast<int>(std::min<int64_t>(n, 1024));
        scratch_.resize(static_cast<size_t>(block) * 2);
        Render(scratch_.data(), block);
        n -= block;
    }
}

void AudioMixer::Limit(float* out, int frames) {
    // A mix louder than full scale is turned down at once, and comes back up over about a fifth of a
    // second: loud moments sound quieter rather than broken.
    const ptrdiff_t n = static_cast<ptrdiff_t>(frames) * 2;
    float peak = 0;
    for (ptrdiff_t i = 0; i < n; ++i) peak = std::max(peak, std::abs(out[i]));
    const float wanted = peak > 1 ? 1 / peak : 1.f;
    // The gain regained per block depends on its length: 1024 frames give back about 0.107, so
    // going from 0.5 to 1 takes five such blocks.
    const float recovery = static_cast<float>(frames) / (0.2f * kRate);
    const float next = wanted < limiterGain_ ? wanted : std::min(wanted, limiterGain_ + recovery);
    const float from = std::min(limiterGain_, next);  // never above what this block allows
    for (ptrdiff_t i = 0; i < n; ++i) {
        const float k = static_cast<float>(i / 2) / static_cast<float>(frames);
        out[i] = std::clamp(out[i] * (from + (next - from) * k), -1.f, 1.f);
    }
    limiterGain_ = next;
}

void AudioMixer::Render(float* out, int frames) {
    std::fill(out, out + static_cast<ptrdiff_t>(frames) * 2, 0.f);
    vec3 ear{0};
    quat earTurn{1, 0, 0, 0};
    // Dead listeners go first, because the front one is dereferenced below.
    std::erase_if(listeners_, [](auto& l) { return !l; });
    if (!listeners_.empty()) {
        ear = listeners_.front()->transform().position();
        earTurn = listeners_.front()->transform().rotation();
    }
    std::vector<AudioSource*> live;
    for (auto& r : sources_)
        if (AudioSource* s = r.get(); s && (s->isPlaying() || s->isPaused())) live.push_back(s);
    // The sort is stable, so sources of equal priority keep the order in which they were enabled.
    std::stable_sort(live.begin(), live.end(),
                     [](AudioSource* a, AudioSource* b) { return a->priority < b->priority; });
    int heard = 0;
    for (AudioSource* s : live) {
        float gl = 0, gr = 0;
        // Only playing sources use up a voice; a paused one is not counted. Those past the limit
        // keep zero gains but still reach Mix, so their positions move on.
        if (s->isPlaying() && heard++ < maxVoices) {
            float gain = s->mute ? 0.f : std::max(0.f, s->volume) * BusVolume(s->bus) * masterVolume;
            float blend = std::clamp(s->spatialBlend, 0.f, 1.f), pan = std::clamp(s->panStereo, -1.f, 1.f);
            if (blend > 0) {
                vec3 offset = s->transform().position() - ear;
                float d = glm::length(offset);
                float nearest = std::max(0.01f, s->minDistance);
                // Gain falls as nearest over distance: with a minimum of 1, a source 4 away gets
                // 0.25. The inner max keeps the clamp's bounds in order when maxDistance is below
                // minDistance.
                float attenuation = nearest / std::clamp(d, nearest, std::max(nearest, s->maxDistance));
                float side = d > 1e-4f ? (glm::inverse(earTurn) * offset).x / d : 0.f;
                gain *= 1 + (attenuation - 1) * blend;
                pan = std::clamp(pan + (side - pan) * blend, -1.f, 1.f);
            }
            // Pan -1…1 becomes an angle of 0 to 90 degrees. At pan 0.5 the left side gets about
            // 0.54 and the right stays at 1.
            float angle = (pan + 1) * std::numbers::pi_v<float> / 4;
            // Equal power about the centre, where both sides are at full gain; never above it.
            gl = gain * std::min(1.f, std::cos(angle) * std::numbers::sqrt2_v<float>);
            gr = gain * std::min(1.f, std::sin(angle) * std::numbers::sqrt2_v<float>);
        }
        s->Mix(out, frames, gl, gr);
    }
    Limit(out, frames);
    framesRendered_ += frames;
}

}  // namespace ct
