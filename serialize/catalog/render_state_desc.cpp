/*
 * Moves a render state between memory and its stored forms. One template lists the fields in
 * stored order, and the public functions run it with a transfer object for schema building,
 * checked reading, binary reading or binary writing. A field added, dropped or moved there
 * therefore changes all four together. Blend targets and the stencil group have templates of their
 * own, which also serve the narrower binary functions.
 */
#include "serialize/catalog/render_state_desc.h"

#include <cstring>

#include "serialize/streams/binary_stream_reader.h"
#include "serialize/streams/binary_stream_writer.h"
#include "serialize/catalog/catalog_checked_read.h"
#include "serialize/catalog/catalog_schema.h"
#include "serialize/transfer/transfer.h"
#include "serialize/catalog/vertex_layout_desc.h"

namespace orrery {

// Clears the padding as well, which matters because the description is hashed over all its bytes
// and reads never fill the padding.
void RenderStateBlock_Init(RenderStateDesc* desc) { std::memset(static_cast<void*>(desc), 0, sizeof *desc); }

namespace {

// These names go into the schema and are what the checked reader looks fields up by, so changing
// the text changes which stored data matches.
constexpr const char* kTargetNames[7] = {"target0", "target1", "target2", "target3",
                                         "target4", "target5", "target6"};
constexpr const char* kStencilNames[12] = {"stencil0", "stencil1", "stencil2",  "stencil3",
                                           "stencil4", "stencil5", "stencil6",  "stencil7",
                                           "stencil8", "stencil9", "stencil10", "stencil11"};

// Seven bytes per target, no padding between targets.
template <class T>
void BlendTarget_Transfer(BlendTargetDesc& target, T& t) {
    for (int i = 0; i < 7; ++i) t.Field(kTargetNames[i], target.target[i]);
}

template <class T>
void Stencil_Transfer(uint8_t (&stencil)[12], T& t) {
    for (int i = 0; i < 12; ++i) t.Field(kStencilNames[i], stencil[i]);
}

// The 7 is the stored size of a target, one less than its size in memory, because the padding byte
// is not transferred.
const auto kBlendTargetElement = MakeRecordElement<BlendTargetDesc>(
    catalog_type::kBlendTarget, 7, [](BlendTargetDesc& target, auto& t) { BlendTarget_Transfer(target, t); });

// Four groups in the schema (blend, raster, depth, stencil) over a flat
// binary form: targets, blend flags, padding; raster; depth, padding;
// stencil; the two state values.
template <class T>
void RenderStateDesc_Transfer(RenderStateDesc& d, T& t) {
    // Written offsets: the count takes 4 bytes and eight targets 56, so the two flags sit at 60
    // and 61 and the alignment pads 62 to 64.
    t.Struct("blend", catalog_type::kGroup, d, [&] {
        t.FixedArray("targets", catalog_type::kFixedArray, d.targets, 8, kBlendTargetElement, false);
        t.Field("blendFlagA", d.blendFlagA);
        t.Field("blendFlagB", d.blendFlagB);
        t.Align();
    });
    // No alignment closes this group: it runs from 64 to 78, and the depth flag follows directly
    // at 78, although memory has two padding bytes there.
    t.Struct("raster", catalog_type::kGroup, d, [&] {
        t.template With<EnumAsInt32Codec>("rasterEnum", d.rasterEnum);
        t.Field("rasterValue", d.rasterValue);
        t.Field("rasterFloat", d.rasterFloat);
        t.Field("rasterFlagA", d.rasterFlagA);
        t.Field("rasterFlagB", d.rasterFlagB);
    });
    t.Struct("depth", catalog_type::kGroup, d, [&] {
        t.Field("depthFlag", d.depthFlag);
        t.Field("depthFunc", d.depthFunc);
        // Depth ends at 80 in a full record, so this adds nothing there. The stencil bytes then
        // fill 80 to 92 and the two state values end the record at 100.
        t.Align();
    });
    t.Struct("stencil", catalog_type::kGroup, d.stencil, [&] { Stencil_Transfer(d.stencil, t); });
    t.Field("stateValueA", d.stateValueA);
    t.template With<EnumAsInt32Codec>("stateValueB", d.stateValueB);
}

}  // namespace

void BlendTarget_BinaryRead(BlendTargetDesc* target, BinaryStreamReader* r) {
    BinaryReadTransfer t{r};
    BlendTarget_Transfer(*target, t);
}
void BlendTarget_BinaryWrite(const BlendTargetDesc* target, BinaryStreamWriter* w) {
    BinaryWriteTransfer t{w};
    // The shared template takes a mutable reference so that reads can use it too; the cast is
    // sound only while the write transfer leaves the fields unchanged.
    BlendTarget_Transfer(*const_cast<BlendTargetDesc*>(target), t);
}
void StencilGroup_BinaryRead(uint8_t (&stencil)[12], BinaryStreamReader* r) {
    BinaryReadTransfer t{r};
    Stencil_Transfer(stencil, t);
}
void StencilGroup_BinaryWrite(const uint8_t (&stencil)[12], BinaryStreamWriter* w) {
    BinaryWriteTransfer t{w};
    Stencil_Transfer(const_cast<uint8_t(&)[12]>(stencil), t);
}

void RenderStateDesc_SchemaTransfer(const RenderStateDesc* desc, SchemaTreeWriter* w) {
    SchemaTransfer t{w};
    RenderStateDesc_Transfer(*const_cast<RenderStateDesc*>(desc), t);
}
void RenderStateDesc_CheckedRead(RenderStateDesc* desc, CheckedFieldReader* r) {
    CheckedReadTransfer t{r};
    RenderStateDesc_Transfer(*desc, t);
}
void RenderStateDesc_BinaryRead(RenderStateDesc* desc, BinaryStreamReader* r) {
    BinaryReadTransfer t{r};
    RenderStateDesc_Transfer(*desc, t);
}
void RenderStateDesc_BinaryWrite(const RenderStateDesc* desc, BinaryStreamWriter* w) {
    BinaryWriteTransfer t{w};
    RenderStateDesc_Transfer(*const_cast<RenderStateDesc*>(desc), t);
}

}  // namespace orrery
