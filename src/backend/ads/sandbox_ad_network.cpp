/*
 * Imitates an ad network on a clock that comes in through Update. Load requests queue an action
 * with a due time, and Update later turns it into new state and an event. Calls that show, close
 * or click put their events in events_, and the next Update delivers these ahead of the ones its
 * own due actions raise. The state in screen_ changes inside the call itself, so it can run ahead
 * of the events.
 */
#include "backend/ads/sandbox_ad_network.h"

#include <algorithm>

namespace ct {

namespace {
constexpr int kNoFillCode = 509;
}

SandboxAdNetwork::SandboxAdNetwork(bool fill, SandboxAdTiming timing) : fill_(fill), timing_(timing) {}

// Due times count from now_, the time of the last Update. The stable sort keeps actions due at the
// same moment in the order they were asked for, and Update relies on the earliest being in front.
void SandboxAdNetwork::At(double delay, Action action) {
    pending_.push_back({now_ + delay, action});
    std::stable_sort(pending_.begin(), pending_.end(), [](auto& a, auto& b) { return a.due < b.due; });
}

void SandboxAdNetwork::Emit(AdEventInfo info) { events_.push_back(std::move(info)); }

void SandboxAdNetwork::Init(const std::string&, const std::vector<std::string>&) {
    if (initialised_) return;
    At(timing_.initSeconds, Action::InitDone);
}

void SandboxAdNetwork::LoadInterstitial() {
    // A request while an ad is ready or on its way is dropped, so one load gets one answer.
    if (interstitialLoaded_ || interstitialLoading_) return;
    interstitialLoading_ = true;
    At(fill_ ? timing_.interstitialFillSeconds : timing_.noFillSeconds, Action::InterstitialFill);
}

void SandboxAdNetwork::ShowInterstitial(const std::string& placement) {
    if (!interstitialLoaded_ || screen_.interstitialShowing || screen_.videoShowing) {
        Emit({AdEvent::InterstitialShowFailed, 520, "No ad is ready to show", placement});
        return;
    }
    // A loaded ad serves one showing; from here on LoadInterstitial accepts a new request.
    interstitialLoaded_ = false;
    screen_.interstitialShowing = true;
    Emit({AdEvent::InterstitialOpened, 0, {}, placement});
    Emit({AdEvent::InterstitialShowSucceeded, 0, {}, placement});
}

void SandboxAdNetwork::CloseInterstitial() {
    if (!screen_.interstitialShowing) return;
    screen_.interstitialShowing = false;
    Emit({AdEvent::InterstitialClosed});
}

void SandboxAdNetwork::ClickBanner() {
    if (screen_.bannerVisible) Emit({AdEvent::BannerClicked});
}

void SandboxAdNetwork::ClickInterstitial() {
    if (screen_.interstitialShowing) Emit({AdEvent::InterstitialClicked});
}

void SandboxAdNetwork::ShowRewardedVideo(const std::string& placement) {
    if (!videoAvailable_ || screen_.videoShowing || screen_.interstitialShowing) {
        Emit({AdEvent::RewardedVideoShowFailed, 520, "No video is available", placement});
        return;
    }
    videoAvailable_ = false;
    videoPlacement_ = placement;
    screen_.videoShowing = true;
    screen_.videoSecondsLeft = timing_.videoLengthSeconds;
    // True while the reward is still to be earned. Update clears it when the countdown ends, so a
    // video pays once.
    videoRewardDue_ = true;
    Emit({AdEvent::RewardedVideoAvailabilityChanged, 0, {}, {}, {}, 0, false});
    Emit({AdEvent::RewardedVideoOpened, 0, {}, placement});
    Emit({AdEvent::RewardedVideoStarted, 0, {}, placement});
}

void SandboxAdNetwork::CloseVideo() {
    if (!screen_.videoShowing) return;
    // Closed before its end the video gives nothing.
    screen_.videoShowing = false;
    videoRewardDue_ = false;
    Emit({AdEvent::RewardedVideoClosed, 0, {}, videoPlacement_});
    // The wait for the next video starts at the close, not at the end of playback.
    At(timing_.videoAvailableSeconds, Action::VideoAvailable);
}

void SandboxAdNetwork::LoadBanner(BannerSize size, BannerPosition position) {
    screen_.bannerSize = size;
    screen_.bannerPosition = position;
    bannerLoaded_ = false;
    screen_.bannerVisible = false;
    bannerWanted_ = true;  // a loaded banner shows unless hidden
    // A second request during a pending fill changes size and position but keeps the first due
    // time; one fill answers both.
    if (bannerLoading_) return;
    bannerLoading_ = true;
    At(fill_ ? timing_.bannerFillSeconds : timing_.noFillSeconds, Action::BannerFill);
}

void SandboxAdNetwork::DisplayBanner() {
    bannerWanted_ = true;
    // Before the fill this stays false, and BannerFill shows the banner later because it is
    // wanted.
    screen_.bannerVisible = bannerLoaded_;
}

void SandboxAdNetwork::HideBanner() {
    // Remembered for a fill still on its way, which then arrives without showing the banner.
    bannerWanted_ = false;
    screen_.bannerVisible = false;
}

void SandboxAdNetwork::DestroyBanner() {
    bannerWanted_ = bannerLoaded_ = false;
    screen_.bannerVisible = false;
}

void SandboxAdNetwork::Update(double realSeconds) {
    const double dt = std::max(0.0, realSeconds - now_);
    now_ = realSeconds;
    // Events raised by calls of the last frame go out now, on the main thread.
    std::deque<AdEventInfo> due;
    // Handlers run at the end of this method. What they raise by calling the network lands in the
    // emptied events_ and waits for the next update.
    due.swap(events_);
    while (!pending_.empty() && pending_.front().due <= now_) {
        Action action = pending_.front().action;
        pending_.pop_front();
        switch (action) {
            case Action::InitDone:
                initialised_ = true;
                // Counted from the update that handles InitDone: by default a video is there about
                // 0.5 + 2 = 2.5 s after Init.
                if (fill_) At(timing_.videoAvailableSeconds, Action::VideoAvailable);
                break;
            case Action::InterstitialFill:
                interstitialLoading_ = false;
                if (fill_) {
                    interstitialLoaded_ = true;
                    due.push_back({AdEvent::InterstitialReady});
                } else {
                    due.push_back({AdEvent::InterstitialLoadFailed, kNoFillCode, "No fill"});
                }
                break;
            case Action::BannerFill:
                bannerLoading_ = false;
                if (fill_) {
                    bannerLoaded_ = true;
                    screen_.bannerVisible = bannerWanted_;
                    due.push_back({AdEvent::BannerLoaded});
                } else {
                    due.push_back({AdEvent::BannerLoadFailed, kNoFillCode, "No fill"});
                }
                break;
            case Action::VideoAvailable:
                // An offer that comes due while a video is showing or already available is
                // dropped, so the event marks a real change.
                if (!videoAvailable_ && !screen_.videoShowing) {
                    videoAvailable_ = true;
                    due.push_back({AdEvent::RewardedVideoAvailabilityChanged, 0, {}, {}, {}, 0, true});
                }
                break;
        }
    }
    // A pause holds the countdown. After the reward the video stays on the screen until
    // CloseVideo.
    if (screen_.videoShowing && videoRewardDue_ && !paused_) {
        screen_.videoSecondsLeft = std::max(0.f, screen_.videoSecondsLeft - static_cast<float>(dt));
        if (screen_.videoSecondsLeft <= 0) {
            videoRewardDue_ = false;
            due.push_back({AdEvent::RewardedVideoEnded, 0, {}, videoPlacement_});
            due.push_back({AdEvent::RewardedVideoRewarded, 0, {}, videoPlacement_, "Coins", 1});
        }
    }
    for (auto& e : due)
        if (onEvent) onEvent(e);
}

}  // namespace ct
