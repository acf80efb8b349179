// The vertex layout and render-pass descriptions a pipeline state catalog
// stores once each: plain fixed-size records hashed over all their bytes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace orrery {

// Four single bytes leave no gaps, so hashing the raw bytes covers just these fields.
struct VertexChannelDesc {
    uint8_t stream;
    uint8_t offset;
    uint8_t format;
    uint8_t dimension;
};
static_assert(sizeof(VertexChannelDesc) == 4);

inline constexpr uint32_t kVertexChannelCount = 14;
inline constexpr uint32_t kVertexStreamCount = 8;

// 14 channels of 4 bytes end at 56, the stream bytes at 64 and layoutValue at 68, with no padding
// between them.
struct VertexLayoutDesc {
    VertexChannelDesc channels[kVertexChannelCount];
    uint8_t streamBytes[kVertexStreamCount];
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
    // Named so that the three bytes after 4 + 5 are real members; they are part of the hashed
    // bytes and must be zero for equal records to match.
    uint8_t padding[3];
};
static_assert(sizeof(AttachmentDesc) == 12);

struct IndexList8 {
    int32_t entries[8];
    int32_t used;
};
static_assert(sizeof(IndexList8) == 36);

// Two lists of 36 bytes and one 4-byte value make 76.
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
// 8 * 12 = 96 for attachments, 16 * 76 = 1216 for subpasses, 28 for pass values and 4 for flag and
// padding.
static_assert(sizeof(RenderPassDesc) == 1344);
static_assert(offsetof(RenderPassDesc, subpasses) == 96);
static_assert(offsetof(RenderPassDesc, passValues) == 1312);

// Leaves the whole description zero.
void RenderPassDesc_Init(RenderPassDesc* desc);

}  // namespace orrery
