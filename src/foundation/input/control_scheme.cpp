/*
 * Keeps the player's control scheme and feeds the look sensitivities to the behaviour trees. A
 * choice is stored in the preferences and shown by its marker, and the stored value is read back
 * on start; the sliders are copied to global variables every frame.
 */
#include "foundation/input/control_scheme.h"

#include "platform/storage/prefs.h"
#include "platform/tree/shared_variable.h"

namespace ct {

void CtrlChoose::OnStart() {
    nowChoose = Prefs::GetInt("CtrlType", 0);
    // Only 0, 1 and 2 are ever saved; anything else (a damaged or hand-edited save) is scheme 0.
    if (nowChoose < 0 || nowChoose > 2) nowChoose = 0;
    Freash();
}

void CtrlChoose::Choose(int scheme) {
    nowChoose = scheme;
    Prefs::SetInt("CtrlType", scheme);
    Freash();
}

void CtrlChoose::Freash() {
    // All markers go off before one goes on, so the previous scheme need not be known.
    for (auto& m : yess)
        if (GameObject* go = m.get()) go->SetActive(false);
    // The list may be shorter than the number of schemes: with two markers, scheme 2 shows none.
    if (nowChoose >= 0 && nowChoose < static_cast<int>(yess.size()))
        if (GameObject* go = yess[nowChoose].get()) go->SetActive(true);
}

void CtrlChoose::Describe(Type<CtrlChoose>& type) {
    type.Field("yess", &CtrlChoose::yess)
        .Field("nowChoose", &CtrlChoose::nowChoose)
        .Method("Choose1", &CtrlChoose::Choose1)
        .Method("Choose2", &CtrlChoose::Choose2)
        .Method("Choose3", &CtrlChoose::Choose3)
        .Method("Freash", &CtrlChoose::Freash);
}

void mousde::OnFrame() {
    auto& globals = GlobalVariables::Current();
    auto put = [&](const char* name, const Ref<Slider>& slider) {
        Slider* s = slider.get();
        if (!s) return;
        // Declares the variable only while it is missing; otherwise just its value is set.
        if (!globals.Find(name)) globals.Declare(name, "SharedFloat");
        globals.SetValue(name, s->value());
    };
    put("XRotateSenSitivity", xff);
    put("YRotateSenSitivity", yff);
}

void mousde::Describe(Type<mousde>& type) {
    type.Field("xff", &mousde::xff).Field("yff", &mousde::yff).Method("OnChange", &mousde::OnChange);
}

CT_COMPONENT(CtrlChoose);
CT_COMPONENT(mousde);

}  // namespace ct
