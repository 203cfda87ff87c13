// Sound: recipes, sources and the mix, the audio manager's groups and playlists, the OpenAL loopback.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "backend/audio/openal_output.h"
#include "platform/assets/asset_check.h"
#include "platform/audio/audio_manager.h"
#include "platform/audio/sound_recipe.h"
#include "platform/core/text.h"
#include "tests/unit/test_app.h"

namespace ct {
namespace {

struct Levels {
    float left = 0, right = 0;
    // The two channels joined by their mean square, so equal channels give their own level back,
    // and a sound on one side only, left 0 and right 0.7, gives about 0.495.
    float both() const { return std::sqrt((left * left + right * right) / 2); }
};

// Takes interleaved samples, left first. The bound `i + 1` drops an odd last sample instead of
// reading past the end.
Levels Rms(const std::vector<float>& stereo) {
    double l = 0, r = 0;
    for (size_t i = 0; i + 1 < stereo.size(); i += 2) {
        l += stereo[i] * stereo[i];
        r += stereo[i + 1] * stereo[i + 1];
    }
    // Counts frames, not samples. The floor of 1 makes an empty buffer come out as silence, where
    // 0 / 0 would give NaN.
    const double n = std::max<size_t>(1, stereo.size() / 2);
    return {static_cast<float>(std::sqrt(l / n)), static_cast<float>(std::sqrt(r / n))};
}

/// A clip's samples in -1…1.
std::vector<float> Floats(const AudioClip& clip) {
    std::vector<float> out(clip.samples.size());
    for (size_t i = 0; i < out.size(); ++i) out[i] = clip.at(i);
    return out;
}

/// The mix of the next `seconds`, rendered straight from the mixer (no device).
std::vector<float> Mix(float seconds) {
    // The frame count is cut to a whole number before it is doubled, so the buffer always holds
    // whole left and right pairs.
    std::vector<float> out(static_cast<size_t>(seconds * AudioMixer::kRate) * 2);
    // Rendering also moves the playing sources on, so calls one after another hear one stretch
    // after another. Tests that read `time()` add up the seconds of each call.
    Application::Current().Get<AudioMixer>().Render(out.data(), static_cast<int>(out.size() / 2));
    return out;
}

// Builds a clip from recipe text without a file on disk. The name put into `ctx.file` is what the
// expected error texts start with. A recipe that fails gives a null clip, and its reasons go to
// `errors` if the caller passes a list.
ClipRef Build(const std::string& recipe, std::vector<AssetError>* errors = nullptr) {
    ReadContext ctx;
    ctx.file = "sounds/test.json";
    ClipRef clip = BuildSound(Json::parse(recipe), "test", ctx);
    if (errors) *errors = ctx.errors;
    return clip;
}

TEST(SoundRecipe, SameRecipeAndSeedGiveTheSameSamplesAndTheSeedMatters) {
    TestApp t;
    const std::string noisy = R"({ "seed": 7, "length": 0.1, "layers": [
        { "wave": "pink", "lowPass": [300, 3000] }, { "wave": "brown", "volume": 0.5 },
        { "wave": "saw", "frequency": [200, 800], "curve": "linear" } ] })";
    // Built twice in one process, so a noise generator that carried its state over from one build
    // to the next would be caught.
    ClipRef a = Build(noisy), b = Build(noisy);
    // Only the seed's text differs, so any difference in the samples comes from the seed.
    ClipRef other = Build(ReplaceAll(noisy, "\"seed\": 7", "\"seed\": 8"));
    ASSERT_TRUE(a && b && other);
    EXPECT_EQ(a->samples, b->samples);
    EXPECT_NE(a->samples, other->samples);
    // 0.1 s is 4800 frames, which puts the built clip at 48000 frames a second.
    EXPECT_EQ(a->frames(), 4800);
}

