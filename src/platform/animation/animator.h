#pragma once
// The animator: runs an animator graph on a skeleton (its own object's or the first below it), on game
// time, in the frame's animation phase. Each frame it advances every layer's states, takes the
// transitions whose conditions hold, poses the bones layer by layer, moves the object by root motion,
// then runs the IK pass: for every IK layer, the object's components get OnAnimatorIK(layer) and the
// goals they set are solved. IK goals and the look-at last for one frame: set them in OnAnimatorIK.
// Animation events and state behaviours are called once the frame's pose is written.
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/clip.h"
#include "platform/animation/graph.h"
#include "platform/animation/library.h"
#include "platform/animation/skeleton.h"
#include "platform/scene/game_object.h"

namespace ct {

enum class IKGoal { LeftFoot, RightFoot, LeftHand, RightHand };
enum class IKHint { LeftKnee, RightKnee, LeftElbow, RightElbow };
template <>
struct EnumText<IKGoal> {
    static constexpr const char* names[] = {"LeftFoot", "RightFoot", "LeftHand", "RightHand"};
};
template <>
struct EnumText<IKHint> {
    static constexpr const char* names[] = {"LeftKnee", "RightKnee", "LeftElbow", "RightElbow"};
};

struct AnimatorStateInfo {
    const AnimatorState* state = nullptr;  ///< none when the layer has no graph
    float normalizedTime = 0;              ///< 1 per length; keeps counting on loops and after the end
    float length = 0;                      ///< seconds of one pass at speed 1
    float speed = 1;
    bool loop = false;
    /// The state's name, or "Layer.State".
    bool IsName(std::string_view name) const;
    std::string_view name() const;
};

class Animator : public Component {
public:
    AnimationAsset controller;  ///< the animator graph
    float speed = 1;            ///< multiplies game time
    bool applyRootMotion = false;

    /// Runs a graph made in code (or loaded elsewhere) in place of `controller`.
    void SetGraph(std::shared_ptr<const AnimatorGraph> graph);
    const AnimatorGraph* graph() const { return graph_.get(); }
    /// The skeleton it poses: its own object's or the first below it.
    Skeleton* skeleton() const;

    // Parameters. An unknown name is logged once and changes nothing.
    void SetFloat(std::string_view name, float value);
    void SetInteger(std::string_view name, int value);
    void SetBool(std::string_view name, bool value);
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    float GetFloat(std::string_view name) const;
    int GetInteger(std::string_view name) const;
    bool GetBool(std::string_view name) const;
    bool HasParameter(std::string_view name) const;

    // States. A layer of -1 means the first layer that has the state.
    void Play(std::string_view state, int layer = -1, float normalizedTime = 0);
    /// Fades into the state over `duration` seconds.
    void CrossFade(std::string_view state, float duration, int layer = -1, float normalizedTime = 0);
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    /// The state being faded into; its `state` is none when there is no transition.
    AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;
    bool IsInTransition(int layer) const;

    // Layers.
    int layerCount() const { return static_cast<int>(layers_.size()); }
    int GetLayerIndex(std::string_view name) const;
    float GetLayerWeight(int layer) const;
    void SetLayerWeight(int layer, float weight);

    // IK, in world space; weights 0…1.
    void SetIKPosition(IKGoal goal, vec3 position);
    void SetIKRotation(IKGoal goal, quat rotation);
    void SetIKPositionWeight(IKGoal goal, float weight);
    void SetIKRotationWeight(IKGoal goal, float weight);
    vec3 GetIKPosition(IKGoal goal) const { return goals_[int(goal)].position; }
    quat GetIKRotation(IKGoal goal) const { return goals_[int(goal)].rotation; }
    float GetIKPositionWeight(IKGoal goal) const { return goals_[int(goal)].positionWeight; }
    float GetIKRotationWeight(IKGoal goal) const { return goals_[int(goal)].rotationWeight; }
    void SetIKHintPosition(IKHint hint, vec3 position);
    void SetIKHintPositionWeight(IKHint hint, float weight);
    void SetLookAtPosition(vec3 position) { lookAt_ = position; }
    /// `clampWeight` 0 lets the head turn any way, 1 not at all, 0.5 up to 90°.
    void SetLookAtWeight(float weight, float bodyWeight = 0, float headWeight = 1, float eyesWeight = 0,
                         float clampWeight = 0.5f);
    Transform* GetBoneTransform(HumanBone bone) const;

