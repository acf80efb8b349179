// The culling side of a shadow map's splits: which splits each shared
// caster is drawn in (bit 1 << split of its byte), the caster group records
// that tie a split to the visible objects that cast into it, and the lists
// of caster producers made from them.
#pragma once

#include <cstdint>

#include "core/containers/labeled_array.h"
#include "objects/value_operations.h"
#include "render/shadows/shadow_caster_gather.h"
#include "render/shadows/shadow_gather.h"
#include "services/memory/scratch_allocator.h"

namespace orrery {

struct ShadowItemSource;

// Sets bit f of each caster's byte when its box reaches face f's frustum
// (the near plane left out: casters between the light and it still cast);
// clears the other face bits.
void ShadowCulling_AssignCubeFaces(uint8_t* splitBytes, const CenterExtentBox* casterBoxes, uint32_t count,
                                   const float faceViews[6][16], const float faceProjections[6][16]);
// Sets bit c of each caster's byte when cascade c is enabled and the box
// reaches its light volume (sides and far side; a caster nearer to the
// light than the volume still shades it); clears the other cascade bits.
void ShadowCulling_AssignCascades(uint8_t* splitBytes, const CenterExtentBox* casterBoxes, uint32_t count,
                                  const ShadowCascade* cascades, int32_t cascadeCount);

// What a visible object that draws into a split's shadow makes: caster
// items appended from itemCount on, for the split bit; returns the new item
// count (unchanged: nothing added).
struct ShadowCasterProducer {
    int32_t (*produceItems)(void* object, LabeledArray<ShadowCasterItem>* items, int32_t itemCount,
                            const ShadowItemSource* source, int32_t reserved, uint32_t splitBit,
                            ScratchAllocator* scratch) = nullptr;
    void* object = nullptr;
};
// The render context's visible objects as caster producers, by item index
// (an entry without produceItems casts nothing of its own).
struct ShadowVisibleObjectSource {
    const ShadowCasterProducer* producers = nullptr;
    uint32_t count = 0;
};

// One split's group: the receiver item indices whose own casters draw into
// it. The indices are one allocation under label 2, freed with the record.
struct ShadowCasterGroupRecord {
    int32_t* indices;
    int32_t count;
    int32_t split;
};
static_assert(sizeof(ShadowCasterGroupRecord) == 16);
inline constexpr uint16_t kShadowCasterGroupLabel = 2;

// One record per split, each holding the receivers whose byte is set
// (receiverBytes null: every receiver). Existing records are freed first.
void ShadowCulling_BuildGroups(LabeledArray<ShadowCasterGroupRecord>* records, const uint8_t* receiverBytes,
                               const int32_t* receiverIndices, int32_t receiverCount, int32_t splitCount);
void ShadowCasterGroups_Free(LabeledArray<ShadowCasterGroupRecord>* records);

// Appends the producers of the record's objects that the source has; an
// index outside the source names no object.
void CullingService_FillGroupList(LabeledArray<ShadowCasterProducer>* list,
                                  const ShadowVisibleObjectSource& source,
                                  const ShadowCasterGroupRecord& record);

}  // namespace orrery
