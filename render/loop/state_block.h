// The culling state of a renderer-like record: two matrices, local and world
// bounds, layer, a flag word and an optional shared property block. Draw
// nodes embed it, and so do other engine records that are culled as
// renderers are. Main thread.
//
//   StateBlock block;
//   StateBlock_Init(&block);
//   StateBlock_Setup(&block, world, local, &ownerId, layer, shadowMode, flagByte, previous);
#pragma once

#include <cstdint>

#include "core/memory/ref_counted.h"
#include "math/culling.h"
#include "objects/identity/held_objects.h"
#include "math/vector_types.h"

namespace orrery {

inline constexpr uint32_t kStateBlockDefaultFlags = 0xC440054Eu;
inline constexpr uint32_t kStateBlockDefaultPacked = 0x80008000u;
inline constexpr int32_t kStateBlockDefaultSortOffset = -4096;
inline constexpr float kStateBlockDefaultScaleOffset[4] = {1.0f, 1.0f, 0.0f, 0.0f};
inline constexpr uint32_t kStateBlockLayerCount = 32;
// Bounds that hold nothing: a node with them is culled.
inline constexpr AABB kStateBlockInvalidBounds = {{0.0f, 0.0f, 0.0f}, {-1.0f, -1.0f, -1.0f}};

// flags: bits 6–7 shadow casting, 8 receives shadows, 9 cleared by set-up,
// 10–11 motion mode, 12 set by set-up, 13–14 a mode of the draw, 15–17
// probe mode.
inline constexpr uint32_t kStateFlagShadowShift = 6;
inline constexpr uint32_t kStateFlagReceiveShadows = 1u << 8;
inline constexpr uint32_t kStateFlagBit9 = 1u << 9;
inline constexpr uint32_t kStateFlagMotionShift = 10;
inline constexpr uint32_t kStateFlagBit12 = 1u << 12;
inline constexpr uint32_t kStateFlagDrawModeShift = 13;
inline constexpr uint32_t kStateFlagProbeShift = 15;

// A shared property block of 256 bytes: a key word that names its contents
// and the values. Copy on write: a holder makes it unique before writing.
inline constexpr HeldKind kSharedBlock256Held{"shared property block"};

class SharedBlock256 : public RefCountedObject {
public:
    static constexpr const HeldKind& kHeldByScripts = kSharedBlock256Held;
    explicit SharedBlock256(uint16_t label) : RefCountedObject(label) { HeldObject_Enter(this); }
    ~SharedBlock256() override { HeldObject_Leave(this); }
    uint32_t keyWord = 0;
    uint8_t values[236] = {};
};
static_assert(sizeof(SharedBlock256) == 256);

// The holder's block, unique to it: made (under the label) when there is
// none, cloned when it is shared (the holder's reference moves to the clone).
SharedBlock256* SharedBlock256_MakeUnique(SharedBlock256** holder, uint16_t label);

struct StateBlock {
    virtual ~StateBlock() = default;

    Matrix4x4f worldMatrix;
    Matrix4x4f previousMatrix;
    AABB worldBounds;
    AABB localBounds;
    uint32_t frameIndex;
    uint8_t mirrored;
    uint16_t slot;  // 0xFFFF
    uint16_t subMeshIndex;
    uint16_t subMeshExtra;
    uint32_t packed;  // two 16-bit values
    int32_t sortOffset;
    float scaleOffset[2][4];
    int32_t index;  // -1
    uint32_t flags;
    uint32_t flags2;  // low 6 bits cleared
    uint16_t slot2;   // 0xFFFF
    uint32_t sortValue;
    uint32_t renderingLayerMask;
    uint32_t secondMask;
    SharedBlock256* propertyBlock;  // one reference held; null: none
    uint8_t flagByte;
    uint32_t ownerId;
    uint32_t layer;  // 0..31
};

// What a direct draw says about itself.
struct DrawParameters {
    uint32_t layer;
    uint32_t renderingLayerMask;
    uint32_t secondMask;
    AABB customBounds;
    int32_t motionMode;
    int32_t drawMode;   // 2 bits
    uint32_t targetId;  // instance id of the object drawn for, 0: none
    int32_t shadowMode;
    uint8_t receiveShadows;
    int32_t probeMode;
    uint32_t probeAnchorId;
    uint32_t sortValue;
    uint16_t secondValue;
};

void StateBlock_Init(StateBlock* block);
// Owner, layer (above 31: 0), shadow and flag bits, both matrices, the frame,
// the mirror test, then the bounds (non-finite: logged, the invalid bounds).
void StateBlock_Setup(StateBlock* block, const Matrix4x4f& worldMatrix, const AABB& localBounds,
                      const uint32_t* ownerId, uint32_t layer, uint32_t shadowMode, uint8_t flagByte,
                      const Matrix4x4f& previousMatrix);
// The draw's parameters: motion bits 3 for mode 1 without a previous matrix;
// the world bounds as given.
void StateBlock_Apply(StateBlock* block, const DrawParameters& parameters, const Matrix4x4f& worldMatrix,
                      const Matrix4x4f* previousMatrix, const AABB& localBounds, const AABB& worldBounds);
// Leaves a property block with the source's key word as it is (no copy, no
// unsharing); otherwise makes the block unique and copies the source into
// it. A null source changes nothing.
void SharedBlock256_AssignIfChanged(StateBlock* block, const SharedBlock256* source, uint16_t label);
// Whether the matrix turns space inside out (negative determinant).
bool Matrix_IsMirrored(const Matrix4x4f& m);

}  // namespace orrery
