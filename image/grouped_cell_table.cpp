/*
 * Keeps entries, cells, links, grids and group items in flat arrays that refer to one another by
 * index, with groups that each name a run of cells and a run of items. Appending a table copies
 * its arrays onto the ends and shifts the copied indexes up; removing a group closes the gaps and
 * shifts later indexes down. Both finish by rebuilding the sorted id index that lookup by entry id
 * searches. Code that changes the entries in another way has to rebuild that index before the next
 * lookup.
 */
#include "image/grouped_cell_table.h"

#include <algorithm>
#include <cstring>

namespace orrery {

namespace {

constexpr MemoryLabel kCellTableLabel = 1;

// Copies raw bytes, so T must be trivially copyable. The old count is read first because the
// resize changes it.
template <class T>
void Append(LabeledArray<T>& to, const LabeledArray<T>& from) {
    const uint64_t old = to.count;
    if (from.count == 0) return;
    LabeledArray_Resize(to, old + from.count);
    std::memcpy(static_cast<void*>(to.data + old), from.data, from.count * sizeof(T));
}

// Removes up to count elements and closes the gap; a run past the end is cut short, so erasing 3
// from index 8 of 10 removes 2. Only the count shrinks here. memmove is needed because source and
// target can overlap.
template <class T>
void Erase(LabeledArray<T>& array, uint64_t first, uint64_t count) {
    if (count == 0 || first >= array.count) return;
    count = std::min(count, array.count - first);
    std::memmove(static_cast<void*>(array.data + first), array.data + first + count,
                 (array.count - first - count) * sizeof(T));
    array.count -= count;
}

bool KeyEquals(const uint64_t a[2], const uint64_t b[2]) { return a[0] == b[0] && a[1] == b[1]; }

bool InRange(int64_t v, uint64_t count) { return v >= 0 && static_cast<uint64_t>(v) < count; }

}  // namespace

GroupedCellTable::GroupedCellTable() {
    LabeledArray_Init(entries, kCellTableLabel);
    LabeledArray_Init(cells, kCellTableLabel);
    LabeledArray_Init(groupItems, kCellTableLabel);
    LabeledArray_Init(groups, kCellTableLabel);
    LabeledArray_Init(links, kCellTableLabel);
    LabeledArray_Init(grids, kCellTableLabel);
}

GroupedCellTable::~GroupedCellTable() {
    LabeledArray_FreeAndReset(entries);
    LabeledArray_FreeAndReset(cells);
    LabeledArray_FreeAndReset(groupItems);
    LabeledArray_FreeAndReset(groups);
    LabeledArray_FreeAndReset(links);
    LabeledArray_FreeAndReset(grids);
}

// Binary search, which relies on the index being sorted with one pair per id. A position past the
// current entry count gives null. The result points into the entries array, so it should not be
// kept across an append or a removal.
CellEntry* CellTable_FindEntryById(GroupedCellTable* table, int32_t id) {
    auto& index = table->entryIdIndex;
    auto it = std::lower_bound(index.begin(), index.end(), id,
                               [](const std::pair<int32_t, int32_t>& p, int32_t v) { return p.first < v; });
    if (it == index.end() || it->first != id || !InRange(it->second, table->entries.count)) return nullptr;
    return &table->entries.data[it->second];
}

int32_t CellTable_FindCellByKey(const GroupedCellTable* table, const uint64_t key[2]) {
    for (uint64_t i = 0; i < table->cells.count; ++i)
        if (KeyEquals(table->cells.data[i].contentKey, key)) return static_cast<int32_t>(i);
    return -1;
}

// Picks a grid by the id of its first cell's first entry, then looks for the key among its cells
// in row order. The output is width, height, x and y: cell 5 of a grid with 4 columns and 2 rows
// gives extent/4 and extent/2, then one width across and one height down. If a matching grid lacks
// the key, later grids are still tried, but a cell index past the array ends the search with
// false.
bool CellTable_GetGridCellRect(const GroupedCellTable* table, float out[4], int32_t entryId,
                               const uint64_t key[2]) {
    for (const CellGrid& grid : table->grids) {
        if (!InRange(grid.firstCell, table->cells.count)) continue;
        const CellRecord& first = table->cells.data[grid.firstCell];
        if (!InRange(first.firstEntry, table->entries.count)) continue;
        if (table->entries.data[first.firstEntry].id != entryId) continue;
        const int64_t n = int64_t{grid.columns} * grid.rows;
        for (int64_t j = 0; j < n; ++j) {
            const int64_t cell = grid.firstCell + j;
            if (!InRange(cell, table->cells.count)) return false;
            if (!KeyEquals(table->cells.data[cell].contentKey, key)) continue;
            const float w = kCellGridExtent / static_cast<float>(grid.columns);
            const float h = kCellGridExtent / static_cast<float>(grid.rows);
            out[0] = w;
            out[1] = h;
            out[2] = static_cast<float>(j % grid.columns) * w;
            out[3] = static_cast<float>(j / grid.columns) * h;
            return true;
        }
    }
    return false;
}

// The stable sort keeps equal ids in array order and unique keeps the first, so a duplicate id
// resolves to its lowest position: ids 7, 3, 7 give (3, 1) and (7, 0).
void CellTable_RebuildIdIndex(GroupedCellTable* table) {
    auto& index = table->entryIdIndex;
    index.clear();
    for (uint64_t i = 0; i < table->entries.count; ++i)
        index.emplace_back(table->entries.data[i].id, static_cast<int32_t>(i));
    std::stable_sort(index.begin(), index.end(),
                     [](const std::pair<int32_t, int32_t>& a, const std::pair<int32_t, int32_t>& b) {
                         return a.first < b.first;
                     });
    index.erase(std::unique(index.begin(), index.end(),
                            [](const std::pair<int32_t, int32_t>& a, const std::pair<int32_t, int32_t>& b) {
                                return a.first == b.first;
                            }),
                index.end());
}

void CellTable_AddGroup(int32_t ownerId, int32_t firstCell, int32_t cellCount, int32_t firstItem,
                        int32_t itemCount, LabeledArray<CellGroup>* groups) {
    CellGroup group{};
    group.ownerId = ownerId;
    group.firstCell = firstCell;
    group.cellCount = cellCount;
    group.firstItem = firstItem;
    group.itemCount = itemCount;
    LabeledArray_PushBack(*groups, group);
}

// Replaces all groups with one that starts at cell 0 and item 0. With both counts zero it returns
// early and leaves the existing groups alone.
void CellTable_SetSingleGroup(int32_t ownerId, int32_t cellCount, int32_t itemCount,
                              LabeledArray<CellGroup>* groups) {
    if (cellCount == 0 && itemCount == 0) return;
    groups->count = 0;
    CellTable_AddGroup(ownerId, 0, cellCount, 0, itemCount, groups);
}

// Checks the source's cell, entry and link indexes before changing anything, so a false return
// leaves the table as it was.
bool CellTable_AppendTable(GroupedCellTable* table, int32_t ownerId, const GroupedCellTable* source) {
    for (const CellRecord& cell : source->cells) {
        if (cell.entryCount < 0 || cell.firstEntry < 0 ||
            int64_t{cell.firstEntry} + cell.entryCount > static_cast<int64_t>(source->entries.count))
            return false;
        if (!InRange(cell.linkIndex, source->links.count)) return false;
    }
    for (const CellEntry& entry : source->entries)
        if (!InRange(entry.cellIndex, source->cells.count)) return false;
    for (const CellLink& link : source->links)
        if (!InRange(link.cellIndex, source->cells.count)) return false;

    // These counts must be read before the arrays grow, as they supply the new group's start
    // positions and the amounts added to copied indexes. With 10 cells already present, a copied
    // entry with cell index 2 ends up at 12.
    const int32_t oldEntries = static_cast<int32_t>(table->entries.count);
    const int32_t oldCells = static_cast<int32_t>(table->cells.count);
    const int32_t oldLinks = static_cast<int32_t>(table->links.count);
    const int32_t oldGrids = static_cast<int32_t>(table->grids.count);
    const int32_t oldItems = static_cast<int32_t>(table->groupItems.count);
    CellTable_AddGroup(ownerId, oldCells, static_cast<int32_t>(source->cells.count), oldItems,
                       static_cast<int32_t>(source->groupItems.count), &table->groups);
    Append(table->entries, source->entries);
    Append(table->cells, source->cells);
    Append(table->links, source->links);
    Append(table->grids, source->grids);
    Append(table->groupItems, source->groupItems);
    for (uint64_t i = static_cast<uint64_t>(oldEntries); i < table->entries.count; ++i)
        table->entries.data[i].cellIndex += oldCells;
    for (uint64_t i = static_cast<uint64_t>(oldCells); i < table->cells.count; ++i) {
        table->cells.data[i].firstEntry += oldEntries;
        table->cells.data[i].linkIndex += oldLinks;
    }
    for (uint64_t i = static_cast<uint64_t>(oldLinks); i < table->links.count; ++i)
        table->links.data[i].cellIndex += oldCells;
    for (uint64_t i = static_cast<uint64_t>(oldGrids); i < table->grids.count; ++i)
        table->grids.data[i].firstCell += oldCells;
    CellTable_RebuildIdIndex(table);
    return true;
}

// Removes group g with its cells, entries, links, grids and items, and shifts what followed. The
// output reports links that moved, as the old index of the first one and the change: removing
// links 4-6 gives (7, -3), so old link 9 is now 6. It stays (-1, 0) for a bad index, for the last
// group, or when no cells were removed.
std::pair<int32_t, int32_t>* CellTable_RemoveGroup(GroupedCellTable* table, std::pair<int32_t, int32_t>* out,
                                                   int32_t g) {
    *out = {-1, 0};
    if (!InRange(g, table->groups.count)) return out;
    // Copied, because the erase below moves later groups into this slot.
    const CellGroup group = table->groups.data[g];
    const bool wasLast = static_cast<uint64_t>(g) + 1 == table->groups.count;
    const int32_t c = group.firstCell, nc = group.cellCount, i = group.firstItem, ni = group.itemCount;
    Erase(table->groups, static_cast<uint64_t>(g), 1);
    if (nc > 0 && InRange(c, table->cells.count) &&
        int64_t{c} + nc <= static_cast<int64_t>(table->cells.count)) {
        const CellRecord& firstCell = table->cells.data[c];
        const CellRecord& lastCell = table->cells.data[c + nc - 1];
        // The group's entries are taken as one unbroken run, from the first cell's start to the
        // last cell's end. Both values must be read before the cells are erased.
        const int32_t e0 = firstCell.firstEntry;
        const int32_t ne = std::max(0, lastCell.firstEntry + lastCell.entryCount - e0);
        int32_t lo = static_cast<int32_t>(table->links.count), hi = 0;
        // The links are found as the span from the smallest to the largest index these cells use,
        // so links between the two go as well.
        for (int32_t k = c; k < c + nc; ++k) {
            lo = std::min(lo, table->cells.data[k].linkIndex);
            hi = std::max(hi, table->cells.data[k].linkIndex);
        }
        const int32_t nl = hi - lo + 1;
        Erase(table->entries, static_cast<uint64_t>(std::max(e0, 0)), static_cast<uint64_t>(ne));
        Erase(table->cells, static_cast<uint64_t>(c), static_cast<uint64_t>(nc));
        if (nl > 0) Erase(table->links, static_cast<uint64_t>(lo), static_cast<uint64_t>(nl));
        for (uint64_t k = static_cast<uint64_t>(std::max(e0, 0)); k < table->entries.count; ++k)
            table->entries.data[k].cellIndex -= nc;
        for (uint64_t k = static_cast<uint64_t>(c); k < table->cells.count; ++k) {
            table->cells.data[k].firstEntry -= ne;
            table->cells.data[k].linkIndex -= nl;
        }
        for (uint64_t k = static_cast<uint64_t>(std::max(lo, 0)); k < table->links.count; ++k)
            table->links.data[k].cellIndex -= nc;
        // Compacts the grids in place. With cells 10-14 removed, a grid starting at 12 is dropped,
        // one at 15 moves to 10 and one at 3 stays.
        uint64_t kept = 0;
        for (uint64_t k = 0; k < table->grids.count; ++k) {
            CellGrid grid = table->grids.data[k];
            if (grid.firstCell >= c && grid.firstCell < c + nc) continue;
            if (grid.firstCell >= c + nc) grid.firstCell -= nc;
            table->grids.data[kept++] = grid;
        }
        table->grids.count = kept;
        if (!wasLast) *out = {lo + nl, -nl};
    }
    if (ni > 0) Erase(table->groupItems, static_cast<uint64_t>(std::max(i, 0)), static_cast<uint64_t>(ni));
    // The removed group's slot now holds its successor, if there is one, so the shift starts at g
    // itself.
    for (uint64_t k = static_cast<uint64_t>(g); k < table->groups.count; ++k) {
        CellGroup& later = table->groups.data[k];
        if (later.cellCount > 0) later.firstCell -= nc > 0 ? nc : 0;
        if (later.itemCount > 0) later.firstItem -= ni > 0 ? ni : 0;
    }
    CellTable_RebuildIdIndex(table);
    return out;
}

}  // namespace orrery