TEST(SoundRecipe, NotesAreTunedAndSequencedOnTheBeat) {
    TestApp t;
    EXPECT_FLOAT_EQ(*NoteFrequency("A4"), 440.f);
    EXPECT_NEAR(*NoteFrequency("C4"), 261.63f, 0.01f);
    // Two spellings of one key, so they must come out at one pitch.
    EXPECT_NEAR(*NoteFrequency("Bb3"), *NoteFrequency("A#3"), 1e-3f);
    // A name outside the scale gives no value, so callers must check before they dereference.
    EXPECT_FALSE(NoteFrequency("H4"));
    // Two beats at 120 a minute, a rest between: sound, silence, sound.
    ClipRef c =
        Build(R"({ "layers": [ { "wave": "sine", "tempo": 120, "gate": 1, "notes": "A4:0.5 r:0.5 A4:0.5",
                           "envelope": { "attack": 0.001, "release": 0.001 } } ] })");
    ASSERT_TRUE(c);
    // A beat lasts 60 / 120 = 0.5 s, so each half-beat entry takes 0.25 s. Three of them make 0.75
    // s, and the last note's release of 0.001 s rings on after that.
    EXPECT_NEAR(c->length(), 0.751f, 0.002f);
    // Level between two times in seconds. Sample and frame numbers are the same here because the
    // clip has one channel.
    auto rms = [&](float from, float to) {
        double s = 0;
        int a = static_cast<int>(from * c->rate), b = static_cast<int>(to * c->rate);
        for (int i = a; i < b; ++i) s += c->at(i) * c->at(i);
        return std::sqrt(s / (b - a));
    };
    // The three windows lie inside the first note (0 to 0.25 s), the rest (to 0.5 s) and the
    // second note (to 0.75 s), at least 0.05 s from each border, so attack and release stay out of
    // the measure. A sine of peak 1 has an RMS of 0.707.
    EXPECT_NEAR(rms(0.05f, 0.2f), 0.707, 0.02);
    EXPECT_LT(rms(0.3f, 0.45f), 1e-3);
    EXPECT_NEAR(rms(0.55f, 0.7f), 0.707, 0.02);
}

TEST(SoundRecipe, PanPlacesALayerAndLoopTailFoldsTheEndOntoTheStart) {
    TestApp t;
    ClipRef right = Build(R"({ "channels": 2, "length": 0.1, "layers": [ { "pan": 1 } ] })");
    ASSERT_TRUE(right);
    ASSERT_EQ(right->channels, 2);
    std::vector<float> s = Floats(*right);
    EXPECT_LT(Rms(s).left, 1e-6f);
    EXPECT_NEAR(Rms(s).right, 0.7f, 0.02f) << "a full-scale sine, not clipped";

    // A tone that starts late and rings past the end.
    const std::string late = R"({ "length": 0.2, "layers": [ { "start": 0.15, "length": 0.05,
                                  "envelope": { "attack": 0.001, "release": 0.1 } } ] })";
    // The pattern `{ "length"` matches the recipe's opening brace alone, as the layer begins with
    // `{ "start"`; the layer's own length stays untouched. The tone sounds from 0.15 to 0.2 s and
    // its release runs on to 0.3 s, so 0.1 s of it lies past the end, to be cut in one clip and
    // folded onto 0 to 0.1 s in the other.
    ClipRef cut = Build(late),
            folded = Build(ReplaceAll(late, "{ \"length\"", "{ \"loopTail\": true, \"length\""));
    ASSERT_TRUE(cut && folded);
    EXPECT_EQ(cut->frames(), folded->frames());
    // Peak of the first fiftieth of a second, 960 frames at 48000.
    auto head = [](const AudioClip& c) {
        float peak = 0;
        for (int i = 0; i < c.rate / 50; ++i) peak = std::max(peak, std::abs(c.at(i)));
        return peak;
    };
    // Exactly zero, since the layer has not started yet and nothing may leak in before it.
    EXPECT_EQ(head(*cut), 0.f);
    EXPECT_GT(head(*folded), 0.1f) << "the release goes on at the start of the next loop";
}

