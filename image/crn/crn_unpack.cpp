/*
 * Expands Huffman-coded palettes and block indices into BC or ETC blocks. CrnDecoder_BeginUnpack
 * builds a context by reading the symbol models and then decoding the endpoint and selector
 * palettes into the GPU's bit layout; each level call walks that level's own stream, picks palette
 * entries for every block and stores them. These steps share the context's one bit reader, so each
 * restarts it on its own byte range and must finish before the next begins. The context points
 * into the file's bytes rather than copying them, so they must outlive it.
 */
#include "image/crn/crn_unpack.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace orrery {

namespace {

// Linear alpha position -> BC3 alpha index, as CRN writers order them.
constexpr uint8_t kDxt5FromLinear[8] = {0, 2, 3, 4, 5, 6, 7, 1};

bool StartSection(CrnUnpackContext* c, const CrnPaletteDesc& d) {
    if (d.size == 0 || !CrnHeader_SectionFits(d.offset, d.size, c->length)) return false;
    return CrnBitReader_Start(&c->reader, c->data + d.offset, d.size);
}

bool DecodeColorEndpoints(CrnUnpackContext* c, uint32_t formatId) {
    const CrnPaletteDesc d = c->header.Palette(kCrnColorEndpoints);
    if (!StartSection(c, d) || !c->colorEndpoints.Resize(d.count)) return false;
    // ETC entries keep one field per byte under a single model: UnpackEtc takes bytes 0 to 2 as
    // colour channels and byte 3 as the modifier table number.
    if (CrnFormatIsEtc(formatId)) {
        CrnHuffmanModel model;
        if (!CrnHuffmanModel_Receive(&c->reader, &model)) return false;
        uint32_t running = 0;
        for (uint32_t i = 0; i < d.count; ++i) {
            for (int k = 0; k < 4; ++k) running += CrnBitReader_DecodeSymbol(&c->reader, model) << (8 * k);
            c->colorEndpoints.data[i] = running & 0x1F1F1F1F;
        }
        return true;
    }
    CrnHuffmanModel a, b;
    if (!CrnHuffmanModel_Receive(&c->reader, &a) || !CrnHuffmanModel_Receive(&c->reader, &b)) return false;
    uint32_t r0 = 0, g0 = 0, b0 = 0, r1 = 0, g1 = 0, b1 = 0;
    for (uint32_t i = 0; i < d.count; ++i) {
        // Model a codes the five-bit channels and b the six-bit green. Sums wrap in the channel's
        // range: red 30 plus symbol 7 gives 37 & 31 = 5.
        r0 = (r0 + CrnBitReader_DecodeSymbol(&c->reader, a)) & 31;
        g0 = (g0 + CrnBitReader_DecodeSymbol(&c->reader, b)) & 63;
        b0 = (b0 + CrnBitReader_DecodeSymbol(&c->reader, a)) & 31;
        r1 = (r1 + CrnBitReader_DecodeSymbol(&c->reader, a)) & 31;
        g1 = (g1 + CrnBitReader_DecodeSymbol(&c->reader, b)) & 63;
        b1 = (b1 + CrnBitReader_DecodeSymbol(&c->reader, a)) & 31;
        // This is the BC1 layout, color0 in the low half, so UnpackDxt can store the word
        // unchanged.
        c->colorEndpoints.data[i] = b0 | g0 << 5 | r0 << 11 | b1 << 16 | g1 << 21 | r1 << 27;
    }
    return true;
}

// Decodes sixteen 2-bit selectors per entry, sent as positions along the colour ramp, and converts
// them to the hardware's numbering. ETC gets two words per entry, one for each flip value, so that
// the block loop just picks one.
bool DecodeColorSelectors(CrnUnpackContext* c, uint32_t formatId) {
    const CrnPaletteDesc d = c->header.Palette(kCrnColorSelectors);
    const bool etc = CrnFormatIsEtc(formatId);
    if (!StartSection(c, d) || !c->colorSelectors.Resize(etc ? 2 * d.count : d.count)) return false;
    CrnHuffmanModel model;
    if (!CrnHuffmanModel_Receive(&c->reader, &model)) return false;
    uint32_t s = 0;
    for (uint32_t i = 0; i < d.count; ++i) {
        // s stays in linear form from entry to entry because the XOR differences were taken in
        // that form; converting it in place would corrupt the next entry.
        for (int k = 0; k < 8; ++k) s ^= CrnBitReader_DecodeSymbol(&c->reader, model) << (4 * k);
        if (!etc) {
            c->colorSelectors.data[i] = CrnDxtSelectorsFromLinear(s);
            continue;
        }
        // Maps linear 0, 1, 2, 3 to ETC1 codes 3, 2, 0, 1, from the most negative modifier to the
        // most positive. For linear 1 the high bit inverts to 1 and the low bit is ~(1 ^ 0) = 0,
        // giving 2.
        const uint32_t q = (~s & 0xAAAAAAAAu) | (~(s ^ (s >> 1)) & 0x55555555u);
        uint32_t w0 = 0, w1 = 0;
        for (uint32_t h = 0; h < 4; ++h)
            for (uint32_t w = 0; w < 4; ++w) {
                // ETC1 numbers pixels down the columns and keeps high and low bits in two
                // big-endian 16-bit planes. Adding 8 modulo 16 swaps each plane's bytes for a
                // little-endian store: pixel 0 lands in bits 8 and 24. w1 reads the true pixel, w0
                // the transposed one.
                const uint32_t t = (8 + h + 4 * w) & 15;
                const uint32_t a = q >> (8 * w + 2 * h), b = q >> (8 * h + 2 * w);
                w0 |= (((a >> 1) & 1) | ((a & 1) << 16)) << t;
                w1 |= (((b >> 1) & 1) | ((b & 1) << 16)) << t;
            }
        c->colorSelectors.data[2 * i] = w0;
        c->colorSelectors.data[2 * i + 1] = w1;
    }
    return true;
}

bool DecodeAlphaEndpoints(CrnUnpackContext* c) {
    const CrnPaletteDesc d = c->header.Palette(kCrnAlphaEndpoints);
    if (!StartSection(c, d) || !c->alphaEndpoints.Resize(d.count)) return false;
    CrnHuffmanModel model;
    if (!CrnHuffmanModel_Receive(&c->reader, &model)) return false;
    uint32_t low = 0, high = 0;
    for (uint32_t i = 0; i < d.count; ++i) {
        // One model serves both values, low first, and each sum wraps at 256: 250 plus symbol 10
        // gives 4.
        low = (low + CrnBitReader_DecodeSymbol(&c->reader, model)) & 255;
        high = (high + CrnBitReader_DecodeSymbol(&c->reader, model)) & 255;
        c->alphaEndpoints.data[i] = static_cast<uint16_t>(low | high << 8);
    }
    return true;
}

// Decodes BC3 alpha indices into three 16-bit words per entry. The XOR state m0 and m1 stays
// linear for the next entry, while the remapped copies a0 and a1 are what gets stored.
bool DecodeAlphaSelectorsDxt5(CrnUnpackContext* c) {
    const CrnPaletteDesc d = c->header.Palette(kCrnAlphaSelectors);
    if (!StartSection(c, d) || !c->alphaSelectors.Resize(3 * d.count)) return false;
    CrnHuffmanModel model;
    if (!CrnHuffmanModel_Receive(&c->reader, &model)) return false;
    // Remaps two pixels at once: i = 57 holds 1 in its low three bits and 7 in its high three,
    // giving 2 | 1 << 3 = 10.
    uint8_t e[64];
    for (int i = 0; i < 64; ++i)
        e[i] = static_cast<uint8_t>(kDxt5FromLinear[i & 7] | kDxt5FromLinear[i >> 3] << 3);
    uint32_t m0 = 0, m1 = 0;
    for (uint32_t i = 0; i < d.count; ++i) {
        uint32_t a0 = 0, a1 = 0;
        for (uint32_t j = 0; j < 24; j += 6) {
            m0 ^= CrnBitReader_DecodeSymbol(&c->reader, model) << j;
            a0 |= static_cast<uint32_t>(e[(m0 >> j) & 63]) << j;
        }
        for (uint32_t j = 0; j < 24; j += 6) {
            m1 ^= CrnBitReader_DecodeSymbol(&c->reader, model) << j;
            a1 |= static_cast<uint32_t>(e[(m1 >> j) & 63]) << j;
        }
        uint16_t* out = c->alphaSelectors.data + 3 * i;
        out[0] = static_cast<uint16_t>(a0 & 0xFFFF);
        // The halves are 24 bits each, so the middle word joins the top byte of a0 to the bottom
        // byte of a1.
        out[1] = static_cast<uint16_t>((a0 >> 16 | a1 << 8) & 0xFFFF);
        out[2] = static_cast<uint16_t>((a1 >> 8) & 0xFFFF);
    }
    return true;
}

// Writes three bits counted from the top bit of byte 0, as EAC stores them: value 6 at position 0
// sets 0xC0. It can set bits but not clear them, so the target must be zeroed first.
void PutBits3(uint8_t* bytes, uint32_t position, uint32_t value) {
    for (uint32_t b = 0; b < 3; ++b) {
        const uint32_t bit = position + b;
        if ((value >> (2 - b)) & 1) bytes[bit >> 3] |= static_cast<uint8_t>(0x80 >> (bit & 7));
    }
}

// Decodes EAC alpha selectors into twelve bytes per entry: a transposed copy for flip 0, then an
// upright one for flip 1. Each running element is a 6-bit pair of pixels, XORed with the same pair
// of the previous entry.
bool DecodeAlphaSelectorsEac(CrnUnpackContext* c) {
    const CrnPaletteDesc d = c->header.Palette(kCrnAlphaSelectors);
    if (!StartSection(c, d) || !c->alphaSelectors.Resize(6 * d.count)) return false;
    CrnHuffmanModel model;
    if (!CrnHuffmanModel_Receive(&c->reader, &model)) return false;
    uint8_t running[8] = {};
    for (uint32_t i = 0; i < d.count; ++i) {
        auto* bytes = reinterpret_cast<uint8_t*>(c->alphaSelectors.data + 6 * i);
        std::memset(bytes, 0, 12);
        uint32_t g = 0;
        for (uint32_t p = 0; p < 16; ++p) {
            if ((p & 1) == 0) {
                running[p / 2] =
                    static_cast<uint8_t>(running[p / 2] ^ CrnBitReader_DecodeSymbol(&c->reader, model));
                g = running[p / 2];
            } else {
                g >>= 3;
            }
            uint32_t s = g & 7;
            // EAC codes 0 to 3 are negative modifiers of growing size, so linear 0 becomes 3, the
            // most negative, and linear 3 becomes 0. Codes 4 to 7 already ascend.
            if (s < 4) s = 3 - s;
            PutBits3(bytes, 3 * p, s);
            // EAC runs down the columns: pixel 1, in row 0 and column 1, goes to slot 4, which
            // starts at bit 12.
            PutBits3(bytes + 6, 3 * (4 * (p & 3) + (p >> 2)), s);
        }
    }
    return true;
}

// Fills a fresh context from the file. A false return can leave it half filled, so the caller has
// to discard it.
bool Initialise(CrnUnpackContext* c, const uint8_t* data, uint32_t length) {
    CrnHeader header{nullptr};
    if (!CrnDecoder_GetHeader(data, length, &header)) return false;
    c->data = data;
    c->length = length;
    c->header = header;
    c->hasHeader = true;
    if (!CrnHeader_LevelTableFits(header, length)) return false;
    const uint32_t tablesSize = header.TablesSize();
    if (tablesSize == 0 || !CrnHeader_SectionFits(header.TablesOffset(), tablesSize, length)) return false;
    if (!CrnBitReader_Start(&c->reader, data + header.TablesOffset(), tablesSize)) return false;
    const uint32_t colorCount = header.Palette(kCrnColorEndpoints).count;
    const uint32_t alphaCount = header.Palette(kCrnAlphaEndpoints).count;
    // Nothing in the tables section says which models are there. The order is reference, colour
    // delta, colour selector, alpha delta, alpha selector, and each pair is read when its endpoint
    // count is not zero.
    if (!CrnHuffmanModel_Receive(&c->reader, &c->referenceModel)) return false;
    if (colorCount != 0) {
        if (!CrnHuffmanModel_Receive(&c->reader, &c->colorDeltaModel) ||
            !CrnHuffmanModel_Receive(&c->reader, &c->colorSelectorModel))
            return false;
    } else if (alphaCount == 0) {
        return false;
    }
    if (alphaCount != 0) {
        if (!CrnHuffmanModel_Receive(&c->reader, &c->alphaDeltaModel) ||
            !CrnHuffmanModel_Receive(&c->reader, &c->alphaSelectorModel))
            return false;
    }
    const uint32_t formatId = header.FormatId();
    // Palettes come after all the models because StartSection moves the reader out of the tables
    // section.
    if (colorCount != 0 && (!DecodeColorEndpoints(c, formatId) || !DecodeColorSelectors(c, formatId)))
        return false;
    if (alphaCount != 0) {
        if (!DecodeAlphaEndpoints(c)) return false;
        if (!(formatId == 12 ? DecodeAlphaSelectorsEac(c) : DecodeAlphaSelectorsDxt5(c))) return false;
    }
    return true;
}

// Running palette index after one endpoint delta, wrapped once; false when
// still outside the palette.
bool AddDelta(CrnUnpackContext* c, const CrnHuffmanModel& model, uint32_t count, uint32_t* index) {
    // With three entries, index 2 and symbol 2 give 4, wrapped to 1; symbol 4 gives 6, then 3, and
    // fails. An empty palette fails for every symbol.
    uint32_t v = *index + CrnBitReader_DecodeSymbol(&c->reader, model);
    if (v >= count) v -= count;
    if (v >= count) return false;
    *index = v;
    return true;
}

void Put32(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }

// blocksX and blocksY count the blocks to write; the padded counts, rounded up to even, are the
// blocks present in the stream.
struct LevelWalk {
    uint32_t blocksX, blocksY, paddedX, paddedY, blockBytes, pitch;
};

// Decodes every face of one level in a BC format. A block's symbols come in the order colour
// delta, alpha deltas, colour selector, alpha selectors. The running indices and the block buffer
// carry over between rows and faces, so faces cannot be decoded on their own.
bool UnpackDxt(CrnUnpackContext* c, const LevelWalk& walk, void* const* faces, uint32_t faceCount,
               uint32_t formatId) {
    const uint32_t colorCount = c->colorEndpoints.size;
    const uint32_t colorSelCount = c->colorSelectors.size;
    const uint32_t alphaCount = c->alphaEndpoints.size;
    const uint32_t alphaSelCount = c->alphaSelectors.size / 3;
    const bool hasColor = formatId == 0 || (formatId >= 2 && formatId <= 6);
    const int alphaBlocks = formatId == 7 || formatId == 8 ? 2 : (formatId == 0 ? 0 : 1);
    uint32_t colorIndex = 0, alphaIndex[2] = {0, 0};
    CrnBlockBufferEntry* buffer = c->blockBuffer.data;
    for (uint32_t f = 0; f < faceCount; ++f) {
        uint8_t* row = static_cast<uint8_t*>(faces[f]);
        for (uint32_t y = 0; y < walk.paddedY; ++y, row += walk.pitch) {
            uint8_t* out = row;
            uint32_t references = 0;
            for (uint32_t x = 0; x < walk.paddedX; ++x, out += walk.blockBytes) {
                uint32_t ref;
                if ((y & 1) == 0) {
                    // One symbol serves a 2x2 group, two bits a block from the low end: top left,
                    // bottom left, top right, bottom right. 0x24 gives 0, 1, 2, 0. The bottom
                    // references wait in the buffer for the odd row.
                    if ((x & 1) == 0) references = CrnBitReader_DecodeSymbol(&c->reader, c->referenceModel);
                    ref = references & 3;
                    buffer[x].reference = static_cast<uint16_t>((references >> 2) & 3);
                    references >>= 4;
                } else {
                    ref = buffer[x].reference;
                }
                if (hasColor) {
                    // 0 reads a delta, 1 keeps the index of the block just decoded, and 2 or 3
                    // takes that of the block above, which buffer[x] holds until it is overwritten
                    // below. The result is the base for the next delta.
                    if (ref == 0) {
                        if (!AddDelta(c, c->colorDeltaModel, colorCount, &colorIndex)) return false;
                    } else if (ref >= 2) {
                        colorIndex = buffer[x].colorIndex;
                    }
                    buffer[x].colorIndex = static_cast<uint16_t>(colorIndex);
                }
                uint32_t alpha[2] = {0, 0};
                for (int a = 0; a < alphaBlocks; ++a) {
                    uint16_t& stored = a == 0 ? buffer[x].alphaIndex0 : buffer[x].alphaIndex1;
                    uint32_t& running = alphaIndex[a];
                    if (ref == 0) {
                        if (!AddDelta(c, c->alphaDeltaModel, alphaCount, &running)) return false;
                    } else if (ref >= 2) {
                        running = stored;
                    }
                    stored = static_cast<uint16_t>(running);
                    alpha[a] = running;
                }
                uint32_t colorSel = 0;
                if (hasColor) {
                    colorSel = CrnBitReader_DecodeSymbol(&c->reader, c->colorSelectorModel);
                    // An index copied from the buffer has not passed through AddDelta, so it is
                    // checked again before it becomes a subscript.
                    if (colorSel >= colorSelCount || colorIndex >= colorCount) return false;
                }
                uint32_t alphaSel[2] = {0, 0};
                for (int a = 0; a < alphaBlocks; ++a) {
                    alphaSel[a] = CrnBitReader_DecodeSymbol(&c->reader, c->alphaSelectorModel);
                    if (alphaSel[a] >= alphaSelCount || alpha[a] >= alphaCount) return false;
                }
                // By now a padding block has been read in full, which keeps the stream and the
                // running indices in step.
                if (x >= walk.blocksX || y >= walk.blocksY) continue;
                uint8_t* o = out;
                for (int a = 0; a < alphaBlocks; ++a, o += 8) {
                    const uint16_t* sel = c->alphaSelectors.data + 3 * alphaSel[a];
                    Put32(o, c->alphaEndpoints.data[alpha[a]] | static_cast<uint32_t>(sel[0]) << 16);
                    Put32(o + 4, sel[1] | static_cast<uint32_t>(sel[2]) << 16);
                }
                if (hasColor) {
                    Put32(o, c->colorEndpoints.data[colorIndex]);
                    Put32(o + 4, c->colorSelectors.data[colorSel]);
                }
            }
        }
    }
    return true;
}

// Decodes every face of one level in an ETC format, where a block has two colour endpoints, e0 and
// e1. The buffer holds two entries per column: the first keeps the index picked for e0, the second
// the index the block ended with. The second colour delta comes after the selectors in the stream,
// so these reads cannot be regrouped.
bool UnpackEtc(CrnUnpackContext* c, const LevelWalk& walk, void* const* faces, uint32_t faceCount,
               uint32_t formatId) {
    const bool hasAlpha = formatId == 12;
    const uint32_t colorCount = c->colorEndpoints.size;
    const uint32_t colorSelCount = c->colorSelectors.size / 2;
    const uint32_t alphaCount = c->alphaEndpoints.size;
    const uint32_t alphaSelCount = c->alphaSelectors.size / 6;
    uint32_t colorIndex = 0, alphaIndex = 0, diagonalColor = 0, diagonalAlpha = 0;
    CrnBlockBufferEntry* buffer = c->blockBuffer.data;
    for (uint32_t f = 0; f < faceCount; ++f) {
        uint8_t* row = static_cast<uint8_t*>(faces[f]);
        for (uint32_t y = 0; y < walk.paddedY; ++y, row += walk.pitch) {
            uint8_t* out = row;
            for (uint32_t x = 0; x < walk.paddedX; ++x, out += walk.blockBytes) {
                CrnBlockBufferEntry& top = buffer[2 * x];
                CrnBlockBufferEntry& diag = buffer[2 * x + 1];
                uint32_t ref;
                if ((y & 1) == 0) {
                    const uint32_t r = CrnBitReader_DecodeSymbol(&c->reader, c->referenceModel);
                    // Each symbol covers a block and the one below it, with a primary and a
                    // secondary reference for both. 0x6C gives this row primary 0 and secondary 2,
                    // and the row below 3 and 1.
                    ref = (r & 3) | ((r >> 4) & 3) << 2;
                    top.reference = static_cast<uint16_t>(((r >> 2) & 3) | ((r >> 6) & 3) << 2);
                } else {
                    ref = top.reference;
                }
                const uint32_t primary = ref & 3;
                // Picks the first endpoint index: 0 reads a delta, 1 keeps the running index, 2
                // takes the block above and 3 the one above and to the left. Colour and alpha
                // share the reference but not the running index.
                auto pick = [&](uint32_t& running, uint16_t& stored, uint32_t diagonal,
                                const CrnHuffmanModel& model, uint32_t count) {
                    switch (primary) {
                        case 0:
                            if (!AddDelta(c, model, count, &running)) return false;
                            break;
                        case 1:
                            break;
                        case 2:
                            running = stored;
                            break;
                        default:
                            running = diagonal;
                            break;
                    }
                    stored = static_cast<uint16_t>(running);
                    return true;
                };
                if (!pick(colorIndex, top.colorIndex, diagonalColor, c->colorDeltaModel, colorCount))
                    return false;
                if (hasAlpha &&
                    !pick(alphaIndex, top.alphaIndex0, diagonalAlpha, c->alphaDeltaModel, alphaCount))
                    return false;
                if (colorIndex >= colorCount) return false;
                const uint32_t e0 = c->colorEndpoints.data[colorIndex];
                const uint32_t colorSel = CrnBitReader_DecodeSymbol(&c->reader, c->colorSelectorModel);
                const uint32_t alphaSel =
                    hasAlpha ? CrnBitReader_DecodeSymbol(&c->reader, c->alphaSelectorModel) : 0;
                if (colorSel >= colorSelCount ||
                    (hasAlpha && (alphaSel >= alphaSelCount || alphaIndex >= alphaCount)))
                    return false;
                const uint32_t secondary = ref >> 2;
                // A non-zero secondary reads another delta, starting from e0's index; zero makes
                // both halves share one endpoint. The resulting index is also the base for the
                // next block.
                if (secondary != 0 && !AddDelta(c, c->colorDeltaModel, colorCount, &colorIndex)) return false;
                const uint32_t e1 = c->colorEndpoints.data[colorIndex];
                const uint32_t flip = ((secondary >> 1) & 1) ^ 1;
                // The value from the row above is saved before it is overwritten, because the next
                // column needs it as its upper left neighbour.
                diagonalColor = diag.colorIndex;
                diag.colorIndex = static_cast<uint16_t>(colorIndex);
                if (hasAlpha) {
                    diagonalAlpha = diag.alphaIndex0;
                    diag.alphaIndex0 = static_cast<uint16_t>(alphaIndex);
                }
                if (x >= walk.blocksX || y >= walk.blocksY) continue;
                uint8_t* o = out;
                if (hasAlpha) {
                    const uint16_t endpoint = c->alphaEndpoints.data[alphaIndex];
                    o[0] = static_cast<uint8_t>(endpoint);
                    o[1] = static_cast<uint8_t>(endpoint >> 8);
                    std::memcpy(o + 2,
                                reinterpret_cast<const uint8_t*>(c->alphaSelectors.data + 6 * alphaSel) +
                                    (flip ? 6 : 0),
                                6);
                    o += 8;
                }
                bool differential = true;
                for (int k = 0; k < 3; ++k) {
                    const int a = static_cast<int>((e0 >> (8 * k)) & 0xFF),
                              b = static_cast<int>((e1 >> (8 * k)) & 0xFF);
                    // Differential mode stores b - a in three signed bits, so all three channels
                    // must lie in -4 to 3; otherwise the block drops to four bits per channel.
                    if (!(a + 3 >= b && b + 4 >= a)) differential = false;
                }
                for (int k = 0; k < 3; ++k) {
                    const uint32_t a = (e0 >> (8 * k)) & 0xFF, b = (e1 >> (8 * k)) & 0xFF;
                    // With a = 20 and b = 18 the byte is 160 | (-2 & 7) = 0xA6. With b = 28 the
                    // step of 8 does not fit, and dropping the low bits gives 0xA0 | 14 = 0xAE.
                    o[k] = static_cast<uint8_t>(differential ? (a << 3) | ((b - a) & 7)
                                                             : ((a << 3) & 0xF0) | (b >> 1));
                }
                o[3] =
                    static_cast<uint8_t>((e0 >> 24) << 5 | (e1 >> 24) << 2 | (differential ? 2u : 0u) | flip);
                Put32(o + 4, c->colorSelectors.data[2 * colorSel + flip]);
            }
        }
    }
    return true;
}

}  // namespace

