#include "career/garage/garage_page.h"

#include <algorithm>

#include "career/ui/info_windows_ctrl.h"
#include "foundation/notification/notification_center.h"
#include "foundation/scene/scene_fades.h"
#include "monetisation/sdk_manager.h"
#include "platform/audio/audio_manager.h"
#include "platform/core/log.h"
#include "platform/core/text.h"
#include "platform/scene/prefab.h"
#include "ui/ui_tween.h"

namespace ct {

namespace {
void SetActive(const Ref<GameObject>& object, bool active) {
    if (GameObject* go = object.get()) go->SetActive(active);
}
}  // namespace

void GaragePage::OnStart() {
    UITween::HideTween("CarLock");
    LoadRecords();
    carShows.clear();
    Transform* space = busSpace ? &busSpace->transform() : nullptr;
    for (int i = 0; i < Count(); ++i) {
        GameObject* show = Instantiate(ShowPath(i));
        if (show && space) show->transform().SetParent(space, false);
        carShows.push_back(show ? Ref<GameObject>(*show) : Ref<GameObject>());
    }
    nowCar = CurrentIndex();
    // A saved item that has left the data file: the first one stands in for it, in the levels too.
    if (ValidIndex(nowCar) && KeyOf(nowCar) != CurrentKey() && IsUnlocked(nowCar)) MakeCurrent(nowCar);
    FreashPage();
    built_ = true;
    gameObject().SetActive(false);
    Built();
}

void GaragePage::OnEnable() {
    if (!built_) return;
    isnowPageLock = IsUnlocked(nowCar);  // so the refresh below sets the lock panel either way
    FreashPage();
}

void GaragePage::FreashPage() {
    const int last = Count() - 1;
    nowCar = std::clamp(nowCar, 0, std::max(last, 0));
    SetActive(leftButton, nowCar != 0);
    SetActive(rightButton, nowCar < last);
    for (auto& show : carShows) SetActive(show, false);
    if (ValidIndex(nowCar)) SetActive(carShows[nowCar], true);
    const bool unlocked = IsUnlocked(nowCar);
    if (unlocked && isnowPageLock) {
        UITween::HideTween("CarLock");
        isnowPageLock = false;
    } else if (!unlocked && !isnowPageLock) {
        UITween::ShowTween("CarLock");
        isnowPageLock = true;
    }
    if (Text* t = carNeedMoney.get()) t->text = ToText(Price(nowCar));
    SetPriceText(realMoneyText, "CarNeedRealMoneyText", "$" + ProductPrice(nowCar));
}

void GaragePage::OnLeft() {
    nowCar = std::max(nowCar - 1, 0);
    FreashPage();
}

void GaragePage::OnRight() {
    if (nowCar < Count() - 1) ++nowCar;
    FreashPage();
}

void GaragePage::OnBack() {
    if (IsUnlocked(nowCar)) {
        MakeCurrent(nowCar);
    } else {
        nowCar = CurrentIndex();
        FreashPage();
    }
    NotificationCenter::DefaultCenter().PostNotification(this, "BackMain");
}

void GaragePage::BuyCar() { Ask(BuyQuestion(), "BuyCarYes"); }

void GaragePage::BuyCarYes() {
    if (!ValidIndex(nowCar) || IsUnlocked(nowCar)) return;  // a late Yes for an item already owned
    if (!Charge(Price(nowCar))) return;
    CoinUnlock(nowCar);
}

void GaragePage::GoShop() { ChangeScene::StartChange("Shop", 2); }

void GaragePage::OnRealMoneyBuy() {
    if (!ValidIndex(nowCar)) return;
    // The store answers later; by then another item may be on show.
    billIndex_ = nowCar;
    billProduct_ = ProductId(nowCar);
    if (SDKManager* hub = SDKManager::Instance()) hub->BillItem(*this, billProduct_);
}

void GaragePage::BuySucceeded() {
    // The grant goes to the item that was paid for; with no purchase of ours pending (a grant the hub
    // restores on its own), to the product of the item on show.
    int index = billIndex_;
    std::string product = billProduct_;
    billIndex_ = -1;
    billProduct_.clear();
    if (!ValidIndex(index)) {
        index = nowCar;
        product = ValidIndex(index) ? ProductId(index) : std::string();
    }
    if (ValidIndex(index)) StoreGrant(index, product);
}

bool GaragePage::Charge(int price) {
    auto user = Main::Sington().GetUserData();
    const int balance = user->money;
    if (price < 0) {
        Log::Error("A garage price below zero: {}", price);
        return false;
    }
    if (balance < price) {
        Ask(kShortOfCoins, "GoShop");
        return false;
    }
    user->money = balance - price;
    return true;
}

void GaragePage::Ask(const std::string& question, const std::string& yesMessage) {
    InfoWindowsCtrl::AddInfo(&gameObject(), question, yesMessage, false);
}

void GaragePage::SetPriceText(const Ref<Text>& field, const char* name, const std::string& text) {
    Text* t = field.get();
    if (!t)
        if (GameObject* named = GameObject::Find(name)) t = named->GetComponentInChildren<Text>();
    if (t) t->text = text;
}

void GaragePage::PlaySound(const char* name) { AudioManager::PlaySound(name); }

}  // namespace ct
