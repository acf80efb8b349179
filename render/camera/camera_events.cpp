/*
 * Keeps the command streams attached to each camera event and balances their reference counts.
 * Adding retains the buffer, and the removal paths release it once per entry dropped, so a buffer
 * attached twice holds two references. Event indices pass through one bounds check, and an index
 * outside the lists makes a call do nothing.
 */
#include "render/camera/camera_events.h"

#include <cstring>

#include "gfx/commands/command_stream.h"

namespace orrery {
namespace {

CameraEventList* ListOf(CameraEventLists* lists, int32_t event) {
    if (event < 0 || static_cast<uint64_t>(event) >= lists->count) return nullptr;
    return &lists->data[event];
}

void ReleaseEntries(CameraEventList& list) {
    for (CommandStream* buffer : list) CommandStream_Release(buffer);
    list.count = 0;
}

}  // namespace

const CameraEventList* CameraEvents_List(const CameraEventLists* lists, int32_t event) {
    return ListOf(const_cast<CameraEventLists*>(lists), event);
}

bool CameraEvents_Add(CameraEventLists* lists, int32_t event, CommandStream* buffer, int32_t position) {
    CameraEventList* list = ListOf(lists, event);
    if (list == nullptr || buffer == nullptr) return false;
    CommandStream_Retain(buffer);
    LabeledArray_PushBack(*list, buffer);
    // The new entry already sits at the end, so only an earlier position needs a move. With four
    // entries after the push and position 1, slots 1 and 2 slide to 2 and 3, over the pushed copy.
    if (position >= 0 && static_cast<uint64_t>(position) < list->count - 1) {
        std::memmove(list->data + position + 1, list->data + position,
                     (list->count - 1 - position) * sizeof(CommandStream*));
        list->data[position] = buffer;
    }
    return true;
}

void CameraEvents_RemoveBuffer(CameraEventLists* lists, int32_t event, const CommandStream* buffer) {
    CameraEventList* list = ListOf(lists, event);
    if (list == nullptr) return;
    // Survivors slide down in place over the dropped entries, which keeps their order.
    uint64_t kept = 0;
    for (uint64_t i = 0; i < list->count; ++i) {
        if (list->data[i] == buffer)
            CommandStream_Release(list->data[i]);
        else
            list->data[kept++] = list->data[i];
    }
    list->count = kept;
}

void CameraEvents_RemoveEvent(CameraEventLists* lists, int32_t event) {
    if (CameraEventList* list = ListOf(lists, event)) ReleaseEntries(*list);
}

void CameraEvents_RemoveAll(CameraEventLists* lists) {
    for (CameraEventList& list : *lists) ReleaseEntries(list);
}

uint64_t CameraEvents_Count(const CameraEventLists* lists) {
    uint64_t total = 0;
    for (const CameraEventList& list : *lists) total += list.count;
    return total;
}

}  // namespace orrery
