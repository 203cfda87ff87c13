/*
 * Runs a repeating cycle that hides and shows the offer's button, driven by two saved time stamps
 * and a saved flag. OnStart writes or checks these values and must load _lastRemainTime before
 * OnFrame compares against it. OnFrame picks its branch by the flag, updates the countdowns and,
 * when one runs out, flips the flag so that the other branch takes over on the next frame. Hiding
 * the button also closes the pack's panel.
 */
#include "monetisation/engagement/special_offer_time.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/core/text.h"
#include "platform/core/time.h"
#include "platform/scene/world.h"
#include "platform/storage/prefs.h"
#include "ui/ui_tween.h"

namespace ct {

namespace {
// The odd spelling is part of the saved key: with another one, existing players would count as new
// and their cycle would restart.
constexpr const char* kFirstStart = "fristStart_SpecialOffer";
constexpr const char* kPanel = "SpecialPanel";

std::string Stamp(double t) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.0f", t);
    return buf;
}
}  // namespace

double SpecialOfferTime::Now() { return static_cast<double>(Calendar::Now().ToSeconds()); }

bool SpecialOfferTime::ReadStamp(const std::string& key, double latest, double& out) {
    double t = 0;
    // A NaN would slip past the comparison with latest, which is false for it; hence the separate
    // finite test.
    if (!ParseDouble(Prefs::GetString(key), t) || !std::isfinite(t) || t > latest) return false;
    out = t;
    return true;
}

// Fractions are cut off, not rounded: 125.9 gives 02:05 and 3599.9 gives 59:59. Hours wrap at 24,
// so 90000 seconds read 01:00:00.
std::string SpecialOfferTime::TimeText(float seconds) {
    char buf[32];
    if (seconds < 3600) {
        const int minutes = static_cast<int>(seconds / 60);
        const int secs = static_cast<int>(seconds - minutes * 60.f);
        std::snprintf(buf, sizeof buf, "%02d:%02d", minutes, secs);
    } else {
        const int64_t whole = static_cast<int64_t>(seconds);
        std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", static_cast<int>(whole / 3600 % 24),
                      static_cast<int>(whole / 60 % 60), static_cast<int>(whole % 60));
    }
    return buf;
}

void SpecialOfferTime::SetTime(Text* text, float seconds) {
    // A countdown that has run out reads 00:00 until the cycle moves on.
    if (text) text->text = TimeText(std::max(0.f, seconds));
}

void SpecialOfferTime::OnShow() { UITween::ShowTween(kPanel); }
void SpecialOfferTime::ClosePanel() {
    // Only an open panel is closed: a hide starts from the shown state, so a closed panel would flash.
    for (Component* c : Application::Current().world().FindObjectsOfType(TypeOf<UITween>(), false)) {
        auto* panel = static_cast<UITween*>(c);
        if (panel->tweenName == kPanel && panel->isShow) panel->Hide();
    }
}
bool SpecialOfferTime::CanUpdateTime() const { return Prefs::GetInt(SpecialOfferShowFlag, 0) != 1; }

// OnFrame calls this on each hidden frame; the scale test limits the closing of the panel to the
// change from shown to hidden.
void SpecialOfferTime::hideSpecialOffer() {
    if (transform().localScale() != vec3(0)) {
        transform().SetLocalScale(vec3(0));
        OnClose();
    }
}

void SpecialOfferTime::showSpecialOffer() {
    if (transform().localScale() != vec3(1)) transform().SetLocalScale(vec3(1));
}

// The end stamp is overwritten when a showing starts, but it is saved here as well because
// CheckSaved needs both stamps to be readable.
void SpecialOfferTime::StartCycle(double now) {
    Prefs::SetInt(SpecialOfferShowFlag, 0);
    Prefs::SetString(lastRemainTime, Stamp(now + waitTime));
    Prefs::SetString(futureTime_30min, Stamp(now + showTime));
}

void SpecialOfferTime::CheckSaved(double now) {
    // No stamp is ever saved further ahead than a whole cycle; one that is, or that does not read as
    // a number, is damaged, and the cycle starts again as on the first run.
    double next = 0, end = 0;
    const int flag = Prefs::GetInt(SpecialOfferShowFlag, 0);
    // With the default times a next start up to 5400 seconds ahead is accepted, and an end up to
    // 1800. Setting the clock far back therefore restarts the cycle too.
    if (!ReadStamp(lastRemainTime, now + waitTime + showTime, next) ||
        !ReadStamp(futureTime_30min, now + showTime, end) || (flag != 0 && flag != 1)) {
        Log::Error("The special offer's saved times are damaged; its cycle starts again");
        StartCycle(now);
    }
}

void SpecialOfferTime::OnStart() {
    transform().SetLocalScale(vec3(0));
    const double now = Now();
    if (Prefs::GetInt(kFirstStart, 0) == 0) {
        Prefs::SetInt(kFirstStart, 1);
        StartCycle(now);
    } else {
        CheckSaved(now);
    }
    ParseDouble(Prefs::GetString(lastRemainTime), _lastRemainTime);
}

void SpecialOfferTime::OnFrame() {
    const double now = Now();
    if (Prefs::GetInt(SpecialOfferShowFlag, 0) == 1) {
        showSpecialOffer();
        double end = now;
        ParseDouble(Prefs::GetString(futureTime_30min), end);
        // Subtracting in double first keeps the seconds exact; large stamps would lose them if
        // each became a float.
        const float remaining = static_cast<float>(end - now);
        SetTime(remainTime.get(), remaining);
        SetTime(remainTime2.get(), remaining);
        // A showing that ended while the game was closed is finished here on the first frame, and
        // the button is hidden again at once.
        if (remaining <= 0) {
            Prefs::SetInt(SpecialOfferShowFlag, 0);
            hideSpecialOffer();
        }
    } else {
        hideSpecialOffer();
        const float remaining = static_cast<float>(_lastRemainTime - now);
        SetTime(remainShowTime.get(), remaining);
        if (remaining <= 0) {
            Prefs::SetInt(SpecialOfferShowFlag, 1);
            // The next start counts from this showing's start: by default 1800 seconds shown plus
            // 3600 hidden. After a long absence one full showing begins; missed ones are not made
            // up.
            Prefs::SetString(lastRemainTime, Stamp(now + showTime + waitTime));
            ParseDouble(Prefs::GetString(lastRemainTime), _lastRemainTime);
            Prefs::SetString(futureTime_30min, Stamp(now + showTime));
        }
    }
}

void SpecialOfferTime::Describe(Type<SpecialOfferTime>& type) {
    type.Field("waitTime", &SpecialOfferTime::waitTime)
        .Field("showTime", &SpecialOfferTime::showTime)
        .Field("_lastRemainTime", &SpecialOfferTime::_lastRemainTime)
        .Field("futureTime_24Hour", &SpecialOfferTime::futureTime_24Hour)
        .Field("lastRemainTime", &SpecialOfferTime::lastRemainTime)
        .Field("futureTime_30min", &SpecialOfferTime::futureTime_30min)
        .Field("SpecialOfferShowFlag", &SpecialOfferTime::SpecialOfferShowFlag)
        .Field("remainTime", &SpecialOfferTime::remainTime)
        .Field("remainTime2", &SpecialOfferTime::remainTime2)
        .Field("remainShowTime", &SpecialOfferTime::remainShowTime)
        .Method("OnShow", &SpecialOfferTime::OnShow)
        .Method("OnClose", &SpecialOfferTime::OnClose)
        .Method("CanUpdateTime", &SpecialOfferTime::CanUpdateTime);
}

CT_COMPONENT(SpecialOfferTime);

}  // namespace ct