TEST(SoundRecipe, ErrorsNameTheFileAndThePlace) {
    TestApp t;
    struct Case {
        const char* recipe;
        const char* error;
    };
    // Each recipe holds one mistake, and its text must lead to it: file first, then the path
    // through fields and list positions, counted from 0, so `layers[1]` is the second layer.
    for (const Case& c : {
             Case{R"({ "layers": [ { "wave": "sine" } ], "colour": 1 })",
                  R"(sounds/test.json: unknown field "colour")"},
             Case{R"({ "layers": [] })", "sounds/test.json: layers: expected a list of at least one layer"},
             Case{R"({ "layers": [ {}, { "wave": "sinus" } ] })",
                  R"(sounds/test.json: layers[1].wave: unknown wave "sinus")"},
             Case{R"({ "layers": [ { "envelope": { "sustian": 1 } } ] })",
                  R"(sounds/test.json: layers[0].envelope: unknown field "sustian")"},
             Case{R"({ "layers": [ { "frequency": -3 } ] })",
                  "sounds/test.json: layers[0].frequency: expected a number from 1"},
             Case{R"({ "layers": [ { "notes": "C4:1 H4:1" } ] })",
                  R"(sounds/test.json: layers[0].notes: bad note "H4:1")"},
             Case{R"({ "layers": [ { "frequency": [1, 2, 3] } ] })",
                  "sounds/test.json: layers[0].frequency: expected a number or two numbers"},
             Case{R"({ "loopTail": true, "layers": [ {} ] })", "sounds/test.json: loopTail needs a length"},
         }) {
        SCOPED_TRACE(c.recipe);
        std::vector<AssetError> errors;
        EXPECT_FALSE(Build(c.recipe, &errors));
        // Stops here when nothing was reported, as `front()` on an empty list is undefined.
        ASSERT_FALSE(errors.empty());
        // Compares only the beginning, so a message may go on with more detail without breaking
        // the test.
        EXPECT_TRUE(StartsWith(errors.front().ToText(), c.error)) << errors.front().ToText();
    }
}

TEST(SoundRecipe, TheGamesSoundsBuildAndTheAssetCheckFindsABadOne) {
    {
        // Lives in a block of its own so that this application is gone before the one with the
        // temporary assets is made below.
        TestApp t;
        EXPECT_TRUE(CheckAllAssets().empty());
        for (const char* name : {"ui_click", "ui_whoosh", "coin", "title_loop"}) {
            SCOPED_TRACE(name);
            ClipRef c = LoadClip(name);
            ASSERT_TRUE(c);
            std::vector<float> s = Floats(*c);
            EXPECT_GT(Rms(s).both(), 0.02f) << "audible";
        }
        // 32 beats at 84 a minute are about 22.857 s. A clip off by more than a millisecond would
        // drift from the beat at each repeat.
        EXPECT_NEAR(LoadClip("title_loop")->length(), 32 * 60.f / 84, 1e-3f) << "eight bars, for looping";
    }
    TempAssets assets(
        {{"sounds/bad.json", R"({ "layers": [ { "wave": "sine", "volumme": 1 } ] })"},
         {"resources/Audio/Sounds.json",
          R"({ "groups": { "Hit": { "sounds": ["bad"], "voice": 2 }, "Miss": { "sounds": ["nowhere"] } } })"}});
    TestApp t(assets.root);
    std::vector<std::string> found;
    // All errors are gathered before matching, so the checks below depend neither on their order
    // nor on what else is reported.
    for (auto& e : CheckAllAssets()) found.push_back(e.ToText());
    EXPECT_THAT(found, testing::Contains(R"(sounds/bad.json: layers[0]: unknown field "volumme")"));
    EXPECT_THAT(found,
                testing::Contains(R"(resources/Audio/Sounds.json: groups.Hit: unknown field "voice")"));
    EXPECT_THAT(
        found,
        testing::Contains(testing::StartsWith(
            R"(resources/Audio/Sounds.json: groups.Miss.sounds[0]: sound "nowhere" cannot be built)")));
}

