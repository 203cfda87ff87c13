#pragma once
// The developers' small test scripts that ship with the test scenes.
#include <string>
#include <vector>

#include "platform/scene/game_object.h"

namespace ct {

/// Moves its object along its own forward axis every physics step.
class MoveCube : public Component {
public:
    float speed = 0.1f;  ///< metres per smoothed second of frame time
    static void Describe(Type<MoveCube>& type) { type.Field("speed", &MoveCube::speed); }

private:
    void OnStep() override;
};

/// Draws its object towards the world origin, a frame's fraction at a time.
class Testcubeee : public Component {
public:
    Ref<Transform> target;  ///< not used
    static void Describe(Type<Testcubeee>& type) { type.Field("target", &Testcubeee::target); }

private:
    void OnFrame() override;
};

/// Looks components up by type name in its own subtree on its first frame.
class DemoScript1 : public Component {
public:
    bool includeInactive = false;
    std::string targetTypeName;
    std::vector<Ref<Component>> list;
    Ref<Component> current;
    static void Describe(Type<DemoScript1>& type);

private:
    void OnStart() override;
};

class DemoScript2 : public Component {};

}  // namespace ct
