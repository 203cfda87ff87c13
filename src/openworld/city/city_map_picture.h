#pragma once
// The minimap's picture of the city, drawn from the same recipe as the city itself: sea, island,
// streets, the blocks in their districts' colours, buildings, ponds and piers. North (+z) is up; the
// picture's centre is the world origin.
#include <string>

#include "openworld/city/city_recipe.h"
#include "platform/render/texture.h"
#include "platform/scene/component.h"

namespace ct {

class CityMapPicture : public Component {
public:
    std::string recipe = "City/City";
    int size = 512;     ///< pixels each way
    float span = 1000;  ///< world metres across the picture

    /// Pixels of the picture per world metre.
    float pixelsPerMetre() const { return static_cast<float>(size) / span; }
    /// Draws the picture of a recipe.
    static TexturePtr Draw(const CityRecipe& recipe, int size, float span);

    static void Describe(Type<CityMapPicture>& type);

private:
    void OnCreate() override;
};

}  // namespace ct
