// Default field values, which saving leaves out: every registered type gives them, even one whose
// getters read its object, and taking them runs no hook and leaves nothing behind.
#include <gtest/gtest.h>

#include "platform/scene/world.h"
#include "tests/unit/test_app.h"

namespace ct {
namespace {

/// Reads its object through a property, and counts the hooks that ran.
class ObjectReader : public Component {
public:
    static inline int hooksRun = 0;
    float speed = 3;
    vec3 where() const { return transform().position(); }
    void SetWhere(vec3 p) { transform().SetPosition(p); }

    static void Describe(Type<ObjectReader>& type) {
        type.Field("speed", &ObjectReader::speed)
            .Property("where", &ObjectReader::where, &ObjectReader::SetWhere);
    }

private:
    void OnCreate() override { ++hooksRun; }
    void OnEnable() override { ++hooksRun; }
};
CT_COMPONENT(ObjectReader);

TEST(TypeDefaults, EveryRegisteredTypeGivesItsDefaultsWithoutHooksOrLeftovers) {
    TestApp game;
    World& world = game.app.world();
    int components = 0;
    for (const TypeInfo* type : TypeInfo::All()) {
        if (type->IsAbstract()) continue;
        SCOPED_TRACE(type->name());
        const size_t before = type->IsComponent() ? world.FindObjectsOfType(*type, true).size() : 0;
        const Json& defaults = type->Defaults();
        // A getter may make a singleton on first use (the hub, the time owner); the prototype goes.
        if (type->IsComponent()) {
            EXPECT_EQ(world.FindObjectsOfType(*type, true).size(), before);
        }
        EXPECT_EQ(world.FindByName("Prototype", true), nullptr);
        ASSERT_TRUE(defaults.is_object());
        for (auto& f : type->fields()) EXPECT_TRUE(defaults.contains(f.name)) << f.name;
        components += type->IsComponent();
    }
    EXPECT_GT(components, 100);
    EXPECT_EQ(ObjectReader::hooksRun, 0);
    EXPECT_TRUE(world.FindObjectsOfType(TypeOf<ObjectReader>(), true).empty());

    const Json& d = TypeOf<ObjectReader>().Defaults();
    EXPECT_EQ(d["speed"], 3);
    EXPECT_EQ(d["where"], Json::parse("[0.0, 0.0, 0.0]"));
}

}  // namespace
}  // namespace ct
