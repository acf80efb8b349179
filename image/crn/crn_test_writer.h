/*
 * Assembles a complete CRN file in memory from a plain description of palettes and per-block
 * palette indices. Patterned fills in a File and Write turns it into bytes: it packs the Huffman
 * models, the palettes and each mip level into separate bit streams, lays them end to end behind a
 * big-endian header, and fills in the header once the offsets are known. Palette entries and
 * endpoint indices are stored as differences from the preceding one, so Write has to visit them in
 * the order in which the decoder sums them back.
 */
#pragma once
// Test-only CRN writer: builds small valid files for the decoder's tests and
// fuzz seeds. Every Huffman model is sent as a fixed-length code (all
// symbols one length), every block references its palette entries with
// reference 0 (an explicit delta), so the files are simple but exercise the
// whole reading path.
#include <algorithm>
#include <cstdint>
#include <vector>

namespace orrery::crn_test {

// Packs values most significant bit first: Put(5, 3) followed by Put(1, 5) gives the single byte
// 0xA1. Between calls acc holds the count bits, fewer than eight, that do not yet fill a byte.
struct BitWriter {
    std::vector<uint8_t> bytes;
    uint32_t acc = 0;
    int count = 0;
    void Put(uint32_t value, int bits) {
        for (int b = bits - 1; b >= 0; --b) {
            acc = acc << 1 | ((value >> b) & 1);
            if (++count == 8) {
                bytes.push_back(static_cast<uint8_t>(acc));
                acc = 0;
                count = 0;
            }
        }
    }
    // Pads the last partial byte with zero bits. The slack is added to bytes itself, so call this
    // once per stream, after the last Put.
    std::vector<uint8_t> Finish() {
        while (count != 0) Put(0, 1);
        bytes.insert(bytes.end(), 4, 0);  // slack: the reader pre-fetches
        return bytes;
    }
};

// Smallest width, at least 1, whose codes cover n symbols: 1 gives 1, 3 gives 2, 256 gives 8.
inline int LengthFor(uint32_t n) {
    int bits = 1;
    while ((1u << bits) < n) ++bits;
    return bits;
}

// A model of n symbols, all of length LengthFor(n); symbol s is then coded
// as s in that many bits.
struct FixedModel {
    uint32_t n;
    void Send(BitWriter& w) const {
        w.Put(n, 14);
        if (n == 0) return;
        w.Put(21, 5);
        for (int i = 0; i < 21; ++i) w.Put(5, 3);  // every code-length symbol 5 bits: symbol c is code c
        // Each length is itself a 5-bit symbol, so a model of three symbols costs 14 + 5 + 63 + 15
        // = 97 bits.
        for (uint32_t p = 0; p < n; ++p) w.Put(static_cast<uint32_t>(LengthFor(n)), 5);
    }
    void Symbol(BitWriter& w, uint32_t s) const { w.Put(s, LengthFor(n)); }
};

// One block of a level: palette indices. For DXT1 only colour; DXT5 both.
struct Block {
    uint32_t color = 0, colorSelector = 0, alpha = 0, alphaSelector = 0;
};

struct File {
    uint32_t formatId = 0;  // 0 (DXT1) or 2 (DXT5)
    uint32_t width = 8, height = 8, faces = 1, userData0 = 1;
    std::vector<uint32_t> colorEndpoints;                   // 565 | 565 << 16
    std::vector<uint32_t> colorSelectorLinear;              // sixteen 2-bit linear selectors
    std::vector<uint16_t> alphaEndpoints;                   // low | high << 8
    std::vector<std::vector<uint8_t>> alphaSelectorLinear;  // 16 linear 3-bit values each
    // levels[l][face][y * paddedX + x] over the padded (even) block grid.
    std::vector<std::vector<std::vector<Block>>> levels;
};

// Stores v big-endian over bytes that must already exist in out: Put(out, 2, 74, 2) writes 00 4A
// at offsets 2 and 3.
inline void Put(std::vector<uint8_t>& out, size_t at, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * (bytes - 1 - i)));
}

