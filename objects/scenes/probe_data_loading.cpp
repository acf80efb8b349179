/*
 * Keeps the probe store in step with the loaded scenes: one function empties the store and the
 * shared block, the other counts a use of an object, loading its records on the first use, and
 * then rebuilds the block. The use count decides whether the installed source is asked at all.
 */
#include "objects/scenes/probe_data_loading.h"

#include "objects/scenes/probe_data_build.h"

namespace orrery {
namespace {

template <class T>
void Empty(LabeledArray<T>& array) {
    // Only the count drops; the storage stays for the next fill.
    array.count = 0;
}

}  // namespace

ORRERY_HOOK_SLOT(ProbeContributionHooks, g_probeContributionHooks, ProbeContribution,
                 ORRERY_HOOK_FIELD(ProbeContributionHooks, source))

void ProbeDataHolder_Clear(ProbeDataHolder* holder) {
    holder->useCounts.Clear();
    // Readers may still hold the block, so it is made unique first; otherwise they would see their
    // arrays emptied.
    ProbeData* data = ProbeDataHolder_MakeUnique(holder);
    Empty(data->coefficients);
    Empty(data->pointRecords);
    Empty(data->cells);
    Empty(data->hullVectors);
    Empty(data->ranges);
    Empty(data->positions);
    data->keys.end = data->keys.begin;
    ProbeContributionStore* store = holder->store;
    Empty(store->ids);
    Empty(store->slices);
    ProbeContributionMap_Destroy(store->map);
    store->totalA = store->totalB = store->totalC = 0;
}

void ProbeDataHolder_AddObject(ProbeDataHolder* holder, const EngineObject* object, int async) {
    if (object == nullptr) return;
    const uint32_t id = static_cast<uint32_t>(object->instanceId);
    if (auto* entry = holder->useCounts.Find(id); entry != holder->useCounts.End()) {
        ++entry->value;
    } else {
        const ProbeContributionSource source = g_probeContributionHooks->source;
        if (source == nullptr) return;
        ProbeContribution loaded;
        ProbeContribution_Construct(&loaded, kProbeDataLabel);
        if (!source(object, &loaded)) {
            ProbeContribution_Destroy(&loaded);
            return;
        }
        // Counted only once the source has succeeded, so an object without records is asked for
        // again next time.
        holder->useCounts.FindOrInsert(id, 1u);
        ProbeContributionStore* store = holder->store;
        LabeledArray_PushBack(store->ids, id);
        // Starts are the totals so far: after a first object with 2, 3 and 4 entries, the next
        // slice starts at 2, 3 and 4. The counts are read before the records are moved out.
        const ProbeSlice slice{store->totalA,
                               loaded.coefficients.count,
                               store->totalB,
                               loaded.pointRecords.count,
                               store->totalC,
                               loaded.positions.count,
                               id};
        LabeledArray_PushBack(store->slices, slice);
        store->totalA += slice.countA;
        store->totalB += slice.countB;
        store->totalC += slice.countC;
        ProbeContribution_MoveAssign(&ProbeContributionMap_FindOrInsert(store->map, &id), &loaded);
        ProbeContribution_Destroy(&loaded);
    }
    ProbeDataHolder_Build(holder, async, nullptr);
}

}  // namespace orrery
