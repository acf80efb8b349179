// ProbeMesh: probe positions with a tetrahedral cell structure over them
// (inner cells, and outer cells that extend the hull to infinity), their
// ranges and sorted keys, and the transfers in every back end. The bounds
// are never stored: every transfer, the writer included, recomputes them
// from the cells. The mesh's one transfer is defined here, so that every back
// end of a class holding a mesh runs it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/containers/labeled_array.h"
#include "objects/scenes/probe_contribution_store.h"
#include "serialize/streams/binary_stream_reader.h"
#include "serialize/streams/binary_stream_writer.h"
#include "serialize/streams/checked_field_reader.h"
#include "serialize/transfer/schema_tree_writer.h"
#include "serialize/transfer/transfer.h"
#include "serialize/transfer/transfer_array_helpers.h"
#include "serialize/transfer/value_type_transfer.h"

namespace orrery {

inline constexpr const char* kProbeMeshTypeName = "ProbeMesh";

struct ProbeMesh {
    LabeledArray<ProbeCell> cells;            // label 77
    LabeledArray<ProbePosition> hullVectors;  // label 77, one per position
    ProbeBounds bounds;
    LabeledArray<ProbeRange> ranges;        // label 92
    LabeledArray<ProbePosition> positions;  // label 92
    KeyList keys;
};

// The box of nothing: centre at the empty-box vector, extent its negation.
ProbeBounds ProbeBounds_Empty();

void ProbeMesh_Construct(ProbeMesh* mesh, uint8_t allocatorTag);
// Frees everything but the key list.
void ProbeMesh_Clear(ProbeMesh* mesh);
// Frees everything.
void ProbeMesh_Destroy(ProbeMesh* mesh);
// The box of the positions the cells use; cells with a missing position
// count for nothing.
ProbeBounds* ProbeMesh_ComputeBounds(ProbeBounds* out, const LabeledArray<ProbeCell>& cells,
                                     const ProbeMesh* mesh);

namespace probe_mesh_transfer_detail {

inline constexpr const char* kCellSetTypeName = "ProbeCellSet";
inline constexpr const char* kCellTypeName = "ProbeCell";
inline constexpr const char* kMatrixTypeName = "Matrix3x4";
inline constexpr const char* kHashTypeName = "Hash128";
inline constexpr const char* kRangeTypeName = "ProbeRange";
inline constexpr const char* kKeyTypeName = "ProbeKey";
inline constexpr const char* kCellIndexNames[8] = {"vertex0",    "vertex1",    "vertex2",    "vertex3",
                                                   "neighbour0", "neighbour1", "neighbour2", "neighbour3"};
inline constexpr const char* kMatrixNames[12] = {"e00", "e01", "e02", "e03", "e10", "e11",
                                                 "e12", "e13", "e20", "e21", "e22", "e23"};
inline constexpr const char* kHashNames[16] = {"b0", "b1", "b2",  "b3",  "b4",  "b5",  "b6",  "b7",
                                               "b8", "b9", "b10", "b11", "b12", "b13", "b14", "b15"};
inline constexpr uint64_t kStoredCellBytes = 80;
inline constexpr uint64_t kStoredRangeBytes = 24;
inline constexpr uint64_t kStoredKeyBytes = 20;

// Element k of the stored (row-major) order is float 3c + r of the matrix.
inline int MatrixIndex(int k) { return 3 * (k % 4) + k / 4; }

inline int32_t* CellIndex(ProbeCell* c, int i) { return i < 4 ? &c->vertex[i] : &c->neighbour[i - 4]; }

inline void RefreshBounds(ProbeMesh* mesh) { ProbeMesh_ComputeBounds(&mesh->bounds, mesh->cells, mesh); }

// 16 key bytes: a record of 16 named bytes in the schema, one bulk copy in
// binary form.
struct HashCodec {
    using V = uint8_t[16];
    static void Schema(SchemaTreeWriter* w, const V&, const char* name, uint32_t) {
        Stream_BeginNode(w, name, kHashTypeName, nullptr, 0);
        for (const char* n : kHashNames) SchemaTree_ValueNode(w, n, uint8_t{0}, 0);
        Stream_EndNode(w);
    }
    static void Checked(CheckedFieldReader* r, V* v, const char* name) {
        CheckedFieldReader_ReadNamedStruct(r, name, kHashTypeName, *v,
                                           [](void* value, CheckedFieldReader* cr) {
                                               auto* bytes = static_cast<uint8_t*>(value);
                                               for (int i = 0; i < 16; ++i)
                                                   CheckedFieldReader_ReadValue(cr, kHashNames[i], bytes + i);
                                           });
    }
    static void Read(BinaryStreamReader* r, V* v) { BinaryStreamReader_ReadBytes(&r->cache, *v, 16); }
    static void Write(BinaryStreamWriter* w, const V& v) { BinaryStreamWriter_WriteSlow(&w->cache, v, 16); }
};

// The first and second words of a key entry are its 16 key bytes.
inline uint8_t (&KeyBytes(ProbeKeyEntry& e))[16] {
    static_assert(offsetof(ProbeKeyEntry, second) == 8);
    return *reinterpret_cast<uint8_t(*)[16]>(&e.first);
}

inline const auto kCellElement =
    MakeRecordElement<ProbeCell>(kCellTypeName, kStoredCellBytes, [](ProbeCell& c, auto& t) {
        for (int i = 0; i < 8; ++i) t.Field(kCellIndexNames[i], *CellIndex(&c, i));
        t.Struct("matrix", kMatrixTypeName, c.matrix, [&] {
            for (int k = 0; k < 12; ++k) t.Field(kMatrixNames[k], c.matrix[MatrixIndex(k)]);
        });
    });

inline const auto kRangeElement =
    MakeRecordElement<ProbeRange>(kRangeTypeName, kStoredRangeBytes, [](ProbeRange& e, auto& t) {
        t.template With<HashCodec>("key", e.key);
        t.Field("firstIndex", e.firstIndex);
        t.Field("count", e.count);
    });

inline const auto kKeyElement =
    MakeRecordElement<ProbeKeyEntry>(kKeyTypeName, kStoredKeyBytes, [](ProbeKeyEntry& e, auto& t) {
        t.template With<HashCodec>("key", KeyBytes(e));
        t.Field("value", e.value);
    });

inline const CodecElement<ValueKindCodec<ValueKind::Struct3x4>, ProbePosition> kVector3Element{12};

struct KeyElements {
    KeyList& keys;
    size_t Count() const { return keys.Size(); }
    void Resize(size_t n) { KeyList_Resize(&keys, n); }
    ProbeKeyEntry& At(size_t i) { return keys.begin[i]; }
};

}  // namespace probe_mesh_transfer_detail

// The cell set, ranges, positions and keys; the bounds follow from them
// after every transfer.
template <class T>
void ProbeMesh_Transfer(ProbeMesh& mesh, T& t) {
    using namespace probe_mesh_transfer_detail;
    t.Struct("tetrahedra", kCellSetTypeName, mesh, [&] {
        t.Array("cells", schema_type::kVector, LabeledArrayElements<ProbeCell>{mesh.cells}, kCellElement);
        t.Array("hullVectors", schema_type::kVector, LabeledArrayElements<ProbePosition>{mesh.hullVectors},
                kVector3Element);
    });
    t.Array("ranges", schema_type::kVector, LabeledArrayElements<ProbeRange>{mesh.ranges}, kRangeElement);
    t.Array("positions", schema_type::kVector, LabeledArrayElements<ProbePosition>{mesh.positions},
            kVector3Element);
    t.Array("keys", schema_type::kVector, KeyElements{mesh.keys}, kKeyElement);
    RefreshBounds(&mesh);
}

void ProbeMesh_SchemaTransfer(ProbeMesh* mesh, SchemaTreeWriter* writer);
void ProbeMesh_BinaryRead(ProbeMesh* mesh, BinaryStreamReader* reader);
void ProbeMesh_BinaryWrite(ProbeMesh* mesh, BinaryStreamWriter* writer);
void ProbeMesh_CheckedRead(ProbeMesh* mesh, CheckedFieldReader* reader);

}  // namespace orrery
