#include "serialize/probe_mesh.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "math/geometry_constants.h"
#include "serialize/transfer_array_helpers.h"
#include "serialize/value_type_transfer.h"

namespace orrery {
namespace {

constexpr const char* kTetraName = "tetrahedra";
constexpr const char* kTetraTypeName = "ProbeTetrahedra";
constexpr const char* kCellsName = "cells";
constexpr const char* kCellTypeName = "ProbeCell";
constexpr const char* kCellValueNames[8] = {"vertex0",    "vertex1",    "vertex2",    "vertex3",
                                            "neighbour0", "neighbour1", "neighbour2", "neighbour3"};
constexpr const char* kMatrixName = "matrix";
constexpr const char* kMatrixTypeName = "Matrix3x4";
// "eRC" by row R and column C, in stored (row) order.
constexpr const char* kMatrixFieldNames[12] = {"e00", "e01", "e02", "e03", "e10", "e11",
                                               "e12", "e13", "e20", "e21", "e22", "e23"};
constexpr const char* kHullVectorsName = "hullVectors";
constexpr const char* kRangesName = "ranges";
constexpr const char* kRangeTypeName = "ProbeRange";
constexpr const char* kKeyName = "key";
constexpr const char* kHashTypeName = "Hash128";
constexpr const char* kHashByteNames[16] = {"bytes[0]",  "bytes[1]",  "bytes[2]",  "bytes[3]",  "bytes[4]",  "bytes[5]",
                                            "bytes[6]",  "bytes[7]",  "bytes[8]",  "bytes[9]",  "bytes[10]", "bytes[11]",
                                            "bytes[12]", "bytes[13]", "bytes[14]", "bytes[15]"};
constexpr const char* kFirstIndexName = "firstIndex";
constexpr const char* kCountName = "count";
constexpr const char* kPositionsName = "positions";
constexpr const char* kKeysName = "keys";
constexpr const char* kKeyEntryTypeName = "ProbeKey";
constexpr const char* kValueName = "value";

constexpr uint64_t kStoredCellBytes = 80;
constexpr uint64_t kStoredRangeBytes = 24;
constexpr uint64_t kStoredKeyBytes = 20;
constexpr size_t kKeyListAlignment = 16;

// Stored position r * 4 + c holds matrix element (r, c), kept at 3c + r.
constexpr int MatrixIndexOfStored(int stored) { return 3 * (stored % 4) + stored / 4; }

uint64_t Half(const Hash128& key, int half) {
    uint64_t word;
    std::memcpy(&word, key.bytes + 8 * half, 8);
    return word;
}

template <class T, class Read>
void ReadCheckedArray(CheckedFieldReader* r, const char* name, const char* elementType, LabeledArray<T>& array,
                      Read&& read) {
    CheckedFieldReader_ReadArrayWith(
        r, name, schema_type::kVector, elementType, 1, static_cast<int32_t>(array.count),
        [&](int32_t n) { TransferArray_Resize(array, n); }, [&](int32_t i) { return array.data + i; }, read);
}

void CellElementNodes(SchemaTreeWriter* w) {
    const ProbeCell scratch{};
    ProbeCell_SchemaTransfer(w, &scratch, kSchemaArrayDataName);
}

void RangeElementNodes(SchemaTreeWriter* w) {
    const ProbeRangeEntry scratch{};
    Stream_BeginNode(w, kSchemaArrayDataName, kRangeTypeName, &scratch, 0);
    Hash128_SchemaTransfer(w, &scratch.key, kKeyName);
    SchemaTree_ValueNode(w, kFirstIndexName, scratch.firstIndex, 0);
    SchemaTree_ValueNode(w, kCountName, scratch.count, 0);
    Stream_EndNode(w);
}

void Vector3ElementNodes(SchemaTreeWriter* w) {
    const Vector3f scratch{};
    SchemaTree_Struct3x4Nodes(w, &scratch, kSchemaArrayDataName, 0);
}

void RangeEntry_CheckedRead(ProbeRangeEntry* e, CheckedFieldReader* r) {
    Hash128_CheckedReadField(r, &e->key, kKeyName);
    CheckedFieldReader_ReadValue(r, kFirstIndexName, &e->firstIndex);
    CheckedFieldReader_ReadValue(r, kCountName, &e->count);
}

void KeyEntry_CheckedRead(ProbeKeyEntry* e, CheckedFieldReader* r) {
    Hash128_CheckedReadField(r, &e->key, kKeyName);
    CheckedFieldReader_ReadValue(r, kValueName, &e->value);
}

void Tetrahedra_CheckedRead(ProbeMesh* mesh, CheckedFieldReader* r) {
    ReadCheckedArray(r, kCellsName, kCellTypeName, mesh->cells, ProbeCell_CheckedRead);
    Vector3Array_CheckedRead(mesh->hullVectors, r, kHullVectorsName);
}

void RefreshBounds(ProbeMesh* mesh) { ProbeMesh_ComputeBounds(&mesh->bounds, mesh->cells, mesh); }

}  // namespace

bool Hash128_Less(const Hash128& a, const Hash128& b) {
    const uint64_t a0 = Half(a, 0), b0 = Half(b, 0);
    if (a0 != b0) return a0 < b0;
    return Half(a, 1) < Half(b, 1);
}

// ---- key list -------------------------------------------------------------------

void KeyList_Resize(ProbeKeyList* list, size_t count) {
    const size_t size = list->size();
    if (count > list->capacity()) {
        const size_t capacity = std::max(count, 2 * list->capacity());
        auto* storage = static_cast<ProbeKeyEntry*>(MemoryLabel_Allocate(
            MemoryLabel_ArrayBytes(capacity, sizeof(ProbeKeyEntry)), kKeyListAlignment, kProbeDataLabel, __FILE__,
            __LINE__));
        if (size != 0) std::memcpy(static_cast<void*>(storage), list->begin, size * sizeof(ProbeKeyEntry));
        if (list->begin != nullptr) MemoryLabel_Release(list->begin, kProbeDataLabel, __FILE__, __LINE__);
        list->begin = storage;
        list->end = storage + size;
        list->capacityEnd = storage + capacity;
    }
    if (count > size) std::memset(static_cast<void*>(list->end), 0, (count - size) * sizeof(ProbeKeyEntry));
    list->end = list->begin + count;
}

void PodVector_FreeStorage(ProbeKeyList* list) {
    if (list->begin != nullptr) MemoryLabel_Release(list->begin, kProbeDataLabel, __FILE__, __LINE__);
    list->begin = list->end = list->capacityEnd = nullptr;
}

// ---- mesh ---------------------------------------------------------------------------

AABB AABB_Empty() {
    return AABB{emptyBoxSentinel, Vector3f{-emptyBoxSentinel.x, -emptyBoxSentinel.y, -emptyBoxSentinel.z}};
}

void ProbeMesh_Construct(ProbeMesh* mesh, uint8_t allocatorTag) {
    LabeledArray_Init(mesh->cells, kProbeMeshCellLabel);
    LabeledArray_Init(mesh->hullVectors, kProbeMeshCellLabel);
    mesh->bounds = AABB_Empty();
    LabeledArray_Init(mesh->ranges, kProbeDataLabel);
    LabeledArray_Init(mesh->positions, kProbeDataLabel);
    mesh->keys = ProbeKeyList{};
    mesh->keys.allocatorTag = allocatorTag;
}

void ProbeMesh_Clear(ProbeMesh* mesh) {
    LabeledArray_FreeAndReset(mesh->hullVectors);
    LabeledArray_FreeAndReset(mesh->cells);
    LabeledArray_FreeAndReset(mesh->ranges);
    LabeledArray_FreeAndReset(mesh->positions);
    mesh->bounds = AABB_Empty();
}

void ProbeMesh_Destroy(ProbeMesh* mesh) {
    PodVector_FreeStorage(&mesh->keys);
    LabeledArray_FreeAndReset(mesh->positions);
    LabeledArray_FreeAndReset(mesh->ranges);
    LabeledArray_FreeAndReset(mesh->hullVectors);
    LabeledArray_FreeAndReset(mesh->cells);
}

AABB* ProbeMesh_ComputeBounds(AABB* out, const LabeledArray<ProbeCell>& cells, const ProbeMesh* mesh) {
    if (cells.count == 0) {
        *out = AABB_Empty();
        return out;
    }
    Vector3f lo = emptyBoxSentinel;
    Vector3f hi{-emptyBoxSentinel.x, -emptyBoxSentinel.y, -emptyBoxSentinel.z};
    const uint64_t positionCount = mesh->positions.count;
    for (const ProbeCell& cell : cells) {
        const int used = cell.vertex[3] >= 0 ? 4 : 3;
        bool usable = true;
        for (int i = 0; i < used; ++i)
            usable = usable && static_cast<uint32_t>(cell.vertex[i]) < positionCount;
        if (!usable) continue;
        for (int i = 0; i < used; ++i) {
            const Vector3f& p = mesh->positions[static_cast<uint32_t>(cell.vertex[i])];
            lo = Vector3f{std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
            hi = Vector3f{std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
        }
    }
    out->center = Vector3f{(lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f, (lo.z + hi.z) * 0.5f};
    out->extent = Vector3f{(hi.x - lo.x) * 0.5f, (hi.y - lo.y) * 0.5f, (hi.z - lo.z) * 0.5f};
    return out;
}

// ---- element routines -----------------------------------------------------------

void Matrix3x4_SchemaTransfer(SchemaTreeWriter* w, const float* matrix, const char* fieldName) {
    Stream_BeginNode(w, fieldName, kMatrixTypeName, matrix, 0);
    for (int s = 0; s < 12; ++s) SchemaTree_ValueNode(w, kMatrixFieldNames[s], matrix[MatrixIndexOfStored(s)], 0);
    Stream_EndNode(w);
}

void Matrix3x4_BinaryRead(float* matrix, BinaryStreamReader* r) {
    for (int s = 0; s < 12; ++s) BinaryStreamReader_Read(r, &matrix[MatrixIndexOfStored(s)]);
}

void Matrix3x4_BinaryWrite(const float* matrix, BinaryStreamWriter* w) {
    for (int s = 0; s < 12; ++s) BinaryStreamWriter_Write(w, matrix[MatrixIndexOfStored(s)]);
}

void Matrix3x4_CheckedRead(void* value, CheckedFieldReader* r) {
    float* matrix = static_cast<float*>(value);
    for (int s = 0; s < 12; ++s) CheckedFieldReader_ReadValue(r, kMatrixFieldNames[s], &matrix[MatrixIndexOfStored(s)]);
}

void ProbeCell_SchemaTransfer(SchemaTreeWriter* w, const ProbeCell* cell, const char* fieldName) {
    Stream_BeginNode(w, fieldName, kCellTypeName, cell, 0);
    for (int i = 0; i < 4; ++i) SchemaTree_ValueNode(w, kCellValueNames[i], cell->vertex[i], 0);
    for (int i = 0; i < 4; ++i) SchemaTree_ValueNode(w, kCellValueNames[4 + i], cell->neighbour[i], 0);
    Matrix3x4_SchemaTransfer(w, cell->matrix, kMatrixName);
    Stream_EndNode(w);
}

void ProbeCell_BinaryRead(ProbeCell* cell, BinaryStreamReader* r) {
    BinaryStreamReader_ReadInt32x4(r, cell->vertex);
    BinaryStreamReader_ReadInt32x4(r, cell->neighbour);
    Matrix3x4_BinaryRead(cell->matrix, r);
}

void ProbeCell_BinaryWrite(const ProbeCell& cell, BinaryStreamWriter* w) {
    BinaryStreamWriter_WriteInt32x4(w, cell.vertex);
    BinaryStreamWriter_WriteInt32x4(w, cell.neighbour);
    Matrix3x4_BinaryWrite(cell.matrix, w);
}

void ProbeCell_CheckedRead(ProbeCell* cell, CheckedFieldReader* r) {
    for (int i = 0; i < 4; ++i) CheckedFieldReader_ReadValue(r, kCellValueNames[i], &cell->vertex[i]);
    for (int i = 0; i < 4; ++i) CheckedFieldReader_ReadValue(r, kCellValueNames[4 + i], &cell->neighbour[i]);
    CheckedFieldReader_ReadNamedStruct(r, kMatrixName, kMatrixTypeName, cell->matrix, Matrix3x4_CheckedRead);
}

void Hash128_SchemaTransfer(SchemaTreeWriter* w, const Hash128* key, const char* fieldName) {
    Stream_BeginNode(w, fieldName, kHashTypeName, key, 0);
    for (int i = 0; i < 16; ++i) SchemaTree_ValueNode(w, kHashByteNames[i], key->bytes[i], 0);
    Stream_EndNode(w);
}

void Hash128_BinaryRead(Hash128* key, BinaryStreamReader* r) {
    BinaryStreamReader_ReadBytes(&r->cache, key->bytes, sizeof(key->bytes));
}

void Hash128_BinaryWrite(const Hash128& key, BinaryStreamWriter* w) {
    BinaryStreamWriter_WriteSlow(&w->cache, key.bytes, sizeof(key.bytes));
}

void Hash128_CheckedRead(void* value, CheckedFieldReader* r) {
    Hash128* key = static_cast<Hash128*>(value);
    for (int i = 0; i < 16; ++i) CheckedFieldReader_ReadValue(r, kHashByteNames[i], &key->bytes[i]);
}

void Hash128_CheckedReadField(CheckedFieldReader* r, Hash128* key, const char* fieldName) {
    CheckedFieldReader_ReadNamedStruct(r, fieldName, kHashTypeName, key, Hash128_CheckedRead);
}

void ByteField_CheckedRead(CheckedFieldReader* r, uint8_t* value, const char* fieldName) {
    CheckedFieldReader_ReadValue(r, fieldName, value);
}

void Vector3Array_SchemaTransfer(SchemaTreeWriter* w, const LabeledArray<Vector3f>& array, const char* fieldName) {
    SchemaTree_ArrayField(w, fieldName, schema_type::kVector, &array, Vector3ElementNodes, 0);
}

void Vector3Array_BinaryRead(LabeledArray<Vector3f>& array, BinaryStreamReader* r) {
    BinaryStreamReader_ReadPlainArray<Vector3f>(
        r,
        [&](size_t n) {
            if (n > array.Capacity()) LabeledArray_Reserve(array, n, true);
            array.count = n;
        },
        [&] { return array.data; });
}

void Vector3Array_BinaryWrite(const LabeledArray<Vector3f>& array, BinaryStreamWriter* w) {
    BinaryStreamWriter_WriteArray(w, array);
}

void Vector3Array_CheckedRead(LabeledArray<Vector3f>& array, CheckedFieldReader* r, const char* fieldName) {
    ReadCheckedArray(r, fieldName, value_type_name::kStruct3x4, array, CheckedFieldReader_ReadStruct3x4);
}

// ---- mesh transfers ---------------------------------------------------------------

void ProbeMesh_SchemaTransfer(ProbeMesh* mesh, SchemaTreeWriter* w) {
    Stream_BeginNode(w, kTetraName, kTetraTypeName, mesh, 0);
    SchemaTree_ArrayField(w, kCellsName, schema_type::kVector, &mesh->cells, CellElementNodes, 0);
    Vector3Array_SchemaTransfer(w, mesh->hullVectors, kHullVectorsName);
    Stream_EndNode(w);
    SchemaTree_ArrayField(w, kRangesName, schema_type::kVector, &mesh->ranges, RangeElementNodes, 0);
    Vector3Array_SchemaTransfer(w, mesh->positions, kPositionsName);
    // The key list has no alignment step after it: its entries are 20 bytes.
    static const int32_t kScratchCount = 0;
    static const ProbeKeyEntry kScratchEntry{};
    Stream_BeginNode(w, kKeysName, schema_type::kVector, &mesh->keys, 0);
    Stream_BeginNode(w, kSchemaArrayFieldName, schema_type::kArray, nullptr, 0);
    SchemaTreeWriter_Current(w).arrayFlags |= kSchemaNodeIsArray;
    SchemaTree_ValueNode(w, kSchemaArraySizeName, kScratchCount);
    Stream_BeginNode(w, kSchemaArrayDataName, kKeyEntryTypeName, &kScratchEntry, 0);
    Hash128_SchemaTransfer(w, &kScratchEntry.key, kKeyName);
    SchemaTree_ValueNode(w, kValueName, kScratchEntry.value, 0);
    Stream_EndNode(w);
    SchemaTreeWriter_Current(w).byteSize = -1;
    Stream_EndNode(w);
    Stream_EndNode(w);
    RefreshBounds(mesh);
}

void ProbeMesh_BinaryRead(ProbeMesh* mesh, BinaryStreamReader* r) {
    BinaryStreamReader_ReadArrayWith(
        r, kStoredCellBytes, [&](size_t n) { TransferArray_Resize(mesh->cells, static_cast<int32_t>(n)); },
        [&](size_t i) { return mesh->cells.data + i; }, ProbeCell_BinaryRead);
    Vector3Array_BinaryRead(mesh->hullVectors, r);
    BinaryStreamReader_ReadArrayWith(
        r, kStoredRangeBytes, [&](size_t n) { TransferArray_Resize(mesh->ranges, static_cast<int32_t>(n)); },
        [&](size_t i) { return mesh->ranges.data + i; },
        [](ProbeRangeEntry* e, BinaryStreamReader* br) {
            Hash128_BinaryRead(&e->key, br);
            BinaryStreamReader_Read(br, &e->firstIndex);
            BinaryStreamReader_Read(br, &e->count);
        });
    Vector3Array_BinaryRead(mesh->positions, r);
    const int64_t keyCount = BinaryStreamReader_ReadCount(r, kStoredKeyBytes);
    KeyList_Resize(&mesh->keys, keyCount > 0 ? static_cast<size_t>(keyCount) : 0);
    for (int64_t i = 0; i < keyCount && !r->cache.failed; ++i) {
        Hash128_BinaryRead(&mesh->keys.begin[i].key, r);
        BinaryStreamReader_Read(r, &mesh->keys.begin[i].value);
    }
    RefreshBounds(mesh);
}

void ProbeMesh_BinaryWrite(ProbeMesh* mesh, BinaryStreamWriter* w) {
    BinaryStreamWriter_WriteArrayWith<ProbeCell>(w, std::span<const ProbeCell>(mesh->cells.data, mesh->cells.count),
                                                 ProbeCell_BinaryWrite);
    Vector3Array_BinaryWrite(mesh->hullVectors, w);
    BinaryStreamWriter_WriteArrayWith<ProbeRangeEntry>(
        w, std::span<const ProbeRangeEntry>(mesh->ranges.data, mesh->ranges.count),
        [](const ProbeRangeEntry& e, BinaryStreamWriter* bw) {
            Hash128_BinaryWrite(e.key, bw);
            BinaryStreamWriter_Write(bw, e.firstIndex);
            BinaryStreamWriter_Write(bw, e.count);
        });
    Vector3Array_BinaryWrite(mesh->positions, w);
    BinaryStreamWriter_Write(w, static_cast<int32_t>(mesh->keys.size()));
    for (const ProbeKeyEntry* e = mesh->keys.begin; e != mesh->keys.end; ++e) {
        Hash128_BinaryWrite(e->key, w);
        BinaryStreamWriter_Write(w, e->value);
    }
    RefreshBounds(mesh);
}

void ProbeMesh_CheckedRead(ProbeMesh* mesh, CheckedFieldReader* r) {
    value_transfer_detail::ReadNamed(r, mesh, kTetraName, kTetraTypeName, 1, Tetrahedra_CheckedRead);
    ReadCheckedArray(r, kRangesName, kRangeTypeName, mesh->ranges, RangeEntry_CheckedRead);
    Vector3Array_CheckedRead(mesh->positions, r, kPositionsName);
    CheckedFieldReader_ReadArrayWith(
        r, kKeysName, schema_type::kVector, kKeyEntryTypeName, 1, static_cast<int32_t>(mesh->keys.size()),
        [&](int32_t n) { KeyList_Resize(&mesh->keys, n > 0 ? static_cast<size_t>(n) : 0); },
        [&](int32_t i) { return mesh->keys.begin + i; }, KeyEntry_CheckedRead);
    RefreshBounds(mesh);
}

}  // namespace orrery
