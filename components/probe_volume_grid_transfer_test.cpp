#include "components/probe_volume_grid.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "serialize/stream_test_support.h"

namespace orrery {
namespace {

using namespace orrery::testing;

void Fill(ProbeVolumeGrid& g) {
    g.enabled = 1;
    g.boundsMode = 2;
    g.resolutionMode = 3;
    g.refreshMode = 4;
    g.enumB = 5;
    g.enumC = 6;
    g.gridSizeX = 7;
    g.gridSizeY = 8;
    g.gridSizeZ = 9;
    g.density = 0.5f;
    const float size[3] = {10, 11, 12}, center[3] = {13, 14, 15};
    std::memcpy(g.customSize, size, 12);
    std::memcpy(g.customCenter, center, 12);
    g.enumA = 16;
}

TEST(ProbeVolumeGridTransfer, StreamOrderAndSize) {
    ProbeVolumeGrid grid(42);
    Fill(grid);
    WriterFixture w(kStreamFlagSkipOwner);
    ProbeVolumeGrid_BinaryWrite(&grid, &w.writer);
    const std::vector<uint8_t> bytes = w.Bytes();
    ASSERT_EQ(bytes.size(), 4u + 64u);  // enabled + padding, then the own fields
    uint32_t words[16];
    std::memcpy(words, bytes.data() + 4, 64);
    const uint32_t expected[] = {2, 7, 8, 9};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(words[i], expected[i]);
    float f;
    std::memcpy(&f, &words[4], 4);
    EXPECT_EQ(f, 0.5f);
    std::memcpy(&f, &words[5], 4);
    EXPECT_EQ(f, 10.0f);
    std::memcpy(&f, &words[10], 4);
    EXPECT_EQ(f, 15.0f);
    const uint32_t tail[] = {3, 16, 4, 5, 6};  // resolutionMode, enumA, refreshMode, enumB, enumC
    for (int i = 0; i < 5; ++i) EXPECT_EQ(words[11 + i], tail[i]);

    ProbeVolumeGrid copy(42);
    ReaderFixture r(bytes, 12, kStreamFlagSkipOwner);  // small blocks cross the slow path
    ProbeVolumeGrid_BinaryRead(&copy, &r.reader);
    EXPECT_FALSE(BinaryStreamReader_Failed(&r.reader));
    EXPECT_EQ(copy.enumC, 6);
    EXPECT_EQ(copy.gridSizeY, 8u);
    EXPECT_EQ(copy.customCenter[1], 14.0f);
}

TEST(ProbeVolumeGridTransfer, SchemaCheckedRoundTripAndMissingField) {
    ProbeVolumeGrid grid(42);
    Fill(grid);
    SchemaTree tree;
    SchemaTreeWriter sw;
    SchemaTreeWriter_Open(&sw, &tree, 0);
    Stream_BeginNode(&sw, "Base", "ProbeVolumeGrid", &grid, 0);
    ProbeVolumeGrid_SchemaTransfer(&grid, &sw);
    Stream_EndNode(&sw);
    WriterFixture w;
    ProbeVolumeGrid_BinaryWrite(&grid, &w.writer);
    const std::vector<uint8_t> bytes = w.Bytes();

    ProbeVolumeGrid copy(42);
    MemoryBlockSource source(bytes);
    CheckedFieldReader checked;
    CheckedFieldReader_Open(&checked, &source, &tree, 0);
    ASSERT_GT(Stream_BeginNamedField(&checked, "Base", "ProbeVolumeGrid", nullptr, 1), 0);
    ProbeVolumeGrid_CheckedRead(&copy, &checked);
    Stream_AlignAfterField(&checked);
    EXPECT_FALSE(BinaryStreamReader_Failed(&checked));
    EXPECT_EQ(copy.boundsMode, 2);
    EXPECT_EQ(copy.enumA, 16);
    EXPECT_EQ(copy.density, 0.5f);
    EXPECT_EQ(copy.customSize[2], 12.0f);
}

TEST(ProbeVolumeGridTransfer, TruncatedStreamKeepsLaterDefaults) {
    ProbeVolumeGrid grid(42);
    Fill(grid);
    WriterFixture w(kStreamFlagSkipOwner);
    ProbeVolumeGrid_BinaryWrite(&grid, &w.writer);
    std::vector<uint8_t> bytes = w.Bytes();
    bytes.resize(4 + 8);
    ProbeVolumeGrid copy(42);
    ReaderFixture r(bytes, 0, kStreamFlagSkipOwner);
    ProbeVolumeGrid_BinaryRead(&copy, &r.reader);
    EXPECT_TRUE(BinaryStreamReader_Failed(&r.reader));
    EXPECT_EQ(copy.boundsMode, 2);
    EXPECT_EQ(copy.enumC, 0);
}

}  // namespace
}  // namespace orrery
