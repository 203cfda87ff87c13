/*
 * Runs a behaviour tree asset as a component of a game object. Load builds a TreeInstance and
 * fills its object variables; Start then enters the component in TreeSystem, whose phase callback
 * ticks the listed trees each frame. started_ means the component is in that list and has a tree,
 * while paused_ keeps it listed but unticked. Tasks may stop, replace or destroy trees during a
 * tick, so the list is cleared of dead entries only after the loop.
 */
#include "platform/tree/behavior_tree.h"

#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/scene/game_object.h"

namespace ct {

void TreeObjectValue::Describe(Type<TreeObjectValue>& type) {
    type.Field("variable", &TreeObjectValue::variable)
        .Field("object", &TreeObjectValue::object)
        .Field("component", &TreeObjectValue::component);
}

// By name, DisableBehavior stops the tree rather than pausing it, and SendEvent carries no
// arguments.
void BehaviorTree::Describe(Type<BehaviorTree>& type) {
    type.Field("asset", &BehaviorTree::asset)
        .Field("objects", &BehaviorTree::objects)
        .Field("startWhenEnabled", &BehaviorTree::startWhenEnabled)
        .Field("restartWhenComplete", &BehaviorTree::restartWhenComplete)
        .Field("pauseWhenDisabled", &BehaviorTree::pauseWhenDisabled)
        .Method("SetAsset", [](BehaviorTree& t, std::string path) { t.SetAsset(std::move(path)); })
        .Method("EnableBehavior", &BehaviorTree::EnableBehavior)
        .Method("DisableBehavior", [](BehaviorTree& t) { t.DisableBehavior(false); })
        .Method("Restart", &BehaviorTree::Restart)
        .Method("SendEvent", [](BehaviorTree& t, std::string name) { t.SendEvent(name); });
}
CT_COMPONENT(BehaviorTree);

// The new tree is built before the old one is touched, so a failed load leaves the old tree and
// its running state as they were. A bad object entry is only logged, and the load still succeeds.
bool BehaviorTree::Load() {
    ReadContext ctx;
    auto tree = TreeInstance::Load(asset, &gameObject(), ctx);
    for (auto& e : ctx.errors) Log::Error("{}: {}", gameObject().name(), e.ToText());
    if (!tree) return false;
    if (started_) TreeSystem::Current().Remove(*this);
    started_ = paused_ = false;
    tree_ = std::move(tree);
    loaded_ = asset;
    for (const TreeObjectValue& entry : objects) {
        SharedVariable* v = tree_->variables().Find(entry.variable);
        GameObject* o = entry.object.get();
        if (!v) {
            Log::Error("{}: the tree has no variable \"{}\"", gameObject().name(), entry.variable);
            continue;
        }
        std::any value;
        // The variable's own type decides what is stored. Transform and GameObject variables
        // ignore entry.component; for others an empty name means the game object itself, and an
        // unknown type or missing object gives a null reference.
        if (dynamic_cast<SharedTransform*>(v)) {
            value = Ref<Transform>(o ? &o->transform() : nullptr);
        } else if (dynamic_cast<SharedGameObject*>(v)) {
            value = Ref<GameObject>(o);
        } else if (entry.component.empty()) {
            value = Ref<Object>(o);
        } else {
            const TypeInfo* type = TypeInfo::Find(entry.component);
            value = Ref<Object>(o && type ? o->GetComponent(*type) : nullptr);
        }
        try {
            v->SetValue(value);
        } catch (const std::exception& e) {
            Log::Error("{}: variable \"{}\": {}", gameObject().name(), entry.variable, e.what());
        }
    }
    return true;
}

// `asset` keeps the new path even when loading fails; as loaded_ then differs from it, the next
// OnEnable may try again.
bool BehaviorTree::SetAsset(std::string path) {
    asset = std::move(path);
    if (!Load()) return false;
    if (isActiveAndEnabled() && startWhenEnabled) Start();
    return true;
}

// Only resets and lists the tree; its first tick comes from TreeSystem.
void BehaviorTree::Start() {
    if (!tree_) return;
    tree_->Stop();
    started_ = true;
    paused_ = false;
    TreeSystem::Current().Add(*this);
}

void BehaviorTree::OnEnable() {
    // Resuming comes before the startWhenEnabled test, so a paused tree goes on where it was even
    // if it doesn't start by itself.
    if (paused_) {
        paused_ = false;
        tree_->Pause(false);
        return;
    }
    if (!startWhenEnabled || asset.empty()) return;
    if ((!tree_ || loaded_ != asset) && !Load()) return;
    Start();
}

void BehaviorTree::OnDisable() {
    if (!started_) return;
    if (pauseWhenDisabled) {
        paused_ = true;
        tree_->Pause(true);
        return;
    }
    DisableBehavior(false);
}

void BehaviorTree::OnDestroy() {
    // Must precede clearing started_, which tells whether there is an entry to remove.
    if (started_) TreeSystem::Current().Remove(*this);
    started_ = false;
    if (tree_) tree_->Stop();
    tree_.reset();
}

void BehaviorTree::EnableBehavior() {
    if (paused_) {
        paused_ = false;
        tree_->Pause(false);
        return;
    }
    // Loads only when there is no tree yet; unlike OnEnable, it doesn't compare `asset` with
    // loaded_.
    if (!tree_ && !asset.empty() && !Load()) return;
    if (!started_) Start();
}

// Pausing leaves started_ set and the list entry in place; stopping clears both, so a later
// EnableBehavior starts the tree afresh.
void BehaviorTree::DisableBehavior(bool pause) {
    if (!started_ || !tree_) return;
    if (pause) {
        paused_ = true;
        tree_->Pause(true);
        return;
    }
    tree_->Stop();
    started_ = paused_ = false;
    TreeSystem::Current().Remove(*this);
}

void BehaviorTree::Restart() {
    if (!tree_) return;
    if (!started_) return Start();
    tree_->Restart();
}

TaskStatus BehaviorTree::status() const { return tree_ ? tree_->status() : TaskStatus::Inactive; }

SharedVariable* BehaviorTree::GetVariable(std::string_view name) const {
    return tree_ ? tree_->variables().Find(name) : nullptr;
}

// Shares ownership, so the variable outlives a tree that Load replaces, which GetVariable's plain
// pointer doesn't promise.
std::shared_ptr<SharedVariable> BehaviorTree::GetSharedVariable(std::string_view name) const {
    return tree_ ? tree_->variables().FindShared(name) : nullptr;
}

bool BehaviorTree::SetVariableValue(std::string_view name, const std::any& value) {
    SharedVariable* v = GetVariable(name);
    if (!v) {
        Log::Error("{}: the tree has no variable \"{}\"", gameObject().name(), name);
        return false;
    }
    try {
        v->SetValue(value);
        return true;
    } catch (const std::exception& e) {
        Log::Error("{}: variable \"{}\": {}", gameObject().name(), name, e.what());
        return false;
    }
}

void BehaviorTree::SetVariable(std::shared_ptr<SharedVariable> variable) {
    if (tree_ && variable) tree_->SetVariable(std::move(variable));
}

void BehaviorTree::SendEventArgs(std::string_view name, std::span<const std::any> args) {
    if (tree_) tree_->SendEvent(name, args);
}

void BehaviorTree::TickTree() {
    if (!tree_ || paused_) return;
    // A finished tree without restartWhenComplete stays listed and keeps its status. With it, the
    // tree is stopped and ticked again in the same call.
    if (tree_->finished()) {
        if (!restartWhenComplete) return;
        tree_->Stop();
    }
    tree_->Tick();
}

// Each hook passes its contact just to the tasks listening for that bit. paused_ isn't tested, so
// a paused tree still forwards contacts.
#define CT_FORWARD_CONTACT(Hook, Arg, Bit)                                                \
    void BehaviorTree::Hook(Arg c) {                                                      \
        if (tree_ && started_) tree_->ForEachListening(Bit, [&](Task& t) { t.Hook(c); }); \
    }
CT_FORWARD_CONTACT(OnTriggerEnter, Collider&, kContactTriggerEnter)
CT_FORWARD_CONTACT(OnTriggerStay, Collider&, kContactTriggerStay)
CT_FORWARD_CONTACT(OnTriggerExit, Collider&, kContactTriggerExit)
CT_FORWARD_CONTACT(OnCollisionEnter, const Collision&, kContactCollisionEnter)
CT_FORWARD_CONTACT(OnCollisionStay, const Collision&, kContactCollisionStay)
CT_FORWARD_CONTACT(OnCollisionExit, const Collision&, kContactCollisionExit)
#undef CT_FORWARD_CONTACT

bool BehaviorTree::HearsNow(uint32_t hook) const {
    // Only the two stay hooks are filtered. The others get bit 0 and answer true, even without a
    // tree.
    const uint8_t bit = hook == kHookTriggerStay     ? kContactTriggerStay
                        : hook == kHookCollisionStay ? kContactCollisionStay
                                                     : 0;
    if (!bit) return true;
    return tree_ && started_ && tree_->Hears(bit);
}

SharedVariable* FindTreeVariable(const GameObject& object, std::string_view name) {
    auto* tree = object.GetComponent<BehaviorTree>();
    return tree ? tree->GetVariable(name) : nullptr;
}

// ---- The tree phase ---------------------------------------------------------------------------------

TreeSystem::TreeSystem() {
    phase_ = Application::Current().AddPhase(Phase::Trees, [this] { TickAll(); });
}

TreeSystem::~TreeSystem() {
    if (auto* app = Application::TryCurrent()) app->RemovePhase(phase_);
}

TreeSystem& TreeSystem::Current() { return Application::Current().Get<TreeSystem>(); }

void TreeSystem::Add(BehaviorTree& tree) {
    Ref<BehaviorTree> r(tree);
    if (std::find(trees_.begin(), trees_.end(), r) == trees_.end()) trees_.push_back(r);
}

void TreeSystem::Remove(BehaviorTree& tree) {
    Ref<BehaviorTree> r(tree);
    // Entries are nulled, not erased, because a task may call this while TickAll walks the list by
    // index. Erasing entry 0 during its own tick would move entry 1 to 0, and the loop, going on
    // to 1, would skip it.
    for (auto& t : trees_)
        if (t == r) t = nullptr;
}

void TreeSystem::TickAll() {
    // Trees started during the phase run from the next frame.
    const size_t n = trees_.size();
    for (size_t i = 0; i < n; ++i) {
        BehaviorTree* t = trees_[i].get();
        if (!t || !t->isActiveAndEnabled()) continue;
        // A task may load another asset or destroy the component during the tick; this copy keeps
        // the ticking instance alive until it returns, and its path available for the log.
        std::shared_ptr<TreeInstance> keep = t->tree_;
        try {
            t->TickTree();
        } catch (const std::exception& e) {
            // Looked up again because `t` may have been destroyed before the exception arrived.
            // The loop then goes on, so one failing tree doesn't stop the others.
            BehaviorTree* live = trees_[i].get();
            Log::Exception("{}: tree \"{}\": {}", live ? live->gameObject().name() : "(destroyed)",
                           keep ? keep->path() : "", e.what());
        }
    }
    std::erase_if(trees_, [](const Ref<BehaviorTree>& t) { return !t; });
}

}  // namespace ct
