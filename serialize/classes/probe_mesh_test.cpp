/*
 * Sends one small mesh through the binary and the schema-driven transfers and checks stored
 * layout, restored values and recomputed bounds. Fill supplies the mesh, and many expected numbers
 * and byte offsets follow from its element counts, so adding an element there shifts them. The
 * last test damages counts and cuts the stream short, and expects the reader to report failure
 * each time.
 */
#include "serialize/classes/probe_mesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "serialize/streams/stream_test_support.h"

namespace orrery {
namespace {

using namespace orrery::testing;

// Pairs construct with destroy, so the arrays and keys are freed even when an ASSERT leaves the
// test early.
struct MeshHolder {
    MeshHolder() { ProbeMesh_Construct(&mesh, 0); }
    ~MeshHolder() { ProbeMesh_Destroy(&mesh); }
    ProbeMesh mesh;
};

void Fill(ProbeMesh& m) {
    // The first four positions are the corners of the usable cell. No cell uses the fifth, at 50,
    // so it would show up in the bounds if they were taken from all positions.
    for (ProbePosition p : {ProbePosition{0, 0, 0}, ProbePosition{2, 0, 0}, ProbePosition{0, 4, 0},
                            ProbePosition{0, 0, 6}, ProbePosition{50, 50, 50}})
        LabeledArray_PushBack(m.positions, p);
    ProbeCell cell{};
    for (int i = 0; i < 4; ++i) {
        cell.vertex[i] = i;
        cell.neighbour[i] = 0;
    }
    // Twelve different values, so that a swapped row and column cannot go unnoticed.
    for (int i = 0; i < 12; ++i) cell.matrix[i] = static_cast<float>(i + 1);
    // A marker that must not come back after a round trip, as this member has no field in the
    // transfer.
    cell.unstored = 0xDEADBEEF;
    LabeledArray_PushBack(m.cells, cell);
    ProbeCell missing = cell;
    missing.vertex[2] = 99;  // refers to no position: ignored by the bounds
    LabeledArray_PushBack(m.cells, missing);
    LabeledArray_PushBack(m.hullVectors, ProbePosition{0, 1, 0});
    ProbeRange range{};
    range.key[15] = 7;
    range.count = 5;
    LabeledArray_PushBack(m.ranges, range);
    KeyList_InsertUnique(&m.keys, ProbeKeyEntry{3, 4, 5, 0});
}

template <class T>
T At(const std::vector<uint8_t>& bytes, size_t offset) {
    T v;
    std::memcpy(&v, bytes.data() + offset, sizeof(T));
    return v;
}

TEST(ProbeMesh, BinaryLayoutAndRoundTrip) {
    MeshHolder in;
    Fill(in.mesh);
    WriterFixture w;
    ProbeMesh_BinaryWrite(&in.mesh, &w.writer);
    const std::vector<uint8_t> bytes = w.Bytes();
    // The writer recomputed the bounds from the usable cell only.
    EXPECT_EQ(in.mesh.bounds.center[2], 3.0f);
    EXPECT_EQ(in.mesh.bounds.extent[0], 1.0f);
    EXPECT_EQ(At<int32_t>(bytes, 0), 2);
    // The matrix row by row: column 0 is (1, 2, 3), column 3 is (10, 11, 12).
    const float rows[12] = {1, 4, 7, 10, 2, 5, 8, 11, 3, 6, 9, 12};
    // The matrix starts after the 4-byte count and eight 4-byte indices. Element k = 1 is float 3
    // * 1 + 0 = 3 in memory, which holds 4; k = 4 is float 1, which holds 2.
    for (int k = 0; k < 12; ++k) EXPECT_EQ(At<float>(bytes, 4 + 32 + 4 * k), rows[k]) << k;
    // Cells 80 bytes each, hull vectors 4 + 12, ranges 4 + 24, positions 4 + 60, keys 4 + 20.
    EXPECT_EQ(bytes.size(), 4u + 160 + 16 + 28 + 64 + 24);
    // The stream ends with the value of the only key entry, right after its 16 key bytes.
    EXPECT_EQ(At<int32_t>(bytes, bytes.size() - 4), 5);

    // Blocks of 12 bytes are shorter than a 16-byte key, so bulk copies have to cross block
    // borders too.
    ReaderFixture r(bytes, 12);
    MeshHolder out;
    ProbeMesh_BinaryRead(&out.mesh, &r.reader);
    EXPECT_FALSE(BinaryStreamReader_Failed(&r.reader));
    ASSERT_EQ(out.mesh.cells.count, 2u);
    EXPECT_EQ(std::memcmp(out.mesh.cells[0].matrix, in.mesh.cells[0].matrix, 48), 0);
    EXPECT_EQ(out.mesh.cells[0].unstored, 0u);  // not stored; made zero by the resize
    EXPECT_EQ(out.mesh.ranges[0].key[15], 7);
    ASSERT_EQ(out.mesh.keys.Size(), 1u);
    EXPECT_EQ(out.mesh.keys.begin[0].second, 4u);
    EXPECT_EQ(out.mesh.positions[4].z, 50.0f);
    EXPECT_EQ(out.mesh.bounds.center[2], 3.0f);
}

TEST(ProbeMesh, SchemaAndCheckedReadRoundTrip) {
    MeshHolder in;
    Fill(in.mesh);
    SchemaTree tree;
    SchemaTreeWriter sw;
    SchemaTreeWriter_Open(&sw, &tree, 0);
    // The mesh transfer writes only the members, so the caller opens the node around them. The
    // checked read below has to enter a field of the same name and type.
    Stream_BeginNode(&sw, "Base", kProbeMeshTypeName, &in.mesh, 0);
    ProbeMesh_SchemaTransfer(&in.mesh, &sw);
    Stream_EndNode(&sw);
    WriterFixture w;
    ProbeMesh_BinaryWrite(&in.mesh, &w.writer);
    const std::vector<uint8_t> bytes = w.Bytes();
    MemoryBlockSource source(bytes);
    CheckedFieldReader r;
    CheckedFieldReader_Open(&r, &source, &tree, 0);
    MeshHolder out;
    // Only a positive status means that the field can be read in place by the mesh transfer.
    ASSERT_GT(Stream_BeginNamedField(&r, "Base", kProbeMeshTypeName, nullptr, 1), 0);
    ProbeMesh_CheckedRead(&out.mesh, &r);
    Stream_AlignAfterField(&r);
    EXPECT_FALSE(BinaryStreamReader_Failed(&r));
    ASSERT_EQ(out.mesh.cells.count, 2u);
    // Compares 32 bytes: four vertices and the four neighbours behind them. The cell with the
    // missing position 99 is skipped for the bounds yet stored unchanged.
    EXPECT_EQ(std::memcmp(out.mesh.cells[1].vertex, in.mesh.cells[1].vertex, 32), 0);
    EXPECT_EQ(std::memcmp(out.mesh.cells[0].matrix, in.mesh.cells[0].matrix, 48), 0);
    EXPECT_EQ(out.mesh.hullVectors.count, 1u);
    EXPECT_EQ(out.mesh.ranges[0].count, 5);
    EXPECT_EQ(out.mesh.ranges[0].key[15], 7);
    ASSERT_EQ(out.mesh.keys.Size(), 1u);
    EXPECT_EQ(out.mesh.keys.begin[0].value, 5);
    EXPECT_EQ(out.mesh.positions.count, 5u);
}

// The mesh does have a position, but bounds come from cells, so it must not count.
TEST(ProbeMesh, NoCellsGiveTheEmptyBox) {
    MeshHolder m;
    LabeledArray_PushBack(m.mesh.positions, ProbePosition{1, 1, 1});
    WriterFixture w;
    ProbeMesh_BinaryWrite(&m.mesh, &w.writer);
    const ProbeBounds empty = ProbeBounds_Empty();
    EXPECT_EQ(std::memcmp(&m.mesh.bounds, &empty, sizeof empty), 0);
    EXPECT_TRUE(std::isinf(m.mesh.bounds.center[0]));
}

TEST(ProbeMesh, BadCountsFailTheStream) {
    MeshHolder in;
    Fill(in.mesh);
    WriterFixture w;
    ProbeMesh_BinaryWrite(&in.mesh, &w.writer);
    const std::vector<uint8_t> bytes = w.Bytes();
    // Where the five array counts stand: cells at 0, hull vectors at 4 + 160 = 164, ranges at 180,
    // positions at 208 and keys at 272.
    for (size_t at : {size_t{0}, size_t{164}, size_t{180}, size_t{208}, size_t{272}}) {
        std::vector<uint8_t> bad = bytes;
        // Sets the highest byte of the count: 2 cells become 0x40000002, still positive but far
        // more than the data holds.
        bad[at + 3] = 0x40;
        ReaderFixture r(bad);
        MeshHolder out;
        ProbeMesh_BinaryRead(&out.mesh, &r.reader);
        EXPECT_TRUE(BinaryStreamReader_Failed(&r.reader)) << at;
    }
    // Cuts at 1, 10, 19 and so on up to 289 of 296 bytes, so the stream ends inside various arrays
    // and always before the last value is complete.
    for (size_t cut = 1; cut < bytes.size(); cut += 9) {
        ReaderFixture r(
            std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut)));
        MeshHolder out;
        ProbeMesh_BinaryRead(&out.mesh, &r.reader);
        EXPECT_TRUE(BinaryStreamReader_Failed(&r.reader)) << cut;
    }
}

}  // namespace
}  // namespace orrery