/// A game with two test tones, a group of each kind and a two-song playlist, and an audio manager.
class AudioGame : public testing::Test {
protected:
    // Members are made in this order and destroyed in reverse: the files must exist before the
    // application that reads them, and the application before the manager and the mixer that are
    // taken from it.
    TempAssets assets{{
        {"scenes/build.json", R"({ "scenes": [] })"},
        {"sounds/beep.json", R"({ "length": 0.5, "layers": [ { "wave": "sine", "frequency": 440,
                                 "envelope": { "attack": 0.001, "release": 0.001 } } ] })"},
        {"sounds/low.json", R"({ "length": 1, "layers": [ { "wave": "sine", "frequency": 220 } ] })"},
        {"sounds/high.json", R"({ "length": 1, "layers": [ { "wave": "sine", "frequency": 660 } ] })"},
        {"resources/Audio/Sounds.json", R"({
            "groups": { "Beep": { "sounds": ["beep"], "voices": 2 },
                        "Hum": { "sounds": ["beep"], "loop": true, "minDistance": 1, "maxDistance": 100 } },
            "playlists": { "Songs": { "songs": ["low", "high"], "crossFade": 0.25, "loop": true },
                           "Once": { "songs": ["low"], "loop": false, "crossFade": 0 } } })"},
    }};
    TestApp game{assets.root};
    AudioManager& manager = GameObject::Create("Audio").AddComponent<AudioManager>();
    AudioMixer& mixer = Application::Current().Get<AudioMixer>();
};

TEST_F(AudioGame, SourcesRunOnTheFrameClockWithoutADevice) {
    auto& s = GameObject::Create("S").AddComponent<AudioSource>();
    s.clip = LoadClip("beep");
    s.Play();
    game.Run(0.25);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_NEAR(s.time(), 0.25f, 0.02f);
    s.Pause();
    // As long as the whole clip, so a source that ran on in spite of the pause would have reached
    // its end.
    game.Run(0.5);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_NEAR(s.time(), 0.25f, 0.02f) << "paused: it keeps its place";
    s.UnPause();
    // Only 0.25 s of the clip is left, so this runs well past its end.
    game.Run(0.5);
    EXPECT_FALSE(s.isPlaying()) << "the clip has ended";
    s.loop = true;
    s.PlayDelayed(0.2f);
    game.Run(0.1);
    EXPECT_EQ(s.time(), 0) << "still waiting";
    // 1.1 s after the call, less the delay of 0.2 s, is 0.9 s of playing. The clip lasts 0.5 s, so
    // only the loop can keep it going.
    game.Run(1);
    EXPECT_TRUE(s.isPlaying()) << "looping";
    // Stopped first, so that what `isPlaying()` tells next comes from the one shot alone. `loop`
    // is still set, and the shot must end all the same.
    s.Stop();
    s.PlayOneShot(LoadClip("beep"), 0.5f);
    EXPECT_TRUE(s.isPlaying());
    game.Run(0.6);
    EXPECT_FALSE(s.isPlaying()) << "the shot has ended";
}

TEST_F(AudioGame, AClipKeepsItsSixteenBitsThroughTheMixAtFullGain) {
    // The counter is an `int` because an `int16_t` could never pass 32767 and end the loop.
    for (int v = -32767; v <= 32767; ++v)
        ASSERT_EQ(AudioClip::ToSample(AudioClip::ToFloat(static_cast<int16_t>(v))), v);
    // Rounding to the nearest step can be off by half a step at most, which is the tolerance.
    for (float v : {-1.f, -0.3f, 1e-5f, 0.5f, 1.f})
        EXPECT_NEAR(AudioClip::ToFloat(AudioClip::ToSample(v)), v, 0.5f / AudioClip::kFullScale);
    EXPECT_EQ(AudioClip::ToSample(2.f), 32767) << "clamped";
    // What the output makes of the mix of one clip alone, at full gain: the clip's own samples.
    auto& source = GameObject::Create("S").AddComponent<AudioSource>();
    source.clip = LoadClip("low");
    source.Play();
    const std::vector<float> mix = Mix(0.1f);
    const AudioClip& clip = *source.clip;
    size_t same = 0;
    for (size_t i = 0; i < mix.size() / 2; ++i) {
        // Frame i of the mix is held against sample i of the one-channel clip, on both sides. That
        // works only while the clip is read at its own rate, and with its full gain from the very
        // first frame.
        same += AudioClip::ToSample(mix[2 * i]) == clip.samples[i] &&
                AudioClip::ToSample(mix[2 * i + 1]) == clip.samples[i];
    }
    EXPECT_EQ(same, mix.size() / 2);
}

