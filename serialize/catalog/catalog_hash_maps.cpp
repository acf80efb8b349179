/*
 * Implements the catalog table operations that need more than the generic hash template: hashing
 * and comparing variant keys, and building, copying, moving and destroying buckets that own
 * strings, arrays or nested key sets. For the variant cache and the pass map, the table's
 * FindOrInsert reports whether the bucket is new, and the caller here then fills it in. Teardown
 * runs the other way: the contents of the live buckets are released first, then the bucket array.
 */
#include "serialize/catalog/catalog_hash_maps.h"

#include <new>

#include "core/memory/memory_label.h"
#include "serialize/catalog/catalog_pass_entry.h"

namespace orrery {

// The text is hashed by its characters and length, not by the bytes of the string object, so equal
// texts under different labels hash alike. HashCombine is not symmetric, so changing the order of
// the steps changes the hash.
uint32_t HashVariantCacheKey(const VariantCacheKey& key) {
    uint32_t h = HashBytesSeeded(key.prefix, sizeof key.prefix, kCatalogHashSeed);
    h = HashCombine(h, Hash64Key(key.member));
    const uint32_t g =
        HashBytesSeeded(ShortString_CStr(key.text), ShortString_Size(key.text), kCatalogHashSeed);
    return HashCombine(h, g);
}

bool VariantCacheKeyEqual::Equal(const VariantCacheKey& a, const VariantCacheKey& b) {
    const size_t length = ShortString_Size(a.text);
    // The lengths are compared before the characters, so the last memcmp runs only when both texts
    // have that many bytes.
    return std::memcmp(a.prefix, b.prefix, sizeof a.prefix) == 0 && a.member == b.member &&
           length == ShortString_Size(b.text) &&
           std::memcmp(ShortString_CStr(a.text), ShortString_CStr(b.text), length) == 0;
}

void StateKeySet_CopyAssign(PipelineStateKeySet* destination, const PipelineStateKeySet* source) {
    *destination = *source;  // the table's copy keeps the destination's label
}

void U32Set_Clear(U32Set* set) { CatalogSet_Clear(set); }
void StateKeySet_Clear(PipelineStateKeySet* set) { CatalogSet_Clear(set); }

void DenseHashSet8_Rehash(U32Set* set, uint32_t newMask) { set->Rehash(newMask); }

// An empty set returns End() without looking for a live bucket; otherwise the iterator is turned
// into a plain bucket pointer.
U32Set::Bucket* U32Set_Begin(const U32Set* set) {
    if (set->count == 0) return set->End();
    return &*set->begin();
}

PassVariantCache::Result PassVariantCache_FindOrInsert(PassVariantCache* cache, const VariantCacheKey& key,
                                                       const LabeledArray<uint16_t>& value) {
    PassVariantCache::Result result = cache->FindOrInsert(key);
    // A key already present keeps its stored value; the value passed in is ignored.
    if (!result.inserted) return result;
    auto* bucket = result.bucket;
    std::memcpy(bucket->key.prefix, key.prefix, sizeof key.prefix);
    bucket->key.member = key.member;
    // The key is copied member by member because its text must be built under the cache's label,
    // not the label of the caller's string.
    ShortString_CopyConstructWithLabel(bucket->key.text, key.text, cache->label);
    // The array gets its label before the range is copied in, so its storage is charged to the
    // cache.
    LabeledArray_Init(bucket->value, cache->label);
    LabeledArray_AssignRange(bucket->value, value.begin(), value.end());
    return result;
}

void PassVariantCache_DestroyEntries(PassVariantCache* cache) {
    // The strings and arrays are reached through the buckets, so they must be released before the
    // bucket array is.
    for (PassVariantCache::Bucket& bucket : *cache) {
        ShortString_Destroy(bucket.key.text);
        LabeledArray_FreeAndReset(bucket.value);
    }
    CatalogTable_FreeOnDestroy(cache);
}

VertexLayoutSlot* VertexLayoutMap_Subscript(VertexLayoutMap* map, uint64_t key) { return map->GetOrAdd(key); }
RenderPassDesc* RenderPassMap_Subscript(RenderPassMap* map, uint64_t key) { return map->GetOrAdd(key); }
RenderStateSlot* RenderStateMap_Subscript(RenderStateMap* map, uint64_t key) { return map->GetOrAdd(key); }

void CatalogPassEntry_ConstructDefault(CatalogPassEntry* entry) {
    ShortString_InitWithLabel(entry->textA, kPassEntryTextLabel);
    ShortString_InitWithLabel(entry->textB, kPassEntryTextLabel);
    entry->value64 = 0;
    ShortString_InitWithLabel(entry->textC, kPassEntryTextLabel);
    new (&entry->stateKeys) PipelineStateKeySet(kPassEntryKeySetLabel);
    entry->source = 0;
    entry->indexA = 0;
    entry->indexB = 0;
}

void CatalogPassEntry_CopyConstruct(CatalogPassEntry* destination, const CatalogPassEntry& source) {
    ShortString_CopyConstruct(destination->textA, source.textA);
    ShortString_CopyConstruct(destination->textB, source.textB);
    ShortString_CopyConstruct(destination->textC, source.textC);
    // The set must be constructed before it can be assigned to, and since assignment keeps the
    // destination's label, the copy stays under the entry label whatever label the source has.
    // Nothing in the destination is released first, so it must be raw storage.
    new (&destination->stateKeys) PipelineStateKeySet(kPassEntryKeySetLabel);
    StateKeySet_CopyAssign(&destination->stateKeys, &source.stateKeys);
    destination->source = source.source;
    destination->indexA = source.indexA;
    destination->indexB = source.indexB;
    destination->value64 = source.value64;
}

void CatalogPassEntry_Destroy(CatalogPassEntry* entry) {
    // This leaves the set on the shared empty table, so the destructor that follows finds no
    // bucket array of its own.
    CatalogTable_FreeOnDestroy(&entry->stateKeys);
    entry->stateKeys.~PipelineStateKeySet();
    ShortString_Destroy(entry->textA);
    ShortString_Destroy(entry->textB);
    ShortString_Destroy(entry->textC);
}

CatalogPassMap::Bucket* CatalogPassMap_Find(CatalogPassMap* map, const CatalogPassKey& key) {
    return map->Find(key);
}

CatalogPassMap::Result CatalogPassMap_FindOrInsert(CatalogPassMap* map, const CatalogPassKey& key,
                                                   const CatalogPassEntry& entry) {
    CatalogPassMap::Result result = map->FindOrInsert(key);
    if (result.inserted) CatalogPassEntry_CopyConstruct(&result.bucket->value, entry);
    return result;
}

CatalogPassMap::Result CatalogPassMap_InsertMove(CatalogPassMap* map, const CatalogPassKey& key,
                                                 CatalogPassEntry* scratch) {
    CatalogPassMap::Result result = map->FindOrInsert(key);
    // When the key is already present, the scratch is left untouched and the caller still owns its
    // contents.
    if (result.inserted) {
        // A bitwise move: the bucket takes the scratch's storage over.
        std::memcpy(static_cast<void*>(&result.bucket->value), static_cast<const void*>(scratch),
                    sizeof *scratch);
        // Rebuilt without being destroyed first: its old pointers now belong to the bucket, and
        // destroying them would free storage the map still uses.
        CatalogPassEntry_ConstructDefault(scratch);
    }
    return result;
}

// Finds the entry or adds a default one. The returned pointer holds only until an insertion makes
// the table move its buckets.
CatalogPassEntry* CatalogPassMap_Subscript(CatalogPassMap* map, const CatalogPassKey& key) {
    CatalogPassMap::Bucket* found = map->Find(key);
    if (found != map->End()) return &found->value;
    CatalogPassMap::Result result = map->FindOrInsert(key);
    CatalogPassEntry_ConstructDefault(&result.bucket->value);
    return &result.bucket->value;
}

void CatalogPassMap_DestroyEntries(CatalogPassMap* map) {
    for (CatalogPassMap::Bucket& bucket : *map) CatalogPassEntry_Destroy(&bucket.value);
    CatalogTable_FreeOnDestroy(map);
}

// Only the entry needs releasing; the key is two plain integers.
void CatalogPassMap_DestroyPair(CatalogPassPair* pair) { CatalogPassEntry_Destroy(&pair->entry); }

}  // namespace orrery
