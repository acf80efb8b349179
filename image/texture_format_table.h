#pragma once
// The texture-format table: one 80-byte descriptor per texture format code
// 0..151. Every lookup reads entry 0 for codes above 151 (compared unsigned,
// so negative codes too).
#include <array>
#include <cstddef>
#include <cstdint>

namespace orrery {

inline constexpr uint32_t kTextureFormatCount = 152;

// flags bits.
inline constexpr uint32_t kFormatFlagCompressed = 1u << 0;   // block-coded: no single-pixel access
inline constexpr uint32_t kFormatFlagSrgbVariant = 1u << 2;  // colour reads convert from sRGB
inline constexpr uint32_t kFormatFlagFloat = 1u << 7;        // float or half channels: float scaling path
inline constexpr uint32_t kFormatFlagSignedClass = (1u << 3) | (1u << 5);  // both bits: signed class
inline constexpr uint32_t kFormatFlagDepth = 1u << 8;
inline constexpr uint32_t kFormatFlagStencil = 1u << 9;

// The four-float value of every entry outside 21..28.
inline constexpr float kFormatSharedDefaultColor[4] = {0.0f, 0.0f, 0.0f, 1.0f};

struct TextureFormatDescriptor {
    uint8_t blockBytes;  // bytes of one block (of one pixel when not block-coded)
    uint8_t blockWidth;  // pixels per block horizontally (1 when not block-coded)
    uint8_t blockHeight;
    uint8_t blockDepth;
    uint32_t channelSource[4];  // per output channel: 0-3 a stored channel, 4 and 5 constants
    uint32_t reserved0;
    uint32_t auxValue;
    uint32_t storageFormat;    // code whose layout images of this code use
    uint32_t alternateFormat;  // used instead when the alternate mapping is asked for
    uint32_t relatedFormatA;   // the sRGB variant of the format
    uint32_t relatedFormatB;   // the linear variant of the format
    uint8_t colorComponentCount;
    uint8_t alphaComponentCount;
    uint32_t flags;
    float defaultColor[4];
    uint8_t reserved1[12];
};
static_assert(sizeof(TextureFormatDescriptor) == 80);
static_assert(offsetof(TextureFormatDescriptor, channelSource) == 4);
static_assert(offsetof(TextureFormatDescriptor, storageFormat) == 28);
static_assert(offsetof(TextureFormatDescriptor, colorComponentCount) == 44);
static_assert(offsetof(TextureFormatDescriptor, flags) == 48);

extern const std::array<TextureFormatDescriptor, kTextureFormatCount> TextureFormatTable;

inline const TextureFormatDescriptor& TextureFormatTable_Entry(uint32_t code) {
    return TextureFormatTable[code < kTextureFormatCount ? code : 0];
}

// blockBytes / blockWidth; 0 for an entry without blocks (code 0).
inline uint32_t TextureFormat_PixelBytes(uint32_t code) {
    const TextureFormatDescriptor& entry = TextureFormatTable_Entry(code);
    return entry.blockWidth != 0 ? entry.blockBytes / entry.blockWidth : 0;
}

inline bool TextureFormat_IsFloat(uint32_t code) {
    return (TextureFormatTable_Entry(code).flags & kFormatFlagFloat) != 0;
}

inline bool TextureFormat_IsSignedClass(uint32_t code) {
    return (TextureFormatTable_Entry(code).flags & kFormatFlagSignedClass) == kFormatFlagSignedClass;
}

inline bool TextureFormat_IsCompressed(uint32_t code) {
    return (TextureFormatTable_Entry(code).flags & kFormatFlagCompressed) != 0;
}

// The storage code whose layout images of this code use (entry 0 for codes
// out of range).
inline uint32_t TextureFormat_StorageCode(uint32_t code) {
    return TextureFormatTable_Entry(code).storageFormat;
}

// Storage codes between which the pixel converters convert freely.
bool TextureFormat_IsKindA(uint32_t code);
// Storage codes that are only ever copied to the identical format.
bool TextureFormat_IsKindB(uint32_t code);
// Kind B on either side: the codes must be equal; else both kind A.
bool TextureFormat_AreConvertible(uint32_t a, uint32_t b);

// Display name of a format code; codes without a name of their own share one.
const char* TextureFormatName(uint32_t code);

inline bool TextureFormat_IsDepth(uint32_t code) {
    return (TextureFormatTable_Entry(code).flags & kFormatFlagDepth) != 0;
}
inline bool TextureFormat_IsDepthOrStencil(uint32_t code) {
    return (TextureFormatTable_Entry(code).flags & (kFormatFlagDepth | kFormatFlagStencil)) != 0;
}

// Block width the software block decoders work in: 4 for the decodable 4x4
// families, 1 otherwise.
int32_t TextureFormat_DecodeBlockWidth(uint32_t code);
// Smallest width and height a level of the format is stored at.
int32_t TextureFormat_MinBlockDimension(uint32_t code);

}  // namespace orrery
