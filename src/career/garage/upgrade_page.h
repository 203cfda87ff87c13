#pragma once
// The hero and gun pages: the garage page rules plus upgrade rows of five steps each. A row's level
// never passes its last step: a Yes or a video reward that arrives once the row is full charges
// nothing and changes nothing.
#include "career/garage/garage_page.h"
#include "career/garage/upgrade_bar.h"
#include "ui/ui_tween.h"

namespace ct {

template <class R>
class UpgradePage : public GaragePageOf<R> {
public:
    using Steps = QDXList<QDXLevelUpdateData>;
    static constexpr int kLastLevel = 4;

    /// One row: its bar, header, the record's level and step list, the trail after the value.
    template <class Page>
    struct Row {
        Ref<UpGradeBar> Page::*bar;
        std::string Page::*header;
        QDXField<int> R::*level;
        Steps R::*steps;
        const char* trail;
    };

protected:
    /// The row's level in the record, kept inside the list.
    static bool AtLast(const R& record, QDXField<int> R::*level, Steps R::*steps) {
        return record.*level >= static_cast<int>((record.*steps).size()) - 1;
    }
    /// Charges the next step of a row; false when the row is full or the coins are too few.
    bool PayStep(const R& record, QDXField<int> R::*level, Steps R::*steps) {
        if (AtLast(record, level, steps)) return false;
        return this->Charge((record.*steps).Clamped(record.*level + 1)->money);
    }
    /// Raises a row by one step; false when it is full already.
    static bool RaiseStep(R& record, QDXField<int> R::*level, Steps R::*steps) {
        if (AtLast(record, level, steps)) return false;
        record.*level = std::max(0, static_cast<int>(record.*level)) + 1;
        return true;
    }
    void ShowUnlockPanels(const R& record, bool allFull) {
        if (record.isunlcok)
            UITween::ShowTween("UnlockPart");
        else
            UITween::HideTween("UnlockPart");
        this->SetPriceText(this->fullUpgradeMoneyText, "FullUpgradeNeedRealMoneyText",
                           "$" + std::string(record.fullUpdateNeedMoney));
        if (allFull)
            UITween::ShowTween("MaxLevel");
        else
            UITween::HideTween("MaxLevel");
    }
    std::string ProductId(int i) const override {
        if (!this->ValidIndex(i)) return {};
        const R& r = *this->cars[i];
        return r.isunlcok ? std::string(r.fullUpdateKey) : std::string(r.paykey);
    }
    std::string ProductPrice(int i) const override {
        return this->ValidIndex(i) ? std::string(this->cars[i]->payNeedMoney) : std::string();
    }
};

}  // namespace ct
