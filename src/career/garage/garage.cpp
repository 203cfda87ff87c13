/*
 * Runs the vehicle page and its strips of paints and wheels. Tapping an item asks to buy it or,
 * once it is owned, posts a notification with the button as sender. The garage answers by storing
 * the item on the shown vehicle's record, recolouring the model and moving the chosen mark. The
 * strips are rebuilt from the records on each page refresh, so the records hold the state and the
 * buttons only show it.
 */
#include "career/garage/garage.h"

#include <algorithm>

#include "career/garage/car_look.h"
#include "career/ui/info_windows_ctrl.h"
#include "foundation/scene/loading.h"
#include "foundation/scene/scene_fades.h"
#include "monetisation/sdk_manager.h"
#include "platform/audio/audio_manager.h"
#include "platform/canvas/rect_transform.h"
#include "platform/canvas/widgets/selectable.h"
#include "platform/core/text.h"
#include "platform/scene/prefab.h"

namespace ct {

std::string Garage::CurrentKey() const { return Main::Sington().GetUserData()->nowcar; }

// An index out of range leaves the current vehicle as it was.
void Garage::MakeCurrent(int i) {
    if (ValidIndex(i)) Main::Sington().GetUserData()->nowcar = cars[i]->Key();
}

// Takes no money itself; the price is a matter for the caller.
void Garage::CoinUnlock(int i) {
    if (!ValidIndex(i)) return;
    cars[i]->isunlcok = true;
    FreashPage();
    PlaySound("Buy");
}

// The looks are unlocked before CoinUnlock, because that call redraws the page and the new buttons
// read these flags. The index must be valid on entry, since the lists are read before CoinUnlock
// checks it.
void Garage::StoreGrant(int i, const std::string&) {
    for (const auto& paint : cars[i]->paint_list)
        if (paint) paint->isunlcok = true;
    for (const auto& wheel : cars[i]->wheel_list)
        if (wheel) wheel->isunlcok = true;
    CoinUnlock(i);
}

void Garage::Built() {
    auto& centre = NotificationCenter::DefaultCenter();
    // These names must match the ones ItemBuyButton::ChangeData posts and the methods bound in
    // Describe.
    centre.AddObserver(*this, "ChangeColor");
    centre.AddObserver(*this, "ChangeWheel");
    // Every vehicle is dressed once here; a later choice redresses only the one on show.
    for (int i = 0; i < Count(); ++i) ShowLook(i);
}

void Garage::FreashPage() {
    GaragePage::FreashPage();
    if (!ValidIndex(nowCar)) return;
    if (auto* strip = paintList.get()) strip->CreatList(cars[nowCar]->paint_list.items);
    if (auto* strip = wheelList.get()) strip->CreatList(cars[nowCar]->wheel_list.items);
    // Comes last because it searches the buttons the two strips have just made.
    MarkChosen();
}

void Garage::MarkChosen() {
    if (!ValidIndex(nowCar)) return;
    const QDXCarData& car = *cars[nowCar];
    // Puts the mark on the button whose record has the chosen item's key and takes it off the
    // others. With nothing chosen, all marks go off.
    auto mark = [](ItemListCtrl* strip, const std::shared_ptr<QDXItemData>& chosen) {
        if (!strip) return;
        for (const auto& item : strip->list) {
            GameObject* go = item.get();
            Transform* flag = go ? go->transform().Find("Chosen") : nullptr;
            const auto* button = go ? go->GetComponent<ItemBuyButton>() : nullptr;
            if (flag)
                flag->gameObject().SetActive(button && button->data && chosen &&
                                             button->data->Key() == chosen->Key());
        }
    };
    mark(paintList.get(), car.nowpaint.get());
    mark(wheelList.get(), car.nowwheel.get());
}

void Garage::ShowLook(int i) {
    // The page may have fewer models than vehicles, so the index is checked against both lists.
    if (!ValidIndex(i) || i >= static_cast<int>(carShows.size())) return;
    if (GameObject* show = carShows[i].get()) CarLook::Apply(*show, *cars[i]);
}

void Garage::ChangeColor(const Notification& note) {
    // The choice travels in the sender: one of another type, or one without a record, is ignored.
    auto* item = dynamic_cast<ItemBuyButton*>(note.sender.get());
    if (!item || !item->data || !ValidIndex(nowCar)) return;
    // The record changes first, since ShowLook and MarkChosen both read it.
    cars[nowCar]->nowpaint = item->data;
    ShowLook(nowCar);
    MarkChosen();
}

void Garage::ChangeWheel(const Notification& note) {
    auto* item = dynamic_cast<ItemBuyButton*>(note.sender.get());
    if (!item || !item->data || !ValidIndex(nowCar)) return;
    cars[nowCar]->nowwheel = item->data;
    ShowLook(nowCar);
    MarkChosen();
}

void Garage::SetCarIndex(int index) {
    // With 5 vehicles, 7 becomes 4 and -1 becomes 0. With none, the inner max keeps the upper
    // bound at 0, because clamp needs a lower bound that is not above the upper one.
    nowCar = std::clamp(index, 0, std::max(Count() - 1, 0));
    FreashPage();
}

void Garage::Play() {
    // Done before the load starts, so the next scene finds the vehicle on show as the current one.
    MakeCurrent(nowCar);
    Loading::LoadScene("Levelselect", "Loading");
}

void Garage::GoWeapon() { ChangeScene::StartChange("Weapon", 2); }
void Garage::GoPeople() { ChangeScene::StartChange("People", 2); }

void Garage::ShowInterstisialAd() { SDKManager::ShowInterstitialAdByCheckAllAdTypes(false, "", true); }

void Garage::Describe(Type<Garage>& type) {
    DescribePage(type, "nowCar", "carShows");
    type.Method("SetCarIndex", &Garage::SetCarIndex)
        .Method("Play", &Garage::Play)
        .Method("GoWeapon", &Garage::GoWeapon)
        .Method("GoPeople", &Garage::GoPeople)
        .Method("ShowInterstisialAd", &Garage::ShowInterstisialAd)
        .Method("UnlockVehicleSuccess", &Garage::UnlockVehicleSuccess)
        .Method("ChangeColor", &Garage::ChangeColor)
        .Method("ChangeWheel", &Garage::ChangeWheel)
        .Field("paintList", &Garage::paintList)
        .Field("wheelList", &Garage::wheelList);
}

void ItemBuyButton::LoadData(std::shared_ptr<QDXItemData> record) {
    // This is the vehicle's own item, not a copy, so unlocking it in BuyYes changes what the
    // vehicle owns.
    data = std::move(record);
    if (data && data->isunlcok)
        SetUnLock();
    else
        SetLock();
}

void ItemBuyButton::SetUnLock() {
    if (!data) return;
    if (Image* p = paintColor.get()) {
        p->color = data->paintcolor;
        // Type 0 shows a picture, drawn in white so that the item's colour does not tint it. Other
        // types keep the plain colour set above.
        if (type == 0) {
            // The icon keeps the size of the template's cell: the pictures are drawn larger than it.
            p->sprite = Sprites::LoadResource("Icon/" + std::string(data->icon));
            p->color = Color::White();
        }
    }
    if (Image* b = button.get()) b->color = Color::White();
    if (Image* l = carlock.get()) l->gameObject().SetActive(false);
}

void ItemBuyButton::SetLock() {
    if (!data) return;
    if (Image* p = paintColor.get()) {
        if (type == 1) {
            const Color c = data->paintcolor;
            // A locked paint shows at half brightness, so 0.8 becomes 0.4; SetUnLock brings back
            // the full colour.
            p->color = Color(c.r * 0.5f, c.g * 0.5f, c.b * 0.5f, 1);
        } else {
            p->sprite = Sprites::LoadResource("Icon/" + std::string(data->icon));
        }
    }
    if (Image* b = button.get()) b->color = Color(0.5f, 0.5f, 0.5f, 1);
    if (Image* l = carlock.get()) l->gameObject().SetActive(true);
    if (Text* t = needmoney.get()) t->text = ToText(static_cast<int>(data->money));
}

void ItemBuyButton::OnClick() {
    AudioManager::PlaySound("Menu_Click01");
    if (!data) return;
    if (data->isunlcok)
        ChangeData();
    else
        InfoWindowsCtrl::AddInfo(&gameObject(),
                                 type == 1 ? "Do you wanna buy this PAINT?" : "Do you wanna buy this TYRE?",
                                 "BuyYes", false);
}

void ItemBuyButton::BuyYes() {
    // Ownership is checked again here, so a second yes to the same question does not charge twice.
    if (!data || data->isunlcok) return;
    auto user = Main::Sington().GetUserData();
    const int price = data->money;
    // A negative price is refused too, because subtracting it would add money.
    if (price < 0 || user->money < price) {
        InfoWindowsCtrl::AddInfo(&gameObject(), "Not enough cash!\nDo you wanna buy some?", "GoShop", false);
        return;
    }
    user->money = user->money - price;
    data->isunlcok = true;
    // The button is redrawn as owned, and ChangeData then puts the new item straight on the
    // vehicle, with no second tap.
    SetUnLock();
    ChangeData();
    AudioManager::PlaySound("Buy");
}

void ItemBuyButton::ChangeData() {
    // Sends itself along, because the garage reads the item from the sender. Type 1 is a paint and
    // any other type a wheel.
    NotificationCenter::DefaultCenter().PostNotification(this, type == 1 ? "ChangeColor" : "ChangeWheel");
}

void ItemBuyButton::GoShop() { ChangeScene::StartChange("Shop", 2); }

void ItemBuyButton::Describe(Type<ItemBuyButton>& type) {
    type.Field("paintColor", &ItemBuyButton::paintColor)
        .Field("button", &ItemBuyButton::button)
        .Field("carlock", &ItemBuyButton::carlock)
        .Field("needmoney", &ItemBuyButton::needmoney)
        .Field("type", &ItemBuyButton::type)
        .Method("OnClick", &ItemBuyButton::OnClick)
        .Method("BuyYes", &ItemBuyButton::BuyYes)
        .Method("GoShop", &ItemBuyButton::GoShop);
}

// Hides the template itself; CreatList switches each copy on.
void ItemListCtrl::OnStart() {
    if (GameObject* c = copyobj.get()) c->SetActive(false);
}

void ItemListCtrl::CreatList(const std::vector<std::shared_ptr<QDXItemData>>& records) {
    // The old buttons go even when there is no place or template for new ones, so a strip never
    // shows another vehicle's items.
    for (auto& item : list)
        if (GameObject* go = item.get()) Object::Destroy(go);
    list.clear();
    RectTransform* content = plane.get();
    GameObject* original = copyobj.get();
    if (!content || !original) return;
    // The strip gets 100 units per record, while the cells start at 50 and step by 90: three
    // records make it 300 wide, with cells at 50, 140 and 230.
    content->SetSizeDelta(vec2(static_cast<float>(records.size()) * 100.f, 100.f));
    for (size_t i = 0; i < records.size(); ++i) {
        GameObject& copy = Instantiate(*original, &content->transform());
        copy.SetName(original->name() + std::to_string(i + 1));  // so each can be told apart
        copy.transform().SetLocalScale(vec3(1));
        copy.SetActive(true);
        if (auto* rt = copy.GetComponent<RectTransform>())
            rt->SetAnchoredPosition(vec2(50.f + 90.f * static_cast<float>(i), 0));
        if (auto* b = copy.GetComponent<ItemBuyButton>()) {
            b->LoadData(records[i]);
            // The copy answers its own taps: a binding in the template would name the template.
            if (auto* press = copy.GetComponent<Button>())
                press->onClick.AddListener([item = Ref<ItemBuyButton>(*b)] {
                    // The Ref is empty once a rebuild has destroyed the button, and the tap then
                    // does nothing.
                    if (auto* it = item.get()) it->OnClick();
                });
        }
        // Copies without an ItemBuyButton are listed as well, so the next rebuild removes them
        // too.
        list.emplace_back(copy);
    }
}

void ItemListCtrl::Describe(Type<ItemListCtrl>& type) {
    type.Field("plane", &ItemListCtrl::plane).Field("copyobj", &ItemListCtrl::copyobj);
}

CT_COMPONENT(Garage, SDKComponent);
CT_COMPONENT(ItemBuyButton);
CT_COMPONENT(ItemListCtrl);

}  // namespace ct
