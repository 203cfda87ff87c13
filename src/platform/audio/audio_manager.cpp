/*
 * Plays sound groups and playlists by name, through a pool of AudioSource voices and two music
 * sources. The static functions find the current manager through Instance(), so callers need no
 * reference, and without a manager nothing plays. Play chooses a variation, takes a voice from
 * FreeVoice and starts it; OnFrame then runs the fades and the music, and OnLateFrame moves voices
 * after the transforms they follow. The library is loaded at first use, and playlist_ points into
 * it. Music switches between the two sources, active_ marking the current one, so that two songs
 * can overlap in a cross-fade.
 */
#include "platform/audio/audio_manager.h"

#include <algorithm>
#include <set>

#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/scene/world.h"
#include "platform/storage/prefs.h"

namespace ct {

namespace {
constexpr size_t kMaxVoices = 64;  ///< group voices of one manager, all groups together

// Held by the Application and not by a manager, so names already warned about stay quiet when
// another manager takes over.
struct AudioManagerState {
    Ref<AudioManager> instance;
    std::set<std::string, std::less<>> warned;  ///< names already reported missing
};
AudioManagerState& State() { return Application::Current().Get<AudioManagerState>(); }

void WarnOnce(std::string_view what, std::string_view name) {
    auto& warned = State().warned;
    // The kind is part of the key: a missing group "Cover" and a missing playlist "Cover" each get
    // their one warning.
    std::string key = std::string(what) + ":" + std::string(name);
    if (warned.insert(key).second) Log::Warning(fmt::format("No {} \"{}\" in the audio manager", what, name));
}

// A paused source counts as busy; otherwise FreeVoice could hand it to another sound and the
// paused one could not resume.
bool Busy(const AudioSource& s) { return s.isPlaying() || s.isPaused(); }

}  // namespace

// Falls back to searching the world when no live manager is recorded, for instance when a sound is
// asked for before the manager's OnCreate has run. Duplicates are passed over, since they have
// already asked to be destroyed.
AudioManager* AudioManager::Instance() {
    auto& state = State();
    if (AudioManager* m = state.instance.get()) return m;
    for (Component* c : Application::Current().world().FindObjectsOfType(TypeOf<AudioManager>(), false)) {
        auto* m = static_cast<AudioManager*>(c);
        if (!m->duplicate_) {
            state.instance = m;
            return m;
        }
    }
    return nullptr;
}

float AudioManager::SfxVolume() { return Prefs::GetFloat(kSfxVolumeKey, 1); }
float AudioManager::MusicVolume() { return Prefs::GetFloat(kMusicVolumeKey, 1); }
void AudioManager::SetSfxVolume(float volume) {
    // Stored even when there is no manager: the next one reads it through ApplyVolumes in
    // OnCreate. A value of 1.5 is stored as 1.
    Prefs::SetFloat(kSfxVolumeKey, std::clamp(volume, 0.f, 1.f));
    if (AudioManager* m = Instance()) m->ApplyVolumes();
}
void AudioManager::SetMusicVolume(float volume) {
    Prefs::SetFloat(kMusicVolumeKey, std::clamp(volume, 0.f, 1.f));
    if (AudioManager* m = Instance()) m->ApplyVolumes();
}

void AudioManager::ApplyVolumes() {
    auto& mixer = Application::Current().Get<AudioMixer>();
    mixer.SetBusVolume(AudioBus::Effects, SfxVolume());
    mixer.SetBusVolume(AudioBus::Music, MusicVolume());
}

void AudioManager::OnCreate() {
    auto& state = State();
    // The test against this is needed because Instance() may have recorded this very manager
    // before its OnCreate ran.
    if (AudioManager* other = state.instance.get(); other && other != this) {
        // One manager at a time: the one kept from an earlier scene wins.
        duplicate_ = true;
        Log::Info("A second audio manager on \"" + gameObject().name() + "\" is removed");
        Object::Destroy(&gameObject());
        // Leaves before the music sources are made, so a duplicate has none; OnFrame returns early
        // for it.
        return;
    }
    state.instance = this;
    for (int i = 0; i < 2; ++i) {
        // Created beneath the manager's transform, so the sources move and live with it.
        GameObject& go = GameObject::Create(i == 0 ? "Music A" : "Music B", &transform());
        auto& s = go.AddComponent<AudioSource>();
        s.playOnAwake = false;
        s.bus = AudioBus::Music;
        s.priority = 0;
        music_[i] = &s;
    }
    ApplyVolumes();
    if (keepAcrossScenes) SceneManager::DontDestroyOnLoad(transform().root().gameObject());
}

void AudioManager::OnDestroy() {
    auto& state = State();
    // A duplicate being destroyed must not clear the reference to the manager that was kept.
    if (state.instance == this) state.instance.Reset();
}

// ---- Sound groups ----------------------------------------------------------------------------------

AudioSource* AudioManager::PlaySound(std::string_view group, float volume, float pitch, float delay) {
    AudioManager* m = Instance();
    return m && !group.empty() ? m->Play(group, volume, pitch, delay, nullptr) : nullptr;
}

AudioSource* AudioManager::PlaySound3DFollowTransform(std::string_view group, Transform& at, float volume,
                                                      float pitch, float delay) {
    AudioManager* m = Instance();
    return m && !group.empty() ? m->Play(group, volume, pitch, delay, &at) : nullptr;
}

// The returned source belongs to the pool and may be given to another sound later, so a caller
// should not hold it for long. Null means an unknown group, one without variations, or a picked
// variation without a clip.
AudioSource* AudioManager::Play(std::string_view group, float volume, float pitch, float delay,
                                Transform* follow) {
    // Loaded once, on the first sound or playlist. Changing `library` after that has no effect on
    // this manager.
    if (!library_) library_ = &LoadAudioLibrary(library);
    auto it = library_->groups.find(std::string(group));
    if (it == library_->groups.end()) {
        WarnOnce("sound group", group);
        return nullptr;
    }
    const SoundGroup& g = it->second;
    const size_t n = g.variations.size();
    if (n == 0) return nullptr;
    size_t pick = 0;
    auto last = lastPick_.find(group);
    if (g.inOrder) {
        // Steps on from the last pick and wraps: three variations play 0, 1, 2, 0.
        pick = last == lastPick_.end() ? 0 : (last->second + 1) % n;
    } else if (n > 1) {
        // Weighted choice: r falls somewhere in the summed weights, and each weight passed is
        // taken off. With weights 1, 2, 1 and r = 2.5, the first leaves 1.5, which is within the
        // second, so variation 1 is picked. The bound on pick makes the last one the fallback if
        // rounding leaves a remainder.
        float total = 0;
        for (auto& v : g.variations) total += v.weight;
        float r = Random::Range(0.f, total);
        while (pick + 1 < n && r > g.variations[pick].weight) r -= g.variations[pick++].weight;
        // The neighbour takes the repeat's share, so a group of two simply alternates after the
        // first play, whatever the weights.
        if (last != lastPick_.end() && last->second == pick) pick = (pick + 1) % n;  // no repeat running
    }
    // Recorded before the clip is tested, so an inOrder group steps past a variation without a
    // clip instead of sticking on it.
    lastPick_[std::string(group)] = pick;
    const SoundVariation& var = g.variations[pick];
    if (!var.clip) return nullptr;

    Voice& v = FreeVoice(g);
    AudioSource& s = *v.source;
    // The voice may still be sounding, if FreeVoice had to take one in use.
    s.Stop();
    s.clip = var.clip;
    // The three factors multiply: a call at 0.5, a variation at 1 and a group range of [0.8, 1]
    // give between 0.4 and 0.5.
    s.volume = volume * var.volume * Random::Range(g.volumeMin, g.volumeMax);
    s.pitch = pitch * var.pitch * Random::Range(g.pitchMin, g.pitchMax);
    s.loop = g.loop;
    s.bus = g.bus;
    s.priority = g.priority;
    // Without a transform the sound has no place, so the group's blend is ignored.
    s.spatialBlend = follow ? g.spatialBlend : 0;
    s.minDistance = g.minDistance;
    s.maxDistance = g.maxDistance;
    // Placed before it starts; OnLateFrame would move it only later, and a reused voice still
    // stands where its last sound was.
    if (follow) s.transform().SetPosition(follow->position());
    if (delay > 0)
        s.PlayDelayed(delay);
    else
        s.Play();
    v.group = g.name;
    v.follow = follow;
    // Kept apart from `follow`, which reads null once its transform is gone. The flag lets
    // OnLateFrame tell that case from a voice that had nothing to follow.
    v.following = follow != nullptr;
    // The serial rises with each play, so the lowest among busy voices marks the oldest in
    // FreeVoice.
    v.serial = ++serial_;
    v.baseVolume = s.volume;
    // Ends any fade left from the voice's previous sound, which would otherwise go on to silence
    // and stop this one.
    v.fade = -1;
    return &s;
}

// Chooses in this order: the group's oldest voice if the group is at its limit, an idle voice, the
// oldest of any group once the pool is full, and otherwise a new voice. With a limit of 3 and the
// group sounding on serials 5, 8 and 9, the voice with serial 5 is reused.
AudioManager::Voice& AudioManager::FreeVoice(const SoundGroup& g) {
    Voice* oldestOfGroup = nullptr;
    Voice* oldest = nullptr;
    Voice* idle = nullptr;
    int sounding = 0;
    for (auto& v : voices_) {
        if (!v.source) continue;
        if (!Busy(*v.source)) {
            if (!idle) idle = &v;
            continue;
        }
        if (!oldest || v.serial < oldest->serial) oldest = &v;
        if (v.group == g.name) {
            ++sounding;
            if (!oldestOfGroup || v.serial < oldestOfGroup->serial) oldestOfGroup = &v;
        }
    }
    // Tested before the idle voices: otherwise a group limited to one voice would overlap itself
    // whenever some other voice was free.
    if (sounding >= g.voices && oldestOfGroup) return *oldestOfGroup;
    if (idle) return *idle;
    std::erase_if(voices_, [](const Voice& v) { return !v.source; });
    if (voices_.size() >= kMaxVoices && oldest) return *oldest;
    GameObject& go = GameObject::Create("Voice " + std::to_string(voices_.size() + 1), &transform());
    auto& s = go.AddComponent<AudioSource>();
    s.playOnAwake = false;
    voices_.push_back({&s});
    return voices_.back();
}

void AudioManager::StopAllOfSound(std::string_view group) {
    if (AudioManager* m = Instance())
        for (auto& v : m->voices_)
            if (v.source && v.group == group) v.source->Stop();
}

void AudioManager::FadeOutAllOfSound(std::string_view group, float seconds) {
    AudioManager* m = Instance();
    if (!m) return;
    for (auto& v : m->voices_)
        if (v.source && v.group == group && Busy(*v.source)) {
            // Zero seconds stops at once, and also keeps a zero out of the division in OnFrame.
            if (seconds <= 0) {
                v.source->Stop();
                continue;
            }
            // The fade starts from the present volume, so a second call halfway through a fade
            // goes on from there without a jump upward.
            v.baseVolume = v.source->volume;
            v.fade = v.fadeLeft = seconds;
        }
}

void AudioManager::StopAllSoundsOfTransform(Transform& at) {
    if (AudioManager* m = Instance())
        for (auto& v : m->voices_)
            if (v.source && v.following && v.follow == &at) v.source->Stop();
}

void AudioManager::StopSoundGroupOfTransform(Transform& at, std::string_view group) {
    if (AudioManager* m = Instance())
        for (auto& v : m->voices_)
            if (v.source && v.following && v.follow == &at && v.group == group) v.source->Stop();
}

int AudioManager::PlayingCount(std::string_view group) {
    int n = 0;
    if (AudioManager* m = Instance())
        for (auto& v : m->voices_) n += v.source && v.group == group && Busy(*v.source);
    return n;
}

void AudioManager::OnFrame() {
    if (duplicate_) return;
    // Unscaled time, so fades and music do not depend on the game's time scale.
    const float dt = Time::UnscaledDelta();
    for (auto& v : voices_) {
        if (v.fade < 0 || !v.source) continue;
        v.fadeLeft -= dt;
        // A base volume of 0.8 and a fade of 2 s give 0.6 after half a second (0.8 × 1.5 / 2). The
        // lower bound matters on the last frame, when fadeLeft can drop below zero.
        v.source->volume = v.baseVolume * std::max(0.f, v.fadeLeft / v.fade);
        if (v.fadeLeft <= 0) {
            v.source->Stop();
            v.fade = -1;
        }
    }
    UpdateMusic(dt);
}

void AudioManager::OnLateFrame() {
    for (auto& v : voices_) {
        if (!v.following || !v.source) continue;
        if (Transform* t = v.follow.get()) {
            v.source->transform().SetPosition(t->position());
        } else {
            // What it sounded on is gone: a loop has nothing left to belong to; a one-off plays out.
            if (v.source->loop) v.source->Stop();
            v.following = false;
        }
        // A voice that has finished lets go of its transform, so it is no longer moved or matched
        // by the calls that stop a transform's sounds.
        if (!Busy(*v.source)) v.following = false;
    }
}

// ---- Playlists -------------------------------------------------------------------------------------

void AudioManager::StartPlaylist(std::string_view playlist) {
    AudioManager* m = Instance();
    if (!m || playlist.empty()) return;
    if (!m->library_) m->library_ = &LoadAudioLibrary(m->library);
    auto it = m->library_->playlists.find(std::string(playlist));
    // The empty case covers playlists whose songs all failed to build, and it guarantees Start an
    // order_[0].
    if (it == m->library_->playlists.end() || it->second.songs.empty()) {
        WarnOnce("playlist", playlist);
        return;
    }
    m->Start(it->second);
}

void AudioManager::Start(const Playlist& p) {
    // Fades only from a song that is really sounding. From silence or a pause the new playlist
    // starts at its full volume.
    const bool fade =
        playing_ && !paused_ && p.crossFade > 0 && music_[active_] && music_[active_]->isPlaying();
    playlist_ = &p;
    order_.resize(p.songs.size());
    // order_ holds indexes into songs: 0, 1, 2 unless shuffled. The shuffle walks down from the
    // end and swaps each slot with a random one up to and including itself, which relies on the
    // upper end of Random::Range being exclusive for integers.
    for (size_t i = 0; i < order_.size(); ++i) order_[i] = static_cast<int>(i);
    if (p.shuffle)
        for (size_t i = order_.size(); i > 1; --i) std::swap(order_[i - 1], order_[Random::Range(0, int(i))]);
    orderPos_ = 0;
    playing_ = true;
    paused_ = false;
    StartSong(order_[0], fade);
}

void AudioManager::StartSong(int index, bool fade) {
    if (!music_[0] || !music_[1] || !playlist_) return;
    const Playlist& p = *playlist_;
    if (fade) {
        // The roles swap, so the old song plays on while the new one takes the other source. If a
        // fade was still running, that source holds the song fading out, which is cut below.
        active_ = 1 - active_;
        AudioSource& old = *music_[1 - active_];
        float left = old.clip ? (old.clip->length() - old.time()) : 0;
        // The fade cannot outlast the old song: with crossFade 1.5 and 0.8 s left it takes 0.8 s.
        // The floor of 0.01 keeps UpdateMusic from dividing by zero.
        fadeTotal_ = fadeLeft_ = std::max(0.01f, left > 0 ? std::min(p.crossFade, left) : p.crossFade);
    } else {
        music_[1 - active_]->Stop();
        fadeLeft_ = 0;
    }
    AudioSource& next = *music_[active_];
    next.Stop();
    next.clip = p.songs[static_cast<size_t>(index)];
    // The source loops by itself only for a single song without a cross-fade. Otherwise
    // UpdateMusic must see the end coming, and a lone song is faded into itself on the other
    // source.
    next.loop = p.songs.size() == 1 && p.loop && p.crossFade <= 0;
    next.volume = fade ? 0 : p.volume;
    next.pitch = 1;
    next.Play();
}

void AudioManager::UpdateMusic(float dt) {
    if (!playing_ || paused_ || !playlist_ || !music_[0] || !music_[1]) return;
    const Playlist& p = *playlist_;
    AudioSource& cur = *music_[active_];
    AudioSource& old = *music_[1 - active_];
    if (fadeLeft_ > 0) {
        fadeLeft_ -= dt;
        // k runs from 0 to 1: with 0.5 s left of 2, it is 0.75, so the new song is at three
        // quarters of the playlist's volume and the old at one quarter.
        float k = std::clamp(1 - fadeLeft_ / fadeTotal_, 0.f, 1.f);
        cur.volume = p.volume * k;
        old.volume = p.volume * (1 - k);
        if (fadeLeft_ <= 0) old.Stop();
        // The end of the song is not looked at until the fade is over, so a fade is not restarted
        // from here on each frame.
        return;
    }
    cur.volume = p.volume;
    if (cur.loop) return;
    const bool ended = !cur.isPlaying();
    const float left = cur.clip ? cur.clip->length() - cur.time() : 0;
    // With a cross-fade, the next song starts early: a 60 s song with crossFade 1.5 hands over at
    // 58.5 s. Without one, the song plays to its end.
    if (!ended && !(p.crossFade > 0 && left <= p.crossFade)) return;
    const bool last = orderPos_ + 1 >= static_cast<int>(order_.size());
    if (last && !p.loop) {
        // The last song of a playlist that does not loop plays out in full, and only then does the
        // playlist count as no longer playing.
        if (ended) playing_ = false;
        return;
    }
    PlayNextSong();
}

void AudioManager::PlayNextSong() {
    AudioManager* m = Instance();
    if (!m || !m->playing_ || !m->playlist_) return;
    const Playlist& p = *m->playlist_;
    // Past the end it wraps to the start, even if the playlist does not loop; UpdateMusic tests
    // for that before calling here.
    if (++m->orderPos_ >= static_cast<int>(m->order_.size())) {
        m->orderPos_ = 0;
        // Each new round is shuffled again until it opens with a song other than the one that
        // closed the last round. With one song that loop could not end, and two songs alternate
        // without it.
        if (p.shuffle && m->order_.size() > 2) {
            int was = m->order_.back();
            do {
                for (size_t i = m->order_.size(); i > 1; --i)
                    std::swap(m->order_[i - 1], m->order_[Random::Range(0, int(i))]);
            } while (m->order_.front() == was);
        }
    }
    AudioSource& cur = *m->music_[m->active_];
    m->StartSong(m->order_[m->orderPos_], p.crossFade > 0 && cur.isPlaying());
}

void AudioManager::PlayRandomSong() {
    AudioManager* m = Instance();
    if (!m || !m->playlist_ || m->order_.empty()) return;
    int n = static_cast<int>(m->order_.size());
    // Steps 1 to n - 1 places on, so the current position is never chosen: with 4 songs at
    // position 1, the choices are 2, 3 and 0. The last playlist stays set after a stop, so this
    // can also start the music again.
    int pos = n > 1 ? (m->orderPos_ + 1 + Random::Range(0, n - 1)) % n : 0;
    m->orderPos_ = pos;
    m->playing_ = true;
    m->paused_ = false;
    AudioSource& cur = *m->music_[m->active_];
    m->StartSong(m->order_[pos], m->playlist_->crossFade > 0 && cur.isPlaying());
}

void AudioManager::PauseAllPlaylists() {
    AudioManager* m = Instance();
    if (!m || !m->playing_) return;
    // playing_ stays true during a pause, so PlaylistIsPlaying still says yes. UpdateMusic stands
    // still meanwhile, which freezes a running cross-fade; both sources are paused so that it can
    // go on from there.
    m->paused_ = true;
    for (auto& s : m->music_)
        if (s) s->Pause();
}

void AudioManager::ResumeAllPlaylists() {
    AudioManager* m = Instance();
    if (!m || !m->paused_) return;
    m->paused_ = false;
    for (auto& s : m->music_)
        if (s) s->UnPause();
}

void AudioManager::StopAllPlaylists() {
    AudioManager* m = Instance();
    if (!m) return;
    // playlist_ is left set, so CurrentPlaylistName still gives the last playlist after a stop.
    m->playing_ = m->paused_ = false;
    m->fadeLeft_ = 0;
    for (auto& s : m->music_)
        if (s) s->Stop();
}

bool AudioManager::PlaylistIsPlaying() {
    AudioManager* m = Instance();
    return m && m->playing_;
}
bool AudioManager::PlaylistIsPaused() {
    AudioManager* m = Instance();
    return m && m->playing_ && m->paused_;
}
std::string AudioManager::CurrentPlaylistName() {
    AudioManager* m = Instance();
    return m && m->playlist_ ? m->playlist_->name : std::string();
}

// The methods ignore the object they are called on and go to the static functions, so they act on
// the current manager even when reached through another one.
void AudioManager::Describe(Type<AudioManager>& type) {
    type.Field("library", &AudioManager::library)
        .Field("keepAcrossScenes", &AudioManager::keepAcrossScenes)
        .Method("PlaySound", [](AudioManager&, std::string group) { PlaySound(group); })
        .Method("StopAllOfSound", [](AudioManager&, std::string group) { StopAllOfSound(group); })
        .Method("StartPlaylist", [](AudioManager&, std::string name) { StartPlaylist(name); })
        .Method("PauseAllPlaylists", [](AudioManager&) { PauseAllPlaylists(); })
        .Method("ResumeAllPlaylists", [](AudioManager&) { ResumeAllPlaylists(); })
        .Method("StopAllPlaylists", [](AudioManager&) { StopAllPlaylists(); })
        .Method("PlayNextSong", [](AudioManager&) { PlayNextSong(); })
        .Method("PlaylistIsPlaying", [](AudioManager&) { return PlaylistIsPlaying(); })
        .Method("PlaylistIsPaused", [](AudioManager&) { return PlaylistIsPaused(); })
        .Method("CurrentPlaylistName", [](AudioManager&) { return CurrentPlaylistName(); })
        .Method("SfxVolume", [](AudioManager&) { return SfxVolume(); })
        .Method("MusicVolume", [](AudioManager&) { return MusicVolume(); });
}

// ---- Event sounds ----------------------------------------------------------------------------------

void EventSounds::PlayEvent(const Sound& sound) {
    if (!sound.on || sound.group.empty()) return;
    if (sound.positional)
        AudioManager::PlaySound3DFollowTransform(sound.group, transform(), sound.volume, sound.pitch,
                                                 sound.delay);
    else
        AudioManager::PlaySound(sound.group, sound.volume, sound.pitch, sound.delay);
}

void EventSounds::OnDisable() {
    // Stopping comes first: a positional disableSound follows this same transform and would be cut
    // as soon as it began.
    if (stopSoundsOnDisable) AudioManager::StopAllSoundsOfTransform(transform());
    PlayEvent(disableSound);
}

void EventSounds::Sound::Describe(Type<Sound>& type) {
    type.Field("on", &Sound::on)
        .Field("group", &Sound::group)
        .Field("volume", &Sound::volume)
        .Field("pitch", &Sound::pitch)
        .Field("delay", &Sound::delay)
        .Field("positional", &Sound::positional);
}

void EventSounds::Describe(Type<EventSounds>& type) {
    type.Field("startSound", &EventSounds::startSound)
        .Field("enableSound", &EventSounds::enableSound)
        .Field("disableSound", &EventSounds::disableSound)
        .Field("uiShowSound", &EventSounds::uiShowSound)
        .Field("uiHideSound", &EventSounds::uiHideSound)
        .Field("stopSoundsOnDisable", &EventSounds::stopSoundsOnDisable)
        .Method("QervUIShow", &EventSounds::QervUIShow)
        .Method("QervUIHide", &EventSounds::QervUIHide);
}

CT_COMPONENT(AudioManager);
CT_COMPONENT(EventSounds);

}  // namespace ct
