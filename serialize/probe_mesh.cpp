/*
 * Transfers a probe mesh in three forms: a schema tree, a binary stream and a read by field name.
 * Each form goes through cells, hull vectors, ranges, positions and keys in that order, with the
 * first two grouped under "tetrahedra" where fields have names. The bounds are not stored but
 * computed from cells and positions, so each transfer ends by refreshing them. ProbeMesh_Construct
 * has to run before the other functions, and ProbeMesh_Destroy releases the arrays and the key
 * list.
 */
#include "serialize/probe_mesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <span>

#include "serialize/transfer_array_helpers.h"
#include "serialize/checked_array_read.h"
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
// In the order of CellIndex: entries 0 to 3 are vertices, 4 to 7 neighbours. The schema and the
// read by name share this table, so their names cannot drift apart.
constexpr const char* kCellIndexNames[8] = {"vertex0",    "vertex1",    "vertex2",    "vertex3",
                                            "neighbour0", "neighbour1", "neighbour2", "neighbour3"};
// Named by row, then column, in stored order: entry 6 is "e12", row 6 / 4 = 1 and column 6 % 4 =
// 2.
constexpr const char* kMatrixNames[12] = {"e00", "e01", "e02", "e03", "e10", "e11",
                                          "e12", "e13", "e20", "e21", "e22", "e23"};
constexpr const char* kHashNames[16] = {"b0", "b1", "b2",  "b3",  "b4",  "b5",  "b6",  "b7",
                                        "b8", "b9", "b10", "b11", "b12", "b13", "b14", "b15"};
// 8 indexes and 12 floats of 4 bytes each: 32 + 48 = 80.
constexpr uint64_t kStoredCellBytes = 80;
// A 16-byte key and two 4-byte integers.
constexpr uint64_t kStoredRangeBytes = 24;
// A 16-byte key and one 4-byte value.
constexpr uint64_t kStoredKeyBytes = 20;

// Element k of the stored (row-major) order is float 3c + r of the matrix.
int MatrixIndex(int k) { return 3 * (k % 4) + k / 4; }

// Treats the two index arrays as one run of 8, so i = 5 gives neighbour[1]. i must lie in 0 to 7.
int32_t* CellIndex(ProbeCell* c, int i) { return i < 4 ? &c->vertex[i] : &c->neighbour[i - 4]; }

// Call it only when both cells and positions are in place, as the cells index into the positions.
void RefreshBounds(ProbeMesh* mesh) { ProbeMesh_ComputeBounds(&mesh->bounds, mesh->cells, mesh); }

// ---- schema --------------------------------------------------------------------------

void HashNodes(SchemaTreeWriter* w, const char* name) {
    Stream_BeginNode(w, name, kHashTypeName, nullptr, 0);
    for (const char* n : kHashNames) SchemaTree_ValueNode(w, n, uint8_t{0}, 0);
    Stream_EndNode(w);
}

// Describes the element from a zeroed scratch position, so the nodes come out the same whether or
// not the mesh holds data.
void Vector3ArrayNodes(SchemaTreeWriter* w, const char* name) {
    SchemaTree_ArrayField(w, name, schema_type::kVector, nullptr, [](SchemaTreeWriter* sw) {
        const ProbePosition scratch{};
        SchemaTree_Struct3x4Nodes(sw, &scratch, kSchemaArrayDataName, 0);
    });
}

// ---- checked reads -------------------------------------------------------------------

void Matrix_CheckedRead(void* value, CheckedFieldReader* r) {
    auto* m = static_cast<float*>(value);
    // The names run along the rows while memory runs down the columns: "e01" (k = 1) goes to float
    // 3 and "e10" (k = 4) to float 1.
    for (int k = 0; k < 12; ++k) CheckedFieldReader_ReadValue(r, kMatrixNames[k], m + MatrixIndex(k));
}

void Cell_CheckedRead(ProbeCell* c, CheckedFieldReader* r) {
    for (int i = 0; i < 8; ++i) CheckedFieldReader_ReadValue(r, kCellIndexNames[i], CellIndex(c, i));
    CheckedFieldReader_ReadNamedStruct(r, "matrix", kMatrixTypeName, c->matrix, Matrix_CheckedRead);
}

