#include "bindings/net/transfer_bindings.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace orrery {
namespace {

// A repeated managed name would leave one entry point unreachable.
TEST(TransferBindingsTest, EveryNameOnceWithAnEntryPoint) {
    std::set<std::string> names;
    for (const BindingEntry& entry : TransferBindings_Table()) {
        EXPECT_NE(entry.function, nullptr) << entry.name;
        EXPECT_TRUE(names.insert(entry.name).second) << entry.name;
    }
    EXPECT_TRUE(names.count("TransferHub_Post"));
    EXPECT_TRUE(names.count("TransferChannel_Destroy"));
}

}  // namespace
}  // namespace orrery
