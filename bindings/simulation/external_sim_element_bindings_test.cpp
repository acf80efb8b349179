#include "bindings/simulation/external_sim_element_bindings.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace orrery {
namespace {

// A repeated managed name would leave one entry point unreachable.
TEST(ExternalSimElementBindingsTest, EveryNameOnceWithAnEntryPoint) {
    std::set<std::string> names;
    for (const BindingEntry& entry : ExternalSimElementBindings_Table()) {
        EXPECT_NE(entry.function, nullptr) << entry.name;
        EXPECT_TRUE(names.insert(entry.name).second) << entry.name;
    }
    EXPECT_TRUE(names.count("ExternalSimElement_SetScaledC"));
}

}  // namespace
}  // namespace orrery
