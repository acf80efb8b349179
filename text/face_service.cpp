/*
 * Opens FreeType faces from font bytes in memory, keeps them in a hash cache and answers glyph,
 * name and metric queries. The work runs on the one global g_faceService: a load sets currentFace
 * and currentSize, and the glyph queries then read that face, while the name queries walk the
 * cache. A font object's face borrows the object's bytes; a face from loose bytes or a file owns a
 * copy stored in its cache entry. Either way a face has to be closed before its bytes are freed.
 * Job state and progress share one atomic word; the other members are used without locking.
 */
#include "text/face_service.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include FT_TRUETYPE_TABLES_H

#include "core/memory/memory_label.h"
#include "objects/types/class_declaration.h"
#include "text/layout_tables.h"

namespace orrery {

ORRERY_ENGINE_CLASS(FontObject, RootClassDescriptor_Get(), 3710, kClassStored)

FaceServiceState g_faceService;

// Assigning zero bytes builds no new record, closes the cached faces that read the old bytes and
// frees the old record, so destruction and replacement share one path.
FontObject::~FontObject() { FontObject_AssignBytes(this, nullptr, 0); }

void FontObject_AssignBytes(FontObject* font, const uint8_t* bytes, uint64_t count) {
    const MemoryLabel label = Object_Label(font);
    // The new record is made before the old one goes: the bytes may be the
    // object's own.
    FontData* data = nullptr;
    if (count != 0) {
        data = new (MemoryLabel_Allocate(sizeof(FontData), alignof(FontData), label, __FILE__, __LINE__)) FontData;
        LabeledArray_Init(data->bytes, label);
        LabeledArray_AssignRange(data->bytes, bytes, bytes + count);
    }
    if (FontData* old = font->fontData) {
        // Faces opened from this object read straight from old->bytes, and closing a face can
        // still use its stream, so they are closed while the buffer is alive.
        FaceService_UnloadFacesOf(old->bytes);
        LabeledArray_FreeAndReset(old->bytes);
        // The record was built with placement new, so its destructor is called by hand before the
        // memory goes back.
        old->~FontData();
        MemoryLabel_Release(old, label, __FILE__, __LINE__);
    }
    font->fontData = data;
}

namespace {

constexpr uint64_t kJobStateMask = 0xFFFFFFFFu;

uint64_t PackJob(int32_t state, float progress) {
    uint32_t bits;
    std::memcpy(&bits, &progress, sizeof(bits));
    return (static_cast<uint64_t>(bits) << 32) | static_cast<uint32_t>(state);
}

// The guard in front of the calls that need a current face. Callers report its failure as
// kFaceStatusInvalidLibrary or false, whether the library or just the face is absent.
bool HaveFace() { return g_faceService.library != nullptr && g_faceService.currentFace != nullptr; }

// Answers not below the glyph count are no glyph.
uint32_t CheckedIndex(FT_Face face, FT_UInt index) {
    // With 100 glyphs, 99 passes and 100 becomes 0, FreeType's index for a missing glyph.
    return index < static_cast<FT_UInt>(face->num_glyphs) ? index : 0;
}

// The lookup data is dropped when faces are closed. cachedLookup goes with both containers so that
// no pointer chosen earlier outlives the clear.
void ClearLookups() {
    LookupContainer_Clear(g_faceService.lookupA);
    LookupContainer_Clear(g_faceService.lookupB);
    g_faceService.cachedLookup = nullptr;
}

// FreeType picks a Unicode charmap by itself on open. A face without one, such as some symbol
// fonts, would be left with none and every character lookup would give 0, so its first charmap is
// taken.
void SelectFirstCharmap(FT_Face face) {
    if (face->charmap == nullptr && face->num_charmaps > 0) FT_Set_Charmap(face, face->charmaps[0]);
}

// Opens the face from bytes that stay alive as long as the face, sizes it and
// caches it under the key; on a failed size the face is closed, not cached.
// The cache takes over `owned` (label 41) on success; the caller frees it
// otherwise.
int32_t OpenAndCache(FaceKey key, const uint8_t* bytes, uint64_t length, int32_t faceIndex, int32_t size,
                     LabeledArray<uint8_t>* owned) {
    FaceServiceState& s = g_faceService;
    FT_Open_Args args{};
    args.flags = FT_OPEN_MEMORY;
    args.memory_base = bytes;
    // The narrowing loses nothing because both callers refuse lengths above INT32_MAX.
    args.memory_size = static_cast<FT_Long>(static_cast<int32_t>(length));
    FT_Face face = nullptr;
    s.lastError = FT_Open_Face(s.library, &args, faceIndex, &face);
    if (s.lastError != 0 || face == nullptr) {
        if (face != nullptr) FT_Done_Face(face);
        return s.lastError != 0 ? s.lastError : kFaceStatusInvalidFace;
    }
    // FaceService_ApplySize works on the current face, so the new face becomes current before it
    // is sized. If sizing fails, currentFace ends up null; the face that was current earlier is
    // not restored.
    s.currentFace = face;
    SelectFirstCharmap(face);
    if (size <= 0) size = face->units_per_EM;
    s.lastError = FaceService_ApplySize(&size);
    if (s.lastError != 0) {
        FT_Done_Face(face);
        s.currentFace = nullptr;
        return s.lastError;
    }
    FaceCacheEntry entry{face, {}};
    LabeledArray_Init(entry.bytes, kFaceBytesLabel);
    if (owned != nullptr) {
        // The array record changes hands and the buffer stays where it is, which the open face's
        // stream depends on. Resetting *owned afterwards keeps the caller's FreeAndReset from
        // freeing a buffer the cache now holds.
        entry.bytes = *owned;
        LabeledArray_Init(*owned, kFaceBytesLabel);
    }
    FaceCache_Insert(&s.cache, key, entry);
    // Stored after ApplySize, which may have changed size to the height of a bitmap strike.
    s.currentSize = size;
    return 0;
}

// The bytes copied into an owned label-41 array, opened and cached.
int32_t LoadOwnedBytes(const uint8_t* data, uint64_t length, int32_t size, int32_t faceIndex) {
    FaceServiceState& s = g_faceService;
    if (s.library == nullptr && FaceService_Init() != 0) return kFaceStatusInvalidLibrary;
    if (data == nullptr || length == 0) return kFaceStatusInvalidFileFormat;
    // FT_Open_Face takes a signed length here, so 0x80000000 bytes and up are turned away before
    // anything is copied.
    if (length > static_cast<uint64_t>(INT32_MAX)) return kFaceStatusInvalidArgument;
    LabeledArray<uint8_t> owned;
    LabeledArray_Init(owned, kFaceBytesLabel);
    LabeledArray_AssignRange(owned, data, data + length);
    // The key comes from the address of the fresh copy, so loading the same bytes twice gives two
    // cache entries and not a reuse.
    const int32_t status =
        OpenAndCache(FaceKey_Make(0, owned.data, faceIndex, 0), owned.data, length, faceIndex, size, &owned);
    // Frees the copy after a failed open. After a success the array was already reset to empty, so
    // nothing is released.
    LabeledArray_FreeAndReset(owned);
    return status;
}

}  // namespace

// ---- Job state ------------------------------------------------------------------

void FaceService_SetJob(int32_t state, float progress) {
    g_faceService.job.store(PackJob(state, progress), std::memory_order_release);
}
void FaceService_SetJobState(int32_t state) {
    uint64_t word = g_faceService.job.load(std::memory_order_relaxed);
    // A failed exchange reloads word, so the retry merges the new state with the latest progress.
    // The weak form may also fail without a change, which the loop absorbs.
    while (!g_faceService.job.compare_exchange_weak(
        word, (word & ~kJobStateMask) | static_cast<uint32_t>(state), std::memory_order_acq_rel)) {
    }
}
void FaceService_SetProgress(float progress) {
    uint64_t word = g_faceService.job.load(std::memory_order_relaxed);
    // If another thread asks for a cancel between the load and the exchange, the exchange fails,
    // word is reloaded with state 5, and the progress is written next to that state. A plain store
    // would lose the request.
    while (!g_faceService.job.compare_exchange_weak(
        word, PackJob(static_cast<int32_t>(word & kJobStateMask), progress), std::memory_order_acq_rel)) {
    }
}
int32_t FaceService_JobState() {
    return static_cast<int32_t>(g_faceService.job.load(std::memory_order_acquire) & kJobStateMask);
}
void FaceService_RequestCancel() { FaceService_SetJobState(kFaceJobCancelRequested); }
// The unsigned comparison makes 0, 1 (finished) and 2 (cancelled) idle and leaves out negative
// states: -1 becomes 0xFFFFFFFF.
bool FaceService_IsIdle() { return static_cast<uint32_t>(FaceService_JobState()) <= 2; }
float FaceService_GetProgress() {
    const auto bits = static_cast<uint32_t>(g_faceService.job.load(std::memory_order_acquire) >> 32);
    float progress;
    std::memcpy(&progress, &bits, sizeof(progress));
    return progress;
}

// ---- Library, keys, cache -------------------------------------------------------

int32_t FaceService_Init() {
    // Repeated calls are harmless: a library that already exists is kept and 0 is returned, so the
    // loaders can call this on demand.
    if (g_faceService.library != nullptr) return 0;
    return FT_Init_FreeType(&g_faceService.library);
}

// Mixes the inputs into one 64-bit value by XOR. With instance 0, face 0 and reserved 0 the key is
// just the address; instance 5 flips bits 32 and 34. The face index is multiplied by a large odd
// constant so that small indices spread over the whole word. Because the address takes part, new
// bytes at another address give another key.
FaceKey FaceKey_Make(int32_t instanceId, const void* fontBytes, int32_t faceIndex, int32_t reserved) {
    uint64_t key = reinterpret_cast<uintptr_t>(fontBytes);
    key ^= static_cast<uint64_t>(static_cast<uint32_t>(instanceId)) << 32;
    key ^= static_cast<uint64_t>(static_cast<uint32_t>(faceIndex)) * 0x9E3779B97F4A7C15ull;
    key ^= static_cast<uint64_t>(static_cast<uint32_t>(reserved)) << 16;
    return key;
}

FaceCache::Bucket* FaceCache_Find(FaceCache* cache, FaceKey key) { return cache->Find(key); }
// The pointer leads into the bucket array, so use it before anything inserts into or erases from
// the cache.
FaceCacheEntry* FaceCache_Get(FaceCache* cache, FaceKey key) {
    FaceCache::Bucket* bucket = cache->Find(key);
    return bucket != cache->End() ? &bucket->value : nullptr;
}
// Stores the entry and takes over its face and bytes. Inserting a face again under its own key
// closes nothing. currentFace is not looked at, so a caller that replaces the current face has to
// set it anew.
void FaceCache_Insert(FaceCache* cache, FaceKey key, const FaceCacheEntry& entry) {
    auto result = cache->FindOrInsert(key);
    if (!result.inserted && result.bucket->value.face != entry.face) {
        // Two faces under one key: the one replaced is closed, not leaked.
        if (result.bucket->value.face != nullptr) FT_Done_Face(result.bucket->value.face);
        // Freed after the face is closed, since the face may have been reading these bytes.
        LabeledArray_FreeAndReset(result.bucket->value.bytes);
    }
    result.bucket->value = entry;
}
// Drops the entries without closing FreeType faces. The callers here close each face and free its
// bytes first.
void FaceCache_Clear(FaceCache* cache) { cache->Clear(); }

// Updates *size to the size really used, so callers should record it after the call. Zero or less
// means units per EM, or 1 when the face has none, as bitmap faces may.
int32_t FaceService_ApplySize(int32_t* size) {
    FT_Face face = g_faceService.currentFace;
    if (face == nullptr) return kFaceStatusInvalidFace;
    if (*size <= 0) *size = face->units_per_EM > 0 ? face->units_per_EM : 1;
    if (!FT_IS_SCALABLE(face) && face->num_fixed_sizes > 0) {
        // A bitmap face offers its strikes only: the nearest one is used.
        int best = 0;
        for (int i = 1; i < face->num_fixed_sizes; ++i) {
            const int d = std::abs(face->available_sizes[i].height - *size);
            // With strikes of height 10, 16 and 24 and a wanted size of 14, the distances are 4, 2
            // and 10, so 16 is chosen and written back. The strict comparison keeps the earlier
            // strike on a tie.
            if (d < std::abs(face->available_sizes[best].height - *size)) best = i;
        }
        *size = face->available_sizes[best].height;
        return FT_Select_Size(face, best);
    }
    // A width of 0 tells FreeType to use the height for both directions.
    return FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(*size));
}

