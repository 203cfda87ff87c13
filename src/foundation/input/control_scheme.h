#pragma once
// The chosen control scheme (saved under "CtrlType": 0, 1 or 2) and the look-sensitivity panel.
#include <vector>

#include "platform/canvas/widgets/slider.h"
#include "platform/scene/game_object.h"

namespace ct {

class CtrlChoose : public Component {
public:
    std::vector<Ref<GameObject>> yess;  ///< a marker for each scheme
    int nowChoose = 0;

    void Choose1() { Choose(0); }
    void Choose2() { Choose(1); }
    void Choose3() { Choose(2); }
    /// Shows the chosen scheme's marker only.
    void Freash();

    static void Describe(Type<CtrlChoose>& type);

private:
    void OnStart() override;
    void Choose(int scheme);
};

/// Two sliders for the look sensitivities of the behaviour trees: every frame their values go to the
/// global tree variables "XRotateSenSitivity" and "YRotateSenSitivity".
class mousde : public Component {
public:
    Ref<Slider> xff, yff;
    void OnChange() {}
    static void Describe(Type<mousde>& type);

private:
    void OnFrame() override;
};

}  // namespace ct
