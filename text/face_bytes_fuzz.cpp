// Font bytes from scripts are untrusted: random, truncated or garbage fonts go
// through the face service's open, glyph-index, glyph-load, render and
// unload paths. Each must answer a status without crashing, reading outside
// the bytes or writing outside the pixel block, and leave nothing open.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "gfx/textures/pixel_data_block.h"
#include "text/face_service.h"
#include "text/glyph_render.h"

using namespace orrery;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // An exact-size copy, so a read past the end is caught.
    std::vector<uint8_t> bytes(data, data + size);
    LabeledArray<uint8_t> view;
    LabeledArray_Init(view, 1);
    if (size != 0) LabeledArray_AssignView(view, bytes.data(), bytes.data() + size);
    const int32_t pixelSize = size != 0 ? 4 + data[0] % 40 : 12;
    if (FaceService_LoadFromBytes(&view, pixelSize, 0) == 0) {
        PixelDataBlock* block = PixelDataBlock_Create(77, 24, 24);
        for (uint32_t code : {0x41u, 0x20u, 0x3B1u, 0x10FFFFu, 0x110000u}) {
            const uint32_t index = FaceService_GetGlyphIndex(code);
            GlyphRecord record{};
            if (!FaceService_LoadGlyphRecord(index, FT_LOAD_DEFAULT, &record)) continue;
            record.rectX = size > 1 ? data[1] % 30 - 5 : 0;
            record.rectY = size > 2 ? data[2] % 30 - 5 : 0;
            record.rectWidth = 20;
            record.rectHeight = 20;
            FaceService_RenderGlyph(&record, 0, 1, block);
        }
        if (g_faceService.cache.count != 1) std::abort();
        PixelDataBlock_Release(block);
        FaceService_UnloadAllFaces();
    } else if (g_faceService.cache.count != 0 || g_faceService.currentFace != nullptr) {
        std::abort();  // a failed open leaves nothing behind
    }
    return 0;
}