// ---- Loading ---------------------------------------------------------------------

int32_t FaceService_LoadFaceFromFontObject(FontObject* font, int32_t size, int32_t faceIndex) {
    FaceServiceState& s = g_faceService;
    if (s.library == nullptr && FaceService_Init() != 0) return kFaceStatusInvalidLibrary;
    // The bytes come from an object and not from a path, so the name left by an earlier file load
    // is cleared.
    ShortString_Assign(s.sourceName, "", 0);
    if (font == nullptr || font->fontData == nullptr || font->fontData->bytes.count == 0)
        return kFaceStatusInvalidFileFormat;
    const LabeledArray<uint8_t>& bytes = font->fontData->bytes;
    const FaceKey key = FaceKey_Make(font->instanceId, bytes.data, faceIndex, 0);
    if (FaceCacheEntry* entry = FaceCache_Get(&s.cache, key)) {
        s.currentFace = entry->face;
        if (s.currentFace == nullptr) return kFaceStatusInvalidFace;
        // A hit already at the wanted size skips FreeType's resize. A size of 0 does not match a
        // sized face, so it goes on to units per EM below.
        if (s.currentFace->size != nullptr && size == s.currentFace->size->metrics.x_ppem) {
            s.currentSize = size;
            return 0;
        }
        if (size <= 0) size = s.currentFace->units_per_EM;
        s.lastError = FaceService_ApplySize(&size);
        // Unlike a failed first open, a failed resize leaves the face cached and current.
        if (s.lastError != 0) return s.lastError;
        s.currentSize = size;
        return 0;
    }
    if (bytes.data == nullptr) return kFaceStatusInvalidArgument;
    // The open takes a 32-bit size: a larger font is refused, not cut short.
    if (bytes.count > static_cast<uint64_t>(INT32_MAX)) return kFaceStatusInvalidArgument;
    return OpenAndCache(key, bytes.data, bytes.count, faceIndex, size, nullptr);
}