void Hash_CheckedRead(void* value, CheckedFieldReader* r) {
    auto* bytes = static_cast<uint8_t*>(value);
    for (int i = 0; i < 16; ++i) CheckedFieldReader_ReadValue(r, kHashNames[i], bytes + i);
}

void Range_CheckedRead(ProbeRange* e, CheckedFieldReader* r) {
    CheckedFieldReader_ReadNamedStruct(r, "key", kHashTypeName, e->key, Hash_CheckedRead);
    CheckedFieldReader_ReadValue(r, "firstIndex", &e->firstIndex);
    CheckedFieldReader_ReadValue(r, "count", &e->count);
}

void Key_CheckedRead(ProbeKeyEntry* e, CheckedFieldReader* r) {
    // The 16 bytes start at first and run on into second, so these must stay two adjacent 8-byte
    // fields in this order.
    CheckedFieldReader_ReadNamedStruct(r, "key", kHashTypeName, &e->first, Hash_CheckedRead);
    CheckedFieldReader_ReadValue(r, "value", &e->value);
}


void Vector3_CheckedRead(ProbePosition* p, CheckedFieldReader* r) { CheckedFieldReader_ReadStruct3x4(p, r); }

// The value is the whole mesh: cells and hullVectors are direct members of it, though they are
// stored inside a struct of their own.
void CellSet_CheckedRead(void* value, CheckedFieldReader* r) {
    auto* mesh = static_cast<ProbeMesh*>(value);
    CheckedFieldReader_ReadResizedArray(r, "cells", kCellTypeName, mesh->cells, Cell_CheckedRead);
    CheckedFieldReader_ReadResizedArray(r, "hullVectors", value_type_name::kStruct3x4, mesh->hullVectors, Vector3_CheckedRead);
}

// ---- binary ----------------------------------------------------------------------------

void Cell_BinaryRead(ProbeCell* c, BinaryStreamReader* r) {
    // Must match Cell_BinaryWrite: the 8 indexes, then the matrix in row-major order.
    for (int i = 0; i < 8; ++i) BinaryStreamReader_Read(r, CellIndex(c, i));
    for (int k = 0; k < 12; ++k) BinaryStreamReader_Read(r, &c->matrix[MatrixIndex(k)]);
}

void Cell_BinaryWrite(const ProbeCell& c, BinaryStreamWriter* w) {
    // The cast only lets the write share CellIndex with the reads; the cell is not changed.
    for (int i = 0; i < 8; ++i) BinaryStreamWriter_Write(w, *CellIndex(const_cast<ProbeCell*>(&c), i));
    for (int k = 0; k < 12; ++k) BinaryStreamWriter_Write(w, c.matrix[MatrixIndex(k)]);
}

void Vector3Array_BinaryRead(BinaryStreamReader* r, LabeledArray<ProbePosition>& array) {
    // The first callback makes room and sets the count. The second fetches the data pointer
    // afterwards, because growing the array may move its storage.
    BinaryStreamReader_ReadPlainArray<ProbePosition>(
        r,
        [&](size_t n) {
            // Grows only when needed, so a shorter array reuses the storage it has.
            if (n > array.Capacity()) LabeledArray_SetCapacity(array, n);
            array.count = n;
        },
        [&] { return array.data; });
}

void Vector3Array_BinaryWrite(BinaryStreamWriter* w, const LabeledArray<ProbePosition>& array) {
    BinaryStreamWriter_WritePlainArray<ProbePosition>(w, std::span<const ProbePosition>(array.data, array.count));
}

}  // namespace

// The centre is plus infinity and the extent minus infinity, which no box around real points has.
ProbeBounds ProbeBounds_Empty() {
    return {{kEmptyBoxValue, kEmptyBoxValue, kEmptyBoxValue}, {-kEmptyBoxValue, -kEmptyBoxValue, -kEmptyBoxValue}};
}

void ProbeMesh_Construct(ProbeMesh* mesh, uint8_t allocatorTag) {
    LabeledArray_Init(mesh->cells, kProbeViewLabel);
    LabeledArray_Init(mesh->hullVectors, kProbeViewLabel);
    mesh->bounds = ProbeBounds_Empty();
    LabeledArray_Init(mesh->ranges, kProbeDataLabel);
    LabeledArray_Init(mesh->positions, kProbeDataLabel);
    mesh->keys = KeyList{};
    // Has to follow the reset above, which would overwrite the tag.
    mesh->keys.allocatorTag = allocatorTag;
}

