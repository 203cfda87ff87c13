#pragma once
// The HUD's pointer to where the bus must go next: the nearest bay still waiting for the bus, or the
// final point once every stop is served. An arrow turns to show the way as the driver sees it (up is
// straight ahead of the view), and a line says what lies there and how far.
#include "platform/scene/component.h"
#include "platform/scene/game_object.h"

namespace ct {

class CarParkGameRule;
class RectTransform;
class Text;

class NextStopPointer : public Component {
public:
    Ref<CarParkGameRule> gameRule;
    Ref<RectTransform> arrow;  ///< turned about its centre; drawn pointing up
    Ref<Text> distanceText;
    Ref<GameObject> panel;  ///< shown while there is somewhere to go

    /// Where the bus is to go, in world space; false when nowhere (boarding under way, level over).
    bool Goal(vec3& at, bool& final) const;

    static void Describe(Type<NextStopPointer>& type);

private:
    void OnFrame() override;
};

}  // namespace ct