int32_t FaceService_LoadFromBytes(const LabeledArray<uint8_t>* bytes, int32_t size, int32_t faceIndex) {
    // A null data pointer is passed on with length 0, whatever the count says, and ends as
    // kFaceStatusInvalidFileFormat.
    return LoadOwnedBytes(bytes->data, bytes->data != nullptr ? bytes->count : 0, size, faceIndex);
}

int32_t FaceService_LoadFromSource(const char* path, int32_t size, int32_t faceIndex, int32_t) {
    if (path == nullptr) return kFaceStatusInvalidArgument;
    FILE* file = std::fopen(path, "rb");
    if (file == nullptr) return 0x01;  // FreeType's cannot-open-resource
    LabeledArray<uint8_t> bytes;
    LabeledArray_Init(bytes, kMemoryLabelTemp);
    uint8_t chunk[16384];
    size_t n;
    // Reads until fread returns 0, so the file size need not be known: 40000 bytes arrive as
    // 16384, 16384 and 7232. An empty file leaves count at 0, which LoadOwnedBytes refuses.
    while ((n = std::fread(chunk, 1, sizeof(chunk), file)) > 0) {
        if (bytes.count + n > bytes.Capacity()) LabeledArray_Reserve(bytes, bytes.count + n, false);
        std::memcpy(bytes.data + bytes.count, chunk, n);
        bytes.count += n;
    }
    std::fclose(file);
    const int32_t status = LoadOwnedBytes(bytes.data, bytes.count, size, faceIndex);
    // This temporary buffer can go at once because LoadOwnedBytes made its own copy for the face.
    LabeledArray_FreeAndReset(bytes);
    // The name changes after a successful load; a failed one leaves the earlier name in place.
    if (status == 0) ShortString_Assign(g_faceService.sourceName, path, std::strlen(path));
    return status;
}

