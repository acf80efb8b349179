/*
 * Carries glyph and rectangle arrays between scripts and the face service. Placing calls bind the
 * script's arrays, let the service work on the bound arrays, and then write them back, so the
 * script sees the changes. Rendering calls turn a script view into a temporary native list, render
 * it, free the list and return the service's status. FaceService_TryPlaceGlyphs also drives the
 * service's shared job state, so its steps have to stay in order.
 */
#include "bindings/text/glyph_bindings.h"

#include <cstdint>

#include "bindings/text/font_record_conversions.h"
#include "scripting/text_script_support.h"
#include "gfx/texture_base.h"
#include "gfx/textures/pixel_data_block.h"
#include "text/face_service.h"
#include "text/glyph_placement.h"
#include "text/glyph_render.h"

namespace orrery {
namespace script {
namespace {

using GlyphArray = TextScriptArray<GlyphRecord, &BindingArray_Update52<GlyphRecord>>;
using RectArray = TextScriptArray<PixelRect, &BindingArray_Update16<PixelRect>>;
using ByteArray = TextScriptArray<uint8_t, &BindingArray_Update1<uint8_t>>;

void FaceService_GetList8(ScriptArrayRecord* out) {
    LabeledArray<IntPair> pairs;
    LabeledArray_Init(pairs, kBindingTempLabel);
    // The list is built, written and freed within the call, and with a null out it is built and
    // simply discarded.
    orrery::FaceService_BuildCharGlyphPairs(&pairs);
    if (out != nullptr) BindingArray_EndWrite(&pairs, out, 0);
    LabeledArray_FreeAndReset(pairs);
}

// The count pointers are used twice: their values size the bound arrays here, and the pointers
// themselves go to the service. This wrapper therefore sets no counts of its own.
bool FaceService_TryPlaceInRects(PixelRect* out, int32_t width, int32_t height, int32_t padding, int32_t atlasWidth,
                                 int32_t atlasHeight, ScriptArrayRecord* freeRecord, int32_t* freeCount,
                                 ScriptArrayRecord* usedRecord, int32_t* usedCount) {
    RectArray freeRects(freeRecord, TextScript_Count(freeCount));
    RectArray usedRects(usedRecord, TextScript_Count(usedCount));
    const bool result = orrery::FaceService_PlaceInRects(out, width, height, padding, atlasWidth, atlasHeight,
                                                         freeRects.get(), freeCount, usedRects.get(), usedCount);
    // Written back whatever the result, so the script gets the arrays as the service left them
    // even when nothing was placed.
    freeRects.WriteBack();
    usedRects.WriteBack();
    return result;
}

// Returns true only when the job was not cancelled and no glyph is left in the to-place array. The
// counts are set here from the bound arrays, because the service call does not receive the count
// pointers.
bool FaceService_TryPlaceGlyphs(ScriptArrayRecord* toPlaceRecord, int32_t* toPlaceCount,
                                ScriptArrayRecord* placedRecord, int32_t* placedCount, int32_t p5, int32_t p6,
                                int32_t mode, int32_t atlasWidth, int32_t atlasHeight, ScriptArrayRecord* freeRecord,
                                int32_t* freeCount, ScriptArrayRecord* usedRecord, int32_t* usedCount) {
    // Bound and sized before the job starts, so a malformed array raises
    // without leaving a packing job that nothing runs.
    RectArray freeRects(freeRecord, TextScript_Count(freeCount));
    RectArray usedRects(usedRecord, TextScript_Count(usedCount));
    GlyphArray toPlace(toPlaceRecord, TextScript_Count(toPlaceCount));
    GlyphArray placed(placedRecord, TextScript_Count(placedCount));
    FaceService_SetJob(kFaceJobPacking, 0.0f);
    // The mode and atlas size are not arguments of the placing call, so they have to be set on the
    // service before it runs.
    FaceService_SetPackingParameters(mode, atlasWidth, atlasHeight);
    // Borrows the two bound arrays, free first and used second. Changes made through it show in
    // freeRects and usedRects, whose counts are read below.
    GlyphRectLists lists{freeRects.get(), usedRects.get()};
    orrery::FaceService_PlaceGlyphs(&lists, toPlace.get(), placed.get(), p5, p6);
    bool result = false;
    // A cancelled job reports 0 for all four counts and returns false, even if some glyphs had
    // been placed by then. Its state is left as cancelled.
    if (FaceService_JobState() == kFaceJobCancelled) {
        for (int32_t* count : {toPlaceCount, placedCount, freeCount, usedCount}) TextScript_SetCount(count, 0);
    } else {
        TextScript_SetCount(toPlaceCount, toPlace.get()->count);
        TextScript_SetCount(placedCount, placed.get()->count);
        TextScript_SetCount(freeCount, freeRects.get()->count);
        TextScript_SetCount(usedCount, usedRects.get()->count);
        // Set on this branch alone, so that a cancelled job is not turned into a finished one.
        FaceService_SetJobState(kFaceJobFinished);
        // If 2 of 5 glyphs remain in the array, toPlaceCount was set to 2 above and the result is
        // false; with 0 remaining it is true.
        result = toPlace.get()->count == 0;
    }
    // Both branches come here, so the arrays are handed back after a cancelled job too.
    usedRects.WriteBack();
    freeRects.WriteBack();
    placed.WriteBack();
    toPlace.WriteBack();
    return result;
}

// Unlike FaceService_TryPlaceGlyphs, this sets no job, parameters or job state, and it leaves the
// counts to the service by passing their pointers along.
bool FaceService_TryPlaceGlyphsDirect(ScriptArrayRecord* toPlaceRecord, int32_t* toPlaceCount,
                                      ScriptArrayRecord* placedRecord, int32_t* placedCount, int32_t p5, int32_t p6,
                                      ScriptArrayRecord* freeRecord, int32_t* freeCount, ScriptArrayRecord* usedRecord,
                                      int32_t* usedCount, int32_t p11, void* p12) {
    GlyphArray toPlace(toPlaceRecord, TextScript_Count(toPlaceCount));
    GlyphArray placed(placedRecord, TextScript_Count(placedCount));
    RectArray freeRects(freeRecord, TextScript_Count(freeCount));
    RectArray usedRects(usedRecord, TextScript_Count(usedCount));
    const bool result = orrery::FaceService_PlaceGlyphsDirect(toPlace.get(), toPlaceCount, placed.get(), placedCount,
                                                              p5, p6, freeRects.get(), freeCount, usedRects.get(),
                                                              usedCount, p11, p12);
    toPlace.WriteBack();
    placed.WriteBack();
    freeRects.WriteBack();
    usedRects.WriteBack();
    return result;
}

bool FaceService_TryPlaceGlyphIds(const ScriptArraySpan* indices, int32_t p2, int32_t p3, ScriptArrayRecord* recordA,
                                  int32_t* countA, ScriptArrayRecord* recordB, int32_t* countB, int32_t mode,
                                  ScriptArrayRecord* glyphRecord, void* p10) {
    const LabeledArray<uint32_t> view = TextScript_WrapView<uint32_t>(indices);
    RectArray rectsA(recordA, TextScript_Count(countA));
    RectArray rectsB(recordB, TextScript_Count(countB));
    // No count pointer comes with this array, so it is bound over its whole length: a record of
    // length 64 binds 64 elements, and a null record binds 0.
    GlyphArray glyphs(glyphRecord, glyphRecord != nullptr ? glyphRecord->length : 0);
    const bool result = orrery::FaceService_PlaceGlyphIds(&view, p2, p3, rectsA.get(), countA, rectsB.get(), countB,
                                                          mode, glyphs.get(), p10);
    rectsA.WriteBack();
    rectsB.WriteBack();
    glyphs.WriteBack();
    return result;
}

int32_t FaceService_RenderGlyph(const GlyphRecord* record, int32_t extra, int32_t mode, ImageTexture* texture) {
    // Refused before the texture is looked at, so a null record never reaches the service.
    if (record == nullptr) return kFaceStatusInvalidArgument;
    // The service draws into the texture's pixel block and is not given the texture object.
    return orrery::FaceService_RenderGlyph(record, extra, mode, Texture_PixelBlock(texture));
}

int32_t FaceService_RenderGlyphListToBuffer(const ScriptArraySpan* view, int32_t originX, int32_t originY,
                                            int32_t padding, int32_t mode) {
    LabeledArray<GlyphRecord> records;
    GlyphRecordArray_FromView(view, &records);
    // The status is kept in a local so that the native list can be freed before returning, on
    // success and failure alike.
    const int32_t status = orrery::FaceService_RenderGlyphListToBuffer(&records, originX, originY, padding, mode);
    LabeledArray_FreeAndReset(records);
    return status;
}

int32_t FaceService_RenderGlyphListToBytes(const ScriptArraySpan* view, int32_t width, int32_t height,
                                           int32_t padding, ScriptArrayRecord* bytesRecord, int32_t mode) {
    LabeledArray<GlyphRecord> records;
    GlyphRecordArray_FromView(view, &records);
    // Bound over the script array's full length, since no separate count is passed; a null record
    // gives length 0.
    ByteArray bytes(bytesRecord, bytesRecord != nullptr ? bytesRecord->length : 0);
    const int32_t status =
        orrery::FaceService_RenderGlyphListToBytes(&records, width, height, padding, bytes.get(), mode);
    // The bytes go back to the script whatever the status is.
    bytes.WriteBack();
    LabeledArray_FreeAndReset(records);
    return status;
}

void FaceService_RetainTarget(ImageTexture* texture) { orrery::FaceService_RetainTarget(Texture_PixelBlock(texture)); }

// The count travels beside the list, which has a count of its own; this wrapper does not compare
// the two.
int32_t FaceService_RenderGlyphList(const ScriptArraySpan* view, int32_t count, int32_t extra, int32_t mode) {
    LabeledArray<GlyphRecord> records;
    GlyphRecordArray_FromView(view, &records);
    const int32_t status = orrery::FaceService_RenderGlyphList(&records, count, extra, mode);
    LabeledArray_FreeAndReset(records);
    return status;
}

// Stores exactly 0 or 1, so a byte of 2 becomes 1. The value sits in the global service object and
// outlasts this call.
void FaceService_SetApplyAfterAdd(uint8_t apply) { g_faceService.applyAfterAdd = apply != 0 ? 1 : 0; }

bool FaceService_TryAddGlyphToTexture(uint32_t a1, int32_t a2, int32_t a3, ScriptArrayRecord* recordA,
                                      int32_t* countA, ScriptArrayRecord* recordB, int32_t* countB, int32_t mode,
                                      ImageTexture* texture, GlyphRecord* record) {
    RectArray rectsA(recordA, TextScript_Count(countA));
    RectArray rectsB(recordB, TextScript_Count(countB));
    // Stands in when the script passes no record, so the service has a valid zeroed record to work
    // with; its contents are then dropped.
    GlyphRecord scratch{};
    // This call receives the texture itself, where FaceService_RenderGlyph passes just the pixel
    // block.
    const bool result = orrery::FaceService_AddGlyphToTexture(a1, a2, a3, rectsA.get(), countA, rectsB.get(), countB,
                                                              mode, texture, record != nullptr ? record : &scratch);
    rectsB.WriteBack();
    rectsA.WriteBack();
    return result;
}

void FaceService_ClearTexture(ImageTexture* texture) { orrery::FaceService_ClearTexture(texture); }

}  // namespace
}  // namespace script

namespace {

// The trailing numbers are zero-based parameter positions: 11 is p12 of the direct placing call,
// and 9 is p10 of the glyph index call. Adding or moving parameters means updating them.
const BindingEntry kBindings[] = {
    ORRERY_SCRIPT_ENTRY(FaceService_GetList8),
    ORRERY_TEXT_FORWARD(FaceService_LoadCharGlyph),
    ORRERY_TEXT_FORWARD(FaceService_LoadGlyphRecord),
    ORRERY_SCRIPT_ENTRY(FaceService_TryPlaceInRects),
    ORRERY_SCRIPT_ENTRY(FaceService_TryPlaceGlyphs),
    ORRERY_SCRIPT_ENTRY_NULL_ADDRESS(FaceService_TryPlaceGlyphsDirect, 11),
    ORRERY_SCRIPT_ENTRY_NULL_ADDRESS(FaceService_TryPlaceGlyphIds, 9),
    ORRERY_SCRIPT_ENTRY(FaceService_RenderGlyph),
    ORRERY_SCRIPT_ENTRY(FaceService_RenderGlyphListToBuffer),
    ORRERY_SCRIPT_ENTRY(FaceService_RenderGlyphListToBytes),
    ORRERY_SCRIPT_ENTRY_NULL_TARGET(FaceService_RetainTarget),
    ORRERY_SCRIPT_ENTRY_NULL_ADDRESS(FaceService_RenderGlyphList, 0),
    ORRERY_SCRIPT_ENTRY(FaceService_SetApplyAfterAdd),
    ORRERY_SCRIPT_ENTRY(FaceService_TryAddGlyphToTexture),
    ORRERY_SCRIPT_ENTRY(FaceService_ClearTexture),
};

}  // namespace

// Refers to this file's own kBindings; the unnamed namespace lets the other binding files use the
// same name.
BindingTable GlyphBindings_Table() { return kBindings; }

void GlyphBindings_Register() { BindingTable_Register(kBindings); }

}  // namespace orrery
