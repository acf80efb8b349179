/*
 * Runs the setter over values on and around the range limits, checking the stored half, the
 * untouched half, the log and the changed result.
 */
#include "services/logging/u16_pair.h"

#include <gtest/gtest.h>

#include "services/logging/log_report.h"

namespace orrery {
namespace {

TEST(U16PairTest, ValuesOutsideTheRangeAreReportedAndStoredAsNone) {
    struct Case {
        int32_t value;
        uint16_t stored;
        bool logged;
    };
    const Case cases[] = {
        {-1, 0xFFFF, false}, {0, 0, false},           {0xFFFF, 0xFFFF, false},
        {7, 7, false},       {0x10000, 0xFFFF, true}, {-2, 0xFFFF, true},
        {INT32_MIN, 0xFFFF, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // No case stores 2, so the first call must report a change each time.
        uint16_t pair[2] = {1, 2};
        // A fresh capture per case starts the count at zero; the repeated call below logs again
        // for bad values, but only after the count was checked.
        LogCapture log;
        EXPECT_TRUE(U16Pair_SetValidated(pair, 1, c.value));
        EXPECT_EQ(pair[0], 1) << "the other value is left alone";
        EXPECT_EQ(pair[1], c.stored);
        ASSERT_EQ(log.Count(), c.logged ? 1u : 0u);
        if (c.logged) {
            EXPECT_EQ(log.Entries()[0].line, 107);
            EXPECT_EQ(log.Entries()[0].kind, kLogKindError);
        }
        // The same value again changes nothing.
        EXPECT_FALSE(U16Pair_SetValidated(pair, 1, c.value));
    }
    uint16_t pair[2] = {5, 5};
    EXPECT_FALSE(U16Pair_SetValidated(pair, 0, 5));
    EXPECT_TRUE(U16Pair_SetValidated(pair, 0, -1));
    EXPECT_EQ(pair[0], 0xFFFF);
}

}  // namespace
}  // namespace orrery
