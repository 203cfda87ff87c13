#pragma once
// The sound scripts of the gun models, called by the models' animation events: reload, draw and fire
// sounds and the magazine-drop tweens, on timed calls in game time (so they wait while the game is
// paused). Each gun's script is a schedule in one table; the classes differ only by their schedule.
#include <span>
#include <string>

#include "platform/scene/component.h"

namespace ct {

/// One timed call: an operation of the script, by name, after a delay in seconds of game time.
struct SoundStep {
    const char* method;
    float delay;
};

/// A gun's timings.
struct ReloadSchedule {
    std::span<const SoundStep> reload;  ///< scheduled by PlayReloadSound
    std::span<const SoundStep> draw;    ///< scheduled by PlayDrawSound
    std::span<const SoundStep> anim;    ///< scheduled by PlayAnim after it shows the drop tweens
    float fireDelay = 0;                ///< the fire sounds come this late (0: at once)
};

class ReloadSound : public Component {
public:
    // Sound groups of the audio manager.
    std::string ReloadSoundName = "手枪换弹夹音效";
    std::string TorrBulSoundName = "托弹夹";
    std::string TorrBulSoundName2 = "托弹夹";
    std::string LoadedSoundName = "手枪上膛（初始动画）";
    std::string BulletDropSoundName = "蛋壳掉落声音";
    std::string FireSoundName = "手枪单发开枪音效";
    std::string DrawSoundname = "初始动画声音";
    int retime = 0;

    virtual void ReloadTime(int /*time*/) {}
    virtual void PlayReloadSound() {}
    virtual void PlayDrawSound() {}
    virtual void PlayFireSound() { FireSound(); }
    virtual void FireSound();

    void InitAnim();
    void ReloadBullet();
    void TorrBul();
    void TorrBul2();
    void Loaded();
    void BulletDrop();
    void ReloadEnd();
    /// Plays the fire sounds now: the case drop, then the shot.
    void WaitFire();
    // The magazine-drop tweens of the model.
    void PlayAnim();
    void back();
    void Bulletback();
    void BulletDrop2();

    static void Describe(Type<ReloadSound>& type);

protected:
    /// The timings; the base has none.
    virtual const ReloadSchedule* schedule() const { return nullptr; }
    void Schedule(std::span<const SoundStep> steps);
};

/// A gun's script: the base operations on its own schedule.
template <const ReloadSchedule& S>
class ScheduledReloadSound : public ReloadSound {
public:
    void PlayReloadSound() override { Schedule(S.reload); }
    void PlayDrawSound() override { Schedule(S.draw); }
    void FireSound() override {
        if (S.fireDelay > 0)
            Invoke("WaitFire", S.fireDelay);
        else
            WaitFire();
    }

protected:
    const ReloadSchedule* schedule() const override { return &S; }
};

extern const ReloadSchedule kM21Schedule, kM40A3Schedule, kM4Schedule, kM9Schedule, kG18Schedule,
    kG36Schedule, kAcrSchedule, kAk47Schedule;

class M21ReloadSound final : public ScheduledReloadSound<kM21Schedule> {};
class M40A3ReloadSound final : public ScheduledReloadSound<kM40A3Schedule> {};
class M4ReloadSound final : public ScheduledReloadSound<kM4Schedule> {};
class M9ReloadSound final : public ScheduledReloadSound<kM9Schedule> {};
class G18ReloadSound final : public ScheduledReloadSound<kG18Schedule> {};
class G36ReloadSound final : public ScheduledReloadSound<kG36Schedule> {};
class AcrReloadSound final : public ScheduledReloadSound<kAcrSchedule> {};
class Ak47ReloadSound final : public ScheduledReloadSound<kAk47Schedule> {};

}  // namespace ct
