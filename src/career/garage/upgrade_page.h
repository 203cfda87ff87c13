#pragma once
// The hero and gun pages: the garage page rules plus upgrade rows of five steps each. A row's level
// never passes its last step: a Yes or a video reward that arrives once the row is full charges
// nothing and changes nothing.
//
// A page `Page` over records `R` gives, as static members: `kRows`, its rows; `kCurrent`, the
// player's field that holds the chosen record; `kUpgradeSound`, the sound of a step bought.
#include <algorithm>
#include <span>

#include "career/garage/garage_page.h"
#include "career/garage/upgrade_bar.h"
#include "ui/ui_tween.h"

namespace ct {

template <class R, class Page>
class UpgradePage : public GaragePageOf<R> {
public:
    using Steps = QDXList<QDXLevelUpdateData>;
    static constexpr int kLastLevel = 4;

    /// One row: its bar, header, the record's level and step list, the trail after the value.
    struct Row {
        Ref<UpGradeBar> Page::*bar;
        std::string Page::*header;
        QDXField<int> R::*level;
        Steps R::*steps;
        const char* trail;
    };

    void FreashPage() override {
        GaragePage::FreashPage();
        auto record = this->Shown();
        bool allFull = true;
        for (const Row& row : Page::kRows) {
            UpGradeBar::FreshUpGradeBar(Self().*row.header, (Self().*row.bar).get(), (*record).*row.level,
                                        (*record).*row.steps, row.trail);
            allFull = allFull && (*record).*row.level >= kLastLevel;
        }
        ShowUnlockPanels(*record, allFull);
    }

protected:
    /// Charges the next step of a row, then raises it; nothing when the row is full or the coins are
    /// too few.
    void PayRow(int row) {
        auto record = this->Shown();
        const Row& r = Page::kRows[row];
        if (AtLast(*record, r) || !this->Charge(((*record).*r.steps).Clamped((*record).*r.level + 1)->money))
            return;
        GrantRow(row);
    }
    /// Raises a row by one step, paid for already (coins or a video); nothing when it is full.
    void GrantRow(int row) {
        auto record = this->Shown();
        const Row& r = Page::kRows[row];
        if (AtLast(*record, r)) return;
        (*record).*r.level = std::max(0, static_cast<int>((*record).*r.level)) + 1;
        FreashPage();
        this->PlaySound(Page::kUpgradeSound);
    }
    /// Every row of record i at its last step: the store's full upgrade.
    void FullUpgrade(int i) {
        if (!this->ValidIndex(i)) return;
        R& record = *this->cars[i];
        for (const Row& row : Page::kRows) record.*row.level = kLastLevel;
        Filled(record);
        FreashPage();
        this->PlaySound(Page::kUpgradeSound);
    }
    /// What else a full upgrade gives.
    virtual void Filled(R&) {}

    void Built() override {
        Ref<Page> self(Self());
        for (int row = 0; row < static_cast<int>(std::size(Page::kRows)); ++row)
            if (auto* bar = (Self().*Page::kRows[row].bar).get())
                bar->AddWatchAdEvent([self, row] {
                    if (auto* page = self.get()) page->GrantRow(row);
                });
    }
    std::string CurrentKey() const override {
        const auto& current = (Main::Sington().GetUserData().get()->*Page::kCurrent).get();
        return current ? current->Key() : std::string();
    }
    void MakeCurrent(int i) override {
        if (this->ValidIndex(i)) Main::Sington().GetUserData().get()->*Page::kCurrent = this->cars[i];
    }
    void CoinUnlock(int i) override {
        this->cars[i]->isunlcok = true;
        FreashPage();
        this->PlaySound("Buy");
    }
    void StoreGrant(int i, const std::string& id) override {
        const R& record = *this->cars[i];
        if (record.isunlcok && id == std::string(record.fullUpdateKey))
            FullUpgrade(i);
        else
            CoinUnlock(i);
    }
    std::string ProductId(int i) const override {
        if (!this->ValidIndex(i)) return {};
        const R& r = *this->cars[i];
        return r.isunlcok ? std::string(r.fullUpdateKey) : std::string(r.paykey);
    }
    std::string ProductPrice(int i) const override {
        return this->ValidIndex(i) ? std::string(this->cars[i]->payNeedMoney) : std::string();
    }

private:
    Page& Self() { return static_cast<Page&>(*this); }
    /// The row's level in the record, kept inside the list.
    static bool AtLast(const R& record, const Row& row) {
        return record.*row.level >= static_cast<int>((record.*row.steps).size()) - 1;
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
};

}  // namespace ct
