/*
 * Moves a render state description to and from the binary stream in one fixed field order. The
 * stream holds no field names here, so the read and write routines must keep the same order,
 * widths and alignment points; changing one means changing the other. Reader failure is sticky:
 * after a failed read, the remaining fields keep the values they had before the call.
 */
#include "serialize/render_state_desc.h"

#include <cstring>

#include "serialize/binary_stream_reader.h"
#include "serialize/binary_stream_writer.h"
#include "serialize/vertex_layout_desc.h"

namespace orrery {

// Clears the whole object, padding included, so desc must point to a complete RenderStateDesc.
void RenderStateBlock_Init(RenderStateDesc* desc) { std::memset(static_cast<void*>(desc), 0, sizeof *desc); }

// Seven bytes per target, no padding between targets.
void BlendTarget_BinaryRead(BlendTargetDesc* target, BinaryStreamReader* reader) {
    for (uint8_t& b : target->target) BinaryStreamReader_Read(reader, &b);
}
void BlendTarget_BinaryWrite(const BlendTargetDesc* target, BinaryStreamWriter* writer) {
    for (uint8_t b : target->target) BinaryStreamWriter_Write(writer, b);
}

// Taking the array by reference fixes its length at 12, so a group of another size does not
// compile.
void StencilGroup_BinaryRead(uint8_t (&stencil)[12], BinaryStreamReader* reader) {
    for (uint8_t& b : stencil) BinaryStreamReader_Read(reader, &b);
}
void StencilGroup_BinaryWrite(const uint8_t (&stencil)[12], BinaryStreamWriter* writer) {
    for (uint8_t b : stencil) BinaryStreamWriter_Write(writer, b);
}

// count, targets, blend flags, align; raster enum (scratch), value, float,
// flags; depth flag and function, align; stencil; value A; value B (scratch).
void RenderStateDesc_BinaryRead(RenderStateDesc* desc, BinaryStreamReader* reader) {
    // Starts at 0 so that a failed read of the count asks for no targets.
    int32_t stored = 0;
    BinaryStreamReader_Read(reader, &stored);
    const uint64_t n = FixedArray_ReadCount(stored, 8);
    // Targets from n up to 8 are not touched, so a shorter stored list leaves their earlier
    // contents in place.
    for (uint64_t i = 0; i < n && !BinaryStreamReader_Failed(reader); ++i)
        BlendTarget_BinaryRead(&desc->targets[i], reader);
    BinaryStreamReader_Read(reader, &desc->blendFlagA);
    BinaryStreamReader_Read(reader, &desc->blendFlagB);
    BinaryStreamReader_Align(reader);
    // The local starts with the current value because a failed read leaves its destination alone;
    // storing it back then changes nothing. stateValueB is handled the same way below.
    uint32_t rasterEnum = desc->rasterEnum;
    BinaryStreamReader_Read(reader, &rasterEnum);
    desc->rasterEnum = rasterEnum;
    BinaryStreamReader_Read(reader, &desc->rasterValue);
    BinaryStreamReader_Read(reader, &desc->rasterFloat);
    BinaryStreamReader_Read(reader, &desc->rasterFlagA);
    BinaryStreamReader_Read(reader, &desc->rasterFlagB);
    BinaryStreamReader_Read(reader, &desc->depthFlag);
    BinaryStreamReader_Read(reader, &desc->depthFunc);
    BinaryStreamReader_Align(reader);
    StencilGroup_BinaryRead(desc->stencil, reader);
    BinaryStreamReader_Read(reader, &desc->stateValueA);
    uint32_t valueB = desc->stateValueB;
    BinaryStreamReader_Read(reader, &valueB);
    desc->stateValueB = valueB;
}

void RenderStateDesc_BinaryWrite(const RenderStateDesc* desc, BinaryStreamWriter* writer) {
    // Must match the number of entries in desc->targets, as the loop writes them all. The explicit
    // int32_t gives the count the width the reader expects; count and targets together take 4 + 8
    // * 7 = 60 bytes.
    BinaryStreamWriter_Write(writer, int32_t{8});
    for (const BlendTargetDesc& target : desc->targets) BlendTarget_BinaryWrite(&target, writer);
    BinaryStreamWriter_Write(writer, desc->blendFlagA);
    BinaryStreamWriter_Write(writer, desc->blendFlagB);
    BinaryStreamWriter_Align(writer);
    BinaryStreamWriter_Write(writer, desc->rasterEnum);
    BinaryStreamWriter_Write(writer, desc->rasterValue);
    BinaryStreamWriter_Write(writer, desc->rasterFloat);
    BinaryStreamWriter_Write(writer, desc->rasterFlagA);
    BinaryStreamWriter_Write(writer, desc->rasterFlagB);
    BinaryStreamWriter_Write(writer, desc->depthFlag);
    BinaryStreamWriter_Write(writer, desc->depthFunc);
    BinaryStreamWriter_Align(writer);
    StencilGroup_BinaryWrite(desc->stencil, writer);
    BinaryStreamWriter_Write(writer, desc->stateValueA);
    BinaryStreamWriter_Write(writer, desc->stateValueB);
}

}  // namespace orrery
