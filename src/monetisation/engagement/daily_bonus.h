#pragma once
// The daily login bonus: a window of day cells that pays coins once per calendar day and rewards
// consecutive days with the next cell of a cycle. The whole state is two saved integers, the index of
// the last collected cell ("DailyBouns") and the day of the year of the last collection ("NowDay").
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/canvas/graphic.h"
#include "platform/canvas/text.h"
#include "platform/scene/game_object.h"

namespace ct {

/// One day cell of the window.
class DayItem : public Component {
public:
    Ref<Text> day;
    Ref<GameObject> todayimage;  ///< today's highlight
    Ref<Image> image;            ///< shown while not collected
    Ref<Text> money;
    Ref<Image> hasImage;  ///< the collected mark
    int coins = 0;
    bool hideMoney = false;
    std::string hideMoneyStrInfo;
    ClipRef sound;
    Ref<AudioSource> getCoinsAudio;  ///< added when the cell is created

    void SetToHasGet();
    /// Today's cell: highlighted, then the coins shown as paid a second later.
    void ShowAnimate();
    /// Shows the cell's coins as paid: its tweens, the amount, the mark and the sound. The coins
    /// themselves are paid by the window in the frame that marks the day collected.
    void PlayGetCoins();
    void PlaySound();
    void SetToNoGet() {}

    static void Describe(Type<DayItem>& type);

private:
    void OnCreate() override;
};

class DailyBonusCtrl : public Component {
public:
    std::vector<Ref<DayItem>> list;  ///< the cells in cycle order
    int days = 5;                    ///< cycle length
    Ref<GameObject> closeButton;

    /// Whether today's bonus has been collected.
    static bool IsGot();
    void ShowWindow();
    void FreashData();
    void ShowCloseButton();
    void Close();

    /// The saved index of the last collected cell; -1 when none, unreadable or outside the cycle.
    int CollectedIndex() const;
    /// The saved day of the year of the last collection; 0 when none or no day of a year.
    static int CollectedDay();

    static void Describe(Type<DailyBonusCtrl>& type);

private:
    void OnStart() override;
    void ShowCollected(int lastIndex);
};

}  // namespace ct
