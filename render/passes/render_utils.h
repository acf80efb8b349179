// Small utilities the render passes share: column-major 4x4 products and
// transforms, colours in the project's colour space, box growth, and array
// helpers.
//
//   float p[3];
//   if (!Matrix4_TransformPoint(m, x, y, z, p)) ...  // point at infinity: p is 0
#pragma once

#include <cstdint>
#include <cstring>

#include "core/containers/labeled_array.h"
#include "math/projection_services.h"
#include "serialize/properties/property_sheet.h"

namespace orrery {

// Column-major: element (row r, column c) at index 4c + r.
// out = a x b (out may alias either).
inline void Matrix4_Multiply(const float* a, const float* b, float* out) { Matrix4x4_Multiply(a, b, out); }
inline constexpr float kTransformPointMinW = 1e-7f;
// (M x (x, y, z, 1)).xyz / w; false and a zero point when |w| is not above
// kTransformPointMinW.
bool Matrix4_TransformPoint(const float* m, float x, float y, float z, float out[3]);
void Matrix4_TransformVector4(const float* m, const float in[4], float out[4]);

// In a linear project red, green and blue go from sRGB to linear; alpha
// stays. Otherwise a copy.
void Color_ToActiveSpace(const float in[4], float out[4]);

// Moves the minimum corner of {min x, y, z, max x, y, z} down and the
// maximum up by the value.
inline void Box_Grow(float box[6], float value) {
    for (int i = 0; i < 3; ++i) {
        box[i] -= value;
        box[i + 3] += value;
    }
}
// Whether any of four floats at a stride of four floats is not 0.
inline bool Rect_IsNonZero(const float* values) {
    return values[0] != 0.0f || values[4] != 0.0f || values[8] != 0.0f || values[12] != 0.0f;
}

// The four corners of face `face` (0-5) of the unit cube as a closed line
// strip through the device's immediate mode; `alternate` picks the second
// axis convention. A face outside 0-5 draws nothing.
inline constexpr int kFaceAxesPoints = 5;
void FaceAxes_Draw(int face, bool alternate);

// A per-pass record: its four property arrays under one label, the pass's
// render-state set (from the global default), its slot (-2 until one is
// given), three words and its flags. Records made by PassRecord_New carry
// label 12.
inline constexpr int32_t kPassRecordNoSlot = -2;
inline constexpr uint32_t kPassRecordInitialFlags = 0x1000000u;
inline constexpr MemoryLabel kPassRecordLabel = 12;
extern uint64_t g_defaultPassStateSet;
class PassRecord {
public:
    explicit PassRecord(uint16_t arrayLabel);
    virtual ~PassRecord() = default;
    PassRecord(const PassRecord&) = delete;
    PassRecord& operator=(const PassRecord&) = delete;

    PropertySheet sheet;
    uint64_t stateSet;
    int32_t slot;
    uint32_t words[3];
    uint32_t flags;
};
PassRecord* PassRecord_Init(void* memory, uint16_t arrayLabel);
PassRecord* PassRecord_New(uint16_t arrayLabel);
// Runs the destructor; frees the record (label 12) when `free` is set.
void PassRecord_Destroy(PassRecord* record, bool free);

// What one draw of a material needs, local to one call: the material, its
// pass key (-1 until a material is set), a sheet for the call's values and
// the device.
class Material;
class GraphicsDevice;
inline constexpr uint16_t kDrawKeySheetLabel = 1;
struct DrawKey {
    Material* material = nullptr;
    const void* second = nullptr;
    int32_t passKey = -1;
    PropertySheet sheet{kDrawKeySheetLabel};
    GraphicsDevice* device = nullptr;
};
// Stores the material (null: the default shader's passes apply), refreshes
// its keywords when its shader asks for it (flag bit 2), and stores the key
// of its shader's first pass and the global device.
void DrawKey_InitFromRenderer(DrawKey* key, Material* material);

// Inserts [first, last) at the position (count + n, exact growth).
template <class T>
void LabeledArray_InsertRange(LabeledArray<T>& array, uint64_t position, const T* first, const T* last) {
    const uint64_t n = static_cast<uint64_t>(last - first);
    const uint64_t old = array.count;
    if (position > old) position = old;
    LabeledArray_Resize(array, old + n, true);
    std::memmove(array.data + position + n, array.data + position, (old - position) * sizeof(T));
    std::memcpy(array.data + position, first, n * sizeof(T));
}

}  // namespace orrery
