#pragma once
// A development stand-in for the bus: a kinematic body driven by the keys (W A S D or the arrows),
// for scenes that show the traffic before the real bus is there. On game time.
#include "platform/scene/component.h"

namespace ct {

class StandInBus : public Component {
public:
    float speed = 12;      ///< metres per second at full throttle
    float turnSpeed = 60;  ///< degrees per second at full throttle (it turns only while it moves)
    float throttle = 0;    ///< −1 … 1: added to the keys, for scripts that drive it
    float steer = 0;       ///< −1 … 1

    static void Describe(Type<StandInBus>& type);

private:
    void OnStep() override;
};

}  // namespace ct
