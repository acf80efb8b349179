#include "render/loop/renderer_draw_items.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <typeinfo>

#include "core/memory/memory_label.h"

namespace orrery {

namespace {

// The runs of neighbouring fields the fill stores together.
static_assert(offsetof(DrawItem, batchCallback) == offsetof(DrawItem, drawCallback) + 8);
static_assert(offsetof(DrawItem, passDataB) == offsetof(DrawItem, sourceValue) + 4);
static_assert(offsetof(DrawItem, sortKeyHigh) == offsetof(DrawItem, sortKeyLow) + 2 &&
              offsetof(DrawItem, listLevel) == offsetof(DrawItem, sortKeyLow) + 3 &&
              offsetof(DrawItem, passDataC) == offsetof(DrawItem, sortKeyLow) + 4);
static_assert(offsetof(DrawItem, membershipMask) == offsetof(DrawItem, queueByte) + 1);
static_assert(offsetof(DrawItem, releaseCallback) == offsetof(DrawItem, customData) + 8);
static_assert(offsetof(DrawItem, lightFlags) == offsetof(DrawItem, callbackFlags) + 4 &&
              offsetof(DrawItem, sourceData) == offsetof(DrawItem, callbackFlags) + 8 &&
              offsetof(DrawItem, sourceInstanceId) == offsetof(DrawItem, callbackFlags) + 12);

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

void RendererComponent_SetDrawItemMaterials(const RendererComponent* r, ScratchArena* arena, DrawItem* item) {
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

int32_t RendererComponent_FillDrawItem(const RendererComponent* r, DrawItem* items,
                                       const DrawItemRequest& request) {
    // Bound by its stores: the source's value is asked for first, so that
    // little of ours lives across the call in saved registers, and the plain
    // fields are read before the item is written, so that no store has to be
    // made twice (a store before a load the compiler cannot tell apart from
    // the item would stand). The cast of a derived block may call out after
    // the fields, when little is left to keep across the call.
    const RenderNodeSource* source = request.node;
    const uint32_t sourceValue = source->RenderNodeSource_GetItemValue();
    DrawItem* item = &items[request.itemIndex];
    const uint32_t drawMode = r->drawModeBits & 3;
    const int32_t instanceId = r->instanceId;
    const uint32_t drawValue = r->drawValue;
    // The passes' queue value and the transform step's value become the
    // item's probe index and its last pass word.
    const uint32_t probeIndex = Renderer_QueueKey16(r, request.queueContext);
    const uint32_t cameraValue = request.cameraValue;
    const int32_t itemIndex = request.itemIndex;
    ScratchArena* const arena = request.arena;
    // Before the item is written, so that no store waits on the call.
    const uint8_t membership = r->rendererGroup != nullptr ? uint8_t(GroupMembership(r)) : 0;

    // The common fill (DrawItem_InitWithValue) and the renderer's steps over
    // it, each field given its final value once and neighbouring fields
    // stored together: the count's atomic add below waits for every store
    // ahead of it, so the number of stores is what the fill costs. Fields
    // neither step sets keep what they held.
    std::memcpy(&item->nodeData, &source->nodeData, sizeof(RenderNodeData));
    item->passDataA = 0;
    const void* const noCallbacks[2] = {nullptr, nullptr};
    std::memcpy(&item->drawCallback, noCallbacks, sizeof noCallbacks);  // and batchCallback
    item->passHalf = 0;
    const uint32_t valueAndMode[2] = {sourceValue, drawMode};
    std::memcpy(&item->sourceValue, valueAndMode, sizeof valueAndMode);  // and passDataB
    // sortKeyLow, sortKeyHigh, listLevel 0, then passDataC.
    const uint32_t sortAndCamera[2] = {request.sortKey & 0xFFFFFFu, cameraValue};
    std::memcpy(&item->sortKeyLow, sortAndCamera, sizeof sortAndCamera);
    item->probeIndex = probeIndex;
    item->anchorIndexA = 0xFFFF;
    item->anchorBounds = kDefaultAnchorBounds;
    const uint8_t queueAndMembership[2] = {request.queueByte, membership};
    std::memcpy(&item->queueByte, queueAndMembership, sizeof queueAndMembership);  // and membershipMask
    const void* const noCustomData[2] = {nullptr, nullptr};
    std::memcpy(&item->customData, noCustomData, sizeof noCustomData);  // and releaseCallback
    // callbackFlags 0, lightFlags, sourceData, sourceInstanceId.
    const uint32_t flagsAndIds[4] = {0, drawMode << 4, drawValue, static_cast<uint32_t>(instanceId)};
    std::memcpy(&item->callbackFlags, flagsAndIds, sizeof flagsAndIds);
    item->source = source;
    item->itemSheets = {};  // the draw callbacks read it; only their registration sets it
    // The references last: the count's atomic add holds back the loads
    // after it, and nothing is left to load. A renderer without references,
    // or with one slot (the common one), draws one block: its reference, or
    // the shared block for an empty one.
    if (r->materialRefs.size() == 0 || r->materialIds.size() == 1) {
        RefCountedObject* ref = r->materialRefs.size() != 0 ? r->materialRefs[0] : nullptr;
        DrawItem_SetSharedBlock(AsBlock(ref != nullptr ? ref : r->sharedBlock), item);
    } else {
        RendererComponent_SetDrawItemMaterials(r, arena, item);
    }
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
