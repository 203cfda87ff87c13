// The game's own tree variable kinds: starting values, text, what they take and what they refuse, and
// the records and lists they share.
#include <gtest/gtest.h>

#include "openworld/tree/shared_kinds.h"
#include "platform/scene/codec.h"

namespace ct {

// Checks the game's tree variable kinds by themselves, without a tree: values go in as std::any,
// as JSON or by a plain write to the field, and come back as a value or as text. SetValue reports
// a wrong type by throwing and ReadValue by adding to the context's errors; either way the old
// value stays. Guns and string lists are held through shared pointers, so they can be null and can
// be shared.
TEST(OpenWorldKinds, StartValuesAndText) {
    SharedHumanState human;
    SharedCarStateVariable car;
    SharedGunData gun;
    SharedStringList list;
    EXPECT_EQ(human.Value(), StateEnum::HumanState::正常);
    EXPECT_EQ(human.ToString(), "正常");
    EXPECT_EQ(car.ToString(), "行驶");
    EXPECT_EQ(gun.Value(), nullptr);
    EXPECT_EQ(gun.ToString(), "null");
    EXPECT_EQ(list.ToString(), "null");
    // Accepts both an empty any and one that holds a null pointer; what it rules out is a real
    // record.
    EXPECT_FALSE(gun.GetValue().has_value() && std::any_cast<std::shared_ptr<QDXGunsData>>(gun.GetValue()));

    human.mValue = StateEnum::HumanState::站立;
    EXPECT_EQ(human.ToString(), "站立");
    human.mValue = static_cast<StateEnum::HumanState>(9);
    EXPECT_EQ(human.ToString(), "9") << "an undeclared value reads as its number";
    car.mValue = StateEnum::CarState::摧毁;
    EXPECT_EQ(car.ToString(), "摧毁");
}

TEST(OpenWorldKinds, TakeOnlyTheirOwnTypeAndKeepTheOldValueOtherwise) {
    SharedCarStateVariable car;
    car.SetValue(std::any(StateEnum::CarState::停止));
    EXPECT_EQ(car.Value(), StateEnum::CarState::停止);
    // Nothing is converted: another enum, a plain number, an empty any and even the name of the
    // state it already holds are all refused.
    for (const std::any& wrong :
         {std::any(StateEnum::HumanState::肉搏), std::any(1), std::any(), std::any(std::string("停止"))}) {
        EXPECT_THROW(car.SetValue(wrong), std::invalid_argument);
        EXPECT_EQ(car.Value(), StateEnum::CarState::停止);
    }

    SharedStringList list;
    list.SetValue(std::any(std::make_shared<StringList>(StringList{"Player", "NPC"})));
    EXPECT_EQ(list.ToString(), "[Player, NPC]");
    EXPECT_THROW(list.SetValue(std::any(std::make_shared<std::vector<int>>(std::vector<int>{1}))),
                 std::invalid_argument);
    EXPECT_EQ(list.Value()->size(), 2u);
    // Unlike the enum kind above, which throws on an empty any, a list takes it and becomes null.
    list.SetValue(std::any());
    EXPECT_EQ(list.Value(), nullptr) << "nothing empties a list";
}

TEST(OpenWorldKinds, GunVariablesShareTheRecordTheyHold) {
    auto record = std::make_shared<QDXGunsData>();
    SharedGunData a, b;
    a.SetValue(std::any(record));
    // Hands over the pointer and not a copy, so the 7 written through a is read through b.
    b.SetValue(a.GetValue());
    a.Value()->bullet = 7;
    EXPECT_EQ(static_cast<int>(b.Value()->bullet), 7);
    EXPECT_EQ(b.Value(), record);
    EXPECT_THROW(a.SetValue(std::any(std::make_shared<QDXCarData>())), std::invalid_argument);
    EXPECT_EQ(a.Value(), record);
}

TEST(OpenWorldKinds, AssetValuesByName) {
    ReadContext ctx;
    SharedHumanState human;
    human.ReadValue(Json("受伤倒地"), ctx);
    EXPECT_EQ(human.Value(), StateEnum::HumanState::受伤倒地);
    SharedStringList list;
    list.ReadValue(Json::parse(R"(["Player"])"), ctx);
    ASSERT_TRUE(ctx.errors.empty());
    EXPECT_EQ(list.WriteValue(), Json::parse(R"(["Player"])"));
    // The number 1 is no string, so this read adds the first error to a context that was empty
    // until now.
    list.ReadValue(Json::parse("[1]"), ctx);
    EXPECT_EQ(ctx.errors.size(), 1u);
    EXPECT_EQ(list.Value()->front(), "Player") << "a bad value keeps the old one";
}

}  // namespace ct
