#include "image/texture_format_table.h"

#include <array>

namespace orrery {

namespace {

struct LayoutEntry {
  uint32_t code;
  uint8_t bytes;
  uint8_t colorChannels;
  uint8_t alphaChannels;
  uint32_t channelSource[4];
  uint32_t flags;
  const char* name;
};

constexpr uint32_t kFloat = kFormatFlagFloat;
constexpr uint32_t kSigned = kFormatFlagSignedClass;

// The uncompressed layouts the image converters handle.
constexpr LayoutEntry kLayoutEntries[] = {
    {5, 1, 1, 0, {0, 4, 4, 5}, 0, "R8"},
    {6, 2, 2, 0, {0, 1, 4, 5}, 0, "RG8"},
    {7, 3, 3, 0, {0, 1, 2, 5}, 0, "RGB8"},
    {8, 4, 3, 1, {0, 1, 2, 3}, 0, "RGBA8"},
    {9, 1, 1, 0, {0, 4, 4, 5}, kSigned, "R8S"},
    {10, 2, 2, 0, {0, 1, 4, 5}, kSigned, "RG8S"},
    {11, 3, 3, 0, {0, 1, 2, 5}, kSigned, "RGB8S"},
    {12, 4, 3, 1, {0, 1, 2, 3}, kSigned, "RGBA8S"},
    {21, 2, 1, 0, {0, 4, 4, 5}, 0, "R16"},
    {22, 4, 2, 0, {0, 1, 4, 5}, 0, "RG16"},
    {23, 6, 3, 0, {0, 1, 2, 5}, 0, "RGB16"},
    {24, 8, 3, 1, {0, 1, 2, 3}, 0, "RGBA16"},
    {25, 2, 1, 0, {0, 4, 4, 5}, kSigned, "R16S"},
    {26, 4, 2, 0, {0, 1, 4, 5}, kSigned, "RG16S"},
    {27, 6, 3, 0, {0, 1, 2, 5}, kSigned, "RGB16S"},
    {28, 8, 3, 1, {0, 1, 2, 3}, kSigned, "RGBA16S"},
    {45, 2, 1, 0, {0, 4, 4, 5}, kFloat, "R16F"},
    {46, 4, 2, 0, {0, 1, 4, 5}, kFloat, "RG16F"},
    {48, 8, 3, 1, {0, 1, 2, 3}, kFloat, "RGBA16F"},
    {49, 4, 1, 0, {0, 4, 4, 5}, kFloat, "R32F"},
    {50, 8, 2, 0, {0, 1, 4, 5}, kFloat, "RG32F"},
    {51, 12, 3, 0, {0, 1, 2, 5}, kFloat, "RGB32F"},
    {52, 16, 3, 1, {0, 1, 2, 3}, kFloat, "RGBA32F"},
    {54, 1, 0, 1, {4, 4, 4, 0}, 0, "A8"},
    {58, 3, 3, 0, {2, 1, 0, 5}, 0, "BGR8"},
    {59, 4, 3, 1, {2, 1, 0, 3}, 0, "BGRA8"},
    {66, 2, 3, 1, {0, 1, 2, 3}, 0, "RGBA4444"},
    {67, 2, 3, 1, {1, 2, 3, 0}, 0, "ARGB4444"},
    {69, 2, 3, 0, {0, 1, 2, 5}, 0, "RGB565"},
    {73, 4, 3, 0, {0, 1, 2, 5}, kFloat, "RGB9E5"},
    {74, 4, 3, 0, {0, 1, 2, 5}, 0, "R11G11B10F"},
    {75, 4, 3, 1, {0, 1, 2, 3}, 0, "A2BGR10"},
    {84, 4, 3, 0, {2, 1, 0, 5}, 0, "X2RGB10"},
    {88, 4, 3, 1, {1, 2, 3, 0}, 0, "ARGB8"},
    {89, 16, 3, 1, {1, 2, 3, 0}, kFloat, "ARGB32F"},
};

constexpr uint32_t kCompressed = kFormatFlagCompressed;

// Block-coded layouts: bytes of one block and its size in pixels. Their
// pixels are never converted one by one; sizes follow the block rules.
struct BlockEntry {
  uint32_t first;
  uint32_t last;
  uint8_t bytes;
  uint8_t width;
  uint8_t height;
  uint32_t flags;
  uint32_t storage = 0;  // shared block layout of a pair of codes; 0: the code itself
};

constexpr BlockEntry kBlockEntries[] = {
    {96, 97, 8, 4, 4, kCompressed, 97},   {98, 99, 16, 4, 4, kCompressed, 99},
    {100, 101, 16, 4, 4, kCompressed, 101}, {102, 103, 8, 4, 4, kCompressed, 102},
    {104, 105, 16, 4, 4, kCompressed, 104}, {106, 107, 16, 4, 4, kCompressed | kFloat, 106},
    {108, 109, 16, 4, 4, kCompressed, 109},
    {110, 111, 8, 8, 4, kCompressed},     {112, 113, 8, 4, 4, kCompressed},
    {114, 115, 8, 8, 4, kCompressed},     {116, 117, 8, 4, 4, kCompressed},
    {118, 122, 8, 4, 4, kCompressed},     {123, 124, 16, 4, 4, kCompressed},
    {125, 126, 8, 4, 4, kCompressed},     {127, 130, 16, 4, 4, kCompressed},
    {131, 132, 16, 5, 5, kCompressed},    {133, 134, 16, 6, 6, kCompressed},
    {135, 136, 16, 8, 8, kCompressed},    {137, 138, 16, 10, 10, kCompressed},
    {139, 140, 16, 12, 12, kCompressed},  {145, 145, 16, 4, 4, kCompressed | kFloat},
    {146, 146, 16, 5, 5, kCompressed | kFloat}, {147, 147, 16, 6, 6, kCompressed | kFloat},
    {148, 148, 16, 8, 8, kCompressed | kFloat}, {149, 149, 16, 10, 10, kCompressed | kFloat},
    {150, 150, 16, 12, 12, kCompressed | kFloat},
    {141, 141, 2, 1, 1, 0},  // two bytes a pixel, sized as W x H x 2
};

constexpr std::array<TextureFormatDescriptor, kTextureFormatCount> BuildTable() {
  std::array<TextureFormatDescriptor, kTextureFormatCount> table{};
  for (const LayoutEntry& layout : kLayoutEntries) {
    TextureFormatDescriptor& entry = table[layout.code];
    entry.unitBytes = layout.bytes;
    entry.unitPixels = 1;
    entry.unitExtra = 1;
    entry.unitDepth = 1;
    for (int c = 0; c < 4; ++c) entry.channelSource[c] = layout.channelSource[c];
    entry.imageFormat = layout.code;
    entry.colorChannels = layout.colorChannels;
    entry.alphaChannels = layout.alphaChannels;
    entry.formatFlags = layout.flags;
    entry.wordB = layout.code;  // alternate mapping: the same layout
  }
  for (const BlockEntry& block : kBlockEntries) {
    for (uint32_t code = block.first; code <= block.last; ++code) {
      TextureFormatDescriptor& entry = table[code];
      entry.unitBytes = block.bytes;
      entry.unitPixels = block.width;
      entry.unitExtra = block.height;
      entry.unitDepth = 1;
      for (int c = 0; c < 4; ++c) entry.channelSource[c] = static_cast<uint32_t>(c);
      entry.imageFormat = block.storage != 0 ? block.storage : code;
      entry.wordB = entry.imageFormat;
      entry.colorChannels = 3;
      entry.alphaChannels = 1;
      entry.formatFlags = block.flags;
    }
  }
  return table;
}

constexpr std::array<const char*, kTextureFormatCount> BuildNames() {
  std::array<const char*, kTextureFormatCount> names{};
  for (const LayoutEntry& layout : kLayoutEntries) names[layout.code] = layout.name;
  return names;
}

constexpr std::array<const char*, kTextureFormatCount> kNames = BuildNames();

}  // namespace

// Constant-initialised: no start-up code.
constinit const std::array<TextureFormatDescriptor, kTextureFormatCount> TextureFormatTable = BuildTable();

bool TextureFormat_IsKindA(uint32_t code) {
  const uint32_t s = TextureFormat_StorageCode(code);
  return (s >= 5 && s <= 12) || (s >= 21 && s <= 28) || s == 45 || s == 46 || (s >= 48 && s <= 52) ||
         s == 54 || s == 58 || s == 59 || s == 66 || s == 67 || s == 69 || (s >= 73 && s <= 75) || s == 84 ||
         s == 88 || s == 89;
}

bool TextureFormat_IsKindB(uint32_t code) {
  const uint32_t s = TextureFormat_StorageCode(code);
  return s == 13 || s == 17 || s == 29 || s == 33 || s == 37 || s == 41;
}

bool TextureFormat_AreConvertible(uint32_t a, uint32_t b) {
  if (TextureFormat_IsKindB(a) || TextureFormat_IsKindB(b)) return a == b;
  return TextureFormat_IsKindA(a) && TextureFormat_IsKindA(b);
}

const char* TextureFormatName(uint32_t code) {
  const char* name = kNames[code < kTextureFormatCount ? code : 0];
  return name != nullptr ? name : "Unknown";
}

}  // namespace orrery
