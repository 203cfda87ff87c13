#pragma once
// A development read-out of a hero's tree: health, state, gun and rounds, shown in a text and kept in
// fields that tools and scripts can read.
#include <string>

#include "platform/canvas/text.h"
#include "platform/scene/component.h"
#include "platform/scene/game_object.h"

namespace ct {

class HeroReadout : public Component {
public:
    Ref<GameObject> hero;  ///< the object carrying the hero's tree
    Ref<Text> label;
    // What the tree holds now.
    float hp = 0;
    std::string state;
    std::string gun;  ///< the record key of the gun in the hand, empty when unarmed
    int rounds = 0;
    bool canShoot = false;  ///< the gun's tree is ready to fire
    float speed = 0;        ///< level speed the tree asks of the body, metres per second
    float walked = 0;       ///< level distance from where the hero stood on the first frame, metres
    float height = 0;       ///< above where he stood on the first frame, metres

    static void Describe(Type<HeroReadout>& type);

private:
    void OnLateFrame() override;
    bool started_ = false;
    vec3 start_{0};
};

}  // namespace ct
