// Transfer of the vertex data of a shared geometry block: vertex count,
// channel table and vertex bytes. Strides and stream offsets are not stored;
// they follow from the channels and the count. Stored data whose bytes do not
// match its channels and count fails the stream and leaves no vertices.
//
// The geometry's field shapes over the one transfer, shared by every stored
// form that holds a block (a sprite's render data, a mesh):
//   GeometrySubRanges_Field(t, "subRanges", block->subMeshes);
//   VertexData_Field(t, "vertexData", *block);
//   BindMatrices_Field(t, "matrices", block->matrices);
#pragma once

#include "gfx/device/shared_vertex_data.h"
#include "serialize/streams/binary_stream_reader.h"
#include "serialize/streams/binary_stream_writer.h"
#include "serialize/streams/checked_field_reader.h"
#include "serialize/json/json_value_writer.h"
#include "serialize/transfer/schema_tree_writer.h"
#include "serialize/transfer/transfer.h"
#include "serialize/transfer/transfer_array_helpers.h"
#include "serialize/transfer/value_type_transfer.h"

namespace orrery {

inline constexpr int16_t kVertexDataVersion = 3;
inline constexpr const char* kVertexDataTypeName = "VertexData";
inline constexpr const char* kVertexDataNote = "vertex data";

void VertexData_SchemaNodes(const SharedVertexData* data, const char* fieldName, SchemaTreeWriter* writer);
void VertexData_CheckedRead(SharedVertexData* data, CheckedFieldReader* reader);
void VertexData_BinaryRead(SharedVertexData* data, BinaryStreamReader* reader);
void VertexData_BinaryWrite(const SharedVertexData* data, BinaryStreamWriter* writer);
// {"vertexCount", "channels" (the stored channel words), "dataBytes"}.
void VertexData_Json(const SharedVertexData* data, JsonValue& out, JsonAllocator& allocator);

inline constexpr int16_t kGeometrySubRangeVersion = 2;

// Geometry sub-ranges grow with zero values and the default bounds;
// matrices are always written whole after a resize.
template <>
struct TransferElementTraits<SubMeshRecord> {
    static constexpr bool kOwnsStorage = false;
    static constexpr bool kInitialise = true;
    static void Construct(SubMeshRecord* element, MemoryLabel);
};
template <>
struct TransferElementTraits<VertexDataMatrix> : TransferElementUninitialised {};

namespace geometry_transfer_detail {

inline constexpr const char* kSubRangeTypeName = "SubRange";
inline constexpr const char* kSubRangeValueNames[6] = {"firstByte",  "indexCount",  "topology",
                                                       "baseVertex", "firstVertex", "vertexCount"};
inline constexpr const char* kBoundsName = "bounds";
inline constexpr uint64_t kSubRangeBytes = 48;
inline constexpr uint64_t kMatrixBytes = 64;

inline uint32_t* SubRangeValue(SubMeshRecord* s, int i) {
    uint32_t* values[6] = {&s->firstIndex, &s->indexCount,  &s->topology,
                           &s->baseVertex, &s->firstVertex, &s->vertexCount};
    return values[i];
}

// The bounds pair starts at the centre and runs on into the extent.
struct BoundsPairCodec {
    using V = float[3];
    static void Schema(SchemaTreeWriter* w, const V& v, const char* name, uint32_t flags) {
        SchemaTree_Struct3x4PairNodes(w, v, name, flags);
    }
    static void Checked(CheckedFieldReader* r, V* v, const char* name) {
        CheckedFieldReader_ReadNamedStruct(r, name, value_type_name::kStruct3x4Pair, *v,
                                           CheckedFieldReader_ReadStruct3x4Pair);
    }
    static void Read(BinaryStreamReader* r, V* v) { BinaryStreamReader_ReadStruct3x4Pair(r, *v); }
    static void Write(BinaryStreamWriter* w, const V& v) { BinaryStreamWriter_WriteStruct3x4Pair(w, v); }
};

struct VertexDataCodec {
    static void Schema(SchemaTreeWriter* w, const SharedVertexData& g, const char* name, uint32_t) {
        VertexData_SchemaNodes(&g, name, w);
    }
    static void Checked(CheckedFieldReader* r, SharedVertexData* g, const char* name) {
        value_transfer_detail::ReadNamed(r, g, name, kVertexDataTypeName, 1, VertexData_CheckedRead);
    }
    static void Read(BinaryStreamReader* r, SharedVertexData* g) { VertexData_BinaryRead(g, r); }
    static void Write(BinaryStreamWriter* w, const SharedVertexData& g) { VertexData_BinaryWrite(&g, w); }
    static void Json(JsonValue& out, const SharedVertexData& g, JsonAllocator& allocator) {
        VertexData_Json(&g, out, allocator);
    }
};

inline const auto kSubRangeElement =
    MakeRecordElement<SubMeshRecord>(kSubRangeTypeName, kSubRangeBytes, [](SubMeshRecord& s, auto& t) {
        t.Version(kGeometrySubRangeVersion);
        for (int i = 0; i < 6; ++i) t.Field(kSubRangeValueNames[i], *SubRangeValue(&s, i));
        t.template With<BoundsPairCodec>(kBoundsName, s.boundsCenter);
    });

inline const CodecElement<ValueKindCodec<ValueKind::Matrix4x4>, VertexDataMatrix> kMatrixElement{kMatrixBytes};

}  // namespace geometry_transfer_detail

// The sub-ranges as "SubRange" records: the six index and vertex values,
// then the bounds.
template <class T>
void GeometrySubRanges_Field(T& t, const char* name, LabeledArray<SubMeshRecord>& ranges, uint32_t flags = 1) {
    t.Array(name, schema_type::kVector, LabeledArrayElements<SubMeshRecord>{ranges},
            geometry_transfer_detail::kSubRangeElement, flags);
}

template <class T>
void VertexData_Field(T& t, const char* name, SharedVertexData& data) {
    t.template With<geometry_transfer_detail::VertexDataCodec>(name, data);
}

template <class T>
void BindMatrices_Field(T& t, const char* name, LabeledArray<VertexDataMatrix>& matrices, uint32_t flags = 1) {
    t.Array(name, schema_type::kVector, LabeledArrayElements<VertexDataMatrix>{matrices},
            geometry_transfer_detail::kMatrixElement, flags);
}

}  // namespace orrery
