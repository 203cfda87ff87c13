// The player's sound switches: saved volumes, extra sources, the freeze list, playlists, scene changes.
#include <gtest/gtest.h>

#include "platform/canvas/widgets/selectable.h"

#include <cmath>

#include "backend/audio/openal_output.h"
#include "foundation/audio/sound_setting.h"
#include "foundation/time/time_manager.h"
#include "platform/scene/event.h"
#include "tests/unit/test_app.h"

namespace ct {

namespace {

// Asset files that each test writes to a temporary tree. A, B and Keep each bring their own
// AudioManager, but only the one in Keep asks to outlive a scene load. Cover and InGame play the
// same song, so the tests tell them apart by playlist name. The clip lengths, 0.5 s for beep and 2
// s for song, are relied on by the timings below.
const std::map<std::string, std::string> kFiles = {
    {"scenes/build.json", R"({ "scenes": [] })"},
    {"scenes/A.json",
     R"({ "objects": [ { "name": "Audio", "components": [ { "type": "AudioManager" } ] } ] })"},
    {"scenes/B.json",
     R"({ "objects": [ { "name": "Audio", "components": [ { "type": "AudioManager" } ] } ] })"},
    {"scenes/Keep.json", R"({ "objects": [ { "name": "Audio", "components": [
        { "type": "AudioManager", "keepAcrossScenes": true } ] } ] })"},
    {"sounds/beep.json", R"({ "length": 0.5, "layers": [ { "wave": "sine", "frequency": 440 } ] })"},
    {"sounds/song.json", R"({ "length": 2, "layers": [ { "wave": "sine", "frequency": 220 } ] })"},
    {"resources/Audio/Sounds.json", R"({ "groups": { "Beep": { "sounds": ["beep"] } },
        "playlists": { "Cover": { "songs": ["song"] }, "InGame": { "songs": ["song"] } } })"},
};

// Runs each test in its own app, with its own asset tree and an in-memory settings store that
// starts empty, so no saved volume leaks from one test to the next.
class SoundSettings : public testing::Test {
protected:
    explicit SoundSettings(std::unique_ptr<MemoryPrefsBackend> prefs = std::make_unique<MemoryPrefsBackend>())
        : game(assets.root, std::move(prefs)) {}

    // The clip loops because beep lasts only 0.5 s: a source that stops during a test was stopped
    // by a switch, not by reaching its end.
    AudioSource& PlayingSource(const char* name) {
        auto& s = GameObject::Create(name).AddComponent<AudioSource>();
        s.clip = LoadClip("beep");
        s.loop = true;
        s.Play();
        return s;
    }
    // Made on first use, so tests that load scenes with a manager of their own start without one.
    // The pointer is never refreshed, so call this only while that object is alive.
    AudioManager& Manager() {
        if (!manager) manager = &GameObject::Create("Audio").AddComponent<AudioManager>();
        return *manager;
    }

    // Must stay declared before game: the constructor reads assets.root to build the app, and the
    // reverse order of destruction ends the app before its files.
    TempAssets assets{kFiles};
    TestApp game;
    AudioManager* manager = nullptr;
};

TEST_F(SoundSettings, FirstRunShowsBothTogglesOnAndTheirEventsSwitch) {
    auto& screen = GameObject::Create("Settings");
    auto& sound = GameObject::Create("SoundToggle").AddComponent<Toggle>();
    auto& music = GameObject::Create("MusicToggle").AddComponent<Toggle>();
    auto& setting = screen.AddComponent<SoundSetting>();
    setting.sound = &sound;
    setting.music = &music;
    setting.debugLog = true;
    // The toggles have to be assigned before this frame, because it runs the start that sets them
    // and writes the log line counted below.
    game.Frame();
    EXPECT_FALSE(SoundSetting::MixerMuted());
    EXPECT_FALSE(SoundSetting::MusicMuted());
    EXPECT_TRUE(sound.isOn() && music.isOn());
    EXPECT_TRUE(GameObject::Find("SoundsTimeFreezeChecker")) << "made by the first start";
    EXPECT_EQ(game.LogCount("Settings -> sound toggle item (SoundToggle) -> set isOn True -> "), 1);

    sound.SetIsOn(false);  // the player switches effects off
    EXPECT_TRUE(SoundSetting::MixerMuted());
    // The fallback of -1 separates a saved 0 from a value that was never written.
    EXPECT_EQ(Prefs::GetFloat("MA_sfxVolume", -1), 0.f);
    EXPECT_EQ(game.LogCount("Settings -> OnSound set isOn False -> "), 1);
    setting.OnMusicToggle();
    EXPECT_EQ(Prefs::GetFloat("MA_musicVolume", -1), 0.f);
    EXPECT_FALSE(music.isOn()) << "the toggle follows the switch";
}

