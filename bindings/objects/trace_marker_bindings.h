// The trace marker entry points: markers and categories made and found by
// name (managed, UTF-8 and UTF-16 forms), begun, ended and sampled with
// their metadata, counters sampled, and the records scripts read about
// markers and categories. A marker pointer a script passes that the trace
// manager did not make is ignored (its events go nowhere, its record reads
// as zero).
#pragma once

#include <cstdint>

#include "objects/trace_manager.h"
#include "scripting/binding_table.h"

namespace orrery {

// The script-owned record that drives a counter marker.
struct TraceCounterValue {
    uint8_t value[16];  // the value, or (options bit 4) the getter's address in the first word
    TraceMarker* marker;
    uint8_t options;
    uint8_t reserved[5];
    uint8_t dataType;
    uint8_t size;
};
static_assert(sizeof(TraceCounterValue) == 32);
inline constexpr uint8_t kTraceCounterReset = 1u << 2;
inline constexpr uint8_t kTraceCounter32 = 1u << 3;
inline constexpr uint8_t kTraceCounterGetter = 1u << 4;
using TraceCounterGetter = void (*)(void* slot);

struct TraceMarkerInfo {
    uint16_t category;
    uint16_t flags;
    uint8_t dataType;
    uint8_t unit;
    uint32_t zero;
    uint32_t nameLength;
    const char* name;
};
static_assert(sizeof(TraceMarkerInfo) == 24);

struct TraceCategoryInfo {
    uint16_t id;
    uint16_t second;
    uint32_t colour;
    uint32_t zero;
    uint32_t nameLength;
    const char* name;
};
static_assert(sizeof(TraceCategoryInfo) == 24);

// Colours by a category's colour index (0xAARRGGBB); an index of 17 or
// more reads entry 0.
struct CategoryColourEntry {
    uint32_t colour;
    uint32_t reserved;
};
inline constexpr int kCategoryColourCount = 17;
extern const CategoryColourEntry CategoryColourTable[kCategoryColourCount];

BindingTable TraceMarker_Bindings();
void TraceMarker_RegisterBindings();

}  // namespace orrery
