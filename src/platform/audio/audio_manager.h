#pragma once
// The audio manager of a scene: plays named sound groups (variations, random volume and pitch, a
// voice limit), in 2D or as 3D sounds that follow a transform, and runs playlists of music with
// cross-fades. Its groups and playlists are data (see audio_library.h). It keeps the player's two
// volumes, effects and music, as saved values. Game code uses the static operations, which act on
// the scene's manager and do nothing when there is none.
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/audio_library.h"
#include "platform/audio/audio_source.h"
#include "platform/scene/component.h"

namespace ct {

class Transform;

class AudioManager : public Component {
public:
    std::string library = "Audio/Sounds";  ///< resource path of the groups and playlists
    bool keepAcrossScenes = false;

    static constexpr const char* kSfxVolumeKey = "MA_sfxVolume";
    static constexpr const char* kMusicVolumeKey = "MA_musicVolume";

    /// The live manager, or none.
    static AudioManager* Instance();

    // The player's volumes, 0…1, saved; absent reads as 1. Setting applies at once to the manager.
    static float SfxVolume();
    static void SetSfxVolume(float volume);
    static float MusicVolume();
    static void SetMusicVolume(float volume);

    // Sound groups. `pitch` multiplies the group's; `delay` is in seconds. The source that plays, or none.
    static AudioSource* PlaySound(std::string_view group, float volume = 1, float pitch = 1, float delay = 0);
    /// A 3D sound that follows `at` until it ends (a looping one stops when `at` is gone).
    static AudioSource* PlaySound3DFollowTransform(std::string_view group, Transform& at, float volume = 1,
                                                   float pitch = 1, float delay = 0);
    static void StopAllOfSound(std::string_view group);
    static void FadeOutAllOfSound(std::string_view group, float seconds);
    /// Stops the groups playing on `at` (all of them, or the one named).
    static void StopAllSoundsOfTransform(Transform& at);
    static void StopSoundGroupOfTransform(Transform& at, std::string_view group);
    /// Instances of the group sounding now.
    static int PlayingCount(std::string_view group);

    // Playlists.
    static void StartPlaylist(std::string_view playlist);
    static void PauseAllPlaylists();
    static void ResumeAllPlaylists();
    static void StopAllPlaylists();
    /// Cross-fades to the next song, or to a random other one.
    static void PlayNextSong();
    static void PlayRandomSong();
    /// A playlist has been started and not stopped (paused counts as playing).
    static bool PlaylistIsPlaying();
    static bool PlaylistIsPaused();
    static std::string CurrentPlaylistName();

    const AudioLibrary& groups() const { return *library_; }
    /// The two sources the songs cross-fade between.
    AudioSource* musicSource(int i) const { return music_[i].get(); }

    static void Describe(Type<AudioManager>& type);

private:
    struct Voice {
        Ref<AudioSource> source;
        std::string group;
        Ref<Transform> follow;
        bool following = false;
        int64_t serial = 0;  ///< order of starting, for taking the oldest
        float baseVolume = 1, fade = -1, fadeLeft = 0;
    };
    void OnCreate() override;
    void OnDestroy() override;
    void OnFrame() override;
    void OnLateFrame() override;
    void ApplyVolumes();
    AudioSource* Play(std::string_view group, float volume, float pitch, float delay, Transform* follow);
    Voice& FreeVoice(const SoundGroup& g);
    void Start(const Playlist& p);
    void StartSong(int index, bool fade);
    void UpdateMusic(float dt);

    const AudioLibrary* library_ = nullptr;
    std::vector<Voice> voices_;
    int64_t serial_ = 0;
    std::map<std::string, size_t, std::less<>> lastPick_;
    bool duplicate_ = false;

    Ref<AudioSource> music_[2];
    const Playlist* playlist_ = nullptr;
    std::vector<int> order_;
    int orderPos_ = 0;
    int active_ = 0;      ///< which music source plays the current song
    float fadeLeft_ = 0;  ///< seconds of cross-fade to go
    float fadeTotal_ = 0;
    bool playing_ = false, paused_ = false;
};

/// Plays sound groups when things happen to its object. "QervUIShow" and "QervUIHide" are the
/// messages a UI panel sends when it starts to show or hide.
class EventSounds : public Component {
public:
    struct Sound {
        bool on = false;  ///< the switch: off plays nothing
        std::string group;
        float volume = 1, pitch = 1, delay = 0;
        bool positional = false;  ///< as a 3D sound at this object
        static void Describe(Type<Sound>& type);
    };
    Sound startSound, enableSound, disableSound, uiShowSound, uiHideSound;
    bool stopSoundsOnDisable = false;  ///< stop the groups playing on this object when it is disabled

    void QervUIShow() { PlayEvent(uiShowSound); }
    void QervUIHide() { PlayEvent(uiHideSound); }
    void PlayEvent(const Sound& sound);

    static void Describe(Type<EventSounds>& type);

private:
    void OnStart() override { PlayEvent(startSound); }
    void OnEnable() override { PlayEvent(enableSound); }
    void OnDisable() override;
};

}  // namespace ct
