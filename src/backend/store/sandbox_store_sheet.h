#pragma once
// The sandbox store's purchase sheet: the product, its price, that no money is charged, and the
// buttons "StoreBuy" and "StoreCancel". A persistent canvas above every scene, made from the
// template "Sandbox/StoreSheet" once the first scene is up; it shows while the store asks.
#include "platform/canvas/text.h"
#include "platform/canvas/widgets/selectable.h"
#include "platform/scene/game_object.h"

namespace ct {

class SandboxStoreSheet : public Component {
public:
    Ref<GameObject> sheet;
    Ref<Text> productTitle;
    Ref<Text> productPrice;
    Ref<Button> buy;
    Ref<Button> cancel;

    static void Install();

    static void Describe(Type<SandboxStoreSheet>& type);

private:
    void OnCreate() override;
    void OnLateFrame() override;
};

}  // namespace ct