// Frees the four arrays and empties the bounds, but leaves keys alone; ProbeMesh_Destroy frees
// those itself.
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

// Builds the box around the corners the cells use, not around all positions: a position no cell
// refers to has no effect. The result is a centre and a half size.
ProbeBounds* ProbeMesh_ComputeBounds(ProbeBounds* out, const LabeledArray<ProbeCell>& cells, const ProbeMesh* mesh) {
    *out = ProbeBounds_Empty();
    if (cells.count == 0) return out;
    float lo[3] = {kEmptyBoxValue, kEmptyBoxValue, kEmptyBoxValue};
    float hi[3] = {-kEmptyBoxValue, -kEmptyBoxValue, -kEmptyBoxValue};
    const uint64_t n = mesh->positions.count;
    for (const ProbeCell& c : cells) {
        // A negative fourth vertex marks a cell with three corners, so only the first three are
        // looked at.
        const int used = c.vertex[3] >= 0 ? 4 : 3;
        bool present = true;
        // The cast turns a negative index into a huge one, -1 into 4294967295, so one comparison
        // rejects both ends of the range.
        for (int i = 0; i < used; ++i) present = present && static_cast<uint32_t>(c.vertex[i]) < n;
        // A single bad index drops the whole cell, before any of its corners has touched the box.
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
        // With x running from 2 to 6, the centre is 4 and the extent 2.
        out->center[a] = (lo[a] + hi[a]) * 0.5f;
        out->extent[a] = (hi[a] - lo[a]) * 0.5f;
    }
    return out;
}

// The names and their nesting must agree with ProbeMesh_CheckedRead, which looks the fields up by
// them.
void ProbeMesh_SchemaTransfer(ProbeMesh* mesh, SchemaTreeWriter* w) {
    Stream_BeginNode(w, "tetrahedra", kCellSetTypeName, mesh, 0);
    // The callback describes one element, not the elements the array holds at the moment.
    SchemaTree_ArrayField(w, "cells", schema_type::kVector, &mesh->cells, [](SchemaTreeWriter* sw) {
        Stream_BeginNode(sw, kSchemaArrayDataName, kCellTypeName, nullptr, 0);
        for (const char* n : kCellIndexNames) SchemaTree_ValueNode(sw, n, int32_t{0}, 0);
        Stream_BeginNode(sw, "matrix", kMatrixTypeName, nullptr, 0);
        for (const char* n : kMatrixNames) SchemaTree_ValueNode(sw, n, 0.0f, 0);
        // Closes the matrix; the next call closes the cell. Each begun node needs its own end, or
        // later fields would land inside it.
        Stream_EndNode(sw);
        Stream_EndNode(sw);
    });
    Vector3ArrayNodes(w, "hullVectors");
    Stream_EndNode(w);
    SchemaTree_ArrayField(w, "ranges", schema_type::kVector, &mesh->ranges, [](SchemaTreeWriter* sw) {
        Stream_BeginNode(sw, kSchemaArrayDataName, kRangeTypeName, nullptr, 0);
        HashNodes(sw, "key");
        SchemaTree_ValueNode(sw, "firstIndex", int32_t{0}, 0);
        SchemaTree_ValueNode(sw, "count", int32_t{0}, 0);
        Stream_EndNode(sw);
    });
    Vector3ArrayNodes(w, "positions");
    SchemaTree_ArrayField(w, "keys", schema_type::kVector, &mesh->keys, [](SchemaTreeWriter* sw) {
        Stream_BeginNode(sw, kSchemaArrayDataName, kKeyTypeName, nullptr, 0);
        HashNodes(sw, "key");
        SchemaTree_ValueNode(sw, "value", int32_t{0}, 0);
        Stream_EndNode(sw);
    });
    RefreshBounds(mesh);
}