// Maps linear 0, 1, 2, 3 to BC1 codes 0, 2, 3, 1, since BC1 gives codes 0 and 1 to the endpoints.
// All sixteen pairs are converted at once, and the masks drop bits shifted in from a neighbouring
// pair. The byte 0xE4 becomes 0x78.
uint32_t CrnDxtSelectorsFromLinear(uint32_t s) {
    return ((s ^ (s << 1)) & 0xAAAAAAAAu) | ((s >> 1) & 0x55555555u);
}

CrnUnpackContext* CrnDecoder_BeginUnpack(const uint8_t* data, uint32_t length) {
    if (data == nullptr || length < 62) return nullptr;
    void* block = CrnMemory_Reallocate(nullptr, sizeof(CrnUnpackContext), nullptr, false);
    if (block == nullptr) return nullptr;
    auto* context = new (block) CrnUnpackContext();
    if (!Initialise(context, data, length)) {
        CrnDecoder_EndUnpack(context);
        return nullptr;
    }
    return context;
}

// Mirrors the placement new in CrnDecoder_BeginUnpack: the destructor is called by hand, then the
// block goes back to CrnMemory_Reallocate with size 0.
void CrnDecoder_EndUnpack(CrnUnpackContext* context) {
    if (context == nullptr) return;
    context->magic = 0;
    context->~CrnUnpackContext();
    CrnMemory_Reallocate(context, 0, nullptr, false);
}

