#pragma once
// The timed special offer's entry button: hidden for `waitTime`, then shown for `showTime` with a
// countdown, then hidden again, forever. The cycle lives in saved values, so it goes on across runs
// and while the game is closed. Its buttons open and close the pack's panel, the tween "SpecialPanel".
#include <string>

#include "platform/canvas/text.h"
#include "platform/scene/game_object.h"

namespace ct {

class SpecialOfferTime : public Component {
public:
    float waitTime = 3600;                              ///< seconds hidden between two showings
    float showTime = 1800;                              ///< seconds of one showing
    double _lastRemainTime = 0;                         ///< time stamp at which the next showing starts
    double futureTime_24Hour = 0;                       ///< not read
    std::string lastRemainTime = "lastRemainTime";      ///< saved key: the next showing's start
    std::string futureTime_30min = "futureTime_30min";  ///< saved key: the current showing's end
    std::string SpecialOfferShowFlag = "SpecialOfferShowFlag";  ///< saved key: 1 while shown
    Ref<Text> remainTime, remainTime2;                          ///< countdowns to the showing's end
    Ref<Text> remainShowTime;                                   ///< countdown to the next showing; optional

    void OnShow();
    void OnClose() { ClosePanel(); }
    /// Hides the pack's panel when it is open.
    static void ClosePanel();
    bool CanUpdateTime() const;
    static void SetTime(Text* text, float seconds);
    /// The countdown text: "MM:SS" below an hour, "HH:MM:SS" from an hour on (days not shown).
    static std::string TimeText(float seconds);
    /// Local date and time in seconds, counting on across days and years.
    static double Now();
    /// A saved time stamp; none when absent, unreadable or later than `latest`.
    static bool ReadStamp(const std::string& key, double latest, double& out);

    static void Describe(Type<SpecialOfferTime>& type);

private:
    void OnStart() override;
    void OnFrame() override;
    void hideSpecialOffer();
    void showSpecialOffer();
    void StartCycle(double now);
    /// The saved cycle, started anew where a stamp reads as none.
    void CheckSaved(double now);
};

}  // namespace ct
