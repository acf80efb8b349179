/*
 * Holds the facts about every texture format code in one compile-time table, together with names
 * and a few yes-or-no and size queries. Two compact lists, one for single pixels and one for
 * block-coded ranges, are expanded by BuildTable into full entries indexed by code. Codes in
 * neither list keep a zero block width, which is how the old-code upgrade in
 * stored_format_field.cpp recognises a missing format. The kind queries resolve a code to its
 * storage code first, while the block size queries compare the code as given.
 */
#include "image/texture_format_table.h"

#include <array>

namespace orrery {

namespace {

constexpr uint32_t kFloat = kFormatFlagFloat;
constexpr uint32_t kSigned = kFormatFlagSignedClass;
constexpr uint32_t kSrgb = kFormatFlagSrgbVariant;
constexpr uint32_t kDepth = kFormatFlagDepth;
constexpr uint32_t kStencil = kFormatFlagStencil;
constexpr uint32_t kCompressed = kFormatFlagCompressed;

// One pixel a unit. storage 0 means the code is its own storage layout;
// srgb/linear 0 mean the code itself.
struct PixelEntry {
    uint32_t code;
    // Bytes of a whole pixel, not of one component.
    uint8_t bytes;
    uint8_t colorComponents;
    uint8_t alphaComponents;
    uint32_t channelSource[4];
    uint32_t flags;
    // Must name a code that is its own storage layout, because BuildTable copies the number
    // without following it further. Code 80 names 75, and 75 leaves this at 0.
    uint32_t storage = 0;
    // The two links point at each other: row 8 gives 53 as its sRGB form, and row 53 gives 8 as
    // its linear form. Whichever of the two is looked up, relatedFormatA is then 53 and
    // relatedFormatB 8.
    uint32_t srgb = 0;
    uint32_t linear = 0;
};

// Rows are placed by their code, so their order here is free, but a repeated code would silently
// take the later row. Removing a row from 1 to 63 also changes how old data loads, since an old
// code without an entry no longer maps to itself.
constexpr PixelEntry kPixelEntries[] = {
    // depth and stencil
    {1, 2, 1, 0, {0, 4, 4, 5}, kDepth},
    {2, 4, 1, 0, {0, 4, 4, 5}, kDepth | kStencil},
    {3, 4, 1, 0, {0, 4, 4, 5}, kDepth | kFloat},
    {4, 8, 1, 0, {0, 4, 4, 5}, kDepth | kStencil | kFloat},
    // 8-bit normalised
    {5, 1, 1, 0, {0, 4, 4, 5}, 0, 0, 62},
    {6, 2, 2, 0, {0, 1, 4, 5}, 0, 0, 63},
    {7, 3, 3, 0, {0, 1, 2, 5}, 0, 0, 55},
    {8, 4, 3, 1, {0, 1, 2, 3}, 0, 0, 53},
    {9, 1, 1, 0, {0, 4, 4, 5}, kSigned},
    {10, 2, 2, 0, {0, 1, 4, 5}, kSigned},
    {11, 3, 3, 0, {0, 1, 2, 5}, kSigned},
    {12, 4, 3, 1, {0, 1, 2, 3}, kSigned},
    // 8-bit integer: only copied to the identical format
    {13, 4, 3, 1, {0, 1, 2, 3}, 0},
    {14, 1, 1, 0, {0, 4, 4, 5}, 0},
    {15, 2, 2, 0, {0, 1, 4, 5}, 0},
    {16, 3, 3, 0, {0, 1, 2, 5}, 0},
    {17, 4, 3, 1, {0, 1, 2, 3}, kSigned},
    {18, 1, 1, 0, {0, 4, 4, 5}, kSigned},
    {19, 2, 2, 0, {0, 1, 4, 5}, kSigned},
    {20, 3, 3, 0, {0, 1, 2, 5}, kSigned},
    // 16-bit normalised
    {21, 2, 1, 0, {0, 4, 4, 5}, 0},
    {22, 4, 2, 0, {0, 1, 4, 5}, 0},
    {23, 6, 3, 0, {0, 1, 2, 5}, 0},
    {24, 8, 3, 1, {0, 1, 2, 3}, 0},
    {25, 2, 1, 0, {0, 4, 4, 5}, kSigned},
    {26, 4, 2, 0, {0, 1, 4, 5}, kSigned},
    {27, 6, 3, 0, {0, 1, 2, 5}, kSigned},
    {28, 8, 3, 1, {0, 1, 2, 3}, kSigned},
    // 16-bit and 32-bit integer
    {29, 8, 3, 1, {0, 1, 2, 3}, 0},
    {30, 2, 1, 0, {0, 4, 4, 5}, 0},
    {31, 4, 2, 0, {0, 1, 4, 5}, 0},
    {32, 6, 3, 0, {0, 1, 2, 5}, 0},
    {33, 8, 3, 1, {0, 1, 2, 3}, kSigned},
    {34, 2, 1, 0, {0, 4, 4, 5}, kSigned},
    {35, 4, 2, 0, {0, 1, 4, 5}, kSigned},
    {36, 6, 3, 0, {0, 1, 2, 5}, kSigned},
    {37, 16, 3, 1, {0, 1, 2, 3}, 0},
    {38, 4, 1, 0, {0, 4, 4, 5}, 0},
    {39, 8, 2, 0, {0, 1, 4, 5}, 0},
    {40, 12, 3, 0, {0, 1, 2, 5}, 0},
    {41, 16, 3, 1, {0, 1, 2, 3}, kSigned},
    {42, 4, 1, 0, {0, 4, 4, 5}, kSigned},
    {43, 8, 2, 0, {0, 1, 4, 5}, kSigned},
    {44, 12, 3, 0, {0, 1, 2, 5}, kSigned},
    // floating point
    {45, 2, 1, 0, {0, 4, 4, 5}, kFloat},
    {46, 4, 2, 0, {0, 1, 4, 5}, kFloat},
    {47, 6, 3, 0, {0, 1, 2, 5}, kFloat},
    {48, 8, 3, 1, {0, 1, 2, 3}, kFloat},
    {49, 4, 1, 0, {0, 4, 4, 5}, kFloat},
    {50, 8, 2, 0, {0, 1, 4, 5}, kFloat},
    {51, 12, 3, 0, {0, 1, 2, 5}, kFloat},
    {52, 16, 3, 1, {0, 1, 2, 3}, kFloat},
    // sRGB variants over the 8-bit layouts
    {53, 4, 3, 1, {0, 1, 2, 3}, kSrgb, 8, 0, 8},
    {54, 1, 0, 1, {4, 4, 4, 0}, 0},
    {55, 3, 3, 0, {0, 1, 2, 5}, kSrgb, 7, 0, 7},
    {56, 4, 3, 1, {2, 1, 0, 3}, kSrgb, 59, 0, 59},
    {57, 3, 3, 0, {2, 1, 0, 5}, kSrgb, 58, 0, 58},
    {58, 3, 3, 0, {2, 1, 0, 5}, 0, 0, 57},
    {59, 4, 3, 1, {2, 1, 0, 3}, 0, 0, 56},
    {60, 1, 0, 0, {4, 4, 4, 5}, kStencil},
    {61, 4, 1, 0, {0, 4, 4, 5}, kDepth},
    {62, 1, 1, 0, {0, 4, 4, 5}, kSrgb, 5, 0, 5},
    {63, 2, 2, 0, {0, 1, 4, 5}, kSrgb, 6, 0, 6},
    // packed
    {64, 2, 3, 1, {0, 1, 2, 3}, 0},
    {65, 2, 3, 1, {1, 2, 3, 0}, 0},
    {66, 2, 3, 1, {0, 1, 2, 3}, 0},
    {67, 2, 3, 1, {1, 2, 3, 0}, 0},
    {68, 2, 3, 0, {2, 1, 0, 5}, 0},
    {69, 2, 3, 0, {0, 1, 2, 5}, 0},
    {70, 2, 3, 1, {2, 1, 0, 3}, 0},
    {71, 1, 3, 0, {0, 1, 2, 5}, 0},
    {72, 1, 1, 0, {0, 0, 0, 5}, 0, 5},
    {73, 4, 3, 0, {0, 1, 2, 5}, kFloat},
    {74, 4, 3, 0, {0, 1, 2, 5}, 0},
    {75, 4, 3, 1, {0, 1, 2, 3}, 0},
    {76, 2, 1, 1, {0, 0, 0, 1}, 0, 6},
    {77, 2, 1, 0, {0, 0, 0, 5}, 0, 21},
    {78, 2, 0, 1, {4, 4, 4, 0}, 0, 21},
    {79, 4, 3, 1, {0, 1, 2, 3}, 0},
    {80, 4, 3, 1, {2, 1, 0, 3}, 0, 75},
    {81, 8, 3, 1, {0, 1, 2, 3}, 0, 24},
    {82, 8, 3, 1, {2, 1, 0, 3}, 0, 24},
    {83, 4, 3, 1, {0, 1, 2, 3}, 0, 8},
    {84, 4, 3, 0, {2, 1, 0, 5}, 0},
    {85, 4, 3, 0, {1, 2, 3, 5}, 0, 88},
    {86, 4, 3, 0, {2, 1, 0, 5}, 0, 59},
    {87, 4, 3, 0, {0, 1, 2, 5}, 0, 8},
    {88, 4, 3, 1, {1, 2, 3, 0}, 0},
    {89, 16, 3, 1, {1, 2, 3, 0}, kFloat},
    // the shadow maps' depth formats: the default (16-bit) and the higher-precision (32-bit float) one
    {90, 2, 1, 0, {0, 4, 4, 5}, kDepth},
    {93, 4, 1, 0, {0, 4, 4, 5}, kDepth | kFloat},
    {91, 8, 3, 1, {1, 2, 3, 0}, kFloat},
    // 16-bit single component and the general row-pitch layouts
    {141, 2, 1, 0, {0, 4, 4, 5}, 0},
};

// Block-coded codes: bytes of one block and its size in pixels.
struct BlockEntry {
    // Both ends are included: 118 to 122 fills five entries with the same facts.
    uint32_t first;
    uint32_t last;
    // Counts the whole block: 8 bytes over 4 by 4 pixels is 4 bits a pixel, and 16 bytes over 8 by
    // 8 is 2.
    uint8_t bytes;
    uint8_t width;
    uint8_t height;
    uint32_t flags;
    uint32_t storage = 0;   // shared block layout of a pair of codes; 0: the code itself
    // Takes effect only when the range holds exactly two codes.
    bool srgbPair = false;  // first of the pair linear, second its sRGB variant
};

// Row 98 to 99 shows the full expansion: both codes store as 99, both have 99 as relatedFormatA
// and 98 as relatedFormatB, and only 99 carries the sRGB flag. Row 102 to 103 shares storage 102
// but is no pair, so each code there is related only to itself.
constexpr BlockEntry kBlockEntries[] = {
    {96, 97, 8, 4, 4, kCompressed, 97, true},
    {98, 99, 16, 4, 4, kCompressed, 99, true},
    {100, 101, 16, 4, 4, kCompressed, 101, true},
    {102, 103, 8, 4, 4, kCompressed, 102},
    {104, 105, 16, 4, 4, kCompressed, 104},
    {106, 107, 16, 4, 4, kCompressed | kFloat, 106},
    {108, 109, 16, 4, 4, kCompressed, 109, true},
    {110, 111, 8, 8, 4, kCompressed, 0, true},
    {112, 113, 8, 4, 4, kCompressed, 0, true},
    {114, 115, 8, 8, 4, kCompressed, 0, true},
    {116, 117, 8, 4, 4, kCompressed, 0, true},
    {118, 122, 8, 4, 4, kCompressed},
    {123, 124, 16, 4, 4, kCompressed},
    {125, 126, 8, 4, 4, kCompressed},
    {127, 130, 16, 4, 4, kCompressed},
    {131, 132, 16, 5, 5, kCompressed, 0, true},
    {133, 134, 16, 6, 6, kCompressed, 0, true},
    {135, 136, 16, 8, 8, kCompressed, 0, true},
    {137, 138, 16, 10, 10, kCompressed, 0, true},
    {139, 140, 16, 12, 12, kCompressed, 0, true},
    {145, 145, 16, 4, 4, kCompressed | kFloat},
    {146, 146, 16, 5, 5, kCompressed | kFloat},
    {147, 147, 16, 6, 6, kCompressed | kFloat},
    {148, 148, 16, 8, 8, kCompressed | kFloat},
    {149, 149, 16, 10, 10, kCompressed | kFloat},
    {150, 150, 16, 12, 12, kCompressed | kFloat},
    // packed video layouts, sized by the general row-pitch rule
    {142, 143, 4, 2, 1, 0},
    {144, 144, 2, 2, 1, 0},
};

constexpr float kOwnDefaultColor[4] = {0.0f, 0.0f, 0.0f, 0.0f};  // entries 21..28

// Starts from zeroed entries, so whatever the two lists leave out stays zero apart from the
// default colour. It runs in constant evaluation, where a code past the end of the table is a
// compile error.
constexpr std::array<TextureFormatDescriptor, kTextureFormatCount> BuildTable() {
    std::array<TextureFormatDescriptor, kTextureFormatCount> table{};
    for (const PixelEntry& p : kPixelEntries) {
        TextureFormatDescriptor& entry = table[p.code];
        entry.blockBytes = p.bytes;
        entry.blockWidth = 1;
        entry.blockHeight = 1;
        entry.blockDepth = 1;
        for (int c = 0; c < 4; ++c) entry.channelSource[c] = p.channelSource[c];
        // Zero is free to mean "itself" because code 0 has no row of its own.
        entry.storageFormat = p.storage != 0 ? p.storage : p.code;
        // Equal to the storage code here and in the block loop, so with this table
        // StoredFormat_Map gives the same code whichever of the two fields it picks.
        entry.alternateFormat = entry.storageFormat;
        entry.relatedFormatA = p.srgb != 0 ? p.srgb : p.code;
        entry.relatedFormatB = p.linear != 0 ? p.linear : p.code;
        entry.colorComponentCount = p.colorComponents;
        entry.alphaComponentCount = p.alphaComponents;
        entry.flags = p.flags;
    }
    for (const BlockEntry& block : kBlockEntries) {
        for (uint32_t code = block.first; code <= block.last; ++code) {
            TextureFormatDescriptor& entry = table[code];
            entry.blockBytes = block.bytes;
            entry.blockWidth = block.width;
            entry.blockHeight = block.height;
            entry.blockDepth = 1;
            // Block-coded entries use the identity order and, below, three colour components and
            // one alpha, whatever the format holds.
            for (int c = 0; c < 4; ++c) entry.channelSource[c] = static_cast<uint32_t>(c);
            entry.storageFormat = block.storage != 0 ? block.storage : code;
            entry.alternateFormat = entry.storageFormat;
            // The length test guards the two links below, which treat first as the linear code and
            // last as the sRGB one.
            const bool paired = block.srgbPair && block.last == block.first + 1;
            entry.relatedFormatA = paired ? block.last : code;
            entry.relatedFormatB = paired ? block.first : code;
            entry.colorComponentCount = 3;
            entry.alphaComponentCount = 1;
            // Only the second code of a pair gets the flag; the parentheses keep the choice from
            // swallowing the block's own flags.
            entry.flags = block.flags | (paired && code == block.last ? kSrgb : 0);
        }
    }
    // Covers every code, including those with no entry, so defaultColor is filled even where the
    // block width is 0.
    for (uint32_t code = 0; code < kTextureFormatCount; ++code)
        for (int c = 0; c < 4; ++c)
            table[code].defaultColor[c] =
                code >= 21 && code <= 28 ? kOwnDefaultColor[c] : kFormatSharedDefaultColor[c];
    return table;
}

constexpr const char* kFallbackName = "Unknown";

struct NamedCode {
    uint32_t code;
    const char* name;
};

// Need not be complete: a code left out, such as 54 or 96, reads as the fallback name.
constexpr NamedCode kNamedCodes[] = {
    {1, "D16"},       {2, "D24S8"},       {3, "D32F"},      {4, "D32FS8"},    {5, "R8"},
    {6, "RG8"},       {7, "RGB8"},        {8, "RGBA8"},     {9, "R8S"},       {10, "RG8S"},
    {11, "RGB8S"},    {12, "RGBA8S"},     {13, "RGBA8UI"},  {14, "R8UI"},     {15, "RG8UI"},
    {16, "RGB8UI"},   {17, "RGBA8I"},     {18, "R8I"},      {19, "RG8I"},     {20, "RGB8I"},
    {21, "R16"},      {22, "RG16"},       {23, "RGB16"},    {24, "RGBA16"},   {25, "R16S"},
    {26, "RG16S"},    {27, "RGB16S"},     {28, "RGBA16S"},  {29, "RGBA16UI"}, {30, "R16UI"},
    {31, "RG16UI"},   {32, "RGB16UI"},    {33, "RGBA16I"},  {34, "R16I"},     {41, "RGBA32I"},
    {42, "R32I"},     {43, "RG32I"},      {44, "RGB32I"},   {45, "R16F"},     {46, "RG16F"},
    {47, "RGB16F"},   {48, "RGBA16F"},    {49, "R32F"},     {50, "RG32F"},    {51, "RGB32F"},
    {52, "RGBA32F"},  {53, "RGBA8_SRGB"}, {62, "R8_SRGB"},  {63, "RG8_SRGB"}, {64, "RGB5A1"},
    {65, "A1RGB5"},   {66, "RGBA4444"},   {67, "ARGB4444"}, {68, "BGR565"},   {69, "RGB565"},
    {70, "BGRA5551"}, {71, "RGB332"},     {72, "L8"},       {73, "RGB9E5"},   {74, "R11G11B10F"},
    {75, "A2BGR10"},  {76, "LA8"},        {77, "L16"},      {78, "A16"},      {79, "A2BGR10UI"},
    {80, "A2RGB10"},  {81, "RGBA16_ALT"}, {82, "BGRA16"},
};

constexpr std::array<const char*, kTextureFormatCount> BuildNames() {
    std::array<const char*, kTextureFormatCount> names{};
    // Filling first means no slot is left null, so callers can print a name without a check.
    for (const char*& name : names) name = kFallbackName;
    for (const NamedCode& named : kNamedCodes) names[named.code] = named.name;
    return names;
}

constexpr std::array<const char*, kTextureFormatCount> kNames = BuildNames();

// Both ends belong to the range.
constexpr bool InRange(uint32_t code, uint32_t first, uint32_t last) { return code >= first && code <= last; }

}  // namespace

// Constant-initialised: no start-up code.
constinit const std::array<TextureFormatDescriptor, kTextureFormatCount> TextureFormatTable = BuildTable();

// Works on the storage code, so codes that resolve to the same one get the same answer. The ranges
// have deliberate-looking gaps that matter when editing: 45 and 46 are in, 47 is not, and 48 to 52
// are in again.
bool TextureFormat_IsKindA(uint32_t code) {
    const uint32_t s = TextureFormat_StorageCode(code);
    return (s >= 5 && s <= 12) || (s >= 21 && s <= 28) || s == 45 || s == 46 || (s >= 48 && s <= 52) ||
           s == 54 || s == 58 || s == 59 || s == 66 || s == 67 || s == 69 || (s >= 73 && s <= 75) ||
           s == 84 || s == 88 || s == 89;
}

// The same six codes that kIntegerLayouts describes in texture_format_descriptor.cpp. None of them
// is in the kind A list, so no storage code has both kinds.
bool TextureFormat_IsKindB(uint32_t code) {
    const uint32_t s = TextureFormat_StorageCode(code);
    return s == 13 || s == 17 || s == 29 || s == 33 || s == 37 || s == 41;
}

bool TextureFormat_AreConvertible(uint32_t a, uint32_t b) {
    // Kind B has to be settled first, since the last line would refuse even two equal kind B
    // codes. So 13 with 13 is true, while 13 with 17 or with 8 is false.
    if (TextureFormat_IsKindB(a) || TextureFormat_IsKindB(b)) return a == b;
    // A code of neither kind gives false, even when a and b are equal.
    return TextureFormat_IsKindA(a) && TextureFormat_IsKindA(b);
}

// Codes past the end read slot 0, which has no name of its own and so gives the fallback. The
// result is a string literal: never null and not to be freed.
const char* TextureFormatName(uint32_t code) { return kNames[code < kTextureFormatCount ? code : 0]; }

// Not the same as blockWidth in the table: 131 has width 5 there but gives 1 here, because only
// the listed ranges count as 4.
int32_t TextureFormat_DecodeBlockWidth(uint32_t code) {
    return InRange(code, 96, 109) || InRange(code, 118, 128) ? 4 : 1;
}

int32_t TextureFormat_MinBlockDimension(uint32_t code) {
    // This and the next line answer twice the table's block width: 114 is 8 wide and gives 16, 112
    // is 4 wide and gives 8.
    if (code == 114 || code == 115) return 16;
    if (code == 112 || code == 113 || code == 116 || code == 117) return 8;
    // For these ranges the answer equals the table's block width. Everything else, unknown codes
    // included, falls through to 1, so the result is never 0.
    if (InRange(code, 96, 109) || InRange(code, 118, 128)) return 4;
    return 1;
}

}  // namespace orrery
