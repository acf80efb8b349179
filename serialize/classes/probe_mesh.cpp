#include "serialize/classes/probe_mesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <span>

#include "serialize/transfer_array_helpers.h"
#include "serialize/transfer.h"
#include "serialize/value_type_transfer.h"

namespace orrery {
namespace {

constexpr float kEmptyBoxValue = INFINITY;
constexpr const char* kCellSetTypeName = "ProbeCellSet";
constexpr const char* kCellTypeName = "ProbeCell";
constexpr const char* kMatrixTypeName = "Matrix3x4";
constexpr const char* kHashTypeName = "Hash128";
constexpr const char* kRangeTypeName = "ProbeRange";
constexpr const char* kKeyTypeName = "ProbeKey";
constexpr const char* kCellIndexNames[8] = {"vertex0",    "vertex1",    "vertex2",    "vertex3",
                                            "neighbour0", "neighbour1", "neighbour2", "neighbour3"};
constexpr const char* kMatrixNames[12] = {"e00", "e01", "e02", "e03", "e10", "e11",
                                          "e12", "e13", "e20", "e21", "e22", "e23"};
constexpr const char* kHashNames[16] = {"b0", "b1", "b2",  "b3",  "b4",  "b5",  "b6",  "b7",
                                        "b8", "b9", "b10", "b11", "b12", "b13", "b14", "b15"};
constexpr uint64_t kStoredCellBytes = 80;
constexpr uint64_t kStoredRangeBytes = 24;
constexpr uint64_t kStoredKeyBytes = 20;

// Element k of the stored (row-major) order is float 3c + r of the matrix.
int MatrixIndex(int k) { return 3 * (k % 4) + k / 4; }

int32_t* CellIndex(ProbeCell* c, int i) { return i < 4 ? &c->vertex[i] : &c->neighbour[i - 4]; }

void RefreshBounds(ProbeMesh* mesh) { ProbeMesh_ComputeBounds(&mesh->bounds, mesh->cells, mesh); }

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
uint8_t (&KeyBytes(ProbeKeyEntry& e))[16] {
    static_assert(offsetof(ProbeKeyEntry, second) == 8);
    return *reinterpret_cast<uint8_t(*)[16]>(&e.first);
}

const auto kCellElement =
    MakeRecordElement<ProbeCell>(kCellTypeName, kStoredCellBytes, [](ProbeCell& c, auto& t) {
        for (int i = 0; i < 8; ++i) t.Field(kCellIndexNames[i], *CellIndex(&c, i));
        t.Struct("matrix", kMatrixTypeName, c.matrix, [&] {
            for (int k = 0; k < 12; ++k) t.Field(kMatrixNames[k], c.matrix[MatrixIndex(k)]);
        });
    });

const auto kRangeElement =
    MakeRecordElement<ProbeRange>(kRangeTypeName, kStoredRangeBytes, [](ProbeRange& e, auto& t) {
        t.template With<HashCodec>("key", e.key);
        t.Field("firstIndex", e.firstIndex);
        t.Field("count", e.count);
    });

const auto kKeyElement =
    MakeRecordElement<ProbeKeyEntry>(kKeyTypeName, kStoredKeyBytes, [](ProbeKeyEntry& e, auto& t) {
        t.template With<HashCodec>("key", KeyBytes(e));
        t.Field("value", e.value);
    });

const CodecElement<ValueKindCodec<ValueKind::Struct3x4>, ProbePosition> kVector3Element{12};

struct KeyElements {
    KeyList& keys;
    size_t Count() const { return keys.Size(); }
    void Resize(size_t n) { KeyList_Resize(&keys, n); }
    ProbeKeyEntry& At(size_t i) { return keys.begin[i]; }
};

// The cell set, ranges, positions and keys; the bounds follow from them
// after every transfer.
template <class T>
void ProbeMesh_Transfer(ProbeMesh& mesh, T& t) {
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

}  // namespace

ProbeBounds ProbeBounds_Empty() {
    return {{kEmptyBoxValue, kEmptyBoxValue, kEmptyBoxValue},
            {-kEmptyBoxValue, -kEmptyBoxValue, -kEmptyBoxValue}};
}

void ProbeMesh_Construct(ProbeMesh* mesh, uint8_t allocatorTag) {
    LabeledArray_Init(mesh->cells, kProbeViewLabel);
    LabeledArray_Init(mesh->hullVectors, kProbeViewLabel);
    mesh->bounds = ProbeBounds_Empty();
    LabeledArray_Init(mesh->ranges, kProbeDataLabel);
    LabeledArray_Init(mesh->positions, kProbeDataLabel);
    mesh->keys = KeyList{};
    mesh->keys.allocatorTag = allocatorTag;
}

void ProbeMesh_Clear(ProbeMesh* mesh) {
    LabeledArray_FreeAndReset(mesh->hullVectors);
    LabeledArray_FreeAndReset(mesh->cells);
    LabeledArray_FreeAndReset(mesh->ranges);
    LabeledArray_FreeAndReset(mesh->positions);
    mesh->bounds = ProbeBounds_Empty();
}

void ProbeMesh_Destroy(ProbeMesh* mesh) {
    PodVector_FreeStorage(&mesh->keys);
    ProbeMesh_Clear(mesh);
}

ProbeBounds* ProbeMesh_ComputeBounds(ProbeBounds* out, const LabeledArray<ProbeCell>& cells,
                                     const ProbeMesh* mesh) {
    *out = ProbeBounds_Empty();
    if (cells.count == 0) return out;
    float lo[3] = {kEmptyBoxValue, kEmptyBoxValue, kEmptyBoxValue};
    float hi[3] = {-kEmptyBoxValue, -kEmptyBoxValue, -kEmptyBoxValue};
    const uint64_t n = mesh->positions.count;
    for (const ProbeCell& c : cells) {
        const int used = c.vertex[3] >= 0 ? 4 : 3;
        bool present = true;
        for (int i = 0; i < used; ++i) present = present && static_cast<uint32_t>(c.vertex[i]) < n;
        if (!present) continue;
        for (int i = 0; i < used; ++i) {
            const ProbePosition& p = mesh->positions[static_cast<uint32_t>(c.vertex[i])];
            const float v[3] = {p.x, p.y, p.z};
            for (int a = 0; a < 3; ++a) {
                lo[a] = std::min(lo[a], v[a]);
                hi[a] = std::max(hi[a], v[a]);
            }
        }
    }
    for (int a = 0; a < 3; ++a) {
        out->center[a] = (lo[a] + hi[a]) * 0.5f;
        out->extent[a] = (hi[a] - lo[a]) * 0.5f;
    }
    return out;
}

void ProbeMesh_SchemaTransfer(ProbeMesh* mesh, SchemaTreeWriter* w) {
    SchemaTransfer t{w};
    ProbeMesh_Transfer(*mesh, t);
}
void ProbeMesh_BinaryRead(ProbeMesh* mesh, BinaryStreamReader* r) {
    BinaryReadTransfer t{r};
    ProbeMesh_Transfer(*mesh, t);
}
void ProbeMesh_BinaryWrite(ProbeMesh* mesh, BinaryStreamWriter* w) {
    BinaryWriteTransfer t{w};
    ProbeMesh_Transfer(*mesh, t);
}
void ProbeMesh_CheckedRead(ProbeMesh* mesh, CheckedFieldReader* r) {
    CheckedReadTransfer t{r};
    ProbeMesh_Transfer(*mesh, t);
}

}  // namespace orrery