// Finds a level's bytes from the offset table. A level runs to the start of the next one, and the
// last to the end of the file, so an offset that does not increase makes the call fail.
bool CrnDecoder_UnpackLevelAt(CrnUnpackContext* context, void* const* faceDestinations,
                              uint32_t destinationCount, uint32_t destinationSize, uint32_t rowPitch,
                              uint32_t level) {
    if (context == nullptr || context->magic != kCrnContextMagic || level >= kCrnMaxLevels) return false;
    const CrnHeader& header = context->header;
    if (level >= header.LevelCount() || !CrnHeader_LevelTableFits(header, context->length)) return false;
    const uint32_t start = header.LevelOffset(level);
    const uint32_t end = level + 1 < header.LevelCount() ? header.LevelOffset(level + 1) : context->length;
    if (start >= end || end > context->length) return false;
    return CrnDecoder_UnpackLevel(context, context->data + start, end - start, faceDestinations,
                                  destinationCount, destinationSize, rowPitch, level);
}

// Decodes one level of every face from stream. faceDestinations needs a non-null pointer for each
// face in the file, and destinationSize is the room behind each pointer.
bool CrnDecoder_UnpackLevel(CrnUnpackContext* context, const uint8_t* stream, uint32_t streamSize,
                            void* const* faceDestinations, uint32_t destinationCount,
                            uint32_t destinationSize, uint32_t rowPitch, uint32_t level) {
    if (context == nullptr || context->magic != kCrnContextMagic || !context->hasHeader ||
        level >= kCrnMaxLevels)
        return false;
    const CrnHeader& header = context->header;
    const uint32_t faceCount = header.FaceCount();
    if (faceCount == 0 || faceCount > kCrnMaxFaces || faceCount > destinationCount ||
        faceDestinations == nullptr)
        return false;
    const uint32_t formatId = header.FormatId();
    const uint32_t blockBytes = CrnFormatBlockBytes(formatId);
    const uint32_t w = std::max(header.Width() >> level, 1u), h = std::max(header.Height() >> level, 1u);
    LevelWalk walk{(w + 3) >> 2, (h + 3) >> 2, 0, 0, blockBytes, rowPitch};
    // A 4x4 level has one real block but is padded to a 2x2 group: four blocks are read and one is
    // written.
    walk.paddedX = (walk.blocksX + 1) & ~1u;
    walk.paddedY = (walk.blocksY + 1) & ~1u;
    const uint32_t minPitch = walk.blocksX * blockBytes;
    if (rowPitch == 0)
        walk.pitch = minPitch;
    else if (rowPitch < minPitch || (rowPitch & 3) != 0)
        return false;
    // Multiplied in 64 bits so that a large pitch cannot wrap round to a small product and pass
    // the check.
    if (uint64_t{walk.blocksY} * walk.pitch > destinationSize || streamSize == 0) return false;
    if (formatId == 1 || blockBytes == 0) return false;
    for (uint32_t f = 0; f < faceCount; ++f)
        if (faceDestinations[f] == nullptr) return false;
    const bool etc = CrnFormatIsEtc(formatId);
    const uint32_t bufferEntries = etc ? 2 * walk.paddedX : walk.paddedX;
    if (context->blockBuffer.size < bufferEntries && !context->blockBuffer.Resize(bufferEntries))
        return false;
    if (!CrnBitReader_Start(&context->reader, stream, streamSize)) return false;
    // The walk writes whole padded rows only when the row is real; the padding
    // row (y >= blocksY) and column are decoded but not written. Each face's
    // last real row ends within blocksY x pitch, so the checks above bound it.
    return etc ? UnpackEtc(context, walk, faceDestinations, faceCount, formatId)
               : UnpackDxt(context, walk, faceDestinations, faceCount, formatId);
}

}  // namespace orrery
