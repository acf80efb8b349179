/*
 * Moves a sprite's render data through the schema, checked read, binary, JSON and remap back ends
 * with one shared field walk. The entry points at the end wrap their stream in a transfer object
 * and call SpriteRenderData_Transfer, which visits textures, references and the mesh block, then
 * hands the rectangle fields to SpriteRenderData_RectFields. Older layouts are converted during
 * that walk: the upgrade helpers read the old lists into temporary arrays and copy them into the
 * mesh block. The order of field calls is the stored order, so a change there alters the format.
 */
#include "components/sprite_render_data_transfer.h"

#include <algorithm>
#include <cstring>

#include "components/named_reference_transfer.h"
#include "gfx/vertex_data_transfer.h"
#include "serialize/streams/checked_array_read.h"
#include "serialize/json/json_transfer.h"
#include "serialize/transfer/transfer.h"
#include "serialize/transfer/value_type_transfer.h"

namespace orrery {
namespace {

// Field and type names shared by the schema tree and the checked read.
constexpr const char* kTextureName = "texture";
constexpr const char* kSecondTextureName = "secondTexture";
constexpr const char* kNamedRefsName = "namedRefs";
constexpr const char* kSubRangesName = "subRanges";
constexpr const char* kIndexBytesName = "indexBytes";
constexpr const char* kVertexDataName = "vertexData";
constexpr const char* kMatricesName = "matrices";
constexpr const char* kTextureRectName = "textureRect";
constexpr const char* kOffsetAName = "offsetA";
constexpr const char* kOffsetBName = "offsetB";
constexpr const char* kPackedSettingsName = "packedSettings";
constexpr const char* kUvGroupName = "uvGroup";
constexpr const char* kScaleValueName = "scaleValue";
constexpr const char* kLegacyVerticesName = "vertices";
constexpr const char* kLegacyVertexTypeName = "LegacyVertex";
constexpr const char* kLegacyPositionName = "position";
constexpr const char* kLegacyUvName = "uv";
constexpr const char* kLegacyIndicesName = "indices";
constexpr const char* kLegacySkinName = "skin";
constexpr const char* kLegacySkinTypeName = "SkinEntry";
// The order matters: name k is read into values[k], so the four weights come before the four
// indices.
constexpr const char* kLegacySkinValueNames[8] = {"weight0", "weight1", "weight2", "weight3",
                                                  "index0",  "index1",  "index2",  "index3"};

// ---- upgrade paths -----------------------------------------------------------

// Version 1: a vertex list and a 16-bit index list become the block's
// vertices, index bytes and one sub-range.
void UpgradeFromVertexList(SharedVertexData* g, CheckedFieldReader* r) {
    LabeledArray<LegacyVertex> vertices;
    LabeledArray<uint16_t> indices;
    LabeledArray_Init(vertices, kLegacyGeometryLabel);
    LabeledArray_Init(indices, kLegacyGeometryLabel);
    CheckedFieldReader_ReadResizedArray(
        r, kLegacyVerticesName, kLegacyVertexTypeName, vertices, [](LegacyVertex* v, CheckedFieldReader* cr) {
            // Set for each element before its fields are read, so that they are read against the
            // version of the old vertex type.
            cr->treeCursor->expectedVersion = kLegacyVertexVersion;
            CheckedFieldReader_ReadNamedStruct(cr, kLegacyPositionName, value_type_name::kStruct3x4,
                                               v->position, CheckedFieldReader_ReadStruct3x4);
            CheckedFieldReader_ReadNamedStruct(cr, kLegacyUvName, value_type_name::kStruct2x4, v->uv,
                                               CheckedFieldReader_ReadStruct2x4);
        });
    CheckedFieldReader_Field(r, &indices, kLegacyIndicesName);
    const uint32_t v = static_cast<uint32_t>(vertices.count);
    const uint32_t i = static_cast<uint32_t>(indices.count);
    // If either list is empty the block is left as it was. Both lists have been read by this
    // point, so the test does not affect what is consumed.
    if (v != 0 && i != 0) {
        FloatPairArray_Resize(g, i);
        SharedVertexData_ResizeVertices(g, v);
        // Only what the block made room for is copied.
        const uint64_t indexRoom = std::min<uint64_t>(i, g->indexBuffer.bytes.count / 2);
        std::memcpy(g->indexBuffer.bytes.data, indices.data, indexRoom * 2);
        const uint32_t vertexRoom = std::min(v, g->vertexCount);
        VertexChannelView position, uv;
        // The views hold addresses and strides into the vertex bytes, so they are made after the
        // resize. A channel without data is skipped in the loop while the other is still copied.
        VertexChannel_View(&position, &g->channelTable, g->vertexBytes.data, kVertexChannelPosition, 0);
        VertexChannel_View(&uv, &g->channelTable, g->vertexBytes.data, kVertexChannelTexCoord0, 0);
        for (uint32_t k = 0; k < vertexRoom; ++k) {
            if (position.data != nullptr)
                std::memcpy(position.data + uint64_t{k} * position.stride, vertices[k].position, 12);
            if (uv.data != nullptr) std::memcpy(uv.data + uint64_t{k} * uv.stride, vertices[k].uv, 8);
        }
        // Earlier sub-meshes are dropped and a single range covers the whole list: 6 indices over
        // 4 vertices give indexCount 6 and vertexCount 4, both starting at 0.
        g->subMeshes.count = 0;
        TransferArray_Resize(g->subMeshes, 1);
        SubMeshRecord& s = g->subMeshes[0];
        s.firstIndex = 0;
        s.indexCount = i;
        s.topology = 0;
        s.baseVertex = 0;
        s.firstVertex = 0;
        s.vertexCount = v;
    }
    LabeledArray_FreeAndReset(vertices);
    LabeledArray_FreeAndReset(indices);
}

// Versions up to 2: skin entries stored apart go into the skin channels.
void UpgradeSkinEntries(SharedVertexData* g, CheckedFieldReader* r) {
    LabeledArray<LegacySkinEntry> skin;
    LabeledArray_Init(skin, kLegacySkinLabel);
    CheckedFieldReader_ReadResizedArray(
        r, kLegacySkinName, kLegacySkinTypeName, skin, [](LegacySkinEntry* e, CheckedFieldReader* cr) {
            for (int k = 0; k < 8; ++k)
                CheckedFieldReader_ReadValue(cr, kLegacySkinValueNames[k], &e->values[k]);
        });
    // Entry k belongs to vertex k, so a list whose length differs from the vertex count is ignored
    // as a whole. The vertex count must therefore be loaded before this runs.
    if (skin.count != 0 && skin.count == g->vertexCount) {
        if (g->channelTable.channels[kVertexChannelSkinWeights].dimension == 0)
            VertexData_EnsureChannels(g, g->vertexCount, kVertexChannelMaskSkin, 0, nullptr, nullptr);
        VertexChannelView view;
        // Taken after the channels are ensured, because adding them can change both the layout and
        // the storage.
        VertexChannel_View(&view, &g->channelTable, g->vertexBytes.data, kVertexChannelSkinWeights, 0);
        // A stored layout whose skin stream is narrower than an entry gets
        // only what fits in the vertex.
        const uint32_t offset = g->channelTable.channels[kVertexChannelSkinWeights].offset;
        // With stride 64 and offset 48 only the first 16 bytes of each entry are copied; with 32
        // bytes or more left, the whole entry is. Comparing first keeps the unsigned subtraction
        // from wrapping when the offset is not below the stride.
        const uint32_t bytes = view.stride > offset ? std::min<uint32_t>(32, view.stride - offset) : 0;
        if (view.data != nullptr && g->channelTable.channels[kVertexChannelSkinWeights].dimension != 0)
            for (uint64_t k = 0; k < skin.count; ++k)
                std::memcpy(view.data + k * view.stride, &skin[k], bytes);
    }
    LabeledArray_FreeAndReset(skin);
}

}  // namespace

// The fields after the vertex block: where the texture's rectangle lies and
// how texture coordinates are made from it.
template <class T>
void SpriteRenderData_RectFields(SpriteDrawData& data, T& t) {
    t.template FieldOf<ValueKind::Struct4x4V2>(kTextureRectName, data.pixelRect);
    t.Field(kOffsetAName, data.rectOffset);
    t.Field(kOffsetBName, data.secondaryOffset);
    t.Field(kPackedSettingsName, data.renderFlags);
    t.Field(kUvGroupName, data.texCoordMapping);
    t.Field(kScaleValueName, data.texCoordScale);
}

// The render data's fields in stored order. Data of version 1 kept a vertex
// list and 16-bit indices instead of the vertex block, and up to version 2
// the skin entries lay apart: the checked reader upgrades both.
template <class T>
void SpriteRenderData_Transfer(SpriteDrawData& data, T& t) {
    // The version decides the path below: 1 can take the vertex list, up to 2 can add separate
    // skin entries, and later ones use the block as stored.
    const int16_t stored = t.Version(kSpriteRenderDataVersion);
    t.template FieldOf<ValueKind::ObjectRef>(kTextureName, data.mainTexture);
    t.template FieldOf<ValueKind::ObjectRef>(kSecondTextureName, data.secondTexture);
    NamedReferences_Field(t, kNamedRefsName, data.namedReferences);
    if constexpr (T::kReads || T::kBackEnd == TransferBackEnd::BinaryWrite)
        SharedVertexData_Unshare(&data.meshBlock);
    // Read only after the unshare call, which receives the pointer's address and may put another
    // block there. Taking g earlier could leave it pointing at the shared one.
    SharedVertexData* g = data.meshBlock;
    // Only the JSON text is written of a record that has no block yet.
    if constexpr (T::kBackEnd == TransferBackEnd::Json)
        if (g == nullptr) return SpriteRenderData_RectFields(data, t);
    GeometrySubRanges_Field(t, kSubRangesName, g->subMeshes);
    // Stays false unless the checked read callback sets it, so the other back ends go through the
    // block fields.
    bool fromVertexList = false;
    t.OnCheckedRead([&](CheckedFieldReader* r) {
        fromVertexList = stored <= 1 && r->legacySkip == 0;
        if (fromVertexList) UpgradeFromVertexList(g, r);
    });
    // The vertex list and these fields exclude each other: after an upgrade the block is already
    // filled, and reading on would overwrite it.
    if (!fromVertexList) {
        t.template FieldOf<ValueKind::ByteArray>(kIndexBytesName, g->indexBuffer.bytes, 1);
        VertexData_Field(t, kVertexDataName, *g);
        BindMatrices_Field(t, kMatricesName, g->matrices);
        // Follows the vertex data because the skin upgrade compares its entry count with the
        // loaded vertex count and writes into the loaded channels.
        if (stored <= 2) t.OnCheckedRead([&](CheckedFieldReader* r) { UpgradeSkinEntries(g, r); });
    }
    t.Align();
    SpriteRenderData_RectFields(data, t);
}

// This and the functions below differ only in the transfer type they instantiate, so a field added
// to the shared walk reaches them all.
void SpriteRenderData_SchemaTree(SpriteDrawData* data, SchemaTreeWriter* w) {
    SchemaTransfer t{w};
    SpriteRenderData_Transfer(*data, t);
}
// The version upgrades hang on OnCheckedRead and so belong to this path.
void SpriteRenderData_CheckedRead(SpriteDrawData* data, CheckedFieldReader* r) {
    CheckedReadTransfer t{r};
    SpriteRenderData_Transfer(*data, t);
}
void SpriteRenderData_BinaryRead(SpriteDrawData* data, BinaryStreamReader* r) {
    BinaryReadTransfer t{r};
    SpriteRenderData_Transfer(*data, t);
}
// Takes the data as non-const because the walk unshares the mesh block before writing, which can
// change meshBlock.
void SpriteRenderData_BinaryWrite(SpriteDrawData* data, BinaryStreamWriter* w) {
    BinaryWriteTransfer t{w};
    SpriteRenderData_Transfer(*data, t);
}

// Uses the caller's transfer instead of creating one, so the fields go into the JSON output
// already in progress. A record without a mesh block still gets its texture, reference and
// rectangle fields.
void SpriteRenderData_JsonWrite(SpriteDrawData* data, JsonWriteTransfer& t) { SpriteRenderData_Transfer(*data, t); }

void SpriteRenderData_Remap(SpriteDrawData* data, RemapContext* context) {
    RemapTransfer t{context};
    SpriteRenderData_Transfer(*data, t);
}

}  // namespace orrery
