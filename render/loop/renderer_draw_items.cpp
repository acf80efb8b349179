#include "render/loop/renderer_draw_items.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <typeinfo>

#include <emmintrin.h>

#include "core/memory/memory_label.h"

namespace orrery {

namespace {

// The fill writes the item in whole 16-byte blocks: the node data, then
// the blocks below, each built in registers or copied from the template.
static_assert(offsetof(DrawItem, batchCallback) == offsetof(DrawItem, drawCallback) + 8 &&
              offsetof(DrawItem, drawCallback) % 16 == 0);
static_assert(offsetof(DrawItem, sharedRef) % 16 == 0);
// Four blocks of values every fill gives: the anchor bounds, custom data,
// release callback, pass word, callback flags and item sheets.
constexpr size_t kFixedBlocksAt = offsetof(DrawItem, anchorBounds);
constexpr size_t kFixedBlocksEnd = offsetof(DrawItem, source);
static_assert(kFixedBlocksAt % 16 == 0 && kFixedBlocksEnd - kFixedBlocksAt == 64);
static_assert(offsetof(DrawItem, customData) == kFixedBlocksAt + sizeof(CenterExtentBox) &&
              offsetof(DrawItem, releaseCallback) == kFixedBlocksAt + 32 &&
              offsetof(DrawItem, passDataA) == kFixedBlocksAt + 40 &&
              offsetof(DrawItem, callbackFlags) == kFixedBlocksAt + 44 &&
              offsetof(DrawItem, itemSheets) == kFixedBlocksAt + 48);
// Then three blocks of the renderer's and the request's values.
static_assert(offsetof(DrawItem, sourceValue) == kFixedBlocksEnd + 8 &&
              offsetof(DrawItem, passDataB) == kFixedBlocksEnd + 12);
static_assert(offsetof(DrawItem, sortKeyLow) == kFixedBlocksEnd + 16 &&
              offsetof(DrawItem, sortKeyHigh) == kFixedBlocksEnd + 18 &&
              offsetof(DrawItem, listLevel) == kFixedBlocksEnd + 19 &&
              offsetof(DrawItem, passDataC) == kFixedBlocksEnd + 20 &&
              offsetof(DrawItem, probeIndex) == kFixedBlocksEnd + 24 &&
              offsetof(DrawItem, lightFlags) == kFixedBlocksEnd + 28);
static_assert(offsetof(DrawItem, sourceData) == kFixedBlocksEnd + 32 &&
              offsetof(DrawItem, sourceInstanceId) == kFixedBlocksEnd + 36 &&
              offsetof(DrawItem, queueByte) == kFixedBlocksEnd + 40 &&
              offsetof(DrawItem, membershipMask) == kFixedBlocksEnd + 41 &&
              offsetof(DrawItem, passHalf) == kFixedBlocksEnd + 42 &&
              offsetof(DrawItem, anchorIndexA) == kFixedBlocksEnd + 44 &&
              offsetof(DrawItem, probeSample) >= kFixedBlocksEnd + 48);

// The fixed blocks as a fill leaves them: the default anchor bounds, no
// custom data, callbacks or sheets, pass word and flags 0.
struct alignas(16) FixedBlocks {
    CenterExtentBox anchorBounds;
    void* customData;
    DrawItemCallback releaseCallback;
    uint32_t passDataA;
    uint32_t callbackFlags;
    DrawItemSheetTable itemSheets;
};
static_assert(sizeof(FixedBlocks) == kFixedBlocksEnd - kFixedBlocksAt);
constexpr FixedBlocks kFixedBlocks{kDefaultAnchorBounds, nullptr, nullptr, 0, 0, {nullptr, 0, 0}};

inline void StoreBlock(void* at, uint64_t low, uint64_t high) {
    _mm_storeu_si128(static_cast<__m128i*>(at), _mm_set_epi64x(int64_t(high), int64_t(low)));
}
inline void CopyBlock(void* at, const void* from) {
    _mm_storeu_si128(static_cast<__m128i*>(at), _mm_load_si128(static_cast<const __m128i*>(from)));
}

[[gnu::noinline]] DrawSharedBlock* AsDerivedBlock(RefCountedObject* object) {
    return dynamic_cast<DrawSharedBlock*>(object);
}

// Material references are almost always plain blocks: the exact-type test
// spares the general cast on the fill path. The type records are compared by
// address, inline; one that differs (a derived block, or the same type's
// record from another module) takes the general cast.
inline DrawSharedBlock* AsBlock(RefCountedObject* object) {
    if (object == nullptr) return nullptr;
    if (&typeid(*object) == &typeid(DrawSharedBlock)) return static_cast<DrawSharedBlock*>(object);
    return AsDerivedBlock(object);
}

// The render passes' 16-bit queue value of a renderer.
uint16_t Renderer_QueueKey16(const RendererComponent* renderer, const void* /*context*/) {
    return renderer->sortingValue;
}

// Which of its group's id lists name the renderer. Out of line: few
// renderers belong to a group, and the search's registers would otherwise
// be saved and restored on every fill.
[[gnu::noinline]] uint32_t GroupMembership(const RendererComponent* r) {
    uint32_t membership = 0;
    const auto& lists = r->rendererGroup->idLists;
    for (size_t i = 0; i < lists.size(); ++i)
        if (std::find(lists[i].begin(), lists[i].end(), r->instanceId) != lists[i].end())
            membership |= 1u << (i % 32);
    return membership;
}

}  // namespace

namespace {

// Any slot count and any objects in the slots, the arena grown when short.
[[gnu::noinline]] void SetMaterialsGeneral(const RendererComponent* r, ScratchArena* arena, DrawItem* item) {
    const size_t n = r->materialIds.size();
    const size_t refCount = std::min<size_t>(r->materialRefs.size(), n);
    RefCountedObject* const* refs = refCount != 0 ? &r->materialRefs[0] : nullptr;
    // The shared block stands in for an empty slot; it is looked at only
    // when a slot needs it.
    DrawSharedBlock* shared = nullptr;
    bool sharedKnown = false;
    // Neighbouring slots often share a material: its type is checked once.
    RefCountedObject* lastRef = nullptr;
    DrawSharedBlock* lastBlock = nullptr;
    DrawItem_SetSharedBlocksOf(int32_t(std::min<size_t>(n, 0x7FFFFFFF)), arena, item, [&](int32_t i) {
        RefCountedObject* ref = size_t(i) < refCount ? refs[i] : nullptr;
        if (ref == nullptr) {
            if (!sharedKnown) {
                shared = AsBlock(r->sharedBlock);
                sharedKnown = true;
            }
            return shared;
        }
        if (ref != lastRef) {
            lastRef = ref;
            lastBlock = AsBlock(ref);
        }
        return lastBlock;
    });
}

// Slot counts up to which the list may be built on the fast path.
constexpr size_t kFastPathSlots = 64;

inline bool IsNullOrPlainBlock(const RefCountedObject* object) {
    return object == nullptr || &typeid(*object) == &typeid(DrawSharedBlock);
}

// The list of a few slots that all draw one block (slots usually repeat
// one), without a call, so that its caller saves no registers for it (each
// a store the reference count's atomic add would wait for) and takes the
// block's references in one atomic add: every reference a plain block or
// null, the block the same for every slot (the shared one for an empty
// slot), and room in the arena's current block. False, with nothing taken
// from the arena and no reference taken, for anything else, which the
// general path takes and gives the same item and references.
inline bool SetOneBlockMaterials(const RendererComponent* r, ScratchArena* arena, DrawItem* item) {
    const size_t n = r->materialIds.size();
    const size_t refCount = std::min<size_t>(r->materialRefs.size(), n);
    RefCountedObject* const shared = r->sharedBlock;
    if (n < 2 || n > kFastPathSlots) return false;
    RefCountedObject* const* const refs = refCount != 0 ? &r->materialRefs[0] : nullptr;
    RefCountedObject* const first = refCount != 0 && refs[0] != nullptr ? refs[0] : shared;
    if (!IsNullOrPlainBlock(first)) return false;
    if (refCount < n && shared != first) return false;
    const auto bytes = uint32_t(n * sizeof(SharedBlockRef));
    auto* const entries = static_cast<SharedBlockRef*>(ScratchArena_Room(*arena, bytes));
    if (entries == nullptr) return false;
    auto* const block = static_cast<DrawSharedBlock*>(first);
    const __m128i entry = block == nullptr ? _mm_setzero_si128()
                                           : _mm_set_epi64x(int64_t(uint64_t{block->firstCount << 1} |
                                                                    uint64_t{block->secondCount} << 32),
                                                            int64_t(reinterpret_cast<uintptr_t>(block)));
    // The entries are written as the slots are checked; they are taken from
    // the arena only when every slot has passed.
    for (size_t i = 0; i < n; ++i) {
        if (i < refCount && (refs[i] != nullptr ? refs[i] : shared) != first) return false;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(&entries[i]), entry);
    }
    ScratchArena_Take(arena, bytes);
    StoreBlock(&item->sharedRef, reinterpret_cast<uintptr_t>(entries), 1);  // the array flag
    if (block != nullptr) block->refHeader.count.fetch_add(uint32_t(n), std::memory_order_relaxed);
    return true;
}

}  // namespace

