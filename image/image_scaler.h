#pragma once
// Scaled blits: the resampling happens in one scale format; source rows are
// converted into it, each destination row is resampled by a row scaler, and
// the result converted into the destination format. Float-flagged formats
// always scale bilinearly in their own format.
#include <cstdint>
#include <span>

#include "image/conversion_chain.h"
#include "image/image_desc.h"

namespace orrery {

struct ScalerTableEntry {
    uint32_t formatCode;
    RowFn scaler;
};

// Indexed by pixel size in bytes minus 1; sizes 5 and 7 have none.
extern const RowFn NearestScalerTable[8];
std::span<const ScalerTableEntry> BilinearScalerTable();
std::span<const ScalerTableEntry> FloatScalerTable();
// Formats to scale in, in order of preference.
extern const uint32_t scaleFormatPreference[18];

// Mode 0: the direct converter; 1: the nearest scaler for the code's pixel
// size; 2: the bilinear scaler of the code; otherwise, or without an entry,
// the null pair.
RowConverter ScalerFor(uint32_t code, uint32_t code2, uint32_t mode);

// src and dst differ in size; mode 1 or 2. Writes all of dst, or (when a
// converter, the scaler or a scratch block is missing) logs an error and
// leaves dst untouched.
void ConvertImagePixels(const ImageDesc& src, const ImageDesc& dst, uint32_t mode);
// Either format float-flagged: bilinear in the float format, through a
// temporary image when only one side is float.
void ScaleFloatFormatImage(const ImageDesc& src, const ImageDesc& dst);
// Both images in the same float-flagged format; otherwise logs and writes
// nothing.
void ScaleImageFloatBilinear(const ImageDesc& src, const ImageDesc& dst);

}  // namespace orrery
