// The vehicle looks that travel from the garage to the levels, and the named actions of the garage
// items.
#include <gtest/gtest.h>

#include "career/garage/car_look.h"
#include "career/garage/garage.h"
#include "career/garage/garage_item_actions.h"
#include "foundation/data/data_hub.h"
#include "foundation/data/qdx_data_extensions.h"
#include "foundation/time/time_manager.h"
#include "platform/render/components/mesh_renderer.h"
#include "platform/render/material.h"
#include "platform/scene/prefab.h"
#include "platform/tween/tweens.h"
#include "test_app.h"

namespace ct {
namespace {

// Drives the paint and wheel choices held in a vehicle's record through to the materials its
// renderers draw, and runs the garage items' named actions against the clock. In the look tests a
// choice is written to the record first, then the model is brought in, and a frame runs before the
// result is read. The purchase test is the exception: the show model has to wear the bought wheels
// as soon as the purchase call returns. The action test logs one letter for each action that ran,
// so a single string shows both which ran and in what order.
MaterialPtr Named(const std::string& name, Color c) {
    auto m = std::make_shared<Material>();
    m->name = name;
    m->SetColorMain(c);
    return m;
}

struct LookFixture : ::testing::Test {
    TestApp t;
    // Members are built in declaration order, so this lookup runs with the app of `t` already up.
    std::shared_ptr<QDXCarData> car = QDXDataExtensions::TryGetCustom<QDXCarData>("UserCar2");
    // The fixture keeps its own pointers to the materials it hands to the model, so a test can
    // tell by address whether a surface still holds the same one.
    MaterialPtr paint = Named("paint", Color::White()), hub = Named("hub", Color::White()),
                glass = Named("glass", Color(0.2f, 0.3f, 0.4f, 0.5f));

