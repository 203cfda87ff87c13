#pragma once
// Builds tasks from asset descriptions for a host (a tree or a state machine), binding their variable
// fields to the host's variables as it goes. While a builder lives, variable names in task fields
// are resolved through it. A tree asset's build can be noted as a plan, from which the builder of a
// later instance makes the same tasks without the text.
#include <memory>
#include <string>
#include <vector>

#include "platform/tree/tree_instance.h"
#include "platform/tree/tree_plan.h"

namespace ct {

class TreeReference;

struct TaskBuilder : detail::VarScope {
    TaskBuilder(TaskHost& host, std::vector<std::unique_ptr<Task>>& tasks, ReadContext& ctx);
    ~TaskBuilder() override;
    TaskBuilder(const TaskBuilder&) = delete;
    TaskBuilder& operator=(const TaskBuilder&) = delete;

    void Bind(VarBase& field, const Json& j, ReadContext& ctx) override;
    void Hold(VarBase& field, std::shared_ptr<SharedVariable> constant) override;
    /// Adds an asset's variables to the host's; a name the host has already must be of the same kind.
    void AddVariables(const Json& asset);
    /// Builds a tree asset's nodes under `parent` (or as the root).
    void BuildAsset(const Json& asset, ParentTask* parent);
    /// One task description, with its children; none when it cannot be made.
    Task* BuildNode(const Json& j, ParentTask* parent, bool asChild = true);
    /// Completes `plan` from what was built: the tasks' places and field values, the variables.
    void FinishPlan();
    /// Builds the tasks and variables of a plan, as the asset's text would.
    void BuildPlan(const TreePlan& plan);

    TaskHost& host;
    std::vector<std::unique_ptr<Task>>& tasks;  ///< where every built task goes, depth first
    ReadContext& ctx;
    std::vector<std::string> stack;  ///< tree assets being built, for references that loop
    TreePlan* plan = nullptr;        ///< where the build is noted, when it is to be kept

private:
    Task* Add(std::unique_ptr<Task> task, ParentTask* parent, bool asChild = true);
    void BuildReferences(TreeReference& ref);
    void NoteVarField(const VarBase& field, int variable, std::shared_ptr<SharedVariable> held);
    detail::VarScope* previous_;
    Task* reading_ = nullptr;  ///< the task whose fields are being read
};

/// The file of a tree or graph asset, as errors name it ("resources/BT/npc.json").
std::string TreeAssetFile(std::string_view path);

}  // namespace ct
