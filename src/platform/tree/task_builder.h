#pragma once
// Builds tasks from asset descriptions for a host (a tree or a state machine), binding their variable
// fields to the host's variables as it goes. While a builder lives, variable names in task fields
// are resolved through it.
#include <memory>
#include <string>
#include <vector>

#include "platform/tree/tree_instance.h"

namespace ct {

class TreeReference;

struct TaskBuilder : detail::VarScope {
    TaskBuilder(TaskHost& host, std::vector<std::unique_ptr<Task>>& tasks, ReadContext& ctx);
    ~TaskBuilder() override;
    TaskBuilder(const TaskBuilder&) = delete;
    TaskBuilder& operator=(const TaskBuilder&) = delete;

    void Bind(VarBase& field, const Json& j, ReadContext& ctx) override;
    /// Adds an asset's variables to the host's; a name the host has already must be of the same kind.
    void AddVariables(const Json& asset);
    /// Builds a tree asset's nodes under `parent` (or as the root).
    void BuildAsset(const Json& asset, ParentTask* parent);
    /// One task description, with its children; none when it cannot be made.
    Task* BuildNode(const Json& j, ParentTask* parent, bool asChild = true);

    TaskHost& host;
    std::vector<std::unique_ptr<Task>>& tasks;  ///< where every built task goes, depth first
    ReadContext& ctx;
    std::vector<std::string> stack;  ///< tree assets being built, for references that loop

private:
    Task* Add(std::unique_ptr<Task> task, ParentTask* parent, bool asChild = true);
    void BuildReferences(TreeReference& ref);
    detail::VarScope* previous_;
};

/// The file of a tree or graph asset, as errors name it ("resources/BT/npc.json").
std::string TreeAssetFile(std::string_view path);

}  // namespace ct
