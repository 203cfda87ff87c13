#pragma once
// A developers' list of buttons, button i loading scene name i at once.
#include <string>
#include <vector>

#include "platform/canvas/widgets/selectable.h"

namespace ct {

class LoadScenes : public Component {
public:
    std::vector<Ref<Button>> sceneButtons;
    std::vector<std::string> sceneNames;

    /// Button i's first label shows name i, for the buttons that have a name.
    void FreshText();
    void OnButtonClick(Button* button);
    /// Takes every button below this object, in child order.
    void GetButtons();

    static void Describe(Type<LoadScenes>& type);

private:
    void OnStart() override { FreshText(); }
};

}  // namespace ct
