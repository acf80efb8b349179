// One shader pass of a pipeline state catalog: three texts and a few numbers
// that identify the pass, the object it belongs to, and the set of state keys
// the pass has been drawn with. The pass map holds one entry per 128-bit
// pass key.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/strings/short_string.h"
#include "serialize/catalog/catalog_hash_maps.h"

namespace orrery {

inline constexpr uint16_t kPassEntryTextLabel = 25;
inline constexpr uint16_t kPassEntryKeySetLabel = 78;

struct CatalogPassEntry {
    ShortString textA;
    ShortString textB;
    int64_t value64;
    ShortString textC;
    PipelineStateKeySet stateKeys;
    int32_t source;  // instance id of the object the pass belongs to
    int32_t indexA;
    int32_t indexB;
};
static_assert(sizeof(CatalogPassEntry) == 168);

// In place: empty texts (label 25), an empty key set (label 78), numbers 0.
void CatalogPassEntry_ConstructDefault(CatalogPassEntry* entry);
void CatalogPassEntry_CopyConstruct(CatalogPassEntry* destination, const CatalogPassEntry& source);
// Frees the key set's table and the three texts.
void CatalogPassEntry_Destroy(CatalogPassEntry* entry);

// A default entry for the length of a scope (a reader's scratch). The entry
// is built and destroyed in place by the calls above, so it must not be a
// declared object as well: its own destructor would free the key set's
// table a second time.
struct CatalogPassEntryScratch {
    CatalogPassEntryScratch() { CatalogPassEntry_ConstructDefault(&entry); }
    ~CatalogPassEntryScratch() { CatalogPassEntry_Destroy(&entry); }
    CatalogPassEntryScratch(const CatalogPassEntryScratch&) = delete;
    CatalogPassEntryScratch& operator=(const CatalogPassEntryScratch&) = delete;
    union {
        CatalogPassEntry entry;
    };
};

using CatalogPassMap =
    CatalogMap<CatalogPassKey, CatalogPassEntry, 64, CatalogPassKeyHash, CatalogPassKeyEqual>;
static_assert(sizeof(CatalogPassMap::Bucket) == 192);

CatalogPassMap::Bucket* CatalogPassMap_Find(CatalogPassMap* map, const CatalogPassKey& key);
// A new bucket gets a copy of the entry.
CatalogPassMap::Result CatalogPassMap_FindOrInsert(CatalogPassMap* map, const CatalogPassKey& key,
                                                   const CatalogPassEntry& entry);
// A new bucket takes the scratch entry over; the scratch is left a default entry.
CatalogPassMap::Result CatalogPassMap_InsertMove(CatalogPassMap* map, const CatalogPassKey& key,
                                                 CatalogPassEntry* scratch);
// The entry of the key; a missing key gets a default entry.
CatalogPassEntry* CatalogPassMap_Subscript(CatalogPassMap* map, const CatalogPassKey& key);
// Destroys every live entry, then frees the table (unless shared).
void CatalogPassMap_DestroyEntries(CatalogPassMap* map);

struct CatalogPassPair {
    CatalogPassKey key;
    CatalogPassEntry entry;
};
void CatalogPassMap_DestroyPair(CatalogPassPair* pair);

}  // namespace orrery

namespace orrery {

struct BinaryStreamReader;
struct BinaryStreamWriter;
struct RemapContext;

inline constexpr uint64_t kStoredStateKeyBytes = 60;

// 60 bytes: the three keys, valueE, kind and the four enumerations, the two
// floats, then the flags as flagA, flagB, flagC, flagD (memory positions 1,
// 2, 0, 3). The padding is not stored.
void PipelineStateKey_BinaryRead(PipelineStateKey* key, BinaryStreamReader* reader);
void PipelineStateKey_BinaryWrite(const PipelineStateKey* key, BinaryStreamWriter* writer);
// Empties the set and find-or-inserts every stored key (duplicates collapse).
// A count the data cannot hold fails the stream and leaves the set empty.
void StateKeySet_BinaryRead(BinaryStreamReader* reader, PipelineStateKeySet* set);
void StateKeySet_BinaryWrite(BinaryStreamWriter* writer, const PipelineStateKeySet* set);
// source, textA, textB, value64, textC, indexA, indexB, stateKeys.
void CatalogPassEntry_BinaryRead(CatalogPassEntry* entry, BinaryStreamReader* reader);
void CatalogPassEntry_BinaryWrite(const CatalogPassEntry* entry, BinaryStreamWriter* writer);
// The entry's one reference: its source.
void CatalogPassEntry_Remap(CatalogPassEntry* entry, RemapContext* context);

}  // namespace orrery