// Searches the faces already cached and opens nothing. Names must match exactly, case included,
// and the first match in bucket order wins.
int32_t FaceService_LoadByNames(const char* family, const char* style, int32_t size, int32_t) {
    FaceServiceState& s = g_faceService;
    if (s.library == nullptr) return kFaceStatusInvalidLibrary;
    if (family == nullptr) return kFaceStatusInvalidArgument;
    for (auto& bucket : s.cache) {
        FT_Face face = bucket.value.face;
        if (face == nullptr || face->family_name == nullptr || std::strcmp(face->family_name, family) != 0)
            continue;
        if (style != nullptr && (face->style_name == nullptr || std::strcmp(face->style_name, style) != 0))
            continue;
        // The match becomes current before it is sized, as ApplySize requires, and stays current
        // if sizing fails.
        s.currentFace = face;
        if (size > 0) {
            s.lastError = FaceService_ApplySize(&size);
            if (s.lastError != 0) return s.lastError;
            s.currentSize = size;
        }
        return 0;
    }
    return kFaceStatusInvalidArgument;
}

int32_t FaceService_UnloadCurrentFace() {
    FaceServiceState& s = g_faceService;
    if (!HaveFace()) return kFaceStatusInvalidLibrary;
    for (FaceCache::Bucket* b = s.cache.buckets; b != s.cache.End(); ++b) {
        // Hash values from kDenseHashDeleted upward do not mark a live entry, so such buckets hold
        // no face to compare.
        if (b->hash >= kDenseHashDeleted) continue;
        ClearLookups();
        if (b->value.face != s.currentFace) continue;
        FT_Done_Face(b->value.face);
        s.currentFace = nullptr;
        b->value.face = nullptr;
        LabeledArray_FreeAndReset(b->value.bytes);
        // The function returns straight after the erase, so the walk does not continue over a
        // table that has just changed.
        s.cache.EraseBucket(b);
        return 0;
    }
    return kFaceStatusInvalidFace;
}

