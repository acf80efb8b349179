/*
 * Pins down the stored form of an environment probe: byte offsets, schema nodes, defaults, the
 * version 1 intensity conversion and the order in which references are remapped. Most tests share
 * a fixture that fills a probe with known values and writes it to bytes, which are then compared
 * directly or read back through the binary or checked reader. The checked reader also needs a
 * schema tree, so those tests build one from the same probe first. Identity tables must be up
 * before a probe is transferred and are shut down after each test.
 */
#include "render/probes/environment_probe_transfer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/numeric/numeric_conversions.h"
#include "render/transfers/light_value_transfers.h"
#include "serialize/transfer/base_component_transfer.h"
#include "serialize/streams/stream_test_support.h"
#include "serialize/transfer/value_type_transfer.h"

namespace orrery {
namespace {

using namespace orrery::testing;

// The remap pass a copy runs: the class's one transfer over the remap back end.
void Remap(EnvironmentProbe* probe, RemapContext* context) {
    RemapTransfer_Run<EnvironmentProbe, &EnvironmentProbe_Transfer<RemapTransfer>>(probe, context);
}

constexpr uint16_t kLabel = 1;
// Bytes the base component takes before the probe's own fields; the offsets in these tests are
// counted from here.
constexpr size_t kBaseBytes = 16;

// Sets most fields to values other than their defaults. reservedFlag and captureCullingOption are
// left alone, so they are written as their defaults, false and true.
class EnvironmentProbeTransferTest : public ::testing::Test {
protected:
    void SetUp() override {
        IdentityTables_Init();
        p.captureType = 1;
        p.mode = 2;
        p.refreshMode = 3;
        p.timeSlicingMode = 4;
        p.resolution = 256;
        p.reservedInt = 5;
        p.importance = -7;
        // Gives boxSize 1, 2, 3 and boxOffset -1, -2, -3, so a swapped component or vector shows
        // up.
        for (int i = 0; i < 3; ++i) {
            p.boxSize[i] = 1.0f + static_cast<float>(i);
            p.boxOffset[i] = -1.0f - static_cast<float>(i);
        }
        p.nearClip = 0.5f;
        p.farClip = 500.0f;
        p.shadowDistance = 50.0f;
        p.cullingMask = 0x0000FF00u;
        p.clearMode = 9;
        p.backgroundColor[3] = 0.75f;
        p.intensity = 0.5f;
        p.blendDistance = 2.0f;
        p.hdr = false;
        p.boxProjection = true;
    }
    void TearDown() override { IdentityTables_Shutdown(); }

    std::vector<uint8_t> Written() {
        WriterFixture w;
        EnvironmentProbe_TransferBinaryWrite(&p, &w.writer);
        return w.Bytes();
    }

