// One entry of a draw-item list: a renderer (or one part of it) prepared for
// one camera render or pass. The pass builders fill it from the renderer's
// render node record and attach the geometry blocks it draws; the list's
// clear drops those references again. Items are filled by the job owning that
// stretch of the list; block reference counts change atomically because the
// same block may be attached by several jobs at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/memory/ref_counted.h"
#include "math/vector_types.h"
#include "objects/value_operations.h"  // CenterExtentBox
#include "services/memory/scratch_arena.h"

namespace orrery {

// A reference-counted geometry block with the two counts items copy.
class DrawSharedBlock : public RefCountedObject {
public:
    explicit DrawSharedBlock(uint16_t label) : RefCountedObject(label) {}
    uint32_t firstCount = 0;
    uint32_t secondCount = 0;
};

// The members of a renderer's render node record that culling and the
// builders read.
struct alignas(16) RenderNodeData {
    Matrix4x4f worldMatrix;
    Matrix4x4f secondMatrix;
    CenterExtentBox worldBox;
    CenterExtentBox localBox;
    uint16_t lightingIndexFirst;  // 0xFFFE and 0xFFFF: none
    uint16_t lightingIndexSecond;
    uint32_t nodeFlags;  // bits 0..5 kind, 13..14 probe usage, 15..17 light-probe mode
    uint32_t layerWord;  // bits 4..5 the 2-bit light-layer value
    uint8_t layer;       // the renderer's layer, 0..31
    uint8_t matrixKind;  // kind flags of worldMatrix for the sphere tests (math/culling.h)
};
static_assert(sizeof(RenderNodeData) == 192);

// The render-facing side of a renderer: its node record, then its own block.
class RenderNodeSource {
public:
    virtual ~RenderNodeSource() = default;
    virtual uint32_t RenderNodeSource_GetItemValue() const = 0;
    virtual int32_t RenderNodeSource_GetPartCount() const = 0;
    // The block part `index` draws; null uses the source's own block.
    virtual DrawSharedBlock* RenderNodeSource_GetPartBlock(int32_t /*index*/) const { return nullptr; }

