#pragma once
// A light: the sun (directional, along its object's forward), a point light, or a spot light (a cone
// along its forward, which may project a picture, its cookie). The brightest enabled sun lights the
// scene; each surface takes the four point or spot lights nearest to it.
#include "platform/core/math.h"
#include "platform/render/texture.h"
#include "platform/scene/component.h"

namespace ct {

enum class LightType { Spot, Directional, Point };
template <>
struct EnumText<LightType> {
    static constexpr const char* names[] = {"Spot", "Directional", "Point"};
};

class Light : public Component {
public:
    LightType lightType = LightType::Point;
    Color color = Color::White();
    float intensity = 1;
    float range = 10;      ///< metres
    float spotAngle = 30;  ///< degrees, the whole cone
    bool shadows = false;  ///< casts the soft shadows under moving things (suns only)
    TexturePtr cookie;     ///< a spot light's projected picture

    static void Describe(Type<Light>& type);

private:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace ct
