/*
 * Builds behaviour trees from JSON assets or from noted plans, then runs them a frame at a time. A
 * TaskBuilder appends the tasks depth first to one flat list, so a subtree is the index range from
 * a task to its lastIndex_; plans, watches and aborts rely on that numbering. A text build can be
 * noted as a TreePlan, from which Load makes later instances. Each Tick first re-tests the watched
 * conditions, which may interrupt a running branch, and then runs the root. Contacts go to running
 * tasks and to watched conditions, with cached lists that leave out tasks whose type lacks the
 * hook.
 */
#include "platform/tree/tree_instance.h"

#include <algorithm>
#include <bit>
#include <filesystem>

#include "platform/assets/assets.h"
#include "platform/core/application.h"
#include "platform/scene/game_object.h"
#include "platform/tree/composites.h"
#include "platform/tree/task_builder.h"
#include "platform/tree/tree_plan.h"

namespace ct {

// ---- Host -------------------------------------------------------------------------------------------

GameObject* TaskHost::object() const { return object_.get(); }

void TaskHost::SendEvent(std::string_view name, std::span<const std::any> args) {
    // A listener may add listeners (a task starting on the event); those hear the next event.
    const size_t n = listeners_.size();
    // The bound is the size from before the first call, so listeners added meanwhile are not
    // reached.
    for (size_t i = 0; i < n; ++i) {
        // Taken by value: a listener that adds another may make the list move its elements, and
        // the callable being run must outlive that.
        auto listener = listeners_[i];
        listener(name, args);
    }
}

// Replaces a tree variable and points every field bound to its slot at the new object. Fields
// bound to globals or holding constants have no entry in `bindings`, so they keep what they have.
// A null variable is ignored.
void TaskHost::SetVariable(std::shared_ptr<SharedVariable> variable) {
    if (!variable) return;
    variable->isShared = true;
    int index = variables_.Set(variable);
    for (auto& b : bindings)
        if (b.variable == index) b.field->Bind(variable);
}

// ---- Building ---------------------------------------------------------------------------------------

namespace {
// Keys of a node that are not read as task fields by their plain name. A task field that shares
// one of these names has to be given inside "fields".
const char* const kNodeKeys[] = {"type", "name", "children", "conditional", "comment", "fields"};

}  // namespace

// Falls back to a made-up file name when the resource is not found, so an error about a missing
// tree still names a place: "BT/npc" gives "resources/BT/npc.json".
std::string TreeAssetFile(std::string_view path) {
    auto& assets = Application::Current().assets();
    if (assets.FindResource(path)) return assets.ResourceFileName(path);
    return "resources/" + std::string(path) + ".json";
}

// Installs itself as the current variable scope and remembers the one before. Builders may
// therefore nest, as long as they are destroyed in reverse order of their making.
TaskBuilder::TaskBuilder(TaskHost& h, std::vector<std::unique_ptr<Task>>& t, ReadContext& c)
    : host(h), tasks(t), ctx(c), previous_(std::exchange(detail::CurrentVarScope(), this)) {}

TaskBuilder::~TaskBuilder() { detail::CurrentVarScope() = previous_; }

// Resolves a named variable and binds the field to it. The checks come before field.Bind, so on an
// error the field keeps what it held and nothing is noted.
void TaskBuilder::Bind(VarBase& field, const Json& j, ReadContext& c) {
    const bool global = j.contains("global");
    const Json& name = global ? j["global"] : j["var"];
    // The size test rejects an object with a second key, such as both "var" and "global".
    if (!name.is_string() || j.size() != 1) return c.Error("expected {\"var\": name} or {\"global\": name}");
    std::string n = name.get<std::string>();
    std::shared_ptr<SharedVariable> v;
    int index = -1;
    if (global) {
        v = GlobalVariables::Current().FindShared(n);
        if (!v) return c.Error("no global variable \"" + n + "\"");
    } else {
        index = host.variables_.IndexOf(n);
        if (index < 0) return c.Error("no variable \"" + n + "\"");
        v = host.variables_.all()[index];
    }
    // A null kind means that the field takes any variable. Kinds are compared by address, so each
    // kind must have a single SharedKind object.
    if (field.kind() && &v->kind() != field.kind())
        return c.Error("variable \"" + n + "\" is a " + v->kind().name + ", not a " + field.kind()->name);
    field.Bind(v);
    // A global leaves index at -1 and gets no binding, so SetVariable on the host does not
    // redirect it.
    if (index >= 0) host.bindings.push_back({&field, index});
    // A tree variable is noted by index alone, because each instance has its own copy; a global is
    // noted by pointer, because instances share it.
    if (plan) NoteVarField(field, index, index >= 0 ? nullptr : std::move(v));
}

// A null constant marks the field as none, through VarBase::Bind. It is still noted, so that a
// planned instance gets the none as well instead of the field's default.
void TaskBuilder::Hold(VarBase& field, std::shared_ptr<SharedVariable> constant) {
    field.Bind(constant);
    if (plan) NoteVarField(field, -1, std::move(constant));
}

// Notes the field as a task index and an offset within that task, which lets BuildPlan find the
// same member in another instance. reading_ must be the task that contains the field.
void TaskBuilder::NoteVarField(const VarBase& field, int variable, std::shared_ptr<SharedVariable> held) {
    plan->varFields.push_back(
        {reading_->index_, TreePlan::OffsetOf(*reading_, field), variable, std::move(held)});
}

/// Adds an asset's variables to the tree's; a name the tree has already must be of the same kind.
void TaskBuilder::AddVariables(const Json& asset) {
    if (!asset.contains("variables")) return;
    ReadContext::Scope s(ctx, "variables");
    // Read into a table of their own first, so that each can be compared with the host's variable
    // of that name before anything is replaced.
    VariableTable declared;
    ReadVariables(asset["variables"], declared, ctx);
    for (auto& v : declared.all()) {
        if (SharedVariable* existing = host.variables_.Find(v->name())) {
            if (&existing->kind() != &v->kind()) {
                ReadContext::Scope n(ctx, v->name());
                ctx.Error("is a " + v->kind().name + " here but a " + existing->kind().name +
                          " in the tree that uses this one");
            }
            // The host's variable wins along with its value: if the using tree has a float at 100
            // and this asset declares the same name at 5, it stays 100.
            continue;
        }
        host.variables_.Set(v);
    }
}

/// Builds an asset's nodes under `parent` (or as the root).
void TaskBuilder::BuildAsset(const Json& asset, ParentTask* parent) {
    if (!asset.is_object()) return ctx.Error("expected a tree: {\"variables\": ..., \"nodes\": [...]}");
    for (auto& [key, v] : asset.items())
        if (key != "variables" && key != "nodes" && key != "comment") {
            ReadContext::Scope s(ctx, key);
            ctx.Error("unknown field \"" + key + "\"");
        }
    AddVariables(asset);
    if (!asset.contains("nodes") || !asset["nodes"].is_array() || asset["nodes"].empty())
        return ctx.Error("a tree needs \"nodes\": a list of at least one task");
    const Json& nodes = asset["nodes"];
    ParentTask* into = parent;
    // Several top-level nodes are wrapped in a Sequence, so the asset still adds a single child or
    // root. The wrapper takes an index too: as root it is 0 and the first node is 1.
    if (nodes.size() > 1) {
        auto seq = TaskTypeOf<Sequence>().Create();
        into = static_cast<ParentTask*>(Add(std::move(seq), parent, true));
    }
    for (size_t i = 0; i < nodes.size(); ++i) {
        ReadContext::Scope s(ctx, "nodes[" + std::to_string(i) + "]");
        // The result is not needed: a node that fails has reported its error, and the loop goes on
        // so that one load reports the errors of the others too.
        BuildNode(nodes[i], into);
    }
    // The wrapper did not go through BuildNode, so its range is closed here. With three leaves
    // under a root wrapper there are 4 tasks, and lastIndex_ becomes 3.
    if (into != parent) into->lastIndex_ = static_cast<int>(tasks.size()) - 1;
}

// Gives the task its index, which is its place in `tasks`; a parent must therefore be added before
// its descendants. The plan gets one node per task here, which keeps plan->nodes[i] and tasks[i]
// in step.
Task* TaskBuilder::Add(std::unique_ptr<Task> task, ParentTask* parent, bool asChild) {
    task->host_ = &host;
    task->index_ = static_cast<int>(tasks.size());
    task->lastIndex_ = task->index_;
    task->parent_ = parent;
    Task* raw = task.get();
    tasks.push_back(std::move(task));
    if (parent) (asChild ? parent->children_ : parent->owned_).push_back(raw);
    if (plan) plan->nodes.emplace_back();
    return raw;
}

// Returns null when the type is missing, unknown or abstract. Errors in fields or children are put
// in ctx and the task is still returned, so a non-null result does not mean that the node was free
// of errors.
Task* TaskBuilder::BuildNode(const Json& j, ParentTask* parent, bool asChild) {
    if (!j.is_object() || !j.contains("type") || !j["type"].is_string()) {
        ctx.Error("expected a task: {\"type\": ..., fields ...}");
        return nullptr;
    }
    std::string typeName = j["type"].get<std::string>();
    const TaskType* type = TaskType::Find(typeName);
    if (!type || type->IsAbstract()) {
        ReadContext::Scope s(ctx, "type");
        ctx.Error(type ? "\"" + typeName + "\" is not a task that can be made"
                       : "unknown task \"" + typeName + "\"");
        return nullptr;
    }
    Task* task = Add(type->Create(), parent, asChild);
    if (j.contains("name") && j["name"].is_string()) task->label_ = j["name"].get<std::string>();
    void* self = type->cast_(task);
    // Building a child overwrites reading_, so this node's fields have to be read before its
    // condition, children and references are built.
    reading_ = task;
    auto readField = [&](const std::string& key, const Json& value) {
        ReadContext::Scope s(ctx, key);
        const FieldInfo* f = type->FindField(key);
        if (!f) return ctx.Error("unknown field \"" + key + "\" of " + typeName);
        // If the count grows during the read, the field noted itself through Bind or Hold.
        // Otherwise an entry with an empty value is added, which FinishPlan fills.
        const size_t varFields = plan ? plan->varFields.size() : 0;
        f->read(self, value, ctx);
        // A variable field is noted as it binds; any other is kept with the value it was read to.
        if (plan && plan->varFields.size() == varFields) plan->nodes[task->index_].fields.push_back({f, {}});
    };
    for (auto& [key, value] : j.items())
        if (std::find(std::begin(kNodeKeys), std::end(kNodeKeys), key) == std::end(kNodeKeys))
            readField(key, value);
    // Fields whose names are node keys ("type", "name", …) are given in "fields".
    if (auto it = j.find("fields"); it != j.end()) {
        ReadContext::Scope s(ctx, "fields");
        if (!it->is_object())
            ctx.Error("expected an object of fields");
        else
            for (auto& [key, value] : it->items()) readField(key, value);
    }
    auto* p = task->isParent_ ? static_cast<ParentTask*>(task) : nullptr;
    // The condition is built with asChild false: it goes to owned_, is not run as a child and does
    // not count towards the child limits. It comes before the children, so its index is the
    // evaluator's plus one.
    if (auto* eval = dynamic_cast<ConditionalEvaluator*>(task)) {
        ReadContext::Scope s(ctx, "conditional");
        if (!j.contains("conditional")) {
            ctx.Error("a ConditionalEvaluator needs a \"conditional\" task");
        } else if (Task* c = BuildNode(j["conditional"], eval, false)) {
            eval->condition_ = c;
            if (c->isParent_) ctx.Error("the condition must be a task without children");
        }
    } else if (j.contains("conditional")) {
        ReadContext::Scope s(ctx, "conditional");
        ctx.Error("only a ConditionalEvaluator takes a \"conditional\"");
    }
    if (j.contains("children")) {
        ReadContext::Scope s(ctx, "children");
        const Json& children = j["children"];
        if (!p) {
            ctx.Error(typeName + " takes no children");
        } else if (!children.is_array()) {
            ctx.Error("expected a list of tasks");
        } else {
            for (size_t i = 0; i < children.size(); ++i) {
                ReadContext::Scope c(ctx, "[" + std::to_string(i) + "]");
                BuildNode(children[i], p);
            }
        }
    }
    auto* ref = dynamic_cast<TreeReference*>(task);
    // Works from ref.trees, which is filled by the field reading above. The referenced trees'
    // tasks follow any children written in the node itself.
    if (ref) BuildReferences(*ref);
    if (p) {
        // Counted as written, so that a child in error is not reported as missing too.
        size_t n = ref ? ref->trees.size() : 0;
        if (j.contains("children") && j["children"].is_array()) n += j["children"].size();
        // A negative MaxChildren means no upper limit. For a Decorator with the inherited minimum
        // of 1, both 0 and 2 children are errors.
        if (static_cast<int>(n) < p->MinChildren() ||
            (p->MaxChildren() >= 0 && static_cast<int>(n) > p->MaxChildren()))
            ctx.Error(typeName + (p->MaxChildren() == 1 ? " takes exactly one child" : " needs a child"));
    }
    // Everything added since this task is below it, so the newest task is its last descendant. A
    // task at index 4 with two leaf children gets 6; a leaf gets its own index.
    task->lastIndex_ = static_cast<int>(tasks.size()) - 1;
    return task;
}

// Expands each referenced asset in place, as children of `ref`. `stack` holds the paths now being
// built, from the outermost tree inwards, so A using B using A is an error, while naming B twice
// side by side is fine because its path is popped in between.
void TaskBuilder::BuildReferences(TreeReference& ref) {
    for (size_t i = 0; i < ref.trees.size(); ++i) {
        ReadContext::Scope s(ctx, "trees[" + std::to_string(i) + "]");
        const std::string& path = ref.trees[i];
        if (std::find(stack.begin(), stack.end(), path) != stack.end()) {
            ctx.Error("\"" + path + "\" uses itself");
            continue;
        }
        auto& assets = Application::Current().assets();
        std::string error;
        const Json* asset = assets.FindResource(path) ? assets.LoadResourceJson(path, &error) : nullptr;
        if (!asset) {
            ctx.Error(error.empty() ? "no tree \"" + path + "\"" : error);
            continue;
        }
        // The referenced asset's errors name its own file and places.
        std::string file = std::exchange(ctx.file, TreeAssetFile(path));
        // The place is emptied for the nested asset and put back after it, so later errors of this
        // asset point into its own text again.
        std::vector<std::string> place = std::exchange(ctx.place, {});
        stack.push_back(path);
        BuildAsset(*asset, &ref);
        stack.pop_back();
        ctx.place = std::move(place);
        ctx.file = std::move(file);
    }
}

// Needs a build without errors, since it expects the notes to match the tasks. It runs before
// Awake, so the values kept are those from the asset and the types' defaults, not what OnAwake
// made of them.
void TaskBuilder::FinishPlan() {
    plan->variables.assign(host.variables_.all().begin(), host.variables_.all().end());
    for (size_t i = 0; i < tasks.size(); ++i) {
        const Task& task = *tasks[i];
        TreePlan::Node& node = plan->nodes[i];
        node.type = task.type_;
        node.label = task.label_;
        if (const ParentTask* p = task.parent_) {
            node.parent = p->index_;
            // An owned task is recognised by its presence in the parent's owned_ list; BuildPlan
            // then adds it the same way and sets it as the evaluator's condition.
            node.condition = std::find(p->owned_.begin(), p->owned_.end(), &task) != p->owned_.end();
        }
        node.lastIndex = task.lastIndex_;
        void* self = task.type_->cast_(tasks[i].get());
        for (auto& [field, value] : node.fields) value = field->get(self);
    }
}

// Repeats a build from the plan without parsing or checks. Variables come first because fields
// refer to them by index, and nodes are in depth-first order, so a node's parent is already in
// `tasks` when the node is made.
void TaskBuilder::BuildPlan(const TreePlan& from) {
    for (const auto& v : from.variables) host.variables_.Set(v->Clone());
    tasks.reserve(from.nodes.size());
    for (const TreePlan::Node& node : from.nodes) {
        auto* parent = node.parent < 0 ? nullptr : static_cast<ParentTask*>(tasks[node.parent].get());
        Task* task = Add(node.type->Create(), parent, !node.condition);
        task->label_ = node.label;
        task->lastIndex_ = node.lastIndex;
        void* self = node.type->cast_(task);
        for (const auto& [field, value] : node.fields) field->set(self, value);
        // The cast relies on BuildNode, where a ConditionalEvaluator is the one parent that builds
        // a task with asChild false.
        if (node.condition) static_cast<ConditionalEvaluator*>(parent)->condition_ = task;
    }
    const auto& variables = host.variables_.all();
    for (const TreePlan::VarField& v : from.varFields) {
        VarBase& field = TreePlan::FieldAt(*tasks[v.task], v.offset);
        if (v.variable >= 0) {
            field.Bind(variables[v.variable]);
            host.bindings.push_back({&field, v.variable});
        } else {
            // A constant is cloned so that instances do not write to each other's value, while a
            // global stays the shared object. A null `held` leaves the field marked as none.
            field.Bind(v.held && !v.held->isGlobal ? v.held->Clone() : v.held);
        }
    }
}

std::unique_ptr<TreeInstance> TreeInstance::Build(const Json& asset, std::string_view path, GameObject* owner,
                                                  ReadContext& ctx, TreePlan* plan) {
    auto tree = std::make_unique<TreeInstance>();
    tree->path_ = std::string(path);
    tree->object_ = owner;
    // Compared with the count after the build, so errors already in ctx from earlier work do not
    // fail this tree.
    const size_t before = ctx.errors.size();
    {
        TaskBuilder builder(*tree, tree->tasks_, ctx);
        builder.plan = plan;
        // The tree's own path starts the stack, so a reference back to it is caught as a loop.
        builder.stack.push_back(std::string(path));
        builder.BuildAsset(asset, nullptr);
        if (plan && ctx.errors.size() == before) builder.FinishPlan();
    }
    // A failed tree is dropped before Awake, so none of its tasks sees OnAwake.
    if (ctx.errors.size() != before) return nullptr;
    tree->Awake();
    return tree;
}

std::unique_ptr<TreeInstance> TreeInstance::Build(const TreePlan& plan, std::string_view path,
                                                  GameObject* owner) {
    auto tree = std::make_unique<TreeInstance>();
    tree->path_ = std::string(path);
    tree->object_ = owner;
    {
        ReadContext none;  // a plan is kept only of an asset without errors
        TaskBuilder builder(*tree, tree->tasks_, none);
        builder.BuildPlan(plan);
    }
    tree->Awake();
    return tree;
}

// Sets up one running flag per task, by index, so it must follow the whole build. OnAwake is left
// out when there is no owner object, as when an asset is only checked.
void TreeInstance::Awake() {
    running_.assign(tasks_.size(), 0);
    runningByIndex_ = &running_;
    if (object())
        for (auto& t : tasks_) t->OnAwake();
}

// Builds from the asset's text with no owner, noting the build in `plan` when one is given. A
// missing or unreadable asset adds an error to ctx and gives null.
std::unique_ptr<TreeInstance> TreeInstance::LoadText(std::string_view path, ReadContext& ctx,
                                                     TreePlan* plan) {
    std::string error;
    ctx.file = TreeAssetFile(path);
    auto& assets = Application::Current().assets();
    const Json* asset = assets.FindResource(path) ? assets.LoadResourceJson(path, &error) : nullptr;
    if (!asset) {
        ctx.errors.push_back({ctx.file, "", error.empty() ? "no tree \"" + std::string(path) + "\"" : error});
        return nullptr;
    }
    return Build(*asset, path, nullptr, ctx, plan);
}

// Goes through the plan store instead of building from the text itself; without a plan the result
// is null, and ctx is what the lookup was given for errors.
std::unique_ptr<TreeInstance> TreeInstance::Load(std::string_view path, GameObject* owner, ReadContext& ctx) {
    auto plan = TreePlans::Current().Find(path, ctx);
    return plan ? Build(*plan, path, owner) : nullptr;
}

// Builds the tree without an owner and throws it away; what matters is the error list, which is
// empty when the build succeeded.
std::vector<AssetError> CheckTreeAsset(std::string_view path) {
    ReadContext ctx;
    TreeInstance::LoadText(path, ctx);
    return ctx.errors;
}

TreeInstance::~TreeInstance() {
    // Tasks go first: they may hold the host's variables and listeners.
    listeners_.clear();
    tasks_.clear();
}

// Gives the first match in depth-first order. A task without a label of its own answers to its
// type's name, so duplicates are likely there.
Task* TreeInstance::FindTask(std::string_view label) const {
    for (auto& t : tasks_)
        if (t->label() == label) return t.get();
    return nullptr;
}

// ---- Running ----------------------------------------------------------------------------------------

Composite* TreeInstance::WatchingComposite(Task& condition, TaskStatus& s, Task*& branch) {
    // Climbs from the condition to the nearest composite, turning `s` at each decorator passed.
    // `branch` ends as the composite's direct child on that path: with a decorator that swaps
    // success and failure in between, Success becomes Failure and branch is the decorator. A
    // decorator that does more than turn the answer ends the search with null.
    branch = &condition;
    ParentTask* p = condition.parent();
    while (p && !dynamic_cast<Composite*>(p)) {
        if (!p->Turn(s)) return nullptr;
        branch = p;
        p = p->parent();
    }
    auto* comp = static_cast<Composite*>(p);
    if (!comp || comp->abortType == AbortType::None || comp->IsParallel()) return nullptr;
    return comp;
}

// Records a finished condition's answer as its composite sees it, with the decorators applied, so
// Reevaluate can compare like with like. A condition has at most one watch.
void TreeInstance::OnFinished(Task& task) {
    if (!task.IsConditional()) return;
    TaskStatus s = task.status();
    Task* branch = nullptr;
    Composite* comp = WatchingComposite(task, s, branch);
    if (!comp) return;
    auto it =
        std::find_if(watches_.begin(), watches_.end(), [&](const Watch& w) { return w.condition == &task; });
    if (it != watches_.end()) {
        it->status = s;
        return;
    }
    // Keeps the watches in index order, so that conditions earlier in the tree are re-tested
    // first: with watches at 2 and 7, a condition at 5 goes between them.
    auto at = std::find_if(watches_.begin(), watches_.end(),
                           [&](const Watch& w) { return w.condition->index() > task.index(); });
    watches_.insert(at, {&task, branch, comp, s});
}

namespace {
int ChildIndex(const ParentTask& p, const Task& c) {
    auto& ch = p.children();
    return static_cast<int>(std::find(ch.begin(), ch.end(), &c) - ch.begin());
}
bool Has(AbortType t, AbortType part) { return t == part || t == AbortType::Both; }
}  // namespace

void TreeInstance::Reevaluate() {
    for (size_t i = 0; i < watches_.size();) {
        Watch& w = watches_[i];
        Composite* comp = w.composite;
        auto* above = dynamic_cast<Composite*>(comp->parent());
        // A watch lasts while its composite or the composite directly above it runs. After an
        // erase, i stays put because the next watch has moved into its slot.
        if (!comp->running() && !(above && above->running())) {
            watches_.erase(watches_.begin() + static_cast<long>(i));
            continue;
        }
        const int own = comp->PositionOf(ChildIndex(*comp, *w.branch));
        // Self applies once the composite has moved past the condition's branch: with the branch
        // at position 0 and the child at 2 running, 2 > 0 holds. A CurrentPosition of -1 rules it
        // out.
        const bool self =
            comp->running() && Has(comp->abortType, AbortType::Self) && comp->CurrentPosition() > own;
        int abovePos = -1;
        bool lower = false;
        // LowerPriority applies when this composite has ended and the one directly above now runs
        // a later child. A decorator between the two makes `above` null, so no such abort happens.
        if (!comp->running() && above && above->running() && !above->IsParallel() &&
            Has(comp->abortType, AbortType::LowerPriority)) {
            abovePos = above->PositionOf(ChildIndex(*above, *comp));
            lower = above->CurrentPosition() > abovePos;
        }
        if (!self && !lower) {
            ++i;
            continue;
        }
        // The condition is tested by OnUpdate alone, without OnStart or OnEnd. Running is no final
        // answer and counts as Failure.
        TaskStatus s = w.condition->OnUpdate();
        if (s == TaskStatus::Running) s = TaskStatus::Failure;
        // The same decorators as in WatchingComposite turn the answer, so that it is comparable
        // with the stored status.
        for (ParentTask* p = w.condition->parent(); p != comp; p = p->parent()) p->Turn(s);
        if (s == w.status) {
            ++i;
            continue;
        }
        // The condition changed: interrupt the running branch and go back to the condition's.
        ParentTask* target = self ? static_cast<ParentTask*>(comp) : above;
        const int from = self ? w.branch->index() : comp->index();
        // The target itself keeps running; its children are ended first, and then ResumeAt sends
        // it back to the condition's position, where the Run of this same tick picks up.
        for (Task* c : target->children()) Abort(*c);
        target->ResumeAt(self ? own : abovePos);
        const int last = target->lastIndex_;
        // Forgets the watches from the re-entered branch to the end of the target; conditions that
        // run again are watched anew. With a branch at 3 and a last index of 9, a watch at 1
        // stays. `w` must not be used after this, since the entries move.
        std::erase_if(watches_, [&](const Watch& x) {
            return x.condition->index() >= from && x.condition->index() <= last;
        });
        return;  // one interruption a frame: the highest-priority condition wins
    }
}

TaskStatus TreeInstance::Tick() {
    Task* r = root();
    // A finished tree keeps giving its final status until Stop clears finished_.
    if (!r || finished_) return status_;
    ++tick_;
    ticking_ = true;
    TaskStatus s;
    try {
        Reevaluate();
        s = Run(*r);
    } catch (...) {
        // Without this reset a later Restart would still be put off, as if a tick were under way.
        ticking_ = false;
        throw;
    }
    ticking_ = false;
    // A restart asked for during the tick is carried out here, once no task is on the call stack.
    // It overrides even a tree that has just finished: the caller gets Running, and the next Tick
    // starts from the root.
    if (restartRequested_) {
        restartRequested_ = false;
        Stop();
        return TaskStatus::Running;
    }
    if (s != TaskStatus::Running) {
        finished_ = true;
        status_ = s;
    } else {
        status_ = TaskStatus::Running;
    }
    return s;
}

// Interrupts what runs and returns the tree to its state before the first tick, except that tick_
// goes on and variables are not reset.
void TreeInstance::Stop() {
    if (Task* r = root()) Abort(*r);
    watches_.clear();
    finished_ = false;
    status_ = TaskStatus::Inactive;
}

void TreeInstance::Restart() {
    // Stopping at once would end tasks in the middle of their own OnUpdate, so during a tick the
    // request is just noted.
    if (ticking_)
        restartRequested_ = true;
    else
        Stop();
}

// Passes the news to the running tasks but keeps no paused state; Tick does not look at it.
void TreeInstance::Pause(bool paused) {
    ForEachRunning([paused](Task& t) { t.OnPause(paused); });
}

void TreeInstance::ForEachRunning(const std::function<void(Task&)>& f) const {
    for (auto& t : tasks_)
        if (t->running()) f(*t);
}

// Gives the cached list of tasks that may act on one hook. `hook` must be a single bit, whose
// position picks the slot: 1 gives 0, 8 gives 3, 32 gives 5. The cache stands while
// TaskType::learned() is unchanged; null tells the caller to walk all tasks.
const TreeInstance::Hearers* TreeInstance::HearersOf(uint8_t hook) const {
    Hearers& h = hearers_[std::countr_zero(hook) % 6];
    const uint64_t learned = TaskType::learned();
    if (h.learned == learned) return &h;
    if (passing_ > 0) return nullptr;  // an outer call walks the list
    h.tasks.clear();
    h.indices.clear();
    for (auto& t : tasks_)
        if (t->Hears(hook)) {
            h.tasks.push_back(t.get());
            h.indices.push_back(t->index());
        }
    h.learned = learned;
    return &h;
}

// Calls `f` on the running tasks that hear the hook, then on watched conditions that are not
// running, so a condition is not picked by both parts. The depth count is lowered by a destructor,
// so a throwing hook does not block rebuilding the lists for good.
void TreeInstance::ForEachListening(uint8_t hook, const std::function<void(Task&)>& f) const {
    struct Passing {
        int& depth;
        explicit Passing(int& d) : depth(++d) {}
        ~Passing() { --depth; }
    };
    // A task whose type lacks the hook would do nothing with the contact.
    if (const Hearers* hearers = HearersOf(hook)) {
        const Passing passing(passing_);
        // Hears is asked again because a call earlier in this walk may have marked the task's type
        // as lacking the hook.
        for (Task* t : hearers->tasks)
            if (t->running() && t->Hears(hook)) f(*t);
    } else {
        for (auto& t : tasks_)
            if (t->running() && t->Hears(hook)) f(*t);
    }
    // Copied: a contact hook may change what is watched.
    std::vector<Task*> watched;
    for (const Watch& w : watches_) {
        if (!w.condition->Hears(hook)) continue;
        auto* above = dynamic_cast<Composite*>(w.composite->parent());
        // The same test of life as in Reevaluate, which may not yet have dropped a dead watch.
        bool live = w.composite->running() || (above && above->running());
        if (live && !w.condition->running()) watched.push_back(w.condition);
    }
    for (Task* t : watched) f(*t);
}

// Tells whether ForEachListening would find a task to call, without calling it. The two must use
// the same conditions, or contacts would be lost or prepared for nobody.
bool TreeInstance::Hears(uint8_t hook) const {
    if (const Hearers* hearers = HearersOf(hook)) {
        // Reads the flat running flags by index instead of visiting each task object.
        for (const int i : hearers->indices)
            if (running_[i]) return true;  // each of a list that stands hears
    } else {
        for (auto& t : tasks_)
            if (t->running() && t->Hears(hook)) return true;
    }
    for (const Watch& w : watches_) {
        if (!w.condition->Hears(hook)) continue;
        auto* above = dynamic_cast<Composite*>(w.composite->parent());
        if ((w.composite->running() || (above && above->running())) && !w.condition->running()) return true;
    }
    return false;
}

}  // namespace ct
