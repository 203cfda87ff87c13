/*
 * Plays a list of sprites on an Image by gathering frame time and stepping an index. OnFrame
 * decides when a step is due, and Play decides what it means: next sprite, another pass or the
 * end. `loop` is the configured number of repeats, while `_loop` counts down during playback and
 * is refilled at the end. StopPlay is the common exit, which hides the image if asked and calls
 * the finish action. `doPlay` gates the stepping, and clearing it alone pauses in place.
 */
#include "ui/ui_animation.h"

#include <algorithm>

#include "foundation/time/time_manager.h"
#include "platform/core/time.h"
#include "platform/tween/tweens.h"

namespace ct {

void UiAnimation::OnCreate() {
    if (movieName.empty()) movieName = "movieName";
    _loop = loop;
    shower = GetComponent<Image>();
}

void UiAnimation::OnStart() {
    if (aotoPlay) StartPlay();
}

void UiAnimation::OnFrame() {
    if (!doPlay) return;
    // Unscaled only while the game stands still, so that a paused screen still animates.
    const bool stopped = TimeManager::UnSafeInstance() ? TimeManager::scale() == 0 : Time::Scale() == 0;
    fDelta += stopped ? Time::UnscaledDelta() : Time::Delta();
    // With an interval of 0.05 and frames of 0.016 s, three frames gather 0.048 and the fourth
    // reaches 0.064, which steps once. A single frame of 0.2 s also steps only once.
    if (fDelta > fSep) {
        // One frame at most, and the time past the interval is dropped.
        ++curFrame;
        fDelta = 0;
        Play(curFrame);
    }
}

void UiAnimation::ShowImage(bool on) {
    if (shower) shower->SetEnabled(on);
}

// `iFrame` must be zero or greater. With three sprites and `_loop` at 1, index 3 lowers `_loop` to
// 0 and restarts at 0; the next time index 3 arrives, `_loop` is refilled from `loop` and playback
// stops.
void UiAnimation::Play(int iFrame) {
    if (iFrame >= FrameCount()) {
        // Without frames there is nothing to loop over: it stops as at the end of its last pass.
        if (_loop <= 0 || FrameCount() == 0) {
            _loop = loop;
            StopPlay();
            return;
        }
        --_loop;
        iFrame = 0;
    }
    // While paused, a call with an index inside the list changes neither the sprite nor
    // `curFrame`, and runs no handlers.
    if (!doPlay) return;
    curFrame = iFrame;
    if (shower) {
        shower->sprite = lSprites[static_cast<size_t>(iFrame)];
        if (SetNativeSize) shower->SetNativeSize();
    }
    // Handlers run after the sprite is set, and also when there is no image.
    auto it = dMovieEvents.find(iFrame);
    if (it == dMovieEvents.end()) return;
    // A copy: a handler may register or unregister others.
    const std::vector<MovieEvent> handlers = it->second;
    for (const MovieEvent& h : handlers)
        if (h && *h) (*h)();
}

void UiAnimation::StartPlay() {
    doPlay = true;
    ShowImage(true);
    // Continues from `curFrame` instead of rewinding, so the handlers of that frame run again
    // after a pause.
    Play(curFrame);
}

void UiAnimation::PlayOnce(std::function<void()> backAction, bool finishShow) {
    hideWhenStop = !finishShow;
    // Stored before Play, because an empty sprite list stops at once and calls the action before
    // this method returns.
    finishAction = std::move(backAction);
    doPlay = true;
    curFrame = 0;
    ShowImage(true);
    Play(0);
}

void UiAnimation::PlayOnce(bool autoDestory) {
    loop = 1;
    doPlay = true;
    ShowImage(true);
    curFrame = 0;
    Play(0);
    if (!autoDestory) return;
    // The lifetime is the length of one pass: 12 sprites at 0.05 s give 0.6 s. The handle covers
    // an object destroyed earlier by someone else.
    Tweens::DelayedCall(fSep * float(FrameCount()), [go = Ref<GameObject>(gameObject())] {
        if (go) Object::DestroyImmediate(go.get());
    }).SetTarget(*this);
}

void UiAnimation::StopPlay() {
    // The state is cleared and the image hidden before the action runs, so an action that starts
    // playback again is not undone here.
    doPlay = false;
    if (hideWhenStop) ShowImage(false);
    if (finishAction) {
        std::function<void()> action = finishAction;  // it may replace itself
        action();
    }
}

float UiAnimation::showerWidth() const { return shower ? shower->rectTransform().rect().width : 0; }
float UiAnimation::showerHeight() const { return shower ? shower->rectTransform().rect().height : 0; }

void UiAnimation::RegistMovieEvent(int frame, MovieEvent delEvent) {
    dMovieEvents[frame].push_back(std::move(delEvent));
}

void UiAnimation::UnregistMovieEvent(int frame, const MovieEvent& delEvent) {
    auto it = dMovieEvents.find(frame);
    if (it == dMovieEvents.end()) return;
    // Compares the shared pointers, not the functions; a handler registered twice on a frame loses
    // one entry per call.
    auto at = std::find(it->second.begin(), it->second.end(), delEvent);
    if (at != it->second.end()) it->second.erase(at);
}

void UiAnimation::SortSprite() {
    // Plain text order, with null sprites first: "walk_10" comes before "walk_2" unless the
    // numbers are padded. Equal paths keep their order.
    std::stable_sort(lSprites.begin(), lSprites.end(), [](const SpritePtr& a, const SpritePtr& b) {
        return (a ? a->path : std::string()) < (b ? b->path : std::string());
    });
}

void UiAnimation::InvokeRealTime(const std::string& functionName, float delay) {
    // The lambda captures nothing and takes its data as parameters: these are kept in the
    // coroutine's frame, whereas captures would end with the temporary lambda. The name is taken
    // by value for the same reason.
    StartRoutine([](UiAnimation& self, std::string name, float wait) -> Routine {
        float gathered = 0;
        while (gathered < wait) {
            gathered += Time::UnscaledDelta();
            co_await NextFrame{};
        }
        self.gameObject().SendMessage(name);
    }(*this, functionName, delay));
}

WaitUntil UiAnimation::RealTime::WaitForRealSeconds(float time) {
    // The deadline is fixed when this is called, not at the first check.
    const double until = Time::RealSinceStartup() + time;
    return WaitUntil{[until] { return Time::RealSinceStartup() >= until; }};
}

void UiAnimation::Describe(Type<UiAnimation>& type) {
    type.Field("movieName", &UiAnimation::movieName)
        .Field("lSprites", &UiAnimation::lSprites)
        .Field("fSep", &UiAnimation::fSep)
        .Field("aotoPlay", &UiAnimation::aotoPlay)
        .Field("loop", &UiAnimation::loop)
        .Field("_loop", &UiAnimation::_loop)
        .Field("doPlay", &UiAnimation::doPlay)
        .Field("SetNativeSize", &UiAnimation::SetNativeSize)
        .Field("hideWhenStop", &UiAnimation::hideWhenStop)
        .Field("shower", &UiAnimation::shower)
        .Field("curFrame", &UiAnimation::curFrame)
        .Field("fDelta", &UiAnimation::fDelta)
        .Method("StartPlay", &UiAnimation::StartPlay)
        .Method("Play", &UiAnimation::Play)
        .Method("PlayOnce", [](UiAnimation& a) { a.PlayOnce(); })
        .Method("StopPlay", &UiAnimation::StopPlay)
        .Method("Puase", &UiAnimation::Puase)
        .Method("FrameCount", &UiAnimation::FrameCount)
        .Method("SortSprite", &UiAnimation::SortSprite)
        .Method("InvokeRealTime", &UiAnimation::InvokeRealTime);
}

CT_COMPONENT(UiAnimation);

}  // namespace ct
