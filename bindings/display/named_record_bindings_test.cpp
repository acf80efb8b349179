#include "bindings/display/named_record_bindings.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace orrery {
namespace {

// A repeated managed name would leave one entry point unreachable.
TEST(NamedRecordBindingsTest, EveryNameOnceWithAnEntryPoint) {
    std::set<std::string> names;
    for (const BindingEntry& entry : NamedRecordBindings_Table()) {
        EXPECT_NE(entry.function, nullptr) << entry.name;
        EXPECT_TRUE(names.insert(entry.name).second) << entry.name;
    }
    EXPECT_TRUE(names.count("GroupedValues_ListByGroup"));
}

}  // namespace
}  // namespace orrery
