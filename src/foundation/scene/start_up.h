#pragma once
// Two small scene helpers: one that keeps its object across scene loads, and the start-up step of
// the scene after the splash, which goes on to the title through the loading scene.
#include "platform/scene/game_object.h"

namespace ct {

class DontDestoryOnLoad : public Component {
public:
    static void Describe(Type<DontDestoryOnLoad>&) {}

private:
    void OnStart() override;
};

class test : public Component {
public:
    static void Describe(Type<test>&) {}

private:
    void OnStart() override;
};

}  // namespace ct
