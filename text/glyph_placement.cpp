/*
 * Packs rectangles into an atlas by cutting up free rectangles as they are used. Entry points that
 * take separate counts first trim their lists to those counts, pass them on as a GlyphRectLists
 * and write the new sizes back before returning. The batch path seeds an empty atlas from
 * g_packingParameters, so FaceService_SetPackingParameters has to run before the first batch,
 * while FaceService_PlaceInRects gets the atlas size from its caller. The batch loop polls the
 * shared job state before each glyph and leaves what did not fit in toPlace for a later call.
 */
#include "text/glyph_placement.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "text/face_service.h"
#include "text/glyph_render.h"

namespace orrery {

// Zero until set: the seed rectangle is then empty, AddFree drops it, and glyphs with pixels stay
// unplaced.
PackingParameters g_packingParameters{};

namespace {
// An atlas side less the border, in a wider type: a script's side may be
// any int, and an atlas of no room (a side of zero or less) places nothing.
int32_t UsableSide(int32_t side, int32_t adjust) {
    return static_cast<int32_t>(std::max<int64_t>(int64_t{side} - adjust, 0));
}
}  // namespace

// With adjust 1 a 64 texel side is stored as 63. FaceService_PlaceGlyphs starts at 1 and subtracts
// the adjust once more, so the free rectangle is 62 wide and covers texels 1 to 62, one clear
// texel at either edge.
void FaceService_SetPackingParameters(int32_t mode, int32_t atlasWidth, int32_t atlasHeight) {
    const int32_t adjust = (mode & kPackModeNoAdjust) == 0 ? 1 : 0;
    g_packingParameters = {adjust, UsableSide(atlasWidth, adjust), UsableSide(atlasHeight, adjust), 0};
}

namespace {

// Constant time, because the last entry fills the hole. List order is not kept, and index must be
// below count.
void RemoveAt(LabeledArray<PixelRect>& list, uint64_t index) {
    list.data[index] = list.data[list.count - 1];
    --list.count;
}

// Empty pieces are dropped here, so an exact fit adds nothing and callers need no checks of their
// own.
void AddFree(LabeledArray<PixelRect>& list, int32_t x, int32_t y, int32_t width, int32_t height) {
    if (width > 0 && height > 0) LabeledArray_PushBack(list, PixelRect{x, y, width, height});
}

}  // namespace

bool GlyphRects_Place(GlyphRectLists* rects, int32_t width, int32_t height, PixelRect* out) {
    LabeledArray<PixelRect>& free = *rects->freeRects;
    // An index equal to count means nothing fitted; no real entry can have it.
    uint64_t best = free.count;
    int64_t bestArea = INT64_MAX;
    int32_t bestShort = INT32_MAX;
    for (uint64_t i = 0; i < free.count; ++i) {
        const PixelRect& r = free.data[i];
        if (r.width < width || r.height < height) continue;
        // The product needs 64 bits: 46341 × 46341 already exceeds the i32 range.
        const int64_t area = static_cast<int64_t>(r.width) * r.height;
        const int32_t shortSide = std::min(r.width - width, r.height - height);
        if (area < bestArea || (area == bestArea && shortSide < bestShort)) {
            best = i;
            bestArea = area;
            bestShort = shortSide;
        }
    }
    if (best == free.count) return false;
    // Copied by value, since RemoveAt overwrites this entry and the pushes below add to the same
    // list.
    const PixelRect chosen = free.data[best];
    RemoveAt(free, best);
    // Split along the shorter leftover so the larger piece stays whole.
    if (chosen.width - width < chosen.height - height) {
        AddFree(free, chosen.x + width, chosen.y, chosen.width - width, height);
        AddFree(free, chosen.x, chosen.y + height, chosen.width, chosen.height - height);
    } else {
        // The right piece gets the full height here. Placing 4 × 6 in a 10 × 8 rectangle leaves 6
        // across and 2 down, giving a 6 × 8 piece on the right and a 4 × 2 piece below. In both
        // branches the pieces are disjoint.
        AddFree(free, chosen.x + width, chosen.y, chosen.width - width, chosen.height);
        AddFree(free, chosen.x, chosen.y + height, width, chosen.height - height);
    }
    *out = {chosen.x, chosen.y, width, height};
    LabeledArray_PushBack(*rects->usedRects, *out);
    return true;
}

bool FaceService_PlaceGlyphs(GlyphRectLists* rects, LabeledArray<GlyphRecord>* toPlace,
                             LabeledArray<GlyphRecord>* placed, int32_t padding, int32_t) {
    if (rects->freeRects->count == 0 && rects->usedRects->count == 0) {
        const PackingParameters& p = g_packingParameters;
        AddFree(*rects->freeRects, p.adjust, p.adjust, p.usableWidth - p.adjust, p.usableHeight - p.adjust);
    }
    if (padding < 0) padding = 0;
    uint64_t kept = 0;
    for (uint64_t i = 0; i < toPlace->count; ++i) {
        // Checked before a glyph is touched, so a cancel never leaves one half placed.
        if (FaceService_JobState() == kFaceJobCancelRequested) {
            // What is not yet looked at stays to place.
            for (uint64_t j = i; j < toPlace->count; ++j) toPlace->data[kept++] = toPlace->data[j];
            toPlace->count = kept;
            FaceService_SetJobState(kFaceJobCancelled);
            return false;
        }
        GlyphRecord glyph = toPlace->data[i];
        bool done = glyph.rectWidth <= 0 || glyph.rectHeight <= 0;
        if (done) {
            glyph.rectX = glyph.rectY = 0;
        } else {
            PixelRect at{};
            // Padding is added once per axis, to the right and below: a 10 wide glyph with padding
            // 2 takes 12 texels, and rectX is the left edge of that space.
            done = GlyphRects_Place(rects, glyph.rectWidth + padding, glyph.rectHeight + padding, &at);
            glyph.rectX = at.x;
            glyph.rectY = at.y;
        }
        if (done) {
            LabeledArray_PushBack(*placed, glyph);
        } else {
            // Compacts in place: kept never passes i, so no unread entry is overwritten. The
            // stored original is kept rather than the local copy, whose position was just zeroed.
            toPlace->data[kept++] = toPlace->data[i];
        }
    }
    toPlace->count = kept;
    return kept == 0;
}

namespace {

// A list a caller counts apart: taken at most at its count (a negative or
// missing count: empty).
template <class T>
void TrimToCount(LabeledArray<T>* list, const int32_t* count) {
    const uint64_t n = count != nullptr && *count > 0 ? static_cast<uint64_t>(*count) : 0;
    if (list->count > n) list->count = n;
}
void StoreCount(int32_t* count, uint64_t size) {
    if (count != nullptr) *count = static_cast<int32_t>(size);
}

}  // namespace

// Trimming comes first because the placement goes by the lists' own counts. Passing 0 for both
// rectangle counts therefore starts a fresh atlas, whatever the arrays still hold.
bool FaceService_PlaceGlyphsDirect(LabeledArray<GlyphRecord>* toPlace, int32_t* toPlaceCount,
                                   LabeledArray<GlyphRecord>* placed, int32_t* placedCount, int32_t padding,
                                   int32_t reserved, LabeledArray<PixelRect>* freeRects, int32_t* freeCount,
                                   LabeledArray<PixelRect>* usedRects, int32_t* usedCount, int32_t, void*) {
    TrimToCount(toPlace, toPlaceCount);
    TrimToCount(placed, placedCount);
    TrimToCount(freeRects, freeCount);
    TrimToCount(usedRects, usedCount);
    GlyphRectLists lists{freeRects, usedRects};
    const bool done = FaceService_PlaceGlyphs(&lists, toPlace, placed, padding, reserved);
    StoreCount(toPlaceCount, toPlace->count);
    StoreCount(placedCount, placed->count);
    StoreCount(freeCount, freeRects->count);
    StoreCount(usedCount, usedRects->count);
    return done;
}

bool FaceService_PlaceInRects(PixelRect* out, int32_t width, int32_t height, int32_t padding, int32_t atlasWidth,
                              int32_t atlasHeight, LabeledArray<PixelRect>* freeRects, int32_t* freeCount,
                              LabeledArray<PixelRect>* usedRects, int32_t* usedCount) {
    TrimToCount(freeRects, freeCount);
    TrimToCount(usedRects, usedCount);
    PixelRect at{};
    bool placed = width >= 0 && height >= 0;
    if (placed && width > 0 && height > 0) {
        // The whole atlas is seeded, without the border that g_packingParameters would add.
        if (freeRects->count == 0 && usedRects->count == 0) AddFree(*freeRects, 0, 0, atlasWidth, atlasHeight);
        if (padding < 0) padding = 0;
        // Widened in 64 bits: a side near the i32 limit plus its padding
        // cannot fit any atlas and must not wrap into one that does.
        const int64_t paddedWidth = static_cast<int64_t>(width) + 2 * static_cast<int64_t>(padding);
        const int64_t paddedHeight = static_cast<int64_t>(height) + 2 * static_cast<int64_t>(padding);
        GlyphRectLists lists{freeRects, usedRects};
        placed = paddedWidth <= INT32_MAX && paddedHeight <= INT32_MAX &&
                 GlyphRects_Place(&lists, static_cast<int32_t>(paddedWidth), static_cast<int32_t>(paddedHeight), &at);
        // The used list holds the padded rectangle, the caller gets the inner one: 10 wide with
        // padding 2 takes 14 at x 0 and is reported at x 2, width 10.
        if (placed) at = {at.x + padding, at.y + padding, width, height};
    }
    if (out != nullptr) *out = placed ? at : PixelRect{};
    StoreCount(freeCount, freeRects->count);
    StoreCount(usedCount, usedRects->count);
    return placed;
}

bool FaceService_PlaceGlyphIds(const LabeledArray<uint32_t>* glyphIndices, int32_t padding, int32_t reserved,
                               LabeledArray<PixelRect>* freeRects, int32_t* freeCount,
                               LabeledArray<PixelRect>* usedRects, int32_t* usedCount, int32_t mode,
                               LabeledArray<GlyphRecord>* placed, void*) {
    int32_t loadFlags = 1;
    if (!FaceService_ModeToLoadFlags(mode, &loadFlags)) return false;
    LabeledArray<GlyphRecord> toPlace;
    LabeledArray_Init(toPlace, placed->label);
    bool loaded = true;
    // A glyph that fails to load ends the loop, but the records gathered before it are still
    // placed; the result is then false even if they all fit.
    for (uint64_t i = 0; i < glyphIndices->count && glyphIndices->data[i] != 0; ++i) {
        GlyphRecord record{};
        if (!FaceService_LoadGlyphRecord(glyphIndices->data[i], loadFlags, &record)) {
            loaded = false;
            break;
        }
        LabeledArray_PushBack(toPlace, record);
    }
    TrimToCount(freeRects, freeCount);
    TrimToCount(usedRects, usedCount);
    GlyphRectLists lists{freeRects, usedRects};
    const bool done = FaceService_PlaceGlyphs(&lists, &toPlace, placed, padding, reserved);
    StoreCount(freeCount, freeRects->count);
    StoreCount(usedCount, usedRects->count);
    // Glyphs that found no room are discarded with this local list, so the caller learns of them
    // only through the false result.
    LabeledArray_FreeAndReset(toPlace);
    return loaded && done;
}

}  // namespace orrery
