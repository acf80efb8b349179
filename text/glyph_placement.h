// Placing glyphs into the free rectangles of an atlas. The atlas state is two
// rectangle lists the caller keeps between calls: the free space and the
// rectangles in use. Each glyph takes the free rectangle that fits it most
// tightly (best area, then best short side); the rest of that rectangle is
// split into the part to its right and the part below it.
//
// A placement can be cancelled from another thread (FaceService_RequestCancel):
// it stops after the glyph in hand and sets the job state to cancelled.
#pragma once

#include <cstdint>

#include "core/containers/labeled_array.h"
#include "text/glyph_record.h"

namespace orrery {

// Module globals the placement reads: the padding adjust (0 or 1), the
// usable atlas size and a byte flag.
struct PackingParameters {
    int32_t adjust;
    int32_t usableWidth;
    int32_t usableHeight;
    uint8_t flag;
};
extern PackingParameters g_packingParameters;

// Mode bit 0x10 asks for no adjust: the whole atlas is usable.
inline constexpr int32_t kPackModeNoAdjust = 0x10;
void FaceService_SetPackingParameters(int32_t mode, int32_t atlasWidth, int32_t atlasHeight);

struct GlyphRectLists {
    LabeledArray<PixelRect>* freeRects;
    LabeledArray<PixelRect>* usedRects;
};

// Moves every glyph that fits from toPlace to placed (its rectX, rectY set;
// rectangle sides padded by `padding`), updating both lists; with both
// lists empty the usable atlas is the one free rectangle. Glyphs with a
// zero side take no space. False when cancelled (job state set to 2) or when
// a glyph is left unplaced.
bool FaceService_PlaceGlyphs(GlyphRectLists* rects, LabeledArray<GlyphRecord>* toPlace,
                             LabeledArray<GlyphRecord>* placed, int32_t padding, int32_t reserved);

// The placement on lists a caller keeps with counts of their own (each list
// taken at most at its count, the counts set to the sizes after); the
// trailing arguments pass through. Leaves the job state alone.
bool FaceService_PlaceGlyphsDirect(LabeledArray<GlyphRecord>* toPlace, int32_t* toPlaceCount,
                                   LabeledArray<GlyphRecord>* placed, int32_t* placedCount, int32_t padding,
                                   int32_t reserved, LabeledArray<PixelRect>* freeRects, int32_t* freeCount,
                                   LabeledArray<PixelRect>* usedRects, int32_t* usedCount, int32_t passA,
                                   void* passB);
// Loads the records of the glyph indices (up to the first 0) with the load
// flags of the mode and places them as above, appending them to `placed`.
// False for an unknown mode, a glyph that cannot be loaded or one left
// unplaced.
bool FaceService_PlaceGlyphIds(const LabeledArray<uint32_t>* glyphIndices, int32_t padding, int32_t reserved,
                               LabeledArray<PixelRect>* freeRects, int32_t* freeCount,
                               LabeledArray<PixelRect>* usedRects, int32_t* usedCount, int32_t mode,
                               LabeledArray<GlyphRecord>* placed, void* passThrough);

// Places one width × height rectangle, `padding` texels clear on every
// side, into the free rectangles (the lists taken at most at their counts,
// the counts set to the sizes after); with both lists empty the whole
// atlasWidth × atlasHeight atlas is free. *out receives the rectangle
// inside its padding ({0, 0, 0, 0} for a zero side, which takes no room).
// False for a negative side or when it does not fit (nothing taken).
bool FaceService_PlaceInRects(PixelRect* out, int32_t width, int32_t height, int32_t padding, int32_t atlasWidth,
                              int32_t atlasHeight, LabeledArray<PixelRect>* freeRects, int32_t* freeCount,
                              LabeledArray<PixelRect>* usedRects, int32_t* usedCount);

// Finds room for one w × h rectangle: its place in *out, the lists updated.
bool GlyphRects_Place(GlyphRectLists* rects, int32_t width, int32_t height, PixelRect* out);

}  // namespace orrery
