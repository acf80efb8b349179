#pragma once
// Row conversion between any two of the 35 pixel layouts: one matrix cell,
// or a chain of two or three cells through intermediate formats with row
// buffers between the stages; and whole-image conversion built on it.
#include <cstdint>

#include "image/image_desc.h"

namespace orrery {

using RowInvoker = void (*)(const RowScaleJob* job, const void* context);

// A callable pair, copied by value; a null invoker means no converter.
struct RowConverter {
    RowInvoker invoker;
    const void* context;
};

inline bool RowConverter_Exists(const RowConverter& converter) { return converter.invoker != nullptr; }
inline void RowConverter_Call(const RowConverter& converter, const RowScaleJob* job) {
    converter.invoker(job, converter.context);
}

// context: the RowFn itself.
void RowConverter_CallDirect(const RowScaleJob* job, const void* rowFn);
// context: a PixelConverterCell; the fast path takes the whole groups.
void RowConverter_CallSplit(const RowScaleJob* job, const void* cell);
// Wraps a row function as a direct converter (null gives the null pair).
RowConverter RowConverter_Direct(RowFn rowFn);

// Owned by the caller for one conversion; release with ConversionChain_FreeBuffers.
struct ConversionChain {
    uint8_t stageCount;  // 0..3
    RowConverter stages[3];
    uint8_t* rowBuffers[2];  // buffer i: output of stage i, input of stage i + 1
    uint32_t bufferPixels;   // capacity every allocated buffer has
    uint8_t bufferPixelBytes[2];
};

struct IntermediateFormats {
    uint32_t first;
    uint32_t second;  // 0: a two-stage chain
};

// The direct matrix cell for two texture format codes, or the null pair.
// Needs the one-time initialisation (PixelConverters_InitOnce) to have run.
RowConverter RowConverterFor(uint32_t srcCode, uint32_t dstCode);
IntermediateFormats PickIntermediateFormats(uint32_t srcCode, uint32_t dstCode);
// Stages are stored even when a lookup found nothing: check with
// ConversionChain_IsComplete before running.
ConversionChain ConverterChainFor(uint32_t srcCode, uint32_t dstCode);
bool ConversionChain_IsComplete(const ConversionChain& chain);
// Runs every stage over one row, growing the row buffers when the row is
// longer than they are. False (nothing written) when a buffer cannot be had.
bool RunConversionJob(ConversionChain* chain, const RowScaleJob* job);
void ConversionChain_FreeBuffers(ConversionChain* chain);

// Converts the overlapping top-left part of two images of different formats;
// logs one error naming both codes (source first) when no chain exists, and
// then writes nothing.
void ConvertImageOrReport(const ImageDesc& src, const ImageDesc& dst);
// The same; false when it wrote nothing because of an error (reported).
bool ConvertImage(const ImageDesc& src, const ImageDesc& dst);

}  // namespace orrery
