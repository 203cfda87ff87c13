#pragma once
// Animator graphs: parameters, layers of states and the transitions between them, as data
// (resources "Anim/…"):
//
//   { "parameters": [ { "name": "Speed", "type": "float" }, { "name": "Punch", "type": "trigger" } ],
//     "layers": [
//       { "name": "Base", "default": "Move",
//         "states": [
//           { "name": "Move", "blend": { "parameter": "Speed",
//                                       "motions": [ { "clip": "Idle", "threshold": 0 },
//                                                    { "clip": "Walk", "threshold": 1.4 } ] } },
//           { "name": "Punch", "clip": "Punch", "behaviours": [ { "type": "StateChange", "stateName": "Fight"
//           } ],
//             "transitions": [ { "to": "Move", "exitTime": 0.9, "duration": 0.15 } ] } ],
//         "anyState": [ { "to": "Punch", "when": ["Punch"], "duration": 0.1 } ] },
//       { "name": "Aim", "weight": 0, "mask": ["Spine"], "ik": true, "states": [ … ] } ] }
//
// Conditions read "Name" (a bool or trigger is set), "!Name", "Name > 1.5", "Name < 1.5", "Name == 2",
// "Name != 2". A transition's exit time is a normalised time of its state (absent: none); its duration
// is seconds of cross-fade; its offset the normalised time its destination starts at. A layer's mask
// lists the bones whose subtrees it poses (none: all of them); it overrides the layers below by its
// weight. Layers with "ik" get the IK pass. A state with neither clip nor blend poses nothing: above
// the base layer it leaves the layers below as they are.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/codec.h"
#include "platform/scene/type.h"

namespace ct {

class Animator;
class AnimationClip;
class AnimationLibrary;
struct Rig;
struct AnimatorStateInfo;

/// Behaviour attached to an animator state in graph data. Each animator holds its own instances.
/// A behaviour type is a class with a Describe of its fields, registered by name with
/// CT_STATE_BEHAVIOUR(Type).
class StateBehaviour {
public:
    virtual ~StateBehaviour() = default;
    /// The state was entered: at the start of a transition into it, or by Play.
    virtual void OnStateEnter(Animator&, const AnimatorStateInfo&, int /*layer*/) {}
    /// The state was left: at the end of a transition out of it, or by Play.
    virtual void OnStateExit(Animator&, const AnimatorStateInfo&, int /*layer*/) {}
};

struct StateBehaviourType {
    std::string name;
    const TypeInfo* fields;
    std::function<std::unique_ptr<StateBehaviour>()> create;
    std::function<std::unique_ptr<StateBehaviour>(const StateBehaviour&)> clone;
    std::function<void*(StateBehaviour*)> record;  ///< the pointer the field accessors take
};
void RegisterStateBehaviour(StateBehaviourType type);
const StateBehaviourType* FindStateBehaviour(std::string_view name);

template <class T>
struct StateBehaviourRegistrar {
    explicit StateBehaviourRegistrar(const char* name) {
        RegisterStateBehaviour(
            {name, &StructType<T>(), [] { return std::make_unique<T>(); },
             [](const StateBehaviour& b) { return std::make_unique<T>(static_cast<const T&>(b)); },
             [](StateBehaviour* b) -> void* { return static_cast<T*>(b); }});
    }
};

enum class ParameterType { Float, Int, Bool, Trigger };
template <>
struct EnumText<ParameterType> {
    static constexpr const char* names[] = {"float", "int", "bool", "trigger"};
};

struct AnimatorParameter {
    std::string name;
    ParameterType type = ParameterType::Float;
    float defaultValue = 0;  ///< bools and triggers: 0 or 1
};

enum class ConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
    int parameter = -1;
    ConditionMode mode = ConditionMode::If;
    float threshold = 0;
};

struct AnimatorTransition {
    int to = -1;  ///< state index in the layer
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1;      ///< normalised time of the source state
    float duration = 0.25f;  ///< seconds of cross-fade
    float offset = 0;        ///< normalised time the destination starts at
    bool toSelf = false;     ///< any-state transitions only: may fire into the current state
};

struct AnimatorMotion {
    std::shared_ptr<const AnimationClip> clip;
    float threshold = 0;
};

struct AnimatorState {
    std::string name;
    std::string fullPath;                 ///< "Layer.State"
    std::vector<AnimatorMotion> motions;  ///< one clip, or a 1D blend by threshold order
    int blendParameter = -1;
    float speed = 1;
    int speedParameter = -1;  ///< multiplies the speed when set
    std::vector<AnimatorTransition> transitions;
    std::vector<std::unique_ptr<StateBehaviour>> behaviours;  ///< prototypes copied into each animator
    std::vector<const StateBehaviourType*> behaviourTypes;
};

struct AnimatorLayer {
    std::string name;
    float weight = 1;
    std::vector<std::string> mask;  ///< bone subtrees; empty: every bone
    bool ik = false;
    int defaultState = 0;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> anyState;
    int FindState(std::string_view name) const;
};

class AnimatorGraph {
public:
    std::string name;
    std::string rig;
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorLayer> layers;

    int FindParameter(std::string_view name) const;

    /// Builds a graph from its data. Clips come from `library`; masks are checked against `rig` when
    /// there is one.
    static std::shared_ptr<AnimatorGraph> Read(const Json& data, std::string name, AnimationLibrary& library,
                                               const Rig* rig, ReadContext& ctx);
};

}  // namespace ct

/// Registers a state behaviour type under its name: CT_STATE_BEHAVIOUR(Type).
#define CT_STATE_BEHAVIOUR(T) \
    static const ::ct::StateBehaviourRegistrar<T> CT_CONCAT(ctStateBehaviour_, __LINE__) { #T }
