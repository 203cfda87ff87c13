#pragma once
// The career's confirmation dialog: one at a time, made from the template "Dialog", a question with
// Yes and No or a single OK. It answers by sending a message, named by the asker, to the asking
// object. The template's root holds a child that carries this component with the text and buttons.
#include <string>

#include "platform/canvas/text.h"
#include "platform/scene/game_object.h"

namespace ct {

class InfoWindowsCtrl : public Component {
public:
    Ref<Text> info;
    Ref<GameObject> messTarget;  ///< hears the answer
    std::string messFunction;    ///< sent on Yes
    std::string noFunction;      ///< sent on No; "" for none
    Ref<GameObject> ok, yes, no;

    /// The dialog open now, or none.
    static InfoWindowsCtrl* sington();
    /// Opens the dialog, replacing the open one: Yes and No, or OK alone with `isTip`.
    static void AddInfo(GameObject* target, const std::string& info, const std::string& yesFunction,
                        bool isTip, const std::string& nofunction = {});
    void OnYes();
    void OnNo();

    static void Describe(Type<InfoWindowsCtrl>& type);

private:
    void Answer(const std::string& message);
    bool tip_ = false;  ///< the OK-only form: an answer only closes
};

}  // namespace ct
