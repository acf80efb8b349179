/*
 * Pins the stored form of FrustumProjector from several sides: the exact bytes, the schema tree,
 * and the checked read that matches stored fields to members by name. The fixture installs the
 * components module because that registers the older field names, and it gives most fields values
 * unlike their defaults so that a skipped one shows up. Stored builds data of an earlier layout by
 * writing schema nodes and matching bytes side by side, then reads them back through
 * FrustumProjector_CheckedRead.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "components/components_module.h"
#include "components/frustum_projector.h"
#include "render/transfers/light_value_transfers.h"
#include "serialize/transfer/base_component_transfer.h"
#include "serialize/streams/stream_test_support.h"
#include "serialize/transfer/value_type_transfer.h"

namespace orrery {
namespace {

using namespace orrery::testing;

constexpr uint16_t kLabel = 1;
// Size of the base component's part, which precedes the projector's own fields in the binary form.
constexpr size_t kBaseBytes = 16;

// Appends the value's bytes as they lie in memory, so expected data is in the byte order of the
// machine running the test.
template <class T>
void Put(std::vector<uint8_t>& out, T v) {
    const auto* p = reinterpret_cast<const uint8_t*>(&v);
    out.insert(out.end(), p, p + sizeof(T));
}

class FrustumProjectorTransferTest : public ::testing::Test {
protected:
    void SetUp() override {
        IdentityTables_Init();
        Components_Install();
        p.nearClip = 0.5f;
        p.farClip = 50.0f;
        p.fieldOfView = 45.0f;
        p.aspectRatio = 2.0f;
        p.orthographic = 1;
        p.orthographicSize = 7.0f;
        // The material is not set and stays 0, so its reference is written as zero ids.
        p.ignoreLayers = 0x00F0000Fu;
    }
    void TearDown() override {
        // Needed after each test, since the next SetUp installs again and a second install would
        // stop the process.
        Components_Uninstall();
        IdentityTables_Shutdown();
    }

    // Stored data of an earlier layout: the base fields, then what the test adds.
    struct Stored {
        // Opens the root node and writes the base part to schema and bytes alike. The node stays
        // open for Value and Flag and is closed in Load, so an instance is good for one Load.
        explicit Stored(FrustumProjector* base) {
            SchemaTreeWriter_Open(&sw, &tree, 0);
            Stream_BeginNode(&sw, kClassRootFieldName, kFrustumProjectorTypeName, nullptr, 0);
            BaseComponent_SchemaTreeTransfer(base, &sw);
            BaseComponent_BinaryWriteTransfer(base, &bw.writer);
        }
        // The type of v decides both the node and the number of bytes, so a float has to be passed
        // as 3.0f and not 3.0.
        template <class T>
        Stored& Value(const char* name, T v) {
            SchemaTree_ValueNode(&sw, name, v, 0);
            BinaryStreamWriter_Write(&bw.writer, v);
            return *this;
        }
        // The aligned mark and the padding go together: without the mark, the reader would look
        // for the next field three bytes too early.
        Stored& Flag(const char* name, uint8_t v) {
            SchemaTree_ValueNode(&sw, name, v != 0, 0);
            Stream_MarkAligned(&sw);
            BinaryStreamWriter_Write(&bw.writer, v);
            BinaryStreamWriter_Align(&bw.writer);
            return *this;
        }
        void Load(FrustumProjector* into) {
            Stream_EndNode(&sw);
            bytes = bw.Bytes();
            MemoryBlockSource source(bytes);
            CheckedFieldReader r;
            CheckedFieldReader_Open(&r, &source, &tree, 0);
            CheckedFieldReader_ClassRoot(&r, kFrustumProjectorTypeName, into,
                                         [&] { FrustumProjector_CheckedRead(into, &r); });
            EXPECT_FALSE(BinaryStreamReader_Failed(&r));
        }
        SchemaTree tree;
        SchemaTreeWriter sw;
        WriterFixture bw;
        std::vector<uint8_t> bytes;
    };

    void WriteSchema(SchemaTree* tree) {
        SchemaTreeWriter sw;
        SchemaTreeWriter_Open(&sw, tree, 0);
        SchemaTree_ClassRoot(&sw, kFrustumProjectorTypeName, &p,
                             [&] { FrustumProjector_SchemaTransfer(&p, &sw); });
    }

    FrustumProjector p{kLabel};
};

// Checks the header's initialisers, which are what a new projector keeps for a field missing from
// its stored data.
TEST(FrustumProjectorDefaults, AreTheDocumentedOnes) {
    const FrustumProjector d(kLabel);
    EXPECT_FLOAT_EQ(d.nearClip, 0.1f);
    EXPECT_FLOAT_EQ(d.farClip, 100.0f);
    EXPECT_FLOAT_EQ(d.fieldOfView, 60.0f);
    EXPECT_FLOAT_EQ(d.aspectRatio, 1.0f);
    EXPECT_EQ(d.orthographic, 0);
    EXPECT_FLOAT_EQ(d.orthographicSize, 10.0f);
    EXPECT_EQ(d.ignoreLayers, 0u);
    EXPECT_EQ(d.material, 0);
}

TEST_F(FrustumProjectorTransferTest, BinaryFormIsFortyBytesAfterTheBaseAndReadsBack) {
    WriterFixture w;
    FrustumProjector_BinaryWrite(&p, &w.writer);
    const std::vector<uint8_t> bytes = w.Bytes();
    // 16 base bytes, then 16 for the floats, 4 for the padded flag, 4 for the size, 12 for the
    // reference and 4 for the mask: 56 in all.
    ASSERT_EQ(bytes.size(), kBaseBytes + 40);

    std::vector<uint8_t> expected;
    for (float v : {0.5f, 50.0f, 45.0f, 2.0f}) Put(expected, v);
    for (uint8_t b : {1, 0, 0, 0}) expected.push_back(b);
    Put(expected, 7.0f);
    Put<int32_t>(expected, 0);  // material: file id 0, path id 0
    Put<int64_t>(expected, 0);
    Put<uint32_t>(expected, 0x00F0000Fu);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + kBaseBytes, bytes.end()), expected);

    // With 4-byte blocks the path id, at bytes 44 to 51, cannot come from a single block, so the
    // read has to join pieces.
    for (uint64_t blockSize : {4u, 0u}) {
        ReaderFixture r(bytes, blockSize);
        FrustumProjector read(kLabel);
        FrustumProjector_BinaryRead(&read, &r.reader);
        EXPECT_FALSE(BinaryStreamReader_Failed(&r.reader));
        EXPECT_EQ(r.Position(), static_cast<int64_t>(bytes.size()));
        EXPECT_FLOAT_EQ(read.farClip, 50.0f);
        EXPECT_EQ(read.orthographic, 1);
        EXPECT_FLOAT_EQ(read.orthographicSize, 7.0f);
        EXPECT_EQ(read.ignoreLayers, 0x00F0000Fu);
    }

    // Cut inside the reference: the fields before it are read, the rest keep
    // their defaults, and the stream reports the failure.
    ReaderFixture cut(std::vector<uint8_t>(bytes.begin(), bytes.begin() + kBaseBytes + 26));
    FrustumProjector read(kLabel);
    FrustumProjector_BinaryRead(&read, &cut.reader);
    // The cut leaves 42 bytes. The orthographic size ends at byte 40, so it is complete, while the
    // 4-byte file id after it is two bytes short.
    EXPECT_TRUE(BinaryStreamReader_Failed(&cut.reader));
    EXPECT_FLOAT_EQ(read.orthographicSize, 7.0f);
    EXPECT_EQ(read.ignoreLayers, 0u);
}

TEST_F(FrustumProjectorTransferTest, SchemaIsVersionTwoWithTheLayerStructLast) {
    SchemaTree tree;
    WriteSchema(&tree);
    EXPECT_EQ(tree.nodes.data[0].version, 2);
    // The nodes at depth 1 are the root's direct members; deeper ones, such as the mask inside
    // ignoreLayers, are left out.
    std::vector<const SchemaNode*> own;
    for (size_t i = 0; i < tree.nodes.count; ++i)
        if (tree.nodes.data[i].depth == 1) own.push_back(&tree.nodes.data[i]);
    const char* names[] = {"nearClip",     "farClip",          "fieldOfView", "aspectRatio",
                           "orthographic", "orthographicSize", "material",    "ignoreLayers"};
    // The base part supplies the first two nodes, hence the shift by 2 below: own[6] is
    // orthographic and own[9] is ignoreLayers.
    ASSERT_EQ(own.size(), 2u + 8u);
    for (size_t i = 0; i < 8; ++i) EXPECT_EQ(SchemaTree_Name(tree, own[i + 2]->fieldNameOffset), names[i]);
    EXPECT_EQ(own[6]->byteSize, 1);
    EXPECT_NE(own[6]->extra & kSchemaNodeAlignedAfter, 0u);
    const SchemaNode& layers = *own[9];
    // This is the layer struct's own version, separate from the projector's version on the root
    // node.
    EXPECT_EQ(layers.version, 2);
    // Nodes lie in one flat array with a struct's first member right after it, so the next element
    // is the mask field.
    const SchemaNode& child = *(&layers + 1);
    EXPECT_EQ(child.depth, 2);
    EXPECT_EQ(child.flags, 0x400001u);
}

TEST_F(FrustumProjectorTransferTest, CheckedReadRoundTripsAndAcceptsTheOlderNames) {
    {
        SchemaTree tree;
        WriteSchema(&tree);
        WriterFixture w;
        FrustumProjector_BinaryWrite(&p, &w.writer);
        const std::vector<uint8_t> bytes = w.Bytes();
        MemoryBlockSource source(bytes);
        CheckedFieldReader r;
        CheckedFieldReader_Open(&r, &source, &tree, 0);
        FrustumProjector read(kLabel);
        CheckedFieldReader_ClassRoot(&r, kFrustumProjectorTypeName, &read,
                                     [&] { FrustumProjector_CheckedRead(&read, &r); });
        EXPECT_FALSE(BinaryStreamReader_Failed(&r));
        EXPECT_FLOAT_EQ(read.nearClip, 0.5f);
        EXPECT_EQ(read.orthographic, 1);
        EXPECT_FLOAT_EQ(read.orthographicSize, 7.0f);
        EXPECT_EQ(read.ignoreLayers, 0x00F0000Fu);
    }

    // An earlier layout: the older names, and no layer mask.
    Stored old(&p);
    old.Value("nearClip", 0.25f)
        .Flag(kFrustumProjectorOldOrthographicName, 1)
        .Value(kFrustumProjectorOldOrthographicSizeName, 3.0f);
    FrustumProjector read(kLabel);
    // Neither the default nor the fixture's value, so it shows that the read leaves a member alone
    // when the data has no such field.
    read.ignoreLayers = 0x55u;
    old.Load(&read);
    EXPECT_FLOAT_EQ(read.nearClip, 0.25f);
    EXPECT_EQ(read.orthographic, 1);
    EXPECT_FLOAT_EQ(read.orthographicSize, 3.0f);
    EXPECT_EQ(read.ignoreLayers, 0x55u);
    // Also absent from the stored data: the new projector keeps its default, not the fixture's 50.
    EXPECT_FLOAT_EQ(read.farClip, 100.0f);

    // A name no alias registers stays unread.
    Stored unknown(&p);
    // The data is well formed, so Load still expects no failure; the two names match no member or
    // alias, and the defaults 0 and 10 remain.
    unknown.Flag("orthoFlag", 1).Value("sizeOfOrtho", 3.0f);
    FrustumProjector other(kLabel);
    unknown.Load(&other);
    EXPECT_EQ(other.orthographic, 0);
    EXPECT_FLOAT_EQ(other.orthographicSize, 10.0f);
}

}  // namespace
}  // namespace orrery
