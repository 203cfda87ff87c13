/*
 * Holds the guns' timing tables and the operations they call by name. An animation event enters
 * through PlayReloadSound, PlayDrawSound or PlayFireSound; the first two pass a table to Schedule,
 * which sends or delays each step, and the steps come back as calls to the small operations below.
 * A PlayAnim step opens a second stage: it shows the drop tweens and schedules the gun's anim
 * table, whose steps hide them again.
 */
#include "openworld/guns/reload_sound.h"

#include "platform/audio/audio_manager.h"
#include "platform/core/log.h"
#include "ui/ui_tween.h"

namespace ct {

namespace {
// Delays count from the moment the table is scheduled, not from the step before. The names must
// match the methods registered in Describe, as the compiler does not check them.
constexpr SoundStep kM21Reload[] = {
    {"PlayAnim", 0}, {"ReloadBullet", 0.15f}, {"TorrBul", 1.87f}, {"Loaded", 2.8f}};
// PlayAnim is listed first but runs after ReloadBullet, at 0.5 s against 0.15 s. Its back step
// follows 3 s later, so the drop tweens are hidden about 3.5 s into the reload.
constexpr SoundStep kM40A3Reload[] = {
    {"PlayAnim", 0.5f}, {"ReloadBullet", 0.15f}, {"TorrBul", 1.87f}, {"Loaded", 2.8f}};
constexpr SoundStep kM4Reload[] = {{"ReloadBullet", 0.15f}, {"TorrBul", 1.87f}, {"Loaded", 2.8f}};
constexpr SoundStep kM9Reload[] = {{"ReloadBullet", 0.05f}, {"TorrBul", 1.65f}, {"Loaded", 2.03f}};
constexpr SoundStep kG18Reload[] = {{"ReloadBullet", 0.06f}, {"TorrBul", 2.03f}, {"InitAnim", 2.5f}};
constexpr SoundStep kG36Reload[] = {{"ReloadBullet", 0.16f}, {"TorrBul", 0.87f}, {"InitAnim", 2.5f}};
// Listed out of time order: Loaded sounds at 2.1 s, before InitAnim at 2.6 s.
constexpr SoundStep kAcrReload[] = {{"ReloadBullet", 0.15f}, {"InitAnim", 2.6f}, {"Loaded", 2.1f}};
constexpr SoundStep kAk47Reload[] = {{"PlayAnim", 0}, {"ReloadBullet", 0.45f}, {"TorrBul", 1.65f}};

// Shared by five guns, so a change here alters the draw of all of them.
constexpr SoundStep kInitDraw[] = {{"InitAnim", 0.13f}};
constexpr SoundStep kG18Draw[] = {{"Loaded", 0.45f}};
constexpr SoundStep kAcrDraw[] = {{"Loaded", 0.3f}, {"InitAnim", 0.8f}};
constexpr SoundStep kAk47Draw[] = {{"InitAnim", 0.43f}};

constexpr SoundStep kBackIn2[] = {{"back", 2}};
constexpr SoundStep kBackIn3[] = {{"back", 3}};
// Counted from PlayAnim, which the AK47's reload runs at once. The bullet tween shows at 0.5 s and
// hides at 1.7 s, so it is out for 1.2 s; the drop tweens hide at 2 s.
constexpr SoundStep kAk47Anim[] = {{"BulletDrop2", 0.5f}, {"Bulletback", 1.7f}, {"back", 2}};
}  // namespace

// The extern declarations in the header give these constants external linkage; a const at
// namespace scope would otherwise be private to this source, and the class templates that take
// them by reference could not be linked elsewhere.
const ReloadSchedule kM21Schedule{kM21Reload, kInitDraw, kBackIn2};
// The one gun with a fire delay: its FireSound goes through Invoke, 0.01 s late, while the others
// call WaitFire directly.
const ReloadSchedule kM40A3Schedule{kM40A3Reload, kInitDraw, kBackIn3, 0.01f};
// An empty anim table fits a reload without a PlayAnim step. If one is added, give the table a
// back step too, or nothing scheduled will hide the drop tweens.
const ReloadSchedule kM4Schedule{kM4Reload, kInitDraw, {}};
const ReloadSchedule kM9Schedule{kM9Reload, kInitDraw, {}};
const ReloadSchedule kG18Schedule{kG18Reload, kG18Draw, {}};
const ReloadSchedule kG36Schedule{kG36Reload, kInitDraw, {}};
const ReloadSchedule kAcrSchedule{kAcrReload, kAcrDraw, {}};
const ReloadSchedule kAk47Schedule{kAk47Reload, kAk47Draw, kAk47Anim};

CT_COMPONENT(ReloadSound);
CT_COMPONENT(M21ReloadSound, ReloadSound);
CT_COMPONENT(M40A3ReloadSound, ReloadSound);
CT_COMPONENT(M4ReloadSound, ReloadSound);
CT_COMPONENT(M9ReloadSound, ReloadSound);
CT_COMPONENT(G18ReloadSound, ReloadSound);
CT_COMPONENT(G36ReloadSound, ReloadSound);
CT_COMPONENT(AcrReloadSound, ReloadSound);
CT_COMPONENT(Ak47ReloadSound, ReloadSound);

// The registered names are the ones the step tables use, so rename both together. The play entries
// call virtual methods, so a gun's own override runs.
void ReloadSound::Describe(Type<ReloadSound>& type) {
    type.Field("ReloadSoundName", &ReloadSound::ReloadSoundName)
        .Field("TorrBulSoundName", &ReloadSound::TorrBulSoundName)
        .Field("TorrBulSoundName2", &ReloadSound::TorrBulSoundName2)
        .Field("LoadedSoundName", &ReloadSound::LoadedSoundName)
        .Field("BulletDropSoundName", &ReloadSound::BulletDropSoundName)
        .Field("FireSoundName", &ReloadSound::FireSoundName)
        .Field("DrawSoundname", &ReloadSound::DrawSoundname)
        .Field("retime", &ReloadSound::retime)
        .Method("ReloadTime", [](ReloadSound& s, int time) { s.ReloadTime(time); })
        .Method("PlayReloadSound", [](ReloadSound& s) { s.PlayReloadSound(); })
        .Method("PlayDrawSound", [](ReloadSound& s) { s.PlayDrawSound(); })
        .Method("PlayFireSound", [](ReloadSound& s) { s.PlayFireSound(); })
        .Method("FireSound", [](ReloadSound& s) { s.FireSound(); })
        .Method("InitAnim", &ReloadSound::InitAnim)
        .Method("ReloadBullet", &ReloadSound::ReloadBullet)
        .Method("TorrBul", &ReloadSound::TorrBul)
        .Method("TorrBul2", &ReloadSound::TorrBul2)
        .Method("Loaded", &ReloadSound::Loaded)
        .Method("BulletDrop", &ReloadSound::BulletDrop)
        .Method("ReloadEnd", &ReloadSound::ReloadEnd)
        .Method("WaitFire", &ReloadSound::WaitFire)
        .Method("PlayAnim", &ReloadSound::PlayAnim)
        .Method("back", &ReloadSound::back)
        .Method("Bulletback", &ReloadSound::Bulletback)
        .Method("BulletDrop2", &ReloadSound::BulletDrop2);
}

// The base has no schedule and so no delay; ScheduledReloadSound overrides this to apply
// fireDelay.
void ReloadSound::FireSound() { WaitFire(); }

void ReloadSound::WaitFire() {
    AudioManager::PlaySound(BulletDropSoundName, 1);
    AudioManager::PlaySound(FireSoundName, 1);
}

// Each operation reads its sound name when it plays, so a model can change its sounds through the
// fields without touching the timings.
void ReloadSound::InitAnim() { AudioManager::PlaySound(DrawSoundname, 1); }
void ReloadSound::ReloadBullet() { AudioManager::PlaySound(ReloadSoundName, 1); }
void ReloadSound::TorrBul() { AudioManager::PlaySound(TorrBulSoundName, 1); }
void ReloadSound::TorrBul2() { AudioManager::PlaySound(TorrBulSoundName2, 1); }
void ReloadSound::Loaded() { AudioManager::PlaySound(LoadedSoundName, 1); }
void ReloadSound::BulletDrop() { AudioManager::PlaySound(BulletDropSoundName, 1); }

void ReloadSound::ReloadEnd() {
    Log::Info("耗时:{}", retime);
    retime = 0;
}

void ReloadSound::PlayAnim() {
    UITween::ShowTween("DropPos");
    UITween::ShowTween("DropRota");
    // The base class returns no schedule; the tweens it shows then stay until back is called.
    if (const ReloadSchedule* s = schedule()) Schedule(s->anim);
}

void ReloadSound::back() {
    UITween::HideTween("DropRota");
    UITween::HideTween("DropPos");
}

void ReloadSound::Bulletback() { UITween::HideTween("AKBullet"); }
void ReloadSound::BulletDrop2() { UITween::ShowTween("AKBullet"); }

void ReloadSound::Schedule(std::span<const SoundStep> steps) {
    for (const SoundStep& step : steps) {
        // A zero delay is sent directly instead of being queued, as with the M21's PlayAnim.
        // Nothing here cancels calls queued earlier.
        if (step.delay <= 0)
            SendMessage(step.method);
        else
            Invoke(step.method, step.delay);
    }
}

}  // namespace ct
