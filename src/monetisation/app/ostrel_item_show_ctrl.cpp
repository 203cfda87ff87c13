/*
 * Decides once, at creation, whether an item is seen, by a random draw and a saved schedule.
 */
#include "monetisation/app/ostrel_item_show_ctrl.h"

#include "platform/core/random.h"
#include "platform/scene/transform.h"
#include "platform/storage/prefs.h"

namespace ct {

// Each entry of showCount is the number of refusals before the next showing, and the last entry
// repeats. With {2, 3}, calls 1 and 2 are refused and call 3 shows; calls 4 to 6 are refused and
// call 7 shows, then every fourth call does.
bool OstrelItemShowCtrl::CheckSchedule() const {
    if (showCount.empty()) return true;
    const std::string timesKey = saveKey + "Timse", indexKey = saveKey + "Index";
    const int t = Prefs::GetInt(timesKey, 0);
    int i = Prefs::GetInt(indexKey, 0);
    // A saved index outside the schedule reads as absent.
    if (i < 0 || i >= static_cast<int>(showCount.size())) i = 0;
    if (t >= showCount[i]) {
        Prefs::SetInt(timesKey, 0);
        if (i + 1 < static_cast<int>(showCount.size())) Prefs::SetInt(indexKey, i + 1);
        return true;
    }
    Prefs::SetInt(timesKey, t + 1);
    return false;
}

void OstrelItemShowCtrl::OnCreate() {
    const float r = Random::Range(0.f, 1.f);
    // A lost draw skips CheckSchedule, so it does not move the saved counters on.
    const bool shown = r <= showChangce && CheckSchedule();
    // Hidden by a zero scale only; the object itself stays in the scene.
    if (!shown) transform().SetLocalScale(vec3(0));
}

void OstrelItemShowCtrl::Describe(Type<OstrelItemShowCtrl>& type) {
    type.Field("showChangce", &OstrelItemShowCtrl::showChangce)
        .Field("showCount", &OstrelItemShowCtrl::showCount)
        .Field("saveKey", &OstrelItemShowCtrl::saveKey)
        .Method("CheckSchedule", &OstrelItemShowCtrl::CheckSchedule);
}

CT_COMPONENT(OstrelItemShowCtrl);

void OstrelComponentEx::SetPX(SDKComponent& component, float x) {
    Transform& t = component.transform();
    vec3 p = t.position();
    p.x = x;
    t.SetPosition(p);
}

}  // namespace ct
