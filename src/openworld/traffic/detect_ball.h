#pragma once
// The population's sensor: a sphere trigger that travels with the player. What enters it is passed to
// the path system to spawn from, what leaves it to cull. A rescan shrinks the sphere to nothing and
// grows it back, so that the points around the player enter again and draw their chances anew.
#include "foundation/notification/notification_center.h"
#include "platform/scene/game_object.h"

namespace ct {

class DetectBall : public Component {
public:
    float scale = 1;  ///< factor on the distance that weakens the strong shake
    int numbers = 0;  ///< colliders inside now

    /// Grows the sphere from nothing over 0.5 s.
    void CreatNPC();
    void FreashNewNPC(const Notification& n);
    /// A light position shake of the sensor and what hangs below it.
    void Shake(const Notification& n);
    /// A rotation shake, the stronger the nearer its sender.
    void ShakeBig(const Notification& n);
    /// The strong shake's strength in degrees for a sender `distance` metres away.
    float BigShakeStrength(float distance) const;

    static void Describe(Type<DetectBall>& type);

private:
    void OnStart() override;
    void OnFrame() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
    void Grow(float from);
};

}  // namespace ct
