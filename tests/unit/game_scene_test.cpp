// The level scene's own parts: the switch that brings up the rule of the level's kind, and the HUD's
// in-level refill offers.
#include <gtest/gtest.h>

#include "backend/ads/sandbox_ad_network.h"
#include "backend/store/sandbox_store.h"
#include "career/levels/level_kind_switch.h"
#include "foundation/data/data_hub.h"
#include "openworld/hud/in_game_buy_item.h"
#include "openworld/hud/ui_center.h"
#include "openworld/level/qerv_game_rule.h"
#include "platform/ads/ad_network.h"
#include "platform/store/store.h"
#include "tests/unit/test_app.h"
#include "ui/ui_tween.h"

namespace ct {
namespace {

/// Counts the creations of its object: a root that was never brought up has none.
struct KindProbe : Component {
    // Shared by the probes on both roots, so it counts them together; the test sets it back to 0
    // for each case.
    static inline int created = 0;
    static void Describe(Type<KindProbe>&) {}
    void OnCreate() override { ++created; }
};
CT_COMPONENT(KindProbe);

TEST(LevelKindSwitch, OnlyTheRootOfTheLevelsKindIsEverCreated) {
    const struct {
        int level;
        bool bus;
    } cases[] = {{1, false}, {5, true}, {7, false}, {40, true}, {41, false}};
    // The levels sit at the edges of the list: 5 and 40 are its first and last entries, 41 lies
    // just past the end, and 1 and 7 are not in it.
    for (const auto& c : cases) {
        TestApp t;
        // Set before the switch is activated, because the switch makes its choice from this number
        // when it comes up.
        Main::Sington().GetUserData()->nowlevel = c.level;
        auto& open = GameObject::Create("OpenWorld");
        auto& park = GameObject::Create("Parking");
        for (GameObject* root : {&open, &park}) {
            // The order matters: OnCreate is held back while an object is inactive. Adding the
            // probe to an active root would count a creation that the switch did not cause.
            root->SetActive(false);
            root->AddComponent<KindProbe>();
        }
        KindProbe::created = 0;
        auto& switchObject = GameObject::Create("LevelKind");
        // Inactive until its roots and bus levels are filled in; otherwise the switch would come
        // up with empty fields.
        switchObject.SetActive(false);
        auto& kind = switchObject.AddComponent<LevelKindSwitch>();
        kind.openWorld = &open;
        kind.parking = &park;
        kind.busLevels = {5, 10, 15, 20, 25, 30, 35, 40};
        switchObject.SetActive(true);
        t.Frame();
        EXPECT_EQ(park.activeSelf(), c.bus) << "level " << c.level;
        EXPECT_EQ(open.activeSelf(), !c.bus) << "level " << c.level;
        // Exactly one of the two probes may have run. A count of 2 would mean that both roots were
        // up at some moment, even if one was switched off again before the frame ended, which the
        // two checks above could not show.
        EXPECT_EQ(KindProbe::created, 1) << "level " << c.level << ": the other rule must never start";
    }
}

/// A running level's rule and HUD with the refill widget: a health bar, a gun control, two buttons
/// and one warning panel for each offer.
struct RefillFixture {
    TestApp t;
    QervGameRule* rule = nullptr;
    UICenter* hud = nullptr;
    InGameBuyItem* offers = nullptr;
    GameObject* hpButton = nullptr;
    GameObject* bulletButton = nullptr;
    UITween* hpWarning = nullptr;
    TouchButton* gunControl = nullptr;
    // Builds the parts in the order of their use: ad network and store, HUD, rule, then the widget
    // with its buttons. The frame at the end lets them all start, so a test begins with a running
    // level at full health.
    RefillFixture() {
        Ads::SetNetwork(std::make_unique<SandboxAdNetwork>(false));
        Store::Set(std::make_unique<SandboxStore>(SandboxStoreOptions{}));
        auto& hudObject = GameObject::Create("HUD");
        hud = &hudObject.AddComponent<UICenter>();
        hud->hp = &GameObject::Create("Health").AddComponent<Image>();
        hud->hp->fillAmount = 1;
        gunControl = &GameObject::Create("ChangeGun").AddComponent<TouchButton>();
        hud->changeGunButton = gunControl;
        auto& ruleObject = GameObject::Create("Rule");
        // Kept inactive until editorMode and ui are set, so that the rule does not start without
        // its HUD.
        ruleObject.SetActive(false);
        rule = &ruleObject.AddComponent<QervGameRule>();
        rule->editorMode = true;
        rule->ui = hud;
        ruleObject.SetActive(true);
        hpButton = &GameObject::Create("HpBuy");
        bulletButton = &GameObject::Create("AmmoBuy");
        auto& warning = GameObject::Create("HpWarn");
        warning.AddComponent<RectTransform>();
        hpWarning = &warning.AddComponent<UITween>();
        hpWarning->tweenType = UITween::UITweenType::uiScale;
        hpWarning->showLoopTime = -1;  // a warning pulses for as long as it lasts
        auto& widget = GameObject::Create("Offers");
        offers = &widget.AddComponent<InGameBuyItem>();
        offers->hpButton = hpButton;
        offers->bulletButton = bulletButton;
        offers->hpWarningTweeens = {hpWarning};
        t.Frame();
    }
};

TEST(InGameBuyItem, ButtonsAndWarningsFollowTheHealthBarAndTheRounds) {
    RefillFixture f;
    EXPECT_TRUE(f.hpButton->activeSelf()) << "the health offer stays up by default";
    EXPECT_FALSE(f.hpWarning->isTweening);
    EXPECT_TRUE(f.bulletButton->activeSelf()) << "no report of rounds yet counts as none left";

    // The level itself counts as low: 0.4 starts the warning, and 0.8 ends it again.
    f.hud->hp->fillAmount = 0.4f;  // at the warning level: low
    f.t.Frame();
    EXPECT_TRUE(f.hpWarning->isTweening);
    f.hud->hp->fillAmount = 0.8f;
    f.t.Frame();
    EXPECT_FALSE(f.hpWarning->isTweening) << "the warning ends with the danger";

    f.hud->nowBulletCount = 2;
    f.t.Frame();
    EXPECT_FALSE(f.bulletButton->activeSelf()) << "two rounds are not low";
    // One round is low and two are not, so from here on the offer would show, and only the state
    // of the gun control decides whether it does.
    f.hud->nowBulletCount = 1;
    f.gunControl->transform().SetLocalScale(vec3(0));  // the gun control is put away: in a car, say
    f.t.Frame();
    EXPECT_FALSE(f.bulletButton->activeSelf());
    f.gunControl->transform().SetLocalScale(vec3(1));
    f.t.Frame();
    EXPECT_TRUE(f.bulletButton->activeSelf());
    // A second way of being hidden, apart from the scale of 0 above: the scale is 1 again here, so
    // a check of the scale alone would still show the offer.
    f.gunControl->SetVisible(false);  // no gun unlocked: the level hides the control by name
    f.t.Frame();
    EXPECT_FALSE(f.bulletButton->activeSelf()) << "no rounds to buy for a gun control that is not shown";
    // Shown again before the next step, so that only the unlimited flag can be the reason for the
    // ammunition button to go: the count is still 1.
    f.gunControl->SetVisible(true);

    f.rule->inUnlimitHp = f.rule->inUnlimitBullet = true;
    f.t.Frame();
    EXPECT_FALSE(f.hpButton->activeSelf());
    EXPECT_FALSE(f.bulletButton->activeSelf());
}

TEST(InGameBuyItem, ABoughtRefillSwitchesTheRuleAndFillsTheMagazine) {
    RefillFixture f;
    auto gun = Main::Sington().GetUserData()->nowGun.get();
    ASSERT_TRUE(gun);
    // Any number below a full magazine will do; it makes the refill visible in the check below.
    gun->bullet = 3;
    // buyType alone tells BuySucceeded what was bought. The test calls it directly, so neither an
    // advert nor a store purchase is involved.
    f.offers->buyType = "BULLET";
    f.offers->BuySucceeded();
    EXPECT_TRUE(f.rule->inUnlimitBullet);
    EXPECT_FALSE(f.rule->inUnlimitHp);
    // Full means the value of the gun's current MaxBulletStep, read from the gun and not written
    // here as a number, so the check holds for whichever gun the player data starts with.
    EXPECT_EQ(gun->bullet.get(), static_cast<int>(gun->MaxBulletStep()->value.get()));
    f.offers->buyType = "HP";
    f.offers->BuySucceeded();
    EXPECT_TRUE(f.rule->inUnlimitHp);
}

}  // namespace
}  // namespace ct
