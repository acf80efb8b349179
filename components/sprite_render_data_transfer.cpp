#include "components/sprite_render_data_transfer.h"

#include <algorithm>
#include <cstring>

#include "gfx/vertex_data_transfer.h"
#include "serialize/checked_array_read.h"
#include "serialize/value_type_transfer.h"

namespace orrery {
namespace {

// Field and type names shared by the schema tree and the checked read.
constexpr const char* kTextureName = "texture";
constexpr const char* kSecondTextureName = "secondTexture";
constexpr const char* kNamedRefsName = "namedRefs";
constexpr const char* kNamedRefTypeName = "NamedRef";
constexpr const char* kReferenceName = "reference";
constexpr const char* kNameName = "name";
constexpr const char* kSubRangesName = "subRanges";
constexpr const char* kSubRangeTypeName = "SubRange";
constexpr const char* kSubRangeValueNames[6] = {"firstByte",  "indexCount",  "topology",
                                                "baseVertex", "firstVertex", "vertexCount"};
constexpr const char* kBoundsName = "bounds";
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
constexpr const char* kLegacySkinValueNames[8] = {"weight0", "weight1", "weight2", "weight3",
                                                  "index0",  "index1",  "index2",  "index3"};

constexpr uint64_t kNamedRefMinimumBytes = 16;  // a reference and an empty string
constexpr uint64_t kSubRangeBytes = 48;
constexpr uint64_t kMatrixBytes = 64;

uint32_t* SubRangeValue(SubMeshDescriptor* s, int i) {
    uint32_t* values[6] = {&s->firstIndex, &s->indexCount, &s->topology,
                           &s->baseVertex, &s->firstVertex, &s->vertexCount};
    return values[i];
}

// ---- schema tree -------------------------------------------------------------

void NamedRefElementNodes(SchemaTreeWriter* w) {
    static const NamedObjectRef* const kNone = nullptr;
    const int32_t reference = 0;
    static ShortString scratchName;
    Stream_BeginNode(w, kSchemaArrayDataName, kNamedRefTypeName, kNone, 0);
    SchemaTree_FieldOf<ValueKind::ObjectRef>(w, reference, kReferenceName, 0);
    SchemaTree_FieldOf<ValueKind::String>(w, scratchName, kNameName, 1);
    Stream_EndNode(w);
    Stream_MarkAligned(w);
}

void SubRangeElementNodes(SchemaTreeWriter* w) {
    const SubMeshDescriptor scratch{};
    Stream_BeginNode(w, kSchemaArrayDataName, kSubRangeTypeName, &scratch, 0);
    SchemaTreeWriter_Current(w).version = kGeometrySubRangeVersion;
    for (const char* name : kSubRangeValueNames) SchemaTree_ValueNode(w, name, uint32_t{0}, 0);
    SchemaTree_Struct3x4PairNodes(w, scratch.boundsCenter, kBoundsName, 0);
    Stream_EndNode(w);
}

void MatrixElementNodes(SchemaTreeWriter* w) {
    const VertexDataMatrix scratch{};
    SchemaTree_Matrix4x4Nodes(w, &scratch, kSchemaArrayDataName, 0);
}

// ---- element reads and writes ------------------------------------------------

void SubRange_BinaryRead(SubMeshDescriptor* s, BinaryStreamReader* r) {
    for (int i = 0; i < 6; ++i) {
        int32_t scratch = static_cast<int32_t>(*SubRangeValue(s, i));
        BinaryStreamReader_Read(r, &scratch);
        *SubRangeValue(s, i) = static_cast<uint32_t>(scratch);
    }
    BinaryStreamReader_ReadStruct3x4Pair(r, s->boundsCenter);
}

void SubRange_BinaryWrite(const SubMeshDescriptor& s, BinaryStreamWriter* w) {
    for (int i = 0; i < 6; ++i) BinaryStreamWriter_Write(w, *SubRangeValue(const_cast<SubMeshDescriptor*>(&s), i));
    BinaryStreamWriter_WriteStruct3x4Pair(w, s.boundsCenter);
}

void SubRange_CheckedRead(SubMeshDescriptor* s, CheckedFieldReader* r) {
    r->treeCursor->expectedVersion = kGeometrySubRangeVersion;
    for (int i = 0; i < 6; ++i) {
        int32_t scratch = static_cast<int32_t>(*SubRangeValue(s, i));
        CheckedFieldReader_ReadValue(r, kSubRangeValueNames[i], reinterpret_cast<uint32_t*>(&scratch));
        *SubRangeValue(s, i) = static_cast<uint32_t>(scratch);
    }
    CheckedFieldReader_ReadNamedStruct(r, kBoundsName, value_type_name::kStruct3x4Pair, s->boundsCenter,
                                       CheckedFieldReader_ReadStruct3x4Pair);
}

void NamedRef_CheckedRead(NamedObjectRef* e, CheckedFieldReader* r) {
    CheckedFieldReader_FieldOf<ValueKind::ObjectRef>(r, &e->reference, kReferenceName);
    CheckedFieldReader_FieldOf<ValueKind::String>(r, &e->name, kNameName);
}


template <class T, class Read>
void ReadBinaryArray(BinaryStreamReader* r, uint64_t minimumBytes, LabeledArray<T>& array, Read&& read) {
    BinaryStreamReader_ReadArrayWith(
        r, minimumBytes, [&](size_t n) { TransferArray_Resize(array, static_cast<int32_t>(n)); },
        [&](size_t i) { return array.data + i; }, read);
}

template <class T, class Write>
void WriteBinaryArray(BinaryStreamWriter* w, const LabeledArray<T>& array, Write&& write) {
    BinaryStreamWriter_WriteArrayWith<T>(w, std::span<const T>(array.data, array.count), write);
}

// ---- upgrade paths -----------------------------------------------------------

// Version 1: a vertex list and a 16-bit index list become the block's
// vertices, index bytes and one sub-range.
void UpgradeFromVertexList(SharedVertexData* g, CheckedFieldReader* r) {
    LabeledArray<LegacyVertex> vertices;
    LabeledArray<uint16_t> indices;
    LabeledArray_Init(vertices, kLegacyGeometryLabel);
    LabeledArray_Init(indices, kLegacyGeometryLabel);
    CheckedFieldReader_ReadResizedArray(r, kLegacyVerticesName, kLegacyVertexTypeName, vertices, [](LegacyVertex* v, CheckedFieldReader* cr) {
        cr->treeCursor->expectedVersion = kLegacyVertexVersion;
        CheckedFieldReader_ReadNamedStruct(cr, kLegacyPositionName, value_type_name::kStruct3x4, v->position,
                                           CheckedFieldReader_ReadStruct3x4);
        CheckedFieldReader_ReadNamedStruct(cr, kLegacyUvName, value_type_name::kStruct2x4, v->uv,
                                           CheckedFieldReader_ReadStruct2x4);
    });
    CheckedFieldReader_Field(r, &indices, kLegacyIndicesName);
    const uint32_t v = static_cast<uint32_t>(vertices.count);
    const uint32_t i = static_cast<uint32_t>(indices.count);
    if (v != 0 && i != 0) {
        FloatPairArray_Resize(g, i);
        SharedVertexData_ResizeVertices(g, v);
        // Only what the block made room for is copied.
        const uint64_t indexRoom = std::min<uint64_t>(i, g->indexBuffer.bytes.count / 2);
        std::memcpy(g->indexBuffer.bytes.data, indices.data, indexRoom * 2);
        const uint32_t vertexRoom = std::min(v, g->vertexCount);
        VertexChannelView position, uv;
        VertexChannel_View(&position, &g->channelTable, g->vertexBytes.data, kVertexChannelPosition, 0);
        VertexChannel_View(&uv, &g->channelTable, g->vertexBytes.data, kVertexChannelTexCoord0, 0);
        for (uint32_t k = 0; k < vertexRoom; ++k) {
            if (position.data != nullptr) std::memcpy(position.data + uint64_t{k} * position.stride, vertices[k].position, 12);
            if (uv.data != nullptr) std::memcpy(uv.data + uint64_t{k} * uv.stride, vertices[k].uv, 8);
        }
        g->subMeshes.count = 0;
        TransferArray_Resize(g->subMeshes, 1);
        SubMeshDescriptor& s = g->subMeshes[0];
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
    CheckedFieldReader_ReadResizedArray(r, kLegacySkinName, kLegacySkinTypeName, skin, [](LegacySkinEntry* e, CheckedFieldReader* cr) {
        for (int k = 0; k < 8; ++k) CheckedFieldReader_ReadValue(cr, kLegacySkinValueNames[k], &e->values[k]);
    });
    if (skin.count != 0 && skin.count == g->vertexCount) {
        if (g->channelTable.channels[kVertexChannelSkinWeights].dimension == 0)
            VertexData_EnsureChannels(g, g->vertexCount, kVertexChannelMaskSkin, 0, nullptr, nullptr);
        VertexChannelView view;
        VertexChannel_View(&view, &g->channelTable, g->vertexBytes.data, kVertexChannelSkinWeights, 0);
        // A stored layout whose skin stream is narrower than an entry gets
        // only what fits in the vertex.
        const uint32_t offset = g->channelTable.channels[kVertexChannelSkinWeights].offset;
        const uint32_t bytes = view.stride > offset ? std::min<uint32_t>(32, view.stride - offset) : 0;
        if (view.data != nullptr && g->channelTable.channels[kVertexChannelSkinWeights].dimension != 0)
            for (uint64_t k = 0; k < skin.count; ++k) std::memcpy(view.data + k * view.stride, &skin[k], bytes);
    }
    LabeledArray_FreeAndReset(skin);
}

}  // namespace

void TransferElementTraits<SubMeshDescriptor>::Construct(SubMeshDescriptor* element, MemoryLabel) {
    std::memset(static_cast<void*>(element), 0, sizeof(SubMeshDescriptor));
    std::memcpy(element->boundsCenter, kGeometrySubRangeDefaultCenter, sizeof(element->boundsCenter));
    std::memcpy(element->boundsExtent, kGeometrySubRangeDefaultExtent, sizeof(element->boundsExtent));
}

void SpriteRenderData_Construct(SpriteRenderData* data, MemoryLabel label) {
    std::memset(static_cast<void*>(data), 0, sizeof(SpriteRenderData));
    LabeledArray_Init(data->namedRefs, label);
    data->geometry = SharedVertexData_Create(label);
    SharedVertexData_SetVertexCount(data->geometry, 0);
}

void SpriteRenderData_Destroy(SpriteRenderData* data) {
    OwningArray_Destroy(data->namedRefs);
    if (data->geometry != nullptr) SharedVertexData_Release(data->geometry);
    data->geometry = nullptr;
}

void SpriteRenderData_SchemaTree(SpriteRenderData* data, SchemaTreeWriter* w) {
    SchemaTreeWriter_Current(w).version = kSpriteRenderDataVersion;
    SchemaTree_FieldOf<ValueKind::ObjectRef>(w, data->texture, kTextureName, 0);
    SchemaTree_FieldOf<ValueKind::ObjectRef>(w, data->secondTexture, kSecondTextureName, 0);
    SchemaTree_ArrayField(w, kNamedRefsName, schema_type::kVector, &data->namedRefs, NamedRefElementNodes, 0);
    SharedVertexData* g = data->geometry;
    SchemaTree_ArrayField(w, kSubRangesName, schema_type::kVector, &g->subMeshes, SubRangeElementNodes, 1);
    SchemaTree_FieldOf<ValueKind::ByteArray>(w, g->indexBuffer.bytes, kIndexBytesName, 1);
    VertexData_SchemaNodes(g, kVertexDataName, w);
    SchemaTree_ArrayField(w, kMatricesName, schema_type::kVector, &g->matrices, MatrixElementNodes, 1);
    Stream_MarkAligned(w);
    SchemaTree_Struct4x4V2Nodes(w, data->textureRect, kTextureRectName, 0);
    SchemaTree_Struct2x4Nodes(w, data->offsetA, kOffsetAName, 0);
    SchemaTree_Struct2x4Nodes(w, data->offsetB, kOffsetBName, 0);
    SchemaTree_ValueNode(w, kPackedSettingsName, data->packedSettings, 0);
    SchemaTree_Struct4x4Nodes(w, data->uvGroup, kUvGroupName, 0);
    SchemaTree_ValueNode(w, kScaleValueName, data->scaleValue, 0);
}

void SpriteRenderData_CheckedRead(SpriteRenderData* data, CheckedFieldReader* r) {
    r->treeCursor->expectedVersion = kSpriteRenderDataVersion;
    CheckedFieldReader_FieldOf<ValueKind::ObjectRef>(r, &data->texture, kTextureName);
    CheckedFieldReader_FieldOf<ValueKind::ObjectRef>(r, &data->secondTexture, kSecondTextureName);
    CheckedFieldReader_ReadResizedArray(r, kNamedRefsName, kNamedRefTypeName, data->namedRefs, NamedRef_CheckedRead);
    SharedVertexData_Unshare(&data->geometry);
    SharedVertexData* g = data->geometry;
    CheckedFieldReader_ReadResizedArray(r, kSubRangesName, kSubRangeTypeName, g->subMeshes, SubRange_CheckedRead);
    const int16_t stored = CheckedFieldReader_StoredVersion(r);
    if (stored <= 1 && r->legacySkip == 0) {
        UpgradeFromVertexList(g, r);
    } else {
        CheckedFieldReader_Field(r, &g->indexBuffer.bytes, kIndexBytesName);
        value_transfer_detail::ReadNamed(r, g, kVertexDataName, kVertexDataTypeName, 1, VertexData_CheckedRead);
        CheckedFieldReader_ReadResizedArray(r, kMatricesName, value_type_name::kMatrix4x4, g->matrices, CheckedFieldReader_ReadMatrix4x4);
        if (stored <= 2) UpgradeSkinEntries(g, r);
    }
    CheckedFieldReader_ReadNamedStruct(r, kTextureRectName, value_type_name::kStruct4x4V2, data->textureRect,
                                       CheckedFieldReader_ReadStruct4x4V2);
    CheckedFieldReader_ReadNamedStruct(r, kOffsetAName, value_type_name::kStruct2x4, data->offsetA,
                                       CheckedFieldReader_ReadStruct2x4);
    CheckedFieldReader_ReadNamedStruct(r, kOffsetBName, value_type_name::kStruct2x4, data->offsetB,
                                       CheckedFieldReader_ReadStruct2x4);
    CheckedFieldReader_ReadValue(r, kPackedSettingsName, &data->packedSettings);
    CheckedFieldReader_ReadNamedStruct(r, kUvGroupName, value_type_name::kStruct4x4, data->uvGroup,
                                       CheckedFieldReader_ReadStruct4x4);
    CheckedFieldReader_ReadValue(r, kScaleValueName, &data->scaleValue);
}

void SpriteRenderData_BinaryRead(SpriteRenderData* data, BinaryStreamReader* r) {
    BinaryStreamReader_ReadObjectRef(&data->texture, r);
    BinaryStreamReader_ReadObjectRef(&data->secondTexture, r);
    ReadBinaryArray(r, kNamedRefMinimumBytes, data->namedRefs, [](NamedObjectRef* e, BinaryStreamReader* br) {
        BinaryStreamReader_ReadObjectRef(&e->reference, br);
        BinaryStreamReader_ReadString(br, e->name);
        BinaryStreamReader_Align(br);
    });
    SharedVertexData_Unshare(&data->geometry);
    SharedVertexData* g = data->geometry;
    ReadBinaryArray(r, kSubRangeBytes, g->subMeshes, SubRange_BinaryRead);
    BinaryStreamReader_Field(r, &g->indexBuffer.bytes);
    VertexData_BinaryRead(g, r);
    ReadBinaryArray(r, kMatrixBytes, g->matrices,
                    [](VertexDataMatrix* m, BinaryStreamReader* br) { BinaryStreamReader_ReadMatrix4x4(br, m); });
    BinaryStreamReader_Align(r);
    BinaryStreamReader_ReadInt32x4(r, data->textureRect);
    BinaryStreamReader_ReadInt32x2(r, data->offsetA);
    BinaryStreamReader_ReadInt32x2(r, data->offsetB);
    BinaryStreamReader_Read(r, &data->packedSettings);
    BinaryStreamReader_ReadInt32x4(r, data->uvGroup);
    BinaryStreamReader_Read(r, &data->scaleValue);
}

void SpriteRenderData_BinaryWrite(SpriteRenderData* data, BinaryStreamWriter* w) {
    BinaryStreamWriter_WriteObjectRef(&data->texture, w);
    BinaryStreamWriter_WriteObjectRef(&data->secondTexture, w);
    WriteBinaryArray(w, data->namedRefs, [](const NamedObjectRef& e, BinaryStreamWriter* bw) {
        BinaryStreamWriter_WriteObjectRef(&e.reference, bw);
        BinaryStreamWriter_WriteString(bw, e.name);
        BinaryStreamWriter_Align(bw);
    });
    SharedVertexData_Unshare(&data->geometry);
    SharedVertexData* g = data->geometry;
    WriteBinaryArray(w, g->subMeshes, SubRange_BinaryWrite);
    BinaryStreamWriter_Field(w, g->indexBuffer.bytes);
    VertexData_BinaryWrite(g, w);
    WriteBinaryArray(w, g->matrices,
                     [](const VertexDataMatrix& m, BinaryStreamWriter* bw) { BinaryStreamWriter_WriteMatrix4x4(bw, &m); });
    BinaryStreamWriter_Align(w);
    BinaryStreamWriter_WriteInt32x4(w, data->textureRect);
    BinaryStreamWriter_WriteInt32x2(w, data->offsetA);
    BinaryStreamWriter_WriteInt32x2(w, data->offsetB);
    BinaryStreamWriter_Write(w, data->packedSettings);
    BinaryStreamWriter_WriteInt32x4(w, data->uvGroup);
    BinaryStreamWriter_Write(w, data->scaleValue);
}

void NamedObjectRefs_Remap(RemapContext* context, LabeledArray<NamedObjectRef>& refs) {
    for (NamedObjectRef& e : refs) {
        context->touched = 0;
        if (context->remapper != nullptr) {
            int32_t scratch = 0;
            const int32_t remapped = *context->remapper->Remap(&scratch, e.reference, context->currentFlags);
            if (context->writeBack != 0) e.reference = remapped;
        }
        context->touched = 0;
    }
}

void RemapContext_ReferenceFreeMember(RemapContext* context) {
    RemapContext_PushFlags(context, 1);
    RemapContext_PopFlags(context);
}

}  // namespace orrery