inline std::vector<uint8_t> Write(const File& f) {
    const bool alpha = f.formatId == 2;
    const uint32_t nc = static_cast<uint32_t>(f.colorEndpoints.size());
    const uint32_t ncs = static_cast<uint32_t>(f.colorSelectorLinear.size());
    const uint32_t na = alpha ? static_cast<uint32_t>(f.alphaEndpoints.size()) : 0;
    const uint32_t nas = alpha ? static_cast<uint32_t>(f.alphaSelectorLinear.size()) : 0;
    const FixedModel ref{256}, cdelta{nc}, csel{ncs}, adelta{na}, asel{nas};

    BitWriter tables;
    ref.Send(tables);
    cdelta.Send(tables);
    csel.Send(tables);
    if (alpha) {
        adelta.Send(tables);
        asel.Send(tables);
    }

    BitWriter ce;
    const FixedModel m32{32}, m64{64};
    m32.Send(ce);
    m64.Send(ce);
    uint32_t run[6] = {};
    for (uint32_t e : f.colorEndpoints) {
        // Red, green, blue of the low colour, then of the high one, which is the order
        // DecodeColorEndpoints reads.
        const uint32_t v[6] = {e >> 11 & 31, e >> 5 & 63, e & 31, e >> 27 & 31, e >> 21 & 63, e >> 16 & 31};
        const uint32_t mod[6] = {32, 64, 32, 32, 64, 32};
        for (int i = 0; i < 6; ++i) {
            // Differences wrap in the channel's range: 5 after 30 in five bits sends (5 + 32 - 30)
            // % 32 = 7, and the decoder gets (30 + 7) & 31 = 5.
            const uint32_t d = (v[i] + mod[i] - run[i]) % mod[i];
            (mod[i] == 64 ? m64 : m32).Symbol(ce, d);
            run[i] = v[i];
        }
    }
    BitWriter cs;
    const FixedModel m16{16};
    m16.Send(cs);
    uint32_t s = 0;
    for (uint32_t linear : f.colorSelectorLinear) {
        // XOR with the preceding entry, sent as eight nibbles from the low end; a repeated entry
        // becomes eight zeros.
        const uint32_t x = linear ^ s;
        for (int k = 0; k < 8; ++k) m16.Symbol(cs, x >> (4 * k) & 15);
        s = linear;
    }
    BitWriter ae, as;
    if (alpha) {
        const FixedModel m256{256};
        m256.Send(ae);
        uint32_t lo = 0, hi = 0;
        for (uint16_t e : f.alphaEndpoints) {
            m256.Symbol(ae, ((e & 255) + 256 - lo) & 255);
            m256.Symbol(ae, ((e >> 8) + 256 - hi) & 255);
            lo = e & 255;
            hi = e >> 8;
        }
        const FixedModel m64a{64};
        m64a.Send(as);
        uint32_t m[2] = {0, 0};
        for (const std::vector<uint8_t>& sel : f.alphaSelectorLinear) {
            // An entry is two 24-bit halves of eight pixels. Each half goes out as four 6-bit
            // symbols, XORed with the same half of the previous entry, which is why m keeps two
            // words.
            for (int half = 0; half < 2; ++half) {
                uint32_t want = 0;
                for (int p = 0; p < 8; ++p) want |= static_cast<uint32_t>(sel[8 * half + p] & 7) << (3 * p);
                for (int j = 0; j < 24; j += 6) m64a.Symbol(as, ((want ^ m[half]) >> j) & 63);
                m[half] = want;
            }
        }
    }

    std::vector<std::vector<uint8_t>> streams;
    uint32_t ci = 0, ai = 0;
    for (size_t l = 0; l < f.levels.size(); ++l) {
        const uint32_t w = std::max(f.width >> l, 1u), h = std::max(f.height >> l, 1u);
        // Block counts are rounded up to even because references cover 2x2 groups: a width of 12
        // is 3 blocks, padded to 4. The File's level arrays must be sized the same way.
        const uint32_t px = (((w + 3) >> 2) + 1) & ~1u, py = (((h + 3) >> 2) + 1) & ~1u;
        BitWriter st;
        for (uint32_t face = 0; face < f.faces; ++face) {
            for (uint32_t y = 0; y < py; ++y)
                for (uint32_t x = 0; x < px; ++x) {
                    const Block& b = f.levels[l][face][y * px + x];
                    if ((y & 1) == 0 && (x & 1) == 0) ref.Symbol(st, 0);
                    // With three entries, going from index 2 to 0 sends (0 + 3 - 2) % 3 = 1. The
                    // palette must not be empty, since its size is the divisor.
                    cdelta.Symbol(st, (b.color + nc - ci) % nc);
                    ci = b.color;
                    if (alpha) {
                        adelta.Symbol(st, (b.alpha + na - ai) % na);
                        ai = b.alpha;
                    }
                    csel.Symbol(st, b.colorSelector);
                    if (alpha) asel.Symbol(st, b.alphaSelector);
                }
        }
        streams.push_back(st.Finish());
    }

    const uint32_t levelCount = static_cast<uint32_t>(f.levels.size());
    const uint32_t headerBytes = 70 + 4 * levelCount;
    std::vector<std::vector<uint8_t>> sections = {tables.Finish(), ce.Finish(), cs.Finish()};
    if (alpha) {
        sections.push_back(ae.Finish());
        sections.push_back(as.Finish());
    }
    // The header area is reserved first, so each section's offset is final as soon as the section
    // is appended.
    std::vector<uint8_t> out(std::max<uint32_t>(headerBytes, 74), 0);
    std::vector<uint32_t> offsets;
    for (const auto& sec : sections) {
        offsets.push_back(static_cast<uint32_t>(out.size()));
        out.insert(out.end(), sec.begin(), sec.end());
    }
    std::vector<uint32_t> levelOffsets;
    for (const auto& st : streams) {
        levelOffsets.push_back(static_cast<uint32_t>(out.size()));
        out.insert(out.end(), st.begin(), st.end());
    }
    out[0] = 0x48;
    out[1] = 0x78;
    Put(out, 2, std::max<uint32_t>(headerBytes, 74), 2);
    Put(out, 6, static_cast<uint32_t>(out.size()), 4);
    Put(out, 12, f.width, 2);
    Put(out, 14, f.height, 2);
    out[16] = static_cast<uint8_t>(levelCount);
    out[17] = static_cast<uint8_t>(f.faces);
    out[18] = static_cast<uint8_t>(f.formatId);
    Put(out, 25, f.userData0, 4);
    // Descriptors take eight bytes each from offset 33, so the fourth ends at byte 64, just before
    // the tables size. sections[0] holds the models, hence palette 0 is section 1.
    auto palette = [&](int which, size_t section, uint32_t count) {
        Put(out, 33 + 8 * which, offsets[section], 3);
        Put(out, 36 + 8 * which, static_cast<uint32_t>(sections[section].size()), 3);
        Put(out, 39 + 8 * which, count, 2);
    };
    palette(0, 1, nc);
    palette(1, 2, ncs);
    if (alpha) {
        palette(2, 3, na);
        palette(3, 4, nas);
    }
    Put(out, 65, static_cast<uint32_t>(sections[0].size()), 2);
    Put(out, 67, offsets[0], 3);
    for (uint32_t l = 0; l < levelCount; ++l) Put(out, 70 + 4 * l, levelOffsets[l], 4);
    return out;
}