// Matches faces by where their stream starts, not by key, so each face index opened from the
// buffer is found. Faces that own a copy have a base in another buffer and are left alone.
void FaceService_UnloadFacesOf(const LabeledArray<uint8_t>& bytes) {
    FaceServiceState& s = g_faceService;
    if (bytes.data == nullptr || bytes.count == 0) return;
    const uint8_t* first = bytes.data;
    const uint8_t* end = bytes.data + bytes.count;
    // A face opened from memory reads its bytes through its stream.
    std::vector<FaceKey> borrowed;
    for (auto& bucket : s.cache) {
        const FT_Face face = bucket.value.face;
        const uint8_t* base = face != nullptr && face->stream != nullptr ? face->stream->base : nullptr;
        // The range is half-open: a base equal to end belongs to whatever follows the buffer.
        if (base != nullptr && base >= first && base < end) borrowed.push_back(bucket.key);
    }
    // Keys were gathered first so that erasing does not disturb the walk over the cache. Each was
    // just read from a live bucket, so the lookup finds its entry.
    for (FaceKey key : borrowed) {
        FaceCacheEntry* entry = FaceCache_Get(&s.cache, key);
        if (entry->face == s.currentFace) s.currentFace = nullptr;
        FT_Done_Face(entry->face);
        LabeledArray_FreeAndReset(entry->bytes);
        s.cache.Erase(key);
    }
    if (!borrowed.empty()) ClearLookups();
}

// Needs a current face: without one it returns kFaceStatusInvalidLibrary and leaves the cache
// untouched. The library stays open, so new loads can follow.
int32_t FaceService_UnloadAllFaces() {
    FaceServiceState& s = g_faceService;
    if (!HaveFace()) return kFaceStatusInvalidLibrary;
    for (auto& bucket : s.cache) {
        if (bucket.value.face != nullptr) FT_Done_Face(bucket.value.face);
        bucket.value.face = nullptr;
        LabeledArray_FreeAndReset(bucket.value.bytes);
    }
    FaceCache_Clear(&s.cache);
    LookupContainer_Clear(s.lookupA);
    s.currentFace = nullptr;
    LookupContainer_Clear(s.lookupB);
    s.cachedLookup = nullptr;
    return 0;
}

