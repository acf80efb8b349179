#pragma once
// One CRN file in decoded form: its Huffman models and four palettes, from
// which each mip level's stream of palette references is turned into GPU
// blocks (DXT1, DXT5, BC4/BC5 alpha blocks, ETC1, ETC2 with EAC alpha) for
// every face. A context is used by one thread at a time.
#include <cstddef>
#include <cstdint>

#include "image/crn/crn_header.h"
#include "image/crn/crn_huffman.h"

namespace orrery {

inline constexpr uint32_t kCrnContextMagic = 0x1EF9CABD;

struct CrnBlockBufferEntry {
    uint16_t reference;
    uint16_t colorIndex;
    uint16_t alphaIndex0;
    uint16_t alphaIndex1;
};

struct CrnUnpackContext {
    uint32_t magic = kCrnContextMagic;
    const uint8_t* data = nullptr;  // not copied; the caller keeps it alive
    uint32_t length = 0;
    CrnHeader header{nullptr};
    bool hasHeader = false;
    CrnBitReader reader;
    CrnHuffmanModel referenceModel;
    CrnHuffmanModel colorDeltaModel;
    CrnHuffmanModel alphaDeltaModel;
    CrnHuffmanModel colorSelectorModel;
    CrnHuffmanModel alphaSelectorModel;
    CrnArray<uint32_t> colorEndpoints;
    CrnArray<uint32_t> colorSelectors;  // two per entry for ETC formats
    CrnArray<uint16_t> alphaEndpoints;
    CrnArray<uint16_t> alphaSelectors;  // three per entry for DXT5 alpha, six for EAC
    CrnArray<CrnBlockBufferEntry> blockBuffer;
};

// Null when data is null, length is below 62, memory is refused or the file
// fails the header, section or palette checks.
CrnUnpackContext* CrnDecoder_BeginUnpack(const uint8_t* data, uint32_t length);
// faceDestinations holds destinationCount pointers, each with destinationSize
// bytes; the header's face count must be 1 to 6 and at most destinationCount.
// A row pitch of 0 means blocks across x block bytes; any other must be at
// least that and a multiple of 4.
bool CrnDecoder_UnpackLevelAt(CrnUnpackContext* context, void* const* faceDestinations,
                              uint32_t destinationCount, uint32_t destinationSize, uint32_t rowPitch,
                              uint32_t level);
bool CrnDecoder_UnpackLevel(CrnUnpackContext* context, const uint8_t* stream, uint32_t streamSize,
                            void* const* faceDestinations, uint32_t destinationCount,
                            uint32_t destinationSize, uint32_t rowPitch, uint32_t level);
void CrnDecoder_EndUnpack(CrnUnpackContext* context);

// The DXT colour selector transform of one palette entry: sixteen 2-bit
// linear selectors into DXT1 selector order.
uint32_t CrnDxtSelectorsFromLinear(uint32_t linear);

}  // namespace orrery
