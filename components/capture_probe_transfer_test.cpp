/*
 * Pins the stored form of a probe from three sides: the exact bytes of the binary form, the names
 * and flags in the schema, and the checked read of both class versions. The fixture fills one
 * probe, and the tests serialise it and read the result into fresh probes, whose defaults expose
 * fields that were not read.
 */
#include "components/capture_probe_transfer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/numeric_conversions.h"
#include "render/light_value_transfers.h"
#include "serialize/base_component_transfer.h"
#include "serialize/stream_test_support.h"
#include "serialize/value_type_transfer.h"

namespace orrery {
namespace {

using namespace orrery::testing;

constexpr uint16_t kLabel = 1;
// Bytes the base component puts ahead of the probe's own fields; the offsets in the tests count
// from here. As a multiple of 4 it leaves the padding positions unchanged.
constexpr size_t kBaseBytes = 16;

class CaptureProbeTransferTest : public ::testing::Test {
protected:
    void SetUp() override {
        IdentityTables_Init();
        // The values set here differ from the constructor's defaults, so a skipped field shows
        // after a read. flagC, flagD, the first three colour channels and both textures keep their
        // defaults.
        p.enumA = 1;
        p.mode = 2;
        p.enumB = 3;
        p.enumC = 4;
        p.intA = 256;
        p.enumD = 5;
        p.importance = -7;
        for (int i = 0; i < 3; ++i) {
            p.boxSize[i] = 1.0f + static_cast<float>(i);
            p.boxOffset[i] = -1.0f - static_cast<float>(i);
        }
        p.nearClip = 0.5f;
        p.farClip = 500.0f;
        p.floatA = 50.0f;
        p.cullingMask = 0x0000FF00u;
        p.uintA = 9;
        p.backgroundColor[3] = 0.75f;
        p.intensity = 0.5f;
        p.floatB = 2.0f;
        p.flagA = false;
        p.flagB = true;
    }
    void TearDown() override { IdentityTables_Shutdown(); }

    std::vector<uint8_t> Written() {
        WriterFixture w;
        CaptureProbe_BinaryWrite(&p, &w.writer);
        return w.Bytes();
    }

