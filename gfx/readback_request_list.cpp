/*
 * Runs GPU readbacks as nodes on three circular lists. A create call checks the size, takes a
 * node, starts the device request and returns a handle with the node's version. An update first
 * recycles what the previous one finished, then polls pending, moves finished nodes to done and
 * runs their callbacks, so a finished node keeps its block until the next update. Recycling raises
 * the version, which makes old handles stale.
 */
#include "gfx/readback_request_list.h"

#include <cstring>
#include <new>
#include <string>

#include "services/logging/format_string.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

ReadbackRequestNode* NodeOf(ReadbackLinks* links) { return reinterpret_cast<ReadbackRequestNode*>(links); }
static_assert(offsetof(ReadbackRequestNode, links) == 0);

bool IsEmpty(const ReadbackLinks& head) { return head.next == &head; }

void Unlink(ReadbackLinks* links) {
    links->next->previous = links->previous;
    links->previous->next = links->next;
    // Linked to itself, a node can be unlinked again without touching any list.
    links->next = links->previous = links;
}

void PushFront(ReadbackLinks& head, ReadbackLinks* links) {
    links->next = head.next;
    links->previous = &head;
    head.next->previous = links;
    head.next = links;
}

void PushBack(ReadbackLinks& head, ReadbackLinks* links) {
    links->previous = head.previous;
    links->next = &head;
    head.previous->next = links;
    head.previous = links;
}

bool InFlight(const ReadbackRequestNode* node) {
    // A node without a device request counts as finished, so it leaves pending at the next update
    // instead of staying there.
    if (node->block.deviceRequest.IsNull()) return false;
    GraphicsDevice* device = GetGraphicsDevice();
    return device != nullptr && device->GetReadbackStatus(node->block.deviceRequest) == kReadbackInFlight;
}

// Steps 2 to 5 of a request, after its size was checked.
void Issue(ReadbackRequestList* list, ReadbackHandle* out, uint64_t size,
           const ReadbackUserMemory* userMemory, const auto& setSource) {
    *out = {nullptr, 0};
    if (size == 0) return;
    // Checked before a node is taken, so a refused request uses none and leaves the caller the
    // empty handle. A null pointer skips the check.
    if (userMemory != nullptr && userMemory->pointer != nullptr && userMemory->size < size) {
        std::string message;
        FormatString(message, "Readback needs %llu bytes but the destination holds only %llu",
                     static_cast<unsigned long long>(size),
                     static_cast<unsigned long long>(userMemory->size));
        LogReport_Simple(message.c_str(), __FILE__, __LINE__);
        return;
    }
    ReadbackRequestNode* node = ReadbackRequest_TakeNode(list);
    if (userMemory != nullptr) node->userMemory = *userMemory;
    GpuBufferBlock_Init(&node->block, size, kReadbackDestinationLabel,
                        userMemory != nullptr ? userMemory->pointer : nullptr);
    setSource(&node->block);
    // The newest goes in front, so walking back from the head's previous meets the oldest first.
    PushFront(list->pending, &node->links);
    *out = {node, node->version};
}

}  // namespace

// The heads hold their own addresses, so an initialised list must not be copied or moved.
void ReadbackRequestList_Init(ReadbackRequestList* list) {
    for (ReadbackLinks* head : {&list->pending, &list->done, &list->free}) head->next = head->previous = head;
}

ReadbackRequestList* ReadbackRequestList_Get() {
    static ReadbackRequestList list = [] {
        ReadbackRequestList l;
        return l;
    }();
    if (list.pending.next == nullptr) ReadbackRequestList_Init(&list);
    return &list;
}

bool ReadbackHandle_IsValid(const ReadbackHandle& handle) {
    // Reading the version through an old handle works because nodes are recycled and their memory
    // is kept.
    return handle.node != nullptr && handle.node->version == handle.version;
}

void ReadbackRequest_CreateForBuffer(ReadbackRequestList* list, ReadbackHandle* out, const GpuBuffer* buffer,
                                     uint64_t bufferSize, uint64_t byteCount, uint64_t byteOffset,
                                     const ReadbackUserMemory* userMemory) {
    const uint64_t size = DataRange_ValidateCount(buffer != nullptr ? buffer->handle : BufferHandle{},
                                                  bufferSize, byteCount, byteOffset);
    // Issue calls this before it returns and only for a non-zero size, so the captured references
    // are still alive and a refused buffer is not touched.
    Issue(list, out, size, userMemory, [&](GpuBufferBlock* block) {
        GpuBufferBlock_RequestBufferRange(block, buffer->handle, bufferSize, byteCount, byteOffset);
    });
}

void ReadbackRequest_CreateForTexture(ReadbackRequestList* list, ReadbackHandle* out,
                                      const GpuTexture* texture, const ReadbackRegion& region,
                                      const ReadbackUserMemory* userMemory) {
    // Negative values turn into sizes far past any texture and are refused.
    const auto u = [](int32_t v) { return static_cast<uint32_t>(v); };
    const uint32_t format = texture != nullptr ? texture->format : 0;
    const uint64_t size =
        TextureRegion_ByteSize(texture, u(region.mip), u(region.x), u(region.width), u(region.y),
                               u(region.height), u(region.z), u(region.depth), format);
    Issue(list, out, size, userMemory, [&](GpuBufferBlock* block) {
        GpuBufferBlock_RequestTextureRegion(block, texture, u(region.mip), u(region.x), u(region.width),
                                            u(region.y), u(region.height), u(region.z), u(region.depth),
                                            format);
    });
}

