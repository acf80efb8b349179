/*
 * Checks that the render settings keep one stored layout across the schema, checked, raw read and
 * raw write paths. A filled sample object is written to bytes, which are then compared at fixed
 * offsets, read back whole, cut short or split into small blocks. Hand-built schema trees stand in
 * for older data, to show which fields the checked reader converts, keeps or refuses. The same
 * sample also feeds the shared typed round-trip suite, instantiated at the end. Objects come from
 * a factory that the fixture calls only after setting up the identity tables, and each test
 * destroys the ones it creates.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "objects/identity/instance_id_map.h"
#include "render/transfers/light_value_transfers.h"
#include "render/lighting/global_render_settings.h"
#include "serialize/transfer/schema_tree.h"
#include "serialize/streams/stream_block_source.h"
#include "serialize/streams/stream_test_support.h"
#include "serialize/transfer/transfer_round_trip_suite.h"

namespace orrery {

// Binds the four stream entry points and a sample object to the shared suite. The fixture below
// reuses Create, Fill and ExpectEqual, so a new stored field has to be added to both Fill and
// ExpectEqual to be covered.
struct RenderSettingsRoundTrip
    : testing::RoundTripTransfers<RenderSettings_TransferSchema, RenderSettings_TransferChecked,
                                  RenderSettings_TransferRead, RenderSettings_TransferWrite> {
    using Object = GlobalRenderSettings;
    static Object* Create() { return GlobalRenderSettings_Create(kGlobalRenderSettingsLabel); }
    static void Destroy(Object* s) { Object_Destroy(s); }
    // Values differ between neighbouring fields so that a swap or a shift shows up. The colours
    // are multiples of 1/16, exact in a float: fog and sky both start at 0.125, but their second
    // components are 0.25 and 0.1875.
    static void Fill(Object& s) {
        s.fogEnabled = 1;
        for (int i = 0; i < 4; ++i) {
            s.fogColour[i] = 0.125f * static_cast<float>(i + 1);
            s.skyColour[i] = 0.0625f * static_cast<float>(i + 2);
            s.equatorColour[i] = 0.0625f * static_cast<float>(i + 3);
            s.groundColour[i] = 0.0625f * static_cast<float>(i + 4);
            s.secondaryColour[i] = 0.0625f * static_cast<float>(i + 5);
            s.derivedEnvironmentColour[i] = 0.0625f * static_cast<float>(i + 6);
        }
        s.fogMode = 1;
        s.fogStart = 10.0f;
        s.fogEnd = 110.0f;
        s.fogDensity = 0.05f;
        s.ambientIntensity = 1.5f;
        s.ambientMode = 3;
        // Each of the six references gets its own id, -6 down to -16, so two exchanged references
        // cannot compare equal.
        s.secondaryTexture = -6;
        s.sharedValues[0] = 0.25f;
        s.sharedValues[1] = 2.0f;
        s.sharedValues[2] = 5.0f;
        s.builtinObject = -8;
        s.environmentObject = -10;
        s.reflectionIntensity = 0.75f;
        s.reflectionMode = 1;
        s.reflectionResolution = 256;
        s.reflectionBounces = 3;
        s.customReflectionTexture = -12;
        for (int i = 0; i < kRenderSettingsCoefficientCount; ++i)
            s.environmentCoefficients[i] = 0.01f * static_cast<float>(i + 1);
        s.generatedReflectionTexture = -14;
        s.sunReference = -16;
        s.analyticGradient = 1;
    }
    // Arrays are compared as bytes, with the sizes written out: 16 for four floats, 108 for 27 and
    // 12 for three. A changed array length needs a changed literal here.
    static void ExpectEqual(const Object& a, const Object& b) {
        EXPECT_EQ(std::memcmp(a.fogColour, b.fogColour, 16), 0);
        EXPECT_EQ(std::memcmp(a.skyColour, b.skyColour, 16), 0);
        EXPECT_EQ(std::memcmp(a.equatorColour, b.equatorColour, 16), 0);
        EXPECT_EQ(std::memcmp(a.groundColour, b.groundColour, 16), 0);
        EXPECT_EQ(std::memcmp(a.secondaryColour, b.secondaryColour, 16), 0);
        EXPECT_EQ(std::memcmp(a.derivedEnvironmentColour, b.derivedEnvironmentColour, 16), 0);
        EXPECT_EQ(std::memcmp(a.environmentCoefficients, b.environmentCoefficients, 108), 0);
        EXPECT_EQ(std::memcmp(a.sharedValues, b.sharedValues, 12), 0);
        testing::ExpectSameMembers(
            a, b, &Object::fogEnabled, &Object::fogMode, &Object::fogStart, &Object::fogEnd,
            &Object::fogDensity, &Object::ambientIntensity, &Object::ambientMode, &Object::secondaryTexture,
            &Object::builtinObject, &Object::environmentObject, &Object::reflectionIntensity,
            &Object::reflectionMode, &Object::reflectionResolution, &Object::reflectionBounces,
            &Object::customReflectionTexture, &Object::generatedReflectionTexture, &Object::sunReference,
            &Object::analyticGradient);
    }
    // The last field is a single byte at offset 332, and the closing Align fills 333 to 335.
    static constexpr size_t kTrailingPadding = 3;
};

namespace {

// The leading colons matter: inside orrery, plain testing names orrery::testing, not the
// GoogleTest namespace.
class RenderSettingsTransferTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Has to come before Create, which makes an object with an identity.
        IdentityTables_Init();
        settings = RenderSettingsRoundTrip::Create();
        RenderSettingsRoundTrip::Fill(*settings);
    }
    void TearDown() override { Object_Destroy(settings); }
    // Uses a fresh writer for each call, so a test can change settings and call again to get an
    // independent stream.
    std::vector<uint8_t> Written() {
        testing::WriterFixture w;
        RenderSettings_TransferWrite(settings, &w.writer);
        return w.Bytes();
    }
    template <class V>
    static V At(const std::vector<uint8_t>& bytes, size_t offset) {
        V v;
        // Copying avoids a misaligned access through a cast pointer. There is no bounds check, so
        // callers assert the size first.
        std::memcpy(&v, bytes.data() + offset, sizeof(v));
        return v;
    }
    GlobalRenderSettings* settings = nullptr;
};

// Pins absolute offsets, so inserting, removing or reordering a field in RenderSettings_Fields
// fails here even when write and read still agree with each other.
TEST_F(RenderSettingsTransferTest, BinaryLayoutIsTheTwentyEightFieldsIn336Bytes) {
    settings->fogEnabled = 0xAB;  // any byte: the next field still starts at 4
    const std::vector<uint8_t> bytes = Written();
    ASSERT_EQ(bytes.size(), 336u);
    EXPECT_EQ(bytes[0], 0xAB);
    for (size_t k = 1; k < 4; ++k) EXPECT_EQ(bytes[k], 0) << k;
    EXPECT_EQ(At<float>(bytes, 4), 0.125f);        // fog colour r
    EXPECT_EQ(At<int32_t>(bytes, 20), 1);          // fog mode
    EXPECT_EQ(At<float>(bytes, 24), 10.0f);        // start
    EXPECT_EQ(At<float>(bytes, 32), 0.05f);        // density
    EXPECT_EQ(At<float>(bytes, 36), 0.125f);       // sky r
    // Sky, equator and ground take 16 bytes each from 36, which ends at 84.
    EXPECT_EQ(At<float>(bytes, 84), 1.5f);         // ambient intensity
    EXPECT_EQ(At<int32_t>(bytes, 88), 3);          // ambient mode
    EXPECT_EQ(At<float>(bytes, 92), 0.3125f);      // secondary r
    EXPECT_EQ(At<float>(bytes, 120), 0.25f);       // after the 12-byte secondary texture reference
    // The three shared floats end at 132, and two 12-byte references bring the offset to 156.
    EXPECT_EQ(At<float>(bytes, 156), 0.75f);       // reflection intensity after two references
    EXPECT_EQ(At<int32_t>(bytes, 164), 256);       // resolution
    EXPECT_EQ(At<int32_t>(bytes, 168), 3);         // bounces
    EXPECT_EQ(At<float>(bytes, 184), 0.01f);       // first coefficient after the custom reflection
    // 184 + 26 * 4 = 288. Exact comparison works because Fill computes the same float product.
    EXPECT_EQ(At<float>(bytes, 288), 0.01f * 27);  // last coefficient
    EXPECT_EQ(At<float>(bytes, 316), 0.375f);      // environment colour r after two references
    EXPECT_EQ(bytes[332], 1);                      // analytic gradient
    for (size_t k = 333; k < 336; ++k) EXPECT_EQ(bytes[k], 0) << k;
    // A reference is an int32 file id then an int64 path id: the same bytes
    // in each of the six places for equal ids.
    settings->secondaryTexture = settings->builtinObject = settings->environmentObject = -6;
    settings->customReflectionTexture = settings->generatedReflectionTexture = settings->sunReference = -6;
    const std::vector<uint8_t> same = Written();
    // The secondary texture's reference at 108 is the pattern; the other five must match it byte
    // for byte.
    for (size_t offset : {132u, 144u, 172u, 292u, 304u})
        EXPECT_EQ(std::memcmp(same.data() + offset, same.data() + 108, 12), 0) << offset;
}

TEST_F(RenderSettingsTransferTest, SchemaListsTheFieldsInStoredOrderWithTheirSizes) {
    SchemaTree tree;
    SchemaTreeWriter writer;
    SchemaTreeWriter_Open(&writer, &tree, 0);
    RenderSettings_TransferSchema(settings, &writer);
    // Asserted rather than expected, because the root node is indexed right after.
    ASSERT_GT(tree.nodes.count, 0u);
    EXPECT_EQ(tree.nodes.data[0].version, kRenderSettingsVersion);
    EXPECT_EQ(SchemaTree_Name(tree, tree.nodes.data[0].typeNameOffset), kRenderSettingsTypeName);
    // Kind per stored field: 1 a byte, 4 a 4-byte value, V a four-component
    // value, R a reference, C the coefficient block.
    const std::string kinds = "1V4444VVV44VR444RR4444RCRRV1";
    std::string seen;
    for (size_t i = 1; i < tree.nodes.count; ++i) {
        const SchemaNode& n = tree.nodes.data[i];
        // Depth 0 is the root and depth 1 its direct fields; deeper nodes are looked at only
        // through their parent.
        if (n.depth != 1) continue;
        // Counts direct children by scanning forward until a node is back at depth 1 or less;
        // grandchildren are passed over without being counted.
        const size_t children = [&] {
            size_t c = 0;
            for (size_t j = i + 1; j < tree.nodes.count && tree.nodes.data[j].depth > 1; ++j)
                if (tree.nodes.data[j].depth == 2) ++c;
            return c;
        }();
        const std::string type(SchemaTree_Name(tree, n.typeNameOffset));
        if (type == kCoefficients27TypeName) {
            seen += 'C';
            EXPECT_EQ(children, 27u);
            // Nodes are stored parent first, so the 27 values sit at i + 1 to i + 27.
            for (size_t j = i + 1; j < i + 28; ++j) EXPECT_EQ(tree.nodes.data[j].byteSize, 4);
        } else if (type == kColorStructTypeName) {
            seen += 'V';
            EXPECT_EQ(children, 4u);
            EXPECT_NE(n.flags & kVector4ValueNodeFlag, 0u);
            for (size_t j = i + 1; j < i + 5; ++j) EXPECT_EQ(tree.nodes.data[j].byteSize, 4);
        } else if (children > 0) {
            // Reached only after the two named types, which have children as well; whatever else
            // has children counts as a reference.
            seen += 'R';
        } else {
            // A leaf of any other size becomes '?', which the expected string never contains.
            seen += n.byteSize == 1 ? '1' : n.byteSize == 4 ? '4' : '?';
        }
    }
    EXPECT_EQ(seen, kinds);
}

// Every cut of the stream fails the read, never reads past the data, and
// keeps the fields read before the cut; blocks of 4 to 20 bytes end inside
// the coefficient block, whose values then come through the slow read.
TEST_F(RenderSettingsTransferTest, TruncatedStreamsFailAndSmallBlocksReadTheSame) {
    const std::vector<uint8_t> bytes = Written();
    // The cuts fall in different places: 3 inside the padding, 4 right before the fog colour, 100
    // inside the secondary colour, 185 and 290 inside the first and last coefficients. 333 has
    // every field and lacks only the final padding, yet still has to fail.
    for (size_t cut : {0u, 3u, 4u, 100u, 185u, 290u, 333u}) {
        SCOPED_TRACE(cut);
        std::vector<uint8_t> part(bytes.begin(), bytes.begin() + static_cast<long>(cut));
        testing::ReaderFixture source(part);
        GlobalRenderSettings* read = RenderSettingsRoundTrip::Create();
        EXPECT_EQ(RenderSettings_TransferRead(read, &source.reader),
                  cut < bytes.size() ? RenderSettingsReadStatus::kFailed : RenderSettingsReadStatus::kOk);
        // The ambient mode occupies bytes 88 to 91, so from a cut of 100 up it was read before the
        // failure and must survive it.
        if (cut >= 100) {
            EXPECT_EQ(read->ambientMode, 3);
        }
        Object_Destroy(read);
    }
    for (uint64_t block : {4u, 8u, 12u, 20u}) {
        SCOPED_TRACE(block);
        testing::ReaderFixture source(bytes, block);
        GlobalRenderSettings* read = RenderSettingsRoundTrip::Create();
        EXPECT_EQ(RenderSettings_TransferRead(read, &source.reader), RenderSettingsReadStatus::kOk);
        RenderSettingsRoundTrip::ExpectEqual(*settings, *read);
        Object_Destroy(read);
    }
}

// Stored data of an older layout: the fog colour's components as int32, the
// fog mode as a float, the other fields absent.
void WriteOlderTree(SchemaTree* tree, int16_t version) {
    SchemaTreeWriter w;
    SchemaTreeWriter_Open(&w, tree, 0);
    const int32_t scratch = 0;
    Stream_BeginNode(&w, "Base", kRenderSettingsTypeName, &scratch, 0);
    // Set while the root is the node just begun, so the number lands on the root, whose version
    // RenderSettings_Fields tests.
    SchemaTreeWriter_Current(&w).version = version;
    Stream_BeginNode(&w, "fogColor", kColorStructTypeName, &scratch, 0);
    // The argument's type decides the stored type: int32_t{0} here, and 0.0f for the fog mode
    // below.
    for (const char* name : {"r", "g", "b", "a"}) SchemaTree_ValueNode(&w, name, int32_t{0});
    Stream_EndNode(&w);
    SchemaTree_ValueNode(&w, "fogMode", 0.0f);
    Stream_EndNode(&w);
}

TEST_F(RenderSettingsTransferTest, CheckedReadConvertsComponentsAndKeepsAbsentFields) {
    testing::WriterFixture data;
    // Twenty bytes in the tree's order: four int32 components, then the fog mode as 2.0. No
    // padding is needed, as no single-byte field comes first.
    for (int32_t v : {1, 2, 3, 4}) BinaryStreamWriter_Write(&data.writer, v);
    BinaryStreamWriter_Write(&data.writer, 2.0f);
    const std::vector<uint8_t> bytes = data.Bytes();

    struct Case {
        int16_t version;
        RenderSettingsReadStatus status;
    };
    // Both cases read the same bytes; only the version in the tree differs, so any difference in
    // the result comes from the version test.
    for (const Case& c : {Case{kRenderSettingsVersion, RenderSettingsReadStatus::kOk},
                          Case{9, RenderSettingsReadStatus::kWrongVersion}}) {
        SCOPED_TRACE(c.version);
        SchemaTree tree;
        WriteOlderTree(&tree, c.version);
        testing::ReaderFixture source(bytes);
        CheckedFieldReader reader;
        CheckedFieldReader_Open(&reader, &source.source, &tree, 0);
        GlobalRenderSettings* read = RenderSettingsRoundTrip::Create();
        // Differs from the stored 2, so the check below can tell a value read from one left alone.
        read->fogMode = 3;
        read->reflectionResolution = 64;  // absent from the data: kept
        EXPECT_EQ(RenderSettings_TransferChecked(read, &reader), c.status);
        const bool applied = c.status == RenderSettingsReadStatus::kOk;
        const float expected[4] = {1, 2, 3, 4};
        // With the wrong version the colour must still be what Create gave it: 0.5, 0.5, 0.5, 1.
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(read->fogColour[i], applied ? expected[i] : 0.5f + (i == 3 ? 0.5f : 0.0f)) << i;
        EXPECT_EQ(read->fogMode, applied ? 2 : 3);
        // Only the fog mode's float to int32 conversion is counted; the four colour components
        // also change type but do not add to it.
        EXPECT_EQ(reader.converted, applied ? 1 : 0);
        EXPECT_EQ(read->reflectionResolution, 64);
        Object_Destroy(read);
    }
}

// Tests the reader call behind ConvertedInt32Codec on its own, with a one-field record.
TEST(CheckedFieldReaderInt32Converted, DirectConvertedOrAbsent) {
    struct Case {
        bool storedAsFloat;
        bool present;
        int32_t expected;
        bool converted;
    };
    for (const Case& c :
         {Case{false, true, 7, false}, Case{true, true, 7, true}, Case{false, false, -1, false}}) {
        SCOPED_TRACE(::testing::Message() << c.storedAsFloat << c.present);
        SchemaTree tree;
        SchemaTreeWriter w;
        SchemaTreeWriter_Open(&w, &tree, 0);
        const int32_t scratch = 0;
        Stream_BeginNode(&w, "Base", "Record", &scratch, 0);
        // Storing the field as "other" makes the later lookup of "value" miss, although the stream
        // still holds a 7.
        const char* name = c.present ? "value" : "other";
        if (c.storedAsFloat)
            SchemaTree_ValueNode(&w, name, 0.0f);
        else
            SchemaTree_ValueNode(&w, name, int32_t{0});
        Stream_EndNode(&w);
        testing::WriterFixture data;
        if (c.storedAsFloat)
            BinaryStreamWriter_Write(&data.writer, 7.0f);
        else
            BinaryStreamWriter_Write(&data.writer, int32_t{7});
        testing::ReaderFixture source(data.Bytes());
        CheckedFieldReader reader;
        CheckedFieldReader_Open(&reader, &source.source, &tree, 0);
        // No case stores -1, so finding it afterwards proves the variable was not written.
        int32_t value = -1;
        // The record has to be entered before its fields can be looked up by name, with the same
        // names the tree was built with.
        ASSERT_NE(Stream_BeginNamedField(&reader, "Base", "Record", nullptr, 1), 0);
        // True means converted, not found: a direct read and an absent field both return false,
        // and only the value, 7 or -1, separates them.
        EXPECT_EQ(CheckedFieldReader_ReadInt32Converted(&reader, "value", &value), c.converted);
        Stream_AlignAfterField(&reader);
        EXPECT_EQ(value, c.expected);
        EXPECT_EQ(reader.converted, c.converted ? 1 : 0);
        // A missing field is no stream failure, which is why older data can still end in kOk.
        EXPECT_FALSE(BinaryStreamReader_Failed(&reader));
    }
}

}  // namespace
}  // namespace orrery

namespace orrery::testing {
// Placed in orrery::testing because the macro refers to names generated where the suite was
// registered.
INSTANTIATE_TYPED_TEST_SUITE_P(RenderSettings, TransferRoundTrip,
                               ::testing::Types<orrery::RenderSettingsRoundTrip>);
}  // namespace orrery::testing
