#pragma once
// Models are recipes built on load: shapes with a colour, a material name and a placement, gathered
// into parts that can move on their own (a car's wheels). Faces are flat, for the low-poly look.
//
//   { "materials": { "paint": { "shader": "Lit", "_Color": "#E04030" },
//                    "glass": { "shader": "Transparent", "_Color": "#A0D0FF80" } },
//     "shapes": [ { "shape": "roundedBox", "size": [1.8, 0.6, 4], "radius": 0.15, "position": [0, 0.6, 0],
//                   "material": "paint" } ],
//     "parts":  [ { "name": "WheelFL", "position": [-0.8, 0.35, 1.3],
//                   "shapes": [ { "shape": "cylinder", "radius": 0.35, "height": 0.25, "rotation": [0, 0,
//                   90],
//                                 "color": "#222222" } ] } ] }
//
// Shapes (sizes in metres, centred on their position unless said):
//   box         size [x, y, z]
//   roundedBox  size, radius, segments (2)
//   cylinder    radius, height, segments (12); along y
//   cone        radius, topRadius (0), height, segments (12); along y, base at -height/2
//   sphere      radius, segments (12), rings (8)
//   extrusion   points [[x, y], ...] (a simple polygon in xy), depth; along z
// Every shape may have "position", "rotation" (Euler degrees), "scale", "color" (multiplies the
// material's colour) and "material" (a name from "materials", or a material path); the default is
// the recipe's first material, else plain white lit.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/mesh.h"
#include "platform/scene/codec.h"

namespace ct {

struct ModelPart {
    std::string name;
    vec3 position{0};
    quat rotation{1, 0, 0, 0};
    vec3 scale{1};
    MeshPtr mesh;  ///< none when the part has no shapes of its own
    std::vector<ModelPart> parts;
    std::string assetPath;  ///< of a whole model: the recipe it was built from
};
using ModelPtr = std::shared_ptr<const ModelPart>;

template <>
struct Codec<ModelPtr> {
    static std::string Kind() { return "model"; }
    static void Read(const Json& j, ModelPtr& v, ReadContext& ctx);
    static Json Write(const ModelPtr& v, WriteContext&) {
        return v && !v->assetPath.empty() ? Json(v->assetPath) : Json(nullptr);
    }
};

/// Builds a recipe. Errors (naming the place) go to `ctx`; what could be read is still built.
std::shared_ptr<ModelPart> BuildModel(const Json& recipe, ReadContext& ctx);
/// All parts' meshes in one, in the model's space.
MeshPtr FlattenModel(const ModelPart& model);

/// Shapes for code that builds meshes itself; each returns a single-material mesh.
namespace Shapes {
MeshPtr Box(vec3 size, Color color = Color::White());
MeshPtr Sphere(float radius, int segments = 12, int rings = 8, Color color = Color::White());
MeshPtr Cylinder(float radius, float height, int segments = 12, Color color = Color::White());
MeshPtr Plane(vec2 size, Color color = Color::White());
MeshPtr Quad(vec2 size, Color color = Color::White());
}  // namespace Shapes

}  // namespace ct
