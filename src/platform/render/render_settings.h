#pragma once
// The light and air of the active scene: ambient light, distance fog and the sky's gradient. Read
// from the "settings" object of a scene file when the scene loads:
//   "settings": { "ambient": "#8090A0", "fog": true, "fogColor": "#C8DCF0", "fogStart": 40, "fogEnd": 220,
//                 "skyTop": "#3A7BE0", "skyHorizon": "#C8DCF0", "skyGround": "#7A7A70" }
#include "platform/core/math.h"
#include "platform/scene/type.h"

namespace ct {

struct RenderSettings {
    Color ambient{0.42f, 0.45f, 0.5f, 1};
    bool fog = false;
    Color fogColor{0.78f, 0.86f, 0.94f, 1};
    float fogStart = 50;  ///< metres
    float fogEnd = 300;   ///< metres
    Color skyTop{0.23f, 0.48f, 0.88f, 1};
    Color skyHorizon{0.78f, 0.86f, 0.94f, 1};
    Color skyGround{0.48f, 0.48f, 0.44f, 1};

    /// The running game's settings.
    static RenderSettings& Current();

    static void Describe(Type<RenderSettings>& type) {
        type.Field("ambient", &RenderSettings::ambient)
            .Field("fog", &RenderSettings::fog)
            .Field("fogColor", &RenderSettings::fogColor)
            .Field("fogStart", &RenderSettings::fogStart)
            .Field("fogEnd", &RenderSettings::fogEnd)
            .Field("skyTop", &RenderSettings::skyTop)
            .Field("skyHorizon", &RenderSettings::skyHorizon)
            .Field("skyGround", &RenderSettings::skyGround);
    }
};

}  // namespace ct