    /// Root motion of the last frame: the object's movement in world space and its turn.
    vec3 deltaPosition() const { return deltaPosition_; }
    quat deltaRotation() const { return deltaRotation_; }

    /// One frame of `seconds` of game time (before the animator's speed). The animation phase calls it.
    void Advance(float seconds);

    static void Describe(Type<Animator>& type);

private:
    void OnCreate() override;
    void OnPreload() override;
    void OnEnable() override;
    void OnDisable() override;

    struct StateRun {
        int state = -1;
        float time = 0;  ///< normalised
        float prev = 0;
        bool fresh = true;  ///< entered since the last step: events at its start time fire
    };
    struct LayerRun {
        StateRun cur, next;  ///< next.state >= 0 while fading
        float fade = 0, fadeDuration = 0;
        float weight = 1;
        std::vector<char> mask;                                                ///< per bone
        std::vector<std::vector<std::unique_ptr<StateBehaviour>>> behaviours;  ///< per state
    };
    struct Mix {
        int a = -1, b = -1;  ///< motions; b == a for one
        float t = 0;         ///< share of b
    };
    struct Goal {
        vec3 position{0};
        quat rotation{1, 0, 0, 0};
        float positionWeight = 0, rotationWeight = 0;
    };
    struct Hint {
        vec3 position{0};
        float weight = 0;
    };
    struct Pending {
        enum Kind { Event, Enter, Exit } kind;
        int layer;
        int state;
        const AnimationEvent* event;
    };

    bool Ready();
    void InitLayers();
    int Parameter(std::string_view name) const;
    const AnimatorState& StateOf(int layer, const StateRun& r) const;
    Mix MixOf(const AnimatorState& s) const;
    float LengthOf(const AnimatorState& s) const;
    float SpeedOf(const AnimatorState& s) const;
    AnimatorStateInfo Info(int layer, const StateRun& r) const;
    void StepState(int layer, StateRun& r, float dt);
    bool Holds(const AnimatorTransition& t, const StateRun& from, const AnimatorState& fromState) const;
    void Begin(int layer, int state, float duration, float offset);
    void Enter(int layer, StateRun& r, int state, float offset);
    void UpdateLayer(int layer, float dt);
    const std::vector<int>& Binding(const AnimationClip& clip);
    void SampleState(int layer, const StateRun& r, std::vector<BonePose>& out, std::vector<BonePose>& scratch,
                     float rootWeight);
    void SampleClip(const AnimationClip& clip, const StateRun& r, const std::vector<char>& mask,
                    std::vector<BonePose>& out, float rootWeight);
    /// The handles of the object's components, for a walk whose hooks may add and remove some; the
    /// room is the animator's, taken for the walk and given back after (a nested walk makes its own).
    struct HandleList {
        Animator* owner;
        Handle self;
        std::vector<Handle> list;
        explicit HandleList(Animator& a);
        ~HandleList();
        HandleList(const HandleList&) = delete;
        HandleList& operator=(const HandleList&) = delete;
    };
    void WritePose();
    void RunIK();
    void Flush();

    std::shared_ptr<const AnimatorGraph> graph_;
    Ref<Skeleton> skeleton_;
    std::vector<float> values_;
    std::vector<LayerRun> layers_, retired_;
    std::vector<std::pair<const AnimationClip*, std::vector<int>>> bindings_;
    std::vector<BonePose> pose_, layerPose_, nextPose_, scratch_;
    std::vector<Pending> pending_;
    std::vector<Handle> handles_;  ///< room for HandleList
    bool entered_ = false;         ///< the default states' enter calls were made
    bool updating_ = false;
    int runs_ = 0;  ///< counts graphs given, so that calls queued for an earlier one are dropped
    Goal goals_[4];
    Hint hints_[4];
    vec3 lookAt_{0};
    float lookWeight_ = 0, lookBody_ = 0, lookHead_ = 1, lookClamp_ = 0.5f;
    vec3 rootDelta_{0};  ///< skeleton frame, this frame
    vec3 deltaPosition_{0};
    quat deltaRotation_{1, 0, 0, 0};
    mutable std::set<std::string, std::less<>> warned_;
};

}  // namespace ct
