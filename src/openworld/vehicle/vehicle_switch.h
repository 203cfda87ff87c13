#pragma once
// A development aid of the vehicle scenes: puts the player in one of the scene's vehicles at a time.
// The vehicle in use takes input (its `isCanUse`), the follow camera follows it with its preset and
// its control panel shows; a key, or `Next`, moves to the next one behind a short fade, and
// another switches between the view from behind and the view from the seat.
#include <string>
#include <vector>

#include "openworld/camera/smooth_follow.h"
#include "platform/scene/game_object.h"

namespace ct {

/// One vehicle the switch can put the player in.
struct VehicleSeat {
    Ref<GameObject> vehicle;
    std::string preset;        ///< the camera preset while in it
    std::string insidePreset;  ///< the view from the seat, when it has one
    Ref<GameObject> controls;  ///< shown while in it (on-screen controls, key help)

    static void Describe(Type<VehicleSeat>& type);
};

class VehicleSwitch : public Component {
public:
    std::vector<VehicleSeat> seats;
    Ref<SmoothFollow> follow;
    std::string key = "Tab";    ///< moves to the next seat
    std::string viewKey = "C";  ///< between the seat's preset and its inside view
    float fadeTime = 0.3f;      ///< seconds of each half of the fade
    int current = 0;

    /// To the next seat, behind a fade.
    void Next();
    /// Into seat `index` at once.
    void Use(int index);
    /// Between the view from behind and the view from the seat.
    void ToggleView();

    static void Describe(Type<VehicleSwitch>& type);

private:
    void OnStart() override;
    void OnFrame() override;
    void Seat(int index, bool cameraNow);
    void SwapOver();
    int pending_ = -1;
    bool inside_ = false;
};

}  // namespace ct
