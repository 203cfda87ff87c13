// The career's confirmation dialog and coin counter, on the game's own templates.
#include <gtest/gtest.h>

#include "career/ui/coins.h"
#include "career/ui/info_windows_ctrl.h"
#include "foundation/data/data_hub.h"
#include "platform/canvas/widgets/selectable.h"
#include "platform/scene/prefab.h"
#include "platform/scene/world.h"
#include "tests/unit/test_app.h"

namespace ct {

/// Hears the dialog's answers; a purchase it cannot pay asks the short-of-coins question.
class AnswerListener : public Component {
public:
    // Message names in the order they came, so a test can check both what was answered and that
    // nothing else was.
    std::vector<std::string> heard;
    bool shortOfCoins = false;
    // With `shortOfCoins` set, this opens a second dialog while the first is still handling its
    // Yes, the case in which closing the old one could take the new one with it.
    void BuyCarYes() {
        heard.push_back("BuyCarYes");
        if (shortOfCoins) InfoWindowsCtrl::AddInfo(&gameObject(), "Not enough coins!", "GoShop", false);
    }
    void GoShop() { heard.push_back("GoShop"); }
    void Refuse() { heard.push_back("Refuse"); }
    // The dialog is given its messages as text. This table ties those names to the methods;
    // "NobodyListens" below is a name without an entry.
    static void Describe(Type<AnswerListener>& t) {
        t.Method("BuyCarYes", &AnswerListener::BuyCarYes)
            .Method("GoShop", &AnswerListener::GoShop)
            .Method("Refuse", &AnswerListener::Refuse);
    }
};
CT_COMPONENT(AnswerListener);

namespace {

struct DialogFixture : ::testing::Test {
    TestApp t;
    // Both listeners are created after `t`, since members are built in declaration order and
    // objects need a running app.
    AnswerListener& a = GameObject::Create("A").AddComponent<AnswerListener>();
    AnswerListener& b = GameObject::Create("B").AddComponent<AnswerListener>();

