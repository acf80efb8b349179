#pragma once
// Which row function turns a row of one pixel layout directly into a row of
// another. Texture format codes map to one of 35 layout ids through
// PixelFormatIdTable; PixelConverterMatrix holds one cell per (source id,
// destination id) pair, row = source. Both are filled once, inside the
// one-time initialisation of BlitImage, and are read-only afterwards.
#include <cstddef>
#include <cstdint>

#include "image/image_desc.h"

namespace orrery {

// 1..35 names a layout, 0 none; the matrix is dimensioned for 36 ids (id 36
// is never assigned).
using PixelFormatId = uint8_t;
inline constexpr uint32_t kPixelFormatIdLimit = 36;
inline constexpr uint32_t kPixelConverterCellCount = kPixelFormatIdLimit * kPixelFormatIdLimit;

struct PixelConverterCell {
    RowFn rowFn;      // null: no direct converter
    RowFn fastRowFn;  // converts whole groups of blockPixels, as rowFn would
    uint8_t blockPixels;
    uint8_t marginBytes;  // bytes fastRowFn may touch past its pixels
};
static_assert(offsetof(PixelConverterCell, rowFn) == 0);
static_assert(offsetof(PixelConverterCell, fastRowFn) == 8);
static_assert(offsetof(PixelConverterCell, blockPixels) == 16);
static_assert(offsetof(PixelConverterCell, marginBytes) == 17);
static_assert(sizeof(PixelConverterCell) == 24);

extern PixelFormatId PixelFormatIdTable[152];
extern PixelConverterCell PixelConverterMatrix[kPixelConverterCellCount];

// Stores the 35 code -> id assignments.
void PixelFormatIdTable_Fill();
// Stores the 334 cells; needs PixelFormatIdTable filled first.
void RegisterPixelConverters();

// The one-time initialisation: fills the id table, then the matrix, exactly
// once per process; concurrent first callers wait until it has completed.
// Every path that may be first to need the matrix calls this. A failure of
// the once guard ends the process.
void PixelConverters_InitOnce();
// How many times the matrix has been filled (1 once initialised).
uint32_t PixelConverters_RegistrationCount();

// Zero-based id (the table entry minus one) for codes 1..151, -1 otherwise
// or when the code has no layout.
int32_t PixelFormatId_Of(uint32_t code);

}  // namespace orrery
