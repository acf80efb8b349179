#include "bindings/objects/callback_object_bindings.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace orrery {
namespace {

// A repeated managed name would leave one entry point unreachable.
TEST(CallbackObjectBindingsTest, EveryNameOnceWithAnEntryPoint) {
    std::set<std::string> names;
    for (const BindingEntry& entry : CallbackObjectBindings_Table()) {
        EXPECT_NE(entry.function, nullptr) << entry.name;
        EXPECT_TRUE(names.insert(entry.name).second) << entry.name;
    }
    EXPECT_TRUE(names.count("ObjectList_FillFreshRecords24"));
}

}  // namespace
}  // namespace orrery
