/*
 * Checks the stored form of a probe mesh, its recomputed bounds and the key order. Fill builds one
 * small sample, Write turns it into bytes, and the tests inspect those bytes at fixed offsets,
 * read them back into a second mesh, or cut or alter them and expect the reader to fail. Offsets,
 * cut points and box sizes follow from what Fill puts in, so a change to the sample changes those
 * numbers too.
 */
#include "serialize/probe_mesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "serialize/schema_tree_writer.h"
#include "serialize/stream_test_support.h"

namespace orrery {
namespace {

using testing::ReaderFixture;
using testing::WriterFixture;

// Ties ProbeMesh_Destroy to scope, so the arrays and key list are freed even when an ASSERT leaves
// a test early. A copied holder would release the same key storage twice.
struct MeshHolder {
    MeshHolder() { ProbeMesh_Construct(&mesh, 0); }
    ~MeshHolder() { ProbeMesh_Destroy(&mesh); }
    ProbeMesh mesh;
};

ProbeCell Cell(int32_t v0, int32_t v1, int32_t v2, int32_t v3) {
    ProbeCell cell{};
    cell.vertex[0] = v0;
    cell.vertex[1] = v1;
    cell.vertex[2] = v2;
    cell.vertex[3] = v3;
    for (int i = 0; i < 4; ++i) cell.neighbour[i] = 10 + i;
    for (int i = 0; i < 12; ++i) cell.matrix[i] = static_cast<float>(i + 1);
    return cell;
}

void Fill(ProbeMesh& m) {
    LabeledArray_PushBack(m.positions, Vector3f{0, 0, 0});
    LabeledArray_PushBack(m.positions, Vector3f{2, 0, 0});
    LabeledArray_PushBack(m.positions, Vector3f{0, 4, 0});
    LabeledArray_PushBack(m.positions, Vector3f{0, 0, 6});
    LabeledArray_PushBack(m.positions, Vector3f{-100, -100, -100});  // used by no cell
    for (int i = 0; i < 5; ++i) LabeledArray_PushBack(m.hullVectors, Vector3f{1.0f * i, 0.5f, -1});
    LabeledArray_PushBack(m.cells, Cell(0, 1, 2, 3));
    LabeledArray_PushBack(m.cells, Cell(0, 1, 2, -1));
    ProbeRangeEntry range{};
    for (int i = 0; i < 16; ++i) range.key.bytes[i] = static_cast<uint8_t>(0xA0 + i);
    range.firstIndex = 0;
    range.count = 5;
    LabeledArray_PushBack(m.ranges, range);
    KeyList_Resize(&m.keys, 2);
    for (int i = 0; i < 16; ++i) m.keys.begin[0].key.bytes[i] = static_cast<uint8_t>(i);
    m.keys.begin[0].value = 7;
    // Setting one byte is enough because KeyList_Resize zeroes new entries. This key's first half
    // is 0 and that of entry 0 is 0x0706050403020100, so the entries are not in Hash128_Less
    // order; the layout test expects them stored as given, unsorted.
    m.keys.begin[1].key.bytes[8] = 1;
    m.keys.begin[1].value = -3;
}

void ExpectSame(const ProbeMesh& a, const ProbeMesh& b) {
    ASSERT_EQ(a.cells.count, b.cells.count);
    // 80 of 84 bytes leaves out unused, and 20 of 24 for the keys leaves out padding; neither is
    // stored, so neither has to match.
    for (size_t i = 0; i < a.cells.count; ++i) EXPECT_EQ(std::memcmp(&a.cells[i], &b.cells[i], 80), 0) << i;
    ASSERT_EQ(a.hullVectors.count, b.hullVectors.count);
    EXPECT_EQ(std::memcmp(a.hullVectors.data, b.hullVectors.data, 12 * a.hullVectors.count), 0);
    ASSERT_EQ(a.ranges.count, b.ranges.count);
    EXPECT_EQ(std::memcmp(a.ranges.data, b.ranges.data, 24 * a.ranges.count), 0);
    ASSERT_EQ(a.positions.count, b.positions.count);
    EXPECT_EQ(std::memcmp(a.positions.data, b.positions.data, 12 * a.positions.count), 0);
    ASSERT_EQ(a.keys.size(), b.keys.size());
    for (size_t i = 0; i < a.keys.size(); ++i) EXPECT_EQ(std::memcmp(&a.keys.begin[i], &b.keys.begin[i], 20), 0);
}

std::vector<uint8_t> Write(ProbeMesh& m) {
    WriterFixture w;
    ProbeMesh_BinaryWrite(&m, &w.writer);
    return w.Bytes();
}

template <class T>
T At(const std::vector<uint8_t>& bytes, size_t offset) {
    T value;
    std::memcpy(&value, bytes.data() + offset, sizeof(T));
    return value;
}

TEST(ProbeMesh, ConstructGivesEmptyArraysAndEmptyBox) {
    MeshHolder h;
    EXPECT_EQ(h.mesh.cells.label, 77);
    EXPECT_EQ(h.mesh.hullVectors.label, 77);
    EXPECT_EQ(h.mesh.ranges.label, 92);
    EXPECT_EQ(h.mesh.positions.label, 92);
    EXPECT_TRUE(std::isinf(h.mesh.bounds.center.x) && h.mesh.bounds.center.x > 0);
    EXPECT_TRUE(std::isinf(h.mesh.bounds.extent.x) && h.mesh.bounds.extent.x < 0);
}

TEST(ProbeMesh, StoredLayoutOfCellsRangesAndKeys) {
    MeshHolder h;
    Fill(h.mesh);
    // Column 0 = (1, 2, 3), column 3 = (10, 11, 12): stored row by row.
    const std::vector<uint8_t> bytes = Write(h.mesh);
    EXPECT_EQ(At<int32_t>(bytes, 0), 2);
    EXPECT_EQ(At<int32_t>(bytes, 4 + 12), 3);    // vertex[3] of cell 0
    EXPECT_EQ(At<int32_t>(bytes, 4 + 16), 10);   // neighbour[0]
    const float rows[12] = {1, 4, 7, 10, 2, 5, 8, 11, 3, 6, 9, 12};
    for (int i = 0; i < 12; ++i) EXPECT_EQ(At<float>(bytes, 4 + 32 + 4 * i), rows[i]) << i;
    // The sections follow without gaps: cells end at 4 + 160 = 164, hull vectors at 228, ranges at
    // 256, positions at 320 and keys at 364, the full size.
    size_t at = 4 + 2 * 80;
    EXPECT_EQ(At<int32_t>(bytes, at), 5);  // hull vectors
    EXPECT_EQ(At<float>(bytes, at + 4 + 12), 1.0f);
    at += 4 + 5 * 12;
    EXPECT_EQ(At<int32_t>(bytes, at), 1);  // ranges
    EXPECT_EQ(bytes[at + 4], 0xA0);
    EXPECT_EQ(bytes[at + 4 + 15], 0xAF);
    EXPECT_EQ(At<int32_t>(bytes, at + 20), 0);
    EXPECT_EQ(At<int32_t>(bytes, at + 24), 5);
    at += 4 + 24;
    EXPECT_EQ(At<int32_t>(bytes, at), 5);  // positions
    at += 4 + 5 * 12;
    EXPECT_EQ(At<int32_t>(bytes, at), 2);  // keys: 20 bytes each, no alignment after
    EXPECT_EQ(bytes[at + 4 + 15], 15);
    EXPECT_EQ(At<int32_t>(bytes, at + 20), 7);
    EXPECT_EQ(At<int32_t>(bytes, at + 24 + 16), -3);
    EXPECT_EQ(bytes.size(), at + 4 + 2 * 20);
}

TEST(ProbeMesh, WritingRecomputesBoundsFromUsedPositions) {
    MeshHolder h;
    Fill(h.mesh);
    h.mesh.bounds = AABB{};
    Write(h.mesh);
    EXPECT_FLOAT_EQ(h.mesh.bounds.center.x, 1.0f);
    EXPECT_FLOAT_EQ(h.mesh.bounds.center.y, 2.0f);
    EXPECT_FLOAT_EQ(h.mesh.bounds.center.z, 3.0f);
    EXPECT_FLOAT_EQ(h.mesh.bounds.extent.z, 3.0f);
}

TEST(ProbeMesh, PositionsWithoutCellsGiveTheEmptyBox) {
    MeshHolder h;
    LabeledArray_PushBack(h.mesh.positions, Vector3f{1, 2, 3});
    // Construction already left the infinite box here, so it is replaced first; otherwise the
    // check would pass even if the write never touched the bounds.
    h.mesh.bounds = AABB{};
    Write(h.mesh);
    EXPECT_TRUE(std::isinf(h.mesh.bounds.center.x));
}

TEST(ProbeMesh, CellsPastThePositionsContributeNothingToBounds) {
    MeshHolder h;
    Fill(h.mesh);
    // Index 99 is past the five positions, so the whole cell is skipped, its valid indices
    // included. The outer cell below brings in position 4, so x runs from -100 to 2: centre -49,
    // half size 51.
    LabeledArray_PushBack(h.mesh.cells, Cell(0, 1, 99, 3));
    LabeledArray_PushBack(h.mesh.cells, Cell(4, 1, 2, -7));  // outer cell uses position 4
    AABB box;
    ProbeMesh_ComputeBounds(&box, h.mesh.cells, &h.mesh);
    EXPECT_FLOAT_EQ(box.center.x, -49.0f);
    EXPECT_FLOAT_EQ(box.extent.x, 51.0f);
}

TEST(ProbeMesh, BinaryRoundTripInEveryBlockSize) {
    MeshHolder in;
    Fill(in.mesh);
    const std::vector<uint8_t> bytes = Write(in.mesh);
    // With 4-byte blocks, a 12-byte vector or 16-byte key has to be put together from several
    // blocks.
    for (uint64_t blockSize : {4u, 12u, 0u}) {
        SCOPED_TRACE(blockSize);
        ReaderFixture r(bytes, blockSize);
        MeshHolder out;
        ProbeMesh_BinaryRead(&out.mesh, &r.reader);
        EXPECT_FALSE(BinaryStreamReader_Failed(&r.reader));
        EXPECT_EQ(static_cast<size_t>(r.Position()), bytes.size());
        ExpectSame(in.mesh, out.mesh);
        EXPECT_EQ(out.mesh.cells[0].unused, 0u);
        EXPECT_EQ(std::memcmp(&out.mesh.bounds, &in.mesh.bounds, sizeof(AABB)), 0);
    }
}

TEST(ProbeMesh, TruncatedOrOversizedCountsFailTheStream) {
    MeshHolder in;
    Fill(in.mesh);
    const std::vector<uint8_t> bytes = Write(in.mesh);
    // The cuts fall inside the cell count (2), inside the matrix of cell 0, which starts at 36
    // (50), inside the first hull vector, which starts at 168 (170), and one byte short of the
    // last key's value.
    for (size_t cut : {size_t{2}, size_t{50}, size_t{170}, bytes.size() - 1}) {
        SCOPED_TRACE(cut);
        ReaderFixture r(std::vector<uint8_t>(bytes.begin(), bytes.begin() + cut));
        MeshHolder out;
        ProbeMesh_BinaryRead(&out.mesh, &r.reader);
        EXPECT_TRUE(BinaryStreamReader_Failed(&r.reader));
    }
    for (int32_t count : {-1, 0x7FFFFFFF}) {
        std::vector<uint8_t> bad = bytes;
        // Replaces the cell count, the first four bytes. A negative count and one far beyond the
        // data must both be refused before the array gains any cells.
        std::memcpy(bad.data(), &count, 4);
        ReaderFixture r(bad);
        MeshHolder out;
        ProbeMesh_BinaryRead(&out.mesh, &r.reader);
        EXPECT_TRUE(BinaryStreamReader_Failed(&r.reader));
        EXPECT_EQ(out.mesh.cells.count, 0u);
    }
}

TEST(ProbeMesh, SchemaAndCheckedReadRoundTrip) {
    MeshHolder in;
    Fill(in.mesh);
    SchemaTree tree;
    SchemaTreeWriter sw;
    SchemaTreeWriter_Open(&sw, &tree, 0);
    // The mesh transfers expect an open node, so the test opens one and the reader asks for the
    // same two names. The tree comes from the schema writer and the bytes from the binary writer,
    // so the two must agree for this to pass.
    Stream_BeginNode(&sw, "Base", "ProbeMeshHolder", &in.mesh, 0);
    ProbeMesh_SchemaTransfer(&in.mesh, &sw);
    Stream_EndNode(&sw);
    const std::vector<uint8_t> bytes = Write(in.mesh);

    MemoryBlockSource source(bytes);
    CheckedFieldReader checked;
    CheckedFieldReader_Open(&checked, &source, &tree, 0);
    ASSERT_GT(Stream_BeginNamedField(&checked, "Base", "ProbeMeshHolder", nullptr, 1), 0);
    MeshHolder out;
    ProbeMesh_CheckedRead(&out.mesh, &checked);
    Stream_AlignAfterField(&checked);
    EXPECT_FALSE(BinaryStreamReader_Failed(&checked));
    ExpectSame(in.mesh, out.mesh);
    EXPECT_FLOAT_EQ(out.mesh.bounds.center.y, 2.0f);
}

TEST(ProbeMesh, KeyOrderComparesTheTwoHalvesUnsigned) {
    Hash128 a{}, b{};
    // Byte 7 is the top byte of the first half, which makes that half 0x8000000000000000; a signed
    // comparison would take it as negative and put a first. Once both first halves are equal, the
    // second halves decide.
    a.bytes[7] = 0x80;  // high byte of the first half
    b.bytes[15] = 0xFF;
    EXPECT_TRUE(Hash128_Less(b, a));
    EXPECT_FALSE(Hash128_Less(a, b));
    b.bytes[7] = 0x80;
    EXPECT_TRUE(Hash128_Less(a, b));
}

}  // namespace
}  // namespace orrery
