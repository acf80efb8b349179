/*
 * Hands out runs of free light records from one growing vector, reset to defaults but not marked,
 * so the caller must set inUse before the next allocation or may get the same slots again.
 */
#include "render/lighting/light_render_table.h"

#include <cstddef>

namespace orrery {

LightRenderTable* LightRenderTable_Global() {
    static LightRenderTable table;
    return &table;
}

int32_t LightRenderTable_AllocSlot(LightRenderTable* table, int32_t count) {
    if (count < 1) return -1;
    const std::size_t n = table->records.size();
    std::size_t run = 0;
    for (std::size_t i = 0; i < n; ++i) {
        run = table->records[i].inUse != 0 || table->records[i].linkedComponent != nullptr ? 0 : run + 1;
        if (run == static_cast<std::size_t>(count)) {
            const std::size_t first = i + 1 - run;
            for (std::size_t k = first; k <= i; ++k) table->records[k] = LightRenderRecord{};
            return static_cast<int32_t>(first);
        }
    }
    // A trailing free run is extended rather than skipped.
    const std::size_t first = n - run;
    // With 5 records of which the last 2 are free, a request for 3 starts at 3 and grows the table
    // to 6. Growing can move the records, so keep slot indices and not pointers across
    // allocations.
    table->records.resize(first + static_cast<std::size_t>(count));
    for (std::size_t k = first; k < table->records.size(); ++k) table->records[k] = LightRenderRecord{};
    return static_cast<int32_t>(first);
}

LightRenderRecord* LightRenderTable_At(LightRenderTable* table, int32_t slot) {
    if (slot < 0 || static_cast<std::size_t>(slot) >= table->records.size()) return nullptr;
    return &table->records[static_cast<std::size_t>(slot)];
}

}  // namespace orrery
