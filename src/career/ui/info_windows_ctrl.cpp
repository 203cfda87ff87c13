/*
 * Builds the dialog from a template and carries its answer back as a message. AddInfo drops the
 * open dialog, fills a fresh copy and records it in the state shared through the application.
 * OnYes and OnNo both end in Answer, which sends the chosen message, clears the record and
 * destroys the copy's root.
 */
#include "career/ui/info_windows_ctrl.h"

#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/scene/prefab.h"

namespace ct {

namespace {
struct DialogState {
    Ref<InfoWindowsCtrl> open;
};
DialogState& State() { return Application::Current().Get<DialogState>(); }

// Scale 0 makes a button vanish while its object stays active; scale 1 shows it.
void SetScale(const Ref<GameObject>& button, float scale) {
    if (GameObject* b = button.get()) b->transform().SetLocalScale(vec3(scale));
}
}  // namespace

InfoWindowsCtrl* InfoWindowsCtrl::sington() { return State().open.get(); }

void InfoWindowsCtrl::AddInfo(GameObject* target, const std::string& info, const std::string& yesFunction,
                              bool isTip, const std::string& nofunction) {
    auto& state = State();
    // The open dialog's own part goes; its root is left to the answer that may be running now.
    if (InfoWindowsCtrl* open = state.open.get()) Object::Destroy(&open->gameObject());
    // Cleared before the copy is made, so the early returns below leave no dialog recorded as
    // open.
    state.open = {};
    GameObject* copy = Instantiate("Dialog");
    if (!copy) return;
    auto* dialog = copy->GetComponentInChildren<InfoWindowsCtrl>(true);
    if (!dialog) {
        Log::Error("The template Dialog has no InfoWindowsCtrl");
        Object::Destroy(copy);
        return;
    }
    state.open = dialog;
    if (Text* t = dialog->info.get()) t->text = info;
    dialog->messTarget = target ? Ref<GameObject>(*target) : Ref<GameObject>();
    dialog->messFunction = yesFunction;
    dialog->noFunction = nofunction;
    dialog->tip_ = isTip;
    SetScale(dialog->ok, isTip ? 1.f : 0.f);
    SetScale(dialog->yes, isTip ? 0.f : 1.f);
    SetScale(dialog->no, isTip ? 0.f : 1.f);
}

void InfoWindowsCtrl::Answer(const std::string& message) {
    // Held first: the message may open the next dialog, which replaces this one's component object.
    Transform* root = transform().parent();
    // A component without a parent counts as its own root, so there is an object to destroy either
    // way.
    Ref<GameObject> rootObject = root ? Ref<GameObject>(root->gameObject()) : Ref<GameObject>(gameObject());
    if (!tip_ && !message.empty())
        if (GameObject* target = messTarget.get()) target->SendMessage(message);
    // The message may have opened another dialog through AddInfo, which is then the recorded one.
    // The comparison keeps that record from being wiped.
    if (State().open.get() == this) State().open = {};
    if (GameObject* r = rootObject.get()) Object::Destroy(r);
}

void InfoWindowsCtrl::OnYes() { Answer(messFunction); }
void InfoWindowsCtrl::OnNo() { Answer(noFunction); }

void InfoWindowsCtrl::Describe(Type<InfoWindowsCtrl>& type) {
    type.Field("info", &InfoWindowsCtrl::info)
        .Field("messTarget", &InfoWindowsCtrl::messTarget)
        .Field("messFunction", &InfoWindowsCtrl::messFunction)
        .Field("noFunction", &InfoWindowsCtrl::noFunction)
        .Field("ok", &InfoWindowsCtrl::ok)
        .Field("yes", &InfoWindowsCtrl::yes)
        .Field("no", &InfoWindowsCtrl::no)
        .Method("OnYes", &InfoWindowsCtrl::OnYes)
        .Method("OnNo", &InfoWindowsCtrl::OnNo);
}

CT_COMPONENT(InfoWindowsCtrl);

}  // namespace ct
