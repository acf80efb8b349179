/*
 * Drives one option through its whole life on a local store: looked up while absent, given two
 * values, scanned as a number and removed, with the slot address from the first lookup reused at
 * each stage.
 */
#include "services/settings/option_store.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstring>

namespace orrery {
namespace {

TEST(OptionStore, FindFirstValueAndScan) {
    OptionStore store;
    const char* key = "blockStackSizeMain";
    OptionStoreEntry* const* slot = OptionStore_Find(&store, key, std::strlen(key));
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(*slot, nullptr);
    EXPECT_EQ(OptionStore_FirstValue(&store, key, 0), nullptr);

    OptionStore_Set(&store, key, "65536");
    OptionStore_Set(&store, key, "12");
    EXPECT_NE(*slot, nullptr);  // the same slot now holds the entry
    const char* text = OptionStore_FirstValue(&store, key, 0);
    ASSERT_NE(text, nullptr);
    uint64_t value = 0;
    EXPECT_EQ(ScanFormatted(text, "%" SCNu64, &value), 1);
    EXPECT_EQ(value, 65536u);

    // The preset 7 shows that a failed scan, on wordy, empty or null input, leaves the output as
    // it was.
    value = 7;
    EXPECT_EQ(ScanFormatted("lots", "%" SCNu64, &value), 0);
    EXPECT_EQ(ScanFormatted("", "%" SCNu64, &value), 0);
    EXPECT_EQ(ScanFormatted(nullptr, "%" SCNu64, &value), 0);
    EXPECT_EQ(value, 7u);

    OptionStore_Remove(&store, key);
    EXPECT_EQ(*slot, nullptr);
    EXPECT_EQ(OptionStore_FirstValue(&store, key, 0), nullptr);
}

}  // namespace
}  // namespace orrery
