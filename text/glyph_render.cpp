/*
 * Draws glyphs of the current FreeType face into 8-bit buffers. Each render path ends in
 * Rasterise, which loads and renders into the face's glyph slot and has Blit copy the slot's
 * bitmap out. The paths share g_faceService, which holds the face, the last error, the job state
 * and the retained target block. FaceService_RetainTarget must come before a list render into a
 * block: FaceService_RenderGlyphList lets the target go when it finishes or is cancelled, while
 * FaceService_RenderGlyphListToBuffer keeps it. The add functions measure a glyph, find room
 * through GlyphRects_Place and then draw it.
 */
#include "text/glyph_render.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "gfx/texture_base.h"
#include "gfx/textures/pixel_data_block.h"
#include "objects/identity/change_notification.h"
#include "text/face_service.h"

namespace orrery {
namespace {

bool HaveFace() { return g_faceService.library != nullptr && g_faceService.currentFace != nullptr; }

// Has to agree with FaceService_ModeToLoadFlags, where 3 is likewise the monochrome mode; bits
// above the low four are ignored in both.
FT_Render_Mode RenderModeOf(int32_t mode) {
    return (mode & 0x0F) == 3 ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL;
}

// Copies the slot's bitmap into the rectangle at (x, y) of a width × height
// texel buffer, clipped to both.
void Blit(const FT_Bitmap& bitmap, const GlyphRecord& record, int32_t padding, uint8_t* pixels, int32_t width,
          int32_t height) {
    // 64-bit sums keep a rectangle near the i32 limits, such as one clamped by ShiftedBy, from
    // wrapping back into the buffer.
    const int64_t left = static_cast<int64_t>(record.rectX) + padding;
    const int64_t top = static_cast<int64_t>(record.rectY) + padding;
    const int64_t rectRight = static_cast<int64_t>(record.rectX) + record.rectWidth;
    const int64_t rectBottom = static_cast<int64_t>(record.rectY) + record.rectHeight;
    // The rectangle is not widened by the padding, so with padding 2 a 10 wide rectangle shows at
    // most 8 columns of the bitmap.
    const int64_t right = std::min<int64_t>({left + bitmap.width, rectRight, width});
    const int64_t bottom = std::min<int64_t>({top + bitmap.rows, rectBottom, height});
    for (int64_t y = std::max<int64_t>(top, 0); y < bottom; ++y) {
        // Rows are stepped by pitch, the byte distance between rows, which can differ from the
        // bitmap's width.
        const unsigned char* row = bitmap.buffer + (y - top) * bitmap.pitch;
        for (int64_t x = std::max<int64_t>(left, 0); x < right; ++x) {
            // Measured from the unclipped left edge: with left at -3 the loop starts at x 0 and
            // reads bitmap column 3, so the visible part stays in register.
            const int64_t bx = x - left;
            uint8_t value;
            if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO)
                value = (row[bx >> 3] & (0x80 >> (bx & 7))) != 0 ? 255 : 0;
            else
                value = row[bx];
            // Overwrites instead of blending, so blank texels of the bitmap also erase what was
            // there.
            pixels[y * width + x] = value;
        }
    }
}

// Shared core of the block and byte array renders. The glyph is loaded and rendered even when
// there is nowhere to draw, so the returned status still tells whether the face can produce it.
// The load replaces whatever the face's glyph slot held.
int32_t Rasterise(const GlyphRecord* record, int32_t padding, int32_t mode, int32_t loadFlags, uint8_t* pixels,
                  int32_t width, int32_t height) {
    if (!HaveFace()) return kFaceStatusInvalidLibrary;
    FT_Face face = g_faceService.currentFace;
    int32_t status = FT_Load_Glyph(face, record->glyphIndex, loadFlags);
    // A glyph that is already a bitmap after loading, such as an embedded strike, needs no
    // rendering; only other formats are converted.
    if (status == 0 && face->glyph->format != FT_GLYPH_FORMAT_BITMAP)
        status = FT_Render_Glyph(face->glyph, RenderModeOf(mode));
    if (status != 0) return status;
    if (pixels != nullptr && width > 0 && height > 0 && record->rectWidth > 0 && record->rectHeight > 0)
        Blit(face->glyph->bitmap, *record, padding, pixels, width, height);
    return 0;
}

// Renders every record with both sides non-zero, stopping at the first
// failing status; that status (or 0) is the module's lastError.
template <class Render>
int32_t RenderEach(const LabeledArray<GlyphRecord>* records, Render render) {
    int32_t status = 0;
    for (const GlyphRecord& record : *records) {
        if (record.rectWidth == 0 || record.rectHeight == 0) continue;
        status = render(record);
        if (status != 0) break;
    }
    // Also written when no record was drawn, which resets an older error to 0.
    g_faceService.lastError = status;
    return status;
}

// A coordinate moved by an origin, held at the i32 range: a far-off origin
// lands outside every block (and is clipped) rather than wrapping into it.
int32_t ShiftedBy(int32_t coordinate, int32_t origin) {
    // For example 2000000000 moved by 2000000000 is held at 2147483647, where i32 arithmetic would
    // wrap to a negative coordinate.
    const int64_t shifted = static_cast<int64_t>(coordinate) + origin;
    return static_cast<int32_t>(std::clamp<int64_t>(shifted, INT32_MIN, INT32_MAX));
}

void ReleaseRetained() {
    if (g_faceService.retainedTargetBlock != nullptr) PixelDataBlock_Release(g_faceService.retainedTargetBlock);
    // Cleared so that a second call releases nothing and the block's reference is given back only
    // once.
    g_faceService.retainedTargetBlock = nullptr;
}

}  // namespace

