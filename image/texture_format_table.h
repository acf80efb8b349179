#pragma once
// The texture-format table: one 80-byte descriptor per texture format code
// 0..151. Every lookup reads entry 0 for codes above 151 (compared unsigned,
// so negative codes too).
#include <array>
#include <cstddef>
#include <cstdint>

namespace orrery {

inline constexpr uint32_t kTextureFormatCount = 152;

// formatFlags bits used by the image code.
inline constexpr uint32_t kFormatFlagCompressed = 1u << 0;  // block-coded: no single-pixel access
inline constexpr uint32_t kFormatFlagFloat = 1u << 7;  // float or half channels: float scaling path
inline constexpr uint32_t kFormatFlagSignedClass = (1u << 3) | (1u << 5);  // both bits: signed class

struct TextureFormatDescriptor {
  uint8_t unitBytes;   // bytes of one storage unit
  uint8_t unitPixels;  // pixels per unit (bytes per pixel = unitBytes / unitPixels)
  uint8_t unitExtra;
  uint8_t unitDepth;
  uint32_t channelSource[4];  // per output channel: 0-3 a stored channel, 4 and 5 constants
  uint32_t reserved0;
  uint32_t wordA;
  uint32_t imageFormat;  // code whose layout images of this code use
  uint32_t wordB;
  uint32_t wordC;
  uint32_t wordD;
  uint8_t colorChannels;
  uint8_t alphaChannels;
  uint32_t formatFlags;
  float defaultColor[4];
  uint8_t reserved1[12];
};
static_assert(sizeof(TextureFormatDescriptor) == 80);
static_assert(offsetof(TextureFormatDescriptor, channelSource) == 4);
static_assert(offsetof(TextureFormatDescriptor, imageFormat) == 28);
static_assert(offsetof(TextureFormatDescriptor, colorChannels) == 44);
static_assert(offsetof(TextureFormatDescriptor, formatFlags) == 48);

extern const std::array<TextureFormatDescriptor, kTextureFormatCount> TextureFormatTable;

inline const TextureFormatDescriptor& TextureFormatTable_Entry(uint32_t code) {
  return TextureFormatTable[code < kTextureFormatCount ? code : 0];
}

// unitBytes / unitPixels; 0 for an entry without units (code 0).
inline uint32_t TextureFormat_PixelBytes(uint32_t code) {
  const TextureFormatDescriptor& entry = TextureFormatTable_Entry(code);
  return entry.unitPixels != 0 ? entry.unitBytes / entry.unitPixels : 0;
}

inline bool TextureFormat_IsFloat(uint32_t code) {
  return (TextureFormatTable_Entry(code).formatFlags & kFormatFlagFloat) != 0;
}

inline bool TextureFormat_IsSignedClass(uint32_t code) {
  return (TextureFormatTable_Entry(code).formatFlags & kFormatFlagSignedClass) == kFormatFlagSignedClass;
}

inline bool TextureFormat_IsCompressed(uint32_t code) {
  return (TextureFormatTable_Entry(code).formatFlags & kFormatFlagCompressed) != 0;
}

// The storage code whose layout images of this code use (entry 0 for codes
// out of range).
inline uint32_t TextureFormat_StorageCode(uint32_t code) { return TextureFormatTable_Entry(code).imageFormat; }

// Storage codes between which the pixel converters convert freely.
bool TextureFormat_IsKindA(uint32_t code);
// Storage codes that are only ever copied to the identical format.
bool TextureFormat_IsKindB(uint32_t code);
// Kind B on either side: the codes must be equal; else both kind A.
bool TextureFormat_AreConvertible(uint32_t a, uint32_t b);

// Display name of a format code; codes without a name of their own share one.
const char* TextureFormatName(uint32_t code);

}  // namespace orrery