// The order must match ProbeMesh_BinaryWrite, as the stream does not name its fields.
void ProbeMesh_BinaryRead(ProbeMesh* mesh, BinaryStreamReader* r) {
    BinaryStreamReader_ReadArrayWith(
        r, kStoredCellBytes, [&](size_t n) { TransferArray_Resize(mesh->cells, static_cast<int32_t>(n)); },
        [&](size_t i) { return mesh->cells.data + i; }, Cell_BinaryRead);
    Vector3Array_BinaryRead(r, mesh->hullVectors);
    BinaryStreamReader_ReadArrayWith(
        r, kStoredRangeBytes, [&](size_t n) { TransferArray_Resize(mesh->ranges, static_cast<int32_t>(n)); },
        [&](size_t i) { return mesh->ranges.data + i; },
        [](ProbeRange* e, BinaryStreamReader* br) {
            // The key is copied as raw bytes, not as numbers.
            BinaryStreamReader_ReadBytes(&br->cache, e->key, 16);
            BinaryStreamReader_Read(br, &e->firstIndex);
            BinaryStreamReader_Read(br, &e->count);
        });
    Vector3Array_BinaryRead(r, mesh->positions);
    const int64_t keys = BinaryStreamReader_ReadCount(r, kStoredKeyBytes);
    // A zero or negative count empties the list, and the loop below does not run.
    KeyList_Resize(&mesh->keys, keys > 0 ? static_cast<size_t>(keys) : 0);
    // Stops at the first failure, so a cut-off stream does not cost a pass over all the remaining
    // keys.
    for (int64_t i = 0; i < keys && !r->cache.failed; ++i) {
        ProbeKeyEntry& e = mesh->keys.begin[i];
        BinaryStreamReader_Read(r, &e.first);
        BinaryStreamReader_Read(r, &e.second);
        BinaryStreamReader_Read(r, &e.value);
    }
    // Only now are the positions loaded; computed right after the cells, the box would rest on the
    // old ones.
    RefreshBounds(mesh);
}

// The mesh is not const because the bounds are refreshed at the end; the stored data itself is
// only read.
void ProbeMesh_BinaryWrite(ProbeMesh* mesh, BinaryStreamWriter* w) {
    BinaryStreamWriter_WriteArrayWith<ProbeCell>(w, std::span<const ProbeCell>(mesh->cells.data, mesh->cells.count),
                                                 Cell_BinaryWrite);
    Vector3Array_BinaryWrite(w, mesh->hullVectors);
    BinaryStreamWriter_WriteArrayWith<ProbeRange>(
        w, std::span<const ProbeRange>(mesh->ranges.data, mesh->ranges.count),
        [](const ProbeRange& e, BinaryStreamWriter* bw) {
            BinaryStreamWriter_WriteSlow(&bw->cache, e.key, 16);
            BinaryStreamWriter_Write(bw, e.firstIndex);
            BinaryStreamWriter_Write(bw, e.count);
        });
    Vector3Array_BinaryWrite(w, mesh->positions);
    // Written as 32 bits even though Size may be wider, since each array count in the stream has
    // that form.
    BinaryStreamWriter_Write(w, static_cast<int32_t>(mesh->keys.Size()));
    for (const ProbeKeyEntry* e = mesh->keys.begin; e != mesh->keys.end; ++e) {
        BinaryStreamWriter_Write(w, e->first);
        BinaryStreamWriter_Write(w, e->second);
        BinaryStreamWriter_Write(w, e->value);
    }
    RefreshBounds(mesh);
}

void ProbeMesh_CheckedRead(ProbeMesh* mesh, CheckedFieldReader* r) {
    CheckedFieldReader_ReadNamedStruct(r, "tetrahedra", kCellSetTypeName, mesh, CellSet_CheckedRead);
    CheckedFieldReader_ReadResizedArray(r, "ranges", kRangeTypeName, mesh->ranges, Range_CheckedRead);
    CheckedFieldReader_ReadResizedArray(r, "positions", value_type_name::kStruct3x4, mesh->positions, Vector3_CheckedRead);
    // The key list is not a LabeledArray, so it brings its own callbacks. The element address is
    // computed from begin on each call, after the resize, and so points into the current storage.
    CheckedFieldReader_ReadArrayWith(
        r, "keys", schema_type::kVector, kKeyTypeName, 1, static_cast<int32_t>(mesh->keys.Size()),
        [&](int32_t n) { KeyList_Resize(&mesh->keys, n > 0 ? static_cast<size_t>(n) : 0); },
        [&](int32_t i) { return mesh->keys.begin + i; }, Key_CheckedRead);
    RefreshBounds(mesh);
}

}  // namespace orrery
