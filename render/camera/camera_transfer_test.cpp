/*
 * Checks the camera's stored forms against a camera filled with known values. CameraRoundTrip
 * hands the transfer functions, the fill and the comparison to a shared typed suite, which is
 * instantiated at the end. The fixture's own tests cover what a round trip cannot show: exact byte
 * offsets, schema flags, reading data that lacks a field, and the two remap modes. They compare
 * against literals from Fill, so the values there and the expectations here have to change
 * together.
 */
#include "render/camera/camera_transfer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "serialize/transfer/base_component_transfer.h"
#include "serialize/transfer/schema_tree.h"
#include "serialize/streams/stream_test_support.h"
#include "serialize/transfer/transfer_round_trip_suite.h"

namespace orrery {
namespace {

constexpr uint16_t kLabel = 40;
// Size of the base component's part, which precedes the camera's fields; At adds it to the offsets
// it is given.
constexpr size_t kBaseBytes = 16;

struct CameraRoundTrip : testing::RoundTripTransfers<Camera_TransferSchema, Camera_TransferCheckedRead,
                                                     Camera_TransferBinaryRead, Camera_TransferBinaryWrite,
                                                     Camera_TransferRemap> {
    using Object = Camera;
    static Object* Create() { return Camera_Create(kLabel); }
    static void Destroy(Object* c) { Camera_Destroy(c); }
    static void Fill(Object& c) {
        c.clearFlags = 3;
        // Gives 0.125, 0.25, 0.375 and 0.5, which floats hold exactly, so the layout test can
        // compare alpha with 0.5 directly.
        for (int i = 0; i < 4; ++i) c.backgroundColor[i] = 0.125f * static_cast<float>(i + 1);
        c.projectionMode = kProjectionPhysical;
        c.gateFit = 4;
        c.sensitivity = 800;
        c.exposureTime = 0.01f;
        c.fNumber = 2.8f;
        c.focusDistance = 7.0f;
        c.focalLength = 35.0f;
        c.bladeCount = 9;
        c.fNumberRange[0] = 1.5f, c.fNumberRange[1] = 22.0f;
        c.lensFactors[0] = 0.25f, c.lensFactors[1] = -0.5f;
        c.sensorSize[0] = 36.0f, c.sensorSize[1] = 24.0f;
        c.lensShift[0] = 0.1f, c.lensShift[1] = -0.2f;
        const float viewport[4] = {0.5f, 0.25f, 0.5f, 0.75f};
        std::memcpy(c.normalizedViewport, viewport, sizeof(viewport));
        c.nearClip = 0.5f;
        c.farClip = 250.0f;
        c.fieldOfView = 45.0f;
        c.orthographic = 1;
        c.orthographicSize = 3.0f;
        c.orderValue = -1.75f;
        c.cullingMask = 0x00FF00F0u;
        c.renderingPath = 3;
        // Negative and nonzero, so that the negating remapper below yields a visibly different id,
        // 6.
        c.targetTextureId = -6;
        c.targetDisplay = 2;
        c.stereoEyeMask = 1;
        c.allowHdr = 0;
        c.allowMultisampling = 0;
        c.allowDynamicResolution = 1;
        c.forceIntermediateTarget = 1;
        c.sphericalLayerCulling = 1;
        c.viewScalar = 0.5f;
        c.auxiliaryScalar = 2.5f;
    }
    // Lists 33 members for 34 stored fields, because lensFactors covers both lensFactorX and
    // lensFactorY. A new stored field has to be added here and in Fill by hand, or its loss in a
    // round trip would go unnoticed.
    static void ExpectEqual(const Object& a, const Object& b) {
        testing::ExpectSameMembers(
            a, b, &Object::clearFlags, &Object::backgroundColor, &Object::projectionMode, &Object::gateFit,
            &Object::sensitivity, &Object::exposureTime, &Object::fNumber, &Object::focusDistance,
            &Object::focalLength, &Object::bladeCount, &Object::fNumberRange, &Object::lensFactors,
            &Object::sensorSize, &Object::lensShift, &Object::normalizedViewport, &Object::nearClip,
            &Object::farClip, &Object::fieldOfView, &Object::orthographic, &Object::orthographicSize,
            &Object::orderValue, &Object::cullingMask, &Object::renderingPath, &Object::targetTextureId,
            &Object::targetDisplay, &Object::stereoEyeMask, &Object::allowHdr, &Object::allowMultisampling,
            &Object::allowDynamicResolution, &Object::forceIntermediateTarget, &Object::sphericalLayerCulling,
            &Object::viewScalar, &Object::auxiliaryScalar);
    }
    // The last float starts at offset 164 and ends at 168, already a multiple of four, so nothing
    // follows it.
    static constexpr size_t kTrailingPadding = 0;
};

class CameraTransferTest : public ::testing::Test {
protected:
    void SetUp() override {
        camera = Camera_Create(kLabel);
        CameraRoundTrip::Fill(*camera);
    }
    void TearDown() override { Camera_Destroy(camera); }
    std::vector<uint8_t> Written() {
        testing::WriterFixture w;
        Camera_TransferBinaryWrite(camera, &w.writer);
        return w.Bytes();
    }
    template <class V>
    static V At(const std::vector<uint8_t>& bytes, size_t offset) {
        // Copying the bytes avoids reading a V through a pointer that may not be aligned for it.
        // The offset is not checked against the size, so callers must know that the data is long
        // enough.
        V v;
        std::memcpy(&v, bytes.data() + kBaseBytes + offset, sizeof(v));
        return v;
    }
    Camera* camera = nullptr;
};

// Offsets within the camera's own 168 bytes, as a reader of the data would
// find them.
TEST_F(CameraTransferTest, BinaryLayoutPacksFieldsWithThreeAlignmentPoints) {
    camera->orthographic = 0xAB;  // any byte: the position after it is still rounded up
    const std::vector<uint8_t> bytes = Written();
    // A fatal assertion, because the reads below would run past the end of shorter data.
    ASSERT_EQ(bytes.size(), kBaseBytes + 168);
    EXPECT_EQ(At<int32_t>(bytes, 0), 3);       // clearFlags
    // The colour starts at 4, after clearFlags, and its fourth float is 12 bytes further on.
    EXPECT_EQ(At<float>(bytes, 16), 0.5f);     // backgroundColor alpha
    EXPECT_EQ(At<int32_t>(bytes, 24), 4);      // gateFit
    EXPECT_EQ(At<float>(bytes, 44), 35.0f);    // focalLength
    EXPECT_EQ(At<float>(bytes, 84), 0.5f);     // viewport x
    EXPECT_EQ(At<float>(bytes, 108), 45.0f);   // fieldOfView
    // The byte is written as it is held, not reduced to 0 or 1.
    EXPECT_EQ(bytes[kBaseBytes + 112], 0xAB);  // orthographic
    for (size_t k = 113; k < 116; ++k) EXPECT_EQ(bytes[kBaseBytes + k], 0) << k;
    EXPECT_EQ(At<float>(bytes, 116), 3.0f);            // orthographicSize
    EXPECT_EQ(At<float>(bytes, 120), -1.75f);          // orderValue
    EXPECT_EQ(At<uint32_t>(bytes, 124), 0x00FF00F0u);  // cullingMask
    EXPECT_EQ(At<int32_t>(bytes, 128), 3);             // renderingPath
    // renderingPath ends at 132 and the target texture reference takes 12 bytes, which gives 144.
    EXPECT_EQ(At<int32_t>(bytes, 144), 2);             // targetDisplay
    // In stored order: allowHdr, allowMultisampling, allowDynamicResolution,
    // forceIntermediateTarget, sphericalLayerCulling.
    const uint8_t flags[5] = {0, 0, 1, 1, 1};
    for (size_t k = 0; k < 5; ++k) EXPECT_EQ(bytes[kBaseBytes + 152 + k], flags[k]) << k;
    for (size_t k = 157; k < 160; ++k) EXPECT_EQ(bytes[kBaseBytes + k], 0) << k;
    EXPECT_EQ(At<float>(bytes, 160), 0.5f);  // viewScalar
    EXPECT_EQ(At<float>(bytes, 164), 2.5f);  // auxiliaryScalar
}

TEST_F(CameraTransferTest, SchemaIsVersionTwoWithSettingFlagsOnFiveFields) {
    SchemaTree tree;
    SchemaTreeWriter writer;
    SchemaTreeWriter_Open(&writer, &tree, 0);
    Camera_TransferSchema(camera, &writer);
    EXPECT_EQ(tree.nodes.data[0].version, 2);
    std::vector<const SchemaNode*> own;
    // Depth 1 keeps the direct children of the class root and leaves out the nodes nested inside
    // struct fields, so one entry stands for one field.
    for (size_t i = 0; i < tree.nodes.count; ++i)
        if (tree.nodes.data[i].depth == 1) own.push_back(&tree.nodes.data[i]);
    ASSERT_EQ(own.size(), 2u + 34u);  // owner and enabled first
    for (size_t field = 1; field <= 34; ++field) {
        // Counting from 1 in transfer order, these are focalLength, fieldOfView, renderingPath,
        // targetDisplay and allowDynamicResolution. Inserting a field before any of them shifts
        // these numbers.
        const bool marked = field == 9 || field == 19 || field == 24 || field == 26 || field == 30;
        EXPECT_EQ(own[field + 1]->flags & kCameraSettingNodeFlag, marked ? kCameraSettingNodeFlag : 0u)
            << SchemaTree_Name(tree, own[field + 1]->fieldNameOffset);
    }
    // Field 25 sits at index 26 because the two base fields come first. This pins the numbering
    // used in the loop above.
    EXPECT_EQ(SchemaTree_Name(tree, own[26]->fieldNameOffset), std::string("targetTexture"));
}

TEST_F(CameraTransferTest, CheckedReadKeepsFieldsTheDataLacks) {
    // Data described without targetDisplay: the reader keeps the current value.
    SchemaTree tree;
    SchemaTreeWriter writer;
    SchemaTreeWriter_Open(&writer, &tree, 0);
    Camera_TransferSchema(camera, &writer);
    // The replacement has the same 13 characters in length, so nothing else in the name table
    // moves.
    for (size_t i = 0; i < tree.nodes.count; ++i)
        if (SchemaTree_Name(tree, tree.nodes.data[i].fieldNameOffset) == std::string("targetDisplay")) {
            // Renaming the field hides it from the name lookup; its bytes stay.
            std::memcpy(&tree.names.data[tree.nodes.data[i].fieldNameOffset], "targetDisplaX", 13);
        }
    const std::vector<uint8_t> bytes = Written();
    testing::ReaderFixture source(bytes);
    CheckedFieldReader reader;
    CheckedFieldReader_Open(&reader, &source.source, &tree, 0);
    Camera* read = Camera_Create(kLabel);
    // Differs from the 2 that the written bytes still hold, so finding 5 afterwards proves that
    // the stored value was not taken.
    read->targetDisplay = 5;
    Camera_TransferCheckedRead(read, &reader);
    // A field missing from the description does not count as a read failure.
    EXPECT_FALSE(BinaryStreamReader_Failed(&reader));
    EXPECT_EQ(read->targetDisplay, 5);
    EXPECT_EQ(read->stereoEyeMask, 1);  // the field after it is still found
    EXPECT_EQ(read->farClip, 250.0f);
    Camera_Destroy(read);
}

// Maps every id to its negation.
class NegatingRemapper final : public InstanceIdRemapper {
public:
    // The result is handed back through the caller's scratch slot, so the returned pointer lives
    // as long as that slot does.
    const int32_t* Remap(int32_t* scratch, int32_t id, uint32_t) override {
        *scratch = -id;
        return scratch;
    }
};

TEST_F(CameraTransferTest, RemapReplacesTheTargetOnlyInWriteBackMode) {
    for (uint8_t writeBack : {0, 1}) {
        SCOPED_TRACE(static_cast<int>(writeBack));
        // Set again in each round, so neither mode depends on what the other left behind.
        camera->targetTextureId = -6;
        NegatingRemapper remapper;
        RemapContext context;
        context.remapper = &remapper;
        context.writeBack = writeBack;
        Camera_TransferRemap(camera, &context);
        EXPECT_EQ(camera->targetTextureId, writeBack ? 6 : -6);
        // A plain integer field must not be mistaken for an id: remapping it would give -2.
        EXPECT_EQ(camera->targetDisplay, 2);
    }
}

}  // namespace
}  // namespace orrery

namespace orrery::testing {
// The macro refers to names generated where the suite was defined, so it has to be used in that
// same namespace.
INSTANTIATE_TYPED_TEST_SUITE_P(Camera, TransferRoundTrip, ::testing::Types<orrery::CameraRoundTrip>);
}  // namespace orrery::testing
