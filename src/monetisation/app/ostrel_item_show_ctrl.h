#pragma once
// Shows its object only on a saved schedule: each entry of `showCount` is how many creations hide
// the object before one shows it; the last entry repeats. Also a helper that moves a purchase
// widget sideways.
#include <string>
#include <vector>

#include "monetisation/sdk_component.h"

namespace ct {

class OstrelItemShowCtrl : public Component {
public:
    float showChangce = 1;       ///< chance, 0…1, that the schedule is consulted at all
    std::vector<int> showCount;  ///< hidden creations before each showing
    std::string saveKey = "Ad";  ///< prefix of the saved keys

    /// Advances the saved schedule by one creation; whether the object shows on it.
    bool CheckSchedule() const;

    static void Describe(Type<OstrelItemShowCtrl>& type);

private:
    void OnCreate() override;
};

struct OstrelComponentEx {
    /// Moves the component's object to world x, keeping y and z.
    static void SetPX(SDKComponent& component, float x);
};

}  // namespace ct