TEST_F(AudioGame, MutedAndCrowdedOutSourcesAreSilentButPlayOn) {
    // Both sources loop, so neither can fall silent by ending, and play at half volume, so that
    // two together stay within full scale.
    auto source = [&](const char* clip, int priority) -> AudioSource& {
        auto& s = GameObject::Create(clip).AddComponent<AudioSource>();
        s.clip = LoadClip(clip);
        s.priority = priority;
        s.loop = true;
        s.volume = 0.5f;
        s.Play();
        return s;
    };
    AudioSource& low = source("low", 200);
    AudioSource& high = source("high", 10);
    mixer.maxVoices = 1;
    const float alone = Rms(Mix(0.2f)).both();
    // A sine of peak 0.5 has an RMS of 0.3535; with both heard it would be 0.5.
    EXPECT_NEAR(alone, 0.3535f, 0.01f) << "one sine: the other is crowded out";
    high.mute = true;
    Mix(0.01f);  // a change of gain takes a few milliseconds
    EXPECT_LT(Rms(Mix(0.2f)).both(), 1e-4f) << "the muted one still takes the only voice";
    // The mixes so far add up to 0.2 + 0.01 + 0.2 s.
    EXPECT_NEAR(low.time(), 0.41f, 0.01f);
    EXPECT_NEAR(high.time(), 0.41f, 0.01f) << "both play on";
    mixer.maxVoices = 2;
    high.mute = false;
    Mix(0.01f);
    // Sines of different pitch add by their squares: the root of 0.3535² + 0.3535² is 0.5.
    EXPECT_NEAR(Rms(Mix(0.2f)).both(), 0.5f, 0.01f) << "two sines together";

    // Twice full scale: turned down to fit, its shape kept (a sine's RMS is 0.707 of its peak).
    low.volume = 2;
    high.volume = 0;
    Mix(0.05f);
    std::vector<float> loud = Mix(0.2f);
    float peak = 0;
    for (float v : loud) peak = std::max(peak, std::abs(v));
    EXPECT_LE(peak, 1.f);
    // A sine of peak 2 cut off at 1 would have an RMS of about 0.88 of its peak.
    EXPECT_NEAR(Rms(loud).both() / peak, 0.707f, 0.02f) << "not clipped flat";
}

TEST_F(AudioGame, ASilentVoiceLeavesTheMixBitForBitAndKeepsTimeWithAHeardOne) {
    auto source = [&](const char* clip, float pitch) -> AudioSource& {
        auto& s = GameObject::Create(clip).AddComponent<AudioSource>();
        s.clip = LoadClip(clip);
        s.pitch = pitch;
        s.volume = 0.5f;
        s.Play();
        return s;
    };
    // Stays heard through both runs, so the mix compared below holds more than one voice.
    AudioSource& low = source("low", 1);
    low.loop = true;
    AudioSource& heard = source("beep", 1.37f);
    // The twin of `heard` in clip, pitch and loop, differing only by being muted. The pitch of
    // 1.37 makes positions fall between samples, where two ways of advancing would soon drift
    // apart.
    AudioSource& silent = source("beep", 1.37f);
    silent.mute = true;
    silent.loop = true;
    heard.loop = true;
    std::vector<std::vector<float>> withSilent;
    for (int block = 0; block < 12; ++block) {
        // Twelve blocks make 0.6 s, or about 0.82 s of clip at this pitch, so both loops pass the
        // end of the 0.5 s clip once.
        withSilent.push_back(Mix(0.05f));
        // Compared exactly, since the two positions must come from the same arithmetic.
        ASSERT_EQ(silent.time(), heard.time()) << "block " << block;
    }
    // Once over the end of the clip the shots stop together.
    heard.loop = silent.loop = false;
    // The count is a limit for a source that never stops. About 0.18 s of clip is left, so the end
    // should come in the third block.
    for (int block = 0; block < 12 && heard.isPlaying(); ++block) {
        Mix(0.05f);
        ASSERT_EQ(silent.isPlaying(), heard.isPlaying()) << "block " << block;
        ASSERT_EQ(silent.time(), heard.time()) << "block " << block;
    }
    EXPECT_FALSE(silent.isPlaying());
    // The same blocks again without the silent one: the same samples, to the bit.
    low.SetTime(0);
    heard.loop = true;
    heard.Play();
    // Clears the gain remembered from the first run. A gain easing over from an old value would
    // change the first samples of this run.
    heard.lastGain[0] = heard.lastGain[1] = -1;
    low.lastGain[0] = low.lastGain[1] = -1;
    heard.SetTime(0);
    // The blocks must be cut as in the first run, since each is compared with its counterpart.
    for (size_t block = 0; block < withSilent.size(); ++block) {
        const std::vector<float> alone = Mix(0.05f);
        // `memcmp` compares the bits, where `==` on floats would take 0 and -0 for the same.
        ASSERT_EQ(0, std::memcmp(alone.data(), withSilent[block].data(), alone.size() * sizeof(float)))
            << "block " << block;
    }
}

