// Small routines the render-queue preparation, the batch exports and the
// light jobs share: world-space math over the transform tree walked node to
// root, key-to-dense-index building, job-data release and named-record
// (material rule) appends. All but DenseKeyIndex_Build only read shared data; they run on
// worker threads.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/containers/labeled_array.h"
#include "core/strings/short_string.h"
#include "math/transform_tree.h"
#include "math/vector_types.h"

namespace orrery {

// Rows of the 3x3 rotation-scale matrix (w unused).
struct RotationScaleRows {
    Float4 rows[3];
};

void TransformTree_WorldRotationScale(RotationScaleRows* out, TransformHandle handle);
void TransformTree_RotationScaleTimesRotation(RotationScaleRows* out, TransformHandle handle,
                                              const Float4& rotation);
// The node's scale as seen in world space (lossy under skew).
Float4* TransformTree_WorldScale(Float4* out, TransformHandle handle);
// point = rotate(q, point * scale) + position, the node then each ancestor.
Float4* TransformTree_TransformPoint(Float4* out, TransformHandle handle, const Float4& point);

class Camera;
class RenderNodeSource;
class RenderTargetTexture;
struct DeviceSurfaceRecord;

// What a kind event's callbacks draw into: the current camera (its
// projection up to date) and its target texture, or, without a camera, the
// given surfaces with the device's current ones filling in for null.
struct KindEventContext {
    Camera* camera;
    RenderTargetTexture* cameraTarget;
    DeviceSurfaceRecord* colour;
    DeviceSurfaceRecord* depth;
};
// Calls (source, &context) — with the user data first when the entry has
// it — on the global callback list of the source's renderer kind (node flag
// bits 0..5). Kinds past the group of kind lists raise nothing.
void RenderNodeSource_RaiseKindEvent(const RenderNodeSource* source, DeviceSurfaceRecord* colour,
                                     DeviceSurfaceRecord* depth, bool skip);

// One job's input and output: a key per object (read at `keyOffset` bytes
// into each object), a dense index per object in first-seen order, and the
// unique keys in that order.
struct DenseKeyIndexJob {
    const void* const* objects;
    uint32_t count;
    uint32_t keyOffset;
    uint32_t* indices;             // count entries
    LabeledArray<uint32_t>* keys;  // unique keys appended
};
void DenseKeyIndex_Build(DenseKeyIndexJob* job);

// Frees a job block allocated with memory label 2.
inline constexpr uint16_t kJobDataLabel = 2;
void JobData_Free(void* data);

// One material rule of a batch filter: operation 1 ORs `bits` in, any other
// value ANDs them in; tagKey <= 0 and an empty keyword skip those tests.
// Scripts append them as named records.
struct MaterialRule {
    int32_t operation;
    int32_t queueMin;
    int32_t queueMax;
    int32_t tagKey;
    int32_t tagValue;
    uint32_t bits;
    ShortString keyword;
};
struct MaterialRuleRange {
    const MaterialRule* records;
    size_t count;
};
// Appends copies; each keyword is copied into a fresh string of the list's
// label. A null range appends nothing.
void NamedRecordList_Append(LabeledArray<MaterialRule>* list, MaterialRuleRange range);

}  // namespace orrery
