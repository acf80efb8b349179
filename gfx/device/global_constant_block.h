// The device's block of built-in shader values: a dirty byte, vector slots,
// matrix slots and texture binding records, uploaded by the device when the
// dirty byte is set. Writers address vector slots by number; numbers past the
// last vector slot run on into the matrix area (four vectors per matrix), so
// one vector address covers both areas.
//
//   float* v = GlobalConstantBlock_Vector(block, 64);
//   v[0] = x; ...; block->dirty = 1;
//
// Written on the render thread only; no lock.
#pragma once

#include <cstddef>
#include <cstdint>

namespace orrery {

// A binding record demands no dimension when its restriction is this code.
inline constexpr int32_t kTextureDimensionAny = 1;
inline constexpr int32_t kTextureDimensionVolume = 3;
inline constexpr int32_t kTextureDimensionCube = 4;

// One texture slot of the block: what TargetModePair_SetChecked writes.
struct BuiltinTextureSlot {
    int32_t textureId;
    int32_t dimension;
    int32_t requiredDimension;  // set by the owner; kTextureDimensionAny accepts any
    int32_t value;              // sampler word
    int32_t flag;
};
static_assert(sizeof(BuiltinTextureSlot) == 20);

inline constexpr int kGlobalVectorSlotCount = 125;
inline constexpr int kGlobalMatrixSlotCount = 21;
inline constexpr int kGlobalTextureSlotCount = 32;  // 0..25 in use
// Vector addresses that stay inside the block: the vector slots and the
// matrix area seen as vectors.
inline constexpr int kGlobalVectorAddressCount = kGlobalVectorSlotCount + 4 * kGlobalMatrixSlotCount;

struct GlobalConstantBlock {
    uint8_t dirty;
    uint8_t pad[15];
    // Vector slots 0..124, then matrix slots 0..20 (sixteen floats each).
    alignas(16) float words[kGlobalVectorAddressCount][4];
    BuiltinTextureSlot textures[kGlobalTextureSlotCount];
};
static_assert(offsetof(GlobalConstantBlock, words) == 16);
// The name the shader-property code gives the block.
using BuiltinPropertyBlock = GlobalConstantBlock;
static_assert(sizeof(GlobalConstantBlock) ==
              16 + 16 * kGlobalVectorAddressCount + 20 * kGlobalTextureSlotCount);

// A cleared block: every value zero, every texture slot accepting any
// dimension but the three reflection and probe-volume slots.
void GlobalConstantBlock_Init(GlobalConstantBlock* block);

inline float* GlobalConstantBlock_Vector(GlobalConstantBlock* block, int slot) { return block->words[slot]; }
inline float* GlobalConstantBlock_Matrix(GlobalConstantBlock* block, int slot) {
    return block->words[kGlobalVectorSlotCount + 4 * slot];
}

}  // namespace orrery
