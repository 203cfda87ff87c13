#pragma once
// The vehicle page: the garage page rules for the vehicles, and the way on to level selection.
#include "career/garage/garage_page.h"
#include "foundation/notification/notification_center.h"
#include "platform/canvas/graphic.h"

namespace ct {

class Garage : public GaragePageOf<QDXCarData> {
public:
    void FreashPage() override;
    void SetCarIndex(int index);
    /// Chooses the vehicle on show, owned or not, and goes on to level selection.
    void Play();
    void GoWeapon();
    void GoPeople();
    void ShowInterstisialAd();
    /// Unlocks the vehicle on show.
    void UnlockVehicleSuccess() { CoinUnlock(nowCar); }
    /// Observers of the item buttons: the chosen paint or wheels go on the vehicle on show, and stay.
    void ChangeColor(const Notification& note);
    void ChangeWheel(const Notification& note);

    Ref<class ItemListCtrl> paintList;  ///< the strip of the shown vehicle's paints; may be empty
    Ref<class ItemListCtrl> wheelList;  ///< the strip of its wheels; may be empty
    /// Shows vehicle i's chosen paint and wheels on its show model.
    void ShowLook(int i);

    static void Describe(Type<Garage>& type);

private:
    std::string ShowPath(int i) const override { return "ShowCar/" + std::string(cars[i]->toshow); }
    std::string CurrentKey() const override;
    void MakeCurrent(int i) override;
    std::string BuyQuestion() const override { return "Do you wanna buy this vehical?"; }
    std::string ProductId(int i) const override {
        return ValidIndex(i) ? std::string(cars[i]->payKey) : std::string();
    }
    std::string ProductPrice(int i) const override {
        return ValidIndex(i) ? std::string(cars[i]->realmoney) : std::string();
    }
    void CoinUnlock(int i) override;
    void StoreGrant(int i, const std::string& id) override;
    void Built() override;
    /// Marks the chosen item of each strip: the item's child "Chosen" shows on it alone.
    void MarkChosen();
};

/// One paint or tyre button of a vehicle's item strip.
class ItemBuyButton : public Component {
public:
    Ref<Image> paintColor, button, carlock;
    Ref<Text> needmoney;
    std::shared_ptr<QDXItemData> data;
    int type = 1;  ///< 1 paint, 0 tyre

    void LoadData(std::shared_ptr<QDXItemData> record);
    void SetUnLock();
    void SetLock();
    void OnClick();
    void BuyYes();
    void ChangeData();
    void GoShop();

    static void Describe(Type<ItemBuyButton>& type);
};

/// A horizontal strip of item buttons cloned from a template item.
class ItemListCtrl : public Component {
public:
    Ref<RectTransform> plane;
    Ref<GameObject> copyobj;
    std::vector<Ref<GameObject>> list;

    void CreatList(const std::vector<std::shared_ptr<QDXItemData>>& records);

    static void Describe(Type<ItemListCtrl>& type);

private:
    void OnStart() override;
};

}  // namespace ct
