/*
 * Keeps a process-wide table of clipboard blocks, one slot per format, behind one mutex and an
 * open flag. A writer allocates a block, fills it through its lock call, opens and empties the
 * clipboard, then hands the block to Clipboard_SetData, which makes the table its owner. A reader
 * opens, borrows the block from Clipboard_GetData and closes; the table still owns it.
 */
#include "platform/clipboard.h"

#include <cstdlib>
#include <cstring>
#include <mutex>

namespace orrery {

struct ClipboardMemory {
    // The byte count asked for, without this header.
    size_t size;
    uint32_t locks;
    unsigned char* bytes;
};

namespace {

// The largest block the store hands out.
constexpr size_t kMaxClipboardBytes = size_t{1} << 30;
// Formats index the table directly, so 0 to 31 are valid; the Unicode text format, 13, fits.
constexpr uint32_t kFormatCount = 32;

struct ClipboardStore {
    std::mutex mutex;
    ClipboardMemory* blocks[kFormatCount] = {};
    bool open = false;
    bool heldElsewhere = false;
    uint32_t attempts = 0;
};

ClipboardStore& Store() {
    // Built on the first call; C++ makes that initialisation thread-safe.
    static ClipboardStore store;
    return store;
}

// The caller holds the store's mutex. Iterating by reference lets the null reach the table, so a
// freed block is not found or freed again.
void DropAll(ClipboardStore& store) {
    for (ClipboardMemory*& block : store.blocks) {
        ClipboardMemory_Free(block);
        block = nullptr;
    }
}

}  // namespace

bool Clipboard_IsFormatAvailable(uint32_t format) {
    ClipboardStore& store = Store();
    std::lock_guard lock(store.mutex);
    return format < kFormatCount && store.blocks[format] != nullptr;
}

bool Clipboard_Open() {
    ClipboardStore& store = Store();
    std::lock_guard lock(store.mutex);
    // Counted before the check, so refused opens count too.
    store.attempts += 1;
    // Opens do not nest: a second one fails even for the caller that made the first.
    if (store.open || store.heldElsewhere) return false;
    store.open = true;
    return true;
}

void Clipboard_Close() {
    ClipboardStore& store = Store();
    std::lock_guard lock(store.mutex);
    store.open = false;
}

bool Clipboard_Empty() {
    ClipboardStore& store = Store();
    std::lock_guard lock(store.mutex);
    if (!store.open) return false;
    DropAll(store);
    return true;
}

ClipboardMemory* Clipboard_GetData(uint32_t format) {
    ClipboardStore& store = Store();
    std::lock_guard lock(store.mutex);
    if (!store.open || format >= kFormatCount) return nullptr;
    return store.blocks[format];
}

bool Clipboard_SetData(uint32_t format, ClipboardMemory* memory) {
    ClipboardStore& store = Store();
    std::lock_guard lock(store.mutex);
    if (!store.open || format >= kFormatCount) return false;
    // Storing the block a slot already holds must not free it, or the slot would point at freed
    // memory. A null block just clears the format.
    if (store.blocks[format] != memory) ClipboardMemory_Free(store.blocks[format]);
    store.blocks[format] = memory;
    return true;
}

ClipboardMemory* ClipboardMemory_Allocate(uint32_t, size_t bytes) {
    if (bytes == 0 || bytes > kMaxClipboardBytes) return nullptr;
    auto* memory = static_cast<ClipboardMemory*>(std::malloc(sizeof(ClipboardMemory)));
    if (memory == nullptr) return nullptr;
    // Zeroed, so bytes the caller leaves unwritten read as zero.
    memory->bytes = static_cast<unsigned char*>(std::calloc(bytes, 1));
    if (memory->bytes == nullptr) {
        std::free(memory);
        return nullptr;
    }
    memory->size = bytes;
    memory->locks = 0;
    return memory;
}

void ClipboardMemory_Free(ClipboardMemory* memory) {
    if (memory == nullptr) return;
    std::free(memory->bytes);
    std::free(memory);
}

void* ClipboardMemory_Lock(ClipboardMemory* memory) {
    if (memory == nullptr) return nullptr;
    memory->locks += 1;
    return memory->bytes;
}

void ClipboardMemory_Unlock(ClipboardMemory* memory) {
    // An unlock without a lock leaves the count at 0 instead of wrapping it to 4294967295.
    if (memory != nullptr && memory->locks > 0) memory->locks -= 1;
}

size_t ClipboardMemory_Size(const ClipboardMemory* memory) { return memory != nullptr ? memory->size : 0; }

void Clipboard_SetHeldElsewhere(bool held) {
    ClipboardStore& store = Store();
    std::lock_guard lock(store.mutex);
    store.heldElsewhere = held;
}

uint32_t Clipboard_OpenAttempts() {
    ClipboardStore& store = Store();
    std::lock_guard lock(store.mutex);
    return store.attempts;
}

void Clipboard_Reset() {
    ClipboardStore& store = Store();
    std::lock_guard lock(store.mutex);
    // Clipboard_Empty would not do here: it refuses a closed clipboard, and it would take the
    // mutex this call already holds.
    DropAll(store);
    store.open = false;
    store.heldElsewhere = false;
    store.attempts = 0;
}

uint32_t Platform_DisplayDotsPerInch() { return 96; }

uint32_t Platform_DoubleClickMilliseconds() { return 500; }

}  // namespace orrery