    RenderNodeData nodeData{};
    DrawSharedBlock* sharedBlock = nullptr;
};

// One block, or (bit 0 of `firstCountWord`) an array of `partCount` entries
// in the list's arena; inside such an array the flag is always clear.
struct SharedBlockRef {
    void* block;              // DrawSharedBlock*, or SharedBlockRef* for the array form
    uint32_t firstCountWord;  // bit 0 array flag, bits 1..31 the block's first count
    uint32_t secondCount;
};
static_assert(sizeof(SharedBlockRef) == 16);

struct ProbeSample {
    uint64_t data[2];
    uint32_t cellIndex;
    uint8_t valid;
};

// The per-item property sheets a draw sets on the device: one sheet, or
// (bit 0 of flags) an array of `count` indexed by (sub-item - subItemBase).
class PropertySheet;
struct DrawItemSheetTable {
    const PropertySheet* const* sheets;
    uint32_t flags;
    uint32_t count;
};
inline constexpr uint32_t kDrawItemSheetsIndexed = 1u;

struct DrawItemList;
using DrawItemCallback = void (*)(DrawItemList* list, uint32_t itemIndex);
// The draws a renderer attaches to its items (render/passes/draw_batch_context.h
// calls them): one item's sub-item, or a batch of entries.
struct DrawBatchEntry;
struct BatchDrawFlags;
using DrawItemDrawCallback = void (*)(DrawItemList* list, uint32_t itemIndex, int32_t passArgument,
                                      uint32_t subItem);
using DrawItemBatchCallback = void (*)(DrawItemList* list, const DrawBatchEntry* entries, uint32_t count,
                                       int32_t passArgument, const BatchDrawFlags* flags);

// The fields after the node data are grouped by who writes them: what a
// renderer's fill sets sits in whole 16-byte blocks (each one store, built
// in registers or taken from zeros), what only the builders set sits apart
// and the fill leaves it alone. The fill is bound by its stores, which the
// reference count's atomic add waits for, so fewer blocks is what it costs.
struct DrawItem {
    RenderNodeData nodeData;
    // What batching reads of every item, kept together in one stretch after
    // the node data so that a draw touches as few cache lines as it can.
    // Items join one batch when their callbacks and both keys match (key 0
    // bit 0: may be batched, bit 1: variant bit). sharedRef is the sub-item
    // record: its count word's bit 0 marks an array indexed by
    // (sub-item - subItemBase), its last word is the instancing texture id.
    DrawItemDrawCallback drawCallback;  // filled: 0x0C0
    DrawItemBatchCallback batchCallback;
    SharedBlockRef sharedRef;           // filled: 0x0D0
    uint32_t batchKeys[2];              // builders: 0x0E0
    uint32_t subItemBase;
    int32_t partCount;
    uint8_t noBatch;                    // builders: 0x0F0
    uint8_t transformByte;  // handed to the device with a single draw's transform
    uint16_t anchorIndexB;
    SharedBlockRef* partRefs;
    // Filled from here to the probe sample: seven blocks, the first four
    // all zeros after a fill.
    CenterExtentBox anchorBounds;  // 0x100
    void* customData;
    DrawItemCallback releaseCallback;  // 0x120
    uint32_t passDataA;
    uint32_t callbackFlags;
    DrawItemSheetTable itemSheets;  // 0x130
    const RenderNodeSource* source;  // 0x140
    uint32_t sourceValue;
    uint32_t passDataB;
    uint16_t sortKeyLow;  // 0x150
    uint8_t sortKeyHigh;
    uint8_t listLevel;
    uint32_t passDataC;
    uint32_t probeIndex;  // low 16 bits, 0xFFFF none
    uint32_t lightFlags;
    uint32_t sourceData;  // 0x160
    int32_t sourceInstanceId;
    uint8_t queueByte;
    uint8_t membershipMask;  // low byte of the mask of the renderer group's id lists naming it
    uint16_t passHalf;
    uint16_t anchorIndexA;
    ProbeSample probeSample;  // builders: 0x170
};
static_assert(offsetof(DrawItem, nodeData) == 0);
static_assert(offsetof(DrawItem, drawCallback) == sizeof(RenderNodeData));
static_assert(offsetof(DrawItem, noBatch) + 1 - offsetof(DrawItem, drawCallback) <= 64,
              "the fields batching reads share one 64-byte stretch");
static_assert(sizeof(DrawItem) == 400);

// Box used for probe lookups until the builder or the anchor override sets one.
inline constexpr CenterExtentBox kDefaultAnchorBounds{{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}};

// DrawItem_Init with the source's value already asked for: a caller that
// asks first keeps fewer of its own values alive across that opaque call.
// The node copy comes first: as a byte copy it could read any field, so a
// field stored before it would be stored again when a caller overwrites it.
// After it nothing is loaded, and the compiler writes each field once.
inline void DrawItem_InitWithValue(const RenderNodeSource* source, uint32_t sourceValue, uint8_t queueByte,
                                   uint32_t sortKey, DrawItem* item) {
    std::memcpy(&item->nodeData, &source->nodeData, sizeof(RenderNodeData));
    item->anchorIndexA = 0xFFFF;
    item->passDataB = 0;
    item->probeIndex = 0xFFFF;
    item->passDataC = 0;
    item->anchorBounds = kDefaultAnchorBounds;
    item->callbackFlags = 0;
    item->lightFlags = 0;
    item->listLevel = 0;
    item->membershipMask = 0;
    item->passHalf = 0;
    item->sourceData = 0;
    item->itemSheets = {};  // the draw callbacks read it; only their registration sets it
    item->sortKeyLow = static_cast<uint16_t>(sortKey & 0xFFFFu);
    item->sortKeyHigh = static_cast<uint8_t>((sortKey >> 16) & 0xFFu);
    item->passDataA = 0;
    item->sourceValue = sourceValue;
    item->queueByte = queueByte;
    item->source = source;
}
// Inline: it runs once per item of every list, and its callers overwrite
// several of the fields it sets, which the compiler then writes only once.
inline void DrawItem_Init(const RenderNodeSource* source, uint8_t queueByte, uint32_t sortKey,
                          DrawItem* item) {
    DrawItem_InitWithValue(source, source->RenderNodeSource_GetItemValue(), queueByte, sortKey, item);
}
// DrawItem_Init, the source's own block attached, `listLevel` and
// `sourceInstanceId` cleared.
void DrawItem_InitWithSharedData(const RenderNodeSource* source, uint8_t queueByte, uint32_t sortKey,
                                 DrawItem* item);
// The record of one block (null: none), its counts copied.
inline SharedBlockRef SharedBlockRef_Of(DrawSharedBlock* block) {
    return block == nullptr ? SharedBlockRef{nullptr, 0, 0}
                            : SharedBlockRef{block, block->firstCount << 1, block->secondCount};
}
// Attaches one block to `sharedRef` (null: none), one reference taken.
inline void DrawItem_SetSharedBlock(DrawSharedBlock* block, DrawItem* item) {
    // The counts are read before the reference is taken: a load after the
    // atomic add would wait for it.
    const SharedBlockRef ref = SharedBlockRef_Of(block);
    if (block != nullptr) RefCounted_Retain(&block->refHeader);
    item->sharedRef = ref;
}
// Attaches `count` blocks to `sharedRef`, one reference taken on each
// non-null block; more than one goes into an array of 16-byte entries taken
// from the arena.
void DrawItem_SetSharedBlocks(DrawSharedBlock* const* blocks, int32_t count, ScratchArena* arena,
                              DrawItem* item);
// The same with block i given by blockOf(i), asked once each in order, so a
// caller that resolves its blocks need not gather them first.
template <class BlockOf>
void DrawItem_SetSharedBlocksOf(int32_t count, ScratchArena* arena, DrawItem* item, BlockOf&& blockOf) {
    if (count <= 1) {
        DrawItem_SetSharedBlock(count == 1 ? blockOf(0) : nullptr, item);
        return;
    }
    auto* entries = static_cast<SharedBlockRef*>(
        ScratchArena_Allocate(arena, static_cast<uint32_t>(count) * sizeof(SharedBlockRef)));
    item->sharedRef = {entries, 1, 0};
    // Slots usually repeat one block: a run of the same block takes its
    // references in one atomic add, as many as the entries it fills.
    // The run's entry is built once and stored whole into each of its slots.
    DrawSharedBlock* run = nullptr;
    SharedBlockRef runEntry{nullptr, 0, 0};
    uint32_t runLength = 0;
    for (int32_t i = 0; i < count; ++i) {
        DrawSharedBlock* block = blockOf(i);
        if (block != run) {
            if (run != nullptr) run->refHeader.count.fetch_add(runLength, std::memory_order_relaxed);
            run = block;
            runEntry = SharedBlockRef_Of(block);
            runLength = 0;
        }
        ++runLength;
        entries[i] = runEntry;
    }
    if (run != nullptr) run->refHeader.count.fetch_add(runLength, std::memory_order_relaxed);
}
// The per-part blocks of a renderer (its own block where a part has none).
void DrawItem_GatherSharedBlocks(const RenderNodeSource* renderer, ScratchArena* arena, DrawItem* item);

}  // namespace orrery
