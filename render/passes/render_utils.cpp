/*
 * Transforms points, converts colours, draws cube faces and sets up the per-pass and per-draw
 * records that render passes work with. The point transform builds on the vector transform and
 * adds the divide by w. Pass records can live in labelled heap memory or in storage the caller
 * provides, and the `free` argument at destruction has to match that choice. Drawing and draw keys
 * use the global graphics device, and new pass records copy the global default state set.
 */
#include "render/passes/render_utils.h"

#include <cmath>

#include "core/numeric/numeric_conversions.h"
#include "gfx/device/graphics_device.h"
#include "gfx/material.h"
#include "render/materials/material_pass_services.h"
#include "core/graphics_settings.h"

namespace orrery {

bool Matrix4_TransformPoint(const float* m, float x, float y, float z, float out[3]) {
    const float in[4] = {x, y, z, 1.0f};
    float v[4];
    Matrix4_TransformVector4(m, in, v);
    // Written as a negated comparison so that a NaN w also takes this branch; `<=` would let it
    // through to the divide.
    if (!(std::fabs(v[3]) > kTransformPointMinW)) {
        out[0] = out[1] = out[2] = 0.0f;
        return false;
    }
    for (int i = 0; i < 3; ++i) out[i] = v[i] / v[3];
    return true;
}

// Row r of a column-major matrix is found at r, 4 + r, 8 + r and 12 + r, so row 1 reads m[1],
// m[5], m[9] and m[13]. `out` is written while `in` and `m` are still being read, so it must not
// overlap either of them.
void Matrix4_TransformVector4(const float* m, const float in[4], float out[4]) {
    for (int r = 0; r < 4; ++r)
        out[r] = m[r] * in[0] + m[4 + r] * in[1] + m[8 + r] * in[2] + m[12 + r] * in[3];
}

namespace {

// Corners of each face of the unit cube, closed (the first repeated); the
// alternate table swaps the y and z axes.
constexpr float kFaceCorners[2][6][kFaceAxesPoints][3] = {
    {{{1, -1, -1}, {1, 1, -1}, {1, 1, 1}, {1, -1, 1}, {1, -1, -1}},
     {{-1, -1, -1}, {-1, -1, 1}, {-1, 1, 1}, {-1, 1, -1}, {-1, -1, -1}},
     {{-1, 1, -1}, {-1, 1, 1}, {1, 1, 1}, {1, 1, -1}, {-1, 1, -1}},
     {{-1, -1, -1}, {1, -1, -1}, {1, -1, 1}, {-1, -1, 1}, {-1, -1, -1}},
     {{-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}, {-1, -1, 1}},
     {{-1, -1, -1}, {-1, 1, -1}, {1, 1, -1}, {1, -1, -1}, {-1, -1, -1}}},
    {{{1, -1, -1}, {1, -1, 1}, {1, 1, 1}, {1, 1, -1}, {1, -1, -1}},
     {{-1, -1, -1}, {-1, 1, -1}, {-1, 1, 1}, {-1, -1, 1}, {-1, -1, -1}},
     {{-1, -1, 1}, {-1, 1, 1}, {1, 1, 1}, {1, -1, 1}, {-1, -1, 1}},
     {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1}, {-1, -1, -1}},
     {{-1, 1, -1}, {1, 1, -1}, {1, 1, 1}, {-1, 1, 1}, {-1, 1, -1}},
     {{-1, -1, -1}, {-1, -1, 1}, {1, -1, 1}, {1, -1, -1}, {-1, -1, -1}}}};
constexpr int32_t kImmediateLineStrip = 2;

}  // namespace

void FaceAxes_Draw(int face, bool alternate) {
    GraphicsDevice* device = GetGraphicsDevice();
    // Checked before ImmediateBegin, so a refused call never leaves a strip open, and the face
    // can't index past the six in the table.
    if (device == nullptr || face < 0 || face >= 6) return;
    device->ImmediateBegin(kImmediateLineStrip);
    for (const auto& p : kFaceCorners[alternate ? 1 : 0][face]) device->ImmediateVertex(p[0], p[1], p[2]);
    device->ImmediateEnd();
}

// Each channel is read before its own output is written, so `in` and `out` may be the same array.
void Color_ToActiveSpace(const float in[4], float out[4]) {
    const bool linear = GlobalColorSpace() == kColorSpaceLinear;
    for (int i = 0; i < 3; ++i) out[i] = linear ? Srgb_ToLinear(in[i]) : in[i];
    out[3] = in[3];
}

// Copied when a PassRecord is constructed; changing it later doesn't affect records that already
// exist.
uint64_t g_defaultPassStateSet = 0;

PassRecord::PassRecord(uint16_t arrayLabel)
    : sheet(arrayLabel),
      stateSet(g_defaultPassStateSet),
      slot(kPassRecordNoSlot),
      words{0, 0, 0},
      flags(kPassRecordInitialFlags) {}

// Constructs in storage the caller owns, which must be large enough and aligned for PassRecord.
// End it with PassRecord_Destroy and `free` false.
PassRecord* PassRecord_Init(void* memory, uint16_t arrayLabel) { return new (memory) PassRecord(arrayLabel); }

PassRecord* PassRecord_New(uint16_t arrayLabel) {
    void* memory =
        MemoryLabel_Allocate(sizeof(PassRecord), alignof(PassRecord), kPassRecordLabel, __FILE__, __LINE__);
    return PassRecord_Init(memory, arrayLabel);
}

void PassRecord_Destroy(PassRecord* record, bool free) {
    if (record == nullptr) return;
    // The destructor has to run before the release, since the sheet and its arrays are reached
    // through the record's own storage. It is virtual, so a derived record is torn down
    // completely.
    record->~PassRecord();
    if (free) MemoryLabel_Release(record, kPassRecordLabel, __FILE__, __LINE__);
}

// Sets the material, pass key and device, and leaves `second` and the sheet as they were. The
// keywords are refreshed before the pass state is queried. If there is no shader at all, the query
// is given a null pass list.
void DrawKey_InitFromRenderer(DrawKey* key, Material* material) {
    key->material = material;
    Shader* shader = material != nullptr ? Material_Shader(material) : DefaultObject_Get();
    if (material != nullptr && shader != nullptr && (shader->flagByte & kShaderFlagRefreshKeywords) != 0)
        Material_RefreshKeywords(material);
    key->passKey =
        static_cast<int32_t>(MaterialPass_QueryState(shader != nullptr ? &shader->passes : nullptr, 0));
    key->device = GetGraphicsDevice();
}

}  // namespace orrery
