/*
 * Hands out one shared plan per resource path, filled in by a full trial load of the tree on the
 * first request.
 */
#include "platform/tree/tree_plan.h"

#include "platform/assets/assets.h"
#include "platform/core/application.h"
#include "platform/tree/tree_instance.h"

namespace ct {

TreePlans& TreePlans::Current() { return Application::Current().Get<TreePlans>(); }

std::shared_ptr<const TreePlan> TreePlans::Find(std::string_view path, ReadContext& ctx) {
    // Clearing drops only this cache's references; a plan that a caller still holds lives on
    // through its shared_ptr.
    if (const uint64_t generation = Application::Current().assets().generation(); generation != generation_) {
        plans_.clear();
        generation_ = generation;
    }
    if (auto it = plans_.find(path); it != plans_.end()) return it->second;
    auto plan = std::make_shared<TreePlan>();
    if (!TreeInstance::LoadText(path, ctx, plan.get())) return nullptr;
    plans_.emplace(std::string(path), plan);
    return plan;
}

}  // namespace ct