void RendererComponent_SetDrawItemMaterials(const RendererComponent* r, ScratchArena* arena, DrawItem* item) {
    if (!SetOneBlockMaterials(r, arena, item)) SetMaterialsGeneral(r, arena, item);
}

int32_t RendererComponent_FillDrawItem(const RendererComponent* r, DrawItem* items,
                                       const DrawItemRequest& request) {
    // Bound by its stores, the saved registers' among them: the source's
    // value is asked for first, so that only the arguments live across the
    // call, and the plain fields are read after it and before the item is
    // written, so that no store has to be made twice (a store before a load
    // the compiler cannot tell apart from the item would stand). The calls
    // of rare cases (a derived block's cast, the general list, the group
    // search) come after the stores, when little is left to keep.
    const uint32_t sourceValue = request.node->RenderNodeSource_GetItemValue();
    // Read again rather than kept across the call in one more saved register.
    const RenderNodeSource* const source = request.node;
    const int32_t itemIndex = request.itemIndex;
    DrawItem* const item = &items[itemIndex];
    const uint32_t drawMode = r->drawModeBits & 3;
    const int32_t instanceId = r->instanceId;
    const uint32_t drawValue = r->drawValue;
    // The passes' queue value and the transform step's value become the
    // item's probe index and its last pass word.
    const uint32_t probeIndex = Renderer_QueueKey16(r, request.queueContext);
    const uint32_t cameraValue = request.cameraValue;
    ScratchArena* const arena = request.arena;

    // The common fill (DrawItem_InitWithValue) and the renderer's steps over
    // it, each field given its final value once, in whole blocks: the
    // count's atomic add below waits for every store ahead of it, so the
    // number of stores is what the fill costs. Fields neither step sets
    // (the builders' blocks) keep what they held.
    std::memcpy(&item->nodeData, &source->nodeData, sizeof(RenderNodeData));
    StoreBlock(&item->drawCallback, 0, 0);  // and batchCallback
    auto* const fixed = reinterpret_cast<uint8_t*>(item) + kFixedBlocksAt;
    for (size_t at = 0; at < sizeof(FixedBlocks); at += 16)
        CopyBlock(fixed + at, reinterpret_cast<const uint8_t*>(&kFixedBlocks) + at);
    // source; sourceValue, passDataB.
    StoreBlock(&item->source, reinterpret_cast<uintptr_t>(source), sourceValue | uint64_t{drawMode} << 32);
    // sortKeyLow, sortKeyHigh, listLevel 0, passDataC; probeIndex, lightFlags.
    StoreBlock(&item->sortKeyLow, (request.sortKey & 0xFFFFFFu) | uint64_t{cameraValue} << 32,
               probeIndex | uint64_t{drawMode << 4} << 32);
    // sourceData, sourceInstanceId; queueByte, membershipMask 0 (a group's
    // is stored over it below), passHalf 0, anchorIndexA 0xFFFF.
    StoreBlock(&item->sourceData, drawValue | uint64_t{static_cast<uint32_t>(instanceId)} << 32,
               request.queueByte | uint64_t{0xFFFF} << 32);
    // The references last: the count's atomic add holds back the loads
    // after it, and nothing is left to load. A renderer without references,
    // or with one slot (the common one), draws one block: its reference, or
    // the shared block for an empty one.
    if (r->materialRefs.size() == 0 || r->materialIds.size() == 1) {
        RefCountedObject* ref = r->materialRefs.size() != 0 ? r->materialRefs[0] : nullptr;
        DrawSharedBlock* const block = AsBlock(ref != nullptr ? ref : r->sharedBlock);
        if (block == nullptr) {
            StoreBlock(&item->sharedRef, 0, 0);
        } else {
            // The counts are read before the reference is taken: a load
            // after the atomic add would wait for it. firstCountWord holds
            // the first count above the clear array flag.
            const uint64_t counts = uint64_t{block->firstCount << 1} | uint64_t{block->secondCount} << 32;
            RefCounted_Retain(&block->refHeader);
            StoreBlock(&item->sharedRef, reinterpret_cast<uintptr_t>(block), counts);
        }
    } else {
        if (!SetOneBlockMaterials(r, arena, item)) SetMaterialsGeneral(r, arena, item);
    }
    if (r->rendererGroup != nullptr) item->membershipMask = uint8_t(GroupMembership(r));
    return itemIndex;
}

