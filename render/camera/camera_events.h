// The command lists a camera runs at its render events: one list per event
// (kCameraEventCount), in attach order. Every entry holds a reference of its
// own on its command list, given back when the entry is removed or the
// camera torn down. Main thread.
//
//   CameraEvents_Add(&camera->commandBufferLists, kCameraEventAfterRender, list, kCameraEventAppend);
//   CameraEvents_RemoveBuffer(&camera->commandBufferLists, kCameraEventAfterRender, list);
//
// A list's direct-target blocking flag (what makes a multisampled stereo
// camera render through an intermediate target) is its special-target
// mark: its commands name the camera's own target.
#pragma once

#include <cstdint>

#include "core/containers/labeled_array.h"

namespace orrery {

struct CommandStream;

using CameraEventList = LabeledArray<CommandStream*>;
using CameraEventLists = LabeledArray<CameraEventList>;

// The position CameraEvents_Add appends at.
inline constexpr int32_t kCameraEventAppend = -1;

// The event's list, or null for an event outside the lists.
const CameraEventList* CameraEvents_List(const CameraEventLists* lists, int32_t event);
// Inserts the buffer before `position` (kCameraEventAppend, or a position
// past the end, appends) and takes a reference on it. A null buffer or an
// event outside the lists changes nothing and answers false.
bool CameraEvents_Add(CameraEventLists* lists, int32_t event, CommandStream* buffer, int32_t position);
// Removes every entry of the buffer from the event's list.
void CameraEvents_RemoveBuffer(CameraEventLists* lists, int32_t event, const CommandStream* buffer);
// Empties the event's list.
void CameraEvents_RemoveEvent(CameraEventLists* lists, int32_t event);
// Empties every list; the lists themselves stay.
void CameraEvents_RemoveAll(CameraEventLists* lists);
// The entries of all lists together.
uint64_t CameraEvents_Count(const CameraEventLists* lists);

// The three removals under the names the camera's script entry points call
// them by: one buffer of an event, an event's buffers, every buffer.
inline void CameraEvents_OpA(CameraEventLists* lists, int32_t event, const CommandStream* buffer) {
    CameraEvents_RemoveBuffer(lists, event, buffer);
}
inline void CameraEvents_OpB(CameraEventLists* lists, int32_t event) { CameraEvents_RemoveEvent(lists, event); }
inline void CameraEvents_OpC(CameraEventLists* lists) { CameraEvents_RemoveAll(lists); }

}  // namespace orrery
