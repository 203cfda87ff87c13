/*
 * Turns a JSON recipe into samples in two stages: the whole recipe is first read into Layer values
 * while errors gather in the context, and rendering starts only if none were added. Each layer is
 * then drawn into a shared mono scratch buffer, one voice per tone, where oscillator, filters and
 * envelope are applied sample by sample. That buffer is panned and added to the left and right
 * mixes. Last come the folding of the tail, the recipe's gain and the conversion to interleaved
 * samples.
 */
#include "platform/audio/sound_recipe.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "platform/audio/strict_json.h"
#include "platform/core/text.h"

namespace ct {

namespace {
using namespace audio_data;
constexpr float kTwoPi = 2 * std::numbers::pi_v<float>;

enum class Wave { Sine, Square, Saw, Triangle, White, Pink, Brown };
// The index found in this table is cast straight to Wave, so both lists must keep the same order.
constexpr const char* kWaves[] = {"sine", "square", "saw", "triangle", "white", "pink", "brown"};

/// A small generator of its own, so that a recipe's noise does not depend on what else the game drew.
struct Noise {
    uint64_t state;
    // Multiplying by an odd constant maps different seeds to different states, and the added
    // constant keeps seed 0 from starting at state 0.
    explicit Noise(uint64_t seed) : state(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
    // A SplitMix64 step: the state just counts up by a fixed odd amount and the shifts and
    // multiplications scramble a copy of it. It relies on unsigned wraparound, which is well
    // defined.
    uint64_t Next() {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // The top 53 bits fill a double exactly, giving [0, 1), which is stretched to [-1, 1). The
    // cast to float may round the largest values up to 1.
    float Bipolar() { return static_cast<float>(static_cast<double>(Next() >> 11) * 0x1p-53 * 2.0 - 1.0); }
};

struct Envelope {
    float attack = 0.005f, decay = 0, sustain = 1, release = 0.02f;
    /// Level at `t` seconds of a note held for `held` seconds.
    float At(float t, float held) const {
        // The level while the note is down. A zero attack or decay fails its comparison, so
        // neither is ever divided by. With attack 0.1, decay 0.2 and sustain 0.5, x = 0.2 is
        // halfway through the decay and gives 0.75.
        auto hold = [&](float x) {
            if (x < attack) return x / attack;
            x -= attack;
            if (x < decay) return 1 - (1 - sustain) * x / decay;
            return sustain;
        };
        if (t < held) return hold(t);
        if (release <= 0) return 0.f;
        float r = (t - held) / release;
        // The fall starts from the level reached at `held`, not from sustain, so a note let go
        // during its attack does not jump. Halfway through the release a quarter of that level is
        // left.
        return r >= 1 ? 0.f : hold(held) * (1 - r) * (1 - r);  // a soft, quadratic fall
    }
};

struct Note {
    std::vector<float> frequencies;  // empty: a rest
    float beats = 1, velocity = 1;
};

// One entry of the recipe's list, with defaults that also serve as fallbacks in ReadLayer. When
// `sequence` is set, `notes` drives the rendering and `frequency` is replaced for each tone.
struct Layer {
    Wave wave = Wave::Sine;
    Span frequency{440, 440};
    bool exponential = true;
    // A negative length means none was given: the sound is then held until the clip's end.
    float duty = 0.5f, start = 0, length = -1, volume = 1, pan = 0;
    Envelope envelope;
    // A `from` of 0 turns the filter off. Values read from a recipe are at least 1, so this is the
    // state of an absent field.
    Span lowPass{0, 0}, highPass{0, 0};
    float tempo = 120, gate = 0.9f;
    int repeat = 1;
    std::vector<Note> notes;
    bool sequence = false;
};

// Value at the fraction k of the way from one end to the other. Exponential sweeps move by equal
// ratios, as pitch is heard: 100 to 400 at k = 0.5 gives 200, where the linear form gives 250. The
// ratio needs both ends above 0, otherwise the linear form is used.
float Sweep(Span s, float k, bool exponential) {
    if (s.from == s.to) return s.from;
    if (exponential && s.from > 0 && s.to > 0) return s.from * std::pow(s.to / s.from, k);
    return s.from + (s.to - s.from) * k;
}

/// Rounds the corners of a jump at phase 0 (band-limited steps: less aliasing on square and saw).
float Blep(float t, float dt) {
    // Nonzero only within one sample's step of the jump: from -1 at phase 0 back to 0 at dt, and
    // from 0 at 1 - dt up to 1 just before the wrap. A step dt of at most 0.5 keeps the two zones
    // apart.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1;
    }
    if (t > 1 - dt) {
        t = (t - 1) / dt;
        return t * t + t + t + 1;
    }
    return 0;
}

/// The share of the distance a one-pole filter at `cutoff` Hz moves each sample.
float Coefficient(float cutoff, int rate) {
    // At 48000 samples a second a cutoff of 1000 Hz gives about 0.123. The result does not exceed
    // 1, so the filter cannot overshoot its input.
    return 1 - std::exp(-kTwoPi * cutoff / static_cast<float>(rate));
}

/// One voice of a layer: a tone (or noise) of `held` seconds plus its release, added into `out` at `at`.
void RenderVoice(const Layer& layer, float freqScale, float gain, float held, int rate, Noise& noise,
                 std::vector<float>& out, int64_t at) {
    const float total = held + layer.envelope.release;
    const int64_t n = static_cast<int64_t>(std::ceil(total * rate));
    // Phase and filter memory start afresh for each voice, so every note begins at phase 0. The
    // noise generator belongs to the caller and runs on from voice to voice.
    float phase = 0, brown = 0, lp = 0, hpLow = 0;
    float pinkRows[8] = {};
    float pinkSum = 0;
    uint32_t counter = 0;
    const bool lowSwept = layer.lowPass.from != layer.lowPass.to,
               highSwept = layer.highPass.from != layer.highPass.to;
    // With a fixed cutoff the exponential is worked out once here; a swept one needs it again for
    // each sample.
    const float lowFixed = Coefficient(layer.lowPass.from, rate),
                highFixed = Coefficient(layer.highPass.from, rate);
    // The buffer's end also ends the voice, cutting off whatever release is left.
    for (int64_t i = 0; i < n && at + i < static_cast<int64_t>(out.size()); ++i) {
        if (at + i < 0) continue;
        const float t = static_cast<float>(i) / rate;
        // Sweeps run over the held time plus the release, so the `to` value is reached as the
        // sound dies away, not when the note is let go.
        const float k = total > 0 ? std::min(1.f, t / total) : 0.f;
        const float f = Sweep(layer.frequency, k, layer.exponential) * freqScale;
        // The part of a cycle each sample advances: 440 Hz at 48000 is about 0.0092. The cap of
        // half a cycle is the highest frequency the rate can carry, and means that one subtraction
        // is enough to wrap the phase below.
        const float dt = std::min(0.5f, f / rate);
        float v = 0;
        switch (layer.wave) {
            case Wave::Sine:
                v = std::sin(kTwoPi * phase);
                break;
            case Wave::Square: {
                // A square jumps twice a cycle, up at phase 0 and down at `duty`. The second jump
                // is corrected by shifting the phase so that it lies at 0, and with the opposite
                // sign.
                v = phase < layer.duty ? 1.f : -1.f;
                v += Blep(phase, dt);
                float p2 = phase - layer.duty;
                if (p2 < 0) p2 += 1;
                v -= Blep(p2, dt);
                break;
            }
            case Wave::Saw:
                // The saw drops from 1 to -1 at the wrap, so the correction is subtracted: at
                // phase 0 it gives -1 + 1 = 0, the middle of the jump.
                v = 2 * phase - 1 - Blep(phase, dt);
                break;
            case Wave::Triangle:
                // Rises from -1 to 1 over the first half and falls back over the second. There is
                // no jump, hence no correction.
                v = phase < 0.5f ? 4 * phase - 1 : 3 - 4 * phase;
                break;
            case Wave::White:
                v = noise.Bipolar();
                break;
            case Wave::Pink: {
                // Rows of held random values, row r renewed every 2^r samples, summed.
                ++counter;
                // Counts 1, 2, 3, 4 pick rows 0, 1, 0, 2. The bit that is or-ed in limits the row
                // to 7, the last one, and keeps the argument from being 0 when the counter wraps.
                int row = std::countr_zero(counter | 0x80u);
                // Swapping the old value for the new keeps the sum current without adding up eight
                // rows for each sample.
                pinkSum -= pinkRows[row];
                pinkRows[row] = noise.Bipolar();
                pinkSum += pinkRows[row];
                v = (pinkSum + noise.Bipolar()) / 3.f;
                break;
            }
            case Wave::Brown:
                // A random walk with a leak: the factor just below 1 pulls it back towards 0, so
                // that it cannot drift away without bound.
                brown = (brown + 0.04f * noise.Bipolar()) * 0.998f;
                v = std::clamp(brown * 3.f, -1.f, 1.f);
                break;
        }
        phase += dt;
        if (phase >= 1) phase -= 1;
        if (layer.lowPass.from > 0) {
            lp += (lowSwept ? Coefficient(Sweep(layer.lowPass, k, true), rate) : lowFixed) * (v - lp);
            v = lp;
        }
        if (layer.highPass.from > 0) {
            // The high-pass is the signal less its own low-passed copy. It works on the output of
            // the low-pass above, so the two together pass a band.
            hpLow +=
                (highSwept ? Coefficient(Sweep(layer.highPass, k, true), rate) : highFixed) * (v - hpLow);
            v -= hpLow;
        }
        // Added, not assigned: the tones of a chord, and a release that reaches into the next
        // note, share this buffer.
        out[static_cast<size_t>(at + i)] += v * gain * layer.envelope.At(t, held);
    }
}

// Reads a sequence word by word: "E4+G4:2:0.8" becomes one Note of two frequencies, 2 beats and
// velocity 0.8. The first bad word ends the reading and leaves earlier notes in `out`; the error
// it adds makes BuildSound drop the recipe.
bool ReadNotes(const std::string& text, std::vector<Note>& out, ReadContext& ctx) {
    for (auto& word : Split(text, ' ')) {
        if (word.empty()) continue;
        auto parts = Split(word, ':');
        if (parts.size() > 3) {
            ctx.Error("bad note \"" + word + "\": expected NOTE[:BEATS[:VELOCITY]]");
            return false;
        }
        Note note;
        // A rest keeps its list of frequencies empty but still has beats, so time passes without a
        // voice.
        if (parts[0] != "r" && parts[0] != "-") {
            for (auto& name : Split(parts[0], '+')) {
                auto f = NoteFrequency(name);
                if (!f) {
                    ctx.Error("bad note \"" + word + "\": \"" + name + "\" is no note name");
                    return false;
                }
                note.frequencies.push_back(*f);
            }
        }
        double d;
        if (parts.size() > 1) {
            // Zero is refused, and so is anything above 64 beats.
            if (!ParseDouble(parts[1], d) || d <= 0 || d > 64) {
                ctx.Error("bad note \"" + word + "\": beats must be a number above 0");
                return false;
            }
            note.beats = static_cast<float>(d);
        }
        if (parts.size() > 2) {
            if (!ParseDouble(parts[2], d) || d < 0 || d > 1) {
                ctx.Error("bad note \"" + word + "\": velocity must be from 0 to 1");
                return false;
            }
            note.velocity = static_cast<float>(d);
        }
        out.push_back(std::move(note));
    }
    // Text with nothing but spaces gets here without an error, so one is added: a false result
    // always comes with a message.
    if (out.empty()) ctx.Error("no notes");
    return !out.empty();
}

Layer ReadLayer(const Json& j, ReadContext& ctx) {
    Layer l;
    // Fails only when the layer is no object. Unknown fields are reported but reading goes on, so
    // one attempt can show several mistakes.
    if (!CheckFields(j,
                     {"note", "wave", "frequency", "curve", "duty", "start", "length", "volume", "envelope",
                      "lowPass", "highPass", "pan", "tempo", "notes", "gate", "repeat"},
                     ctx))
        return l;
    std::string wave = Text(j, "wave", "sine", ctx);
    auto w = std::find(std::begin(kWaves), std::end(kWaves), wave);
    if (w == std::end(kWaves)) {
        ReadContext::Scope s(ctx, "wave");
        ctx.Error("unknown wave \"" + wave + "\" (sine, square, saw, triangle, white, pink or brown)");
    } else {
        l.wave = static_cast<Wave>(w - std::begin(kWaves));
    }
    // The minimum of 1 Hz keeps both ends above 0, as the exponential sweep requires.
    l.frequency = NumberOrPair(j, "frequency", l.frequency, 1, 24000, ctx);
    std::string curve = Text(j, "curve", "exponential", ctx);
    if (curve != "exponential" && curve != "linear") {
        ReadContext::Scope s(ctx, "curve");
        ctx.Error("unknown curve \"" + curve + "\" (exponential or linear)");
    }
    l.exponential = curve == "exponential";
    l.duty = Number(j, "duty", l.duty, 0.01f, 0.99f, ctx);
    l.start = Number(j, "start", 0, 0, 600, ctx);
    l.length = Number(j, "length", -1, 0, 600, ctx);
    // A length that is present must not stay at -1, which stands for "not given".
    if (j.contains("length") && l.length <= 0) l.length = 0;
    l.volume = Number(j, "volume", 1, 0, 4, ctx);
    l.pan = Number(j, "pan", 0, -1, 1, ctx);
    if (auto it = j.find("envelope"); it != j.end()) {
        ReadContext::Scope s(ctx, "envelope");
        if (CheckFields(*it, {"attack", "decay", "sustain", "release"}, ctx)) {
            l.envelope.attack = Number(*it, "attack", l.envelope.attack, 0, 60, ctx);
            l.envelope.decay = Number(*it, "decay", l.envelope.decay, 0, 60, ctx);
            l.envelope.sustain = Number(*it, "sustain", l.envelope.sustain, 0, 1, ctx);
            l.envelope.release = Number(*it, "release", l.envelope.release, 0, 60, ctx);
        }
    }
    l.lowPass = NumberOrPair(j, "lowPass", l.lowPass, 1, 24000, ctx);
    l.highPass = NumberOrPair(j, "highPass", l.highPass, 1, 24000, ctx);
    l.tempo = Number(j, "tempo", l.tempo, 1, 1000, ctx);
    l.gate = Number(j, "gate", l.gate, 0.01f, 1, ctx);
    l.repeat = Integer(j, "repeat", 1, 1, 256, ctx);
    if (auto it = j.find("notes"); it != j.end()) {
        ReadContext::Scope s(ctx, "notes");
        if (!it->is_string())
            ctx.Error("expected text of notes, \"C4:1 E4:0.5 r:1\"");
        else
            l.sequence = ReadNotes(it->get<std::string>(), l.notes, ctx);
        // Each tone of a sequence sets its own frequency, so one given beside the notes would have
        // no effect.
        if (j.contains("frequency")) ctx.Error("a layer has either notes or a frequency");
    }
    return l;
}

/// Seconds from the layer's start to the end of its last sound.
float LayerEnd(const Layer& l, float recipeLength) {
    // A lone sound without a length fills the recipe up to its end. If the recipe has none either,
    // the negative length makes `held` 0 and just start and release count.
    if (!l.sequence) {
        float held = l.length >= 0 ? l.length : std::max(0.f, recipeLength - l.start);
        return l.start + held + l.envelope.release;
    }
    float beats = 0;
    for (auto& n : l.notes) beats += n.beats;
    // Three beats repeated twice at tempo 120 take 3 seconds. The gate is left out, and being at
    // most 1 it can only make the last note end sooner. Closing rests count as time.
    return l.start + beats * l.repeat * 60 / l.tempo + l.envelope.release;
}
}  // namespace

std::optional<float> NoteFrequency(std::string_view note) {
    static constexpr int kSemitone[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
    // The shortest name is a letter and an octave; this also makes reading note[1] below valid.
    if (note.size() < 2) return std::nullopt;
    char letter = note[0];
    if (letter < 'A' || letter > 'G') return std::nullopt;
    int semitone = kSemitone[letter - 'A'];
    size_t i = 1;
    if (note[i] == '#') {
        ++semitone;
        ++i;
    } else if (note[i] == 'b') {
        --semitone;
        ++i;
    }
    long long octave;
    if (i >= note.size() || !ParseInt(note.substr(i), octave) || octave < 0 || octave > 9)
        return std::nullopt;
    // MIDI numbering, where C4 is 60 and A4 is 69. "C#5" is 12 * 6 + 1 = 73, four semitones above
    // A4, or about 554.4 Hz. "Cb4" has semitone -1 and so gives 59, the same as "B3".
    int midi = static_cast<int>(12 * (octave + 1)) + semitone;
    return 440.f * std::pow(2.f, static_cast<float>(midi - 69) / 12.f);
}

ClipRef BuildSound(const Json& recipe, const std::string& name, ReadContext& ctx) {
    // The context may already hold errors from elsewhere; only those added here make the build
    // fail.
    const size_t errorsBefore = ctx.errors.size();
    if (!CheckFields(recipe, {"note", "rate", "channels", "length", "seed", "gain", "loopTail", "layers"},
                     ctx))
        return nullptr;
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    clip->rate = Integer(recipe, "rate", 48000, 8000, 96000, ctx);
    clip->channels = Integer(recipe, "channels", 1, 1, 2, ctx);
    // The fallback lies outside the permitted range, so a value of 0 or less later means that no
    // length was given.
    const float length = Number(recipe, "length", -1, 0.001f, 600, ctx);
    const int seed = Integer(recipe, "seed", 1, 0, 2147483647, ctx);
    const float gain = Number(recipe, "gain", 1, 0, 4, ctx);
    const bool loopTail = Flag(recipe, "loopTail", false, ctx);
    if (loopTail && length <= 0) ctx.Error("loopTail needs a length");

    std::vector<Layer> layers;
    auto it = recipe.find("layers");
    {
        // The scope closes with this block, so that later errors are not placed under "layers".
        ReadContext::Scope s(ctx, "layers");
        if (it == recipe.end() || !it->is_array() || it->empty()) {
            ctx.Error("expected a list of at least one layer");
        } else {
            for (size_t i = 0; i < it->size(); ++i) {
                ReadContext::Scope e(ctx, "[" + std::to_string(i) + "]");
                layers.push_back(ReadLayer((*it)[i], ctx));
            }
        }
    }
    if (ctx.errors.size() > errorsBefore) return nullptr;

    float end = 0;
    for (auto& l : layers) end = std::max(end, LayerEnd(l, length));
    const float clipLength = length > 0 ? length : end;
    const int rate = clip->rate;
    // At least one frame, even if the recipe works out to no time at all.
    const int64_t frames = std::max<int64_t>(1, static_cast<int64_t>(std::ceil(clipLength * rate)));
    // The mix may be longer than the clip: frames past `frames` hold releases and late notes,
    // which are folded back by loopTail or else dropped by the final copy.
    const int64_t rendered = std::max(frames, static_cast<int64_t>(std::ceil(end * rate)));
    if (rendered > int64_t(rate) * 600) {
        ctx.Error("the sound is longer than 600 seconds");
        return nullptr;
    }

    std::vector<float> left(static_cast<size_t>(rendered)), right;
    if (clip->channels == 2) right.resize(left.size());
    std::vector<float> voice(left.size());
    for (size_t li = 0; li < layers.size(); ++li) {
        const Layer& l = layers[li];
        // Each layer has its own noise stream, so how much one layer draws does not alter another.
        // Seed 1 and layer 2 start from 1000005.
        Noise noise(static_cast<uint64_t>(seed) * 1000003u + li);
        std::fill(voice.begin(), voice.end(), 0.f);
        auto at = [&](float seconds) { return static_cast<int64_t>(std::llround(seconds * rate)); };
        if (!l.sequence) {
            float held = l.length >= 0 ? l.length : std::max(0.f, clipLength - l.start);
            RenderVoice(l, 1, l.volume, held, rate, noise, voice, at(l.start));
        } else {
            const float beat = 60 / l.tempo;
            float t = l.start;
            for (int r = 0; r < l.repeat; ++r)
                for (auto& n : l.notes) {
                    for (float f : n.frequencies) {
                        // Each tone of a chord is a voice of its own, a copy of the layer with a
                        // fixed pitch. Their volumes add up and are not divided by the number of
                        // tones.
                        Layer tone = l;
                        tone.frequency = {f, f};
                        RenderVoice(tone, 1, l.volume * n.velocity, n.beats * beat * l.gate, rate, noise,
                                    voice, at(t));
                    }
                    // Time moves on once for the whole chord, and by the full beats: at tempo 120
                    // with gate 0.9, a one-beat note is held 0.45 s and the next starts after 0.5
                    // s.
                    t += n.beats * beat;
                }
        }
        // Pan for two channels: equal power about the centre, never above full gain.
        const float angle = (l.pan + 1) * std::numbers::pi_v<float> / 4;
        // At pan 0 both factors are 1. At pan 1 the left is 0 and the right, capped from 1.41,
        // stays 1: panning just lowers the far side. A mono clip ignores pan.
        const float gl =
            clip->channels == 2 ? std::min(1.f, std::cos(angle) * std::numbers::sqrt2_v<float>) : 1.f;
        const float gr = std::min(1.f, std::sin(angle) * std::numbers::sqrt2_v<float>);
        for (size_t i = 0; i < voice.size(); ++i) {
            left[i] += voice[i] * gl;
            if (!right.empty()) right[i] += voice[i] * gr;
        }
    }
    if (loopTail)
        for (int64_t i = frames; i < rendered; ++i) {
            // The modulo lets a tail longer than the clip wrap more than once: with 100 frames,
            // frame 250 lands on 50. Sources lie past `frames` and targets before it, so no folded
            // frame is read again.
            left[static_cast<size_t>(i % frames)] += left[static_cast<size_t>(i)];
            if (!right.empty()) right[static_cast<size_t>(i % frames)] += right[static_cast<size_t>(i)];
        }
    clip->samples.resize(static_cast<size_t>(frames * clip->channels));
    for (int64_t i = 0; i < frames; ++i)
        for (int c = 0; c < clip->channels; ++c) {
            // The gain applies to the finished mix, and frame i of channel c lands at i * channels
            // + c.
            float v = (c == 0 ? left : right)[static_cast<size_t>(i)] * gain;
            clip->samples[static_cast<size_t>(i * clip->channels + c)] = AudioClip::ToSample(v);
        }
    return clip;
}

}  // namespace ct
