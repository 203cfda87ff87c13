#pragma once
// Shows a model recipe on its object: the recipe's own shapes on this object, each named part as a
// child object of that name (so that code can turn a car's wheels), built when the component is created.
#include <string>

#include "platform/render/assets/model_recipe.h"
#include "platform/scene/component.h"

namespace ct {

class GameObject;

class Model : public Component {
public:
    ModelPtr recipe;  ///< by path: "models/car.json"

    /// Builds a model's parts on an object: a mesh filter and renderer for its shapes, a child for each part.
    static void Build(GameObject& target, const ModelPart& model);
    static void Describe(Type<Model>& type) { type.Field("recipe", &Model::recipe); }

private:
    void OnCreate() override;
    /// The outermost model of a hierarchy draws all its parts merged (a car with its wheels).
    void OnStart() override;
};

}  // namespace ct
