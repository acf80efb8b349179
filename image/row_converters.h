#pragma once
// The row functions of the pixel converter matrix, grouped by the files that
// build them: integer pairs, pairs with a float or half side, and the
// packed-float / shared-exponent pairs.
#include <cstdint>
#include <span>

#include "image/image_desc.h"

namespace orrery {

struct PixelConverterPair {
    uint32_t srcCode;  // texture format codes of the two layouts
    uint32_t dstCode;
    RowFn rowFn;
};

std::span<const PixelConverterPair> IntegerRowConverterPairs();      // 214 pairs
std::span<const PixelConverterPair> FloatRowConverterPairs();        // 108 pairs
std::span<const PixelConverterPair> PackedFloatRowConverterPairs();  // 12 pairs

// Four-pixel SSE path of the R32F -> ARGB8 cell: converts count / 4 whole
// groups, byte-identical to the scalar row function (NaN included).
void ConvertRowR32FToARGB8Fast(const RowScaleJob* job);

}  // namespace orrery
