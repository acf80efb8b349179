// Which cascades of a directional light, or which cube faces of a point light,
// each caster can affect: one byte mask per caster box, then one caster list
// per mask bit. Runs on the shadow pass's thread once a light's caster list is
// final; it writes the context's scratch plane sets, so two lights of one
// camera are not processed at once.
#pragma once

#include <cstdint>

#include "core/containers/labeled_array.h"
#include "render/culling/caster_planes.h"
#include "render/culling/culling_context.h"
#include "render/culling/shadow_caster_culling.h"

namespace orrery {

inline constexpr int32_t kMaxShadowCascades = 4;

struct ShadowCascadeDesc {
    uint8_t valid;
    float sphereCenter[3];
    float sphereRadius;
    float splitNear;
    float splitFar;
};

struct CascadeCullRecord {
    uint8_t mask;
    float sphereCenter[3];
    float sphereRadius;
    float lightSpaceCenter[3];
    float lightSpaceRadius;
    PackedPlanes4 packedPlanes[3];
    int32_t planeCount;  // 0: no plane test
};

// Planes a caller brings for one cascade.
struct CascadePlaneRecord {
    int32_t planeCount;
    Plane planes[kCasterPlaneCapacity];
    float sphereCenter[3];
    float sphereRadius;
    float radiusScale;  // read from the first record only
    uint32_t unused[17];
};

// The light's axes: rows of the rotation part of its local-to-world matrix,
// the third one its direction.
struct LightAxes {
    float r[3][3];
};
LightAxes LightAxes_FromMatrix(const Matrix4x4f& localToWorld);

void ShadowCascades_CasterMasks(LabeledArray<uint8_t>* masks, const LabeledArray<CenterExtentBox>& boxes,
                                const ShadowCascadeDesc* cascades, int32_t cascadeCount,
                                const Matrix4x4f& localToWorld, CullingContext* context, int32_t fittingMode,
                                uint8_t planeTest);
int32_t ShadowCascades_BuildCullRecords(CascadeCullRecord* out, const ShadowCascadeDesc* cascades,
                                        int32_t cascadeCount, const LightAxes& axes, CullingContext* context,
                                        uint8_t lightSpace);
uint8_t ShadowCascades_CasterMask(uint8_t initial, const CenterExtentBox& box, uint8_t excluded,
                                  const CascadeCullRecord* records, int32_t recordCount,
                                  const LightAxes& axes, const Plane exitPlanes[6], uint8_t sphereTest,
                                  uint8_t planeTest);
void ShadowCascades_CasterMasksFromSplits(uint8_t* masks, const CenterExtentBox* boxes, uint64_t casterCount,
                                          const Matrix4x4f& light, uint8_t excluded,
                                          const CascadePlaneRecord* records, int32_t recordCount,
                                          const Plane exitPlanes[6], uint8_t planeTest);
void CubeShadowFaces_CasterMasks(LabeledArray<uint8_t>* masks, const LabeledArray<CenterExtentBox>& boxes,
                                 const Matrix4x4f first[6], const Matrix4x4f second[6],
                                 CullingContext* context);
// One list per mask bit b < m of the casters whose mask has the bit; the
// lists own their indices (free them with CasterMasks_FreeLists).
void CasterMasks_SplitLists(LabeledArray<CasterList>* out, const LabeledArray<uint8_t>& masks,
                            const int32_t* indices, int32_t listCount);
void CasterMasks_FreeLists(LabeledArray<CasterList>* lists);

}  // namespace orrery
