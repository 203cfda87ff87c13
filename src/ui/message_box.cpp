/*
 * Serves each message request from one dialog that is looked up or built on demand and remembered
 * for the run. The static operations resolve it through Instance and hand their texts and actions
 * to Show, which stores the actions beside the buttons and activates the object. A click travels
 * back through the listeners added in OnCreate to OnButtonClick, which runs the action stored at
 * that moment. There is no queue: a second request overwrites the texts and actions of the first.
 * The demo component at the end drives this path and answers each choice with a further message.
 */
#include "ui/message_box.h"

#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/scene/prefab.h"
#include "platform/scene/world.h"

namespace ct {

namespace {
/// The dialog in use in this run.
struct MessageBoxState {
    // A handle, not an owner: it yields null once the dialog is destroyed, and Instance then looks
    // for another.
    Ref<MessageBox> instance;
};
MessageBoxState& State() { return Application::Current().Get<MessageBoxState>(); }

// A button that the template leaves unassigned is skipped, so callers need no null checks of their
// own.
void SetShown(const Ref<Button>& button, bool shown) {
    if (Button* b = button.get()) b->gameObject().SetActive(shown);
}
void SetLabel(const Ref<Text>& label, const std::string& text) {
    if (Text* t = label.get()) t->text = text;
}
}  // namespace

MessageBox* MessageBox::Instance() {
    auto& state = State();
    if (MessageBox* live = state.instance.get()) return live;
    // Reached on first use and again after the remembered dialog was destroyed, for example by
    // CloseMessageBox.
    if (auto* found = Application::Current().world().FindObjectOfType(TypeOf<MessageBox>(), false)) {
        state.instance = static_cast<MessageBox*>(found);
        return state.instance.get();
    }
    GameObject* go = Instantiate("MessageBox");
    if (!go) return nullptr;
    // The component may sit below the root of the template, so the children are searched as well.
    auto* box = go->GetComponentInChildren<MessageBox>(true);
    if (!box) {
        Log::Error("The template MessageBox has no MessageBox");
        return nullptr;
    }
    state.instance = box;
    return box;
}

void MessageBox::ShowTip(const std::string& message, const std::string& ok, Action okCallBackAction) {
    // The empty `no` text selects the one-button form in Show, and the empty last action hides the
    // cancel button.
    if (MessageBox* box = Instance()) box->Show(message, ok, std::move(okCallBackAction), "", {}, {});
}

// No close action is passed, so the cancel button is hidden and the player has to answer. `no`
// must not be empty: Show would then use the one-button form, with `yes` on the OK button, and
// drop `noCallBackAction`.
void MessageBox::ShowYesNoDialog(const std::string& message, const std::string& yes, Action yesCallBackAction,
                                 const std::string& no, Action noCallBackAction) {
    if (MessageBox* box = Instance())
        box->Show(message, yes, std::move(yesCallBackAction), no, std::move(noCallBackAction), {});
}

void MessageBox::ShowOptions(const std::string& message, const std::string& option1,
                             Action option1CallBackAction, const std::string& option2,
                             Action option2CallBackAction, Action cancelCallBackAction) {
    // The first option takes the place of "yes" and the second that of "no"; the same buttons
    // serve both kinds of dialog.
    if (MessageBox* box = Instance())
        box->Show(message, option1, std::move(option1CallBackAction), option2,
                  std::move(option2CallBackAction), std::move(cancelCallBackAction));
}

void MessageBox::ShowRatepanel(const std::string& ratestring) {
    MessageBox* box = Instance();
    if (!box) return;
    // With "Crosstown" the label begins "Show your love by giving Crosstown 5 stars!". Show is not
    // involved here, so the message text and the stored actions stay as they were.
    SetLabel(box->rateText,
             "Show your love by giving " + ratestring + " 5 stars! Or tell us what do you think.");
    if (GameObject* root = box->messageBoxRoot.get()) root->SetActive(false);
    if (GameObject* root = box->starRoot.get()) root->SetActive(true);
}

// Both branches set the visibility and the action of the OK, yes and no buttons, so nothing of the
// previous message stays reachable through a button of the other form.
void MessageBox::Show(const std::string& message, const std::string& yes, Action yesCallBackAction,
                      const std::string& no, Action noCallBackAction, Action closeCallBackAction) {
    SetLabel(messageText, message);
    // The action has to be tested before the next line moves it away; a moved-from std::function
    // no longer tells whether it was set.
    SetShown(cancelButton, static_cast<bool>(closeCallBackAction));
    cancelAction = std::move(closeCallBackAction);
    // ShowTip(text, "Get it", action) arrives here with `no` empty: OK is shown, labelled "Get
    // it", and the action meant for "yes" is stored as okAction.
    if (no.empty()) {
        SetShown(noButton, false);
        SetShown(yesButton, false);
        noAction = {};
        yesAction = {};
        SetShown(okButton, true);
        SetLabel(okButtonText, yes);
        okAction = std::move(yesCallBackAction);
    } else {
        SetShown(noButton, true);
        SetLabel(noButtonText, no);
        noAction = std::move(noCallBackAction);
        SetShown(yesButton, true);
        SetLabel(yesButtonText, yes);
        yesAction = std::move(yesCallBackAction);
        SetShown(okButton, false);
        okAction = {};
    }
    // Activated last, when texts, buttons and actions already belong to the new message.
    gameObject().SetActive(true);
}

// `targetAction` refers to one of the dialog's own fields, which Show reassigns. The result does
// not tell whether anything ran.
bool MessageBox::InvokeAction(Button* pressed, Button* targetButton, const Action& targetAction) {
    if (targetAction && pressed && pressed == targetButton) {
        // A copy: the action may show the next message, which replaces the one running.
        Action run = targetAction;
        run();
    }
    return true;
}

void MessageBox::OnButtonClick(Button* button) {
    // The table holds pointers to the action fields, so a click uses whatever the latest Show
    // stored. An unassigned button gives a null target, which the test for a non-null `button`
    // keeps from matching.
    const std::pair<Button*, const Action*> pairs[] = {{okButton.get(), &okAction},
                                                       {yesButton.get(), &yesAction},
                                                       {noButton.get(), &noAction},
                                                       {cancelButton.get(), &cancelAction}};
    for (auto& [target, action] : pairs)
        if (button && button == target && *action) {
            InvokeAction(button, target, *action);
            // Leaves at once: the action may have replaced the stored actions or destroyed the
            // dialog, and the remaining entries point into it. One click therefore runs at most
            // one action.
            return;
        }
}

// Destroys the object instead of hiding it; a later request finds or builds another dialog through
// Instance.
void MessageBox::CloseMessageBox() { Object::Destroy(&gameObject()); }

void MessageBox::OnCreate() {
    // The four buttons report to the dialog; their other bindings in the template stay as they are.
    Ref<MessageBox> self(*this);
    // The listeners are added once and name only the button, not an action, so Show can exchange
    // actions without binding anew. They hold handles, which makes a click after the dialog's end
    // do nothing.
    for (const Ref<Button>* button : {&okButton, &yesButton, &noButton, &cancelButton})
        if (Button* b = button->get())
            b->onClick.AddListener([self, pressed = Ref<Button>(*b)] {
                if (self) self->OnButtonClick(pressed.get());
            });
}

void MessageBox::Describe(Type<MessageBox>& type) {
    // The four stored actions are not registered; they come only from Show at run time.
    type.Field("okButton", &MessageBox::okButton)
        .Field("okButtonText", &MessageBox::okButtonText)
        .Field("yesButton", &MessageBox::yesButton)
        .Field("yesButtonText", &MessageBox::yesButtonText)
        .Field("noButton", &MessageBox::noButton)
        .Field("noButtonText", &MessageBox::noButtonText)
        .Field("cancelButton", &MessageBox::cancelButton)
        .Field("messageText", &MessageBox::messageText)
        .Field("rateText", &MessageBox::rateText)
        .Field("messageBoxRoot", &MessageBox::messageBoxRoot)
        .Field("starRoot", &MessageBox::starRoot)
        .Method("CloseMessageBox", &MessageBox::CloseMessageBox)
        .Method("ShowRatepanel", &MessageBox::ShowRatepanel);
}

// ---- The demo -------------------------------------------------------------------------------------

void MessageBoxDemo::Answer(const std::string& text) {
    // Runs inside the dialog's own action, so the message shown next replaces the action being
    // executed; the copy in InvokeAction makes that possible.
    ++answers;
    ShowMessage(text);
}

void MessageBoxDemo::ShowOkTip() {
    // The dialog may outlive this component, so the action holds a handle and does nothing once
    // the demo is gone.
    Ref<MessageBoxDemo> self(*this);
    MessageBox::ShowTip("this is a tip!", "Get it", [self] {
        if (self) self->Answer("You click Ok");
    });
}

void MessageBoxDemo::ShowYesNo() {
    // Pressing "Yes" on a fresh demo raises `answers` from 0 to 1 and turns the same dialog into a
    // one-button message reading "You click Yes".
    Ref<MessageBoxDemo> self(*this);
    MessageBox::ShowYesNoDialog(
        "Do you want to have a test!", "Yes",
        [self] {
            if (self) self->Answer("You click Yes");
        },
        "No",
        [self] {
            if (self) self->Answer("You click No");
        });
}

void MessageBoxDemo::ShowOption() {
    Ref<MessageBoxDemo> self(*this);
    // The third action is what makes the cancel button appear; it counts as an answer like the
    // other two.
    MessageBox::ShowOptions(
        "Which one would you choose?", "Die",
        [self] {
            if (self) self->Answer("You choose Die");
        },
        "Live",
        [self] {
            if (self) self->Answer("You choose Live");
        },
        [self] {
            if (self) self->Answer("You just give up!");
        });
}

// The action is empty, so OnButtonClick runs nothing for this OK and the chain of answers ends
// here.
void MessageBoxDemo::ShowMessage(const std::string& text) { MessageBox::ShowTip(text, "Get it", {}); }

void MessageBoxDemo::Describe(Type<MessageBoxDemo>& type) {
    type.Field("answers", &MessageBoxDemo::answers)
        .Method("ShowOkTip", &MessageBoxDemo::ShowOkTip)
        .Method("ShowYesNo", &MessageBoxDemo::ShowYesNo)
        .Method("ShowOption", &MessageBoxDemo::ShowOption)
        .Method("ShowMessage", &MessageBoxDemo::ShowMessage)
        .Method("ShowRate", &MessageBoxDemo::ShowRate);
}

CT_COMPONENT(MessageBox);
CT_COMPONENT(MessageBoxDemo);

}  // namespace ct
