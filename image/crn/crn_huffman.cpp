/*
 * Turns a bit stream into symbols by canonical Huffman coding. A reader is started on one section;
 * CrnHuffmanModel_Receive then reads a small model of code-length codes, decodes the real model's
 * code lengths with it, and builds decode tables from them. Symbol decoding and plain bit reads
 * share the reader's position, so they can be mixed but must follow the order of the stream.
 * Tables and arrays live on the C heap through CrnMemory_Reallocate, and the model owns them until
 * Clear.
 */
#include "image/crn/crn_huffman.h"

#include <malloc.h>

#include <cstdio>
#include <cstdlib>

namespace orrery {

namespace {

constexpr size_t kMaxRequest = 0x7FFF0000u;

void Diagnostic(const char* reason) { std::fprintf(stderr, "%s(2000): crn: %s\n", __FILE__, reason); }

}  // namespace

const uint8_t kCrnCodeLengthOrder[21] = {16, 17, 18, 19, 0,  8, 7,  9, 6,  10, 5,
                                         11, 4,  12, 3,  13, 2, 14, 1, 15, 20};

// Null also answers a successful free, so callers must tell the two apart by the size they asked
// for. When realloc fails or moving is not allowed, the old block stays valid and still belongs to
// the caller.
void* CrnMemory_Reallocate(void* pointer, size_t bytes, size_t* actualSize, bool mayMove) {
    if (pointer != nullptr && (reinterpret_cast<uintptr_t>(pointer) & 7) != 0) {
        Diagnostic("misaligned block");
        return nullptr;
    }
    if (bytes == 0) {
        std::free(pointer);
        if (actualSize != nullptr) *actualSize = 0;
        return nullptr;
    }
    if (bytes > kMaxRequest) {
        Diagnostic("request too large");
        return nullptr;
    }
    // 5 becomes 8. The limit is itself a multiple of 4, so rounding can't pass it.
    bytes = (bytes + 3) & ~size_t{3};
    void* block = nullptr;
    if (pointer == nullptr) {
        block = std::malloc(bytes);
    } else {
        // The C heap has no resize-in-place call of its own; a block that is
        // already large enough stays where it is.
        if (malloc_usable_size(pointer) >= bytes) {
            block = pointer;
        } else if (mayMove) {
            block = std::realloc(pointer, bytes);
        }
    }
    if (block == nullptr) {
        Diagnostic("out of memory");
        return nullptr;
    }
    const size_t actual = malloc_usable_size(block);
    if (actual < bytes) {
        Diagnostic("out of memory");
        return nullptr;
    }
    if (actualSize != nullptr) *actualSize = actual;
    return block;
}

void CrnHuffmanModel::Clear() {
    symbolCount = 0;
    codeSizes.Release();
    // The tables were built by placement new in a raw block, so their destructor must be run by
    // hand to release the two arrays inside before the block itself is freed.
    if (tables != nullptr) {
        tables->~CrnDecodeTables();
        CrnMemory_Reallocate(tables, 0, nullptr, false);
        tables = nullptr;
    }
}

bool CrnBitReader_Start(CrnBitReader* reader, const uint8_t* data, uint32_t size) {
    if (size == 0) return false;
    reader->start = reader->next = data;
    reader->end = data + size;
    reader->sectionSize = size;
    reader->bitBuffer = 0;
    reader->bitCount = 0;
    return true;
}

namespace {
uint32_t NextByte(CrnBitReader* reader) { return reader->next < reader->end ? *reader->next++ : 0u; }
}  // namespace

uint32_t CrnBitReader_GetBits(CrnBitReader* reader, uint32_t n) {
    while (reader->bitCount < static_cast<int32_t>(n)) {
        const uint32_t byte = NextByte(reader);
        reader->bitCount += 8;
        // New bytes go just below the bits already held: with 4 held, the count becomes 12 and the
        // byte is shifted up by 20.
        reader->bitBuffer |= byte << (32 - reader->bitCount);
    }
    const uint32_t result = reader->bitBuffer >> (32 - n);
    reader->bitBuffer = n == 32 ? 0 : reader->bitBuffer << n;
    reader->bitCount -= static_cast<int32_t>(n);
    return result;
}

uint32_t CrnBitReader_DecodeSymbol(CrnBitReader* reader, const CrnHuffmanModel& model) {
    const CrnDecodeTables* t = model.tables;
    if (t == nullptr || model.symbolCount == 0) return 0;
    // Leaves 16 to 31 bits in the buffer, enough for the longest code of 16 bits.
    if (reader->bitCount < 24) {
        if (reader->bitCount < 16) {
            const uint32_t b0 = NextByte(reader), b1 = NextByte(reader);
            reader->bitCount += 16;
            reader->bitBuffer |= (b0 << 8 | b1) << (32 - reader->bitCount);
        } else {
            reader->bitCount += 8;
            reader->bitBuffer |= NextByte(reader) << (32 - reader->bitCount);
        }
    }
    // The + 1 matches the one built into maxCodes, where 0 marks an unused length: k is at least
    // 1, so the search passes over such lengths, and a tableMaxCode of 0 turns the lookup off.
    const uint32_t k = (reader->bitBuffer >> 16) + 1;
    uint32_t symbol, length;
    if (k <= t->tableMaxCode) {
        const uint32_t e = t->lookup.data[reader->bitBuffer >> (32 - t->tableBits)];
        if (e == 0xFFFFFFFFu) return 0;
        symbol = e & 0xFFFF;
        length = e >> 16;
    } else {
        length = t->decodeStartCodeSize;
        while (k > t->maxCodes[length - 1]) ++length;
        // Length 17 is the sentinel: its value pointer puts the index past every model.
        const int64_t index =
            int64_t{t->valPtrs[length - 1]} + (length >= 32 ? 0 : (reader->bitBuffer >> (32 - length)));
        if (length > 16 || index < 0 || index >= model.symbolCount || index >= t->sortedSymbols.size)
            return 0;
        symbol = t->sortedSymbols.data[index];
    }
    reader->bitBuffer <<= length;
    reader->bitCount -= static_cast<int32_t>(length);
    return symbol;
}

// One bit more than the symbol count needs, up to the cap: 17 gives 6, 300 gives 10, 1024 and
// above give 11.
uint32_t CrnTableBitsFor(uint32_t n) {
    if (n <= 16) return 0;
    uint32_t bits = 0;
    while ((1u << bits) < n) ++bits;
    return bits + 1 < 11 ? bits + 1 : 11;
}

bool CrnDecodeTables_Build(CrnDecodeTables* t, uint32_t n, const uint8_t* codeSizes, uint32_t tableBits) {
    if (n == 0 || tableBits >= 12) return false;
    uint32_t counts[17] = {};
    for (uint32_t i = 0; i < n; ++i)
        if (codeSizes[i] <= 16) ++counts[codeSizes[i]];
    uint32_t firstCode[17] = {}, sortPos[17] = {};
    uint32_t code = 0, used = 0;
    uint8_t minLength = 0xFF, maxLength = 0;
    for (uint32_t L = 1; L <= 16; ++L) {
        const uint32_t nl = counts[L];
        if (nl != 0) {
            // Codes of this length must fit in its 2^L values, or lookups would
            // land outside the tables.
            if (code + nl > (1u << L)) return false;
            firstCode[L] = code;
            // The last code of this length, padded with ones to 16 bits, plus 1. For lengths {1,
            // 2, 2} the codes are 0, 10 and 11, giving 0x8000 for length 1 and 0x10000 for length
            // 2.
            t->maxCodes[L - 1] = 1 + (((code + nl - 1) << (16 - L)) | ((1u << (16 - L)) - 1));
            t->valPtrs[L - 1] = static_cast<int32_t>(used);
            sortPos[L] = used;
            code += nl;
            used += nl;
            if (L < minLength) minLength = static_cast<uint8_t>(L);
            if (L > maxLength) maxLength = static_cast<uint8_t>(L);
        } else {
            t->maxCodes[L - 1] = 0;
        }
        code <<= 1;
    }
    t->symbolCount = n;
    t->totalUsedSymbols = used;
    if (used > t->sortedSymbols.capacity || t->sortedSymbols.data == nullptr) {
        if (!t->sortedSymbols.Resize(used == 0 ? 1 : used)) return false;
    }
    t->sortedSymbols.size = used;
    t->minCodeSize = minLength;
    t->maxCodeSize = maxLength;
    // sortPos advances as it is used, so symbols of equal length stay in ascending order, the
    // order in which canonical codes are handed out.
    for (uint32_t s = 0; s < n; ++s) {
        const uint32_t L = codeSizes[s];
        if (L >= 1 && L <= 16) t->sortedSymbols.data[sortPos[L]++] = static_cast<uint16_t>(s);
    }
    uint32_t T = tableBits;
    // With T = 0 tableMaxCode stays 0 and decoding goes by the length search alone.
    if (T <= minLength) T = 0;
    if (T > 0) {
        if (!t->lookup.Resize(1u << T)) return false;
        for (uint32_t i = 0; i < (1u << T); ++i) t->lookup.data[i] = 0xFFFFFFFFu;
        uint32_t nextCode[17];
        std::memcpy(nextCode, firstCode, sizeof nextCode);
        for (uint32_t s = 0; s < n; ++s) {
            const uint32_t L = codeSizes[s];
            if (L == 0 || L > T) continue;
            const uint32_t c = nextCode[L]++;
            // A code shorter than T owns all the indexes that start with it. With T = 10, the
            // nine-bit code 258 fills entries 516 and 517.
            for (uint32_t j = 0; j < (1u << (T - L)); ++j) t->lookup.data[(c << (T - L)) + j] = s | L << 16;
        }
    }
    // From here on valPtrs plus a code gives its place in sortedSymbols. For lengths {1, 2, 2},
    // length 2 gets 1 - 2 = -1, so code 10 (value 2) lands on index 1.
    for (uint32_t L = 1; L <= 16; ++L)
        if (counts[L] != 0) t->valPtrs[L - 1] -= static_cast<int32_t>(firstCode[L]);
    t->tableMaxCode = 0;
    t->decodeStartCodeSize = minLength;
    if (T > 0) {
        int32_t largest = -1;
        for (uint32_t L = 1; L <= T; ++L)
            if (counts[L] != 0) largest = static_cast<int32_t>(L);
        if (largest > 0) {
            t->tableMaxCode = t->maxCodes[largest - 1];
            uint32_t start = T + 1;
            for (uint32_t L = T + 1; L <= 16; ++L)
                if (counts[L] != 0) {
                    start = L;
                    break;
                }
            t->decodeStartCodeSize = start;
        }
    }
    // With no used symbol minLength is still 0xFF; starting at the sentinel then makes each decode
    // answer 0.
    if (t->decodeStartCodeSize == 0 || t->decodeStartCodeSize > 17) t->decodeStartCodeSize = 17;
    t->maxCodes[16] = 0xFFFFFFFFu;
    t->valPtrs[16] = 0xFFFFF;
    t->tableBits = T;
    t->tableShift = 32 - T;
    return true;
}

namespace {

bool BuildModel(CrnHuffmanModel* model, uint32_t n) {
    if (model->tables == nullptr) {
        void* block = CrnMemory_Reallocate(nullptr, sizeof(CrnDecodeTables), nullptr, false);
        if (block == nullptr) return false;
        model->tables = new (block) CrnDecodeTables();
    }
    model->symbolCount = n;
    return CrnDecodeTables_Build(model->tables, n, model->codeSizes.data, CrnTableBitsFor(n));
}

}  // namespace

bool CrnHuffmanModel_Receive(CrnBitReader* reader, CrnHuffmanModel* model) {
    const uint32_t n = CrnBitReader_GetBits(reader, 14);
    if (n == 0) {
        model->Clear();
        return true;
    }
    // Shrinking to 0 first makes the second Resize zero the whole array, which the zero runs below
    // rely on when a model is received again.
    if (!model->codeSizes.Resize(0) || !model->codeSizes.Resize(n)) return false;
    const uint32_t m = CrnBitReader_GetBits(reader, 5);
    if (m < 1 || m > 21) return false;
    CrnHuffmanModel lengths;
    if (!lengths.codeSizes.Resize(21)) return false;
    for (uint32_t i = 0; i < m; ++i)
        lengths.codeSizes.data[kCrnCodeLengthOrder[i]] =
            static_cast<uint8_t>(CrnBitReader_GetBits(reader, 3));
    if (!BuildModel(&lengths, 21)) return false;
    uint8_t* sizes = model->codeSizes.data;
    uint32_t p = 0;
    // Each pass moves p forward or fails, so the loop ends even when the section has run out and
    // the reader yields zeros.
    while (p < n) {
        const uint32_t c = CrnBitReader_DecodeSymbol(reader, lengths);
        if (c <= 16) {
            sizes[p++] = static_cast<uint8_t>(c);
        } else if (c == 17 || c == 18) {
            // Symbol 17 stands for 3 to 10 unused symbols, 18 for 11 to 138.
            const uint32_t run =
                c == 17 ? CrnBitReader_GetBits(reader, 3) + 3 : CrnBitReader_GetBits(reader, 7) + 11;
            if (run > n - p) return false;
            p += run;  // already zero
        } else if (c == 19 || c == 20) {
            // Symbol 19 repeats the previous size 3 to 6 times, 20 repeats it 7 to 70 times.
            const uint32_t run =
                c == 19 ? CrnBitReader_GetBits(reader, 2) + 3 : CrnBitReader_GetBits(reader, 6) + 7;
            if (p == 0 || run > n - p || sizes[p - 1] == 0) return false;
            for (uint32_t i = 0; i < run; ++i, ++p) sizes[p] = sizes[p - 1];
        } else {
            return false;
        }
    }
    return BuildModel(model, n);
}

}  // namespace orrery
