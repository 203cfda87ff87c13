#pragma once
// A saved local placement that an object takes when it is attached at run time (a gun in a hand).
#include "platform/scene/component.h"
#include "platform/scene/transform.h"

namespace ct {

class PRSave : public Component {
public:
    vec3 pos{0};    ///< local position, metres
    vec3 angle{0};  ///< local Euler angles, degrees

    /// Editor: keeps the object's present local placement.
    void SavePR() {
        pos = transform().localPosition();
        angle = transform().localEulerAngles();
    }
    static void Describe(Type<PRSave>& type) {
        type.Field("pos", &PRSave::pos).Field("angle", &PRSave::angle).Command("SavePR", &PRSave::SavePR);
    }
};

}  // namespace ct
