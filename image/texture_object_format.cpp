#include "image/texture_object_format.h"

#include "image/texture_format_table.h"

namespace orrery {

namespace {

struct ObjectFormat {
    int32_t code;
    uint32_t tableCode;
};

// The pairs the atlas keeps together share a family: 2 and 13 the 4-bit
// layouts, 10 into 12 widens colour blocks by an opaque alpha half, 34 and
// 45 the colour blocks 47 puts behind an opaque alpha half.
constexpr ObjectFormat kObjectFormats[] = {
    {1, 54},    // alpha 8
    {2, 67},    // A R G B, 4 bits each
    {3, 7},     // R G B, 8 bits each
    {4, 8},     // R G B A, 8 bits each
    {5, 88},    // A R G B, 8 bits each
    {7, 69},    // R G B 5-6-5
    {9, 21},    // R 16
    {10, 96},   // colour blocks of 8 bytes
    {12, 100},  // colour and alpha blocks of 16 bytes
    {13, 66},   // R G B A, 4 bits each
    {14, 59},   // B G R A, 8 bits each
    {25, 108},  // partitioned colour blocks of 16 bytes
    {34, 118},  // colour blocks of 8 bytes
    {45, 119},  // colour blocks of 8 bytes, a superset of 34's
    {47, 123},  // 45's colour blocks behind an alpha half, 16 bytes
    {48, 127},  // 16-byte blocks
};

}  // namespace

uint32_t TextureObjectFormat_TableCode(int32_t code) {
    for (const ObjectFormat& f : kObjectFormats)
        if (f.code == code) return f.tableCode;
    return 0;
}

int32_t TextureObjectFormat_BlockEdge(int32_t code) {
    const uint32_t table = TextureObjectFormat_TableCode(code);
    return table != 0 && TextureFormat_IsCompressed(table) ? TextureFormatTable_Entry(table).blockWidth : 1;
}

}  // namespace orrery
