#include "components/capture_probe.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/numeric_conversions.h"
#include "serialize/checked_field_reader.h"
#include "serialize/schema_tree_writer.h"
#include "serialize/stream_test_support.h"

namespace orrery {
namespace {

using namespace orrery::testing;

void Fill(CaptureProbe& p) {
    p.enumA = 1;
    p.mode = 2;
    p.enumB = 3;
    p.enumC = 4;
    p.intA = 256;
    p.enumD = 5;
    p.boxSize[0] = 20.0f;
    p.boxOffset[2] = -1.5f;
    p.nearClip = 0.5f;
    p.farClip = 500.0f;
    p.floatA = 50.0f;
    p.uintA = 9;
    p.backgroundColor[3] = 1.0f;
    p.cullingMask = 0x00FF00FFu;
    p.intensity = 0.5f;
    p.floatB = 2.0f;
    p.flagA = false;
    p.flagC = true;
    p.importance = -3;
}

void BuildTree(CaptureProbe& p, SchemaTree* tree) {
    SchemaTreeWriter sw;
    SchemaTreeWriter_Open(&sw, tree, kStreamFlagSkipOwner);
    Stream_BeginNode(&sw, "Base", kCaptureProbeTypeName, &p, 0);
    CaptureProbe_SchemaTransfer(&p, &sw);
    Stream_EndNode(&sw);
}

void ReadChecked(const std::vector<uint8_t>& bytes, const SchemaTree& tree, CaptureProbe* p) {
    MemoryBlockSource source(bytes);
    CheckedFieldReader checked;
    CheckedFieldReader_Open(&checked, &source, &tree, kStreamFlagSkipOwner);
    ASSERT_GT(Stream_BeginNamedField(&checked, "Base", kCaptureProbeTypeName, nullptr, 1), 0);
    CaptureProbe_CheckedRead(p, &checked);
    Stream_AlignAfterField(&checked);
    EXPECT_FALSE(BinaryStreamReader_Failed(&checked));
}

TEST(CaptureProbeTransfer, BinaryFormIs124BytesAfterTheBase) {
    CaptureProbe p(42);
    Fill(p);
    WriterFixture w(kStreamFlagSkipOwner);
    CaptureProbe_BinaryWrite(&p, &w.writer);
    const std::vector<uint8_t> bytes = w.Bytes();
    ASSERT_EQ(bytes.size(), 4u + 124u);
    int32_t words[6];
    std::memcpy(words, bytes.data() + 4, 24);
    EXPECT_EQ(words[1], 2);
    EXPECT_EQ(words[4], 256);
    const size_t flags = 4 + 24 + 24 + 16 + 16 + 4 + 8;
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + flags, bytes.begin() + flags + 4),
              (std::vector<uint8_t>{0, 0, 1, 1}));
    int16_t importance;
    std::memcpy(&importance, bytes.data() + flags + 4, 2);
    EXPECT_EQ(importance, -3);
    EXPECT_EQ(bytes[flags + 6] | bytes[flags + 7], 0);

    CaptureProbe copy(42);
    ReaderFixture r(bytes, 16, kStreamFlagSkipOwner);
    CaptureProbe_BinaryRead(&copy, &r.reader);
    EXPECT_FALSE(BinaryStreamReader_Failed(&r.reader));
    EXPECT_EQ(copy.cullingMask, 0x00FF00FFu);
    EXPECT_EQ(copy.boxOffset[2], -1.5f);
    EXPECT_EQ(copy.importance, -3);
    EXPECT_TRUE(copy.flagC);
    EXPECT_FALSE(copy.flagA);
}

TEST(CaptureProbeTransfer, CheckedReadAndTheVersionOneIntensity) {
    CaptureProbe p(42);
    Fill(p);
    SchemaTree tree;
    BuildTree(p, &tree);
    EXPECT_EQ(tree.nodes[0].version, kCaptureProbeVersion);
    WriterFixture w(kStreamFlagSkipOwner);
    CaptureProbe_BinaryWrite(&p, &w.writer);
    const std::vector<uint8_t> bytes = w.Bytes();

    CaptureProbe copy(42);
    ReadChecked(bytes, tree, &copy);
    EXPECT_EQ(copy.intensity, 0.5f);
    EXPECT_EQ(copy.mode, 2);
    EXPECT_EQ(copy.backgroundColor[3], 1.0f);
    EXPECT_EQ(copy.cullingMask, 0x00FF00FFu);
    EXPECT_EQ(copy.uintA, 9u);
    EXPECT_EQ(copy.importance, -3);

    tree.nodes[0].version = 1;  // data of the first layout: intensity in linear space
    for (float linear : {0.0f, 1.0f, 0.5f}) {
        p.intensity = linear;
        WriterFixture old(kStreamFlagSkipOwner);
        CaptureProbe_BinaryWrite(&p, &old.writer);
        CaptureProbe upgraded(42);
        ReadChecked(old.Bytes(), tree, &upgraded);
        EXPECT_FLOAT_EQ(upgraded.intensity, Srgb_FromLinear(linear)) << linear;
    }
}

}  // namespace
}  // namespace orrery
