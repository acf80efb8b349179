/*
 * Keeps three pieces of process-wide state without locking: a snapshot of the latest record
 * submit, the current timing listener, and a registry that owns objects. A submit overwrites the
 * snapshot and only the call count accumulates. Registry objects stay alive until they are all
 * destroyed together.
 */
#include "render/render_records.h"

#include <new>

namespace orrery {

RenderRecordSubmits g_renderRecordSubmits;

namespace {
RenderTimingListener* g_timingListener = nullptr;
}  // namespace

void RenderRecords_EngineSubmit(const void* self, uint32_t word, const RenderRecordList& list) {
    RenderRecordSubmits& s = g_renderRecordSubmits;
    ++s.calls;
    s.lastSelf = self;
    s.lastWord = word;
    s.lastCount = list.count;
    // The array is read only when it has an element; an empty submit stores a zeroed record, so no
    // earlier one lingers.
    s.lastFirst = list.count != 0 ? list.records[0] : Record16{};
}

RenderTimingListener* RenderTiming_SetListener(RenderTimingListener* listener) {
    RenderTimingListener* previous = g_timingListener;
    g_timingListener = listener;
    return previous;
}

RenderTimingListener* RenderTiming_Listener() { return g_timingListener; }

RenderRegistry* RenderRegistry_Get() {
    static RenderRegistry* registry = [] {
        auto* r = new RenderRegistry{};
        LabeledArray_Init(r->entries, kRenderRegistryObjectLabel);
        return r;
    }();
    return registry;
}

void RenderRegistry_Add(RenderRegistry* registry, RenderRegistryObject* object, uint64_t key, uint64_t value) {
    // Duplicates are not checked, so an object may be added only once: a second entry would have
    // it destroyed twice.
    LabeledArray_PushBack(registry->entries, RenderRegistryEntry{object, key, value});
}

void RenderRegistry_DestroyAll(RenderRegistry* registry) {
    LabeledArray<RenderRegistryEntry>& entries = registry->entries;
    // Count and data are read again on each pass, so an entry appended by a destructor is visited
    // too.
    for (uint64_t i = 0; i < entries.count; ++i) {
        RenderRegistryObject* object = entries.data[i].object;
        if (object == nullptr) continue;
        object->~RenderRegistryObject();
        MemoryLabel_Release(object, kRenderRegistryObjectLabel, __FILE__, kRenderRegistryFreeLine);
        entries.data[i].object = nullptr;
    }
    LabeledArray_FreeAndReset(entries);
}

}  // namespace orrery
