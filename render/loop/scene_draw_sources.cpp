#include "render/loop/scene_draw_sources.h"

#include "core/containers/labeled_array.h"
#include "core/memory/prefetch.h"
#include "render/camera/camera_cull.h"
#include "render/culling/culling_record.h"

namespace orrery {

namespace {

// Culling data that outlives a call.
constexpr MemoryLabel kSceneSourceLabel = 2;
constexpr uint64_t kSourcePrefetchAhead = 8;

struct SceneDrawSourceList {
    LabeledArray<SceneDrawSource*> sources{nullptr, kSceneSourceLabel};
    // The publication: one record and box per source with something to
    // draw, and the source behind each record (null once it left the list).
    LabeledArray<CullingRecord> records{nullptr, kSceneSourceLabel};
    LabeledArray<CenterExtentBox> bounds{nullptr, kSceneSourceLabel};
    LabeledArray<SceneDrawSource*> recordSources{nullptr, kSceneSourceLabel};
    // The instance id behind each record, read while the publication walks
    // the sources, so the draws that follow the visible records need not go
    // back to each component for it.
    LabeledArray<int32_t> recordIds{nullptr, kSceneSourceLabel};
    // What g_sceneRenderers.records was set to; an empty publication points
    // at kNoRecord, so it still tells the list's group from anyone else's.
    const CullingRecord* published = nullptr;
};

const CullingRecord kNoRecord{};

SceneDrawSourceList& List() {
    static SceneDrawSourceList list;
    return list;
}

bool Published(const SceneDrawSourceList& list) {
    return list.published != nullptr && g_sceneRenderers.records == list.published;
}

}  // namespace

void SceneDrawSources_Add(SceneDrawSource* source) {
    if (source == nullptr || source->listIndex >= 0) return;
    SceneDrawSourceList& list = List();
    source->listIndex = static_cast<int32_t>(list.sources.count);
    LabeledArray_PushBack(list.sources, source);
}

void SceneDrawSources_Remove(SceneDrawSource* source) {
    if (source == nullptr || source->listIndex < 0) return;
    SceneDrawSourceList& list = List();
    const auto index = static_cast<uint64_t>(source->listIndex);
    if (index >= list.sources.count || list.sources.data[index] != source) return;
    // The last source takes the place: the order of the list is not kept.
    SceneDrawSource* last = list.sources.data[list.sources.count - 1];
    list.sources.data[index] = last;
    last->listIndex = static_cast<int32_t>(index);
    --list.sources.count;
    source->listIndex = -1;
    for (uint64_t i = 0; i < list.recordSources.count; ++i)
        if (list.recordSources.data[i] == source) list.recordSources.data[i] = nullptr;
}

uint32_t SceneDrawSources_Count() { return static_cast<uint32_t>(List().sources.count); }

void SceneDrawSources_Publish() {
    SceneDrawSourceList& list = List();
    if (list.sources.count == 0 && !Published(list)) return;
    list.records.count = 0;
    list.bounds.count = 0;
    list.recordSources.count = 0;
    list.recordIds.count = 0;
    for (uint64_t i = 0; i < list.sources.count; ++i) {
        // Sources lie wherever their components were made: the next ones
        // are asked for while this one updates.
        if (i + kSourcePrefetchAhead < list.sources.count)
            Memory_PrefetchLines(list.sources.data[i + kSourcePrefetchAhead], sizeof(SceneDrawSource));
        SceneDrawSource* source = list.sources.data[i];
        if (!source->SceneDrawSource_Update() || source->SceneDrawSource_Mesh() == nullptr) continue;
        const CullingRecord record{source, source->nodeData.layer, 0, 0, 0, 0, kCullingVisibleMin};
        LabeledArray_PushBack(list.records, record);
        LabeledArray_PushBack(list.bounds, source->nodeData.worldBox);
        LabeledArray_PushBack(list.recordSources, source);
        LabeledArray_PushBack(list.recordIds, source->SceneDrawSource_InstanceId());
    }
    list.published = list.records.count != 0 ? list.records.data : &kNoRecord;
    g_sceneRenderers = {list.published, list.bounds.data, list.records.count, 0, nullptr, nullptr};
}

SceneDrawSource* SceneDrawSources_RecordSource(uint64_t index) {
    const SceneDrawSourceList& list = List();
    if (!Published(list) || index >= list.recordSources.count) return nullptr;
    return list.recordSources.data[index];
}

int32_t SceneDrawSources_RecordInstanceId(uint64_t index) {
    const SceneDrawSourceList& list = List();
    if (!Published(list) || index >= list.recordIds.count || list.recordSources.data[index] == nullptr) return 0;
    return list.recordIds.data[index];
}

void SceneDrawSources_Reset() {
    SceneDrawSourceList& list = List();
    for (uint64_t i = 0; i < list.sources.count; ++i) list.sources.data[i]->listIndex = -1;
    if (Published(list)) g_sceneRenderers = {};
    list.published = nullptr;
    list.sources.count = 0;
    list.records.count = 0;
    list.bounds.count = 0;
    list.recordSources.count = 0;
    list.recordIds.count = 0;
}

}  // namespace orrery