    /// A body and a wheel below it, as a model recipe makes them.
    GameObject& Model() {
        // Must equal the key of `car`: a CarLook without a key finds its record by this name.
        auto& root = GameObject::Create("UserCar2");
        auto& body = GameObject::Create("Body");
        body.transform().SetParent(&root.transform(), false);
        body.AddComponent<MeshRenderer>().sharedMaterials = {paint, glass};
        auto& wheel = GameObject::Create("Wheel");
        // The wheel hangs below the body, so a search from the root lists the body's renderer
        // first and the wheel's second. The tests index by that order.
        wheel.transform().SetParent(&body.transform(), false);
        wheel.AddComponent<MeshRenderer>().sharedMaterials = {hub};
        return root;
    }
    static Color Drawn(GameObject& o, size_t i) {
        return o.GetComponentsInChildren<MeshRenderer>(true)[0]->sharedMaterials[i]->color();
    }
};

TEST_F(LookFixture, TheChosenPaintAndWheelsGoOnTheModelAndOnlyOnTheirSurfaces) {
    ASSERT_TRUE(car);
    car->nowpaint = car->paint_list[2];
    car->nowwheel = car->wheel_list[4];
    GameObject& root = Model();
    auto& look = root.AddComponent<CarLook>();  // no key: the object's name is the vehicle's
    t.Frame();
    (void)look;
    auto renderers = root.GetComponentsInChildren<MeshRenderer>(true);
    ASSERT_EQ(renderers.size(), 2u);
    EXPECT_EQ(renderers[0]->sharedMaterials[0]->color(), Color(car->paint_list[2]->paintcolor));
    EXPECT_EQ(renderers[0]->sharedMaterials[1], glass) << "other surfaces keep their material";
    EXPECT_EQ(renderers[1]->sharedMaterials[0]->color(), Color(car->wheel_list[4]->paintcolor));
    EXPECT_EQ(paint->color(), Color::White()) << "the recipe's own material is left alone";
    // Guards the rim check above: if designs 0 and 4 had one colour, a model wearing the wrong
    // design would pass.
    EXPECT_NE(Color(car->wheel_list[4]->paintcolor), Color(car->wheel_list[0]->paintcolor))
        << "wheel designs differ in their rims";
}

TEST_F(LookFixture, AWheelBoughtInTheGarageIsKeptAndShownOnTheModel) {
    auto& space = GameObject::Create("Place");
    auto& object = GameObject::Create("Page");
    auto& garage = object.AddComponent<Garage>();
    garage.busSpace = space;
    t.Frame();
    // The page builds itself in its first frame and then switches itself off, so it is opened here
    // as the menu would.
    object.SetActive(true);
    Main::Sington().GetUserData()->money = 100000;

    auto& strip = GameObject::Create("Item");
    auto& item = strip.AddComponent<ItemBuyButton>();
    item.type = 0;
    item.LoadData(garage.cars[0]->wheel_list[5]);
    // The entry must start locked, or the purchase below would prove nothing.
    ASSERT_FALSE(item.data->isunlcok);
    // No frame runs after this call, so the unlock, the new choice and the recoloured show model
    // must be done when it returns.
    item.BuyYes();
    EXPECT_TRUE(item.data->isunlcok);
    EXPECT_EQ(garage.cars[0]->nowwheel.get(), garage.cars[0]->wheel_list[5])
        << "the bought wheels are chosen";
    // Starts false, so a model without a surface named "hub" fails too. The search goes by
    // material name, which a recoloured hub must therefore keep.
    bool shown = false;
    for (MeshRenderer* r : garage.carShows[0]->GetComponentsInChildren<MeshRenderer>(true))
        for (const auto& m : r->sharedMaterials)
            if (m && m->name == "hub") shown = m->color() == Color(garage.cars[0]->wheel_list[5]->paintcolor);
    EXPECT_TRUE(shown) << "the show model wears them";
}

TEST_F(LookFixture, EveryVehicleInTheLevelsWearsItsOwnRecordsLooks) {
    for (const char* key : {"UserCar1", "UserCar2", "UserCar3", "UserCar4", "UserCar6", "UserCar7",
                            "UserCar8", "UserCar9", "UserCar10", "UserCar11"})
        for (const std::string folder : {"Cars/", "Bus/"}) {
            auto record = QDXDataExtensions::TryGetCustom<QDXCarData>(key);
            ASSERT_TRUE(record) << key;
            record->nowpaint = record->paint_list[3];
            // `folder` is a std::string, so the + joins text: "Bus/" and "UserCar3" ask for the
            // prefab "Bus/UserCar3".
            GameObject* made = Instantiate(folder + key);
            ASSERT_TRUE(made) << folder << key;
            t.Frame();
            auto* look = made->GetComponent<CarLook>();
            ASSERT_TRUE(look) << folder << key;
            EXPECT_EQ(look->CarName, key) << folder;
            // The look holds its paint as a key, not as a pointer to the entry.
            EXPECT_EQ(look->paint, record->paint_list[3]->Key()) << folder << key;
            Object::Destroy(made);
            // Lets the destroyed model go before the next one is made.
            t.Frame();
        }
}

TEST(GarageItemActionsTest, ActionsOfOneNameRunInOrderEachAfterItsDelayAlsoWhilePaused) {
    TestApp t;
    auto& object = GameObject::Create("Item");
    auto& actions = object.AddComponent<GarageItemActions>();
    std::string ran;
    // `ran` is captured by reference because the listeners run after this lambda returns, and
    // `mark` by value because it is gone by then.
    auto add = [&](const char* name, float delay, char mark) {
        GarageItemActions::EventAction a;
        a.actionName = name;
        a.delayTime = delay;
        a.actionEvent.AddListener([&ran, mark] { ran += mark; });
        actions.actionList.push_back(std::move(a));
    };
    add("Buy", 0, 'a');
    add("Other", 0, 'x');
    add("Buy", 0.5f, 'b');
    // A negative delay counts as none: one Invoke("Buy") runs a and c at once and b half a second
    // later, while x belongs to another name.
    add("Buy", -1, 'c');
    TimeManager::SetScale(0);
    actions.Invoke("Buy");
    EXPECT_EQ(ran, "ac") << "undelayed actions run at once, in list order";
    // 0.4 s is short of b's 0.5 s; the 0.2 s that follow bring it to 0.6 s.
    t.Run(0.4);
    EXPECT_EQ(ran, "ac");
    t.Run(0.2);
    EXPECT_EQ(ran, "acb") << "the delayed one runs on unscaled time";

    actions.Invoke("Buy");
    // The count is 1 because a and c have already run and b alone is waiting. Killing it leaves
    // "acb" + "ac", however long the clock runs on.
    EXPECT_EQ(Tweens::Kill("Item"), 1) << "a pending action carries the item's name";
    t.Run(1);
    EXPECT_EQ(ran, "acbac");
    actions.Invoke("None");
    EXPECT_EQ(ran, "acbac");
}

}  // namespace
}  // namespace ct
