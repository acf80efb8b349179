// RendererTypeTable: the registry through which each kind of renderer claims
// an interest bit of the transform-change service and names the callbacks
// that refresh its derived data when transforms change. Render code asks the
// table to schedule refresh jobs for every type with pending changes before
// it reads renderer data; a renderer that needs fresh data at once is
// refreshed on the spot; a renderer whose transform changed outside the
// hierarchy's tracking marks itself dirty.
//
//   RendererTypeTable_Create();
//   RendererTypeTable_RegisterTypeDefault(g_rendererTypeTable, 3, 0, Refresh);
//   RendererTypeTable_ScheduleUpdates(g_rendererTypeTable, &context);   // once per frame
//
// Of a renderer (objects/entities/renderer_component.h) the table reads the type (the
// low 6 bits of rendererFlags) and its scene list index (-1: not in a scene).
//
// Threads: every entry point runs on the main thread; `process` runs in jobs
// for scheduled batches. Hierarchy fences are completed before any mask of a
// hierarchy is read or changed here.
#pragma once

#include <cstddef>
#include <cstdint>

#include "math/transform_change_service.h"
#include "math/transform_tree.h"
#include "objects/entities/component.h"
#include "objects/entities/renderer_component.h"
#include "services/hooks/hook_registry.h"

namespace orrery {

// The first fields of every update record; the rest is the renderer kind's.
struct RendererUpdateRecord {
    uint64_t payload;
    uint32_t frameIndex;
    uint64_t typeBit;
};
static_assert(sizeof(RendererUpdateRecord) == 24);

// What the default create callbacks read of the caller's context.
struct RendererUpdateContext {
    void* payload;
};

// A transform component's node; Math_Install installs the reader (still
// checked: the table's own tests run without the module).
struct TransformNodeRef {
    TransformTree* hierarchy;
    uint32_t nodeIndex;
};
struct TransformNodeHooks {
    TransformNodeRef (*nodeOf)(Component* transform);
};
extern HookSlot<TransformNodeHooks> g_transformComponentNode;
void TransformNode_InstallHooks(const TransformNodeHooks& hooks);
void TransformNode_UninstallHooks();

using CreateBatchRecordFn = RendererUpdateRecord* (*)(void* context);
using CreateSingleRecordFn = RendererUpdateRecord* (*)(void* context, RendererComponent* renderer);
using AfterScheduleFn = void (*)(RendererUpdateRecord* record, JobFence fence);
// process and finish run in the service's jobs; they get the record the
// create callback returned.
using RendererProcessFn = TransformProcessFn;
using RendererFinishFn = TransformFinishFn;

struct RendererTypeSlot {
    uint8_t registered;
    uint64_t reserved;
    int32_t bit;  // -1: none
    uint64_t mask;
    CreateBatchRecordFn createBatchRecord;
    CreateSingleRecordFn createSingleRecord;  // may be null
    AfterScheduleFn afterSchedule;
    RendererProcessFn process;
    RendererFinishFn finish;
};

inline constexpr uint32_t kRendererTypeCount = 20;
inline constexpr uint32_t kRendererFixedSlot = 7;
inline constexpr uint16_t kRendererTypeTableLabel = 60;
inline constexpr uint16_t kRendererRecordLabel = 2;

struct RendererTypeTable {
    RendererTypeSlot slots[kRendererTypeCount];
    uint64_t interestMask;
    uint32_t frameIndex;
};

extern RendererTypeTable* g_rendererTypeTable;
// The names given to the interest bits and to the scheduled batches.
extern const char* const kRendererTypeNames[kRendererTypeCount];
// The batch scheduler: the transform-change service's, installed by the
// math module.
struct RendererJobSchedulerHooks {
    void (*schedule)(TransformChangeService* service, TransformJobRequest* requests, uint64_t count,
                     uint64_t unionMask, JobFence* batchFence) = nullptr;
};
extern HookSlot<RendererJobSchedulerHooks> g_rendererTypeTableScheduleJobs;
void RendererJobScheduler_InstallHooks(const RendererJobSchedulerHooks& hooks);
void RendererJobScheduler_UninstallHooks();

void RendererTypeTable_Create();
void RendererTypeTable_Destroy();
void RendererTypeTable_RegisterType(RendererTypeTable* table, uint32_t type, uint64_t extraMask,
                                    RendererProcessFn process, RendererFinishFn finish,
                                    CreateBatchRecordFn createBatchRecord,
                                    CreateSingleRecordFn createSingleRecord, AfterScheduleFn afterSchedule);
void RendererTypeTable_RegisterTypeDefault(RendererTypeTable* table, uint32_t type, uint64_t extraMask,
                                           RendererProcessFn process);
void RendererTypeTable_ScheduleUpdates(RendererTypeTable* table, void* context);
void RendererTypeTable_ScheduleFixedSlot(RendererTypeTable* table, void* context);
void RendererTypeTable_Register(RendererTypeTable* table, RendererComponent* renderer, void* context);
void RendererTypeTable_MarkTransformDirty(RendererTypeTable* table, RendererComponent* renderer);

// The renderer's cached bounds blocks (0 or 1; centre and extent), brought up
// to date through the global table first. A renderer whose transform has no
// hierarchy cannot be: an error naming its instance id, false, and nothing
// read or written. Setting notifies and marks the transform dirty.
bool RendererComponent_GetBounds(RendererComponent* renderer, int32_t block, float* outCentreExtent6);
bool RendererComponent_SetBounds(RendererComponent* renderer, int32_t block, const float* centreExtent6);
// The renderer's local-to-world (or world-to-local) matrix, its transform's
// pending job completed first, with the last row (0, 0, 0, 1). Without a
// transform hierarchy: the identity, and false.
bool RendererComponent_GetMatrix(RendererComponent* renderer, bool worldToLocal, Matrix4x4f* out);

}  // namespace orrery
