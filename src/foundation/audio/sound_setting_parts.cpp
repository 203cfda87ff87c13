/*
 * Small scene components around audio sources. One hands its sources to SoundSetting's shared
 * lists when it starts and, if asked, polls each frame for new children to hand over. The others
 * start a playlist after a delay, forward playback calls to a target source, copy a source's state
 * into fields for display, or add a click source to a button. They share no state with each other;
 * the Describe functions name the fields and methods that each class publishes.
 */
#include "foundation/audio/sound_setting.h"

#include "platform/scene/game_object.h"

namespace ct {

// ---- SoundSetting_AudioSource ----------------------------------------------------------------------

void SoundSetting_AudioSource::Register(AudioSource& source) const {
    // The music overload takes no freeze flag, so muteInTimeFreeze has no effect on a source
    // registered as music.
    if (isMusicList)
        SoundSetting::AdditionMusicAudio(source);
    else
        SoundSetting::AdditionSoundAudio(source, muteInTimeFreeze);
}

// Hands over the whole items list in one call. Children are not noted in childTransforms here, so
// with autoDetectSelfChild on, OnFrame treats any child not yet in that list as new.
void SoundSetting_AudioSource::OnStart() {
    if (isMusicList)
        SoundSetting::AdditionMusicAudio(items);
    else
        SoundSetting::AdditionSoundAudio(items, muteInTimeFreeze);
}

void SoundSetting_AudioSource::OnFrame() {
    // Comparing the counts keeps the usual frame cheap. With 3 children noted and a fourth added,
    // 4 differs from 3, the loop runs, and only the fourth is registered.
    if (!autoDetectSelfChild || transform().childCount() == static_cast<int>(childTransforms.size())) return;
    // Loops over a copy, so a change to the live child list cannot upset the iteration.
    for (Transform* child : std::vector<Transform*>(transform().children())) {
        Ref<Transform> r(child);
        if (std::find(childTransforms.begin(), childTransforms.end(), r) != childTransforms.end()) continue;
        // Noted before the search for a source, so a child without one counts too; otherwise the
        // counts would stay apart and the scan would repeat every frame.
        childTransforms.push_back(r);
        if (auto* s = child->GetComponent<AudioSource>()) Register(*s);
    }
}

void SoundSetting_AudioSource::OnReset() {
    items.clear();
    for (auto* s : gameObject().GetComponentsInChildren<AudioSource>(true)) items.emplace_back(s);
}

void SoundSetting_AudioSource::Describe(Type<SoundSetting_AudioSource>& type) {
    type.Field("isMusicList", &SoundSetting_AudioSource::isMusicList)
        .Field("muteInTimeFreeze", &SoundSetting_AudioSource::muteInTimeFreeze)
        .Field("items", &SoundSetting_AudioSource::items)
        .Field("autoDetectSelfChild", &SoundSetting_AudioSource::autoDetectSelfChild)
        .Field("childTransforms", &SoundSetting_AudioSource::childTransforms);
}

// ---- BGMStayCtrl -----------------------------------------------------------------------------------

void BGMStayCtrl::Describe(Type<BGMStayCtrl>& type) {
    // The method name is the same text that OnStart passes to Invoke, so the two must change
    // together.
    type.Field("MusicName", &BGMStayCtrl::MusicName).Method("StartMusic", &BGMStayCtrl::StartMusic);
}

// ---- AudioSourcePlayer -----------------------------------------------------------------------------

void AudioSourcePlayer::Play() {
    if (targetAudio) targetAudio->Play();
}
void AudioSourcePlayer::Stop() {
    if (targetAudio) targetAudio->Stop();
}

void AudioSourcePlayer::Describe(Type<AudioSourcePlayer>& type) {
    type.Field("targetAudio", &AudioSourcePlayer::targetAudio)
        .Method("Play", &AudioSourcePlayer::Play)
        .Method("Stop", &AudioSourcePlayer::Stop);
}

// ---- SoundSettingAudioInfoViewer -------------------------------------------------------------------

void SoundSettingAudioInfoViewer::OnFrame() {
    // Without a target the fields keep the values of the last frame that had one.
    AudioSource* s = targetAudio.get();
    if (!s) return;
    nowPlaying = s->isPlaying();
    nowTime = s->time();
    length = s->clip ? s->clip->length() : -1;
    // Relies on length having been set just above. The length test keeps an empty clip from
    // dividing by zero; 3 s into a 12 s clip gives 0.25.
    process = s->clip && length > 0 ? nowTime / length : 0;
}

void SoundSettingAudioInfoViewer::Play() {
    if (targetAudio) targetAudio->Play();
}
void SoundSettingAudioInfoViewer::PlayBySetStart() {
    if (!targetAudio) return;
    // The position is set before Play, so that playback begins there and not at the old position.
    targetAudio->SetTime(targetSartTime);
    targetAudio->Play();
}
void SoundSettingAudioInfoViewer::SetTime() {
    if (targetAudio) targetAudio->SetTime(targetSartTime);
}
void SoundSettingAudioInfoViewer::Pause() {
    if (targetAudio) targetAudio->Pause();
}
void SoundSettingAudioInfoViewer::UnPause() {
    if (targetAudio) targetAudio->UnPause();
}
void SoundSettingAudioInfoViewer::Stop() {
    if (targetAudio) targetAudio->Stop();
}

void SoundSettingAudioInfoViewer::Describe(Type<SoundSettingAudioInfoViewer>& type) {
    type.Field("targetAudio", &SoundSettingAudioInfoViewer::targetAudio)
        .Field("length", &SoundSettingAudioInfoViewer::length)
        .Field("process", &SoundSettingAudioInfoViewer::process)
        .Field("nowPlaying", &SoundSettingAudioInfoViewer::nowPlaying)
        .Field("nowTime", &SoundSettingAudioInfoViewer::nowTime)
        .Field("targetSartTime", &SoundSettingAudioInfoViewer::targetSartTime)
        .Method("Play", &SoundSettingAudioInfoViewer::Play)
        .Method("PlayBySetStart", &SoundSettingAudioInfoViewer::PlayBySetStart)
        .Method("SetTime", &SoundSettingAudioInfoViewer::SetTime)
        .Method("Pause", &SoundSettingAudioInfoViewer::Pause)
        .Method("UnPause", &SoundSettingAudioInfoViewer::UnPause)
        .Method("Stop", &SoundSettingAudioInfoViewer::Stop);
}

// ---- ButtonSound -----------------------------------------------------------------------------------

void ButtonSound::OnStart() {
    // Held by reference, so the settings below reach the component itself and not a copy.
    auto& s = gameObject().AddComponent<AudioSource>();
    s.playOnAwake = false;
    s.clip = click;
    s.loop = false;
    source = &s;
}

// Only the clip is published; source is left out because OnStart fills it in.
void ButtonSound::Describe(Type<ButtonSound>& type) { type.Field("click", &ButtonSound::click); }

CT_COMPONENT(SoundSetting_AudioSource);
CT_COMPONENT(BGMStayCtrl);
CT_COMPONENT(AudioSourcePlayer);
CT_COMPONENT(SoundSettingAudioInfoViewer);
CT_COMPONENT(ButtonSound);

}  // namespace ct
