#pragma once
// A tap-to-dismiss overlay: while it is up the game is paused and an optional named object is lifted
// into it so that it shows above the overlay. After a minimum showing time (real time) the next tap
// anywhere closes it, resumes the game and puts the lifted object back.
#include <string>

#include "platform/scene/game_object.h"

namespace ct {

class TouchDisposeCanve : public Component {
public:
    float keepTime = 2;        ///< seconds, real time, before a tap may close the overlay
    std::string target;        ///< name of the object to lift into the overlay; empty: none
    bool SetTimescale = true;  ///< pause the game while the overlay is up
    Ref<GameObject> bt;        ///< the lifted object
    Ref<Transform> lastParent;
    bool canDispose = false;

    void CanDispose() { canDispose = true; }
    /// Closes the overlay: the game runs again, the lifted object goes back, the overlay goes.
    void Dispose();

    static void Describe(Type<TouchDisposeCanve>& type);

private:
    void OnStart() override;
    void OnFrame() override;
    void OnDisable() override { PutBack(); }
    void PutBack();
};

}  // namespace ct