// A file of the given size and levels whose every block uses palette entry
// (x + y + face) mod the palette size.
inline File Patterned(uint32_t formatId, uint32_t width, uint32_t height, uint32_t levels, uint32_t faces) {
    File f;
    f.formatId = formatId;
    f.width = width;
    f.height = height;
    f.faces = faces;
    // The first pair has color0 0x001F below color1 0xF800, which selects BC1's three-colour mode;
    // the other two select four colours.
    f.colorEndpoints = {0xF800001Fu, 0x07E0F800u, 0x001F07E0u};
    f.colorSelectorLinear = {0x55555555u, 0x00000000u, 0xE4E4E4E4u};
    if (formatId == 2) {
        // Low 0 with high 255, then low 192 with high 32, so both BC3 interpolation modes occur.
        f.alphaEndpoints = {0xFF00, 0x20C0};
        f.alphaSelectorLinear = {std::vector<uint8_t>(16, 7),
                                 std::vector<uint8_t>{0, 1, 2, 3, 4, 5, 6, 7, 7, 6, 5, 4, 3, 2, 1, 0}};
    }
    for (uint32_t l = 0; l < levels; ++l) {
        const uint32_t w = std::max(width >> l, 1u), h = std::max(height >> l, 1u);
        const uint32_t px = (((w + 3) >> 2) + 1) & ~1u, py = (((h + 3) >> 2) + 1) & ~1u;
        std::vector<std::vector<Block>> perFace(faces, std::vector<Block>(px * py));
        for (uint32_t face = 0; face < faces; ++face)
            for (uint32_t y = 0; y < py; ++y)
                for (uint32_t x = 0; x < px; ++x) {
                    Block& b = perFace[face][y * px + x];
                    // The formula above the function holds for the colour endpoint; the other
                    // indices use different patterns. The divisors 3 and 2 are the palette sizes
                    // set above and must change with them.
                    b.color = (x + y + face) % 3;
                    b.colorSelector = (x + 2 * y) % 3;
                    b.alpha = (x + face) % 2;
                    b.alphaSelector = y % 2;
                }
        f.levels.push_back(perFace);
    }
    return f;
}

}  // namespace orrery::crn_test
