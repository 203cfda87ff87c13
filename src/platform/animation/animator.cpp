/*
 * Plays a state graph on a skeleton: parameters choose transitions, clips are sampled into bone
 * poses, and layers are blended into the pose written to the bones. AnimationSystem calls Advance
 * on the enabled animators once a frame. Advance steps the layers, samples and writes the pose,
 * applies root motion, runs the move and IK hooks, and finally delivers the queued state and event
 * calls through Flush. The graph is shared and constant; what changes lives in values_, layers_
 * and pending_. Hooks may destroy the animator or replace its graph, so handles and the runs_
 * counter are checked after calling out.
 */
#include "platform/animation/animator.h"

#include <algorithm>
#include <cmath>

#include "platform/animation/ik.h"
#include "platform/animation/library.h"
#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/scene/world.h"

namespace ct {

CT_COMPONENT(Animator);

namespace {

/// Runs the enabled animators in the frame's animation phase, in the order they were enabled.
class AnimationSystem {
public:
    AnimationSystem() {
        phase_ = Application::Current().AddPhase(Phase::Animation, [this] { Update(); });
    }
    // The application may already be gone when this is destroyed, hence the look-up that can
    // return null.
    ~AnimationSystem() {
        if (auto* app = Application::TryCurrent()) app->RemovePhase(phase_);
    }
    // Handles are kept instead of pointers, so an animator destroyed during the walk resolves to
    // null and is skipped.
    void Add(Animator& a) { animators_.push_back(a.handle()); }
    void Remove(Animator& a) { std::erase(animators_, a.handle()); }

private:
    void Update() {
        float dt = Time::Delta();
        auto& world = Application::Current().world();
        // Animators may be enabled and disabled by the hooks they call: the walk is over a copy, in
        // room kept from the last frame (a nested run takes none and makes its own).
        std::vector<Handle> list = std::move(walk_);
        list.assign(animators_.begin(), animators_.end());
        for (Handle h : list)
            if (auto* a = static_cast<Animator*>(Resolve(h)))
                world.Guard(*a, "animation", [&] { a->Advance(dt); });
        // Hands the buffer back so that the next frame can reuse its capacity.
        walk_ = std::move(list);
    }
    int phase_ = 0;
    std::vector<Handle> animators_;
    std::vector<Handle> walk_;
};

// The limbs of the IK goals; hints share the order (knees, then elbows).
constexpr HumanBone kLimbs[4][3] = {
    {HumanBone::LeftUpperLeg, HumanBone::LeftLowerLeg, HumanBone::LeftFoot},
    {HumanBone::RightUpperLeg, HumanBone::RightLowerLeg, HumanBone::RightFoot},
    {HumanBone::LeftUpperArm, HumanBone::LeftLowerArm, HumanBone::LeftHand},
    {HumanBone::RightUpperArm, HumanBone::RightLowerArm, HumanBone::RightHand},
};

// The part above the floor, also below zero: 2.25 gives 0.25 and -0.25 gives 0.75.
float Fraction(float x) { return x - std::floor(x); }
}  // namespace

// ---- State info -----------------------------------------------------------------------------------

bool AnimatorStateInfo::IsName(std::string_view n) const {
    return state && (state->name == n || state->fullPath == n);
}

std::string_view AnimatorStateInfo::name() const { return state ? std::string_view(state->name) : ""; }

// ---- Set-up ---------------------------------------------------------------------------------------

void Animator::Describe(Type<Animator>& type) {
    type.Field("controller", &Animator::controller)
        .Field("speed", &Animator::speed)
        .Field("applyRootMotion", &Animator::applyRootMotion)
        .Method("SetFloat", [](Animator& a, std::string n, float v) { a.SetFloat(n, v); })
        .Method("SetInteger", [](Animator& a, std::string n, int v) { a.SetInteger(n, v); })
        .Method("SetBool", [](Animator& a, std::string n, bool v) { a.SetBool(n, v); })
        .Method("SetTrigger", [](Animator& a, std::string n) { a.SetTrigger(n); })
        .Method("ResetTrigger", [](Animator& a, std::string n) { a.ResetTrigger(n); })
        .Method("GetFloat", [](Animator& a, std::string n) { return a.GetFloat(n); })
        .Method("GetInteger", [](Animator& a, std::string n) { return a.GetInteger(n); })
        .Method("GetBool", [](Animator& a, std::string n) { return a.GetBool(n); })
        .Method("Play", [](Animator& a, std::string s) { a.Play(s); })
        .Method("CrossFade", [](Animator& a, std::string s, float d) { a.CrossFade(s, d); })
        .Method("IsName", [](Animator& a, int layer,
                             std::string s) { return a.GetCurrentAnimatorStateInfo(layer).IsName(s); })
        .Method("SetLayerWeight", [](Animator& a, int layer, float w) { a.SetLayerWeight(layer, w); });
}

void Animator::OnCreate() {
    // A graph given through SetGraph before creation takes precedence over the controller's path.
    if (!graph_ && !controller.empty())
        graph_ = Application::Current().Get<AnimationLibrary>().LoadGraph(controller.path);
    InitLayers();
}

void Animator::OnPreload() {
    if (!controller.empty()) Application::Current().Get<AnimationLibrary>().LoadGraph(controller.path);
}

void Animator::OnEnable() { Application::Current().Get<AnimationSystem>().Add(*this); }
void Animator::OnDisable() {
    // Looks the system up without creating it, since disabling can happen when there is none.
    if (auto* s = Application::Current().Find<AnimationSystem>()) s->Remove(*this);
}

void Animator::SetGraph(std::shared_ptr<const AnimatorGraph> graph) {
    graph_ = std::move(graph);
    InitLayers();
}

void Animator::InitLayers() {
    // Tells a Flush in progress that its remaining calls belong to a previous graph.
    ++runs_;
    retired_ = std::move(layers_);  // a behaviour of the old graph may be the one giving the new
    layers_.clear();
    values_.clear();
    bindings_.clear();
    entered_ = false;
    if (!graph_) return;
    // Values sit at the same index as the graph's parameters, and conditions, blends and speeds
    // use that index directly.
    for (auto& p : graph_->parameters) values_.push_back(p.defaultValue);
    for (size_t li = 0; li < graph_->layers.size(); ++li) {
        const AnimatorLayer& L = graph_->layers[li];
        LayerRun run;
        // The base layer ignores its stored weight, because the other layers are blended on top of
        // it.
        run.weight = li == 0 ? 1.f : L.weight;
        // An index outside the list is pulled to the nearest state: with three states, 7 becomes 2
        // and -1 becomes 0.
        run.cur.state = std::clamp(L.defaultState, 0, static_cast<int>(L.states.size()) - 1);
        for (auto& st : L.states) {
            auto& list = run.behaviours.emplace_back();
            // Behaviours are cloned for this animator because the graph can be shared, and their
            // fields must not be.
            for (size_t b = 0; b < st.behaviours.size(); ++b)
                list.push_back(st.behaviourTypes[b]->clone(*st.behaviours[b]));
        }
        layers_.push_back(std::move(run));
    }
    // The new layers have no bone masks yet; dropping the skeleton makes Ready build them before
    // the next pose.
    skeleton_ = nullptr;
}

// Finds the skeleton on demand and prepares what depends on its rig. It is tried again on each
// Advance, so a skeleton or rig that arrives late is picked up, and one that is destroyed is
// searched for anew.
bool Animator::Ready() {
    if (!graph_ || layers_.empty()) return false;
    Skeleton* sk = skeleton_.get();
    if (!sk || !sk->rigData()) {
        sk = GetComponentInChildren<Skeleton>();
        if (!sk || !sk->rigData()) return false;
        skeleton_ = sk;
        // Cached bindings are bone indices of the former skeleton and mean nothing for this one.
        bindings_.clear();
        const Rig& rig = *sk->rigData();
        size_t n = rig.bones.size();
        for (size_t li = 0; li < layers_.size(); ++li) {
            const auto& mask = graph_->layers[li].mask;
            auto& m = layers_[li].mask;
            // An empty mask lets the layer drive the whole skeleton. Otherwise the bones start
            // excluded, and each named root brings in its subtree; a name the rig does not have
            // adds nothing.
            m.assign(n, mask.empty() ? 1 : 0);
            for (const std::string& root : mask)
                if (int r = rig.Find(root); r >= 0)
                    for (size_t b = 0; b < n; ++b)
                        if (rig.InSubtree(static_cast<int>(b), r)) m[b] = 1;
        }
        for (auto* v : {&pose_, &layerPose_, &nextPose_, &scratch_}) v->resize(n);
    }
    return true;
}

// ---- Parameters -----------------------------------------------------------------------------------

int Animator::Parameter(std::string_view name) const {
    int i = graph_ ? graph_->FindParameter(name) : -1;
    // The insertion succeeds just once per name, so a missing parameter used every frame warns a
    // single time. Index -1 makes the setters do nothing and the getters return zero.
    if (i < 0 && warned_.insert(std::string(name)).second)
        Log::Warning("{}: the animator has no parameter \"{}\"", gameObject().name(), name);
    return i;
}

bool Animator::HasParameter(std::string_view name) const {
    return graph_ && graph_->FindParameter(name) >= 0;
}

void Animator::SetFloat(std::string_view name, float value) {
    if (int i = Parameter(name); i >= 0) values_[i] = value;
}
void Animator::SetInteger(std::string_view name, int value) {
    // The four parameter types share float storage, so whole numbers are exact up to 16777216.
    if (int i = Parameter(name); i >= 0) values_[i] = static_cast<float>(value);
}
void Animator::SetBool(std::string_view name, bool value) {
    if (int i = Parameter(name); i >= 0) values_[i] = value ? 1.f : 0.f;
}
// Stays set until a transition with a condition on it is taken, or until ResetTrigger.
void Animator::SetTrigger(std::string_view name) { SetBool(name, true); }
void Animator::ResetTrigger(std::string_view name) { SetBool(name, false); }
float Animator::GetFloat(std::string_view name) const {
    int i = Parameter(name);
    return i < 0 ? 0.f : values_[i];
}
int Animator::GetInteger(std::string_view name) const {
    // Rounds to nearest instead of cutting off: 2.6 reads as 3.
    return static_cast<int>(std::lround(GetFloat(name)));
}
bool Animator::GetBool(std::string_view name) const { return GetFloat(name) != 0; }

// ---- States ---------------------------------------------------------------------------------------

const AnimatorState& Animator::StateOf(int layer, const StateRun& r) const {
    return graph_->layers[layer].states[r.state];
}

// Chooses the two neighbouring motions for the blend parameter and the share t of the second; a of
// -1 means that the state has no motion. Thresholds must ascend. With thresholds 0, 2 and 6 and a
// value of 3, the result is motions 1 and 2 with t = (3 - 2) / (6 - 2) = 0.25. Values beyond
// either end use the end motion alone.
Animator::Mix Animator::MixOf(const AnimatorState& s) const {
    Mix m;
    int n = static_cast<int>(s.motions.size());
    if (n == 0) return m;
    m.a = m.b = 0;
    if (n == 1 || s.blendParameter < 0) return m;
    float v = values_[s.blendParameter];
    if (v <= s.motions.front().threshold) return m;
    if (v >= s.motions.back().threshold) {
        m.a = m.b = n - 1;
        return m;
    }
    int i = 0;
    while (i + 2 < n && v >= s.motions[i + 1].threshold) ++i;
    m.a = i;
    m.b = i + 1;
    float lo = s.motions[i].threshold, hi = s.motions[i + 1].threshold;
    // Equal thresholds would divide by zero, so the first of the pair is taken.
    m.t = hi > lo ? (v - lo) / (hi - lo) : 0;
    return m;
}

// Seconds that one pass of the state takes, blended like the motions: clips of 1 s and 2 s at t =
// 0.25 give 1.25 s. A missing motion or clip counts as one second, which keeps state time running.
float Animator::LengthOf(const AnimatorState& s) const {
    Mix m = MixOf(s);
    if (m.a < 0) return 1;
    auto len = [&](int i) { return s.motions[i].clip ? s.motions[i].clip->length : 1.f; };
    return len(m.a) * (1 - m.t) + len(m.b) * m.t;
}

float Animator::SpeedOf(const AnimatorState& s) const {
    return s.speed * (s.speedParameter >= 0 ? values_[s.speedParameter] : 1.f);
}

AnimatorStateInfo Animator::Info(int layer, const StateRun& r) const {
    AnimatorStateInfo info;
    if (!graph_ || layer < 0 || layer >= layerCount() || r.state < 0) return info;
    const AnimatorState& s = StateOf(layer, r);
    info.state = &s;
    info.normalizedTime = r.time;
    info.length = LengthOf(s);
    info.speed = SpeedOf(s);
    Mix m = MixOf(s);
    // A blend has no single loop setting, so the motion with the greater share decides; at exactly
    // half it is the second.
    const AnimatorMotion* main = m.a < 0 ? nullptr : &s.motions[m.t < 0.5f ? m.a : m.b];
    info.loop = main && main->clip && main->clip->loop;
    return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    if (layer < 0 || layer >= layerCount()) return {};
    return Info(layer, layers_[layer].cur);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
    if (layer < 0 || layer >= layerCount()) return {};
    return Info(layer, layers_[layer].next);
}

bool Animator::IsInTransition(int layer) const {
    // A next state of -1 is how a layer marks that no fade is running.
    return layer >= 0 && layer < layerCount() && layers_[layer].next.state >= 0;
}

int Animator::GetLayerIndex(std::string_view name) const {
    if (!graph_) return -1;
    for (size_t i = 0; i < graph_->layers.size(); ++i)
        if (graph_->layers[i].name == name) return static_cast<int>(i);
    return -1;
}

float Animator::GetLayerWeight(int layer) const {
    return layer >= 0 && layer < layerCount() ? layers_[layer].weight : 0.f;
}

void Animator::SetLayerWeight(int layer, float weight) {
    // The base layer always counts in full.
    if (layer > 0 && layer < layerCount()) layers_[layer].weight = Clamp01(weight);
}

void Animator::Enter(int layer, StateRun& r, int state, float offset) {
    // Time and previous time start equal, and the fresh flag tells StepState and SampleClip that
    // nothing has been played yet. The behaviours are queued here, not called, so Begin can finish
    // changing the layer first.
    r = {state, offset, offset, true};
    pending_.push_back({Pending::Enter, layer, state, nullptr});
}

// Starts a change of state. During a fade the old state's Exit is queued when the fade ends, in
// UpdateLayer; an immediate change queues Exit and then Enter here.
void Animator::Begin(int layer, int state, float duration, float offset) {
    LayerRun& lr = layers_[layer];
    if (lr.next.state >= 0) {
        // Interrupted: the state being faded into becomes the one faded from.
        pending_.push_back({Pending::Exit, layer, lr.cur.state, nullptr});
        // The half-faded state moves up with its time intact, and its earlier source leaves the
        // blend at once.
        lr.cur = lr.next;
        lr.next.state = -1;
    }
    if (duration <= 0) {
        pending_.push_back({Pending::Exit, layer, lr.cur.state, nullptr});
        Enter(layer, lr.cur, state, offset);
        return;
    }
    Enter(layer, lr.next, state, offset);
    lr.fade = 0;
    lr.fadeDuration = duration;
}

void Animator::Play(std::string_view state, int layer, float normalizedTime) {
    // A duration of zero makes Begin replace the current state without a fade.
    CrossFade(state, 0, layer, normalizedTime);
}

void Animator::CrossFade(std::string_view state, float duration, int layer, float normalizedTime) {
    if (!graph_) return;
    // A negative layer means the first layer that has the state; a given layer is the only one
    // searched.
    for (int li = layer < 0 ? 0 : layer; li < layerCount(); ++li) {
        int s = graph_->layers[li].FindState(state);
        if (s >= 0) {
            Begin(li, s, duration, normalizedTime);
            // During an update the calls wait for Advance to flush them, after the pose is
            // written. Outside one they are delivered before this returns.
            if (!updating_) Flush();
            return;
        }
        if (layer >= 0) break;
    }
    Log::Warning("{}: the animator has no state \"{}\"", gameObject().name(), state);
}

// ---- The frame ------------------------------------------------------------------------------------

void Animator::StepState(int layer, StateRun& r, float dt) {
    const AnimatorState& s = StateOf(layer, r);
    // Events fire in the interval after prev up to and including time. Nudging prev just below the
    // start lets an event placed exactly at the entry time fire, which it otherwise would not.
    r.prev = r.fresh ? std::nextafter(r.time, -1e30f) : r.time;
    r.fresh = false;
    // State time counts passes, not seconds: 0.1 s at speed 1 in a 2 s state adds 0.05. The floor
    // on the length avoids dividing by zero.
    r.time += dt * SpeedOf(s) / std::max(LengthOf(s), 1e-4f);
    // Events of the state's main motion, once for every pass over their time.
    Mix m = MixOf(s);
    if (m.a < 0) return;
    const AnimationClip* clip = s.motions[m.t < 0.5f ? m.a : m.b].clip.get();
    if (!clip) return;
    for (const AnimationEvent& e : clip->events) {
        float at = e.time / clip->length;
        if (clip->loop) {
            // Counts the passes on which the event's time was crossed. For an event at 0.5, going
            // from 0.9 to 2.1 gives first = 1 and last = 1, so it fires once, at 1.5. Passes
            // before time zero are dropped, a single step queues at most eight, and backward play
            // queues none.
            float first = std::floor(r.prev - at) + 1, last = std::floor(r.time - at);
            for (float k = std::max(first, 0.f), n = 0; k <= last && n < 8; ++k, ++n)
                pending_.push_back({Pending::Event, layer, r.state, &e});
        } else if (r.prev < at && at <= r.time) {
            pending_.push_back({Pending::Event, layer, r.state, &e});
        }
    }
}

bool Animator::Holds(const AnimatorTransition& t, const StateRun& from,
                     const AnimatorState& fromState) const {
    // For a looping motion, an exit time below 1 refers to every pass. The second test catches a
    // step that jumps over it: with exit time 0.75, moving from 0.7 to 1.1 leaves a fraction of
    // 0.1, but the floors are 0 and -1, so it counts as reached. Exit times of 1 or more, and
    // motions that do not loop, compare the total time.
    if (t.hasExitTime) {
        Mix m = MixOf(fromState);
        bool loop = m.a >= 0 && fromState.motions[m.a].clip && fromState.motions[m.a].clip->loop;
        bool reached = !loop || t.exitTime >= 1
                           ? from.time >= t.exitTime
                           : Fraction(from.time) >= t.exitTime ||
                                 std::floor(from.time - t.exitTime) > std::floor(from.prev - t.exitTime);
        if (!reached) return false;
    }
    // Every condition must pass; an empty list passes, leaving the exit time, if used, to decide
    // alone.
    for (const AnimatorCondition& c : t.conditions) {
        float v = values_[c.parameter];
        bool ok = false;
        switch (c.mode) {
            case ConditionMode::If:
                ok = v != 0;
                break;
            case ConditionMode::IfNot:
                ok = v == 0;
                break;
            case ConditionMode::Greater:
                ok = v > c.threshold;
                break;
            case ConditionMode::Less:
                ok = v < c.threshold;
                break;
            case ConditionMode::Equals:
                // Rounded before comparing, since whole numbers are stored as floats.
                ok = std::lround(v) == std::lround(c.threshold);
                break;
            case ConditionMode::NotEqual:
                ok = std::lround(v) != std::lround(c.threshold);
                break;
        }
        if (!ok) return false;
    }
    return true;
}

// Advances the layer's states, completes a finished fade and then starts at most one transition.
// Because the stepping comes first, exit times are judged on this frame's time.
void Animator::UpdateLayer(int layer, float dt) {
    LayerRun& lr = layers_[layer];
    const AnimatorLayer& L = graph_->layers[layer];
    StepState(layer, lr.cur, dt);
    if (lr.next.state >= 0) {
        StepState(layer, lr.next, dt);
        lr.fade += dt;
        if (lr.fade >= lr.fadeDuration) {
            pending_.push_back({Pending::Exit, layer, lr.cur.state, nullptr});
            // The target keeps the time it reached during the fade, so its motion continues
            // without a jump.
            lr.cur = lr.next;
            lr.next.state = -1;
        }
    }
    auto take = [&](const AnimatorTransition& t) {
        // Triggers are used up as the transition is taken. Layers share the values, so a trigger
        // consumed by layer 0 already reads as zero when layer 1 is updated in the same frame.
        for (const AnimatorCondition& c : t.conditions)
            if (graph_->parameters[c.parameter].type == ParameterType::Trigger) values_[c.parameter] = 0;
        Begin(layer, t.to, t.duration, t.offset);
    };
    for (const AnimatorTransition& t : L.anyState) {
        // These transitions are tested during a fade too and can interrupt it. Without the
        // comparison, a condition that stays true would restart the same target again and again;
        // toSelf allows exactly that.
        int towards = lr.next.state >= 0 ? lr.next.state : lr.cur.state;
        if (t.to == towards && !t.toSelf) continue;
        if (Holds(t, lr.cur, StateOf(layer, lr.cur))) return take(t);
    }
    // A state's own transitions wait until the fade into another state is over. After that the
    // first one that holds wins, so their order in the graph is their priority.
    if (lr.next.state >= 0) return;
    for (const AnimatorTransition& t : StateOf(layer, lr.cur).transitions)
        if (Holds(t, lr.cur, StateOf(layer, lr.cur))) return take(t);
}

const std::vector<int>& Animator::Binding(const AnimationClip& clip) {
    // Cached by the clip's address, so bone names are looked up once per clip and skeleton. Curves
    // whose bone is missing keep a negative index, which SampleClip skips.
    for (auto& [c, b] : bindings_)
        if (c == &clip) return b;
    std::vector<int> b;
    for (auto& curve : clip.curves) b.push_back(skeleton_->FindBone(curve.bone));
    bindings_.emplace_back(&clip, std::move(b));
    return bindings_.back().second;
}

void Animator::SampleClip(const AnimationClip& clip, const StateRun& r, const std::vector<char>& mask,
                          std::vector<BonePose>& out, float rootWeight) {
    const std::vector<int>& bind = Binding(clip);
    const Skeleton& sk = *skeleton_;
    float t = clip.ClipTime(r.time);
    for (size_t c = 0; c < bind.size(); ++c) {
        int b = bind[c];
        if (b < 0 || !mask[b]) continue;
        out[b] = clip.Sample(c, t, sk.bindPose(b));
        // Bone 0 carries the root motion. Its offset is taken out of the pose and collected in
        // rootDelta_, so the travel is not shown twice.
        if (b == 0 && clip.rootMotion) {
            // The root's travel moves the object instead of the hips.
            vec3 now = clip.RootOffset(c, t);
            out[b].position -= now;
            // A state entered after this frame's StepState has played no time yet, so it
            // contributes a pose but no travel.
            if (rootWeight > 0 && !r.fresh) {
                vec3 before = clip.RootOffset(c, clip.ClipTime(r.prev));
                vec3 d = now - before;
                if (clip.loop) {
                    float loops = std::floor(r.time) - std::floor(r.prev);
                    // Adds a full clip's travel for each wrap. With a steady 2 m per pass, going
                    // from 0.9 to 1.1 gives 0.2 - 1.8 + 2 = 0.4 m; without this the object would
                    // jump back by 1.6 m.
                    d += loops * (clip.RootOffset(c, clip.length) - clip.RootOffset(c, 0));
                }
                rootDelta_ += d * rootWeight;
            }
        }
    }
}

void Animator::SampleState(int layer, const StateRun& r, std::vector<BonePose>& out,
                           std::vector<BonePose>& scratch, float rootWeight) {
    const Skeleton& sk = *skeleton_;
    const auto& mask = layers_[layer].mask;
    // Starting from the bind pose keeps bones without a curve from showing what the reused buffer
    // held before.
    for (size_t b = 0; b < out.size(); ++b)
        if (mask[b]) out[b] = sk.bindPose(static_cast<int>(b));
    const AnimatorState& s = StateOf(layer, r);
    Mix m = MixOf(s);
    if (m.a < 0) {
        // In an upper layer, a state without motion lets the pose of the layers below through, so
        // fading to or from it fades the layer itself out or in. In the base layer it leaves the
        // bind pose.
        if (layer > 0)
            for (size_t b = 0; b < out.size(); ++b)
                if (mask[b]) out[b] = pose_[b];
        return;
    }
    const AnimationClip* a = s.motions[m.a].clip.get();
    const AnimationClip* b = s.motions[m.b].clip.get();
    if (m.a == m.b || m.t <= 0 || !b) {
        if (a) SampleClip(*a, r, mask, out, rootWeight);
        return;
    }
    // Both clips are sampled at the same state time, which keeps walk and run cycles of different
    // lengths in step. Their root shares, 1 - t and t, add up to the weight passed in.
    if (a) SampleClip(*a, r, mask, out, rootWeight * (1 - m.t));
    for (size_t i = 0; i < scratch.size(); ++i)
        if (mask[i]) scratch[i] = sk.bindPose(static_cast<int>(i));
    SampleClip(*b, r, mask, scratch, rootWeight * m.t);
    for (size_t i = 0; i < out.size(); ++i)
        if (mask[i]) out[i] = BlendPose(out[i], scratch[i], m.t);
}

void Animator::WritePose() {
    Skeleton& sk = *skeleton_;
    for (int i = 0; i < sk.boneCount(); ++i) {
        Transform* t = sk.bone(i);
        if (!t) continue;
        const BonePose& p = pose_[i];
        // Setters are called only for values that differ, so bones at rest are not written again.
        if (t->localPosition() != p.position) t->SetLocalPosition(p.position);
        if (t->localRotation() != p.rotation) t->SetLocalRotation(p.rotation);
        if (t->localScale() != p.scale) t->SetLocalScale(p.scale);
    }
}

void Animator::Advance(float seconds) {
    // Behaviours replaced by InitLayers are released here, because one of them may have been the
    // caller that replaced the graph.
    retired_.clear();
    if (!Ready()) return;
    // Behaviours and events wait for the pose; a throw on the way leaves them for the next call.
    struct Updating {
        bool& flag;
        explicit Updating(bool& f) : flag(f) { flag = true; }
        ~Updating() { flag = false; }
    } updating(updating_);
    if (!entered_) {
        entered_ = true;
        // Queued before the layers are updated, so a transition taken in this first frame puts its
        // Exit after the default state's Enter.
        for (int li = 0; li < layerCount(); ++li)
            pending_.push_back({Pending::Enter, li, layers_[li].cur.state, nullptr});
    }
    float dt = seconds * speed;
    // The layers are stepped before any is sampled, so blends see the parameters as the
    // transitions left them.
    for (int li = 0; li < layerCount(); ++li) UpdateLayer(li, dt);

    rootDelta_ = vec3(0);
    for (int li = 0; li < layerCount(); ++li) {
        LayerRun& lr = layers_[li];
        float w = li == 0 ? 1.f : lr.weight;
        // A layer without weight is left out of the pose, but its states and events have already
        // advanced above.
        if (w <= 0) continue;
        // A settled state without motion would only blend the lower pose with itself.
        if (li > 0 && lr.next.state < 0 && StateOf(li, lr.cur).motions.empty()) continue;
        float fade = lr.next.state >= 0 ? Clamp01(lr.fade / std::max(lr.fadeDuration, 1e-6f)) : 0.f;
        // Only the base layer moves the object. Its two states share the travel by the fade: at
        // fade 0.25 the old state gives 0.75 of its step and the new one 0.25.
        float root = li == 0 ? 1.f : 0.f;
        SampleState(li, lr.cur, li == 0 ? pose_ : layerPose_, scratch_, root * (1 - fade));
        auto& target = li == 0 ? pose_ : layerPose_;
        if (lr.next.state >= 0) {
            SampleState(li, lr.next, nextPose_, scratch_, root * fade);
            for (size_t b = 0; b < target.size(); ++b)
                if (lr.mask[b]) target[b] = BlendPose(target[b], nextPose_[b], fade);
        }
        // Layers go on in ascending order, each blended over the result so far, so at full weight
        // a later layer replaces the earlier ones on its masked bones.
        if (li > 0)
            for (size_t b = 0; b < pose_.size(); ++b)
                if (lr.mask[b]) pose_[b] = BlendPose(pose_[b], layerPose_[b], w);
    }
    WritePose();

    // The hooks below may destroy this animator, so its members are used again only after the
    // handle resolves.
    Handle self = handle();
    // Turns the travel from the skeleton's space into the world's. The value is kept even when
    // applyRootMotion is off and the object stays where it is.
    deltaPosition_ = skeleton_->transform().TransformVector(rootDelta_);
    deltaRotation_ = quat(1, 0, 0, 0);
    if (applyRootMotion && deltaPosition_ != vec3(0))
        transform().SetPosition(transform().position() + deltaPosition_);
    auto& world = Application::Current().world();
    {
        // The inner block ends before RunIK, so the list is given back and can be borrowed again
        // there.
        HandleList hs(*this);
        for (Handle h : hs.list)
            if (auto* c = static_cast<Component*>(Resolve(h)); c && c->enabled())
                world.Guard(*c, "OnAnimatorMove", [&] { Hooks::AnimatorMove(*c); });
    }
    if (!Resolve(self)) return;
    RunIK();
    if (!Resolve(self)) return;
    updating_ = false;  // what the calls below start is called at once
    Flush();
}

// Borrows the animator's spare list; a nested use finds it empty and fills storage of its own.
// Handles are listed because a hook may add or destroy components during the walk.
Animator::HandleList::HandleList(Animator& a) : owner(&a), self(a.handle()), list(std::move(a.handles_)) {
    list.clear();
    for (auto& c : a.gameObject().components()) list.push_back(c->handle());
}

Animator::HandleList::~HandleList() {
    // Given back only while the animator lives (a hook may have destroyed it at once).
    if (Resolve(self)) owner->handles_ = std::move(list);
}

void Animator::RunIK() {
    // The weights start at zero each frame, so the OnAnimatorIK hooks must set them every time,
    // while goal positions and rotations persist. Weights set for one IK layer also stay in force
    // for the later ones in the same frame.
    for (auto& g : goals_) g.positionWeight = g.rotationWeight = 0;
    for (auto& h : hints_) h.weight = 0;
    lookWeight_ = 0;
    Handle self = handle();
    auto& world = Application::Current().world();
    for (int li = 0; li < layerCount(); ++li) {
        if (!graph_->layers[li].ik) continue;
        {
            HandleList hs(*this);
            for (Handle h : hs.list)
                if (auto* c = static_cast<Component*>(Resolve(h)); c && c->enabled())
                    world.Guard(*c, "OnAnimatorIK", [&] { Hooks::AnimatorIK(*c, li); });
        }
        if (!Resolve(self) || !skeleton_) return;
        Skeleton& sk = *skeleton_;
        if (lookWeight_ > 0) {
            // The clamp narrows the allowed turn: 0 permits 180 degrees, 0.5 permits 90 and 1
            // permits none.
            float limit = 180 * (1 - Clamp01(lookClamp_));
            // The chest turns before the head and takes half of the body share: with weight 1 and
            // body weight 0.5 it gets 0.25. The limbs come later still, so their goals are solved
            // against the turned torso.
            if (Transform* chest = sk.GetBoneTransform(HumanBone::Chest))
                ApplyLookAt(*chest, lookAt_, lookWeight_ * lookBody_ * 0.5f, limit);
            if (Transform* head = sk.GetBoneTransform(HumanBone::Head))
                ApplyLookAt(*head, lookAt_, lookWeight_ * lookHead_, limit);
        }
        for (int g = 0; g < 4; ++g) {
            // The goal's number selects its row in kLimbs and its hint, so the orders of IKGoal,
            // IKHint and the table must agree.
            const Goal& goal = goals_[g];
            if (goal.positionWeight <= 0 && goal.rotationWeight <= 0) continue;
            Transform* upper = sk.GetBoneTransform(kLimbs[g][0]);
            Transform* lower = sk.GetBoneTransform(kLimbs[g][1]);
            Transform* end = sk.GetBoneTransform(kLimbs[g][2]);
            if (!upper || !lower || !end) continue;
            std::optional<vec3> hint;
            if (hints_[g].weight > 0) hint = hints_[g].position;
            ApplyTwoBoneIK(*upper, *lower, *end, goal.position, goal.positionWeight, hint, hints_[g].weight);
            // The end bone is turned last, because bending the limb above it would carry its
            // rotation along.
            if (goal.rotationWeight > 0)
                end->SetRotation(glm::slerp(end->rotation(), goal.rotation, Clamp01(goal.rotationWeight)));
        }
    }
}

void Animator::Flush() {
    Handle self = handle();
    // The queue is emptied before anything is called, so a behaviour that starts another state
    // fills a new queue and does not disturb this walk.
    auto calls = std::move(pending_);
    pending_.clear();
    // The calls belong to this run of the graph; a graph given in their course ends them.
    std::shared_ptr<const AnimatorGraph> graph = graph_;
    const int run = runs_;
    // True once the animator is destroyed or InitLayers has run again; either way the layers and
    // behaviours walked here are no longer current.
    auto gone = [&] { return !Resolve(self) || runs_ != run; };
    for (const Pending& p : calls) {
        if (gone()) return;
        if (p.kind == Pending::Event) {
            gameObject().SendMessage(p.event->function, std::any(p.event->text));
            continue;
        }
        if (p.layer >= layerCount() || p.state < 0) continue;
        AnimatorStateInfo info;
        // Only the state is filled in; time, length and speed keep their defaults, so behaviours
        // that need them must ask the animator.
        info.state = &graph_->layers[p.layer].states[p.state];
        auto& behaviours = layers_[p.layer].behaviours[p.state];
        for (auto& b : behaviours) {
            auto call = [&] {
                if (p.kind == Pending::Enter)
                    b->OnStateEnter(*this, info, p.layer);
                else
                    b->OnStateExit(*this, info, p.layer);
            };
            Application::Current().world().Guard(*this, "a state behaviour", call);
            // Checked after every behaviour, before the loop touches a list that the call may have
            // replaced.
            if (gone()) return;
        }
    }
}

// ---- IK -------------------------------------------------------------------------------------------

void Animator::SetIKPosition(IKGoal goal, vec3 position) { goals_[int(goal)].position = position; }
void Animator::SetIKRotation(IKGoal goal, quat rotation) { goals_[int(goal)].rotation = rotation; }
// Weights are clamped to 0 … 1 on entry, which the pose and rotation blends in RunIK rely on.
void Animator::SetIKPositionWeight(IKGoal goal, float w) { goals_[int(goal)].positionWeight = Clamp01(w); }
void Animator::SetIKRotationWeight(IKGoal goal, float w) { goals_[int(goal)].rotationWeight = Clamp01(w); }
void Animator::SetIKHintPosition(IKHint hint, vec3 position) { hints_[int(hint)].position = position; }
void Animator::SetIKHintPositionWeight(IKHint hint, float w) { hints_[int(hint)].weight = Clamp01(w); }

// The fourth weight is accepted but not used. The overall weight is reset before the hooks run, so
// a call made outside OnAnimatorIK has no effect on the pose.
void Animator::SetLookAtWeight(float weight, float bodyWeight, float headWeight, float, float clampWeight) {
    lookWeight_ = Clamp01(weight);
    lookBody_ = Clamp01(bodyWeight);
    lookHead_ = Clamp01(headWeight);
    lookClamp_ = Clamp01(clampWeight);
}

Skeleton* Animator::skeleton() const {
    Skeleton* sk = skeleton_.get();
    // Before Ready has stored a skeleton, each call searches the children and caches nothing.
    return sk ? sk : GetComponentInChildren<Skeleton>();
}

Transform* Animator::GetBoneTransform(HumanBone bone) const {
    Skeleton* sk = skeleton();
    return sk ? sk->GetBoneTransform(bone) : nullptr;
}

}  // namespace ct
