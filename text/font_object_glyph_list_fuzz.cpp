// Font bytes held by a stored font object, opened through the object, and
// glyph lists rendered from it: into the retained pixel block without a job,
// into a byte array of a given size, and as the job that releases the block.
// The glyph records carry the metrics the face gives, with rectangles,
// padding and mode from the input (off the block, negative, oversized among
// them). Each call answers a status without reading outside the bytes or
// writing outside the block or the array, and nothing stays open.
//
// Input: byte 0 the pixel size, byte 1 the face index (modulo 3), byte 2
// the record count (modulo 9), byte 3 padding and mode, bytes 4-5 the byte
// array's width and height, then 5 bytes a record (character, x, y, width,
// height), then the font's bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "gfx/textures/pixel_data_block.h"
#include "text/face_service.h"
#include "text/glyph_render.h"

using namespace orrery;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 6) return 0;
    const int32_t pixelSize = 4 + data[0] % 40;
    const int32_t faceIndex = data[1] % 3;
    const size_t count = data[2] % 9;
    const int32_t padding = (data[3] & 7) - 1;
    const int32_t mode = (data[3] >> 3) % 4;
    const int32_t width = data[4] % 40, height = data[5] % 40;
    size_t at = 6;
    if (size < at + count * 5) return 0;
    const uint8_t* recordBytes = data + at;
    at += count * 5;

    FontObject font(1);
    FontObject_AssignBytes(&font, data + at, size - at);
    if (FaceService_LoadFaceFromFontObject(&font, pixelSize, faceIndex) != 0) {
        if (g_faceService.currentFace != nullptr) std::abort();  // a failed open leaves nothing current
        FaceService_UnloadAllFaces();
        return 0;
    }
    LabeledArray<GlyphRecord> records;
    LabeledArray_Init(records, 1);
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* r = recordBytes + i * 5;
        GlyphRecord record{};
        FaceService_LoadGlyphRecord(FaceService_GetGlyphIndex(0x20u + r[0]), FT_LOAD_DEFAULT, &record);
        record.rectX = static_cast<int8_t>(r[1]);
        record.rectY = static_cast<int8_t>(r[2]);
        record.rectWidth = static_cast<int8_t>(r[3]);
        record.rectHeight = static_cast<int8_t>(r[4]);
        LabeledArray_PushBack(records, record);
    }
    PixelDataBlock* block = PixelDataBlock_Create(77, 24, 24);
    FaceService_RetainTarget(block);
    FaceService_RenderGlyphListToBuffer(&records, recordBytes[0] % 7 - 3, 2, padding, mode);
    LabeledArray<uint8_t> bytes;
    LabeledArray_Init(bytes, 1);
    FaceService_RenderGlyphListToBytes(&records, width, height, padding, &bytes, mode);
    if (bytes.count != 0 && bytes.count != static_cast<uint64_t>(width) * static_cast<uint64_t>(height)) std::abort();
    FaceService_RenderGlyphList(&records, static_cast<int32_t>(records.count), padding, mode);
    FaceService_RetainTarget(nullptr);
    PixelDataBlock_Release(block);
    LabeledArray_FreeAndReset(bytes);
    LabeledArray_FreeAndReset(records);
    FaceService_UnloadAllFaces();
    return 0;
}
