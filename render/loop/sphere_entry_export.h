// Batch export of sphere-entry components to one managed call: the script
// hands a list of component ids; the engine resolves them on worker jobs,
// drops those that cannot take part, gathers each kept component's world
// sphere and its entries into flat parallel arrays (again on jobs) and calls
// the managed method once with (target, the export block, extra). Called on
// the main thread; the jobs write disjoint ranges, the only shared write is
// the running entry total (atomic).
#pragma once

#include <atomic>
#include <cstdint>

#include "objects/entities/component.h"
#include "scripting/script_runtime_api.h"

namespace orrery {

struct SphereEntry {
    float a;
    float b;
    uint16_t weight;
};

class SphereEntryComponent : public BaseComponent {
public:
    explicit SphereEntryComponent(uint16_t label) : BaseComponent(label) {}
    const ClassRecord* ClassDescriptor() const override;

    float localPosition[3] = {0, 0, 0};
    float radius = 0.0f;
    int32_t value = 0;
    uint8_t disabled = 0;
    uint8_t byteValue = 0;
    const SphereEntry* entries = nullptr;
    uint32_t entryCount = 0;
    uint32_t tableIndex = 0;  // 0: none
};
ClassRecord* SphereEntryComponent_Class();

// The global table whose records' 8-bit member is exported (index 0: none).
extern const uint8_t* g_sphereEntryTableValues;
extern uint32_t g_sphereEntryTableCount;

struct SphereEntryExport {
    int32_t* instanceIds;
    uint32_t* firstEntries;
    uint32_t* entryCounts;
    int32_t* values;
    float* worldPositions;  // three per component
    float* worldRadii;
    uint16_t* weightSums;
    uint8_t* byteValues;
    uint8_t* tableValues;
    uint32_t componentCount;
    int32_t* rejectedIds;
    uint32_t rejectedCount;
    uint16_t* entryWeights;
    float* entryA;
    float* entryB;
    uint32_t entryCount;
};

struct SphereEntryIds {
    const int32_t* ids;
    uint32_t count;
};

// The managed method called with (target, block, extra); null: none.
void SphereEntryExport_SetMethod(ScriptMethod* method);
// The job ranges over `count` items for `workers` worker threads (16.16
// fixed-point split); returns how many were written (at most 16).
struct JobRange;
uint32_t SphereEntryBatch_SplitRanges(JobRange* out, uint32_t count, uint32_t jobs);
uint32_t SphereEntryBatch_ResolveJobCount(uint32_t count, uint32_t workers);

void SphereEntryBatch_Export(const void* settings, SphereEntryIds ids, ScriptObject* target,
                             ScriptObject* extra);

}  // namespace orrery
