// Every tree asset under resources/BT/ and every state-machine asset under resources/FSM/ is built
// as the game would build it.
#include "platform/assets/asset_check.h"
#include "platform/assets/assets.h"
#include "platform/graph/state_machine.h"
#include "platform/tree/task_builder.h"

namespace ct {
namespace {
// Checks the file of global variables, which is no tree and so cannot go through CheckTreeAsset. A
// file that cannot be loaded or is not an object ends the check at once; after that, errors gather
// in ctx and are handed over together.
void CheckGlobals(Assets& assets, std::vector<AssetError>& errors) {
    ReadContext ctx;
    ctx.file = TreeAssetFile("BT/Globals");
    std::string error;
    const Json* j = assets.LoadResourceJson("BT/Globals", &error);
    if (!j) return errors.push_back({ctx.file, "", error});
    if (!j->is_object()) return errors.push_back({ctx.file, "", "expected {\"variables\": ...}"});
    for (auto& [key, v] : j->items()) {
        ReadContext::Scope s(ctx, key);
        if (key != "variables" && key != "comment") ctx.Error("unknown field \"" + key + "\"");
    }
    if (j->contains("variables")) {
        ReadContext::Scope s(ctx, "variables");
        // The table is thrown away; the variables are read only for the errors this turns up.
        VariableTable table;
        ReadVariables((*j)["variables"], table, ctx);
    }
    errors.insert(errors.end(), ctx.errors.begin(), ctx.errors.end());
}

// The initializer runs at program start and registers the check; the inner function does its work
// only when the check is called.
const bool kRegistered = [] {
    RegisterAssetCheck({"behaviour trees", [](Assets& assets, std::vector<AssetError>& errors) {
                            for (const std::string& path : assets.ListResources("BT")) {
                                if (path == "BT/Globals") {  // the global variables of every run
                                    CheckGlobals(assets, errors);
                                    continue;
                                }
                                auto found = CheckTreeAsset(path);
                                errors.insert(errors.end(), found.begin(), found.end());
                            }
                            for (const std::string& path : assets.ListResources("FSM")) {
                                // A new context for each graph, since a shared one would report
                                // the errors of earlier graphs again.
                                ReadContext ctx;
                                // With no agent the graph is built in full but its tasks are not
                                // woken. The machine is dropped at once and only the errors count.
                                StateMachine::Load(path, nullptr, ctx);
                                errors.insert(errors.end(), ctx.errors.begin(), ctx.errors.end());
                            }
                        }});
    return true;
}();
}  // namespace
}  // namespace ct
