// Grouped cell tables: id lookups with duplicates, key and grid lookups,
// append renumbering and refusal, group removal and its link shift.
#include <gtest/gtest.h>

#include "image/grouped_cell_table.h"

namespace orrery {
namespace {

// A contributor table of `cells` cells, each with one entry (ids from
// firstId) and one link, cell keys {keyBase + i, 0}.
void Fill(GroupedCellTable& t, int32_t cells, int32_t firstId, uint64_t keyBase) {
    // Every index written here counts from 0 in the table's own arrays, so the table has to be
    // empty on entry. A second call on the same table would point its new records at the first
    // call's.
    for (int32_t i = 0; i < cells; ++i) {
        CellEntry e{};
        e.id = firstId + i;
        e.cellIndex = i;
        LabeledArray_PushBack(t.entries, e);
        CellRecord c{};
        c.firstEntry = i;
        c.entryCount = 1;
        c.linkIndex = i;
        c.contentKey[0] = keyBase + static_cast<uint64_t>(i);
        LabeledArray_PushBack(t.cells, c);
        CellLink l{};
        l.cellIndex = i;
        LabeledArray_PushBack(t.links, l);
    }
    // One item for each Fill, however many cells, so a later group's firstItem counts the groups
    // ahead of it.
    LabeledArray_PushBack(t.groupItems, CellGroupItem{});
}

// Besides the not-found answers, this checks that a failed rectangle lookup leaves the output
// array as the caller filled it.
TEST(GroupedCellTable, EmptyTableFindsNothing) {
    GroupedCellTable t;
    const uint64_t key[2] = {1, 2};
    float rect[4] = {9, 9, 9, 9};
    EXPECT_EQ(CellTable_FindEntryById(&t, 3), nullptr);
    EXPECT_EQ(CellTable_FindCellByKey(&t, key), -1);
    EXPECT_FALSE(CellTable_GetGridCellRect(&t, rect, 3, key));
    EXPECT_EQ(rect[0], 9.0f);
    std::pair<int32_t, int32_t> out;
    EXPECT_EQ(*CellTable_RemoveGroup(&t, &out, 0), (std::pair<int32_t, int32_t>{-1, 0}));
}

TEST(GroupedCellTable, AppendRenumbersAndDuplicatesResolveLow) {
    GroupedCellTable table, source;
    Fill(table, 3, 10, 100);
    // The padding gives each array its own length: 3 cells, 5 entries, 4 links. An append that
    // added the wrong array's offset to an index would then show up below.
    LabeledArray_PushBack(table.entries, CellEntry{});  // 5 entries
    LabeledArray_PushBack(table.entries, CellEntry{});
    table.entries.data[3].id = 11;  // duplicate of entry 1
    table.entries.data[3].cellIndex = 2;
    table.entries.data[4].id = 50;
    table.entries.data[4].cellIndex = 2;
    LabeledArray_PushBack(table.links, CellLink{});  // 4 links
    CellTable_SetSingleGroup(1, 3, 1, &table.groups);
    // Pushing and editing entries directly leaves entryIdIndex as it was, so it is rebuilt before
    // the first id lookup.
    CellTable_RebuildIdIndex(&table);
    EXPECT_EQ(CellTable_FindEntryById(&table, 11), &table.entries.data[1]);

    Fill(source, 2, 11, 200);
    LabeledArray_PushBack(source.grids, CellGrid{1, 1, 1});
    ASSERT_TRUE(CellTable_AppendTable(&table, 2, &source));
    ASSERT_EQ(table.groups.count, 2u);
    EXPECT_EQ(table.groups.data[1].firstCell, 3);
    EXPECT_EQ(table.groups.data[1].firstItem, 1);
    // Source entry 0 lands at position 5 and its cell index 0 becomes 3, because three cells were
    // there before it.
    EXPECT_EQ(table.entries.data[5].cellIndex, 3);
    EXPECT_EQ(table.entries.data[6].cellIndex, 4);
    EXPECT_EQ(table.cells.data[3].firstEntry, 5);
    // Link indexes move by the old link count: source cell 1 used link 1, and 1 + 4 = 5.
    EXPECT_EQ(table.cells.data[4].linkIndex, 5);
    EXPECT_EQ(table.links.data[4].cellIndex, 3);
    EXPECT_EQ(table.grids.data[0].firstCell, 4);
    EXPECT_EQ(CellTable_FindEntryById(&table, 11), &table.entries.data[1]);  // still the lowest position
    const uint64_t key[2] = {201, 0};
    EXPECT_EQ(CellTable_FindCellByKey(&table, key), 4);

    GroupedCellTable bad;
    Fill(bad, 1, 1, 0);
    // The single source cell has one link, so index 5 is out of range. It is put back to 0
    // afterwards so that the second refusal can come only from the entry range, 0 + 2 against one
    // entry.
    bad.cells.data[0].linkIndex = 5;
    EXPECT_FALSE(CellTable_AppendTable(&table, 3, &bad));
    bad.cells.data[0].linkIndex = 0;
    bad.cells.data[0].entryCount = 2;
    EXPECT_FALSE(CellTable_AppendTable(&table, 3, &bad));
    EXPECT_EQ(table.groups.count, 2u);
    EXPECT_EQ(table.cells.count, 5u);
}

TEST(GroupedCellTable, GridCellRects) {
    GroupedCellTable t, src;
    Fill(src, 6, 7, 0);
    LabeledArray_PushBack(src.grids, CellGrid{0, 3, 2});
    ASSERT_TRUE(CellTable_AppendTable(&t, 1, &src));
    // Key 4 is cell 4 of a grid 3 wide and 2 high: column 4 % 3 = 1, row 4 / 3 = 1. Hence the
    // offsets of 1/3 and 1/2, equal here to the cell's width and height.
    const uint64_t fifth[2] = {4, 0};
    float r[4];
    ASSERT_TRUE(CellTable_GetGridCellRect(&t, r, 7, fifth));
    EXPECT_FLOAT_EQ(r[0], 1.0f / 3);
    EXPECT_FLOAT_EQ(r[1], 0.5f);
    EXPECT_FLOAT_EQ(r[2], 1.0f / 3);
    EXPECT_FLOAT_EQ(r[3], 0.5f);
    EXPECT_FALSE(CellTable_GetGridCellRect(&t, r, 8, fifth));  // the grid's first entry has id 7
    t.grids.data[0].rows = 3;                                  // runs past the cells
    // The grid now claims 9 cells where 6 exist, so the search for an absent key has to end at the
    // cell count, not at the grid's own size.
    const uint64_t missing[2] = {99, 0};
    EXPECT_FALSE(CellTable_GetGridCellRect(&t, r, 7, missing));
}

TEST(GroupedCellTable, RemoveGroupShiftsLaterLinks) {
    GroupedCellTable t, a, b, c;
    Fill(a, 5, 0, 0);     // links 0..4
    Fill(b, 3, 100, 50);  // links 5..7
    Fill(c, 2, 200, 90);  // links 8..9
    ASSERT_TRUE(CellTable_AppendTable(&t, 1, &a));
    ASSERT_TRUE(CellTable_AppendTable(&t, 2, &b));
    ASSERT_TRUE(CellTable_AppendTable(&t, 3, &c));
    ASSERT_EQ(t.links.count, 10u);
    std::pair<int32_t, int32_t> out;
    CellTable_RemoveGroup(&t, &out, 1);
    // The first number is the old index of the first link that moved, the second is what to add to
    // it: old link 8 is now 8 - 3 = 5.
    EXPECT_EQ(out, (std::pair<int32_t, int32_t>{8, -3}));
    ASSERT_EQ(t.links.count, 7u);
    EXPECT_EQ(t.links.data[5].cellIndex, 5);  // was link 8 of cell 8
    EXPECT_EQ(t.groups.data[1].firstCell, 5);
    EXPECT_EQ(t.groups.data[1].firstItem, 1);
    EXPECT_EQ(CellTable_FindEntryById(&t, 100), nullptr);
    ASSERT_NE(CellTable_FindEntryById(&t, 201), nullptr);
    // Id 201 was the second entry of c, in cell 5 + 3 + 1 = 9; removing b's three cells makes that
    // 6.
    EXPECT_EQ(CellTable_FindEntryById(&t, 201)->cellIndex, 6);
    EXPECT_EQ(t.cells.data[6].firstEntry, 6);

    CellTable_RemoveGroup(&t, &out, 1);  // the last group
    // No links follow the last group, so none move and the pair equals the one for an invalid
    // index. Only the counts show that a group was removed.
    EXPECT_EQ(out, (std::pair<int32_t, int32_t>{-1, 0}));
    EXPECT_EQ(t.links.count, 5u);
    CellTable_RemoveGroup(&t, &out, 7);  // invalid: nothing changes
    EXPECT_EQ(t.groups.count, 1u);
    CellTable_SetSingleGroup(9, 0, 0, &t.groups);
    // With a group already present, this call leaves it in place: the owner stays 1 and does not
    // become 9.
    EXPECT_EQ(t.groups.data[0].ownerId, 1);
}

}  // namespace
}  // namespace orrery