// Only the low four bits count, so 0x13 selects the same flags as 3 and the no-adjust bit can
// travel in the same value. For a refused mode *loadFlags is left as it was.
bool FaceService_ModeToLoadFlags(int32_t mode, int32_t* loadFlags) {
    switch (mode & 0x0F) {
        case 0: *loadFlags = FT_LOAD_DEFAULT | FT_LOAD_NO_HINTING; return true;
        case 1: *loadFlags = FT_LOAD_DEFAULT; return true;
        case 2: *loadFlags = FT_LOAD_TARGET_LIGHT; return true;
        case 3: *loadFlags = FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME; return true;
        default: return false;
    }
}

int32_t FaceService_RenderGlyphToBlock(const GlyphRecord* record, int32_t padding, int32_t mode,
                                       int32_t loadFlags, PixelDataBlock* block) {
    if (block == nullptr) return kFaceStatusNoTarget;
    // The block's texels never extend past the bytes it holds.
    const uint64_t texels = static_cast<uint64_t>(block->width) * static_cast<uint64_t>(block->height);
    // When the data is shorter than the stated size only whole rows are used: 1000 bytes at width
    // 64 give 15 rows, and the 40 bytes left over are not drawn to.
    const int32_t height = block->data.count >= texels ? block->height
                           : block->width > 0 ? static_cast<int32_t>(block->data.count / block->width)
                                              : 0;
    return Rasterise(record, padding, mode, loadFlags, block->data.data, block->width, height);
}

int32_t FaceService_RenderGlyphToBytes(const GlyphRecord* record, int32_t padding, int32_t mode,
                                       int32_t loadFlags, uint8_t* pixels, int32_t width, int32_t height) {
    return Rasterise(record, padding, mode, loadFlags, pixels, width, height);
}

int32_t FaceService_RenderGlyph(const GlyphRecord* record, int32_t padding, int32_t mode, PixelDataBlock* block) {
    if (!HaveFace()) return kFaceStatusInvalidLibrary;
    // Holds a reference for the length of the job. It is taken after the face check, so that early
    // return has nothing to release, and both later exits give it back.
    if (block != nullptr) PixelDataBlock_Retain(block);
    FaceService_SetJob(kFaceJobRendering, 0.0f);
    int32_t loadFlags = 1;
    if (!FaceService_ModeToLoadFlags(mode, &loadFlags)) {
        // The job state stays at rendering: the caller sees the refused mode
        // as a job that never finished, as the managed side expects.
        if (block != nullptr) PixelDataBlock_Release(block);
        return 0;
    }
    const GlyphRecord copy = *record;
    // A null block is not refused up front: it comes back from here as kFaceStatusNoTarget, and
    // the job still ends finished.
    g_faceService.lastError = FaceService_RenderGlyphToBlock(&copy, padding, mode, loadFlags, block);
    if (block != nullptr) PixelDataBlock_Release(block);
    FaceService_SetJobState(kFaceJobFinished);
    return g_faceService.lastError;
}

void FaceService_RetainTarget(PixelDataBlock* block) {
    // A block still held from an earlier call is let go first.
    if (block != nullptr) PixelDataBlock_Retain(block);
    // Takes the old reference out before the pointer is replaced; storing the new block first
    // would release the wrong one.
    ReleaseRetained();
    g_faceService.retainedTargetBlock = block;
}

void FaceService_StopWorker() {
    int32_t running = kFaceWorkerRunning;
    // The exchange changes the state only if it is still running, so a worker that has moved on by
    // itself keeps its state.
    g_faceService.workerState.compare_exchange_strong(running, 2);
}