    EnvironmentProbe p{kLabel};
};

// Copies the bytes out instead of casting the pointer, since an offset need not be aligned for T.
// The offset is not checked, so the caller must have asserted the size first.
template <class T>
T At(const std::vector<uint8_t>& bytes, size_t offset) {
    T v;
    std::memcpy(&v, bytes.data() + offset, sizeof(T));
    return v;
}

TEST_F(EnvironmentProbeTransferTest, BinaryFormFollowsTheStoredOrderAndReadsBack) {
    const std::vector<uint8_t> bytes = Written();
    // The own fields take 100 bytes up to and including the padding, which leaves 24 for the two
    // references.
    ASSERT_EQ(bytes.size(), kBaseBytes + 124);
    const size_t o = kBaseBytes;
    // Offsets follow from the field sizes: six integers end at 24, the two vectors at 48, three
    // floats at 60, clearMode at 64, the colour at 80, the mask at 84 and two floats at 92.
    EXPECT_EQ(At<int32_t>(bytes, o + 4), 2);     // mode
    EXPECT_EQ(At<int32_t>(bytes, o + 16), 256);  // resolution
    EXPECT_EQ(At<float>(bytes, o + 24), 1.0f);   // boxSize
    EXPECT_EQ(At<float>(bytes, o + 36), -1.0f);  // boxOffset
    EXPECT_EQ(At<float>(bytes, o + 48), 0.5f);   // nearClip
    EXPECT_EQ(At<uint32_t>(bytes, o + 60), 9u);  // clearMode
    EXPECT_EQ(At<float>(bytes, o + 76), 0.75f);  // backgroundColor alpha
    EXPECT_EQ(At<uint32_t>(bytes, o + 80), 0x0000FF00u);
    EXPECT_EQ(At<float>(bytes, o + 84), 0.5f);  // intensity
    // Bytes 92 to 99: the four flags, then -7 as a little-endian 16-bit value (F9 FF), then two
    // zero bytes of padding.
    const uint8_t flagsAndImportance[8] = {0, 1, 0, 1, 0xF9, 0xFF, 0, 0};
    EXPECT_EQ(std::memcmp(bytes.data() + o + 92, flagsAndImportance, 8), 0);

    // The block size must not affect the result. The final position has to equal the stream size,
    // which shows that the padding and both references were consumed too.
    for (uint64_t blockSize : {4u, 0u}) {
        ReaderFixture r(bytes, blockSize);
        EnvironmentProbe read(kLabel);
        EnvironmentProbe_TransferBinaryRead(&read, &r.reader);
        EXPECT_FALSE(BinaryStreamReader_Failed(&r.reader));
        EXPECT_EQ(r.Position(), static_cast<int64_t>(bytes.size()));
        EXPECT_EQ(read.timeSlicingMode, 4);
        EXPECT_EQ(read.reservedInt, 5);
        EXPECT_EQ(read.importance, -7);
        EXPECT_EQ(read.boxOffset[2], -3.0f);
        EXPECT_EQ(read.cullingMask, 0x0000FF00u);
        EXPECT_FALSE(read.hdr);
        EXPECT_TRUE(read.boxProjection);
        EXPECT_TRUE(read.captureCullingOption);
        EXPECT_EQ(read.blendDistance, 2.0f);
    }
}

TEST_F(EnvironmentProbeTransferTest, AnyNonZeroFlagByteReadsAsTrueAndTruncationKeepsDefaults) {
    std::vector<uint8_t> bytes = Written();
    // The flags start at 92, so the third one sits at 94. 0x7F is neither 0 nor 1 and must still
    // read as true.
    bytes[kBaseBytes + 94] = 0x7F;  // reservedFlag
    ReaderFixture r(bytes);
    EnvironmentProbe read(kLabel);
    EnvironmentProbe_TransferBinaryRead(&read, &r.reader);
    EXPECT_TRUE(read.reservedFlag);

    // nearClip occupies bytes 48 to 51, so only half of it is left. Fields before the cut keep
    // their stored values, and the checked ones after it must still hold what the constructor gave
    // them.
    bytes.resize(kBaseBytes + 50);  // inside nearClip
    ReaderFixture cut(bytes);
    EnvironmentProbe partial(kLabel);
    EnvironmentProbe_TransferBinaryRead(&partial, &cut.reader);
    EXPECT_TRUE(BinaryStreamReader_Failed(&cut.reader));
    EXPECT_EQ(partial.boxOffset[0], -1.0f);
    EXPECT_FLOAT_EQ(partial.farClip, 1000.0f);
    EXPECT_EQ(partial.cullingMask, 0xFFFFFFFFu);
    EXPECT_EQ(partial.importance, 1);
}

TEST_F(EnvironmentProbeTransferTest, SchemaIsVersionTwoInStoredOrder) {
    SchemaTree tree;
    SchemaTreeWriter sw;
    SchemaTreeWriter_Open(&sw, &tree, 0);
    SchemaTree_ClassRoot(&sw, kEnvironmentProbeTypeName, &p,
                         [&] { EnvironmentProbe_TransferSchema(&p, &sw); });
    EXPECT_EQ(tree.nodes.data[0].version, 2);
    // Only direct children of the root are collected; nodes nested inside vectors and structs lie
    // deeper and would shift the indices.
    std::vector<const SchemaNode*> own;
    for (size_t i = 0; i < tree.nodes.count; ++i)
        if (tree.nodes.data[i].depth == 1) own.push_back(&tree.nodes.data[i]);
    const char* names[] = {"captureType",     "mode",          "refreshMode",    "timeSlicingMode",
                           "resolution",      "reservedInt",   "boxSize",        "boxOffset",
                           "nearClip",        "farClip",       "shadowDistance", "clearFlags",
                           "backgroundColor", "cullingMask",   "intensity",      "blendDistance",
                           "allowHdr",        "boxProjection", "reservedFlag",   "captureCullingOption",
                           "importance",      "customTexture", "bakedTexture"};
    // The first two children come from the base component, so names[i] is matched with own[i + 2].
    ASSERT_EQ(own.size(), 2u + 23u);
    for (size_t i = 0; i < 23; ++i) EXPECT_EQ(SchemaTree_Name(tree, own[i + 2]->fieldNameOffset), names[i]);
    EXPECT_EQ(own[2]->flags, 0x800000u);
    EXPECT_EQ(own[6]->flags, 0u);  // resolution
    EXPECT_EQ(own[7]->flags, 0x800000u);
    EXPECT_EQ(own[15]->version, 2);                           // cullingMask struct
    EXPECT_EQ(own[19]->extra & kSchemaNodeAlignedAfter, 0u);  // reservedFlag: no mark between the flags
    // own[22] is importance (names[20]): two bytes wide, and the node that carries the alignment
    // mark.
    EXPECT_EQ(own[22]->byteSize, 2);
    EXPECT_NE(own[22]->extra & kSchemaNodeAlignedAfter, 0u);
}

// A version to put on the schema root, the intensity as it lies in the data, and the value the
// probe must hold after reading.
struct VersionCase {
    int16_t version;
    float stored;
    float expected;
};

class EnvironmentProbeVersionTest : public EnvironmentProbeTransferTest,
                                    public ::testing::WithParamInterface<VersionCase> {};

TEST_P(EnvironmentProbeVersionTest, VersionOneIntensityIsEncodedOnRead) {
    const VersionCase& c = GetParam();
    p.intensity = c.stored;
    SchemaTree tree;
    SchemaTreeWriter sw;
    SchemaTreeWriter_Open(&sw, &tree, 0);
    SchemaTree_ClassRoot(&sw, kEnvironmentProbeTypeName, &p,
                         [&] { EnvironmentProbe_TransferSchema(&p, &sw); });
    // Only the schema's version changes; the bytes come from the ordinary writer. The checked
    // reader therefore takes the same layout as data of the given version. This has to happen
    // before the reader is opened on the tree.
    tree.nodes.data[0].version = c.version;
    const std::vector<uint8_t> bytes = Written();

    MemoryBlockSource source(bytes);
    CheckedFieldReader r;
    CheckedFieldReader_Open(&r, &source, &tree, 0);
    EnvironmentProbe read(kLabel);
    CheckedFieldReader_ClassRoot(&r, kEnvironmentProbeTypeName, &read,
                                 [&] { EnvironmentProbe_TransferChecked(&read, &r); });
    EXPECT_FALSE(BinaryStreamReader_Failed(&r));
    EXPECT_FLOAT_EQ(read.intensity, c.expected);
    // Fields other than the intensity must come through unchanged whatever the version.
    EXPECT_EQ(read.importance, -7);
    EXPECT_EQ(read.cullingMask, 0x0000FF00u);
    EXPECT_EQ(read.boxSize[1], 2.0f);
    EXPECT_EQ(read.backgroundColor[3], 0.75f);
    EXPECT_TRUE(read.boxProjection);
    EXPECT_EQ(read.mode, 2);
}

// 0 and 1 are fixed points of the sRGB curve, so the 0.5 case is the one that proves the
// conversion ran. The version 2 case proves it does not run on current data.
INSTANTIATE_TEST_SUITE_P(Cases, EnvironmentProbeVersionTest,
                         ::testing::Values(VersionCase{1, 1.0f, 1.0f}, VersionCase{1, 0.0f, 0.0f},
                                           VersionCase{1, 0.5f, Srgb_FromLinear(0.5f)},
                                           VersionCase{2, 0.5f, 0.5f}));

// Uses plain TEST rather than the fixture, because it needs an untouched probe; it therefore sets
// up and shuts down the identity tables itself.
TEST(EnvironmentProbeDefaultForm, OwnFieldsAreOneHundredBytesBeforeTheReferences) {
    IdentityTables_Init();
    EnvironmentProbe probe(kLabel);
    WriterFixture w;
    EnvironmentProbe_TransferBinaryWrite(&probe, &w.writer);
    const std::vector<uint8_t> bytes = w.Bytes();
    ASSERT_GE(bytes.size(), kBaseBytes + 100);
    std::vector<uint8_t> expected;
    // Appends the raw bytes of its argument. The argument's type decides how many bytes are added,
    // which is why the calls below spell out types such as int32_t and uint8_t.
    auto put = [&](auto v) {
        const auto* b = reinterpret_cast<const uint8_t*>(&v);
        expected.insert(expected.end(), b, b + sizeof(v));
    };
    for (int32_t v : {0, 0, 0, 0, 128, 0}) put(v);
    for (float v : {10.0f, 10.0f, 10.0f, 0.0f, 0.0f, 0.0f, 0.3f, 1000.0f, 100.0f}) put(v);
    put(int32_t{1});
    for (float v : {49.0f / 255.0f, 77.0f / 255.0f, 121.0f / 255.0f, 0.0f}) put(v);
    put(uint32_t{0xFFFFFFFFu});
    put(1.0f);
    put(1.0f);
    for (uint8_t v : {1, 0, 0, 1}) put(v);
    put(int16_t{1});
    put(uint16_t{0});
    ASSERT_EQ(expected.size(), 100u);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + kBaseBytes, bytes.begin() + kBaseBytes + 100), expected);

