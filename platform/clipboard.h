// The system clipboard as the engine reaches it: a process-wide store of
// one data block per format, opened and closed around each access, with
// movable memory blocks that are locked while they are read or written.
// This machine has no window system, so the store lives in this process;
// another holder (a test, standing in for another program) can keep it open,
// and then every open fails until it lets go.
//
// Any thread; every call takes the store's lock.
#pragma once

#include <cstddef>
#include <cstdint>

namespace orrery {

inline constexpr uint32_t kClipboardUnicodeText = 13;  // zero-terminated UTF-16
inline constexpr uint32_t kClipboardMovableMemory = 2;

// A movable block of the clipboard's memory.
struct ClipboardMemory;

bool Clipboard_IsFormatAvailable(uint32_t format);
// Fails while the clipboard is open, by this caller or by another holder.
bool Clipboard_Open();
void Clipboard_Close();
// Drops every block; the clipboard must be open.
bool Clipboard_Empty();
// The block of the format, or null; the clipboard keeps it.
ClipboardMemory* Clipboard_GetData(uint32_t format);
// The clipboard takes the block (it must be open); false otherwise, the
// block then still belongs to the caller.
bool Clipboard_SetData(uint32_t format, ClipboardMemory* memory);

// Null for a size the store refuses.
ClipboardMemory* ClipboardMemory_Allocate(uint32_t flags, size_t bytes);
void ClipboardMemory_Free(ClipboardMemory* memory);
void* ClipboardMemory_Lock(ClipboardMemory* memory);
void ClipboardMemory_Unlock(ClipboardMemory* memory);
size_t ClipboardMemory_Size(const ClipboardMemory* memory);

// Another holder keeps the clipboard open (true) or lets go (false).
void Clipboard_SetHeldElsewhere(bool held);
// Opens tried since start (refused ones included).
uint32_t Clipboard_OpenAttempts();
// Empties the store and forgets the holder; for start-up and tests.
void Clipboard_Reset();

// The display's pixels per inch as the system reports it (96 here).
uint32_t Platform_DisplayDotsPerInch();
// The system's double-click interval in milliseconds (500 here).
uint32_t Platform_DoubleClickMilliseconds();

}  // namespace orrery