TEST_F(AudioGame, GroupsKeepTheirVoiceLimitAndUnknownNamesWarnOnce) {
    // Each of the five calls must return a source, though only two voices may go on playing: a
    // full group still answers a new call.
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(AudioManager::PlaySound("Beep"));
    EXPECT_EQ(AudioManager::PlayingCount("Beep"), 2);
    EXPECT_FALSE(AudioManager::PlaySound("Nope"));
    EXPECT_FALSE(AudioManager::PlaySound("Nope"));
    EXPECT_EQ(game.LogCount("No sound group \"Nope\""), 1);
    AudioManager::FadeOutAllOfSound("Beep", 0.1f);
    // Shorter than the 0.5 s clip, so the sounds are gone because of the fade and not because they
    // ran out.
    game.Run(0.2);
    EXPECT_EQ(AudioManager::PlayingCount("Beep"), 0);
}

TEST_F(AudioGame, ThreeDSoundsComeFromTheirTransformAndStopWithIt) {
    GameObject::Create("Ears").AddComponent<AudioListener>();
    auto& right = GameObject::Create("Right");
    right.transform().SetPosition({2, 0, 0});
    AudioSource* hum = AudioManager::PlaySound3DFollowTransform("Hum", right.transform());
    ASSERT_TRUE(hum);
    // A frame has to pass before mixing so that the new position reaches the sound. The same goes
    // after the move below.
    game.Frame();
    Levels near = Rms(Mix(0.2f));
    EXPECT_GT(near.right, 2 * near.left) << "heard from the right";
    right.transform().SetPosition({0, 0, 40});
    game.Frame();
    Mix(0.05f);  // the gain moves to the new place over a few milliseconds
    Levels far = Rms(Mix(0.2f));
    EXPECT_LT(far.both(), near.both() / 5) << "quieter far away";
    AudioManager::StopAllSoundsOfTransform(right.transform());
    EXPECT_EQ(AudioManager::PlayingCount("Hum"), 0);

    // A loop whose transform is destroyed stops with it.
    AudioManager::PlaySound3DFollowTransform("Hum", right.transform());
    Object::Destroy(&right);
    // Gives the destruction and the follower time to take effect. `Hum` loops, so it would not end
    // by itself.
    game.Run(0.1);
    EXPECT_EQ(AudioManager::PlayingCount("Hum"), 0);
}

