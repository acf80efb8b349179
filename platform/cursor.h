// The system's mouse cursor as the engine reaches it: cursor handles made
// from an image's size and hot spot, destroyed by one of two calls (one
// for a handle being replaced, one for a handle evicted from a cache), made
// current, shown or hidden, and locked to the window in a mode. This
// machine has no window system, so handles are small records of this
// process and every call is counted, which is what callers and tests see.
// Main thread.
#pragma once

#include <cstdint>

namespace orrery {

struct PlatformCursor {
    int32_t width;
    int32_t height;
    float hotspotX;
    float hotspotY;
};

// A new handle; the caller destroys it with one of the two calls below.
PlatformCursor* Platform_CursorCreate(int32_t width, int32_t height, float hotspotX, float hotspotY);
// Destroys a handle that is being replaced; null does nothing.
void Platform_CursorDestroy(PlatformCursor* cursor);
// Destroys a handle evicted from a cache; null does nothing.
void Platform_CursorRelease(PlatformCursor* cursor);
// The handle the system shows over the window (null: the system's arrow).
void Platform_CursorMakeCurrent(PlatformCursor* cursor);
void Platform_CursorShow(bool shown);
// 0: free, 1: held inside the window, 2: held at its centre.
void Platform_CursorSetLock(int32_t mode);

struct PlatformCursorState {
    uint32_t created = 0;
    uint32_t destroyed = 0;  // by Platform_CursorDestroy
    uint32_t released = 0;   // by Platform_CursorRelease
    uint32_t madeCurrent = 0;
    PlatformCursor* current = nullptr;
    bool shown = true;
    int32_t lockMode = 0;
};
// What the calls did since start-up (or the last reset).
PlatformCursorState Platform_CursorState();
// Forgets the counts (live handles stay their holders').
void Platform_CursorResetState();

}  // namespace orrery
