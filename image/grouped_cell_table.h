#pragma once
// Texture-region records of several contributors in one set of flat arrays:
// each contributor (an owner id) adds its records as one group; lookups run
// across all groups, and removing a group renumbers every index that pointed
// past the removed ranges.
#include <cstdint>
#include <utility>
#include <vector>

#include "core/containers/labeled_array.h"

namespace orrery {

struct CellEntry {
    int32_t id;
    uint8_t block1[16];
    int32_t cellIndex;
    uint8_t block2[16];
    uint8_t block3[16];
};
static_assert(sizeof(CellEntry) == 56);
static_assert(offsetof(CellEntry, cellIndex) == 20);

struct CellRecord {
    int32_t firstEntry;
    int32_t entryCount;
    int32_t linkIndex;
    uint8_t payloadA[12];
    uint64_t contentKey[2];
    uint8_t payloadB[16];
};
static_assert(sizeof(CellRecord) == 56);
static_assert(offsetof(CellRecord, contentKey) == 24);

struct CellGroup {
    uint8_t groupKey[16];  // all zero in groups the table creates
    int32_t ownerId;
    int32_t firstCell;
    int32_t cellCount;
    int32_t firstItem;
    int32_t itemCount;
};
static_assert(sizeof(CellGroup) == 36);

struct CellLink {
    uint8_t payloadA[24];
    int32_t cellIndex;
    uint8_t payloadB[4];
};
static_assert(sizeof(CellLink) == 32);

struct CellGrid {
    int32_t firstCell;
    int32_t columns;
    int32_t rows;
};
static_assert(sizeof(CellGrid) == 12);

struct CellGroupItem {
    uint8_t bytes[16];  // copied and removed, never interpreted
};

struct GroupedCellTable {
    GroupedCellTable();
    ~GroupedCellTable();
    GroupedCellTable(const GroupedCellTable&) = delete;
    GroupedCellTable& operator=(const GroupedCellTable&) = delete;

    LabeledArray<CellEntry> entries;
    LabeledArray<CellRecord> cells;
    LabeledArray<CellGroupItem> groupItems;
    LabeledArray<CellGroup> groups;
    LabeledArray<CellLink> links;
    LabeledArray<CellGrid> grids;
    std::vector<std::pair<int32_t, int32_t>> entryIdIndex;  // (id, entry index), sorted by id, one per id
};

// Scale of the rectangles CellTable_GetGridCellRect answers: fractions of the grid.
inline constexpr float kCellGridExtent = 1.0f;

CellEntry* CellTable_FindEntryById(GroupedCellTable* table, int32_t id);
int32_t CellTable_FindCellByKey(const GroupedCellTable* table, const uint64_t key[2]);
// {width, height, x offset, y offset} of the matching cell inside its grid.
bool CellTable_GetGridCellRect(const GroupedCellTable* table, float out[4], int32_t entryId,
                               const uint64_t key[2]);
void CellTable_RebuildIdIndex(GroupedCellTable* table);
void CellTable_AddGroup(int32_t ownerId, int32_t firstCell, int32_t cellCount, int32_t firstItem,
                        int32_t itemCount, LabeledArray<CellGroup>* groups);
void CellTable_SetSingleGroup(int32_t ownerId, int32_t cellCount, int32_t itemCount,
                              LabeledArray<CellGroup>* groups);
// Appends the source's records as a new group. Refused (false, nothing
// changed) when a source cell's entry range or link index, or an entry's or
// link's cell index, lies outside the source's own arrays.
bool CellTable_AppendTable(GroupedCellTable* table, int32_t ownerId, const GroupedCellTable* source);
// (first moved link index, shift); (-1, 0) and no change for an invalid index.
std::pair<int32_t, int32_t>* CellTable_RemoveGroup(GroupedCellTable* table, std::pair<int32_t, int32_t>* out,
                                                   int32_t groupIndex);

}  // namespace orrery