// Walks the cache without asking for a current face, so it also works when nothing was ever
// loaded.
void FaceService_Shutdown() {
    FaceServiceState& s = g_faceService;
    for (auto& bucket : s.cache) {
        if (bucket.value.face != nullptr) FT_Done_Face(bucket.value.face);
        LabeledArray_FreeAndReset(bucket.value.bytes);
    }
    FaceCache_Clear(&s.cache);
    s.currentFace = nullptr;
    LookupContainers_Destroy();
    // FT_Done_FreeType also destroys faces still open in the library, so it comes after the loop
    // above; the other way round, the loop would close freed faces.
    if (s.library != nullptr) FT_Done_FreeType(s.library);
    s.library = nullptr;
    ShortString_Destroy(s.sourceName);
    // The global outlives this call, so the destroyed string is made valid again for a later load.
    ShortString_InitWithLabel(s.sourceName, kMemoryLabelString);
    FaceService_SetJob(0, 0.0f);
}

// ---- Queries ---------------------------------------------------------------------

bool FaceService_HasColorGlyphs() {
    return HaveFace() && (g_faceService.currentFace->face_flags & kFaceFlagColor) != 0;
}

int32_t FaceService_GetFaceCount() {
    if (!HaveFace()) return kFaceStatusInvalidLibrary;
    return static_cast<int32_t>(g_faceService.currentFace->num_faces);
}

// Without a face the return value is the status 0x21, which is not a glyph index.
// FaceService_TryGetGlyphIndex reports that case as false.
uint32_t FaceService_GetGlyphIndex(uint32_t code) {
    if (!HaveFace()) return kFaceStatusInvalidLibrary;
    FT_Face face = g_faceService.currentFace;
    if (face->charmap == nullptr) return 0;
    return CheckedIndex(face, FT_Get_Char_Index(face, code));
}

// *index is left alone when there is no face; with a face it is written even on false, as 0.
bool FaceService_TryGetGlyphIndex(uint32_t code, uint32_t* index) {
    if (!HaveFace()) return false;
    FT_Face face = g_faceService.currentFace;
    const uint32_t found = face->charmap != nullptr ? CheckedIndex(face, FT_Get_Char_Index(face, code)) : 0;
    *index = found;
    return found != 0;
}

uint32_t FaceService_GetVariantGlyphIndex(uint32_t code, uint32_t selector) {
    if (!HaveFace()) return kFaceStatusInvalidLibrary;
    FT_Face face = g_faceService.currentFace;
    if (face->charmap == nullptr || static_cast<uint32_t>(face->charmap->encoding) != kCharmapEncodingUnicode)
        return 0;
    // Variation selectors live in a separate charmap subtable; a font without one has no variant
    // to give.
    if (FT_Face_GetVariantSelectors(face) == nullptr) return 0;
    return FT_Face_GetCharVariantIndex(face, code, selector);
}

namespace {
// A null name still adds an empty string, so the number of items per face stays fixed.
void AppendText(LabeledArray<ShortString>* out, const char* text) {
    ShortString* s = LabeledArray_EmplaceBack(*out);
    ShortString_InitWithLabel(*s, out->label);
    if (text != nullptr) ShortString_Assign(*s, text, std::strlen(text));
}
}  // namespace

void FaceService_BuildCharGlyphPairs(LabeledArray<IntPair>* out) {
    if (!HaveFace() || g_faceService.currentFace->charmap == nullptr) return;
    FT_Face face = g_faceService.currentFace;
    FT_UInt index = 0;
    // The index ends the loop, not the code, because 0 is a valid character code. Pairs are
    // appended; what *out already held stays.
    for (FT_ULong code = FT_Get_First_Char(face, &index); index != 0; code = FT_Get_Next_Char(face, code, &index)) {
        if (CheckedIndex(face, index) == 0) continue;
        LabeledArray_PushBack(*out, IntPair{static_cast<int32_t>(code), static_cast<int32_t>(index)});
    }
}

void FaceService_BuildNameList(LabeledArray<ShortString>* out) {
    for (auto& bucket : g_faceService.cache)
        if (bucket.value.face != nullptr) AppendText(out, bucket.value.face->family_name);
}

// Adds two strings per face, so family and style of the n-th face sit at 2n and 2n + 1 in a list
// that began empty.
void FaceService_BuildFontNames(LabeledArray<ShortString>* out) {
    for (auto& bucket : g_faceService.cache) {
        FT_Face face = bucket.value.face;
        if (face == nullptr) continue;
        AppendText(out, face->family_name);
        AppendText(out, face->style_name);
    }
}