TEST_F(SoundSettings, EffectsSwitchMutesAndPausesExtraSourcesOnceEach) {
    AudioSource& engine = PlayingSource("Engine");
    SoundSetting::AdditionSoundAudio(engine, false);
    SoundSetting::AdditionSoundAudio(engine, false);
    SoundSetting::AdditionSoundAudio(std::vector<Ref<AudioSource>>{&engine}, false);
    EXPECT_EQ(SoundSetting::additionSoundList().size(), 1u) << "registered once";

    SoundSetting::SetMixerMuted(true);
    EXPECT_EQ(Prefs::GetFloat("MA_sfxVolume", -1), 0.f);
    EXPECT_TRUE(engine.mute);
    EXPECT_TRUE(engine.isPaused());
    // Unlike the engine, this source is already playing when the switch is off, so its mute can
    // come only from being registered.
    AudioSource& vehicle = PlayingSource("Vehicle");
    SoundSetting::AdditionSoundAudio(vehicle, false);
    EXPECT_TRUE(vehicle.mute) << "a source made while effects are off starts muted";

    SoundSetting::SetMixerMuted(false);
    EXPECT_EQ(Prefs::GetFloat("MA_sfxVolume", -1), 1.f);
    EXPECT_FALSE(engine.mute);
    EXPECT_TRUE(engine.isPlaying());

    Object::DestroyImmediate(&engine.gameObject());
    SoundSetting::SetMixerMuted(true);  // a destroyed source is skipped
    SoundSetting::AdditionSoundAudio(vehicle, false);
    // The list held the destroyed engine and the vehicle. Adding the vehicle again drops the first
    // and does not repeat the second, which leaves 1.
    EXPECT_EQ(SoundSetting::additionSoundList().size(), 1u) << "and pruned on the next add";
}

TEST_F(SoundSettings, TheFreezeListIsMutedWhileFrozenAndComesBackAfter) {
    AudioSource& fire = PlayingSource("Fire");
    // The second argument puts the source on the freeze list, which is muted by frozen time as
    // well as by the effects switch.
    SoundSetting::AdditionSoundAudio(fire, true);
    auto& pause = GameObject::Create("PauseScreen");
    TimeManager::FreezeTime(pause);
    game.Frame();
    EXPECT_TRUE(fire.mute && fire.isPaused());
    TimeManager::UnFreezeTime(pause);
    game.Frame();
    game.Frame();
    EXPECT_FALSE(fire.mute);
    EXPECT_TRUE(fire.isPlaying());

    // Effects switched on while frozen: the freeze list waits for the game to run again.
    SoundSetting::SetMixerMuted(true);
    TimeManager::FreezeTime(pause);
    game.Frame();
    // Two conditions hold the source silent here, effects off and time frozen. Lifting only the
    // first must leave it muted.
    SoundSetting::SetMixerMuted(false);
    game.Frame();
    EXPECT_TRUE(fire.mute);
    TimeManager::UnFreezeTime(pause);
    game.Run(0.05);
    EXPECT_FALSE(fire.mute);
    EXPECT_TRUE(fire.isPlaying());
}

