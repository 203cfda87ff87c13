/*
 * Pays the daily bonus and paints the window's cells from the saved index and day. The window
 * opens hidden, and a second later FreashData decides whether today is still unpaid and which cell
 * is due. It then saves the day and index, adds the coins and lets that cell animate. The cells
 * only display the result, so their animation can be changed without touching the payment. Delayed
 * steps are started by method name through Invoke.
 */
#include "monetisation/engagement/daily_bonus.h"

#include "foundation/data/data_hub.h"
#include "platform/core/log.h"
#include "platform/core/saturate.h"
#include "platform/core/text.h"
#include "platform/core/time.h"
#include "platform/storage/prefs.h"
#include "ui/ui_tween.h"

namespace ct {

namespace {
constexpr const char* kIndexKey = "DailyBouns";
constexpr const char* kDayKey = "NowDay";
constexpr int64_t kDay = 24 * 60 * 60;

int Today() { return Calendar::Now().DayOfYear(); }
// Steps back in seconds instead of subtracting 1 from the day number, so on 1 January it gives 365
// or 366 and a streak survives the new year.
int Yesterday() { return DateTime::FromSeconds(Calendar::Now().ToSeconds() - kDay).DayOfYear(); }
}  // namespace

// ---- A cell ----------------------------------------------------------------------------------------

void DayItem::OnCreate() {
    auto& audio = gameObject().AddComponent<AudioSource>();
    audio.playOnAwake = false;
    audio.loop = false;
    audio.clip = sound;
    getCoinsAudio = &audio;
    if (Text* t = money.get()) t->text = hideMoney ? hideMoneyStrInfo : "+" + ToText(coins);
    if (GameObject* g = todayimage.get()) g->SetActive(false);
}

void DayItem::SetToHasGet() {
    if (Text* t = money.get()) t->text = "";
    if (Image* i = image.get()) i->SetEnabled(false);
    if (Image* i = hasImage.get()) i->SetEnabled(true);
}

// Only the highlight changes at once; the mark, amount and sound follow a second later in
// PlayGetCoins.
void DayItem::ShowAnimate() {
    if (GameObject* g = todayimage.get()) g->SetActive(true);
    if (Text* t = day.get()) {
        t->text = "TODAY";
        t->color = Color(1, 0.286f, 0.286f, 1);
    }
    Invoke("PlayGetCoins", 1);
}

// Unlike SetToHasGet, which clears the text, this leaves the amount visible beside the mark. It
// also replaces any text that hideMoney put there.
void DayItem::PlayGetCoins() {
    for (UITween* tween : gameObject().GetComponentsInChildren<UITween>()) tween->Show();
    if (Text* t = money.get()) t->text = "+" + ToText(coins);
    if (Image* i = image.get()) i->SetEnabled(false);
    if (Image* i = hasImage.get()) i->SetEnabled(true);
    PlaySound();
}

void DayItem::PlaySound() {
    if (AudioSource* audio = getCoinsAudio.get()) audio->Play();
}

void DayItem::Describe(Type<DayItem>& type) {
    type.Field("day", &DayItem::day)
        .Field("todayimage", &DayItem::todayimage)
        .Field("image", &DayItem::image)
        .Field("money", &DayItem::money)
        .Field("hasImage", &DayItem::hasImage)
        .Field("coins", &DayItem::coins)
        .Field("hideMoney", &DayItem::hideMoney)
        .Field("hideMoneyStrInfo", &DayItem::hideMoneyStrInfo)
        .Field("sound", &DayItem::sound)
        .Method("SetToHasGet", &DayItem::SetToHasGet)
        .Method("ShowAnimate", &DayItem::ShowAnimate)
        .Method("PlayGetCoins", &DayItem::PlayGetCoins)
        .Method("PlaySound", &DayItem::PlaySound)
        .Method("SetToNoGet", &DayItem::SetToNoGet);
}

// ---- The window ------------------------------------------------------------------------------------

int DailyBonusCtrl::CollectedDay() {
    const int d = Prefs::GetInt(kDayKey, 0);
    return d >= 1 && d <= 366 ? d : 0;
}

int DailyBonusCtrl::CollectedIndex() const {
    const int a = Prefs::GetInt(kIndexKey, -1);
    // An index outside the cycle reads as nothing collected: with 5 days a saved 7 gives -1, so
    // the next payment is cell 0.
    return a >= -1 && a < days ? a : -1;
}

bool DailyBonusCtrl::IsGot() { return CollectedDay() == Today(); }

void DailyBonusCtrl::OnStart() {
    // Zero scale hides the window while leaving it active until ShowWindow has filled the cells.
    transform().SetLocalScale(vec3(0));
    Invoke("ShowWindow", 1);
}

void DailyBonusCtrl::ShowWindow() {
    FreashData();
    transform().SetLocalScale(vec3(1));
}

void DailyBonusCtrl::ShowCollected(int lastIndex) {
    // A lastIndex of -1 marks nothing, and a list shorter than the index is tolerated.
    for (int i = 0; i <= lastIndex && i < static_cast<int>(list.size()); ++i)
        if (DayItem* cell = list[i].get()) cell->SetToHasGet();
}

void DailyBonusCtrl::FreashData() {
    int a = CollectedIndex();
    const int d = CollectedDay();
    const int t = Today();
    // Already paid today: repaint only, so reopening the window pays nothing.
    if (d == t) {
        ShowCollected(a);
        return;
    }
    // A finished cycle starts over. With 5 days, index 4 becomes -1, and the step below turns that
    // into cell 0.
    if (a == days - 1) {
        Prefs::SetInt(kIndexKey, -1);
        a = -1;
    }
    // With index 2 saved yesterday the due cell is 3, and cells 0 to 2 are shown as collected.
    // After a missed day it is cell 0 again.
    a = d == Yesterday() ? a + 1 : 0;
    DayItem* today = a < static_cast<int>(list.size()) ? list[a].get() : nullptr;
    // Leaving before the day is saved keeps today's bonus open for a later attempt.
    if (!today) {
        Log::Error("The daily bonus has no cell " + ToText(a) + "; nothing is paid");
        return;
    }
    // The day is marked and its coins are paid in the same frame, so they are saved together: a game
    // left before the cell's animation has been paid all the same, and is never paid twice.
    Prefs::SetInt(kDayKey, t);
    Prefs::SetInt(kIndexKey, a);
    auto user = Main::Sington().GetUserData();
    user->money = SaturatingAdd(user->money, today->coins);
    ShowCollected(a - 1);
    today->ShowAnimate();
    // The close button returns after one second, the same delay as the cell's own reveal.
    if (GameObject* close = closeButton.get()) close->SetActive(false);
    Invoke("ShowCloseButton", 1);
}

void DailyBonusCtrl::ShowCloseButton() {
    if (GameObject* close = closeButton.get()) close->SetActive(true);
}

void DailyBonusCtrl::Close() { Object::Destroy(&gameObject()); }

void DailyBonusCtrl::Describe(Type<DailyBonusCtrl>& type) {
    type.Field("list", &DailyBonusCtrl::list)
        .Field("days", &DailyBonusCtrl::days)
        .Field("closeButton", &DailyBonusCtrl::closeButton)
        .Method("IsGot", &DailyBonusCtrl::IsGot)
        .Method("ShowWindow", &DailyBonusCtrl::ShowWindow)
        .Method("FreashData", &DailyBonusCtrl::FreashData)
        .Method("ShowCloseButton", &DailyBonusCtrl::ShowCloseButton)
        .Method("Close", &DailyBonusCtrl::Close);
}

CT_COMPONENT(DayItem);
CT_COMPONENT(DailyBonusCtrl);

}  // namespace ct
