#pragma once
// Brings up the rule of the current level's kind in the level scene: the parking root on a bus level,
// the open-world root on any other. Both roots wait inactive in scene data, so that only the chosen
// one is ever created and the other's rule never starts.
#include <vector>

#include "platform/scene/game_object.h"

namespace ct {

class LevelKindSwitch : public Component {
public:
    Ref<GameObject> openWorld;
    Ref<GameObject> parking;
    std::vector<int> busLevels;  ///< the level numbers played as bus-parking levels

    bool IsBusLevel(int level) const;

    static void Describe(Type<LevelKindSwitch>& type);

private:
    void OnCreate() override;
};

}  // namespace ct
