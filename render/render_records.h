// What scripts hand the render code beside their pass descriptions: arrays
// of 16-byte records submitted to the render side, with or without a report
// of how long the submit took to a timing listener, and the render registry
// of owned objects that scripts may tear down at once. Main thread.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/containers/labeled_array.h"
#include "scripting/binding_array.h"

namespace orrery {

inline constexpr MemoryLabel kRenderRecordViewLabel = 77;

// The render code's view of a script's records.
struct RenderRecordList {
    const Record16* records;
    uint64_t count;
};
// The render side's submit; what it was handed last is kept for the frame.
struct RenderRecordSubmits {
    uint64_t calls = 0;
    const void* lastSelf = nullptr;
    uint32_t lastWord = 0;
    uint64_t lastCount = 0;
    Record16 lastFirst{};
};
extern RenderRecordSubmits g_renderRecordSubmits;
void RenderRecords_EngineSubmit(const void* self, uint32_t word, const RenderRecordList& list);

// Told how long each timed submit took (seconds).
class RenderTimingListener {
public:
    virtual ~RenderTimingListener() = default;
    virtual void ReportSubmitTime(double seconds) = 0;
};
// Installs the listener (null removes it); returns the previous one.
RenderTimingListener* RenderTiming_SetListener(RenderTimingListener* listener);
RenderTimingListener* RenderTiming_Listener();

// Objects the render registry owns: allocated with kRenderRegistryObjectLabel
// and destroyed through their own destructor.
inline constexpr MemoryLabel kRenderRegistryObjectLabel = 90;
inline constexpr int kRenderRegistryFreeLine = 465;
class RenderRegistryObject {
public:
    virtual ~RenderRegistryObject() = default;
};
struct RenderRegistryEntry {
    RenderRegistryObject* object;  // owned; null once destroyed
    uint64_t key;
    uint64_t value;
};
static_assert(sizeof(RenderRegistryEntry) == 24);
struct RenderRegistry {
    LabeledArray<RenderRegistryEntry> entries;
    uint8_t reserved[40];
};
static_assert(sizeof(RenderRegistry) == 72);

// Created on first use.
RenderRegistry* RenderRegistry_Get();
void RenderRegistry_Add(RenderRegistry* registry, RenderRegistryObject* object, uint64_t key, uint64_t value);
// Destroys and frees every owned object in index order, nulling each entry
// before the next, then the entry array unless it is borrowed.
void RenderRegistry_DestroyAll(RenderRegistry* registry);

}  // namespace orrery
