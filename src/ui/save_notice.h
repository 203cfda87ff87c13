#pragma once
// Tells the player when the save is in trouble: a strip along the top of the screen, over every scene,
// that never takes a tap. It says so when the save was found damaged and set aside at start, while
// the frame's changes cannot be written (the game keeps them in memory and tries again every frame),
// and, for a few seconds, once they are written again. A persistent canvas made from the template
// "UI/SaveNotice" once the first scene is up.
#include <string>

#include "platform/canvas/text.h"
#include "platform/scene/game_object.h"

namespace ct {

class SaveNotice : public Component {
public:
    Ref<GameObject> strip;  ///< shown while there is something to say
    Ref<Text> message;
    float recoveredSeconds = 4;  ///< how long "saved again" stays, real time
    float loadSeconds = 10;      ///< how long the message of a save set aside stays

    static void Install();
    /// The player's words for a backend's reason a commit failed.
    static std::string FailureText(const std::string& error);

    static void Describe(Type<SaveNotice>& type);

private:
    void OnStart() override;
    void OnLateFrame() override;
    void Show(const std::string& text, double until);

    bool failing_ = false;
    double hideAt_ = 0;  ///< real seconds since start; 0 keeps the strip up
};

}  // namespace ct
