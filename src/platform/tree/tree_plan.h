#pragma once
// What a tree asset builds to, worked out once per resource path from its text and the text of the
// trees it uses: each task's type, label and place, its fields as read, the tree's variables with
// their start values, and what each variable field of a task is bound to. Giving an object its tree
// makes the tasks from the plan, without reading the asset or looking a type, field or variable up
// by name; the instance equals one built from the text, and shares no state with other instances.
#include <any>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/text.h"
#include "platform/tree/task.h"

namespace ct {

struct TreePlan {
    struct Node {
        const TaskType* type = nullptr;
        std::string label;
        int parent = -1;         ///< the parent's index; -1 for the root
        bool condition = false;  ///< its parent's (an evaluator's) condition, not one of its children
        int lastIndex = -1;      ///< the last of its descendants
        /// Its fields other than variable fields, with the values the asset gave them, as read.
        std::vector<std::pair<const FieldInfo*, std::any>> fields;
    };
    /// A variable field of a task, as read: bound to a tree variable, or holding a global variable,
    /// a constant of its own (each instance gets a copy) or nothing (marked as none).
    struct VarField {
        int task = -1;
        std::ptrdiff_t offset = 0;  ///< of the field in its task (tasks of one type are laid out alike)
        int variable = -1;          ///< the tree variable's index; -1 when not bound to one
        std::shared_ptr<SharedVariable> held;
    };

    std::vector<std::shared_ptr<const SharedVariable>> variables;  ///< the tree's, with start values
    std::vector<Node> nodes;                                       ///< by task index, depth first
    std::vector<VarField> varFields;                               ///< in the order they were read

    // A variable field is found again in a new task of the same type by its place in the object: the
    // loader sees it only as a VarBase, through the field's reader.
    static std::ptrdiff_t OffsetOf(const Task& task, const VarBase& field) {
        return reinterpret_cast<const std::byte*>(&field) - reinterpret_cast<const std::byte*>(&task);
    }
    static VarBase& FieldAt(Task& task, std::ptrdiff_t offset) {
        return *reinterpret_cast<VarBase*>(reinterpret_cast<std::byte*>(&task) + offset);
    }
};

/// The plans of the tree assets of a run, by resource path. An asset with errors gets none: each
/// load reads it again and reports its errors as the first did. Dropped with the asset cache, so that
/// files changed since are read.
class TreePlans {
public:
    static TreePlans& Current();
    /// The plan of a tree asset; none, with the errors in `ctx`, when it does not build.
    std::shared_ptr<const TreePlan> Find(std::string_view path, ReadContext& ctx);

private:
    TextMap<std::shared_ptr<const TreePlan>> plans_;
    uint64_t generation_ = 0;  ///< of the asset cache that the plans were read from
};

}  // namespace ct
