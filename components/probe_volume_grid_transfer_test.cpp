/*
 * These tests pin the stored form of ProbeGridVolume and the ways back from it. Fill sets up a
 * grid, the binary writer turns it into bytes, and a second grid with default values is read from
 * them, so a field that was not read shows up as a default. The first test checks the exact words,
 * the second reads through a schema tree built from the same object, and the third cuts the bytes
 * short.
 */
#include "components/probe_grid_volume.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "serialize/streams/stream_test_support.h"

namespace orrery {
namespace {

using namespace orrery::testing;

// Apart from enabled, each value differs from the others, so two fields swapped in the stream make
// a comparison fail.
void Fill(ProbeGridVolume& g) {
    g.enabled = 1;
    g.boundsMode = 2;
    g.resolutionMode = 3;
    g.refreshMode = 4;
    g.renderMode = 5;
    g.preferHalfFormat = 6;
    g.customGridResolution[0] = 7;
    g.customGridResolution[1] = 8;
    g.customGridResolution[2] = 9;
    g.density = 0.5f;
    const float size[3] = {10, 11, 12}, center[3] = {13, 14, 15};
    std::memcpy(g.customSize, size, 12);
    std::memcpy(g.customCenter, center, 12);
    g.samplePlacement = 16;
}

TEST(ProbeGridVolumeTransfer, StreamOrderAndSize) {
    ProbeGridVolume grid(42);
    Fill(grid);
    WriterFixture w(kStreamFlagSkipOwner);
    ProbeGridVolume_BinaryWrite(&grid, &w.writer);
    const std::vector<uint8_t> bytes = w.Bytes();
    // The own fields are 16 words: boundsMode, three grid sizes, density, three floats of size,
    // three of center and five trailing values, which makes 64 bytes.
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
    // Center starts at word 8, after the size at words 5 to 7, so word 10 is its last component.
    std::memcpy(&f, &words[10], 4);
    EXPECT_EQ(f, 15.0f);
    const uint32_t tail[] = {3, 16, 4, 5, 6};  // resolutionMode, enumA, refreshMode, enumB, enumC
    for (int i = 0; i < 5; ++i) EXPECT_EQ(words[11 + i], tail[i]);

    ProbeGridVolume copy(42);
    ReaderFixture r(bytes, 12, kStreamFlagSkipOwner);  // small blocks cross the slow path
    ProbeGridVolume_BinaryRead(&copy, &r.reader);
    EXPECT_FALSE(BinaryStreamReader_Failed(&r.reader));
    // This field is last in the stream, so the right value here means the reads before it consumed
    // the right number of bytes.
    EXPECT_EQ(copy.preferHalfFormat, 6);
    EXPECT_EQ(copy.customGridResolution[1], 8u);
    EXPECT_EQ(copy.customCenter[1], 14.0f);
}

TEST(ProbeGridVolumeTransfer, SchemaCheckedRoundTripAndMissingField) {
    ProbeGridVolume grid(42);
    Fill(grid);
    SchemaTree tree;
    SchemaTreeWriter sw;
    SchemaTreeWriter_Open(&sw, &tree, 0);
    // The transfer emits only the fields, so the enclosing node is opened and closed by hand. The
    // checked reader below enters a field of the same name and type before it reads.
    Stream_BeginNode(&sw, "Base", "ProbeVolumeGrid", &grid, 0);
    ProbeGridVolume_SchemaTransfer(&grid, &sw);
    Stream_EndNode(&sw);
    WriterFixture w;
    ProbeGridVolume_BinaryWrite(&grid, &w.writer);
    const std::vector<uint8_t> bytes = w.Bytes();

    ProbeGridVolume copy(42);
    MemoryBlockSource source(bytes);
    CheckedFieldReader checked;
    CheckedFieldReader_Open(&checked, &source, &tree, 0);
    ASSERT_GT(Stream_BeginNamedField(&checked, "Base", "ProbeVolumeGrid", nullptr, 1), 0);
    ProbeGridVolume_CheckedRead(&copy, &checked);
    Stream_AlignAfterField(&checked);
    EXPECT_FALSE(BinaryStreamReader_Failed(&checked));
    EXPECT_EQ(copy.boundsMode, 2);
    EXPECT_EQ(copy.samplePlacement, 16);
    EXPECT_EQ(copy.density, 0.5f);
    EXPECT_EQ(copy.customSize[2], 12.0f);
}

TEST(ProbeGridVolumeTransfer, TruncatedStreamKeepsLaterDefaults) {
    ProbeGridVolume grid(42);
    Fill(grid);
    WriterFixture w(kStreamFlagSkipOwner);
    ProbeGridVolume_BinaryWrite(&grid, &w.writer);
    std::vector<uint8_t> bytes = w.Bytes();
    // Twelve bytes hold the enabled word, boundsMode and gridSizeX; the data ends before
    // gridSizeY.
    bytes.resize(4 + 8);
    ProbeGridVolume copy(42);
    ReaderFixture r(bytes, 0, kStreamFlagSkipOwner);
    ProbeGridVolume_BinaryRead(&copy, &r.reader);
    EXPECT_TRUE(BinaryStreamReader_Failed(&r.reader));
    EXPECT_EQ(copy.boundsMode, 2);
    // Comparing with a fresh object keeps the test independent of what the default is.
    EXPECT_EQ(copy.preferHalfFormat, ProbeGridVolume(1).preferHalfFormat);  // still the default
}

}  // namespace
}  // namespace orrery
