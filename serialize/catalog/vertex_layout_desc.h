// The vertex layout and render-pass descriptions a pipeline state catalog
// stores once each: plain fixed-size records hashed over all their bytes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace orrery {

struct VertexChannelDesc {
    uint8_t stream;
    uint8_t offset;
    uint8_t format;
    uint8_t dimension;
};
static_assert(sizeof(VertexChannelDesc) == 4);

inline constexpr uint32_t kVertexLayoutChannelCount = 14;
inline constexpr uint32_t kVertexLayoutStreamCount = 8;

struct VertexLayoutDesc {
    VertexChannelDesc channels[kVertexLayoutChannelCount];
    uint8_t streamBytes[kVertexLayoutStreamCount];
    int32_t layoutValue;
};
static_assert(sizeof(VertexLayoutDesc) == 68);
static_assert(offsetof(VertexLayoutDesc, streamBytes) == 56);
static_assert(alignof(VertexLayoutDesc) == 4);

struct AttachmentDesc {
    uint32_t format;
    uint8_t flagA;
    uint8_t flagB;
    uint8_t byteA;
    uint8_t byteB;
    uint8_t byteC;
    uint8_t padding[3];
};
static_assert(sizeof(AttachmentDesc) == 12);

struct IndexList8 {
    int32_t entries[8];
    int32_t used;
};
static_assert(sizeof(IndexList8) == 36);

struct SubpassDesc {
    IndexList8 listA;
    IndexList8 listB;
    uint32_t subpassValue;
};
static_assert(sizeof(SubpassDesc) == 76);

inline constexpr uint32_t kRenderPassAttachments = 8;
inline constexpr uint32_t kRenderPassSubpasses = 16;

struct RenderPassDesc {
    AttachmentDesc attachments[kRenderPassAttachments];
    SubpassDesc subpasses[kRenderPassSubpasses];
    int32_t passValues[7];  // passValueA ... passValueG
    uint8_t passFlag;
    uint8_t padding[3];
};
static_assert(sizeof(RenderPassDesc) == 1344);
static_assert(offsetof(RenderPassDesc, subpasses) == 96);
static_assert(offsetof(RenderPassDesc, passValues) == 1312);

// Leaves the whole description zero.
void RenderPassDesc_Init(RenderPassDesc* desc);

// The names the pass-state code gives these records.
using VertexLayoutRecord = VertexLayoutDesc;
using PassLayoutRecord = RenderPassDesc;
inline void PassLayoutRecord_Init(PassLayoutRecord* record) { RenderPassDesc_Init(record); }

}  // namespace orrery

#include "core/containers/labeled_array.h"
#include "serialize/transfer/transfer.h"

namespace orrery {

struct BinaryStreamReader;
struct BinaryStreamWriter;

// Binary forms. Fixed-capacity arrays are stored as a 32-bit count and the
// elements: writers store the capacity, readers take at most the capacity.
// Record arrays read min(count, capacity) elements (a negative count, taken
// as unsigned, reads the capacity); plain arrays read at most the capacity and
// skip the stored rest, and a negative plain count fails the stream.
void VertexLayoutDesc_BinaryRead(VertexLayoutDesc* desc, BinaryStreamReader* reader);
void VertexLayoutDesc_BinaryWrite(const VertexLayoutDesc* desc, BinaryStreamWriter* writer);
void VertexChannel_BinaryRead(VertexChannelDesc* channel, BinaryStreamReader* reader);
void VertexChannel_BinaryWrite(const VertexChannelDesc* channel, BinaryStreamWriter* writer);
void IndexList8_BinaryRead(IndexList8* list, BinaryStreamReader* reader);
void IndexList8_BinaryWrite(const IndexList8* list, BinaryStreamWriter* writer);
void AttachmentArray_BinaryRead(AttachmentDesc (&attachments)[kRenderPassAttachments],
                                BinaryStreamReader* reader);
void AttachmentDesc_BinaryWrite(const AttachmentDesc* attachment, BinaryStreamWriter* writer);
void RenderPassDesc_BinaryRead(RenderPassDesc* desc, BinaryStreamReader* reader);
void RenderPassDesc_BinaryWrite(const RenderPassDesc* desc, BinaryStreamWriter* writer);

// LabeledArray helpers for 68-byte layouts.
void LabeledArray_Realloc68(LabeledArray<VertexLayoutDesc>& array, uint64_t capacity);
void LayoutArray_AssignRange(LabeledArray<VertexLayoutDesc>& array, const VertexLayoutDesc* first,
                             const VertexLayoutDesc* last);
void LayoutArray_GrowDouble(LabeledArray<VertexLayoutDesc>& array);

}  // namespace orrery