namespace {
// The record's strings must be initialized already, since this assigns into them.
void FillDescriptor(FontDescriptorRecord* record, FT_Face face) {
    const char* family = face->family_name != nullptr ? face->family_name : "";
    const char* style = face->style_name != nullptr ? face->style_name : "";
    ShortString_Assign(record->textA, family, std::strlen(family));
    ShortString_Assign(record->textB, style, std::strlen(style));
    // FreeType keeps the face index in the low 16 bits and a variable font's named instance above
    // them, so 0x00020001 yields 1.
    record->value = static_cast<int32_t>(face->face_index & 0xFFFF);
    const char* source = ShortString_CStr(g_faceService.sourceName);
    ShortString_Assign(record->textC, source, std::strlen(source));
}
}  // namespace

void FaceService_BuildDescriptorList(LabeledArray<FontDescriptorRecord>* out) {
    for (auto& bucket : g_faceService.cache) {
        if (bucket.value.face == nullptr) continue;
        FontDescriptorRecord* record = LabeledArray_EmplaceBack(*out);
        // The three strings of the new element are initialized before FillDescriptor assigns to
        // them.
        ShortString_InitWithLabel(record->textA, out->label);
        ShortString_InitWithLabel(record->textB, out->label);
        ShortString_InitWithLabel(record->textC, out->label);
        FillDescriptor(record, bucket.value.face);
    }
}

bool FaceService_FindDescriptor(const char* family, const char* style, FontDescriptorRecord* record) {
    if (family == nullptr) return false;
    for (auto& bucket : g_faceService.cache) {
        FT_Face face = bucket.value.face;
        if (face == nullptr || face->family_name == nullptr || std::strcmp(face->family_name, family) != 0)
            continue;
        if (style != nullptr && (face->style_name == nullptr || std::strcmp(face->style_name, style) != 0))
            continue;
        FillDescriptor(record, face);
        return true;
    }
    return false;
}

// ---- Glyphs ----------------------------------------------------------------------

int32_t FaceService_LoadCharGlyph(uint32_t code, int32_t loadFlags) {
    if (!HaveFace()) return kFaceStatusInvalidLibrary;
    FT_Face face = g_faceService.currentFace;
    if (face->charmap == nullptr) return kFaceStatusInvalidGlyphIndex;
    const FT_UInt index = FT_Get_Char_Index(face, code);
    // Index 0 would load the font's missing-glyph shape, so an unmapped character is reported as
    // an error.
    if (index == 0 || index >= static_cast<FT_UInt>(face->num_glyphs)) return kFaceStatusInvalidGlyphIndex;
    g_faceService.lastError = FT_Load_Glyph(face, index, loadFlags);
    return g_faceService.lastError;
}

// Nothing is written to the record on failure. The values are copied out of the face's glyph slot,
// which the next load overwrites.
bool FaceService_LoadGlyphRecord(uint32_t glyphIndex, int32_t loadFlags, GlyphRecord* record) {
    if (!HaveFace()) return false;
    FT_Face face = g_faceService.currentFace;
    g_faceService.lastError = FT_Load_Glyph(face, glyphIndex, loadFlags);
    if (g_faceService.lastError != 0) return false;
    const FT_Glyph_Metrics& m = face->glyph->metrics;
    record->glyphIndex = glyphIndex;
    // The metrics are in 1/64 pixel: 832 becomes 13.0.
    record->width = static_cast<float>(m.width) * kGlyphMetricScale[0];
    record->height = static_cast<float>(m.height) * kGlyphMetricScale[1];
    record->bearingX = static_cast<float>(m.horiBearingX) * kGlyphMetricScale[2];
    record->bearingY = static_cast<float>(m.horiBearingY) * kGlyphMetricScale[3];
    record->advance = static_cast<float>(m.horiAdvance) * kGlyphAdvanceScale;
    record->rectX = 0;
    record->rectY = 0;
    record->rectWidth = static_cast<int32_t>(face->glyph->bitmap.width);
    record->rectHeight = static_cast<int32_t>(face->glyph->bitmap.rows);
    record->scale = 1.0f;
    record->auxIndex = 0;
    return true;
}

// Checks for a current face and nothing more; no layout table is read.
int32_t FaceService_LayoutReady() { return HaveFace() ? 0 : kFaceStatusInvalidLibrary; }

}  // namespace orrery