// Unlike RenderEach, this loop goes on after a failing glyph, and lastError ends up as the status
// of the last glyph drawn. If none is drawn, the value from before the call is returned. The
// refusals at the top leave the target retained.
int32_t FaceService_RenderGlyphList(const LabeledArray<GlyphRecord>* records, int32_t count, int32_t padding,
                                    int32_t mode) {
    PixelDataBlock* block = g_faceService.retainedTargetBlock;
    if (block == nullptr) return kFaceStatusNoTarget;
    if (!HaveFace()) return kFaceStatusInvalidLibrary;
    FaceService_SetJob(kFaceJobRendering, 0.0f);
    int32_t loadFlags = 1;
    if (!FaceService_ModeToLoadFlags(mode, &loadFlags)) return 0;  // block kept, job state left at rendering
    // Never past the records the list holds.
    uint64_t n = count > 0 ? static_cast<uint64_t>(count) : 0;
    if (records->data == nullptr) n = 0;
    if (n > records->count) n = records->count;
    for (uint64_t i = 0; i < n; ++i) {
        const GlyphRecord record = records->data[i];
        if (record.rectWidth == 0 || record.rectHeight == 0) continue;
        g_faceService.lastError = FaceService_RenderGlyphToBlock(&record, padding, mode, loadFlags, block);
        // Progress counts list positions, not drawn glyphs: after the third of four records it is
        // 0.75 even if the second was skipped. Skipped records do not report.
        FaceService_SetProgress(static_cast<float>(i + 1) / static_cast<float>(n));
        // Polled after a glyph is drawn, so a request that arrives during the last one still ends
        // the job as cancelled.
        if (FaceService_JobState() == kFaceJobCancelRequested) {
            FaceService_SetJobState(kFaceJobCancelled);
            ReleaseRetained();
            if (g_faceService.workerState.load() == kFaceWorkerRunning) FaceService_StopWorker();
            return kFaceStatusCancelled;
        }
    }
    ReleaseRetained();
    FaceService_SetJobState(kFaceJobFinished);
    return g_faceService.lastError;
}

int32_t FaceService_RenderGlyphListToBytes(const LabeledArray<GlyphRecord>* records, int32_t width,
                                           int32_t height, int32_t padding, LabeledArray<uint8_t>* bytes,
                                           int32_t mode) {
    if (!HaveFace()) return kFaceStatusInvalidLibrary;
    int32_t loadFlags = 1;
    if (!FaceService_ModeToLoadFlags(mode, &loadFlags)) return 0;
    if (width < 0) width = 0;
    if (height < 0) height = 0;
    const uint64_t texels = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
    if (texels > bytes->Capacity()) LabeledArray_SetCapacity(*bytes, texels);
    // Only bytes beyond the old count are zeroed; earlier contents stay as a background. Growing
    // from 100 bytes to 16 × 16 clears the 156 new ones. Capacity has to be raised first, as this
    // writes past the old count.
    if (texels > bytes->count) std::memset(bytes->data + bytes->count, 0, texels - bytes->count);
    bytes->count = texels;
    return RenderEach(records, [&](const GlyphRecord& record) {
        return FaceService_RenderGlyphToBytes(&record, padding, mode, loadFlags, bytes->data, width, height);
    });
}

int32_t FaceService_RenderGlyphListToBuffer(const LabeledArray<GlyphRecord>* records, int32_t originX,
                                            int32_t originY, int32_t padding, int32_t mode) {
    PixelDataBlock* block = g_faceService.retainedTargetBlock;
    if (block == nullptr) return kFaceStatusNoTarget;
    if (!HaveFace()) return kFaceStatusInvalidLibrary;
    int32_t loadFlags = 1;
    if (!FaceService_ModeToLoadFlags(mode, &loadFlags)) return 0;
    // The record is taken by value, so the shift does not alter the caller's list and the same
    // records can be drawn again at another origin.
    return RenderEach(records, [&](GlyphRecord record) {
        record.rectX = ShiftedBy(record.rectX, originX);
        record.rectY = ShiftedBy(record.rectY, originY);
        return FaceService_RenderGlyphToBlock(&record, padding, mode, loadFlags, block);
    });
}