ReadbackRequestNode* ReadbackRequest_TakeNode(ReadbackRequestList* list) {
    if (!IsEmpty(list->free)) {
        // Recycling adds at the front, so this takes the node that has been free longest.
        ReadbackLinks* last = list->free.previous;
        Unlink(last);
        return NodeOf(last);
    }
    // Nodes are never freed, only recycled.
    void* block =
        MemoryLabel_Allocate(sizeof(ReadbackRequestNode), 8, kReadbackNodeLabel, __FILE__, __LINE__);
    std::memset(block, 0, sizeof(ReadbackRequestNode));
    auto* node = static_cast<ReadbackRequestNode*>(block);
    node->links.next = node->links.previous = &node->links;
    node->userWord = -1;
    node->created = 1;
    GpuBufferBlock_Construct(&node->block);
    return node;
}

void ReadbackRequest_Complete(ReadbackRequestNode* node) {
    // The handle is still valid inside onComplete, which runs before onRelease. Clearing both
    // afterwards makes a second call do nothing, which matters for nodes completed by
    // ReadbackRequestList_WaitAll and met again by the next update.
    if (node->onComplete != nullptr) {
        const ReadbackHandle handle{node, node->version};
        node->onComplete(&handle, node->userWord);
    }
    if (node->onRelease != nullptr) node->onRelease(node->userWord);
    node->onComplete = nullptr;
    node->onRelease = nullptr;
    node->userWord = -1;
}

void ReadbackRequest_Recycle(ReadbackRequestList* list, ReadbackRequestNode* node) {
    GpuBufferBlock_Release(&node->block);
    // Raised before onRelease, so the handle is already stale inside that callback. onRelease is
    // still set here when the request was not completed, as when pending nodes are flushed;
    // onComplete is then dropped without a call.
    node->version += 1;
    if (node->onRelease != nullptr) node->onRelease(node->userWord);
    node->onComplete = nullptr;
    node->onRelease = nullptr;
    node->userWord = -1;
    node->userMemory = {nullptr, 0};
    Unlink(&node->links);
    PushFront(list->free, &node->links);
}

void ReadbackRequestList_UpdateList(ReadbackRequestList* list) {
    while (!IsEmpty(list->done)) ReadbackRequest_Recycle(list, NodeOf(list->done.previous));
    if (IsEmpty(list->pending)) return;
    GraphicsDevice* device = GetGraphicsDevice();
    for (ReadbackLinks* links = list->pending.next; links != &list->pending;) {
        // Unlink points the node back at itself, so its successor must be read first.
        ReadbackLinks* next = links->next;
        ReadbackRequestNode* node = NodeOf(links);
        if (InFlight(node)) GraphicsDevice_PollReadback(device, node->block.deviceRequest, false);
        // Asked again so that a request the poll just finished completes in this same update. With
        // no device the poll is skipped and the node counts as finished.
        if (!InFlight(node)) {
            Unlink(links);
            PushBack(list->done, links);
        }
        links = next;
    }
    // Requests A, B and C sit in pending as C, B, A and reach done in that order, so walking back
    // completes A first. The walk reads previous after the callbacks have run, so they must not
    // recycle the node.
    for (ReadbackLinks* links = list->done.previous; links != &list->done; links = links->previous)
        ReadbackRequest_Complete(NodeOf(links));
}

void ReadbackRequestList_Update() { ReadbackRequestList_UpdateList(ReadbackRequestList_Get()); }

void ReadbackRequestList_WaitAll(ReadbackRequestList* list) {
    GraphicsDevice* device = GetGraphicsDevice();
    // Completed nodes stay in pending here. A request made inside a callback goes in at the front,
    // so this walk reaches it too.
    for (ReadbackLinks* links = list->pending.previous; links != &list->pending; links = links->previous) {
        ReadbackRequestNode* node = NodeOf(links);
        if (InFlight(node)) GraphicsDevice_PollReadback(device, node->block.deviceRequest, true);
        if (!InFlight(node)) ReadbackRequest_Complete(node);
    }
}

void ReadbackRequestList_FlushAll(ReadbackRequestList* list) {
    while (!IsEmpty(list->done)) ReadbackRequest_Recycle(list, NodeOf(list->done.previous));
    while (!IsEmpty(list->pending)) ReadbackRequest_Recycle(list, NodeOf(list->pending.previous));
}

void ReadbackRequestList_Shutdown() {
    ReadbackRequestList* list = ReadbackRequestList_Get();
    // Waiting first lets onComplete run while the block is still there; flushing alone would only
    // call onRelease. The nodes end up on the free list.
    ReadbackRequestList_WaitAll(list);
    ReadbackRequestList_FlushAll(list);
}

}  // namespace orrery