RecordMask RendererComponent_GetRecordMask(const RendererComponent* r) {
    RecordMask mask{};
    switch (RendererComponent_Flags2Mode(r)) {
        case 0:
            std::memset(mask.bytes, 0xFF, sizeof mask.bytes);
            return mask;
        case 1:
            return mask;
        default:
            return RecordMaskStore_Get(r->recordIndex, int32_t(r->materialIds.size()));
    }
}

void RendererComponent_SetFlags2Mode(RendererComponent* r, uint32_t mode) {
    mode &= 3;
    if (RendererComponent_Flags2Mode(r) == mode) return;
    r->rendererFlags2 = (r->rendererFlags2 & ~0x6u) | (mode << 1);
    if (RendererRecord* record = RendererRecordTable_Get(r->recordIndex)) {
        if (mode == 1)
            record->flags |= 0x02;
        else
            record->flags &= uint8_t(~0x02);
    }
}

void RendererComponent_MoveRecordMask(RendererComponent* r, int32_t newIndex) {
    const int32_t slots = int32_t(r->materialIds.size());
    const RecordMask mask = RecordMaskStore_Get(r->recordIndex, slots);
    MaskStore_Set(newIndex, slots, mask);
    r->recordIndex = newIndex;
}

void RendererComponent_FillDescriptor(const RendererComponent* r, void* context, RendererDescriptor* out) {
    out->field = (r->rendererFlags & 0x38000u) != 0 ? &r->fieldAfterRecord : nullptr;
    out->transformIndex = r->transformIndex;
    out->queueKey = Renderer_QueueKey16(r, context);
    out->setting = uint32_t(r->settings[2]);
    out->lastWord = (out->lastWord & ~3u) | ((r->rendererFlags >> 10) & 3);
}

}  // namespace orrery
