#include "bindings/display/stereo_display_bindings.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace orrery {
namespace {

// A repeated managed name would leave one entry point unreachable.
TEST(StereoDisplayBindingsTest, EveryNameOnceWithAnEntryPoint) {
    std::set<std::string> names;
    for (const BindingEntry& entry : StereoDisplayBindings_Table()) {
        EXPECT_NE(entry.function, nullptr) << entry.name;
        EXPECT_TRUE(names.insert(entry.name).second) << entry.name;
    }
    EXPECT_TRUE(names.count("StereoDisplay_GetPassLinkedObject"));
}

}  // namespace
}  // namespace orrery
