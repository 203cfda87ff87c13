#pragma once
// The game's one general-purpose dialog: a message with an OK button or two answers, an optional
// cancel button, and a second face for the star rating. Any screen reaches it through the static
// operations, which find the dialog in the scene or make it from the template "MessageBox". The
// dialog never closes itself: an answer closes it (CloseMessageBox) or shows the next message.
#include <functional>
#include <string>

#include "platform/canvas/text.h"
#include "platform/canvas/widgets/selectable.h"
#include "platform/scene/game_object.h"

namespace ct {

class MessageBox : public Component {
public:
    using Action = std::function<void()>;  ///< empty: none

    Ref<Button> okButton;
    Ref<Text> okButtonText;
    Action okAction;
    Ref<Button> yesButton;
    Ref<Text> yesButtonText;
    Action yesAction;
    Ref<Button> noButton;
    Ref<Text> noButtonText;
    Action noAction;
    Ref<Button> cancelButton;
    Action cancelAction;
    Ref<Text> messageText;
    Ref<Text> rateText;
    Ref<GameObject> messageBoxRoot;  ///< the message face
    Ref<GameObject> starRoot;        ///< the star-rating face

    /// The dialog in use: the remembered one while it lives, else one in the scene, else a new copy
    /// of the template. None only when the template cannot be built.
    static MessageBox* Instance();
    /// A one-button message.
    static void ShowTip(const std::string& message, const std::string& ok, Action okCallBackAction);
    static void ShowYesNoDialog(const std::string& message, const std::string& yes, Action yesCallBackAction,
                                const std::string& no, Action noCallBackAction);
    /// Two answers, and a cancel button when `cancelCallBackAction` is given.
    static void ShowOptions(const std::string& message, const std::string& option1,
                            Action option1CallBackAction, const std::string& option2,
                            Action option2CallBackAction, Action cancelCallBackAction);
    /// Switches to the star-rating face; the dialog's own active state is left as it is.
    static void ShowRatepanel(const std::string& ratestring);

    /// Fills and shows the dialog; one-button form when `no` is empty. The faces are left as they are.
    void Show(const std::string& message, const std::string& yes, Action yesCallBackAction,
              const std::string& no = {}, Action noCallBackAction = {}, Action closeCallBackAction = {});
    /// Runs the action of the pressed button, if it has one.
    void OnButtonClick(Button* button);
    /// Invokes `targetAction` when it is set and `pressed` is `targetButton`; always true.
    bool InvokeAction(Button* pressed, Button* targetButton, const Action& targetAction);
    void CloseMessageBox();

    static void Describe(Type<MessageBox>& type);

private:
    void OnCreate() override;
};

/// Developers' demo of the three dialog kinds; each answer shows its text as a new message.
class MessageBoxDemo : public Component {
public:
    int answers = 0;  ///< answers run so far

    void ShowOkTip();
    void ShowYesNo();
    void ShowOption();
    void ShowMessage(const std::string& text);
    /// The star-rating face.
    void ShowRate() { MessageBox::ShowRatepanel("Crosstown"); }

    static void Describe(Type<MessageBoxDemo>& type);

private:
    void Answer(const std::string& text);
};

}  // namespace ct
