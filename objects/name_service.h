// Engine name services that scripts reach through thin entry points.
//
// The name service resolves names through a table of aliases (a name with
// no alias resolves to itself; an alias chain is followed at most
// kNameServiceMaxAliasDepth steps, so a cycle ends) and opens items
// registered under resolved names. An opened item is queried once through
// its virtual Query, then closed.
//
//   NameService_AddAlias(NameService_Get(), "short", "full/name");
//   NameService_Register(NameService_Get(), "full/name", &item);
//
// The named table holds entries under 32-bit keys (its KeyedTable, a dense
// map hashed with Robert Jenkins' integer hash), each with a name, a text
// and an optional object. Readers enter the global reader count around a
// lookup; a writer waits until no reader is inside and holds the count for
// the change (ReaderCount_Enter retries its compare-and-swap 100 times,
// then yields between tries).
//
// The script thread value: one engine thread-local slot, allocated by the
// objects module's install step, that scripts set and read per thread.
//
// Threads: the name service and the table's writers run on the script
// thread; table lookups may run on any thread.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/containers/dense_hash.h"
#include "core/strings/short_string.h"

namespace orrery {

inline constexpr MemoryLabel kNameServiceLabel = 58;
inline constexpr int kNameServiceMaxAliasDepth = 16;

// An item opened by name: Query fills the text (label 1, constructed by the
// caller) and the two values and answers whether it had an answer.
class NameServiceItem {
public:
    virtual ~NameServiceItem() = default;
    virtual bool Query(void* holder, ShortString* text, uint64_t* first, uint64_t* second) = 0;
    virtual void Close(void* holder) = 0;
};

// The local holder an item is opened into.
struct NameServiceHolder {
    NameServiceItem* item;
    const char* resolvedName;
};

struct NameService;
NameService* NameService_Get();
void NameService_CreateGlobal();
void NameService_DestroyGlobal();

void NameService_AddAlias(NameService* service, const char* name, const char* target);
void NameService_Register(NameService* service, const char* name, NameServiceItem* item);
// out (constructed, label 1) receives what the name resolves to.
ShortString* NameService_ResolveName(NameService* service, ShortString* out, const ShortString& name);
// The same resolution, for a name about to be opened.
ShortString* NameService_ResolveForOpen(NameService* service, ShortString* out, const ShortString& name);
// Fills the holder; its item is null when nothing is registered under the name.
void NameService_Open(NameService* service, NameServiceHolder* holder, const ShortString& resolved);

// ---- The named table ----

// An object of a table entry; Apply is the operation NamedTable_ApplyNamed
// calls on it.
class NamedTableObject {
public:
    virtual ~NamedTableObject() = default;
    virtual void Apply(uint64_t first, uint64_t second) = 0;
};

struct NamedTableEntry {
    uint32_t key;
    ShortString name;
    ShortString text;
    NamedTableObject* object;
};

using KeyedTable = DenseHashMapU32<NamedTableEntry*>;
static_assert(sizeof(KeyedTable::Bucket) == 24);

struct NamedTable {
    KeyedTable entries{kNameServiceLabel};
    std::atomic<uint32_t> useCount{0};  // named applications so far
    uint8_t flag = 0;  // the global byte scripts read through NamedTable_GetFlag
};

// The global reader count: readers add one; a writer holds it at
// kReaderCountWriter.
inline constexpr int64_t kReaderCountWriter = INT64_MIN;
extern std::atomic<int64_t> g_namedTableReaders;
void ReaderCount_Enter();
void ReaderCount_Leave();

NamedTable* NamedTable_Global();
void NamedTable_CreateGlobal();
void NamedTable_DestroyGlobal();

// A new entry under the key (the old one is replaced); null texts are empty.
NamedTableEntry* NamedTable_Add(NamedTable* table, uint32_t key, const char* name, const char* text);
void NamedTable_SetObject(NamedTable* table, uint32_t key, NamedTableObject* object);
// Under the reader count: the entry of the key, or null.
NamedTableEntry* KeyedTable_Lookup(NamedTable* table, uint32_t key);
// The caller holds the reader count for these three.
// The text of the first entry (lowest key) with the name, or null.
const ShortString* NamedTable_Find(const NamedTable* table, const ShortString& name);
NamedTableEntry* NamedTable_FindEntry(const NamedTable* table, const ShortString& name);
NamedTableObject* NamedTable_Get(const NamedTableEntry* entry);
// A copy of the text (label 1, constructed), empty for null.
ShortString* NamedTable_TextOf(ShortString* out, const char* text);

// ---- The script thread value ----

void ScriptThreadValue_CreateSlot();
void ScriptThreadValue_DestroySlot();
void ScriptThreadValue_Set(int32_t value);
// 0 on a thread that set none.
int32_t ScriptThreadValue_Get();

}  // namespace orrery
