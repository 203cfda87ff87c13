#pragma once
// What the main menu needs of a garage page: the show models in the room and which one is on show.
// The vehicle, hero and gun pages carry it beside their component base.
#include <vector>

#include "platform/scene/game_object.h"

namespace ct {

class GarageShowList {
public:
    virtual ~GarageShowList() = default;
    /// The show models, one per item, in item order.
    virtual const std::vector<Ref<GameObject>>& ShowModels() const = 0;
    /// The index of the item on show.
    virtual int ShownIndex() const = 0;
};

/// A page's show spots before the page itself is in the room: the models stand where the page will
/// place them, the first is on show, and its back button returns to the menu as a page does.
class GarageShowSpots : public Component, public GarageShowList {
public:
    std::vector<Ref<GameObject>> shows;
    int nowIndex = 0;

    const std::vector<Ref<GameObject>>& ShowModels() const override { return shows; }
    int ShownIndex() const override { return nowIndex; }
    /// Posts "BackMain", as a page does when the player leaves it.
    void OnBack();

    static void Describe(Type<GarageShowSpots>& type);
};

}  // namespace ct
