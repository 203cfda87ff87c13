/*
 * Drives a character controller from the vertical and horizontal axes. HeroPlayer catches key
 * presses in OnFrame, while OnStep turns the body, rebuilds the level velocity, runs GroundStep,
 * applies gravity and moves. Player does its turning and moving in OnFrame. In both, only the
 * vertical part of moveDirection carries over between updates. Hits reach HeroPlayer as calls that
 * start a timed drift, which OnStep picks up through autoMove.
 */
#include "openworld/hero/character_movers.h"

#include "platform/audio/audio_manager.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/input/controls.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"

namespace ct {

CT_COMPONENT(HeroPlayer);
CT_COMPONENT(Player);

void HeroPlayer::Describe(Type<HeroPlayer>& type) {
    type.Field("animator", &HeroPlayer::animator)
        .Field("controller", &HeroPlayer::controller)
        .Field("speed", &HeroPlayer::speed)
        .Field("jumpSpeed", &HeroPlayer::jumpSpeed)
        .Field("rotateSpeed", &HeroPlayer::rotateSpeed)
        .Field("backSpeed", &HeroPlayer::backSpeed)
        .Field("gravity", &HeroPlayer::gravity)
        .Field("moveDirection", &HeroPlayer::moveDirection)
        .Field("autoMove", &HeroPlayer::autoMove)
        .Field("automoveSpeed", &HeroPlayer::automoveSpeed)
        .Field("nowSpeed", &HeroPlayer::nowSpeed)
        .Field("ishiter", &HeroPlayer::ishiter)
        .Field("groundTransform", &HeroPlayer::groundTransform)
        .Field("isGround", &HeroPlayer::isGround)
        .Field("groundSpeed", &HeroPlayer::groundSpeed)
        .Field("oldGroundPositionSave", &HeroPlayer::oldGroundPositionSave)
        .Field("stateList", &HeroPlayer::stateList)
        .Field("nowState", &HeroPlayer::nowState)
        .Method("Punch", &HeroPlayer::Punch)
        .Method("Punched", &HeroPlayer::Punched)
        .Method("ChangeState", &HeroPlayer::ChangeState)
        .Method("HitPunch", &HeroPlayer::HitPunch)
        .Method("KeepPunch", &HeroPlayer::KeepPunch)
        .Method("AutoMove", &HeroPlayer::AutoMove)
        .Method("AutoMoveOver", &HeroPlayer::AutoMoveOver);
}

void HeroPlayer::OnStart() {
    animator = GetComponent<Animator>();
    controller = GetComponent<CharacterController>();
}

void HeroPlayer::OnFrame() {
    Animator* a = animator.get();
    // isGround is the contact found by the last OnStep, and the upward speed set here is used by
    // the next one.
    if (VirtualInput::GetButtonDown("Jump") && isGround) {
        moveDirection.y = jumpSpeed;
        if (a) a->SetTrigger("Jump");
        Log::Info("Jump");
    }
    if (Input::GetKeyDown("q") && ishiter) HitPunch();
}

void HeroPlayer::OnStep() {
    CharacterController* cc = controller.get();
    if (!cc) return;
    Animator* a = animator.get();
    float v = VirtualInput::GetAxis("Vertical"), h = VirtualInput::GetAxis("Horizontal");
    if (nowState == "FightState" && a && !a->GetNextAnimatorStateInfo(0).IsName("FightStand")) v = h = 0;
    const float dt = Time::Delta();
    moveDirection = {0, moveDirection.y, 0};
    nowSpeed = v > 0 ? v * speed : v * backSpeed;
    // Steering flips when backing up, as in a car: v = -1 with h = 1 gives turn = -1. The turn
    // comes before forward() is read, so the move follows the new heading.
    const float turn = v < 0 ? -h : h;
    transform().Rotate({0, turn * rotateSpeed * dt, 0});
    moveDirection += transform().forward() * (autoMove ? automoveSpeed : nowSpeed);
    // Gravity is subtracted on the ground too, so without this cap the fall speed would keep
    // growing while standing. With gravity 20 and a step of 0.02 s the body moves down at 1.4,
    // which holds it against the ground. A jump's positive speed passes untouched.
    if (isGround && moveDirection.y <= -1) moveDirection.y = -1;
    GroundStep();
    moveDirection.y -= gravity * dt;
    // groundSpeed is already a displacement over one step, so it is not multiplied by dt.
    cc->Move(moveDirection * dt + groundSpeed);
    if (a) {
        a->SetFloat("Speed", nowSpeed);
        a->SetFloat("HSpeed", moveDirection.y);
    }
}

// Needs a controller; OnStep returns before the call when there is none. Until the last line
// isGround still holds the previous step's contact, so a landing or take-off can be told from a
// steady state and the animator bool is set just on the change.
void HeroPlayer::GroundStep() {
    CharacterController* cc = controller.get();
    const bool grounded = cc->isGrounded();
    Animator* a = animator.get();
    if (grounded) {
        if (!isGround) {
            if (a) a->SetBool("IsGround", true);
            RaycastHit hit;
            // 0.3 m below the feet; the ray starts a little above them, as one that starts on the
            // ground's own surface finds nothing.
            const vec3 up = transform().up();
            if (Physics::Raycast(transform().position() + up * 0.1f, -up, hit, 0.4f) && hit.collider) {
                groundTransform = &hit.collider->transform();
                // Starting from the ground's present position makes the displacement zero on the
                // landing step.
                oldGroundPositionSave = hit.collider->transform().position();
            }
        }
        if (Transform* g = groundTransform.get()) {
            groundSpeed = g->position() - oldGroundPositionSave;
            oldGroundPositionSave = g->position();
        }
    } else {
        if (isGround && a) a->SetBool("IsGround", false);
        groundSpeed = vec3(0);
    }
    isGround = grounded;
}

void HeroPlayer::HitPunch() {
    if (Animator* a = animator.get()) a->SetBool("Punch", true);
    // A second punch within the 0.5 s drops the pending KeepPunch, so the bool stays true for 0.5
    // s after the latest punch.
    CancelInvoke("KeepPunch");
    Invoke("KeepPunch", 0.5f);
}

void HeroPlayer::KeepPunch() {
    if (Animator* a = animator.get()) a->SetBool("Punch", false);
}

void HeroPlayer::Punch(std::string) { AudioManager::PlaySound("Punch"); }

// A small hit drifts the hero back at 0.5 m/s for 0.2 s, about 0.1 m; a big one lasts 1 s, about
// 0.5 m. Other kinds just play the sound.
void HeroPlayer::Punched(std::string type) {
    Animator* a = animator.get();
    if (type == "Small") {
        if (a) a->SetTrigger("Hited");
        AutoMove(-0.5f, 0.2f);
    } else if (type == "Big") {
        if (a) a->SetTrigger("360SpinDeath");
        AutoMove(-0.5f, 1);
    }
    AudioManager::PlaySound("Hurted_Man");
}

void HeroPlayer::AutoMove(float moveSpeed, float keepTime) {
    automoveSpeed = moveSpeed;
    autoMove = true;
    // Without the cancel, an earlier drift's timer would end this one too soon.
    CancelInvoke("AutoMoveOver");
    Invoke("AutoMoveOver", keepTime);
}

void HeroPlayer::AutoMoveOver() { autoMove = false; }

void HeroPlayer::ChangeState(std::string state) {
    // Must come before the move below, which takes the contents of `state`. A name that is not in
    // stateList turns all the listed bools off.
    if (Animator* a = animator.get())
        for (const std::string& name : stateList) a->SetBool(name, name == state);
    nowState = std::move(state);
}

void Player::Describe(Type<Player>& type) {
    type.Field("animator", &Player::animator)
        .Field("controller", &Player::controller)
        .Field("body", &Player::body)
        .Field("speed", &Player::speed)
        .Field("gravity", &Player::gravity)
        .Field("state", &Player::state)
        .Field("moveDirection", &Player::moveDirection)
        .Method("ChangeState", &Player::ChangeState);
}

void Player::OnStart() { controller = GetComponent<CharacterController>(); }

void Player::OnFrame() {
    const float v = VirtualInput::GetAxis("Vertical"), h = VirtualInput::GetAxis("Horizontal");
    const float turn = v < 0 ? -h : h, dt = Time::Delta();
    moveDirection = vec3(0, moveDirection.y, 0) + transform().forward() * v * speed;
    moveDirection.y -= gravity * dt;
    // Only the model turns about; the owner keeps its heading, and v = 0 leaves the model as it
    // was. The slerp factor stops at 1 so that a long frame cannot overshoot: 0.25 s would give
    // 1.25.
    if (Transform* b = body.get()) {
        if (v > 0)
            b->SetLocalRotation(glm::slerp(b->localRotation(), quat(1, 0, 0, 0), std::min(5 * dt, 1.f)));
        if (v < 0)
            b->SetLocalRotation(
                glm::slerp(b->localRotation(), EulerToQuat({0, 180, 0}), std::min(5 * dt, 1.f)));
    }
    transform().Rotate({0, turn * 100 * dt, 0});
    ChangeState(v != 0 || turn != 0 ? 1 : 0);
    if (CharacterController* cc = controller.get()) cc->Move(moveDirection * dt);
}

void Player::ChangeState(int newState) {
    auto s = static_cast<PlayerState>(newState);
    // OnFrame calls this on every frame; without this test the trigger would be set again each
    // time.
    if (s == state) return;
    state = s;
    if (Animator* a = animator.get()) a->SetTrigger(s == PlayerState::walk ? "Walk" : "Stand");
}

}  // namespace ct
