// The moved-item pass: once a frame, for a camera whose texture requests ask
// for it (bits 0 and 2), a full-screen texture is drawn from the camera's
// previous and current view-projection matrices and then, over it, every
// item of the camera's render list that moved since the previous frame (or
// that asks to be drawn always) with the moved-item pass (kind 12) of its own
// shader or of the override shader. A sort job puts the items in render-list
// order; device-run jobs draw them. The texture is then published, and the
// camera's current matrices become its previous ones.
//
//   MovedItemPassOwner owner{camera, &items, records, recordCount, frame};
//   MovedItemPass_Render(&owner);
//
// Render thread; the jobs only read the record, which their references keep.
#pragma once

#include <cstdint>

#include "core/containers/labeled_array.h"
#include "core/memory/ref_counted.h"
#include "gfx/material.h"
#include "gfx/device/render_texture.h"
#include "render/passes/draw_batch_context.h"
#include "render/passes/pass_draw_record.h"
#include "render/passes/pass_item_list.h"
#include "services/jobs/job_fence.h"

namespace orrery {

class Camera;

inline constexpr MemoryLabel kMovedItemLabel = 2;
inline constexpr uint8_t kMovedItemPassKind = 12;
inline constexpr int32_t kMovedItemMinimumPasses = 3;
inline constexpr uint32_t kMovedItemRequestBits = (1u << 0) | (1u << 2);
inline constexpr uint32_t kMovedItemEntriesPerJobMinimum = 128;
// An element of current minus previous transform above this counts as moved.
inline constexpr float kMovedItemThreshold = 1e-5f;
inline constexpr int32_t kMovedItemTextureFormat = 46;
// The built-in render texture the pass draws into.
inline constexpr int32_t kMovedItemTextureIndex = 15;
// Global property ids of the matrices, the three item floats and the texture.
inline constexpr int32_t kMovedItemPreviousViewProjectionId = 0x4D4F5601;
inline constexpr int32_t kMovedItemCurrentViewProjectionId = 0x4D4F5602;
inline constexpr int32_t kMovedItemPreviousEyesId = 0x4D4F5603;
inline constexpr int32_t kMovedItemCurrentEyesId = 0x4D4F5604;
inline constexpr int32_t kMovedItemAlwaysId = 0x4D4F5605;
inline constexpr int32_t kMovedItemForcedId = 0x4D4F5606;
inline constexpr int32_t kMovedItemSettingId = 0x4D4F5607;
inline constexpr int32_t kMovedItemTextureId = 0x4D4F5608;
inline constexpr int32_t kMovedItemItemTransformId = 0x4D4F5609;
inline constexpr float kMovedItemFlagValue = 1.0f;
// Render-state bit of items drawn with an item value of mode 2 or 3.
inline constexpr uint64_t kRenderStateItemValueBit = 1ull << 24;

// The engine settings the pass reads: whether it may run at all, the
// override shader, the texture's sample count and the byte behind the third
// item float.
struct MovedItemPassSettings {
    uint8_t enabled = 1;
    int32_t overrideShaderId = 0;
    int32_t sampleCount = 1;
    uint8_t settingByte = 0;
};
extern MovedItemPassSettings g_movedItemPassSettings;

// The camera render context the pass is given.
struct MovedItemPassOwner {
    Camera* camera;
    PassItemList* items;
    const PassDrawRecord* records;
    uint32_t recordCount;
    uint32_t frame;                              // the render context's frame number
    uint8_t ownDepth = 0;                        // draw with the camera's own depth surface
    const uint16_t* recordSlotFields = nullptr;  // one per record (PassRecord_SlotIndex)
};

struct MovedItemDrawEntry {
    const Material* material;
    const Shader* shader;
    const uint32_t* pass;  // the kind-12 pass's state word in `shader`
    int32_t passIndex;
    int32_t recordIndex;  // into the copied records; the only field the sort reads
    float previousViewProjection[16];
    float itemTransform[16];  // previous when recorded this frame, else current
    float currentViewProjection[16];
    float eyeMatrices[4][16];  // both eyes in one pass: previous 0, 1, then current 0, 1
};
static_assert(sizeof(MovedItemDrawEntry) == 480);

// The entry arrays: reserving makes room for exactly n (copying borrowed
// storage), growing doubles from 1.
inline void LabeledArray480_Reserve(LabeledArray<MovedItemDrawEntry>& array, uint64_t n) {
    LabeledArray_SetCapacity(array, n);
}
inline void LabeledArray480_Grow(LabeledArray<MovedItemDrawEntry>& array) { LabeledArray_Grow(array); }

class MovedItemPassRecord : public RefCountedObject {
public:
    MovedItemPassRecord(MovedItemPassOwner* owner, RefCountedHeader* shaderState);
    ~MovedItemPassRecord() override;  // drops the shader-state reference

    MovedItemPassOwner* owner;
    LabeledArray<PassDrawRecord> records;
    LabeledArray<uint16_t> recordSlotFields;  // copied with the records; empty: slot 0
    LabeledArray<MovedItemDrawEntry> entries;
    LabeledArray<uint32_t> order;   // the entries' draw order, written by the sort job
    RefCountedHeader* shaderState;  // counted; may be null
};

class MovedItemJob : public RefCountedObject, public RenderJobRecord {
public:
    MovedItemJob() : RefCountedObject(kMovedItemLabel), state(kMovedItemLabel) {}
    PassDrawState state;
    uint32_t firstEntry = 0;
    uint32_t endEntry = 0;
};

// Whether the item is drawn, and with which transform (previous or current).
bool MovedItem_IsTaken(const DrawItem& item, const DrawItemPassFields& fields, uint32_t frame,
                       bool shaderHasPass, const float** transform);
// The first pass of kind 12 of the shader, -1 when none.
int32_t Shader_FindMovedItemPass(const Shader* shader);
// Entries per job for n entries over the workers: max(128, n / workers + 1).
uint32_t MovedItemPass_EntriesPerJob(uint32_t entryCount, uint32_t workerCount);

void MovedItemPass_Render(MovedItemPassOwner* owner);
void MovedItemPass_SubmitJobs(MovedItemPassRecord* record, const JobFence* sortFence);
void MovedItemJob_Draw(RenderJobRecord* job, void* record);
void MovedItemPass_SortJob(void* argument);
// The entries' positions in the PassDrawRecord_Less order of their records
// (equal records keep their entries' order).
void MovedItemPass_SortEntries(const MovedItemDrawEntry* entries, size_t count,
                               const PassDrawSortContext* context, uint32_t* order);

// The override shader's material (made on first use). The texture is a
// built-in render texture, which the render module keeps until it shuts down.
void MovedItemPass_ReleaseResources();

}  // namespace orrery
