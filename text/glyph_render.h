// Rasterising glyphs of the current face into 8-bit pixel blocks, one glyph
// or a list, with progress and cancellation through the module's job state.
// Every write is clipped to the glyph's rectangle and to the block.
//
// Render modes (low four bits): 0 unhinted, 1 hinted, 2 light hinting,
// 3 monochrome; other modes are refused.
#pragma once

#include <cstdint>

#include "core/containers/labeled_array.h"
#include "text/glyph_placement.h"
#include "text/glyph_record.h"

namespace orrery {

class ImageTexture;
class PixelDataBlock;
class TextureBase;

// The load flags of a render mode into *loadFlags; false for an unknown mode.
bool FaceService_ModeToLoadFlags(int32_t mode, int32_t* loadFlags);
// Renders the glyph into its rectangle of the block, `padding` texels in
// from the rectangle's corner; FreeType's status.
int32_t FaceService_RenderGlyphToBlock(const GlyphRecord* record, int32_t padding, int32_t mode,
                                       int32_t loadFlags, PixelDataBlock* block);
// The same into a caller's byte array of width × height texels.
int32_t FaceService_RenderGlyphToBytes(const GlyphRecord* record, int32_t padding, int32_t mode,
                                       int32_t loadFlags, uint8_t* pixels, int32_t width, int32_t height);

// One glyph as a job: 0x21 without a face; 0 for an unknown mode; else the
// render's status. The job state ends finished.
int32_t FaceService_RenderGlyph(const GlyphRecord* record, int32_t padding, int32_t mode, PixelDataBlock* block);

// The block the next list render draws into; a block retained earlier is
// released first. Null retains nothing.
void FaceService_RetainTarget(PixelDataBlock* block);
// Renders count records (at most the list's length) into the retained
// block, skipping records with a zero side; progress (i + 1) / n after each.
// 0x65 without a retained block, 0x21 without a face, 0 for an unknown mode
// (the block stays retained); a cancel request stops after the glyph in
// hand with 0x64. The block is released at the end either way.
int32_t FaceService_RenderGlyphList(const LabeledArray<GlyphRecord>* records, int32_t count, int32_t padding,
                                    int32_t mode);
// The records into a byte array of width × height texels (grown to it).
int32_t FaceService_RenderGlyphListToBytes(const LabeledArray<GlyphRecord>* records, int32_t width,
                                           int32_t height, int32_t padding, LabeledArray<uint8_t>* bytes,
                                           int32_t mode);
// The records into the retained block, each moved by (originX, originY),
// without a job: the block stays retained for further lists and the next
// list render. 0x65 without a retained block, 0x21 without a face, 0 for
// an unknown mode; else the first failing render's status, or 0.
int32_t FaceService_RenderGlyphListToBuffer(const LabeledArray<GlyphRecord>* records, int32_t originX,
                                            int32_t originY, int32_t padding, int32_t mode);
// Stops the background operation when one runs (worker state 3 → 2).
void FaceService_StopWorker();

// Loads the glyph, places it into the free rectangles (the lists' counts in
// and out) and renders it into the block: the record receives metrics and
// place. False when it does not fit or the glyph cannot be loaded.
bool FaceService_AddGlyphToBlock(uint32_t glyphIndex, int32_t padding, int32_t reserved,
                                 LabeledArray<PixelRect>* freeRects, int32_t* freeCount,
                                 LabeledArray<PixelRect>* usedRects, int32_t* usedCount, int32_t mode,
                                 int32_t loadFlags, PixelDataBlock* block, GlyphRecord* record);
// Zeroes every texel of the block.
void PixelDataBlock_Clear(PixelDataBlock* block);

// FaceService_AddGlyphToBlock on the texture's pixel block. False without a
// face or a texture, for a texture narrower or lower than 2 texels and for
// an unknown mode (the job state then unchanged). A texture that does not
// keep its CPU copy is made to first (with the change notification when
// change tracking is on); it is applied after the add when applyAfterAdd is
// set. The job state ends finished.
bool FaceService_AddGlyphToTexture(uint32_t glyphIndex, int32_t padding, int32_t reserved,
                                   LabeledArray<PixelRect>* freeRects, int32_t* freeCount,
                                   LabeledArray<PixelRect>* usedRects, int32_t* usedCount, int32_t mode,
                                   ImageTexture* texture, GlyphRecord* record);
// Zeroes the texture's level-0 texels (null: nothing).
void FaceService_ClearTexture(TextureBase* texture);
// The pixel block of a texture that keeps its texels in one; else null.
PixelDataBlock* Texture_PixelBlock(const ImageTexture* texture);

}  // namespace orrery
