/*
 * Checks what a registry entry holds when a type takes over the fields and methods of its base and
 * rebinds one of the names. The same derived type is registered twice, once with base() before its
 * own method and once after, and both entries must behave alike on one component.
 */
#include <gtest/gtest.h>

#include "platform/scene/type_registry.h"
#include "platform/scene/world.h"

namespace engine {
namespace {

struct BaseProp : Component {
    std::string called;
    int size = 1;
    void Drop() { called = "base"; }
    void Reset() { called = "base reset"; }
};
struct DerivedProp : BaseProp {
    void DropDerived() { called = "derived"; }
};

TEST(TypeRegistryTest, TheMostDerivedRegistrationOfANameWins) {
    TypeRegistry r;
    r.add<BaseProp>("BaseProp")
        .field<&BaseProp::size>("size")
        .method<&BaseProp::Drop>("Drop")
        .method<&BaseProp::Reset>("Reset");
    r.add<DerivedProp>("DerivedProp").base<BaseProp>(r).method<&DerivedProp::DropDerived>("Drop");
    // base() after the derived's own binding keeps the derived one too.
    r.add<DerivedProp>("DerivedFirst").method<&DerivedProp::DropDerived>("Drop").base<BaseProp>(r);

    World world;
    auto& o = world.createObject("prop");
    auto& d = o.addComponent<DerivedProp>();
    for (const char* type : {"DerivedProp", "DerivedFirst"}) {
        const TypeInfo* info = r.find(type);
        ASSERT_NE(info, nullptr);
        // Drop is bound by both types but counts once: Drop and Reset make 2, not 3.
        EXPECT_EQ(info->methods.size(), 2u) << type;
        EXPECT_EQ(info->fields.size(), 1u) << type;
        // Cleared so that the value left by the previous entry cannot pass for this call's result.
        d.called.clear();
        ASSERT_TRUE(info->findMethod("Drop")->call(d, {}));
        EXPECT_EQ(d.called, "derived") << type;
        ASSERT_TRUE(info->findMethod("Reset")->call(d, {}));
        EXPECT_EQ(d.called, "base reset") << type;
    }
    // Named calls on the object (buttons, animation events) reach it once.
    d.called.clear();
    EXPECT_EQ(r.invoke(o, "Drop"), 1);
    EXPECT_EQ(d.called, "derived");
}

}  // namespace
}  // namespace engine