    ReaderFixture r(bytes);
    EnvironmentProbe read(kLabel);
    // Both fields are moved off their defaults first, so finding 128 and true afterwards proves
    // they came from the stream.
    read.resolution = 7;
    read.hdr = false;
    EnvironmentProbe_TransferBinaryRead(&read, &r.reader);
    EXPECT_FALSE(BinaryStreamReader_Failed(&r.reader));
    EXPECT_EQ(read.resolution, 128);
    EXPECT_TRUE(read.hdr);
    EXPECT_EQ(read.farClip, 1000.0f);
    IdentityTables_Shutdown();
}

// Every single-bit change of a valid stream goes through both readers
// without reading past the data (the asan preset proves the bounds).
TEST_F(EnvironmentProbeTransferTest, EveryBitFlipReadsWithoutFault) {
    SchemaTree tree;
    SchemaTreeWriter sw;
    SchemaTreeWriter_Open(&sw, &tree, 0);
    EnvironmentProbe_TransferSchemaRoot(&p, &sw);
    const std::vector<uint8_t> valid = Written();
    // Flips one bit per round on a fresh copy: bit 13, for example, is bit 5 of byte 1. The schema
    // stays intact, so only the data is damaged. No field value is checked, since many flips still
    // give a valid stream.
    for (size_t bit = 0; bit < valid.size() * 8; ++bit) {
        std::vector<uint8_t> bytes = valid;
        bytes[bit / 8] ^= static_cast<uint8_t>(1u << (bit % 8));
        ReaderFixture r(bytes, 4);
        EnvironmentProbe binary(kLabel);
        EnvironmentProbe_TransferBinaryRead(&binary, &r.reader);
        EXPECT_LE(r.Position(), static_cast<int64_t>(bytes.size()));

        MemoryBlockSource source(bytes);
        CheckedFieldReader checked;
        CheckedFieldReader_Open(&checked, &source, &tree, 0);
        EnvironmentProbe read(kLabel);
        EnvironmentProbe_TransferCheckedRoot(&read, &checked);
    }
}

