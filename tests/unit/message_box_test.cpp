// The singleton dialog, made from the game's own template.
#include <gtest/gtest.h>

#include "tests/unit/test_app.h"
#include "ui/message_box.h"

namespace ct {
namespace {

// The answers write here and not into the dialog, so the counts carry on from one form to the next
// and are compared by difference.
struct Counts {
    int ok = 0, yes = 0, no = 0, cancel = 0;
};

TEST(MessageBox, IsFoundOrMadeAndMadeAgainOnceClosed) {
    TestApp t;
    MessageBox* box = MessageBox::Instance();
    ASSERT_TRUE(box);
    EXPECT_EQ(MessageBox::Instance(), box);
    EXPECT_FALSE(box->gameObject().persistent()) << "the dialog belongs to its scene";
    // A handle reads as empty once its object is destroyed, while the raw pointer box must not be
    // used after the next frame.
    Ref<MessageBox> first = box;
    box->CloseMessageBox();
    t.Frame();
    EXPECT_FALSE(first) << "closing destroys the dialog";
    // The allocator may hand the new dialog the old one's address: compare handles.
    Ref<MessageBox> again = MessageBox::Instance();
    ASSERT_TRUE(again);
    EXPECT_NE(again, first);

    // One already in the scene is used rather than a new copy.
    Object::Destroy(&again->gameObject());
    t.Frame();
    auto& own = GameObject::Create("OwnDialog").AddComponent<MessageBox>();
    EXPECT_EQ(MessageBox::Instance(), &own);
}

TEST(MessageBox, EachFormShowsItsButtonsAndRunsEachAnswerOnce) {
    TestApp t;
    Counts n;
    // This form sets the yes, no and cancel actions, which makes them the stale ones that the
    // cases below must not run by mistake.
    MessageBox::ShowOptions(
        "Which?", "A", [&] { ++n.yes; }, "B", [&] { ++n.no; }, [&] { ++n.cancel; });
    MessageBox& box = *MessageBox::Instance();
    auto shown = [](const Ref<Button>& b) { return b->gameObject().activeSelf(); };
    EXPECT_TRUE(shown(box.cancelButton));
    EXPECT_FALSE(shown(box.okButton));
    box.yesButton->Press();
    box.noButton->Press();
    box.cancelButton->Press();
    EXPECT_EQ(n.yes + n.no + n.cancel, 3);
    EXPECT_TRUE(box.gameObject().activeSelf()) << "an answer does not close the dialog";

    // The expected run count stands apart from the button's visibility, because a tip without an
    // action shows OK yet runs nothing. The show functions capture nothing, so they fit a plain
    // function pointer and get the counts as an argument.
    struct Case {
        const char* name;
        void (*show)(Counts&);
        bool ok, yes, cancel;
        int okRuns;
    };
    // The order matters, since all rows use the same dialog. The first tip leaves an OK action
    // behind, and neither the yes/no form nor the tip without an action may run it.
    const Case cases[] = {
        {"tip", [](Counts& c) { MessageBox::ShowTip("Hi", "OK", [&c] { ++c.ok; }); }, true, false, false, 1},
        {"yes/no",
         [](Counts& c) {
             MessageBox::ShowYesNoDialog(
                 "Go?", "Yes", [&c] { ++c.yes; }, "No", [&c] { ++c.no; });
         },
         false, true, false, 0},
        {"tip without an action", [](Counts&) { MessageBox::ShowTip("Hi", "OK", {}); }, true, false, false,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Counts before = n;
        c.show(n);
        EXPECT_EQ(shown(box.okButton), c.ok);
        EXPECT_EQ(shown(box.yesButton), c.yes);
        EXPECT_EQ(shown(box.noButton), c.yes);
        EXPECT_EQ(shown(box.cancelButton), c.cancel) << "only options with a cancel action show it";
        // Every button is pressed, hidden or not: only the ones of this form may answer.
        for (auto* b : {&box.okButton, &box.yesButton, &box.noButton, &box.cancelButton})
            box.OnButtonClick(b->get());
        EXPECT_EQ(n.cancel, before.cancel) << "the cancel action was cleared";
        EXPECT_EQ(n.ok - before.ok, c.okRuns) << "a stale OK action cannot run";
        EXPECT_EQ(n.yes - before.yes, c.yes ? 1 : 0);
        EXPECT_EQ(n.no - before.no, c.yes ? 1 : 0);
    }
}

TEST(MessageBox, TheRatingFaceStaysUntilTheFacesAreSwitchedBack) {
    TestApp t;
    MessageBox::ShowRatepanel("Crosstown");
    MessageBox& box = *MessageBox::Instance();
    EXPECT_EQ(box.rateText->text,
              "Show your love by giving Crosstown 5 stars! Or tell us what do you think.");
    EXPECT_FALSE(box.messageBoxRoot->activeSelf());
    EXPECT_TRUE(box.starRoot->activeSelf());
    // The tip still writes its text, but to the hidden message face: the rating face stays in
    // front.
    MessageBox::ShowTip("Thanks", "OK", {});
    EXPECT_FALSE(box.messageBoxRoot->activeSelf());
    EXPECT_TRUE(box.starRoot->activeSelf());
    EXPECT_EQ(box.messageText->text, "Thanks");

    // A star closes the dialog.
    Ref<MessageBox> shown = &box;
    box.starRoot->transform().Find("Stars/Star3")->gameObject().GetComponent<Button>()->Press();
    t.Frame();
    EXPECT_FALSE(shown);
}

}  // namespace
}  // namespace ct
