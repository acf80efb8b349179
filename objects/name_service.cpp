/*
 * Resolves names through aliases to registered items, keeps a keyed table of named texts, and
 * stores one integer per thread. To open an item, a caller resolves the name first and passes the
 * result to NameService_Open, which follows no aliases itself. Table changes and KeyedTable_Lookup
 * share one global lock word, g_namedTableReaders, whereas the searches by name take no lock of
 * their own. The globals start out absent, and each has a create and a destroy function.
 */
#include "objects/name_service.h"

#include <cstring>
#include <map>
#include <new>
#include <string>

#include "core/threading/lock_word_wait.h"
#include "core/threading/thread_local_slot.h"

namespace orrery {

struct NameService {
    std::map<std::string, std::string> aliases;
    std::map<std::string, NameServiceItem*> items;
};

std::atomic<int64_t> g_namedTableReaders{0};

namespace {

NameService* g_nameService = nullptr;
NamedTable* g_namedTable = nullptr;
ThreadLocalSlot g_scriptThreadValue;

std::string Text(const ShortString& s) { return std::string(ShortString_CStr(s), ShortString_Size(s)); }

ShortString* Resolve(NameService* service, ShortString* out, const ShortString& name) {
    std::string resolved = Text(name);
    // With "a" to "b" and "b" to "c", two steps give "c" and the third search ends the loop. A
    // cycle between "a" and "b" started at "a" stops after 16 steps, back at "a".
    for (int depth = 0; depth < kNameServiceMaxAliasDepth; ++depth) {
        auto found = service->aliases.find(resolved);
        if (found == service->aliases.end()) break;
        resolved = found->second;
    }
    // Initialises out without destroying earlier contents, so it must not already hold a string.
    ShortString_InitWithLabel(*out, kMemoryLabelTemp);
    ShortString_Assign(*out, resolved.data(), resolved.size());
    return out;
}

// Releases the entry and its two strings; the attached object is not owned and stays alive.
void FreeEntry(NamedTableEntry* entry) {
    ShortString_Destroy(entry->name);
    ShortString_Destroy(entry->text);
    MemoryLabel_Release(entry, kNameServiceLabel, __FILE__, __LINE__);
}

bool SameText(const ShortString& a, const ShortString& b) {
    // The sizes must match before the bytes are compared, or memcmp could read past the shorter
    // string.
    const size_t n = ShortString_Size(a);
    return n == ShortString_Size(b) && std::memcmp(ShortString_CStr(a), ShortString_CStr(b), n) == 0;
}

// The writer side of the reader count: waits until no reader is inside.
void WriterEnter() { LockWord_AcquireExclusive(&g_namedTableReaders, kReaderCountWriter); }
void WriterLeave() { LockWord_ReleaseExclusive(&g_namedTableReaders); }

}  // namespace

NameService* NameService_Get() { return g_nameService; }

void NameService_CreateGlobal() {
    if (g_nameService == nullptr) g_nameService = new NameService();
}

// Deletes the maps but not the items, which belong to whoever registered them. Calling it with no
// service is harmless.
void NameService_DestroyGlobal() {
    delete g_nameService;
    g_nameService = nullptr;
}

void NameService_AddAlias(NameService* service, const char* name, const char* target) {
    service->aliases[name] = target;
}

void NameService_Register(NameService* service, const char* name, NameServiceItem* item) {
    // A null item removes the name, so a registered item is never null. An item must be
    // unregistered this way before it is destroyed, since the map keeps a bare pointer.
    if (item == nullptr)
        service->items.erase(name);
    else
        service->items[name] = item;
}

ShortString* NameService_ResolveName(NameService* service, ShortString* out, const ShortString& name) {
    return Resolve(service, out, name);
}

ShortString* NameService_ResolveForOpen(NameService* service, ShortString* out, const ShortString& name) {
    return Resolve(service, out, name);
}

void NameService_Open(NameService* service, NameServiceHolder* holder, const ShortString& resolved) {
    auto found = service->items.find(Text(resolved));
    holder->item = found != service->items.end() ? found->second : nullptr;
    // Points into the caller's string, so resolved must outlive the holder and stay unchanged
    // while the holder is in use.
    holder->resolvedName = ShortString_CStr(resolved);
}

void ReaderCount_Enter() { LockWord_AcquireShared(&g_namedTableReaders); }

void ReaderCount_Leave() { LockWord_ReleaseShared(&g_namedTableReaders); }

NamedTable* NamedTable_Global() { return g_namedTable; }

void NamedTable_CreateGlobal() {
    if (g_namedTable != nullptr) return;
    void* memory = MemoryLabel_Allocate(sizeof(NamedTable), alignof(NamedTable), kNameServiceLabel, __FILE__, __LINE__);
    g_namedTable = new (memory) NamedTable();
}

void NamedTable_DestroyGlobal() {
    NamedTable* table = g_namedTable;
    if (table == nullptr) return;
    // Entries are separate allocations that the map holds by pointer, so they are freed one by one
    // before the table's destructor runs.
    for (auto& bucket : table->entries) FreeEntry(bucket.value);
    g_namedTable = nullptr;
    table->~NamedTable();
    MemoryLabel_Release(table, kNameServiceLabel, __FILE__, __LINE__);
}

NamedTableEntry* NamedTable_Add(NamedTable* table, uint32_t key, const char* name, const char* text) {
    void* memory =
        MemoryLabel_Allocate(sizeof(NamedTableEntry), alignof(NamedTableEntry), kNameServiceLabel, __FILE__, __LINE__);
    // Zeroing leaves object null until NamedTable_SetObject attaches one.
    std::memset(memory, 0, sizeof(NamedTableEntry));
    auto* entry = static_cast<NamedTableEntry*>(memory);
    entry->key = key;
    ShortString_InitWithLabel(entry->name, kNameServiceLabel);
    ShortString_InitWithLabel(entry->text, kNameServiceLabel);
    if (name != nullptr) ShortString_Assign(entry->name, name, std::strlen(name));
    if (text != nullptr) ShortString_Assign(entry->text, text, std::strlen(text));
    // The entry is complete before the lock is taken, so readers never see it half built and wait
    // only for the pointer swap.
    WriterEnter();
    NamedTableEntry** slot = table->entries.GetOrAdd(key);
    // A newly added slot has to read as null here, because any other value is freed below as the
    // old entry.
    NamedTableEntry* replaced = *slot;
    *slot = entry;
    WriterLeave();
    // Freed once the new entry is in place and the lock released. Pointers to the old entry, or to
    // its text, are invalid from here on.
    if (replaced != nullptr) FreeEntry(replaced);
    return entry;
}

void NamedTable_SetObject(NamedTable* table, uint32_t key, NamedTableObject* object) {
    WriterEnter();
    auto* bucket = table->entries.Find(key);
    // An unknown key is ignored; no entry is made for it.
    if (bucket != table->entries.End()) bucket->value->object = object;
    WriterLeave();
}

NamedTableEntry* KeyedTable_Lookup(NamedTable* table, uint32_t key) {
    ReaderCount_Enter();
    auto* bucket = table->entries.Find(key);
    NamedTableEntry* entry = bucket != table->entries.End() ? bucket->value : nullptr;
    // The count covers the search only. The returned entry lasts until its key is added again or
    // the table is destroyed.
    ReaderCount_Leave();
    return entry;
}

NamedTableEntry* NamedTable_FindEntry(const NamedTable* table, const ShortString& name) {
    NamedTableEntry* best = nullptr;
    // Names need not be unique and the map's order follows hashing, so the whole table is scanned:
    // with keys 7 and 3 under one name, 3 wins in either order.
    for (const auto& bucket : table->entries)
        if (SameText(bucket.value->name, name) && (best == nullptr || bucket.value->key < best->key))
            best = bucket.value;
    return best;
}

const ShortString* NamedTable_Find(const NamedTable* table, const ShortString& name) {
    const NamedTableEntry* entry = NamedTable_FindEntry(table, name);
    // Returns the entry's own string, not a copy, so it lives no longer than the entry.
    return entry != nullptr ? &entry->text : nullptr;
}

// Accepts null so that the result of a failed search can be passed straight in.
NamedTableObject* NamedTable_Get(const NamedTableEntry* entry) { return entry != nullptr ? entry->object : nullptr; }

ShortString* NamedTable_TextOf(ShortString* out, const char* text) {
    ShortString_InitWithLabel(*out, kMemoryLabelTemp);
    if (text != nullptr) ShortString_Assign(*out, text, std::strlen(text));
    return out;
}

void ScriptThreadValue_CreateSlot() {
    // An index of all ones means no slot, which makes a repeated create do nothing.
    if (g_scriptThreadValue.index == ~0ull) ThreadLocalSlot_Construct(&g_scriptThreadValue);
}

void ScriptThreadValue_DestroySlot() {
    if (g_scriptThreadValue.index != ~0ull) ThreadLocalSlot_Destroy(&g_scriptThreadValue);
    // Restores the marker, so later sets are ignored, gets return 0 and the slot can be created
    // again.
    g_scriptThreadValue.index = ~0ull;
}

void ScriptThreadValue_Set(int32_t value) {
    if (g_scriptThreadValue.index == ~0ull) return;
    // The value travels in the pointer itself. Going through uint32_t keeps -1 as 0xFFFFFFFF
    // without sign extension, and the narrowing in ScriptThreadValue_Get turns it back into -1.
    ThreadLocalSlot_SetValue(&g_scriptThreadValue,
                             reinterpret_cast<void*>(static_cast<uintptr_t>(static_cast<uint32_t>(value))));
}

int32_t ScriptThreadValue_Get() {
    if (g_scriptThreadValue.index == ~0ull) return 0;
    return static_cast<int32_t>(reinterpret_cast<uintptr_t>(ThreadLocalSlot_GetValue(&g_scriptThreadValue)));
}

}  // namespace orrery
