// The font-face module: one FreeType library handle, one current face that
// the queries work on, and a cache of every face opened and not yet
// unloaded. Failures come back as FreeType status codes (0 success) or
// false; the module adds 0x64 (cancelled), 0x65 (no render target) and 0x74
// (wrong lookup kind).
//
//   FaceService_LoadFaceFromBytes(&bytes, 24, 0);   // open, size 24 px
//   uint32_t a = FaceService_GetGlyphIndex('A');
//   GlyphRecord record{};
//   FaceService_LoadGlyphRecord(a, FT_LOAD_DEFAULT, &record);
//   FaceService_UnloadAllFaces();
//
// The glyph jobs (packing, rendering) may run on another thread than the
// calls that poll and cancel them: the job state and progress are one atomic
// word. Everything else belongs to the thread that drives the module.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <atomic>
#include <cstdint>

#include "core/containers/dense_hash.h"
#include "core/containers/labeled_array.h"
#include "core/strings/short_string.h"
#include "objects/identity/engine_object.h"
#include "scripting/global_int_pair_setting.h"
#include "scripting/nested_arrays.h"
#include "text/glyph_record.h"

namespace orrery {

class PixelDataBlock;
struct LookupContainerA;
struct LookupContainerB;

// FreeType's codes the module hands back, and its own.
inline constexpr int32_t kFaceStatusInvalidFileFormat = 0x03;
inline constexpr int32_t kFaceStatusInvalidArgument = 0x06;
inline constexpr int32_t kFaceStatusInvalidGlyphIndex = 0x10;
inline constexpr int32_t kFaceStatusInvalidLibrary = 0x21;
inline constexpr int32_t kFaceStatusInvalidFace = 0x23;
inline constexpr int32_t kFaceStatusCancelled = 0x64;
inline constexpr int32_t kFaceStatusNoTarget = 0x65;
inline constexpr int32_t kFaceStatusWrongLookupKind = 0x74;

// Font bytes the cache keeps alive for faces opened from memory.
inline constexpr MemoryLabel kFaceBytesLabel = 41;
// Face flag bits read from FreeType's face record.
inline constexpr long kFaceFlagKerning = 0x40;
inline constexpr long kFaceFlagColor = 1L << 14;
inline constexpr uint32_t kCharmapEncodingUnicode = 0x756E6963;  // 'unic'

enum FaceJobState : int32_t {
    kFaceJobFinished = 1,
    kFaceJobCancelled = 2,
    kFaceJobPacking = 3,
    kFaceJobRendering = 4,
    kFaceJobCancelRequested = 5,
};
inline constexpr int32_t kFaceWorkerRunning = 3;

// A font asset: its file bytes. Faces opened from it borrow the bytes, so
// the object's destruction closes its cached faces first.
struct FontData {
    LabeledArray<uint8_t> bytes;
};
// A font object owns its font data record and the bytes in it: they are
// copied in by FontObject_AssignBytes and freed with the object, so a copy
// or a load holds bytes of its own.
class FontObject : public EngineObject {
public:
    explicit FontObject(uint16_t label) : EngineObject(label) {}
    ~FontObject() override;
    FontObject(const FontObject&) = delete;
    FontObject& operator=(const FontObject&) = delete;
    const ClassRecord* ClassDescriptor() const override;
    FontData* fontData = nullptr;  // null while the object holds no bytes
};
ClassRecord* FontObject_Class();
// The object's bytes become a copy of the count bytes (no data record for
// none); the faces opened from the bytes it held are closed first.
void FontObject_AssignBytes(FontObject* font, const uint8_t* bytes, uint64_t count);

struct FaceCacheEntry {
    FT_Face face;
    LabeledArray<uint8_t> bytes;  // label 41; empty for faces of a font object
};
using FaceKey = uint64_t;
using FaceCache = DenseHashMapU64<FaceCacheEntry>;
static_assert(sizeof(FaceCache::Bucket) == 8 + 8 + 40);

struct FaceServiceState {
    FT_Library library = nullptr;
    FT_Face currentFace = nullptr;
    int32_t lastError = 0;
    int32_t currentSize = 0;
    ShortString sourceName;
    FaceCache cache{kFaceBytesLabel};
    // Low word: job state; high word: progress as float bits.
    std::atomic<uint64_t> job{0};
    std::atomic<int32_t> workerState{0};
    PixelDataBlock* retainedTargetBlock = nullptr;
    uint8_t applyAfterAdd = 0;
    LookupContainerA* lookupA = nullptr;
    LookupContainerB* lookupB = nullptr;
    void* cachedLookup = nullptr;
};
extern FaceServiceState g_faceService;

// ---- Job state ------------------------------------------------------------------

// State and progress in one store.
void FaceService_SetJob(int32_t state, float progress);
void FaceService_SetJobState(int32_t state);  // progress kept
void FaceService_SetProgress(float progress);  // state kept
int32_t FaceService_JobState();
void FaceService_RequestCancel();
bool FaceService_IsIdle();  // the state, as unsigned, at most 2
float FaceService_GetProgress();

// ---- Library, keys, cache -------------------------------------------------------

// Creates the FreeType library; non-zero on failure.
int32_t FaceService_Init();
FaceKey FaceKey_Make(int32_t instanceId, const void* fontBytes, int32_t faceIndex, int32_t reserved);
FaceCache::Bucket* FaceCache_Find(FaceCache* cache, FaceKey key);  // End() when absent
FaceCacheEntry* FaceCache_Get(FaceCache* cache, FaceKey key);       // null when absent
void FaceCache_Insert(FaceCache* cache, FaceKey key, const FaceCacheEntry& entry);
void FaceCache_Clear(FaceCache* cache);

// Sizes the current face to *size pixels; FreeType's status.
int32_t FaceService_ApplySize(int32_t* size);

// ---- Loading ---------------------------------------------------------------------

// Opens (or reuses) the face of the font object at faceIndex, sized (0 or
// less: units per EM).
int32_t FaceService_LoadFaceFromFontObject(FontObject* font, int32_t size, int32_t faceIndex);
// A face from bytes the caller lends (copied into the cache), size a, face index b.
int32_t FaceService_LoadFromBytes(const LabeledArray<uint8_t>* bytes, int32_t size, int32_t faceIndex);
// A face from the font file at the path (text null: 6), size a, face index b.
int32_t FaceService_LoadFromSource(const char* path, int32_t size, int32_t faceIndex, int32_t reserved);
// The cached face with this family and style name becomes current (style
// null: any), sized c (0: kept); 6 when none matches.
int32_t FaceService_LoadByNames(const char* family, const char* style, int32_t size, int32_t reserved);
int32_t FaceService_UnloadCurrentFace();
// Closes and uncaches the faces read from these bytes (a font object's,
// before they go); the current face too when it is one of them.
void FaceService_UnloadFacesOf(const LabeledArray<uint8_t>& bytes);
int32_t FaceService_UnloadAllFaces();

// ---- Queries ---------------------------------------------------------------------

bool FaceService_HasColorGlyphs();
int32_t FaceService_GetFaceCount();
uint32_t FaceService_GetGlyphIndex(uint32_t code);
bool FaceService_TryGetGlyphIndex(uint32_t code, uint32_t* index);
uint32_t FaceService_GetVariantGlyphIndex(uint32_t code, uint32_t selector);
// The current face's {character code, glyph index} pairs in code order
// (none without a face or a charmap).
void FaceService_BuildCharGlyphPairs(LabeledArray<IntPair>* out);
// The family names of the cached faces, and their family and style pairs.
void FaceService_BuildNameList(LabeledArray<ShortString>* out);
void FaceService_BuildFontNames(LabeledArray<ShortString>* out);
void FaceService_BuildDescriptorList(LabeledArray<FontDescriptorRecord>* out);
// The cached face whose family (and, when given, style) match: the record
// gets family, style, face index and the face's file name; false when none.
bool FaceService_FindDescriptor(const char* family, const char* style, FontDescriptorRecord* record);

// ---- Glyphs ----------------------------------------------------------------------

int32_t FaceService_LoadCharGlyph(uint32_t code, int32_t loadFlags);
bool FaceService_LoadGlyphRecord(uint32_t glyphIndex, int32_t loadFlags, GlyphRecord* record);
// FreeType's 26.6 metrics to pixels.
inline constexpr float kGlyphMetricScale[4] = {1.0f / 64, 1.0f / 64, 1.0f / 64, 1.0f / 64};
inline constexpr float kGlyphAdvanceScale = 1.0f / 64;

// The layout data of the current face is available: 0, else a status.
int32_t FaceService_LayoutReady();

// Frees what the module holds (the faces, the library, the lookup data).
void FaceService_Shutdown();

}  // namespace orrery