TEST_F(AudioGame, PlaylistsCrossFadeLoopAndStop) {
    AudioManager::StartPlaylist("Songs");
    EXPECT_TRUE(AudioManager::PlaylistIsPlaying());
    EXPECT_EQ(AudioManager::CurrentPlaylistName(), "Songs");
    // Names the song that is playing above half volume, which tells the leading one from the one
    // fading. A dash stands for none.
    auto song = [&] {
        for (int i = 0; i < 2; ++i)
            if (AudioSource* s = manager.musicSource(i); s->isPlaying() && s->volume > 0.5f)
                return s->clip->name;
        return std::string("-");
    };
    EXPECT_EQ(song(), "low");
    // Songs last 1 s and overlap by 0.25 s, so the second starts at 0.75 s and 0.85 s falls within
    // the overlap.
    game.Run(0.85);
    EXPECT_TRUE(manager.musicSource(0)->isPlaying() && manager.musicSource(1)->isPlaying()) << "cross-fading";
    game.Run(0.3);
    EXPECT_EQ(song(), "high");
    // Now at 2.15 s: `high` ran from 0.75 to 1.75 s, and `low` came back at 1.5 s and has been
    // alone since 1.75 s.
    game.Run(1);
    EXPECT_EQ(song(), "low") << "looped";
    AudioManager::PauseAllPlaylists();
    EXPECT_TRUE(AudioManager::PlaylistIsPaused());
    EXPECT_FALSE(manager.musicSource(0)->isPlaying() || manager.musicSource(1)->isPlaying());
    AudioManager::ResumeAllPlaylists();
    EXPECT_EQ(song(), "low");

    AudioManager::StartPlaylist("Once");
    game.Run(1.5);
    EXPECT_FALSE(AudioManager::PlaylistIsPlaying()) << "a playlist that does not loop ends";
}

TEST_F(AudioGame, TheLoopbackDeviceHearsAGroupAndTheEffectsVolume) {
    std::string error;
    auto output = OpenAlOutput::OpenLoopback(AudioMixer::kRate, error);
    ASSERT_TRUE(output) << error;
    // Taken before the pointer is moved into the mixer, which owns the device from then on. The
    // reference is good only while the mixer keeps that output.
    OpenAlOutput& device = *output;
    mixer.SetOutput(std::move(output));
    // Like `Mix`, but the sound passes through the device, which draws its blocks from the mixer.
    auto listen = [&](float seconds) {
        std::vector<float> out(static_cast<size_t>(seconds * AudioMixer::kRate) * 2);
        device.RenderLoopback(mixer, out.data(), static_cast<int>(out.size() / 2));
        return Rms(out).both();
    };
    // The device is kept a few blocks ahead of what it plays, so each sound is measured a little late.
    const float latency = 0.1f;
    EXPECT_LT(listen(0.1f), 1e-4f) << "nothing plays yet";
    AudioManager::PlaySound("Beep");
    listen(latency);
    // With the latency this uses 0.4 s of the 0.5 s clip, so the measure ends before the sound
    // does.
    EXPECT_NEAR(listen(0.3f), 0.707f, 0.05f) << "a full-scale sine";
    // Plays the first sound out, so that nothing of it is left in the silence measured next.
    listen(0.3f);
    AudioManager::SetSfxVolume(0);
    AudioManager::PlaySound("Beep");
    listen(latency);
    EXPECT_LT(listen(0.3f), 1e-4f);
    AudioManager::SetSfxVolume(0.5f);
    AudioManager::PlaySound("Beep");
    // Also lets the last 0.1 s of the previous sound pass, so only the new one is measured.
    listen(latency);
    EXPECT_NEAR(listen(0.2f), 0.707f * 0.5f, 0.05f);
}

TEST_F(AudioGame, EventSoundsPlayOnTheUiMessagesWhenSwitchedOn) {
    auto& panel = GameObject::Create("Panel");
    auto& sounds = panel.AddComponent<EventSounds>();
    sounds.uiShowSound = {.on = true, .group = "Beep"};
    sounds.uiHideSound = {.on = false, .group = "Beep"};
    // The message finds its receiver even with the sound switched off, so the result tells of
    // delivery and not of playing.
    EXPECT_TRUE(panel.SendMessage("QervUIHide"));
    EXPECT_EQ(AudioManager::PlayingCount("Beep"), 0) << "its switch is off";
    panel.SendMessage("QervUIShow");
    EXPECT_EQ(AudioManager::PlayingCount("Beep"), 1);
}

}  // namespace
}  // namespace ct
