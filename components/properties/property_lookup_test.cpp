#include "components/properties/property_lookup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "services/logging/log_report.h"
#include "services/names/property_names.h"

namespace orrery {
namespace {

// A sheet and a table made by hand: the lookups read only ids and kinds.
class PropertyLookupTest : public ::testing::Test {
protected:
    PropertyLookupTest() : sheet(kPropertySheetLabel), table(kPropertySheetLabel) { sheet.instanceId = -42; }
    void Add(int32_t id, int32_t kind) {
        LabeledArray_PushBack(sheet.ids, id);
        LabeledArray_PushBack(sheet.kinds, kind);
        LabeledArray_PushBack(sheet.slots, 0);
        LabeledArray_PushBack(sheet.overridden, uint8_t{0});
        ++sheet.propertyCount;
    }
    PropertySheetComponent sheet;
    CompactPropertyTable table;
};

TEST_F(PropertyLookupTest, TheResourceMemberAcceptsExactlyKindsEightToThirteen) {
    const struct {
        int32_t kind;
        bool accepted;
    } cases[] = {{7, false}, {8, true}, {9, true}, {12, true}, {13, true}, {14, false}, {-1, false}, {0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        PropertySheetComponent probe(kPropertySheetLabel);
        LabeledArray_PushBack(probe.ids, 5);
        LabeledArray_PushBack(probe.kinds, c.kind);
        LabeledArray_PushBack(probe.slots, 0);
        LabeledArray_PushBack(probe.overridden, uint8_t{0});
        probe.propertyCount = 1;
        LogCapture log;
        const int32_t id = 5;
        EXPECT_EQ(PropertySheet_FindIndexKinds8To13(&probe, &id), c.accepted ? 0 : -1);
        EXPECT_EQ(log.Count(), c.accepted ? 0u : 1u);
    }
}

TEST_F(PropertyLookupTest, TheFirstEqualIdDecidesAndEveryFailureLogsOnceAgainstTheSheet) {
    int32_t id = 0;
    NameId_FromText(&id, "_LookupColour");
    int32_t other = 0;
    NameId_FromText(&other, "_LookupAbsent");
    Add(3, 1);
    Add(id, 2);  // the first with the id: a two-float property
    Add(id, 1);  // a later float under the same id never counts
    {
        LogCapture log;
        EXPECT_EQ(PropertySheet_FindIndexKind2(&sheet, &id), 1);
        EXPECT_EQ(log.Count(), 0u);
    }
    {
        LogCapture log;
        EXPECT_EQ(PropertySheet_FindIndexKind1(&sheet, &id), -1);
        ASSERT_EQ(log.Count(), 1u);
        const LogCapture::Entry entry = log.Entries()[0];
        EXPECT_EQ(entry.line, 556);
        EXPECT_EQ(entry.kind, 1);
        EXPECT_EQ(entry.instanceId, -42);
        EXPECT_NE(entry.message.find("_LookupColour"), std::string::npos);
    }
    {
        LogCapture log;
        EXPECT_EQ(PropertySheet_FindIndexKind21(&sheet, &other), -1);
        ASSERT_EQ(log.Count(), 1u);
        EXPECT_EQ(log.Entries()[0].line, 550);
        EXPECT_EQ(log.Entries()[0].instanceId, -42);
        EXPECT_NE(log.Entries()[0].message.find("_LookupAbsent"), std::string::npos);
    }
    // A count beyond the arrays reads only what they hold.
    sheet.propertyCount = 1000;
    LogCapture log;
    EXPECT_EQ(PropertySheet_FindIndexKind1(&sheet, &other), -1);
    sheet.propertyCount = 0;
    EXPECT_EQ(PropertySheet_FindIndexKind1(&sheet, &other), -1);  // an empty sheet finds nothing
    EXPECT_EQ(log.Count(), 2u);
}

TEST_F(PropertyLookupTest, CompactSlotsAreTheFullTwentyFourBitsAndQuiet) {
    LabeledArray_PushBack(table.entries, CompactPropertyEntry_Make(4, 5, 19));
    LabeledArray_PushBack(table.entries, CompactPropertyEntry_Make(6, 0xFFFFFF, 1));
    LabeledArray_PushBack(table.entries, CompactPropertyEntry_Make(9, 2, 5));
    LabeledArray_PushBack(table.entries, CompactPropertyEntry_Make(9, 3, 1));  // shadowed by the kind-5 entry
    LogCapture log;
    const struct {
        int32_t id;
        int32_t (*find)(const CompactPropertyTable*, const int32_t*);
        int32_t slot;
    } cases[] = {
        {4, CompactPropertyTable_FindSlotKind19, 5},      {6, CompactPropertyTable_FindSlotKind1, 16777215},
        {9, CompactPropertyTable_FindSlotKind5, 2},       {9, CompactPropertyTable_FindSlotKind1, -1},
        {4, CompactPropertyTable_FindSlotKind1, -1},      {77, CompactPropertyTable_FindSlotKind1, -1},
        {6, CompactPropertyTable_FindSlotKind6, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(c.find(&table, &c.id), c.slot);
    }
    EXPECT_EQ(log.Count(), 0u);
}

// Ids are compared a block at a time; the first occurrence still decides,
// wherever it falls in its block and whatever follows.
TEST_F(PropertyLookupTest, EveryPositionOfALongSheetIsFoundAtItsFirstOccurrence) {
    for (int32_t i = 0; i < 21; ++i) Add(100 + i, 1);
    sheet.ids.data[17] = 105;  // a later duplicate of position 5
    LogCapture log;
    for (int32_t i = 0; i < 21; ++i) {
        if (i == 17) continue;
        const int32_t id = 100 + i;
        EXPECT_EQ(PropertySheet_FindIndexKind1(&sheet, &id), i) << i;
    }
    const int32_t tail = 120;  // the last one, past the whole blocks
    EXPECT_EQ(PropertySheet_FindIndexKind1(&sheet, &tail), 20);
    EXPECT_EQ(log.Count(), 0u);
    const int32_t absent = 117;
    EXPECT_EQ(PropertySheet_FindIndexKind1(&sheet, &absent), -1);
    EXPECT_EQ(log.Count(), 1u);
}

// The scan compares whole blocks into bit masks, 64 ids per decision: the
// first occurrence must win across block and mask boundaries, on every length
// the blocks divide unevenly, at both widths.
TEST(PropertyIdsTest, BothScanWidthsFindTheFirstOccurrenceAtEveryPositionAndLength) {
    const uint64_t lengths[] = {0, 1, 3, 7, 8, 15, 16, 17, 31, 32, 33, 48, 63, 64, 65, 95, 96, 127, 128, 130, 200};
    std::vector<bool> widths{false};
    if (PropertyIds_WideScanAvailable()) widths.push_back(true);
    for (const bool wide : widths) {
        for (const uint64_t n : lengths) {
            SCOPED_TRACE(::testing::Message() << "wide " << wide << " length " << n);
            std::vector<int32_t> ids(n);
            for (uint64_t i = 0; i < n; ++i) ids[i] = 1000 + static_cast<int32_t>(i);
            // Duplicates after their first: in the same block, the next block
            // and the next 64.
            if (n > 70) ids[n - 1] = ids[n - 70];
            if (n > 20) ids[n - 2] = ids[3];
            if (n > 5) ids[5] = ids[4];
            const auto plain = [&](uint64_t count, int32_t id) {
                const auto end = ids.begin() + static_cast<std::ptrdiff_t>(count);
                const auto at = std::find(ids.begin(), end, id);
                return at == end ? -1 : static_cast<int32_t>(at - ids.begin());
            };
            for (uint64_t i = 0; i < n; ++i)
                EXPECT_EQ(PropertyIds_FirstOf(ids.data(), n, ids[i], wide), plain(n, ids[i])) << i;
            for (const int32_t absent : {0, 999, 1000 + static_cast<int32_t>(n) + 7, -1})
                EXPECT_EQ(PropertyIds_FirstOf(ids.data(), n, absent, wide), -1) << absent;
            // A count shorter than the storage never finds what lies beyond it.
            if (n > 0) {
                EXPECT_EQ(PropertyIds_FirstOf(ids.data(), n - 1, ids[n - 1], wide), plain(n - 1, ids[n - 1]));
            }
        }
    }
}

}  // namespace
}  // namespace orrery
