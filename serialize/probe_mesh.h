// ProbeMesh: probe positions with a tetrahedral cell structure over them
// (inner cells plus a ring of outer cells that close the hull), a box around
// the used positions and two tables keyed by 128-bit keys. Embedded in the
// probe set asset; the combined probe data uses the same record layout.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/labeled_array.h"
#include "core/numeric_conversions.h"
#include "math/culling.h"
#include "serialize/binary_stream_reader.h"
#include "serialize/binary_stream_writer.h"
#include "serialize/checked_field_reader.h"
#include "serialize/schema_tree_writer.h"

namespace orrery {

inline constexpr MemoryLabel kProbeMeshCellLabel = 77;
inline constexpr MemoryLabel kProbeDataLabel = 92;

// Sixteen bytes in memory order; compared as two little-endian 64-bit halves.
struct Hash128 {
    uint8_t bytes[16];
};
static_assert(sizeof(Hash128) == 16);

// vertex[3] < 0 marks an outer cell whose hull face is vertex[0..2];
// neighbour[i] lies across the face opposite vertex[i]. The matrix is kept
// column by column: element (row r, column c) at 3c + r.
struct ProbeCell {
    int32_t vertex[4];
    int32_t neighbour[4];
    float matrix[12];
    uint32_t unused;  // not stored
};
static_assert(sizeof(ProbeCell) == 84);
static_assert(offsetof(ProbeCell, matrix) == 32);

struct ProbeRangeEntry {
    Hash128 key;
    int32_t firstIndex;
    int32_t count;
};
static_assert(sizeof(ProbeRangeEntry) == 24);

struct ProbeKeyEntry {
    Hash128 key;
    int32_t value;
    uint32_t padding;  // not stored
};
static_assert(sizeof(ProbeKeyEntry) == 24);
static_assert(offsetof(ProbeKeyEntry, value) == 16);

// A standard vector of key entries; storage under label 92, alignment 16.
struct ProbeKeyList {
    uint8_t allocatorTag = 0;
    ProbeKeyEntry* begin = nullptr;
    ProbeKeyEntry* end = nullptr;
    ProbeKeyEntry* capacityEnd = nullptr;

    size_t size() const { return static_cast<size_t>(end - begin); }
    size_t capacity() const { return static_cast<size_t>(capacityEnd - begin); }
};

struct ProbeMesh {
    LabeledArray<ProbeCell> cells;
    LabeledArray<Vector3f> hullVectors;
    AABB bounds;  // never stored; recomputed after every transfer
    LabeledArray<ProbeRangeEntry> ranges;
    LabeledArray<Vector3f> positions;
    ProbeKeyList keys;
};
static_assert(offsetof(ProbeMesh, bounds) == 64);
static_assert(offsetof(ProbeMesh, ranges) == 88);
static_assert(offsetof(ProbeMesh, keys) == 152);

// Key order: first half, then second half, both unsigned.
bool Hash128_Less(const Hash128& a, const Hash128& b);

// New entries are all zero; storage grows as a standard vector does.
void KeyList_Resize(ProbeKeyList* list, size_t count);
void PodVector_FreeStorage(ProbeKeyList* list);

// centre = the empty-box sentinel, extent = its negation.
AABB AABB_Empty();

void ProbeMesh_Construct(ProbeMesh* mesh, uint8_t allocatorTag);
// Frees the arrays (not the key list) and empties the bounds.
void ProbeMesh_Clear(ProbeMesh* mesh);
// Frees the arrays and the key list storage.
void ProbeMesh_Destroy(ProbeMesh* mesh);

// The box of the positions the cells use; a cell with an index past the
// positions contributes nothing.
AABB* ProbeMesh_ComputeBounds(AABB* out, const LabeledArray<ProbeCell>& cells, const ProbeMesh* mesh);

// Inside the mesh's node that the caller opened. Each leaves the bounds
// recomputed from the cells, the writer included.
void ProbeMesh_SchemaTransfer(ProbeMesh* mesh, SchemaTreeWriter* writer);
void ProbeMesh_BinaryRead(ProbeMesh* mesh, BinaryStreamReader* reader);
void ProbeMesh_BinaryWrite(ProbeMesh* mesh, BinaryStreamWriter* writer);
void ProbeMesh_CheckedRead(ProbeMesh* mesh, CheckedFieldReader* reader);

// Element routines, in the binary form's order.
void ProbeCell_SchemaTransfer(SchemaTreeWriter* writer, const ProbeCell* cell, const char* fieldName);
void ProbeCell_BinaryRead(ProbeCell* cell, BinaryStreamReader* reader);
void ProbeCell_BinaryWrite(const ProbeCell& cell, BinaryStreamWriter* writer);
void ProbeCell_CheckedRead(ProbeCell* cell, CheckedFieldReader* reader);
// 3x4 matrix held by columns, stored by rows (48 bytes).
void Matrix3x4_SchemaTransfer(SchemaTreeWriter* writer, const float* matrix, const char* fieldName);
void Matrix3x4_BinaryRead(float* matrix, BinaryStreamReader* reader);
void Matrix3x4_BinaryWrite(const float* matrix, BinaryStreamWriter* writer);
void Matrix3x4_CheckedRead(void* matrix, CheckedFieldReader* reader);
void Hash128_SchemaTransfer(SchemaTreeWriter* writer, const Hash128* key, const char* fieldName);
void Hash128_BinaryRead(Hash128* key, BinaryStreamReader* reader);
void Hash128_BinaryWrite(const Hash128& key, BinaryStreamWriter* writer);
void Hash128_CheckedRead(void* key, CheckedFieldReader* reader);
// Arrays of three floats, moved as one block.
void Vector3Array_SchemaTransfer(SchemaTreeWriter* writer, const LabeledArray<Vector3f>& array, const char* fieldName);
void Vector3Array_BinaryRead(LabeledArray<Vector3f>& array, BinaryStreamReader* reader);
void Vector3Array_BinaryWrite(const LabeledArray<Vector3f>& array, BinaryStreamWriter* writer);
void Vector3Array_CheckedRead(LabeledArray<Vector3f>& array, CheckedFieldReader* reader, const char* fieldName);
// Named-field wrappers.
void Hash128_CheckedReadField(CheckedFieldReader* reader, Hash128* key, const char* fieldName);
void ByteField_CheckedRead(CheckedFieldReader* reader, uint8_t* value, const char* fieldName);

}  // namespace orrery