TEST_F(SoundSettings, MusicSwitchPausesAndResumesPlaylistsAndBackgroundMusicStartsOnce) {
    Manager();
    auto& bgm = GameObject::Create("BGM").AddComponent<BGMStayCtrl>();
    EXPECT_EQ(bgm.MusicName, "Cover");
    game.Run(0.2);
    ASSERT_EQ(AudioManager::CurrentPlaylistName(), "Cover");
    AudioSource& song = *Manager().musicSource(0);
    game.Run(0.5);
    const float at = song.time();
    GameObject::Create("BGM2").AddComponent<BGMStayCtrl>();
    game.Run(0.2);
    // The song has played 0.9 s at most, well short of its 2 s end, so its time cannot have
    // wrapped. A restart would have put it back to 0.2 s or less, below the earlier reading.
    EXPECT_GT(song.time(), at) << "the same playlist is not started again";

    SoundSetting::SetMusicMuted(true);
    EXPECT_TRUE(AudioManager::PlaylistIsPaused());
    EXPECT_FALSE(song.isPlaying());
    SoundSetting::SetMusicMuted(false);
    EXPECT_FALSE(AudioManager::PlaylistIsPaused());
    EXPECT_TRUE(song.isPlaying());

    // A delayed start on unscaled time goes ahead while the game is frozen.
    TimeManager::FreezeTime(GameObject::Create("Pause"));
    // With a delay of 0.5 s, the check after 0.3 s still finds Cover and the one after 0.6 s finds
    // InGame.
    SoundSetting::PlayMusic("InGame", 0.5f, true);
    game.Run(0.3);
    EXPECT_EQ(AudioManager::CurrentPlaylistName(), "Cover");
    game.Run(0.3);
    EXPECT_EQ(AudioManager::CurrentPlaylistName(), "InGame");
    SoundSetting::PlayMusic("Cover", 0.5f, false);
    game.Run(1);
    EXPECT_EQ(AudioManager::CurrentPlaylistName(), "InGame") << "on game time: it waits while frozen";
}

TEST_F(SoundSettings, EachNewSceneManagerStartsInTheSavedState) {
    Prefs::SetFloat("MA_sfxVolume", 0);
    AudioSource& engine = PlayingSource("Engine");
    // The source has to outlive the scene loads below, since its mute flag is the probe for all of
    // them.
    SceneManager::DontDestroyOnLoad(engine.gameObject());
    SoundSetting::AdditionSoundAudio(engine, false);
    engine.mute = false;  // set right by the checker's first frame
    game.Frame();
    EXPECT_TRUE(engine.mute);
    // Clearing the flag by hand shows whether the saved state is applied again: it turns true only
    // if something sets it.
    engine.mute = false;
    game.Frame();
    EXPECT_FALSE(engine.mute) << "the same scene: nothing re-applied";

    ASSERT_TRUE(SceneManager::LoadSceneNow("A"));
    game.Frame();
    EXPECT_TRUE(engine.mute) << "a new scene with its own manager";
    auto& mixer = Application::Current().Get<AudioMixer>();
    EXPECT_EQ(mixer.BusVolume(AudioBus::Effects), 0.f);

    ASSERT_TRUE(SceneManager::LoadSceneNow("Keep"));
    game.Frame();
    engine.mute = false;
    ASSERT_TRUE(SceneManager::LoadSceneNow("B"));
    game.Frame();
    EXPECT_FALSE(engine.mute) << "the kept manager survived the load: not re-applied";
    // The manager in B does not set this flag, so the current instance must be the one from Keep.
    EXPECT_TRUE(AudioManager::Instance()->keepAcrossScenes);
}

TEST_F(SoundSettings, AGroupIsHeardThroughTheDeviceAndSilencedWithEffects) {
    Manager();
    std::string error;
    auto output = OpenAlOutput::OpenLoopback(AudioMixer::kRate, error);
    ASSERT_TRUE(output) << error;
    // Taken before the move below, which leaves output empty. The mixer then owns the device, and
    // listen reaches it through this reference.
    OpenAlOutput& device = *output;
    auto& mixer = Application::Current().Get<AudioMixer>();
    mixer.SetOutput(std::move(output));
    auto listen = [&] {
        // A quarter of a second with two floats per frame. The first, shorter render is
        // overwritten by the second, so only the second counts in the root mean square.
        std::vector<float> out(AudioMixer::kRate / 4 * 2);
        device.RenderLoopback(mixer, out.data(), AudioMixer::kRate / 10);  // the device runs a little ahead
        device.RenderLoopback(mixer, out.data(), AudioMixer::kRate / 4);
        double sum = 0;
        for (float v : out) sum += v * v;
        return std::sqrt(sum / static_cast<double>(out.size()));
    };
    SoundSetting::PlaySound("Beep", 1, 1, 0);
    EXPECT_GT(listen(), 0.5);
    // Each call uses up 0.35 s of sound, so two calls run past the 0.5 s beep. The muted check
    // then hears nothing left over from the first one.
    listen();
    SoundSetting::SetMixerMuted(true);
    SoundSetting::PlaySound("Beep", 1, 1, 0);
    EXPECT_LT(listen(), 1e-4);
}

