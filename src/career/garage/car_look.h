#pragma once
// A vehicle's chosen looks on its model: the surfaces a model recipe names "paint" take the colour of
// the vehicle's chosen paint, and those named "hub" and "bolt" the rim colour of its chosen wheels.
// The garage's show models, the player's car in a city level and the bus of a parking level all wear
// them, so what the player picks in the garage is what the level gives him.
#include <string>

#include "foundation/data/qdx_records.h"
#include "platform/scene/game_object.h"

namespace ct {

class CarLook : public Component {
public:
    std::string CarName;        ///< the vehicle's item key; the object's name when empty
    std::string paint, wheels;  ///< the item keys of the looks it wears; empty while it wears its own

    /// Dresses the model under `root` in the looks `car` has chosen. Surfaces keep their own colour
    /// while the vehicle has no paint or wheels chosen.
    static void Apply(GameObject& root, const QDXCarData& car);
    /// Dresses this object in the looks of its vehicle record.
    void Refresh();

    static void Describe(Type<CarLook>& type);

private:
    void OnStart() override { Refresh(); }
};

}  // namespace ct