// Notes the ids in the order they are visited and answers each with id + 100. The result is
// returned through the caller's scratch, so it lives only as long as that does.
class RecordingRemapper : public InstanceIdRemapper {
public:
    const int32_t* Remap(int32_t* scratch, int32_t id, uint32_t flags) override {
        seen.push_back(id);
        lastFlags = flags;
        *scratch = id + 100;
        return scratch;
    }
    std::vector<int32_t> seen;
    uint32_t lastFlags = 0;
};

TEST_F(EnvironmentProbeTransferTest, RemapVisitsCustomThenBakedAndStoresOnlyWithWriteBack) {
    p.customTexture = 5;
    p.bakedTexture = 6;
    RecordingRemapper remapper;
    RemapContext context;
    context.remapper = &remapper;
    context.flags = kStreamFlagSkipOwner;
    Remap(&p, &context);
    ASSERT_GE(remapper.seen.size(), 2u);
    // Only the last two ids are compared, because the base component may report ids of its own
    // before them.
    EXPECT_EQ(std::vector<int32_t>(remapper.seen.end() - 2, remapper.seen.end()),
              (std::vector<int32_t>{5, 6}));
    EXPECT_EQ(p.customTexture, 5);
    EXPECT_EQ(p.bakedTexture, 6);

    // The first pass visited the ids but left the fields alone; with writeBack set, the same pass
    // stores the answers, so 5 becomes 105.
    context.writeBack = 1;
    Remap(&p, &context);
    EXPECT_EQ(p.customTexture, 105);
    EXPECT_EQ(p.bakedTexture, 106);
}

}  // namespace
}  // namespace orrery