    CaptureProbe p{kLabel};
};

// Copying the bytes avoids a misaligned or wrongly typed pointer access. The offset is not
// checked, so the size has to be asserted before the first call.
template <class T>
T At(const std::vector<uint8_t>& bytes, size_t offset) {
    T v;
    std::memcpy(&v, bytes.data() + offset, sizeof(T));
    return v;
}

TEST_F(CaptureProbeTransferTest, BinaryFormFollowsTheStoredOrderAndReadsBack) {
    const std::vector<uint8_t> bytes = Written();
    // 24 bytes of integers and enums, 24 of box vectors, 16 for nearClip to uintA, 16 of colour, 4
    // of mask, 8 for intensity and floatB, 8 for flags, importance and padding, and 24 for the two
    // references.
    ASSERT_EQ(bytes.size(), kBaseBytes + 124);
    const size_t o = kBaseBytes;
    EXPECT_EQ(At<int32_t>(bytes, o + 4), 2);     // mode
    EXPECT_EQ(At<int32_t>(bytes, o + 16), 256);  // intA
    EXPECT_EQ(At<float>(bytes, o + 24), 1.0f);   // boxSize
    EXPECT_EQ(At<float>(bytes, o + 36), -1.0f);  // boxOffset
    EXPECT_EQ(At<float>(bytes, o + 48), 0.5f);   // nearClip
    EXPECT_EQ(At<uint32_t>(bytes, o + 60), 9u);  // uintA
    EXPECT_EQ(At<float>(bytes, o + 76), 0.75f);  // backgroundColor alpha
    EXPECT_EQ(At<uint32_t>(bytes, o + 80), 0x0000FF00u);
    EXPECT_EQ(At<float>(bytes, o + 84), 0.5f);  // intensity
    // flagA to flagD, then -7 as a little-endian 16-bit value (0xFFF9), then the two padding
    // bytes.
    const uint8_t flagsAndImportance[8] = {0, 1, 0, 1, 0xF9, 0xFF, 0, 0};
    EXPECT_EQ(std::memcmp(bytes.data() + o + 92, flagsAndImportance, 8), 0);

    // Blocks of 4 bytes make the 12-byte box vectors cross block borders; 0 serves the data as one
    // block.
    for (uint64_t blockSize : {4u, 0u}) {
        ReaderFixture r(bytes, blockSize);
        CaptureProbe read(kLabel);
        CaptureProbe_BinaryRead(&read, &r.reader);
        EXPECT_FALSE(BinaryStreamReader_Failed(&r.reader));
        // Ending exactly on the last byte shows that reader and writer agree on padding and
        // reference sizes.
        EXPECT_EQ(r.Position(), static_cast<int64_t>(bytes.size()));
        EXPECT_EQ(read.enumC, 4);
        EXPECT_EQ(read.enumD, 5);
        EXPECT_EQ(read.importance, -7);
        EXPECT_EQ(read.boxOffset[2], -3.0f);
        EXPECT_EQ(read.cullingMask, 0x0000FF00u);
        EXPECT_FALSE(read.flagA);
        EXPECT_TRUE(read.flagB);
        EXPECT_TRUE(read.flagD);
        EXPECT_EQ(read.floatB, 2.0f);
    }
}

TEST_F(CaptureProbeTransferTest, AnyNonZeroFlagByteReadsAsTrueAndTruncationKeepsDefaults) {
    std::vector<uint8_t> bytes = Written();
    // The flags start at offset 92, so 94 is the third one; 0x7F is neither 0 nor 1.
    bytes[kBaseBytes + 94] = 0x7F;  // flagC
    ReaderFixture r(bytes);
    CaptureProbe read(kLabel);
    CaptureProbe_BinaryRead(&read, &r.reader);
    EXPECT_TRUE(read.flagC);

    // nearClip occupies offsets 48 to 51, so only two of its bytes remain. Fields before it keep
    // what was read, while those after it keep the constructor's defaults.
    bytes.resize(kBaseBytes + 50);  // inside nearClip
    ReaderFixture cut(bytes);
    CaptureProbe partial(kLabel);
    CaptureProbe_BinaryRead(&partial, &cut.reader);
    EXPECT_TRUE(BinaryStreamReader_Failed(&cut.reader));
    EXPECT_EQ(partial.boxOffset[0], -1.0f);
    EXPECT_FLOAT_EQ(partial.farClip, 1000.0f);
    EXPECT_EQ(partial.cullingMask, 0xFFFFFFFFu);
    EXPECT_EQ(partial.importance, 1);
}

TEST_F(CaptureProbeTransferTest, SchemaIsVersionTwoInStoredOrder) {
    SchemaTree tree;
    SchemaTreeWriter sw;
    SchemaTreeWriter_Open(&sw, &tree, 0);
    // The class root becomes node 0 and carries the class version; the fields visited in the
    // callback become its children at depth 1.
    SchemaTree_ClassRoot(&sw, kCaptureProbeTypeName, &p, [&] { CaptureProbe_SchemaTransfer(&p, &sw); });
    EXPECT_EQ(tree.nodes.data[0].version, 2);
    std::vector<const SchemaNode*> own;
    for (size_t i = 0; i < tree.nodes.count; ++i)
        if (tree.nodes.data[i].depth == 1) own.push_back(&tree.nodes.data[i]);
    const char* names[] = {"enumA",      "mode",          "enumB",           "enumC",       "intA",
                           "enumD",      "boxSize",       "boxOffset",       "nearClip",    "farClip",
                           "floatA",     "uintA",         "backgroundColor", "cullingMask", "intensity",
                           "floatB",     "flagA",         "flagB",           "flagC",       "flagD",
                           "importance", "customTexture", "storedTexture"};
    // The base component contributes the first two children, so own[i + 2] matches names[i].
    ASSERT_EQ(own.size(), 2u + 23u);
    for (size_t i = 0; i < 23; ++i) EXPECT_EQ(SchemaTree_Name(tree, own[i + 2]->fieldNameOffset), names[i]);
    EXPECT_EQ(own[2]->flags, 0x800000u);
    EXPECT_EQ(own[6]->flags, 0u);  // intA
    EXPECT_EQ(own[7]->flags, 0x800000u);
    // This version belongs to the field's own node and is separate from the class version on node
    // 0.
    EXPECT_EQ(own[15]->version, 2);                           // cullingMask struct
    EXPECT_EQ(own[19]->extra & kSchemaNodeAlignedAfter, 0u);  // flagC: no mark between the flags
    // own[22] is names[20], importance: two bytes wide, and marked because the transfer aligns
    // right after it.
    EXPECT_EQ(own[22]->byteSize, 2);
    EXPECT_NE(own[22]->extra & kSchemaNodeAlignedAfter, 0u);
}

// One checked read: the class version claimed by the schema, the intensity held in the bytes, and
// the intensity expected afterwards.
struct VersionCase {
    int16_t version;
    float stored;
    float expected;
};

class CaptureProbeVersionTest : public CaptureProbeTransferTest,
                                public ::testing::WithParamInterface<VersionCase> {};

TEST_P(CaptureProbeVersionTest, VersionOneIntensityIsEncodedOnRead) {
    const VersionCase& c = GetParam();
    p.intensity = c.stored;
    SchemaTree tree;
    SchemaTreeWriter sw;
    SchemaTreeWriter_Open(&sw, &tree, 0);
    SchemaTree_ClassRoot(&sw, kCaptureProbeTypeName, &p, [&] { CaptureProbe_SchemaTransfer(&p, &sw); });
    // The schema is generated at the current version, then only its root is relabelled. The bytes
    // and field list stay the same, so a difference in the result comes from the version test
    // alone.
    tree.nodes.data[0].version = c.version;
    const std::vector<uint8_t> bytes = Written();

    MemoryBlockSource source(bytes);
    CheckedFieldReader r;
    CheckedFieldReader_Open(&r, &source, &tree, 0);
    CaptureProbe read(kLabel);
    CheckedFieldReader_ClassRoot(&r, kCaptureProbeTypeName, &read,
                                 [&] { CaptureProbe_CheckedRead(&read, &r); });
    EXPECT_FALSE(BinaryStreamReader_Failed(&r));
    EXPECT_FLOAT_EQ(read.intensity, c.expected);
    // The remaining checks show that the version changes nothing but the intensity.
    EXPECT_EQ(read.importance, -7);
    EXPECT_EQ(read.cullingMask, 0x0000FF00u);
    EXPECT_EQ(read.boxSize[1], 2.0f);
    EXPECT_EQ(read.backgroundColor[3], 0.75f);
    EXPECT_TRUE(read.flagB);
    EXPECT_EQ(read.mode, 2);
}

// 0 and 1 are fixed points of the sRGB curve and must survive the conversion. Linear 0.5 becomes
// about 0.735 under version 1 and stays 0.5 under version 2.
INSTANTIATE_TEST_SUITE_P(Cases, CaptureProbeVersionTest,
                         ::testing::Values(VersionCase{1, 1.0f, 1.0f}, VersionCase{1, 0.0f, 0.0f},
                                           VersionCase{1, 0.5f, Srgb_FromLinear(0.5f)},
                                           VersionCase{2, 0.5f, 0.5f}));

}  // namespace
}  // namespace orrery
