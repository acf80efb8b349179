// PropertyBlock: a PropertySheet a script creates and owns to override the
// shader values of what it draws, and the copies command lists keep of one.
// Values are stored by property id as in any sheet; colours are kept in the
// rendering colour space and marked by bit 48 of their descriptor, so that
// reading one as a colour gives back what was set.
//
//   PropertyBlock* block = PropertyBlock_Create();
//   PropertyBlock_StoreColor(block, id, rgba);      // linear under linear rendering
//   PropertyBlock_ReadColor(block, id, out);        // rgba again
//   RefCounted_Release(&block->refHeader);
//
// Owner's thread only.
#pragma once

#include <cstdint>

#include "serialize/properties/property_sheet.h"

namespace orrery {

class EngineObject;
using PropertyBlock = PropertySheet;

inline constexpr uint16_t kPropertyBlockLabel = 60;
inline constexpr uint32_t kPropertyBlockBytes = 256;
static_assert(sizeof(PropertyBlock) == kPropertyBlockBytes);
// Descriptor bit 48 (bit 0 of byte 6): the value is a colour.
inline constexpr uint64_t kPropertyDescriptorColor = 1ull << 48;

// A new empty block (label 60); null when the allocation failed.
PropertyBlock* PropertyBlock_Create();
// An owned copy of the block in memory of kPropertyBlockBytes under label;
// destroyed again with std::destroy_at before the memory is freed.
void PropertyBlock_CopyConstruct(PropertyBlock* destination, const PropertyBlock& source, uint16_t label);

// A colour between the colour set by scripts and the one rendering uses:
// under linear rendering the three colour channels are converted, alpha
// and every other colour space pass unchanged.
void PropertyValue_ColorToLinear(float* out4, const float* colour4);
void PropertyValue_ColorFromLinear(float* out4, const float* stored4);

// Stores by id, adding the property when absent. A float is converted when
// its property is already a colour and rendering is linear; a vector
// whenever its property is a colour; a colour marks its property first.
void PropertyBlock_StoreFloat(PropertyBlock* block, int32_t id, float value);
void PropertyBlock_StoreVector(PropertyBlock* block, int32_t id, const float* value4);
void PropertyBlock_StoreColor(PropertyBlock* block, int32_t id, const float* colour4);
// The stored vector (the default when absent); the colour (converted back
// when its property is a colour; zeros when absent).
void PropertyBlock_ReadVector(const PropertyBlock* block, int32_t id, float* out4);
void PropertyBlock_ReadColor(const PropertyBlock* block, int32_t id, float* out4);
void PropertyBlock_ReadMatrix(const PropertyBlock* block, int32_t id, float* out16);
// Whether the id has a property of the kind.
bool PropertyBlock_Has(const PropertyBlock* block, int32_t id, int kind);

// Block operations scripts reach by forwarding: A makes the block's values
// those of the source block (nothing for a null source or the block itself),
// B ends a batch of writes (the block holds its values directly, so nothing
// is pending).
void PropertySheet_OperationA(PropertySheet* sheet, const PropertySheet* source);
void PropertySheet_OperationB(PropertySheet* sheet);

// Per-object coefficient sets and vectors as blocks: the first `given`
// blocks of `blocks` fill a property of `count` blocks (the rest zero), kept
// as the float array kPropertyBlockCoefficientsName (27 floats a block) or
// the vector array kPropertyBlockVectorsName; a count of 0 removes it. The
// caller has checked that `given` blocks can be read and that the count fits
// the descriptor (below 0xFFFFF elements: 27 floats per coefficient block).
struct CoefficientBlock {
    float values[27];  // nine per colour channel
};
static_assert(sizeof(CoefficientBlock) == 108);
inline constexpr const char kPropertyBlockCoefficientsName[] = "_CoefficientBlocks";
inline constexpr const char kPropertyBlockVectorsName[] = "_VectorBlocks";
inline constexpr uint32_t kPropertyBlockCountLimit = 0xFFFFF;
void PropertySheet_SetBlocks108(PropertySheet* sheet, const CoefficientBlock* blocks, uint32_t given, uint32_t count);
void PropertySheet_SetBlocks16(PropertySheet* sheet, const float* blocks4, uint32_t given, uint32_t count);

// The texture object whose device handle the id's texture value holds; null
// when the sheet has no texture under the id, the handle is 0 or no live
// texture owns it.
EngineObject* PropertySheet_GetTextureObject(const PropertySheet* sheet, int32_t id);

}  // namespace orrery
