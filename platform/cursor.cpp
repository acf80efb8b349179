/*
 * Keeps cursor handles as heap records and notes the calls in one static state, without locking.
 * Destroying and releasing do the same work but raise different counters, which shows the path a
 * handle took.
 */
#include "platform/cursor.h"

namespace orrery {
namespace {

PlatformCursorState g_cursorState;

}  // namespace

PlatformCursor* Platform_CursorCreate(int32_t width, int32_t height, float hotspotX, float hotspotY) {
    ++g_cursorState.created;
    return new PlatformCursor{width, height, hotspotX, hotspotY};
}

void Platform_CursorDestroy(PlatformCursor* cursor) {
    if (cursor == nullptr) return;
    ++g_cursorState.destroyed;
    // Cleared before the delete, so the state does not keep a pointer to a freed handle.
    if (g_cursorState.current == cursor) g_cursorState.current = nullptr;
    delete cursor;
}

void Platform_CursorRelease(PlatformCursor* cursor) {
    if (cursor == nullptr) return;
    ++g_cursorState.released;
    if (g_cursorState.current == cursor) g_cursorState.current = nullptr;
    delete cursor;
}

void Platform_CursorMakeCurrent(PlatformCursor* cursor) {
    ++g_cursorState.madeCurrent;
    g_cursorState.current = cursor;
}

void Platform_CursorShow(bool shown) { g_cursorState.shown = shown; }
void Platform_CursorSetLock(int32_t mode) { g_cursorState.lockMode = mode; }

PlatformCursorState Platform_CursorState() { return g_cursorState; }
// Also forgets the current handle and returns to shown and unlocked.
void Platform_CursorResetState() { g_cursorState = PlatformCursorState{}; }

}  // namespace orrery
