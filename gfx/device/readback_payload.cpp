/*
 * Sets up, starts and tears down readback requests. The two Size functions check a range or region
 * first and give 0 for one that must not be read. Init then picks the destination memory, creates
 * the device request and links the payload, a Set function starts the read into that destination,
 * and Release waits for a read in flight before it gives anything back. The list of payloads is
 * shared by all of them and has no lock.
 */
#include "gfx/device/readback_payload.h"

#include <cstring>
#include <string>

#include "services/format_string.h"
#include "services/log_report.h"

namespace orrery {
namespace {

// The device's request list: a circular list with a sentinel.
ReadbackPayload& ListHead() {
    static ReadbackPayload head = [] {
        ReadbackPayload h{};
        return h;
    }();
    // The sentinel is linked to itself on first use, so Link and Unlink never meet a null
    // neighbour and need no case for an empty list.
    if (head.next == nullptr) head.next = head.previous = &head;
    return head;
}

void Link(ReadbackPayload* payload) {
    ReadbackPayload& head = ListHead();
    payload->next = head.next;
    payload->previous = &head;
    head.next->previous = payload;
    head.next = payload;
}

void Unlink(ReadbackPayload* payload) {
    // A null next marks a payload outside the list, so unlinking twice changes nothing.
    if (payload->next == nullptr) return;
    payload->next->previous = payload->previous;
    payload->previous->next = payload->next;
    payload->next = payload->previous = nullptr;
}

void ReportError(const std::string& message) { LogReport_Simple(message.c_str(), __FILE__, __LINE__); }

}  // namespace

uint64_t ReadbackBufferRange_Size(const GpuBuffer* buffer, uint64_t bufferSize, uint64_t byteCount,
                                  uint64_t byteOffset) {
    if (buffer == nullptr) {
        ReportError("Readback requested from a buffer that does not exist");
        return 0;
    }
    // Compared without forming offset + count, which could wrap.
    if (byteCount == 0 || byteOffset > bufferSize || byteCount > bufferSize - byteOffset) {
        std::string message;
        FormatString(message,
                     "Readback range of %llu bytes at offset %llu does not fit the buffer of %llu bytes",
                     static_cast<unsigned long long>(byteCount), static_cast<unsigned long long>(byteOffset),
                     static_cast<unsigned long long>(bufferSize));
        ReportError(message);
        return 0;
    }
    return byteCount;
}

uint64_t ReadbackTextureRegion_Size(const GpuTexture* texture, const ReadbackRegion& r) {
    // The sizes are known to be positive before they are subtracted, so no difference overflows as
    // x + width could. In a texture 16 wide, x = 12 with width 8 fails because 12 > 8.
    const bool inside = texture != nullptr && r.x >= 0 && r.y >= 0 && r.z >= 0 && r.width > 0 &&
                        r.height > 0 && r.depth > 0 && r.mip == 0 && r.x <= texture->width - r.width &&
                        r.y <= texture->height - r.height && r.z <= texture->depth - r.depth;
    if (!inside) {
        ReportError("Readback region is empty or lies outside the texture");
        return 0;
    }
    return static_cast<uint64_t>(r.width) * static_cast<uint64_t>(r.height) * static_cast<uint64_t>(r.depth) *
           static_cast<uint64_t>(texture->bytesPerPixel);
}

void ReadbackPayload_Init(ReadbackPayload* payload, uint64_t size, MemoryLabel label, void* userMemory) {
    payload->size = size;
    payload->label = label;
    if (userMemory != nullptr) {
        payload->destination = userMemory;
        payload->ownsMemory = 0;
    } else if (size <= kReadbackInlineBytes) {
        // The destination now points into the payload itself, so the payload must stay at its
        // address until it is released; the list links need the same.
        payload->destination = payload->inlineArea;
        payload->ownsMemory = 0;
    } else {
        payload->destination = MemoryLabel_Allocate(size, 16, label, __FILE__, __LINE__);
        payload->ownsMemory = 1;
    }
    payload->request = GetGraphicsDevice()->CreateReadback(size);
    Link(payload);
}

void ReadbackPayload_Release(ReadbackPayload* payload) {
    if (!payload->request.IsNull()) {
        GraphicsDevice* device = GetGraphicsDevice();
        // A read in flight still has to write to the destination, so it is finished by a waiting
        // poll before the request and the memory go.
        if (device->GetReadbackStatus(payload->request) == kReadbackInFlight)
            GraphicsDevice_PollReadback(device, payload->request, true);
        device->ReleaseReadback(payload->request);
    }
    if (payload->ownsMemory != 0 && payload->size > kReadbackInlineBytes && payload->destination != nullptr)
        MemoryLabel_Release(payload->destination, payload->label, __FILE__, __LINE__);
    Unlink(payload);
    // The cleared fields make a second release find no request and no memory to give back.
    payload->request = {};
    payload->destination = nullptr;
    payload->size = 0;
    payload->ownsMemory = 1;
}

void ReadbackPayload_SetBufferRange(ReadbackPayload* payload, const GpuBuffer* buffer, uint64_t,
                                    uint64_t byteCount, uint64_t byteOffset) {
    GetGraphicsDevice()->ReadbackBuffer(payload->request, buffer->handle, byteOffset, byteCount,
                                        payload->destination);
}

void ReadbackPayload_SetTextureRegion(ReadbackPayload* payload, const GpuTexture* texture,
                                      const ReadbackRegion& region) {
    GetGraphicsDevice()->ReadbackTexture(payload->request, texture->handle, region, payload->destination);
}

uint64_t ReadbackPayload_LiveCount() {
    uint64_t n = 0;
    ReadbackPayload& head = ListHead();
    for (ReadbackPayload* p = head.next; p != &head; p = p->next) ++n;
    return n;
}

}  // namespace orrery