    // Fetches the current dialog anew. An answered dialog is destroyed, so a reference obtained
    // before Press must not be used after it.
    InfoWindowsCtrl& Open() {
        InfoWindowsCtrl* d = InfoWindowsCtrl::sington();
        EXPECT_TRUE(d);
        return *d;
    }
    // The frame after the press lets the closed dialog really go before a test looks for what is
    // left.
    void Press(const Ref<GameObject>& button) {
        button->GetComponent<Button>()->Press();
        t.Frame();
    }
    // Counts the dialogs in the world, which would reveal a leftover copy that `sington`, giving
    // just one, could hide.
    size_t Dialogs() { return t.app.world().FindObjectsOfType(TypeOf<InfoWindowsCtrl>(), true).size(); }
};

using Heard = std::vector<std::string>;

TEST_F(DialogFixture, YesAndNoSendTheirMessagesAndClose) {
    InfoWindowsCtrl::AddInfo(&a.gameObject(), "Do you wanna buy this vehical?", "BuyCarYes", false, "Refuse");
    InfoWindowsCtrl& d = Open();
    EXPECT_EQ(d.info->text, "Do you wanna buy this vehical?");
    // Buttons that are not wanted are scaled to 0, so the form in use is read from the scales: yes
    // and no here, ok alone in the other form.
    EXPECT_EQ(d.yes->transform().localScale(), vec3(1));
    EXPECT_EQ(d.no->transform().localScale(), vec3(1));
    EXPECT_EQ(d.ok->transform().localScale(), vec3(0));
    Press(d.yes);
    EXPECT_EQ(a.heard, Heard{"BuyCarYes"});
    EXPECT_FALSE(InfoWindowsCtrl::sington());
    EXPECT_FALSE(GameObject::Find("Dialog")) << "the whole copy goes";

    InfoWindowsCtrl::AddInfo(&a.gameObject(), "Again?", "BuyCarYes", false, "Refuse");
    Press(Open().no);
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(a.heard, (Heard{"BuyCarYes", "Refuse"}));
    InfoWindowsCtrl::AddInfo(&a.gameObject(), "Again?", "BuyCarYes", false);
    Press(Open().no);
    EXPECT_EQ(a.heard.size(), 2u) << "no no-message: No only closes";
    EXPECT_EQ(Dialogs(), 0u);
}

TEST_F(DialogFixture, TheOkFormOnlyCloses) {
    // A yes-message is passed on purpose: in the OK form it must not be sent.
    InfoWindowsCtrl::AddInfo(&a.gameObject(), "No video is available.", "BuyCarYes", true);
    InfoWindowsCtrl& d = Open();
    EXPECT_EQ(d.ok->transform().localScale(), vec3(1));
    EXPECT_EQ(d.yes->transform().localScale(), vec3(0));
    Press(d.ok);
    EXPECT_TRUE(a.heard.empty());
    EXPECT_FALSE(GameObject::Find("Dialog"));
}

TEST_F(DialogFixture, ASecondDialogReplacesTheFirstAndAloneAnswers) {
    InfoWindowsCtrl::AddInfo(&a.gameObject(), "First?", "BuyCarYes", false);
    // Follows without a frame in between, so the first question is replaced before anyone could
    // answer it.
    InfoWindowsCtrl::AddInfo(&b.gameObject(), "Second?", "BuyCarYes", false);
    t.Frame();
    EXPECT_EQ(Dialogs(), 1u);
    EXPECT_EQ(Open().info->text, "Second?");
    Press(Open().yes);
    EXPECT_TRUE(a.heard.empty());
    EXPECT_EQ(b.heard, Heard{"BuyCarYes"});
    EXPECT_EQ(Dialogs(), 0u);
}

TEST_F(DialogFixture, AnAnswerThatAsksAgainLeavesOnlyTheNewQuestion) {
    a.shortOfCoins = true;
    InfoWindowsCtrl::AddInfo(&a.gameObject(), "Do you wanna buy this vehical?", "BuyCarYes", false);
    // The Yes reaches BuyCarYes, which asks the new question before the old dialog has finished
    // closing.
    Press(Open().yes);
    t.Frame();
    EXPECT_EQ(Dialogs(), 1u);
    // Looks the window up by path, to show that the new copy is whole and not just a surviving
    // component.
    ASSERT_TRUE(GameObject::Find("Dialog/Window"));
    EXPECT_EQ(Open().info->text, "Not enough coins!");
    Press(Open().yes);
    EXPECT_EQ(a.heard, (Heard{"BuyCarYes", "GoShop"}));
    EXPECT_FALSE(GameObject::Find("Dialog"));
}

// Covers two ways for an answer to get lost: the listener has no such method, or it is destroyed
// while the question is open.
TEST_F(DialogFixture, AnAnswerNobodyHearsStillCloses) {
    GameObject& silent = GameObject::Create("Silent");
    InfoWindowsCtrl::AddInfo(&silent, "Hello?", "NobodyListens", false);
    Press(Open().yes);
    EXPECT_FALSE(GameObject::Find("Dialog"));
    InfoWindowsCtrl::AddInfo(&silent, "Gone?", "BuyCarYes", false);
    // Gone at once, so the press that follows finds no listener left.
    Object::DestroyImmediate(&silent);
    Press(Open().yes);
    EXPECT_FALSE(GameObject::Find("Dialog"));
}

TEST(CoinLabel, ShowsTheBalanceWithinHalfASecond) {
    TestApp t;
    GameObject* label = Instantiate("UI/Coins");
    ASSERT_TRUE(label);
    auto user = Main::Sington().GetUserData();
    user->money = 1200;
    // The first balance has to be there after 0.05 s, while a later change is given half a second.
    t.Run(0.05);
    Text* text = label->GetComponent<Coins>()->text.get();
    EXPECT_EQ(text->text, "1200");
    // An empty balance must read "0", not a blank label.
    user->money = 0;
    t.Run(0.5);
    EXPECT_EQ(text->text, "0");
}

}  // namespace
}  // namespace ct
