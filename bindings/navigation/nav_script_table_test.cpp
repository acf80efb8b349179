#include "bindings/navigation/nav_script_table.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace orrery {
namespace {

// A repeated managed name would leave one entry point unreachable.
TEST(NavScriptTableTest, EveryNameOnceWithAnEntryPoint) {
    std::set<std::string> names;
    for (const BindingEntry& entry : NavBindings_Table()) {
        EXPECT_NE(entry.function, nullptr) << entry.name;
        EXPECT_TRUE(names.insert(entry.name).second) << entry.name;
    }
    EXPECT_GT(names.size(), 100u);
}

}  // namespace
}  // namespace orrery
