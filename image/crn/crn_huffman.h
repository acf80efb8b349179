#pragma once
// The entropy coding of CRN sections: an MSB-first bit reader that reads
// zeros past the end of its section, canonical Huffman models transmitted as
// code lengths, and the decode tables that make symbol decoding one lookup
// for codes of up to 11 bits. Working memory comes from the C heap.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>

namespace orrery {

// Resizes a C-heap block: null pointer allocates, 0 bytes frees. Requests are
// rounded up to a multiple of 4 (0 becomes 4) and refused above 0x7FFF0000;
// a misaligned block, a refused size or a failed heap call writes one
// diagnostic line and answers null. `actualSize` receives the block's size.
void* CrnMemory_Reallocate(void* pointer, size_t bytes, size_t* actualSize, bool mayMove);

// A growable array of trivially copyable elements over CrnMemory_Reallocate;
// growing zero-fills the new elements.
template <class T>
struct CrnArray {
    T* data = nullptr;
    uint32_t size = 0;
    uint32_t capacity = 0;
    bool failed = false;

    CrnArray() = default;
    CrnArray(const CrnArray&) = delete;
    CrnArray& operator=(const CrnArray&) = delete;
    ~CrnArray() { Release(); }

    void Release() {
        if (data != nullptr) CrnMemory_Reallocate(data, 0, nullptr, false);
        data = nullptr;
        size = capacity = 0;
    }
    // Sets the element count; false (and `failed`) when memory is refused.
    bool Resize(uint32_t count) {
        if (count > capacity) {
            uint64_t want = count;
            if (count == size + 1) {  // one more: round up to a power of two
                want = 1;
                while (want < count) want <<= 1;
            }
            if (want * sizeof(T) > 0x7FFF0000u) {
                failed = true;
                return false;
            }
            size_t actual = 0;
            void* grown = CrnMemory_Reallocate(data, static_cast<size_t>(want * sizeof(T)), &actual, true);
            if (grown == nullptr) {
                failed = true;
                return false;
            }
            data = static_cast<T*>(grown);
            capacity = static_cast<uint32_t>(actual / sizeof(T));
        }
        if (count > size) std::memset(static_cast<void*>(data + size), 0, (count - size) * sizeof(T));
        size = count;
        return true;
    }
};

struct CrnBitReader {
    const uint8_t* start = nullptr;
    const uint8_t* next = nullptr;
    const uint8_t* end = nullptr;
    uint32_t sectionSize = 0;
    uint32_t bitBuffer = 0;  // consumed from the top
    int32_t bitCount = 0;
};

struct CrnDecodeTables {
    uint32_t symbolCount = 0;
    uint32_t totalUsedSymbols = 0;
    uint32_t tableBits = 0;
    uint32_t tableShift = 32;
    uint32_t tableMaxCode = 0;
    uint32_t decodeStartCodeSize = 0;
    uint8_t minCodeSize = 0xFF;
    uint8_t maxCodeSize = 0;
    uint32_t maxCodes[17] = {};
    int32_t valPtrs[17] = {};
    CrnArray<uint32_t> lookup;         // symbol | length << 16; 0xFFFFFFFF empty
    CrnArray<uint16_t> sortedSymbols;  // by code length, then symbol
};

struct CrnHuffmanModel {
    uint32_t symbolCount = 0;
    CrnArray<uint8_t> codeSizes;
    CrnDecodeTables* tables = nullptr;  // created on first build

    CrnHuffmanModel() = default;
    CrnHuffmanModel(const CrnHuffmanModel&) = delete;
    CrnHuffmanModel& operator=(const CrnHuffmanModel&) = delete;
    ~CrnHuffmanModel() { Clear(); }
    void Clear();
};

// Size 0 leaves the reader unchanged and fails.
bool CrnBitReader_Start(CrnBitReader* reader, const uint8_t* data, uint32_t size);
// The next n (1 to 16) bits, most significant first; zeros past the end.
uint32_t CrnBitReader_GetBits(CrnBitReader* reader, uint32_t n);
// The next symbol; 0 for an empty model or a code that points beyond it
// (then nothing is consumed).
uint32_t CrnBitReader_DecodeSymbol(CrnBitReader* reader, const CrnHuffmanModel& model);

bool CrnHuffmanModel_Receive(CrnBitReader* reader, CrnHuffmanModel* model);
// Fails for no symbols, more than 11 table bits, or code lengths that
// over-subscribe the code space (more codes of a length than it has room for).
bool CrnDecodeTables_Build(CrnDecodeTables* tables, uint32_t symbolCount, const uint8_t* codeSizes,
                           uint32_t tableBits);
// Table bits for a model of N symbols: 0 up to 16, else min(1 + ceil(log2 N), 11).
uint32_t CrnTableBitsFor(uint32_t symbolCount);

// The transmission order of the 21 code-length codes.
extern const uint8_t kCrnCodeLengthOrder[21];

}  // namespace orrery
