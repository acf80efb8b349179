/*
 * Stores and reads shader values in a property sheet by id, converting colours to and from linear
 * on the way. A store finds or adds the property, then writes its bytes in place; a flag bit on
 * the descriptor records that the property holds a colour and steers later stores and colour
 * reads. The colour space is asked at each conversion, so a colour reads back as set only while
 * that setting stays the same. The last functions fill whole arrays from blocks, padded with
 * zeros.
 */
#include "gfx/property_block.h"

#include <cstring>
#include <new>
#include <vector>

#include "core/graphics_settings.h"
#include "core/memory/memory_label.h"
#include "core/numeric/numeric_conversions.h"
#include "gfx/id_pointer_map.h"
#include "objects/identity/engine_object.h"
#include "services/names/property_names.h"

namespace orrery {
namespace {

// The value of the id's property of kind, located or added; the descriptor
// index comes back through index. Null when the sheet cannot place it.
void* FindOrAdd(PropertyBlock* block, int32_t id, int kind, int64_t* index) {
    *index = SortedIndexRange_Find(block, id, kind);
    // A negative index means the id has no property of this kind yet, so one is added with a
    // single value.
    if (*index < 0) *index = PropertySheet_AddProperty(block, id, kind, 1);
    PropertyValuesView v;
    PropertySheet_ValuesAt(block, &v, *index, kind);
    return v.count == 0 ? nullptr : v.data;
}

bool IsColor(const PropertyBlock* block, int64_t index) {
    // The sign test comes first because a missing property has a negative index, which must not
    // reach entries.
    return index >= 0 && (block->entries[index] & kPropertyDescriptorColor) != 0;
}

bool LinearRendering() { return GlobalColorSpace() == kColorSpaceLinear; }

}  // namespace

PropertyBlock* PropertyBlock_Create() {
    // Scripts make blocks at will: a refused one is theirs to report.
    void* memory = MemoryLabel_TryAllocate(kPropertyBlockBytes, 8, kPropertyBlockLabel, __FILE__, __LINE__);
    if (memory == nullptr) return nullptr;
    return LabeledArrays4_Init(memory, kPropertyBlockLabel);
}

void PropertyBlock_CopyConstruct(PropertyBlock* destination, const PropertyBlock& source, uint16_t label) {
    PropertySheet_CopyConstruct(destination, label, &source);
}

void PropertyValue_ColorToLinear(float* out4, const float* colour4) {
    const bool linear = LinearRendering();
    // Each channel is read before its own slot is written, so both pointers may name the same
    // array. On the standard sRGB curve 0.5 becomes about 0.214 under linear rendering.
    for (int i = 0; i < 3; ++i) out4[i] = linear ? Srgb_ToLinear(colour4[i]) : colour4[i];
    out4[3] = colour4[3];
}

void PropertyValue_ColorFromLinear(float* out4, const float* stored4) {
    const bool linear = LinearRendering();
    for (int i = 0; i < 3; ++i) out4[i] = linear ? Srgb_FromLinear(stored4[i]) : stored4[i];
    out4[3] = stored4[3];
}

void PropertyBlock_StoreFloat(PropertyBlock* block, int32_t id, float value) {
    int64_t index;
    void* at = FindOrAdd(block, id, kPropertyKindFloat, &index);
    if (at == nullptr) return;
    if (IsColor(block, index) && LinearRendering()) value = Srgb_ToLinear(value);
    std::memcpy(at, &value, sizeof(value));
}

void PropertyBlock_StoreVector(PropertyBlock* block, int32_t id, const float* value4) {
    int64_t index;
    void* at = FindOrAdd(block, id, kPropertyKindVector, &index);
    if (at == nullptr) return;
    float stored[4];
    // The mark left by an earlier PropertyBlock_StoreColor decides: after one, a plain vector
    // stored under the same id is converted too.
    if (IsColor(block, index))
        PropertyValue_ColorToLinear(stored, value4);
    else
        std::memcpy(stored, value4, sizeof(stored));
    std::memcpy(at, stored, sizeof(stored));
}

void PropertyBlock_StoreColor(PropertyBlock* block, int32_t id, const float* colour4) {
    int64_t index;
    void* at = FindOrAdd(block, id, kPropertyKindVector, &index);
    if (at == nullptr) return;
    // Set whatever the colour space, so later stores and colour reads of this property convert
    // whenever rendering is linear.
    block->entries[index] |= kPropertyDescriptorColor;
    float stored[4];
    PropertyValue_ColorToLinear(stored, colour4);
    std::memcpy(at, stored, sizeof(stored));
}

void PropertyBlock_ReadVector(const PropertyBlock* block, int32_t id, float* out4) {
    // No conversion back: a colour channel set as 0.5 under linear rendering reads here as about
    // 0.214, while PropertyBlock_ReadColor gives 0.5 again.
    if (PropertySheet_CopyValues(block, id, kPropertyKindVector, out4, 1) == 0)
        std::memcpy(out4, kPropertyDefaultVector, 16);
}

void PropertyBlock_ReadColor(const PropertyBlock* block, int32_t id, float* out4) {
    const int64_t index = SortedIndexRange_Find(block, id, kPropertyKindVector);
    PropertyValuesView v;
    PropertySheet_ValuesAt(block, &v, index, kPropertyKindVector);
    if (v.data == nullptr || v.count == 0) {
        std::memset(out4, 0, 16);
        return;
    }
    float stored[4];
    std::memcpy(stored, v.data, sizeof(stored));
    if (IsColor(block, index))
        PropertyValue_ColorFromLinear(out4, stored);
    else
        std::memcpy(out4, stored, sizeof(stored));
}

void PropertyBlock_ReadMatrix(const PropertyBlock* block, int32_t id, float* out16) {
    if (PropertySheet_CopyValues(block, id, kPropertyKindMatrix, out16, 1) == 0)
        std::memcpy(out16, kPropertyDefaultMatrix, 64);
}

bool PropertyBlock_Has(const PropertyBlock* block, int32_t id, int kind) {
    if (kind < 0 || kind >= kPropertyKindCount) return false;
    return SortedIndexRange_Find(block, id, kind) >= 0;
}

EngineObject* PropertySheet_GetTextureObject(const PropertySheet* sheet, int32_t id) {
    if (sheet == nullptr) return nullptr;
    PropertyValuesView view{};
    PropertySheet_FindValues(sheet, &view, id, kPropertyKindTexture);
    // Only the first value is looked at when the property holds an array of textures.
    if (view.data == nullptr || view.count == 0) return nullptr;
    const uint32_t handle = static_cast<const PropertyTextureValue*>(view.data)->handle;
    // Textures enter the map under their device handles as engine objects
    // and leave it when destroyed.
    return handle != 0 ? static_cast<EngineObject*>(IdPointerMap_Find(handle)) : nullptr;
}

void PropertySheet_OperationA(PropertySheet* sheet, const PropertySheet* source) {
    if (source != nullptr && source != sheet) PropertySheet_Assign(sheet, source);
}

void PropertySheet_OperationB(PropertySheet* sheet) { PropertySheet_Commit(sheet); }

namespace {
// The property of `count` elements of `floatsPerBlock` floats: the given
// blocks first, zeros after.
void SetBlocks(PropertySheet* sheet, const char* name, int kind, const float* blocks, uint32_t floatsPerBlock,
               uint32_t given, uint32_t count) {
    const int32_t id = PropertyId_FromName(name);
    // 1 for floats and 4 for vectors; it turns the float total back into the element count passed
    // to the sheet.
    const uint32_t elementFloats = static_cast<uint32_t>(PropertyKind_ValueSize(kind) / sizeof(float));
    // Three blocks of 27 floats with two given make 81 floats: 54 copied, 27 left zero, stored as
    // 81 elements. Widening count first keeps the product from wrapping at 32 bits.
    const uint64_t floats = uint64_t{count} * floatsPerBlock;
    std::vector<float> values(floats, 0.0f);
    const uint64_t copied = uint64_t{given < count ? given : count} * floatsPerBlock;
    // blocks may be null when nothing is given, and memcpy must not get a null pointer even for
    // zero bytes.
    if (copied != 0) std::memcpy(values.data(), blocks, copied * sizeof(float));
    PropertySheet_SetArray(sheet, id, kind, values.data(), static_cast<uint32_t>(floats / elementFloats));
}
}  // namespace

void PropertySheet_SetBlocks108(PropertySheet* sheet, const CoefficientBlock* blocks, uint32_t given,
                                uint32_t count) {
    // The blocks are read as one run of floats, which works because a CoefficientBlock is exactly
    // 27 floats without padding.
    SetBlocks(sheet, kPropertyBlockCoefficientsName, kPropertyKindFloat,
              given != 0 ? blocks->values : nullptr, 27, given, count);
}

void PropertySheet_SetBlocks16(PropertySheet* sheet, const float* blocks4, uint32_t given, uint32_t count) {
    // One block is one vector here, so three blocks give 12 floats and three elements.
    SetBlocks(sheet, kPropertyBlockVectorsName, kPropertyKindVector, blocks4, 4, given, count);
}

}  // namespace orrery
