#pragma once
// The rules shared by the three garage pages of the main-menu room (vehicles, heroes, guns): paging
// through the items of one schema with a show model each, the lock panel, buying the item on show
// with coins or with a store product, and going back with the chosen item.
//
// A store purchase is granted to the item that was on show when the player paid, not to whatever is
// on show when the store answers. Coins are charged only when the balance covers the price.
#include <memory>
#include <string>
#include <vector>

#include "career/menu/garage_show_list.h"
#include "foundation/data/data_hub.h"
#include "foundation/data/qdx_data_extensions.h"
#include "monetisation/sdk_component.h"
#include "platform/canvas/text.h"

namespace ct {

class GaragePage : public SDKComponent, public GarageShowList {
public:
    int nowCar = 0;                         ///< index of the item on show
    std::vector<Ref<GameObject>> carShows;  ///< show models, one per item
    Ref<GameObject> busSpace;               ///< where the show models stand
    Ref<GameObject> rightButton, leftButton;
    Ref<Text> carNeedMoney;      ///< coin price
    bool isnowPageLock = false;  ///< this page has "CarLock" shown
    /// The store price texts of this page; when unset, the objects "CarNeedRealMoneyText" and
    /// "FullUpgradeNeedRealMoneyText" are searched by name (the first active one of the scene).
    Ref<Text> realMoneyText, fullUpgradeMoneyText;

    const std::vector<Ref<GameObject>>& ShowModels() const override { return carShows; }
    int ShownIndex() const override { return nowCar; }

    virtual void FreashPage();
    void OnLeft();
    void OnRight();
    virtual void OnBack();
    void BuyCar();
    void BuyCarYes();
    void GoShop();
    void OnRealMoneyBuy();
    void BuySucceeded() final;

    /// Takes `price` coins; false, with the short-of-coins dialog, when the balance is too low. A
    /// negative price is a data error and charges nothing.
    bool Charge(int price);

    /// The page's fields and operations, for each page's Describe; `index` and `shows` are the names
    /// the page's scene data uses for `nowCar` and `carShows`.
    template <class T>
    static void DescribePage(Type<T>& type, const char* index, const char* shows) {
        type.Field(index, &T::nowCar)
            .Field(shows, &T::carShows)
            .Field("busSpace", &T::busSpace)
            .Field("rightButton", &T::rightButton)
            .Field("leftButton", &T::leftButton)
            .Field("carNeedMoney", &T::carNeedMoney)
            .Field("isnowPageLock", &T::isnowPageLock)
            .Field("realMoneyText", &T::realMoneyText)
            .Field("fullUpgradeMoneyText", &T::fullUpgradeMoneyText)
            .Method("FreashPage", &T::FreashPage)
            .Method("OnLeft", &T::OnLeft)
            .Method("OnRight", &T::OnRight)
            .Method("OnBack", &T::OnBack)
            .Method("BuyCar", &T::BuyCar)
            .Method("BuyCarYes", &T::BuyCarYes)
            .Method("GoShop", &T::GoShop)
            .Method("OnRealMoneyBuy", &T::OnRealMoneyBuy);
    }

protected:
    virtual int Count() const = 0;
    virtual bool IsUnlocked(int i) const = 0;
    virtual int Price(int i) const = 0;
    virtual void LoadRecords() = 0;
    virtual std::string ShowPath(int i) const = 0;
    /// The key of the player's current item, as saved.
    virtual std::string CurrentKey() const = 0;
    virtual std::string KeyOf(int i) const = 0;
    /// The player's current item; 0 when it no longer exists.
    virtual int CurrentIndex() const = 0;
    virtual void MakeCurrent(int i) = 0;
    virtual std::string BuyQuestion() const = 0;
    /// The product the store button names for item i, and its price text.
    virtual std::string ProductId(int i) const = 0;
    virtual std::string ProductPrice(int i) const = 0;
    /// Unlocks item i after its coin purchase.
    virtual void CoinUnlock(int i) = 0;
    /// Grants product `id` for item i.
    virtual void StoreGrant(int i, const std::string& id) = 0;
    /// After the page is built and switched off.
    virtual void Built() {}

    bool ValidIndex(int i) const { return i >= 0 && i < Count(); }
    /// Opens the confirmation dialog on this page's object.
    void Ask(const std::string& question, const std::string& yesMessage);
    static void PlaySound(const char* name);
    /// Shows `text` in `field`, or in the text of the object named `name` when the field is unset.
    static void SetPriceText(const Ref<Text>& field, const char* name, const std::string& text);

    static constexpr const char* kShortOfCoins = "Not enough cash!\nDo you want to buy some?";

private:
    void OnStart() override;
    /// The panels are shared by the pages: one that opens again draws them for its own item.
    void OnEnable() override;

    bool built_ = false;

    int billIndex_ = -1;  ///< the item the pending store purchase pays for
    std::string billProduct_;
};

/// The page rules over the records of one schema, in data-file order.
template <class R>
class GaragePageOf : public GaragePage {
public:
    std::vector<std::shared_ptr<R>> cars;

    /// The record on show; an empty record while there is none.
    std::shared_ptr<R> Shown() const { return ValidIndex(nowCar) ? cars[nowCar] : std::make_shared<R>(); }

protected:
    int Count() const override { return static_cast<int>(cars.size()); }
    bool IsUnlocked(int i) const override { return ValidIndex(i) && cars[i]->isunlcok; }
    int Price(int i) const override { return ValidIndex(i) ? static_cast<int>(cars[i]->money) : 0; }
    void LoadRecords() override {
        cars.clear();
        const std::vector<std::string>* keys = Main::Sington().GetKeysBySchema(SchemaOf<R>());
        if (!keys) return;
        for (const std::string& key : *keys) {
            std::shared_ptr<R> record;
            DictionaryExtensions::TryGetCustom(QDXDataManager::DataDictionary(), key, record);
            cars.push_back(record ? record : std::make_shared<R>());
        }
    }
    std::string KeyOf(int i) const override { return ValidIndex(i) ? cars[i]->Key() : std::string(); }
    int CurrentIndex() const override { return IndexOfKey(CurrentKey()); }
    /// The index of the last record whose key is `key`; 0 when none is.
    int IndexOfKey(const std::string& key) const {
        int found = 0;
        for (int i = 0; i < Count(); ++i)
            if (!key.empty() && cars[i]->Key() == key) found = i;
        return found;
    }
};

}  // namespace ct
