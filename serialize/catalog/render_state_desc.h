// The fixed-function render state of a draw as the catalog stores it: eight
// blend targets and the raster, depth and stencil groups, plain data hashed
// over all 108 bytes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace orrery {

struct BlendTargetDesc {
    uint8_t target[7];
    uint8_t padding;
};
static_assert(sizeof(BlendTargetDesc) == 8);

struct RenderStateDesc {
    BlendTargetDesc targets[8];
    uint8_t blendFlagA;
    uint8_t blendFlagB;
    uint8_t padding0[2];
    uint32_t rasterEnum;
    int32_t rasterValue;
    float rasterFloat;
    uint8_t rasterFlagA;
    uint8_t rasterFlagB;
    uint8_t padding1[2];
    uint8_t depthFlag;
    int8_t depthFunc;
    uint8_t stencil[12];
    uint8_t padding2[2];
    int32_t stateValueA;
    uint32_t stateValueB;
};
static_assert(sizeof(RenderStateDesc) == 108);
static_assert(offsetof(RenderStateDesc, rasterEnum) == 68);
static_assert(offsetof(RenderStateDesc, depthFlag) == 84);
static_assert(offsetof(RenderStateDesc, stateValueA) == 100);

// The render state of one draw, as the pass-state code names it.
using RenderStateBlock = RenderStateDesc;

// Leaves the whole description zero.
void RenderStateBlock_Init(RenderStateDesc* desc);

}  // namespace orrery

namespace orrery {

struct BinaryStreamReader;
struct BinaryStreamWriter;

// The default target record of the schema's scratch element.
inline constexpr uint64_t kDefaultBlendTargetWord = 0x000000000100010Full;

// Binary form: 100 bytes when written (see the .cpp for the order).
void RenderStateDesc_BinaryRead(RenderStateDesc* desc, BinaryStreamReader* reader);
void RenderStateDesc_BinaryWrite(const RenderStateDesc* desc, BinaryStreamWriter* writer);
void BlendTarget_BinaryRead(BlendTargetDesc* target, BinaryStreamReader* reader);
void BlendTarget_BinaryWrite(const BlendTargetDesc* target, BinaryStreamWriter* writer);
void StencilGroup_BinaryRead(uint8_t (&stencil)[12], BinaryStreamReader* reader);
void StencilGroup_BinaryWrite(const uint8_t (&stencil)[12], BinaryStreamWriter* writer);

}  // namespace orrery
