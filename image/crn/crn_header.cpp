/*
 * Reads the fields of a CRN header straight from the file bytes at fixed offsets, so a CrnHeader
 * is just a borrowed pointer and the buffer must outlive it. CrnDecoder_GetHeader vouches for the
 * first 74 bytes, which hold the fixed fields and one level offset. Longer level tables, the
 * palettes and the tables section need the two Fits checks before their offsets are followed.
 */
#include "image/crn/crn_header.h"

namespace orrery {

uint32_t CrnReadBigEndian(const uint8_t* p, int count) {
    uint32_t v = 0;
    for (int i = 0; i < count; ++i) v = v << 8 | p[i];
    return v;
}

uint32_t CrnHeader::HeaderSize() const { return CrnReadBigEndian(bytes + 2, 2); }
uint32_t CrnHeader::DataSize() const { return CrnReadBigEndian(bytes + 6, 4); }
uint32_t CrnHeader::Width() const { return CrnReadBigEndian(bytes + 12, 2); }
uint32_t CrnHeader::Height() const { return CrnReadBigEndian(bytes + 14, 2); }
uint32_t CrnHeader::LevelCount() const { return bytes[16]; }
uint32_t CrnHeader::FaceCount() const { return bytes[17]; }
uint32_t CrnHeader::FormatId() const { return bytes[18]; }
uint32_t CrnHeader::UserData0() const { return CrnReadBigEndian(bytes + 25, 4); }
CrnPaletteDesc CrnHeader::Palette(int which) const {
    // Descriptors are 8 bytes apart, split 3 + 3 + 2: palette 0 has its offset at 33, size at 36
    // and count at 39, and palette 3 ends just before byte 65.
    const uint8_t* p = bytes + 33 + 8 * which;
    return CrnPaletteDesc{CrnReadBigEndian(p, 3), CrnReadBigEndian(p + 3, 3), CrnReadBigEndian(p + 6, 2)};
}
uint32_t CrnHeader::TablesSize() const { return CrnReadBigEndian(bytes + 65, 2); }
uint32_t CrnHeader::TablesOffset() const { return CrnReadBigEndian(bytes + 67, 3); }
uint32_t CrnHeader::LevelOffset(uint32_t level) const {
    return CrnReadBigEndian(bytes + kCrnLevelTableOffset + 4 * level, 4);
}

bool CrnDecoder_GetHeader(const uint8_t* data, size_t length, CrnHeader* out) {
    if (data == nullptr || length < kCrnMinHeaderBytes) return false;
    if (data[0] != 0x48 || data[1] != 0x78) return false;
    const CrnHeader header{data};
    if (header.HeaderSize() < kCrnMinHeaderBytes) return false;
    if (length < header.DataSize()) return false;
    *out = header;
    return true;
}

bool CrnHeader_LevelTableFits(const CrnHeader& header, size_t length) {
    // The minimum header of 74 bytes has room for one offset; 255 levels need 70 + 1020 = 1090.
    return uint64_t{kCrnLevelTableOffset} + 4u * uint64_t{header.LevelCount()} <= length;
}

bool CrnHeader_SectionFits(uint32_t offset, uint32_t size, size_t length) {
    // Widened first, since in 32 bits 0xFFFFFFFF + 1 would wrap to 0 and pass.
    return uint64_t{offset} + size <= length;
}

uint32_t CrnFormatBlockBytes(uint32_t formatId) {
    switch (formatId) {
        case 0:
        case 9:
        case 10:
        case 11:
            return 8;
        case 1:
        case 2:
        case 3:
        case 4:
        case 5:
        case 6:
        case 7:
        case 8:
        case 12:
            return 16;
        default:
            return 0;
    }
}

bool CrnFormatIsEtc(uint32_t formatId) { return formatId >= 10 && formatId <= 12; }

}  // namespace orrery
