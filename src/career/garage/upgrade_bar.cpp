/*
 * Draws one upgrade row from a level and its step list. FreshUpGradeBar sets the fill and the stat
 * text, then picks the buy state with the next price, or the max state. The row stores no level,
 * so the page must refresh it after a change; video rewards reach the page through the callback it
 * registers.
 */
#include "career/garage/upgrade_bar.h"

#include "monetisation/rewards/watch_ad_button.h"
#include "platform/canvas/widgets/selectable.h"
#include "platform/core/log.h"
#include "platform/core/text.h"
#include "platform/tween/tween.h"
#include "ui/loop_animations.h"

namespace ct {

namespace {
template <class C>
void ToggleItemComponent(GameObject* item, bool flag) {
    if (!item) return;
    if (auto* c = item->GetComponentInChildren<C>(true); c && c->enabled() != flag) c->SetEnabled(flag);
}
}  // namespace

void UpGradeBar::FreshUpGradeBar(const std::string& headerStr, UpGradeBar* item, int nowLevel,
                                 const QDXList<QDXLevelUpdateData>& list, const std::string& trailStr) {
    if (!item) return;
    const int count = static_cast<int>(list.size());
    // Leaves before the clamp and the division, which both need at least one step; the fill and
    // texts keep their old content.
    if (count == 0) {
        item->SetMax();
        return;
    }
    // A saved level outside the steps (a damaged save) shows as the nearest step.
    const int level = std::clamp(nowLevel, 0, count - 1);
    // Levels count from 0: with five steps, level 0 fills 0.2 and level 4 fills 1.
    item->SetBar(static_cast<float>(level + 1) / static_cast<float>(count));
    item->SetInfo(headerStr + ToText(static_cast<float>(list.Clamped(level)->value)) + trailStr);
    if (level >= count - 1) {
        item->FreshState(false);
    } else {
        item->FreshState(true);
        item->SetMoney(list.Clamped(level + 1)->money);
    }
}

void UpGradeBar::FreshState(bool flag) {
    if (GameObject* b = buyButton.get()) b->SetActive(flag);
    // The video button stays visible at max; only its click and scale animation stop.
    if (auto* w = watchAdButton.get()) {
        ToggleItemComponent<Button>(&w->gameObject(), flag);
        ToggleItemComponent<ButtonScaleTween>(&w->gameObject(), flag);
    }
    if (GameObject* m = maxButton.get()) m->SetActive(!flag);
}

void UpGradeBar::SetBar(float value) {
    Image* image = bar.get();
    if (!image) return;
    // The tween outlives this call, so it holds a Ref and does nothing once the image is gone.
    Ref<Image> target = bar;
    Tween::To([target] { return target ? target->fillAmount : 0.f; },
              [target](float v) {
                  if (Image* i = target.get()) i->fillAmount = v;
              },
              std::clamp(value, 0.f, 1.f), 0.3f)
        .SetTarget(*image);
}

void UpGradeBar::SetMoney(int money) {
    if (Text* t = needMoney.get()) t->text = ToText(money);
}

void UpGradeBar::SetInfo(const std::string& info) {
    if (Text* t = infoText.get()) t->text = info;
}

void UpGradeBar::AddWatchAdEvent(std::function<void()> call) {
    // Listeners add up, so register once per row or one video pays twice.
    if (auto* w = watchAdButton.get())
        w->OnReward.AddListener(std::move(call));
    else
        Log::Error("Didn't set watchAdButton");
}

void UpGradeBar::Describe(Type<UpGradeBar>& type) {
    type.Field("bar", &UpGradeBar::bar)
        .Field("needMoney", &UpGradeBar::needMoney)
        .Field("infoText", &UpGradeBar::infoText)
        .Field("buyButton", &UpGradeBar::buyButton)
        .Field("watchAdButton", &UpGradeBar::watchAdButton)
        .Field("maxButton", &UpGradeBar::maxButton);
}

CT_COMPONENT(UpGradeBar);

}  // namespace ct
