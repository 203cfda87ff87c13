/*
 * Applies two saved switches, sound and music, to the audio manager and to lists of additional
 * audio sources. The lists, the last freeze state and the registered components live in one record
 * per application, which the static operations share. Components show the switches on toggles and
 * pass the toggles' changes back to those operations. Their OnFrame also follows time freezes and
 * scene changes, and EnsureChecker creates one component that survives scene loads, so this work
 * goes on without a settings screen. The playback helpers hand their calls to the audio manager
 * and ignore empty names.
 */
#include "foundation/audio/sound_setting.h"

#include <algorithm>

#include "foundation/time/time_manager.h"
#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/core/text.h"
#include "platform/core/time.h"
#include "platform/scene/event.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/storage/prefs.h"
#include "platform/tween/tweens.h"

namespace ct {

namespace {
/// What is one per process.
struct SoundSettingState {
    // An entry can become empty when its component goes away; ForceAllFreshState sweeps such
    // entries out.
    std::vector<Ref<SoundSetting>> settings;
    std::vector<Ref<AudioSource>> sounds, soundsMutedInFreeze, musics;
    bool preNotMuteTimeFreeze = false;
    Ref<SoundSetting> checker;
};
SoundSettingState& State() { return Application::Current().Get<SoundSettingState>(); }

bool Contains(const std::vector<Ref<AudioSource>>& list, const Ref<AudioSource>& s) {
    return std::find(list.begin(), list.end(), s) != list.end();
}
// Drops references whose source is gone. The lists outlive scenes, so each registration prunes its
// list first to keep dead entries from piling up.
void Prune(std::vector<Ref<AudioSource>>& list) {
    std::erase_if(list, [](const Ref<AudioSource>& r) { return !r; });
}

/// Shows a switch's state on its toggle; false when there is no toggle.
bool SetSwitch(Toggle* toggle, bool on) {
    if (!toggle) return false;
    // Set without notifying, since a notification would run through OnSound or OnMusic and apply
    // the switch again just because it was displayed.
    toggle->SetIsOnWithoutNotify(on);
    return true;
}

/// Makes a toggle's changes reach an operation of `owner`.
void HookSwitch(Toggle* toggle, SoundSetting& owner, void (SoundSetting::*handler)(bool)) {
    if (!toggle) return;
    // The toggle may outlive the owner, so the listener holds a reference and tests it before
    // calling the handler.
    Ref<SoundSetting> self(owner);
    toggle->onValueChanged.AddListener([self, handler](bool on) {
        if (self) (self.get()->*handler)(on);
    });
}

std::string Seconds() { return ToText(static_cast<float>(Time::RealSinceStartup())); }
}  // namespace

std::vector<Ref<SoundSetting>>& SoundSetting::soundSettingList() { return State().settings; }
std::vector<Ref<AudioSource>>& SoundSetting::additionSoundList() { return State().sounds; }
std::vector<Ref<AudioSource>>& SoundSetting::additionSoundMuteInTimeFreezeList() {
    return State().soundsMutedInFreeze;
}
std::vector<Ref<AudioSource>>& SoundSetting::additionMusicList() { return State().musics; }
bool& SoundSetting::preNotMuteTimeFreeze() { return State().preNotMuteTimeFreeze; }
SoundSetting* SoundSetting::TimeFreezeChecker() { return State().checker.get(); }

// ---- The switches ----------------------------------------------------------------------------------

bool SoundSetting::MixerMuted() {
    // Muted means a saved volume of exactly 0. An absent key counts as on, and so does a low
    // volume such as 0.2.
    return Prefs::HasKey(AudioManager::kSfxVolumeKey) && Prefs::GetFloat(AudioManager::kSfxVolumeKey, 1) == 0;
}

bool SoundSetting::MusicMuted() {
    return Prefs::HasKey(AudioManager::kMusicVolumeKey) &&
           Prefs::GetFloat(AudioManager::kMusicVolumeKey, 1) == 0;
}

bool SoundSetting::IsTimeFreeze() { return TimeManager::IsTimeFreeze(); }

void SoundSetting::SetMixerMuted(bool value) {
    AudioManager::SetSfxVolume(value ? 0.f : 1.f);
    SetMute(additionSoundList(), value);
    // Unmuted while frozen, the freeze list waits for the game to run again.
    if (value || !IsTimeFreeze()) SetMute(additionSoundMuteInTimeFreezeList(), value);
}

void SoundSetting::SetMusicMuted(bool value) {
    AudioManager::SetMusicVolume(value ? 0.f : 1.f);
    // The additional sources follow the switch as read back after the volume call, so this line
    // has to come after it.
    SetMute(additionMusicList(), MusicMuted());
    if (value)
        AudioManager::PauseAllPlaylists();
    else
        AudioManager::ResumeAllPlaylists();
}

void SoundSetting::SetMute(const std::vector<Ref<AudioSource>>& sources, bool muted) {
    // Works on a copy, so a change to the registered list during the loop cannot invalidate the
    // iteration.
    for (auto& r : std::vector<Ref<AudioSource>>(sources)) {
        AudioSource* s = r.get();
        // A source already in the wanted state is left alone, which keeps repeated calls from
        // pausing or resuming it again.
        if (!s || s->mute == muted) continue;
        s->mute = muted;
        // Pausing along with muting makes a sound wait at its position instead of running on
        // unheard.
        if (muted && s->isPlaying())
            s->Pause();
        else if (!muted && !s->isPlaying())
            s->UnPause();
    }
}

// Makes the persistent component if there is none at the moment. It has no toggles assigned here;
// its use is the OnFrame that keeps running across scene loads.
void SoundSetting::EnsureChecker() {
    auto& state = State();
    if (state.checker) return;
    GameObject& go = GameObject::Create("SoundsTimeFreezeChecker");
    SceneManager::DontDestroyOnLoad(go);
    state.checker = &go.AddComponent<SoundSetting>();
}

void SoundSetting::AdditionSoundAudio(AudioSource& source, bool muteInTimeFreeze) {
    EnsureChecker();
    auto& list = muteInTimeFreeze ? additionSoundMuteInTimeFreezeList() : additionSoundList();
    Prune(list);
    Ref<AudioSource> r(source);
    // A source that is already listed returns here with its mute flag untouched; only a new one
    // takes over the current switch.
    if (Contains(list, r)) return;
    list.push_back(r);
    source.mute = MixerMuted();
}

void SoundSetting::AdditionSoundAudio(const std::vector<Ref<AudioSource>>& sources, bool muteInTimeFreeze) {
    EnsureChecker();
    auto& list = muteInTimeFreeze ? additionSoundMuteInTimeFreezeList() : additionSoundList();
    Prune(list);
    for (auto& s : sources)
        if (s && !Contains(list, s)) list.push_back(s);
    // Applies the switch to all the given sources, including those listed before, and through
    // SetMute also pauses or resumes them, which the single-source form does not do.
    SetMute(sources, MixerMuted());
}

void SoundSetting::AdditionMusicAudio(AudioSource& source) {
    auto& list = additionMusicList();
    Prune(list);
    Ref<AudioSource> r(source);
    if (Contains(list, r)) return;
    list.push_back(r);
    source.mute = MusicMuted();
}

void SoundSetting::AdditionMusicAudio(const std::vector<Ref<AudioSource>>& sources) {
    auto& list = additionMusicList();
    Prune(list);
    for (auto& s : sources)
        if (s && !Contains(list, s)) list.push_back(s);
    SetMute(sources, MusicMuted());
}

void SoundSetting::ForceAllFreshState() {
    auto& list = soundSettingList();
    std::erase_if(list, [](const Ref<SoundSetting>& r) { return !r; });
    // Refreshing runs over a copy and tests each reference again, so a component that goes away or
    // registers during the loop does no damage to it.
    for (auto& r : std::vector<Ref<SoundSetting>>(list))
        if (r) r->FreshState();
}

// ---- The component ---------------------------------------------------------------------------------

void SoundSetting::DebugLine(const std::string& text) const {
    if (debugLog) Log::Error(gameObject().name() + text);
}

// Reads the saved switches and shows them; nothing is written back, so it can be called at any
// time to bring the toggles up to date.
void SoundSetting::FreshState() {
    DebugLine(" -> FreshState " + Seconds());
    const bool soundOn = !MixerMuted(), musicOn = !MusicMuted();
    if (SetSwitch(sound.get(), soundOn))
        DebugLine(" -> sound toggle item (" + sound->gameObject().name() + ") -> set isOn " +
                  ToText(soundOn) + " -> " + Seconds());
    if (SetSwitch(music.get(), musicOn))
        DebugLine(" -> music toggle item (" + music->gameObject().name() + ") -> set isOn " +
                  ToText(musicOn) + " -> " + Seconds());
}

void SoundSetting::OnSound(bool isOn) {
    DebugLine(" -> OnSound set isOn " + ToText(isOn) + " -> " + Seconds());
    // A toggle speaks of "on" and the switch of "muted", so the value is inverted.
    SetMixerMuted(!isOn);
}

void SoundSetting::OnMusic(bool isOn) {
    DebugLine(" -> OnMusic set isOn " + ToText(isOn) + " -> " + Seconds());
    SetMusicMuted(!isOn);
}

// For a plain button: flips the saved switch, then refreshes the registered components, since no
// toggle has changed by itself to show the new state.
void SoundSetting::OnSoundToggle() {
    SetMixerMuted(!MixerMuted());
    ForceAllFreshState();
}

void SoundSetting::OnMusicToggle() {
    SetMusicMuted(!MusicMuted());
    ForceAllFreshState();
}

void SoundSetting::OnStart() { Init(); }

void SoundSetting::Init() {
    auto& list = soundSettingList();
    // Registration stands before the hasInit test, so a repeated call puts a component that has
    // dropped out of the list back in without adding it twice.
    if (std::find(list.begin(), list.end(), Ref<SoundSetting>(this)) == list.end()) list.push_back(this);
    if (hasInit) return;
    // Guards the listeners below: hooking the toggles twice would handle each change twice.
    hasInit = true;
    EnsureChecker();
    if (addChangeEventListener) {
        HookSwitch(sound.get(), *this, &SoundSetting::OnSound);
        HookSwitch(music.get(), *this, &SoundSetting::OnMusic);
    }
    FreshState();
    viewAdditionSoundList = additionSoundList();
    viewAdditionSoundMuteInTimeFreezeList = additionSoundMuteInTimeFreezeList();
    viewAdditionMusicList = additionMusicList();
}

void SoundSetting::OnFrame() {
    const bool frozen = IsTimeFreeze();
    // The last freeze state is shared, so the first component to run in a frame handles a change
    // and the others see no difference. While sound is muted the state is not updated; the
    // difference is caught up on the first frame after unmuting. If the game froze while muted and
    // sound is then switched on, the flag goes from false to true here and the freeze list stays
    // muted until the game runs.
    if (frozen != preNotMuteTimeFreeze() && !MixerMuted()) {
        preNotMuteTimeFreeze() = frozen;
        SetMute(additionSoundMuteInTimeFreezeList(), frozen);
    }
    const std::string& scene = SceneManager::GetActiveScene().name();
    // While the audio manager is held, only the scene name is tracked. The saved state is applied
    // again once the manager is gone and the active scene has another name.
    if (audioManager) {
        nowScene = scene;
    } else if (scene != nowScene) {
        // A new scene: its audio manager and playlists start in the saved state.
        nowScene = scene;
        audioManager = AudioManager::Instance();
        // Handing each switch its own current value looks idle, but the setters push the volume
        // again, pause or resume the playlists and bring the additional sources into line.
        SetMusicMuted(MusicMuted());
        SetMixerMuted(MixerMuted());
    }
    // The inspection copies follow the lists.
    viewAdditionSoundList = additionSoundList();
    viewAdditionSoundMuteInTimeFreezeList = additionSoundMuteInTimeFreezeList();
    viewAdditionMusicList = additionMusicList();
}

// ---- Playback --------------------------------------------------------------------------------------

void SoundSetting::PlaySound(const std::string& group, float volume, float pitch, float delay) {
    if (!group.empty()) AudioManager::PlaySound(group, volume, pitch, delay);
}

// The position is accepted but not used; the sound follows the parent's transform instead.
void SoundSetting::PlaySound(const std::string& group, vec3, Transform& parent, float volume, float pitch,
                             float delay) {
    if (!group.empty()) AudioManager::PlaySound3DFollowTransform(group, parent, volume, pitch, delay);
}

void SoundSetting::PlaySoundDelay(const std::string& group, float delay) { PlaySound(group, 1, 1, delay); }

// Gives null for an empty group, so callers have to test the result before using it.
AudioSource* SoundSetting::PlaySoundWithReturn(const std::string& group, float value) {
    return group.empty() ? nullptr : AudioManager::PlaySound(group, value, 1, 0);
}

void SoundSetting::StopSound(const std::string& group) {
    if (!group.empty()) AudioManager::StopAllOfSound(group);
}

void SoundSetting::FadeOutAllOfSound(const std::string& group, float seconds) {
    if (!group.empty()) AudioManager::FadeOutAllOfSound(group, seconds);
}

void SoundSetting::PlayMusic(const std::string& playlist, float delay, bool ignoreTimeScale) {
    if (playlist.empty()) return;
    if (delay <= 0) {
        AudioManager::StartPlaylist(playlist);
        return;
    }
    // The playlist name is captured by value, because the caller's string may be gone when the
    // delay ends.
    Tweens::DelayedCall(
        delay, [playlist] { AudioManager::StartPlaylist(playlist); }, ignoreTimeScale);
}

void SoundSetting::StartPlaylist(const std::string& playlist) {
    if (playlist.empty()) return;
    // Unlike PlayMusic, this leaves a playlist that is already running alone: asking for "InGame"
    // while "InGame" plays does not start it over.
    if (!AudioManager::PlaylistIsPlaying() || AudioManager::CurrentPlaylistName() != playlist)
        AudioManager::StartPlaylist(playlist);
}

// Static operations are registered through lambdas that take an instance and ignore it, so they
// can be listed beside the ordinary methods. For PlaySound the lambda also picks the overload
// without a position.
void SoundSetting::Describe(Type<SoundSetting>& type) {
    type.Field("debugLog", &SoundSetting::debugLog)
        .Field("addChangeEventListener", &SoundSetting::addChangeEventListener)
        .Field("music", &SoundSetting::music)
        .Field("sound", &SoundSetting::sound)
        .Field("nowScene", &SoundSetting::nowScene)
        .Field("hasInit", &SoundSetting::hasInit)
        .Method("OnSound", &SoundSetting::OnSound)
        .Method("OnMusic", &SoundSetting::OnMusic)
        .Method("OnSoundToggle", &SoundSetting::OnSoundToggle)
        .Method("OnMusicToggle", &SoundSetting::OnMusicToggle)
        .Method("FreshState", &SoundSetting::FreshState)
        .Method("MixerMuted", [](SoundSetting&) { return MixerMuted(); })
        .Method("MusicMuted", [](SoundSetting&) { return MusicMuted(); })
        .Method("SetMixerMuted", [](SoundSetting&, bool v) { SetMixerMuted(v); })
        .Method("SetMusicMuted", [](SoundSetting&, bool v) { SetMusicMuted(v); })
        .Method("ForceAllFreshState", [](SoundSetting&) { ForceAllFreshState(); })
        .Method("PlaySound",
                [](SoundSetting&, std::string g, float v, float p, float d) { PlaySound(g, v, p, d); })
        .Method("PlaySoundDelay", [](SoundSetting&, std::string g, float d) { PlaySoundDelay(g, d); })
        .Method("StopSound", [](SoundSetting&, std::string g) { StopSound(g); })
        .Method("FadeOutAllOfSound", [](SoundSetting&, std::string g, float s) { FadeOutAllOfSound(g, s); })
        .Method("PlayMusic", [](SoundSetting&, std::string p, float d, bool u) { PlayMusic(p, d, u); })
        .Method("StartPlaylist", [](SoundSetting&, std::string p) { StartPlaylist(p); })
        .Method("PauseMusic", [](SoundSetting&) { PauseMusic(); })
        .Method("ResumeMusic", [](SoundSetting&) { ResumeMusic(); })
        .Method("StopMusic", [](SoundSetting&) { StopMusic(); });
}

CT_COMPONENT(SoundSetting);

}  // namespace ct
