#pragma once
// Two movers that drive a character through a character controller, without any tree: a hero with
// jump, punch, hits and moving platforms, and a simple walker.
#include <string>
#include <vector>

#include "platform/animation/animator.h"
#include "platform/physics/character_controller.h"
#include "platform/scene/component.h"

namespace ct {

class HeroPlayer : public Component {
public:
    Ref<Animator> animator;
    Ref<CharacterController> controller;
    float speed = 6;          ///< metres per second forward
    float jumpSpeed = 5;      ///< metres per second up
    float rotateSpeed = 100;  ///< degrees per second
    float backSpeed = 1;      ///< metres per second backward
    float gravity = 20;       ///< metres per second²
    vec3 moveDirection{0};    ///< metres per second, world space
    bool autoMove = false;
    float automoveSpeed = 5;
    float nowSpeed = 0;
    bool ishiter = true;
    Ref<Transform> groundTransform;  ///< what it stands on
    bool isGround = false;
    vec3 groundSpeed{0};  ///< the ground's displacement over the last step, metres
    vec3 oldGroundPositionSave{0};
    std::vector<std::string> stateList;  ///< animator bools, one per state
    std::string nowState;

    void Punch(std::string type);
    void Punched(std::string type);
    /// Sets each bool of `stateList` to whether it is `state`.
    void ChangeState(std::string state);
    void HitPunch();
    void KeepPunch();
    /// Drifts forward at `speed` for `keepTime` seconds.
    void AutoMove(float speed, float keepTime);
    void AutoMoveOver();

    static void Describe(Type<HeroPlayer>& type);

private:
    void OnStart() override;
    void OnFrame() override;
    void OnStep() override;
    void GroundStep();
};

class Player : public Component {
public:
    enum class PlayerState { stand, walk };

    Ref<Animator> animator;
    Ref<CharacterController> controller;
    Ref<Transform> body;  ///< the model, turned to face the walking direction
    float speed = 6;      ///< metres per second
    float gravity = 20;   ///< metres per second²
    PlayerState state = PlayerState::stand;
    vec3 moveDirection{0};

    /// Fires "Walk" or "Stand" when the state changes.
    void ChangeState(int state);
    static void Describe(Type<Player>& type);

private:
    void OnStart() override;
    void OnFrame() override;
};

template <>
struct EnumText<Player::PlayerState> {
    static constexpr const char* names[] = {"stand", "walk"};
};

}  // namespace ct