TEST_F(SoundSettings, CompanionsRegisterPlayAndShowSources) {
    SoundSetting::SetMusicMuted(true);
    auto& radio = GameObject::Create("Radio");
    auto& reg = radio.AddComponent<SoundSetting_AudioSource>();
    reg.isMusicList = true;
    reg.autoDetectSelfChild = true;
    // Runs before the child exists, so the next frame has to find it by looking again, not at
    // start.
    game.Frame();
    auto& station = GameObject::Create("Station", &radio.transform()).AddComponent<AudioSource>();
    game.Frame();
    ASSERT_EQ(SoundSetting::additionMusicList().size(), 1u) << "a child that arrived later";
    EXPECT_TRUE(station.mute) << "with the music switch's state";

    auto& viewer = GameObject::Create("Viewer").AddComponent<SoundSettingAudioInfoViewer>();
    viewer.targetAudio = &station;
    game.Frame();
    // With no clip yet, the length reads -1 and the progress stays 0.
    EXPECT_EQ(viewer.length, -1.f);
    EXPECT_EQ(viewer.process, 0.f);
    station.clip = LoadClip("song");
    viewer.targetSartTime = 1;
    viewer.PlayBySetStart();
    // Starting at 1 s and running for 0.5 s gives 1.5 s, which is 0.75 of the 2 s song.
    game.Run(0.5);
    EXPECT_TRUE(viewer.nowPlaying);
    EXPECT_NEAR(viewer.nowTime, 1.5f, 0.03f);
    EXPECT_NEAR(viewer.process, 0.75f, 0.02f);

    auto& button = GameObject::Create("Button").AddComponent<ButtonSound>();
    button.click = LoadClip("beep");
    game.Frame();
    // The test never adds this source, so ButtonSound has to supply it, with the clip set but
    // silent until a click.
    auto* click = button.GetComponent<AudioSource>();
    ASSERT_TRUE(click);
    EXPECT_EQ(click->clip, button.click);
    EXPECT_FALSE(click->loop || click->isPlaying());
}

/// A running game whose saved values are handed on to the next run.
TEST(SoundSettingsSaved, VolumesSurviveARestart) {
    TempAssets assets(kFiles);
    std::map<std::string, PrefValue> saved;
    {
        auto backend = std::make_unique<MemoryPrefsBackend>();
        // Kept because the backend is moved into the app. It is valid only while first lives, so
        // the values are copied out before the block ends.
        MemoryPrefsBackend* store = backend.get();
        TestApp first(assets.root, std::move(backend));
        SoundSetting::SetMixerMuted(true);
        SoundSetting::SetMusicMuted(false);
        first.Frame();
        saved = store->stored;
    }
    auto backend = std::make_unique<MemoryPrefsBackend>();
    backend->stored = saved;
    TestApp second(assets.root, std::move(backend));
    EXPECT_TRUE(SoundSetting::MixerMuted());
    EXPECT_FALSE(SoundSetting::MusicMuted());
    GameObject::Create("Audio").AddComponent<AudioManager>();
    auto& mixer = Application::Current().Get<AudioMixer>();
    // No frame has run since the manager was added, so adding it is enough to set the bus volumes.
    EXPECT_EQ(mixer.BusVolume(AudioBus::Effects), 0.f) << "the new manager applies the saved volumes";
    EXPECT_EQ(mixer.BusVolume(AudioBus::Music), 1.f);
}

}  // namespace
}  // namespace ct