// Both count pointers must be valid, as they are read and written directly. Failures before the
// lists are trimmed leave the lists and counts as they were.
bool FaceService_AddGlyphToBlock(uint32_t glyphIndex, int32_t padding, int32_t, LabeledArray<PixelRect>* freeRects,
                                 int32_t* freeCount, LabeledArray<PixelRect>* usedRects, int32_t* usedCount,
                                 int32_t mode, int32_t loadFlags, PixelDataBlock* block, GlyphRecord* record) {
    if (block == nullptr || !HaveFace()) return false;
    if (!FaceService_LoadGlyphRecord(glyphIndex, loadFlags, record)) return false;
    FT_Face face = g_faceService.currentFace;
    if (face->glyph->format != FT_GLYPH_FORMAT_BITMAP &&
        (g_faceService.lastError = FT_Render_Glyph(face->glyph, RenderModeOf(mode))) != 0)
        return false;
    // The rendered bitmap's size replaces the loaded one, so the space reserved matches the texels
    // that will be drawn.
    record->rectWidth = static_cast<int32_t>(face->glyph->bitmap.width);
    record->rectHeight = static_cast<int32_t>(face->glyph->bitmap.rows);
    freeRects->count = std::min<uint64_t>(freeRects->count, *freeCount > 0 ? static_cast<uint64_t>(*freeCount) : 0);
    usedRects->count = std::min<uint64_t>(usedRects->count, *usedCount > 0 ? static_cast<uint64_t>(*usedCount) : 0);
    if (freeRects->count == 0 && usedRects->count == 0) {
        // An empty atlas starts as the whole block, without the border g_packingParameters
        // describes.
        LabeledArray_PushBack(*freeRects, PixelRect{0, 0, block->width, block->height});
    }
    bool placed = true;
    if (record->rectWidth > 0 && record->rectHeight > 0) {
        GlyphRectLists lists{freeRects, usedRects};
        PixelRect at{};
        if (padding < 0) padding = 0;
        placed = GlyphRects_Place(&lists, record->rectWidth + 2 * padding, record->rectHeight + 2 * padding, &at);
        if (placed) {
            record->rectX = at.x + padding;
            record->rectY = at.y + padding;
            // Padding is 0 here because rectX and rectY already point inside it; passing it again
            // would shift the glyph and cut off its far edges.
            g_faceService.lastError = FaceService_RenderGlyphToBlock(record, 0, mode, loadFlags, block);
            placed = g_faceService.lastError == 0;
        }
    }
    *freeCount = static_cast<int32_t>(freeRects->count);
    *usedCount = static_cast<int32_t>(usedRects->count);
    return placed;
}

void PixelDataBlock_Clear(PixelDataBlock* block) {
    // Clears by the bytes held, not by width × height, so a block with less data than its stated
    // size is not overrun.
    if (block != nullptr && block->data.data != nullptr) std::memset(block->data.data, 0, block->data.count);
}

bool FaceService_AddGlyphToTexture(uint32_t glyphIndex, int32_t padding, int32_t reserved,
                                   LabeledArray<PixelRect>* freeRects, int32_t* freeCount,
                                   LabeledArray<PixelRect>* usedRects, int32_t* usedCount, int32_t mode,
                                   ImageTexture* texture, GlyphRecord* record) {
    if (!HaveFace() || texture == nullptr) return false;
    if (texture->DataWidth() < 2 || texture->DataHeight() < 2) return false;
    int32_t loadFlags = 1;
    if (!FaceService_ModeToLoadFlags(mode, &loadFlags)) return false;
    if (!texture->IsReadable()) {
        if (texture->readableFlag != 1) {
            texture->readableFlag = 1;
            // Fires only when the flag really changes and the texture has a non-zero instance id.
            if (ChangeTrackingEnabled != 0 && texture->instanceId != 0) ChangeNotify_Fire(texture);
        }
        texture->cpuCopyDropped = 0;
    }
    PixelDataBlock* block = Texture_PixelBlock(texture);
    // The pointer from Texture_PixelBlock is borrowed, so a reference is held while the glyph is
    // drawn. A null block passes through and makes the add return false.
    if (block != nullptr) PixelDataBlock_Retain(block);
    const bool added = FaceService_AddGlyphToBlock(glyphIndex, padding, reserved, freeRects, freeCount, usedRects,
                                                   usedCount, mode, loadFlags, block, record);
    if (block != nullptr) PixelDataBlock_Release(block);
    // Runs whatever the add returned.
    if (g_faceService.applyAfterAdd != 0) Texture_ApplyContents(texture, 0, 0);
    FaceService_SetJobState(kFaceJobFinished);
    return added;
}

void FaceService_ClearTexture(TextureBase* texture) {
    if (texture == nullptr) return;
    // Only the CPU copy is cleared; nothing here applies the change to the texture.
    uint8_t* texels = texture->CpuData();
    if (texels != nullptr) std::memset(texels, 0, texture->CpuDataSize());
}

// Returns a borrowed pointer without adding a reference; a caller that keeps it has to retain it.
PixelDataBlock* Texture_PixelBlock(const ImageTexture* texture) {
    return texture != nullptr ? texture->pixelBlock : nullptr;
}

}  // namespace orrery
