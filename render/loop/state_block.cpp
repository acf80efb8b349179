#include "render/loop/state_block.h"

#include <cstring>
#include <new>

#include "core/memory/memory_label.h"
#include "math/box_utils.h"
#include "math/matrix_services.h"
#include "render/culling/render_geometry.h"
#include "services/logging/log_report.h"
#include "services/frame/time_service.h"

namespace orrery {
namespace {

constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

uint32_t FrameCounter() {
    const TimeService* time = TimeService_Get();
    return time != nullptr ? static_cast<uint32_t>(time->frameCounter) : 0;
}

void SetBounds(StateBlock* block, const AABB& local, const AABB* world, int line) {
    if (!AABB_IsFinite(local)) {
        LogReport_Simple("Draw node bounds are not finite: the node is not drawn", __FILE__, line);
        block->localBounds = kStateBlockInvalidBounds;
        block->worldBounds = kStateBlockInvalidBounds;
        return;
    }
    block->localBounds = local;
    if (world != nullptr)
        block->worldBounds = *world;
    else
        AABB_TransformCenterExtent(local, block->worldMatrix, &block->worldBounds);
}

uint32_t WithBits(uint32_t flags, uint32_t shift, uint32_t width, uint32_t value) {
    const uint32_t mask = ((1u << width) - 1) << shift;
    return (flags & ~mask) | ((value << shift) & mask);
}

}  // namespace

bool Matrix_IsMirrored(const Matrix4x4f& m) { return Matrix4x4_Determinant(m.m) < 0.0f; }

void StateBlock_Init(StateBlock* block) {
    std::memcpy(block->worldMatrix.m, kIdentity, sizeof(kIdentity));
    std::memcpy(block->previousMatrix.m, kIdentity, sizeof(kIdentity));
    block->worldBounds = {};
    block->localBounds = {};
    block->frameIndex = 0;
    block->mirrored = 0;
    block->slot = 0xFFFF;
    block->subMeshIndex = 0;
    block->subMeshExtra = 0;
    block->packed = kStateBlockDefaultPacked;
    block->sortOffset = kStateBlockDefaultSortOffset;
    for (auto& v : block->scaleOffset) std::memcpy(v, kStateBlockDefaultScaleOffset, sizeof(v));
    block->index = -1;
    block->flags = kStateBlockDefaultFlags;
    block->flags2 = 0;
    block->slot2 = 0xFFFF;
    block->sortValue = 0;
    block->renderingLayerMask = 1;
    block->secondMask = 0;
    block->propertyBlock = nullptr;
    block->flagByte = 0;
    block->ownerId = 0;
    block->layer = 0;
}

void StateBlock_Setup(StateBlock* block, const Matrix4x4f& worldMatrix, const AABB& localBounds,
                      const uint32_t* ownerId, uint32_t layer, uint32_t shadowMode, uint8_t flagByte,
                      const Matrix4x4f& previousMatrix) {
    block->ownerId = *ownerId;
    block->layer = layer < kStateBlockLayerCount ? layer : 0;
    uint32_t f = WithBits(block->flags, kStateFlagShadowShift, 2, shadowMode & 3);
    f &= ~(kStateFlagReceiveShadows | kStateFlagBit9 | (1u << 11));
    f |= (static_cast<uint32_t>(flagByte & 0xF5) | 0x14) << 8;
    block->flags = f;
    block->worldMatrix = worldMatrix;
    block->previousMatrix = previousMatrix;
    block->frameIndex = FrameCounter();
    block->mirrored = Matrix_IsMirrored(worldMatrix) ? 1 : 0;
    SetBounds(block, localBounds, nullptr, __LINE__);
}

void StateBlock_Apply(StateBlock* block, const DrawParameters& p, const Matrix4x4f& worldMatrix,
                      const Matrix4x4f* previousMatrix, const AABB& localBounds, const AABB& worldBounds) {
    block->ownerId = p.targetId;
    block->layer = p.layer < kStateBlockLayerCount ? p.layer : 0;
    block->renderingLayerMask = p.renderingLayerMask;
    block->secondMask = p.secondMask;
    const uint32_t motion =
        p.motionMode == 1 && previousMatrix == nullptr ? 3u : static_cast<uint32_t>(p.motionMode);
    uint32_t f = WithBits(block->flags, kStateFlagMotionShift, 2, motion);
    f = WithBits(f, kStateFlagDrawModeShift, 2, static_cast<uint32_t>(p.drawMode));
    f = WithBits(f, kStateFlagShadowShift, 2, static_cast<uint32_t>(p.shadowMode));
    f = WithBits(f, 8, 1, p.receiveShadows & 1u);
    f &= ~kStateFlagBit9;
    f |= kStateFlagBit12;
    block->flags = f;
    block->sortValue = p.sortValue;
    block->slot2 = p.secondValue;
    block->worldMatrix = worldMatrix;
    block->mirrored = Matrix_IsMirrored(worldMatrix) ? 1 : 0;
    if (p.motionMode == 1) {
        block->frameIndex = FrameCounter();
        if (previousMatrix != nullptr)
            block->previousMatrix = *previousMatrix;
        else
            std::memcpy(block->previousMatrix.m, kIdentity, sizeof(kIdentity));
    }
    SetBounds(block, localBounds, &worldBounds, __LINE__);
}

SharedBlock256* SharedBlock256_MakeUnique(SharedBlock256** holder, uint16_t label) {
    SharedBlock256* block = *holder;
    if (block != nullptr && block->refHeader.count.load(std::memory_order_acquire) == 1) return block;
    auto* fresh = new (MemoryLabel_Allocate(sizeof(SharedBlock256), 8, label, __FILE__, __LINE__))
        SharedBlock256(label);
    if (block != nullptr) {
        fresh->keyWord = block->keyWord;
        std::memcpy(fresh->values, block->values, sizeof(fresh->values));
        RefCounted_Release(&block->refHeader);
    }
    *holder = fresh;
    return fresh;
}

void SharedBlock256_AssignIfChanged(StateBlock* block, const SharedBlock256* source, uint16_t label) {
    if (source == nullptr) return;
    if (block->propertyBlock != nullptr && block->propertyBlock->keyWord == source->keyWord) return;
    SharedBlock256* target = SharedBlock256_MakeUnique(&block->propertyBlock, label);
    target->keyWord = source->keyWord;
    std::memcpy(target->values, source->values, sizeof(target->values));
}

}  // namespace orrery
