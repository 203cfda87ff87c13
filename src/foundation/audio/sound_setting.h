#pragma once
// The player's two sound switches, effects and music, kept in the audio manager's saved volumes (1 on,
// 0 off), extended to audio sources the manager does not own: engines, vehicles, effects. One list of
// extra effect sources is also muted while the game is frozen. The settings screen's two toggles are
// kept in step with the switches.
#include <string>
#include <vector>

#include "platform/audio/audio_manager.h"
#include "platform/audio/audio_source.h"
#include "platform/canvas/widgets/selectable.h"
#include "platform/scene/component.h"

namespace ct {

class SoundSetting : public Component {
public:
    bool debugLog = false;
    bool addChangeEventListener = true;
    Ref<Toggle> music;               ///< the music switch: on = music plays
    Ref<Toggle> sound;               ///< the effects switch: on = effects play
    Ref<AudioManager> audioManager;  ///< the current scene's, looked up when the scene changes
    std::string nowScene;
    bool hasInit = false;
    // Inspection copies of the three lists.
    std::vector<Ref<AudioSource>> viewAdditionSoundList, viewAdditionSoundMuteInTimeFreezeList,
        viewAdditionMusicList;

    // Process-wide lists (kept by the running game).
    static std::vector<Ref<SoundSetting>>& soundSettingList();
    static std::vector<Ref<AudioSource>>& additionSoundList();
    static std::vector<Ref<AudioSource>>& additionSoundMuteInTimeFreezeList();
    static std::vector<Ref<AudioSource>>& additionMusicList();
    static bool& preNotMuteTimeFreeze();
    static SoundSetting* TimeFreezeChecker();

    static bool MixerMuted();
    static void SetMixerMuted(bool value);
    static bool MusicMuted();
    static void SetMusicMuted(bool value);
    static bool IsTimeFreeze();

    static void AdditionSoundAudio(AudioSource& source, bool muteInTimeFreeze);
    static void AdditionSoundAudio(const std::vector<Ref<AudioSource>>& sources, bool muteInTimeFreeze);
    static void AdditionMusicAudio(AudioSource& source);
    static void AdditionMusicAudio(const std::vector<Ref<AudioSource>>& sources);
    static void ForceAllFreshState();
    /// The mute step: each live source whose mute differs from `muted` takes it, pausing or resuming.
    static void SetMute(const std::vector<Ref<AudioSource>>& sources, bool muted);

    // Bound to the toggles' change events.
    void OnSound(bool isOn);
    void OnMusic(bool isOn);
    void OnSoundToggle();
    void OnMusicToggle();
    void FreshState();

    // Playback over the audio manager; an empty group or playlist name does nothing.
    static void PlaySound(const std::string& group, float volume, float pitch, float delay);
    /// As a 3D sound at `parent`; `position` is not used.
    static void PlaySound(const std::string& group, vec3 position, Transform& parent, float volume,
                          float pitch, float delay);
    static void PlaySoundDelay(const std::string& group, float delay);
    static AudioSource* PlaySoundWithReturn(const std::string& group, float value);
    static void StopSound(const std::string& group);
    static void FadeOutAllOfSound(const std::string& group, float seconds);
    /// At once when `delay` <= 0, else after `delay` seconds (unscaled when `ignoreTimeScale`).
    static void PlayMusic(const std::string& playlist, float delay, bool ignoreTimeScale);
    /// Starts it unless the manager already plays that very playlist.
    static void StartPlaylist(const std::string& playlist);
    static void PauseMusic() { AudioManager::PauseAllPlaylists(); }
    static void ResumeMusic() { AudioManager::ResumeAllPlaylists(); }
    static void StopMusic() { AudioManager::StopAllPlaylists(); }

    static void Describe(Type<SoundSetting>& type);

private:
    static void EnsureChecker();
    void Init();
    void DebugLine(const std::string& text) const;
    void OnStart() override;
    void OnFrame() override;
};

/// Registers its sources with the sound switches when it starts, and optionally those of children
/// that arrive later.
class SoundSetting_AudioSource : public Component {
public:
    bool isMusicList = false;
    bool muteInTimeFreeze = true;
    std::vector<Ref<AudioSource>> items;
    bool autoDetectSelfChild = false;
    std::vector<Ref<Transform>> childTransforms;  ///< the children already scanned

    static void Describe(Type<SoundSetting_AudioSource>& type);

private:
    void Register(AudioSource& source) const;
    void OnStart() override;
    void OnFrame() override;
    void OnReset() override;
};

/// Starts a scene's background playlist 0.1 s after it starts, unless that playlist already plays.
class BGMStayCtrl : public Component {
public:
    std::string MusicName = "Cover";
    void StartMusic() { SoundSetting::StartPlaylist(MusicName); }
    static void Describe(Type<BGMStayCtrl>& type);

private:
    void OnStart() override { Invoke("StartMusic", 0.1f); }
};

class AudioSourcePlayer : public Component {
public:
    Ref<AudioSource> targetAudio;
    void Play();
    void Stop();
    static void Describe(Type<AudioSourcePlayer>& type);

private:
    void OnReset() override { targetAudio = GetComponent<AudioSource>(); }
};

/// Shows how a source plays, for looking at in the editor.
class SoundSettingAudioInfoViewer : public Component {
public:
    Ref<AudioSource> targetAudio;
    float length = 0;   ///< s; -1 without a clip
    float process = 0;  ///< 0…1
    bool nowPlaying = false;
    float nowTime = 0;         ///< s
    float targetSartTime = 0;  ///< s, where PlayBySetStart starts

    void Play();
    void PlayBySetStart();
    void SetTime();
    void Pause();
    void UnPause();
    void Stop();
    static void Describe(Type<SoundSettingAudioInfoViewer>& type);

private:
    void OnFrame() override;
};

/// Gives its button a source with the click sound, not looping. What a press plays is up to the game.
class ButtonSound : public Component {
public:
    ClipRef click;
    Ref<AudioSource> source;  ///< the one it added
    static void Describe(Type<ButtonSound>& type);

private:
    void OnStart() override;
};

}  // namespace ct
