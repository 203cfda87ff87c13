#pragma once
// A small game for the open world's tree tasks: one tree asset built from JSON on an object, its
// variables reached by name, frames of a chosen length.
#include <gtest/gtest.h>

#include "platform/tree/behavior_tree.h"
#include "tests/unit/test_app.h"

namespace ct {

struct TaskGame {
    /// A tree of the given nodes (JSON) and variables (a "variables" object) on the object "npc".
    /// `more`: other files of the assets folder (path → text).
    explicit TaskGame(const std::string& nodes, const std::string& variables = "{}",
                      std::map<std::string, std::string> more = {})
        : assets([&] {
              more["resources/BT/t.json"] =
                  R"({"variables": )" + variables + R"(, "nodes": [)" + nodes + "]}";
              more["scenes/build.json"] = R"({ "scenes": [] })";
              return more;
          }()),
          game(assets.root) {}
    void Frame(float seconds = 1.f / 60) {
        game.virtualTime += seconds;
        game.app.Frame(seconds);
    }
    /// Builds the tree; it runs from the next frame.
    BehaviorTree& Tree() {
        if (!tree) {
            tree = &npc.AddComponent<BehaviorTree>();
            EXPECT_TRUE(tree->SetAsset("BT/t"));
        }
        return *tree;
    }
    template <class K>
    typename K::ValueType& Var(const std::string& name) {
        auto* v = dynamic_cast<K*>(Tree().GetVariable(name));
        if (!v) throw std::runtime_error("no variable " + name);
        return v->mValue;
    }
    /// Runs one frame and answers how the tree ended.
    TaskStatus Tick(float seconds = 1.f / 60) {
        Tree();
        Frame(seconds);
        return tree->status();
    }
    TempAssets assets;
    TestApp game;
    GameObject& npc = GameObject::Create("npc");
    BehaviorTree* tree = nullptr;
};

}  // namespace ct
