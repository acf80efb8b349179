/*
 * Decides which splits of a shadow map each caster's bounding box is drawn in, and builds
 * per-split lists of objects that add casters of their own. The two assign functions turn the
 * matrices of each face or enabled cascade into five planes and record the hits as bits in one
 * byte per caster. Separately, ShadowCulling_BuildGroups makes one record per split from the
 * receivers, and CullingService_FillGroupList turns a record's indices into producers. Each record
 * owns its index array, so the records must go through ShadowCasterGroups_Free before their list
 * is dropped.
 */
#include "render/shadows/shadow_split_culling.h"

#include <cstring>

#include "core/memory/memory_label.h"
#include "math/box_utils.h"
#include "math/frustum_geometry.h"
#include "math/projection_services.h"

namespace orrery {
namespace {

// Left, right, bottom, top and far of the view-projection's planes.
int32_t CasterPlanes(const float* projection, const float* view, Plane out[5]) {
    Matrix4x4f viewProjection;
    Matrix4x4_Multiply(projection, view, viewProjection.m);
    Plane planes[6];
    FrustumPlanesFromMatrix(viewProjection, planes);
    // The near plane sits at index 4 of the six, so it is skipped and the far plane moves from
    // index 5 to 4.
    for (int i = 0; i < 4; ++i) out[i] = planes[i];
    out[4] = planes[5];
    return 5;
}

}  // namespace

void ShadowCulling_AssignCubeFaces(uint8_t* splitBytes, const CenterExtentBox* casterBoxes, uint32_t count,
                                   const float faceViews[6][16], const float faceProjections[6][16]) {
    Plane planes[6][5];
    for (int f = 0; f < 6; ++f) CasterPlanes(faceProjections[f], faceViews[f], planes[f]);
    for (uint32_t i = 0; i < count; ++i) {
        // Clears bits 0 to 5 and keeps bits 6 and 7: a byte of 0xC1 whose box reaches faces 1 and
        // 4 becomes 0xD2.
        uint8_t bits = splitBytes[i] & ~uint8_t{0x3F};
        for (int f = 0; f < 6; ++f)
            if (Box_IntersectsPlanes(casterBoxes[i], planes[f], 5)) bits |= uint8_t(1u << f);
        splitBytes[i] = bits;
    }
}

void ShadowCulling_AssignCascades(uint8_t* splitBytes, const CenterExtentBox* casterBoxes, uint32_t count,
                                  const ShadowCascade* cascades, int32_t cascadeCount) {
    if (cascadeCount > 4) cascadeCount = 4;
    Plane planes[4][5];
    // The planes of a disabled cascade are not filled in, which is why the caster loop tests
    // enabled again before it reads them.
    for (int32_t c = 0; c < cascadeCount; ++c)
        if (cascades[c].enabled != 0) CasterPlanes(cascades[c].projection, cascades[c].view, planes[c]);
    for (uint32_t i = 0; i < count; ++i) {
        // All four cascade bits are cleared even when fewer cascades are passed, so no bit from an
        // earlier, larger count survives.
        uint8_t bits = splitBytes[i] & ~uint8_t{0x0F};
        for (int32_t c = 0; c < cascadeCount; ++c)
            if (cascades[c].enabled != 0 && Box_IntersectsPlanes(casterBoxes[i], planes[c], 5))
                bits |= uint8_t(1u << c);
        splitBytes[i] = bits;
    }
}

void ShadowCasterGroups_Free(LabeledArray<ShadowCasterGroupRecord>* records) {
    for (ShadowCasterGroupRecord& record : *records) {
        if (record.indices != nullptr)
            MemoryLabel_Release(record.indices, kShadowCasterGroupLabel, __FILE__, __LINE__);
        record = ShadowCasterGroupRecord{nullptr, 0, 0};
    }
    LabeledArray_Resize(*records, 0);
}

void ShadowCulling_BuildGroups(LabeledArray<ShadowCasterGroupRecord>* records, const uint8_t* receiverBytes,
                               const int32_t* receiverIndices, int32_t receiverCount, int32_t splitCount) {
    ShadowCasterGroups_Free(records);
    if (receiverCount < 0) receiverCount = 0;
    for (int32_t split = 0; split < splitCount; ++split) {
        // A split without receivers still gets a record, with null indices and count 0, so a
        // record's position in the list equals its split number.
        ShadowCasterGroupRecord record{nullptr, 0, split};
        if (receiverCount > 0) {
            // Sized for every receiver passing the test; count, not the allocation size, says how
            // many entries are filled.
            record.indices = static_cast<int32_t*>(
                MemoryLabel_Allocate(size_t(receiverCount) * sizeof(int32_t), alignof(int32_t),
                                     kShadowCasterGroupLabel, __FILE__, __LINE__));
            for (int32_t r = 0; r < receiverCount; ++r)
                if (receiverBytes == nullptr || receiverBytes[r] != 0)
                    record.indices[record.count++] = receiverIndices[r];
        }
        LabeledArray_PushBack(*records, record);
    }
}

void CullingService_FillGroupList(LabeledArray<ShadowCasterProducer>* list,
                                  const ShadowVisibleObjectSource& source,
                                  const ShadowCasterGroupRecord& record) {
    for (int32_t i = 0; i < record.count; ++i) {
        const int32_t index = record.indices[i];
        if (index < 0 || uint32_t(index) >= source.count) continue;
        const ShadowCasterProducer& producer = source.producers[index];
        if (producer.produceItems != nullptr) LabeledArray_PushBack(*list, producer);
    }
}

}  // namespace orrery
