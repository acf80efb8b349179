#pragma once
// The CRN texture container: a big-endian header, Huffman-coded palettes and
// one bit stream per mip level holding every face. Everything in the file is
// untrusted: offsets and sizes are checked against the buffer before use.
#include <cstddef>
#include <cstdint>

namespace orrery {

inline constexpr uint32_t kCrnMinHeaderBytes = 74;
inline constexpr uint32_t kCrnLevelTableOffset = 70;
inline constexpr uint32_t kCrnMaxLevels = 16;
inline constexpr uint32_t kCrnMaxFaces = 6;

// One palette's section: file offset, byte size, entry count.
struct CrnPaletteDesc {
    uint32_t offset;
    uint32_t size;
    uint32_t count;
};

enum CrnPalette : int {
    kCrnColorEndpoints = 0,
    kCrnColorSelectors = 1,
    kCrnAlphaEndpoints = 2,
    kCrnAlphaSelectors = 3
};

// A view of the first bytes of a file; fields are read on demand (the
// header is unaligned and big-endian).
struct CrnHeader {
    const uint8_t* bytes;

    uint32_t HeaderSize() const;
    uint32_t DataSize() const;
    uint32_t Width() const;
    uint32_t Height() const;
    uint32_t LevelCount() const;
    uint32_t FaceCount() const;
    uint32_t FormatId() const;
    uint32_t UserData0() const;
    CrnPaletteDesc Palette(int which) const;
    uint32_t TablesSize() const;
    uint32_t TablesOffset() const;
    // Only after CrnHeader_LevelTableFits.
    uint32_t LevelOffset(uint32_t level) const;
};

// Big-endian unsigned value of `count` bytes (1 to 4).
uint32_t CrnReadBigEndian(const uint8_t* p, int count);

// The header test: data non-null, length >= 74, signature "Hx", header size
// >= 74 and length >= the data size field. No CRC is computed. False when
// refused (out untouched).
bool CrnDecoder_GetHeader(const uint8_t* data, size_t length, CrnHeader* out);

// The checks the header test leaves out: the level offset table, the tables
// section and each palette section lie inside the buffer.
bool CrnHeader_LevelTableFits(const CrnHeader& header, size_t length);
bool CrnHeader_SectionFits(uint32_t offset, uint32_t size, size_t length);

// Bytes of one decoded 4 x 4 block per format id; 0 for ids above 12.
uint32_t CrnFormatBlockBytes(uint32_t formatId);
bool CrnFormatIsEtc(uint32_t formatId);

}  // namespace orrery
