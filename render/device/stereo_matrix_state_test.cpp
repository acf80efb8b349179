/*
 * Tests the stereo matrix state by watching two recorders: a constant sink that logs what is
 * uploaded, bound or selected, and a recording device that logs registrations and constants. The
 * fixture resets the global render device state, initialises a fresh state object and leaves
 * attaching to each test, because some tests must edit device capabilities first. Most tests then
 * drive one entry point and compare the recorded byte offsets, flags and values. Eyes 0 and 1
 * address the stereo block and eye 2 the mono one. Order matters in many checks, since the records
 * are read by index.
 */
#include "render/device/stereo_matrix_state.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "gfx/device/recording_device_testing.h"
#include "render/device/render_device_state.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

// Records every sink call.
class RecordingSink final : public ConstantSink {
public:
    // The meaning of a and b depends on the kind: for a matrix, a is the byte offset and b the
    // stereo flag, while for a selection a is the eye and b the select flag.
    struct Call {
        enum Kind { kRect, kSecond, kSelect, kBind, kVector, kMatrix } kind;
        int64_t a = 0;  // eye, offset
        int64_t b = 0;  // block id, stereo flag, select flag
        std::vector<float> values;
    };
    std::vector<Call> calls;

    void SetRectangle(const DeviceRect& r, int32_t eye) override {
        calls.push_back({Call::kRect, eye, 0, {r.x, r.y, r.width, r.height}});
    }
    void SetSecondValue(const DeviceRect& r) override {
        calls.push_back({Call::kSecond, 0, 0, {r.x, r.y, r.width, r.height}});
    }
    // The answer is built from the eye, so a caller that returns 101 must have passed eye 1 and
    // handed the sink's result on.
    int32_t SelectEye(int32_t eye, bool flag) override {
        calls.push_back({Call::kSelect, eye, flag, {}});
        return 100 + eye;
    }
    // The data pointer is dropped, so tests that care about block contents read them from the
    // state itself.
    void BindBlock(int32_t eye, uint64_t id, const void*) override {
        calls.push_back({Call::kBind, eye, static_cast<int64_t>(id), {}});
    }
    // The four floats are copied at once, so the record stays valid when the caller's buffer
    // changes later.
    void UploadVector(bool stereo, uint32_t offset, const float* v) override {
        calls.push_back({Call::kVector, offset, stereo, std::vector<float>(v, v + 4)});
    }
    void UploadMatrix(bool stereo, uint32_t offset, const float* m) override {
        calls.push_back({Call::kMatrix, offset, stereo, std::vector<float>(m, m + 16)});
    }
    // Filters by kind and keeps call order. The result is a copy, so it survives a later clear of
    // calls.
    std::vector<Call> Of(Call::Kind kind) const {
        std::vector<Call> out;
        for (const Call& c : calls)
            if (c.kind == kind) out.push_back(c);
        return out;
    }
};

// Gives sixteen different values, base to base + 15, so a swapped or shifted element shows up in a
// comparison.
Matrix4x4f Numbered(float base) {
    Matrix4x4f m{};
    for (int i = 0; i < 16; ++i) m.m[i] = base + float(i);
    return m;
}

// The offsets sit in elements 12 to 14, the same place the position vector and the product checks
// read them from.
Matrix4x4f Translation(float x, float y, float z) {
    return Matrix4x4f{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1}};
}

class StereoStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        RenderDeviceState_Reset();
        state = std::make_unique<StereoMatrixState>();
        StereoMatrixState_Init(state.get());
    }
    // Clears what attaching itself recorded, so the tests can count from zero and index their own
    // calls.
    void Attach() {
        StereoMatrixState_Attach(state.get(), &sink, &device);
        sink.calls.clear();
        device.ClearRecords();
    }
    // The device state is global, so modes and matrices a test sets would otherwise reach the next
    // one.
    void TearDown() override { RenderDeviceState_Reset(); }
    std::unique_ptr<StereoMatrixState> state;
    RecordingSink sink;
    RecordingGraphicsDevice device;
    // These references are bound when the fixture is constructed, before SetUp runs the reset, so
    // the tests rely on the reset keeping the same object.
    DeviceEyeState& eyes = RenderDeviceState_Get()->eyes;
    DeviceMatrixState& matrices = RenderDeviceState_Get()->matrices;
};

TEST_F(StereoStateTest, InitDefaults) {
    EXPECT_EQ(state->currentEye, 2);
    EXPECT_EQ(state->stereoFlag, 0);
    EXPECT_EQ(state->secondFlag, 1);
    EXPECT_EQ(state->device, nullptr);
    EXPECT_EQ(state->sink, StereoMatrixState_DefaultSink());
    EXPECT_EQ(state->pending.label, 77);
    EXPECT_EQ(state->pending.capacityWord, 1u);
    // The default sink takes calls without effect.
    StereoMatrixState_SetBlockMatrix(state.get(), 0, kEyeMatrixFurther4, Numbered(1));
}

TEST_F(StereoStateTest, AttachBindsRegistersAndSetsConstants) {
    // Any kind other than 21 and 18 would serve here; those two skip the three stereo constants
    // counted below.
    EditCapabilities(device, [&](DeviceCapabilities& caps) { caps.deviceKind = 0; });
    // Calls the real function rather than the fixture's helper, which would erase the very records
    // this test examines.
    StereoMatrixState_Attach(state.get(), &sink, &device);
    const auto binds = sink.Of(RecordingSink::Call::kBind);
    ASSERT_EQ(binds.size(), 2u);
    EXPECT_EQ(binds[0].b, static_cast<int64_t>(kMonoEyeBlockId));
    EXPECT_EQ(binds[1].b, static_cast<int64_t>(kStereoEyeBlockId));
    // Compares the first 16 bytes of the two constants: equal in the mono block, different per eye
    // in the stereo block.
    EXPECT_EQ(0, std::memcmp(state->monoBlock.constants[0], state->monoBlock.constants[1], 16));
    EXPECT_NE(0, std::memcmp(state->stereoBlock.constants[0], state->stereoBlock.constants[1], 16));

    const auto blocks = device.Calls<device_call::RegisterConstantBlock>();
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[0].id, kMonoEyeBlockId);
    EXPECT_EQ(blocks[1].id, kStereoEyeBlockId);
    // The last matrix seen in these tests starts at 960 and ends at 1024, which leaves 64 bytes
    // for vectors such as the one at 1040.
    EXPECT_EQ(blocks[0].size, 1088u);
    EXPECT_EQ(blocks[1].size, 1088u);
    const auto constants = device.Calls<device_call::SetStereoConstant>();
    ASSERT_EQ(constants.size(), 3u);
    EXPECT_EQ(constants[0].bytes, std::vector<uint8_t>(16, 0));
    EXPECT_EQ(constants[1].bytes, (std::vector<uint8_t>{0, 0, 0, 0}));
    EXPECT_EQ(constants[2].bytes, (std::vector<uint8_t>{1, 0, 0, 0}));
    ASSERT_EQ(device.Calls<device_call::RegisterStereoConstant>().size(), 1u);
    const auto targets = device.Calls<device_call::SetStereoTarget>();
    ASSERT_EQ(targets.size(), 2u);
    EXPECT_EQ(targets[0].target, 0);
    EXPECT_EQ(targets[1].target, 3);
    EXPECT_EQ(state->currentEye, 2);
}

TEST_F(StereoStateTest, AttachSkipsThreeConstantsOnKinds21And18) {
    for (int32_t kind : {21, 18}) {
        // A new device for each kind keeps the counts separate; the state and the sink are reused,
        // so attaching a second time must register both blocks again.
        RecordingGraphicsDevice d;
        EditCapabilities(d, [&](DeviceCapabilities& caps) { caps.deviceKind = kind; });
        StereoMatrixState_Attach(state.get(), &sink, &d);
        EXPECT_TRUE(d.Calls<device_call::SetStereoConstant>().empty()) << kind;
        EXPECT_EQ(d.Calls<device_call::RegisterConstantBlock>().size(), 2u) << kind;
    }
}

TEST_F(StereoStateTest, KindFiveUploadsMatrixAndPositionVector) {
    Attach();
    Matrix4x4f m = Numbered(0.5f);
    m.m[12] = 4;
    m.m[13] = 5;
    m.m[14] = 6;
    // Element 15 is 0 while the uploaded vector must end in 1, which proves that the last
    // component is a constant and not taken from the matrix.
    m.m[15] = 0;
    StereoMatrixState_SetBlockMatrix(state.get(), 1, kEyeMatrixFurther5, m);
    ASSERT_EQ(sink.calls.size(), 2u);
    EXPECT_EQ(sink.calls[0].kind, RecordingSink::Call::kMatrix);
    // Kind 5 starts at 896 and eye 1 adds one matrix of 64 bytes, giving 960.
    EXPECT_EQ(sink.calls[0].a, 960);
    EXPECT_EQ(sink.calls[0].b, 1);
    EXPECT_EQ(sink.calls[0].values, std::vector<float>(m.m, m.m + 16));
    EXPECT_EQ(sink.calls[1].kind, RecordingSink::Call::kVector);
    EXPECT_EQ(sink.calls[1].a, 1040);
    EXPECT_EQ(sink.calls[1].values, (std::vector<float>{4, 5, 6, 1}));
}

TEST_F(StereoStateTest, BlockMatrixOffsetsPerKindAndEye) {
    Attach();
    // Each kind owns two adjacent 64-byte slots, and the offset is the kind's base plus 64 times
    // the eye: kind 17 for eye 1 is 640 + 64 = 704. Eye 2 uses the first slot with the stereo flag
    // off, so it shares offset 512 with eye 0 but not the block.
    struct Case {
        int32_t eye, kind;
        int64_t offset;
        bool stereo;
    } cases[] = {{2, 16, 512, false}, {0, 16, 512, true}, {1, 16, 576, true}, {0, 17, 640, true},
                 {1, 17, 704, true},  {2, 4, 768, false}, {1, 4, 832, true},  {2, 5, 896, false},
                 {0, 0, 0, true},     {1, 0, 64, true}};
    for (const Case& c : cases) {
        sink.calls.clear();
        StereoMatrixState_SetBlockMatrix(state.get(), c.eye, c.kind, Numbered(float(c.kind)));
        // At least one, because some kinds upload more than their own matrix; kind 5 adds a
        // vector. Only the first upload is checked.
        ASSERT_GE(sink.calls.size(), 1u);
        EXPECT_EQ(sink.calls[0].a, c.offset) << c.eye << "/" << c.kind;
        EXPECT_EQ(sink.calls[0].b, c.stereo) << c.eye << "/" << c.kind;
    }
}

TEST_F(StereoStateTest, ViewUploadsViewInverseAndRecomputedProduct) {
    Attach();
    const Matrix4x4f proj{{2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1}};
    // The projection has to be stored first, as setting the view multiplies with whatever
    // projection the eye already has.
    StereoMatrixState_SetBlockMatrix(state.get(), 0, kEyeMatrixProjection, proj);
    sink.calls.clear();
    StereoMatrixState_SetBlockMatrix(state.get(), 0, kEyeMatrixView, Translation(1, 2, 3));
    const auto uploads = sink.Of(RecordingSink::Call::kMatrix);
    ASSERT_EQ(uploads.size(), 4u);
    EXPECT_EQ(uploads[0].a, 128);
    EXPECT_EQ(uploads[1].a, 256);
    EXPECT_EQ(uploads[1].values[12], -1.0f);  // inverse of the translation
    // The product slot at 384 is written twice, and the later write is the one that has to hold
    // the final product.
    EXPECT_EQ(uploads[2].a, 384);
    EXPECT_EQ(uploads[3].a, 384);
    // The scales 2, 3 and 4 apply to the translation 1, 2, 3, so elements 12 to 14 become 2, 6 and
    // 12.
    const std::vector<float> product = {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 2, 6, 12, 1};
    EXPECT_EQ(uploads[3].values, product);
    EXPECT_EQ(0, std::memcmp(state->stereoBlock.viewProjection[0], product.data(), 64));
}

TEST_F(StereoStateTest, UnsupportedKindsLogAndStoreNothing) {
    Attach();
    // Leaves out 0, 1, 4, 5, 16 and 17, the kinds that are taken.
    for (int32_t kind : {2, 3, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 18, -1}) {
        // A snapshot of the whole state, compared byte for byte below, catches a write to any
        // field and not only to the matrices.
        auto before = std::make_unique<StereoMatrixState>(*state);
        LogCapture log;
        StereoMatrixState_SetBlockMatrix(state.get(), 0, kind, Numbered(9));
        StereoMatrixState_SetEyeMatrix(state.get(), 2, kind, Numbered(9), false);
        // One message from each of the two setters; the capture is new in every round, so the
        // count does not add up over the kinds.
        EXPECT_EQ(log.Count(), 2u) << kind;
        EXPECT_TRUE(sink.calls.empty()) << kind;
        EXPECT_EQ(0, std::memcmp(before.get(), state.get(), sizeof(StereoMatrixState))) << kind;
    }
}

TEST_F(StereoStateTest, EyeProjectionKeepsRawAndAdjustsCopy) {
    // Asks for clip depth from 0 to w, which makes the projection need an adjustment.
    EditCapabilities(device, [&](DeviceCapabilities& caps) { caps.clipDepthZeroToW = 1; });
    Attach();
    const Matrix4x4f proj{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -2, -1, 0, 0, -3, 0}};
    StereoMatrixState_SetEyeMatrix(state.get(), 1, kEyeMatrixProjection, proj, false);
    EXPECT_EQ(0, std::memcmp(state->copies[1].rawProjection, proj.m, 64));
    // Moving depth from the range -w..w to 0..w replaces z by half of z + w. With z = -2 in
    // element 10 and w = -1 in element 11 that gives -1.5, while the raw copy keeps -2.
    EXPECT_FLOAT_EQ(state->copies[1].projection[10], 0.5f * (-2 + -1));
    EXPECT_EQ(device.Calls<device_call::AdjustProjection>().size(), 1u);
    EXPECT_TRUE(sink.calls.empty());
}

TEST_F(StereoStateTest, StereoFlagSharesMonoViewOnly) {
    Attach();
    // With this flag on, a view set for eye 2 is written to both eyes as well, which the first
    // half checks; the second half checks that other kinds are not spread that way.
    state->stereoFlag = 1;
    const Matrix4x4f proj{{2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1}};
    StereoMatrixState_SetEyeMatrix(state.get(), 1, kEyeMatrixProjection, proj, true);
    const Matrix4x4f view = Translation(7, 8, 9);
    StereoMatrixState_SetEyeMatrix(state.get(), 2, kEyeMatrixView, view, true);
    EXPECT_EQ(0, std::memcmp(state->copies[0].view, view.m, 64));
    EXPECT_EQ(0, std::memcmp(state->copies[1].view, view.m, 64));
    // The new view offset 7 times the projection scale 2 stored earlier for eye 1.
    EXPECT_FLOAT_EQ(state->copies[1].viewProjection[12], 14.0f);  // product recomputed
    // A further matrix or projection for eye 2 stays out of the views.
    StereoMatrixState_SetEyeMatrix(state.get(), 2, kEyeMatrixFurther16, Numbered(3), true);
    StereoMatrixState_SetEyeMatrix(state.get(), 2, kEyeMatrixProjection, proj, true);
    EXPECT_EQ(0, std::memcmp(state->copies[1].view, view.m, 64));
    EXPECT_EQ(0, std::memcmp(state->copies[0].view, view.m, 64));
}

TEST_F(StereoStateTest, UpdateReturnsSlotOffset) {
    Attach();
    // The result is the eye's offset inside a pair of slots, 0 or 64, and eye 2 falls back to 0.
    // With true as the last argument nothing is uploaded.
    EXPECT_EQ(StereoEyeMatrices_Update(state.get(), 0, true), 0u);
    EXPECT_EQ(StereoEyeMatrices_Update(state.get(), 1, true), 64u);
    EXPECT_EQ(StereoEyeMatrices_Update(state.get(), 2, true), 0u);
    EXPECT_TRUE(sink.calls.empty());
    EXPECT_EQ(StereoEyeMatrices_Update(state.get(), 1, false), 64u);
    ASSERT_EQ(sink.calls.size(), 1u);
    // The product base 384 plus the 64 bytes of eye 1.
    EXPECT_EQ(sink.calls[0].a, 448);
}

TEST_F(StereoStateTest, ToggleEyeSwitchesAndSelects) {
    Attach();
    // The two rectangles differ in x, so the first recorded value tells which eye's rectangle was
    // sent.
    state->eyeRects[0] = {0, 0, 10, 10};
    state->eyeRects[1] = {10, 0, 10, 10};
    device.SetSecondStereoValue(true);
    // Attaching leaves eye 2 current, so the test picks a real eye to toggle from.
    state->currentEye = 0;
    // The sink answers 100 plus the eye, so 101 shows that the new eye was selected and the answer
    // returned.
    EXPECT_EQ(StereoMatrixState_ToggleEye(state.get()), 101);
    EXPECT_EQ(state->currentEye, 1);
    ASSERT_EQ(sink.calls.size(), 3u);
    EXPECT_EQ(sink.calls[0].kind, RecordingSink::Call::kRect);
    EXPECT_EQ(sink.calls[0].a, 0);  // the old eye travels with the new rectangle
    EXPECT_EQ(sink.calls[0].values[0], 10.0f);
    EXPECT_EQ(sink.calls[1].kind, RecordingSink::Call::kSecond);
    EXPECT_EQ(sink.calls[2].kind, RecordingSink::Call::kSelect);
    EXPECT_EQ(sink.calls[2].a, 1);
    EXPECT_EQ(sink.calls[2].b, 1);
    EXPECT_EQ(StereoMatrixState_ToggleEye(state.get()), 100);
    EXPECT_EQ(state->currentEye, 0);
}

TEST_F(StereoStateTest, SetModeAndEyeRect) {
    Attach();
    // Differs from the 5, 6, 7, 8 passed later, so an x of 1 or 5 reveals whose rectangle reached
    // the sink.
    device.SetAnsweredEyeRect(0, {1, 2, 3, 4});
    StereoMatrixState_SetMode(state.get(), 1);
    EXPECT_EQ(state->currentEye, 0);
    EXPECT_EQ(eyes.stereoMode, 1);
    EXPECT_EQ(eyes.stereoModeChanged, 1);
    ASSERT_EQ(sink.Of(RecordingSink::Call::kRect).size(), 1u);
    sink.calls.clear();
    StereoMatrixState_SetEyeRect(state.get(), 0, DeviceRect{5, 6, 7, 8}, false);
    // The caller's rectangle is stored even though the device's own is the one sent on.
    EXPECT_EQ(state->eyeRects[0].x, 5.0f);
    ASSERT_EQ(sink.calls.size(), 1u);
    EXPECT_EQ(sink.calls[0].values[0], 1.0f);                                     // the device's rectangle
    StereoMatrixState_SetEyeRect(state.get(), 1, DeviceRect{5, 6, 7, 8}, false);  // not current
    StereoMatrixState_SetEyeRect(state.get(), 0, DeviceRect{5, 6, 7, 8}, true);   // skipped
    // Neither of the two calls above adds to the one rectangle already recorded.
    EXPECT_EQ(sink.calls.size(), 1u);
    StereoMatrixState_SetMode(state.get(), 0);
    EXPECT_EQ(state->currentEye, 2);
    EXPECT_EQ(sink.calls.size(), 2u);  // stereo mode was 1: the device's rectangle
    EXPECT_EQ(eyes.stereoMode, 0);
}

TEST_F(StereoStateTest, BeginFrameInTwoEyeModeCollapsesOtherEye) {
    Attach();
    eyes.stereoMode = 2;
    eyes.eyeMode = 1;
    StereoMatrixState_BeginFrame(state.get());
    EXPECT_EQ(state->secondFlag, 0);
    const auto uploads = sink.Of(RecordingSink::Call::kMatrix);
    ASSERT_EQ(uploads.size(), 2u);
    // Offsets 64 and 448 are the projection and view-projection slots of eye 1 (0 + 64 and 384 +
    // 64), the eye that eye mode 1 does not draw.
    EXPECT_EQ(uploads[0].a, 64);
    EXPECT_EQ(uploads[1].a, 448);
    EXPECT_TRUE(sink.Of(RecordingSink::Call::kRect).empty());
    // The selection has to come last, after the uploads, and carries the cleared flag.
    ASSERT_EQ(sink.calls.back().kind, RecordingSink::Call::kSelect);
    EXPECT_EQ(sink.calls.back().b, 0);

    sink.calls.clear();
    // Eye mode 2 brings the second flag back to 1 and sends one rectangle, unlike mode 1.
    eyes.eyeMode = 2;
    StereoMatrixState_BeginFrame(state.get());
    EXPECT_EQ(state->secondFlag, 1);
    EXPECT_EQ(sink.Of(RecordingSink::Call::kRect).size(), 1u);

    sink.calls.clear();
    eyes.eyeMode = 3;  // no eye: only the selection
    StereoMatrixState_BeginFrame(state.get());
    ASSERT_EQ(sink.calls.size(), 1u);
    EXPECT_EQ(sink.calls[0].kind, RecordingSink::Call::kSelect);
}

TEST_F(StereoStateTest, BulkUploadsCopyDeviceMatrices) {
    Attach();
    // Each matrix starts 100 above the previous one, so the first value of an upload identifies
    // its source.
    for (int i = 0; i < 16; ++i) {
        matrices.projection[i] = float(i);
        matrices.view[i] = float(i) + 100;
        matrices.inverseView[i] = float(i) + 200;
        matrices.viewProjection[i] = float(i) + 300;
    }
    StereoMatrixState_UploadDeviceViewMatrices(state.get());
    auto uploads = sink.Of(RecordingSink::Call::kMatrix);
    ASSERT_EQ(uploads.size(), 3u);
    EXPECT_EQ(uploads[0].a, 128);
    EXPECT_EQ(uploads[0].values[0], 100.0f);
    EXPECT_EQ(uploads[1].a, 256);
    EXPECT_EQ(uploads[2].a, 384);
    EXPECT_EQ(uploads[2].values[0], 300.0f);
    sink.calls.clear();
    eyes.stereoMode = 2;
    StereoMatrixState_UploadDeviceMatrices(state.get());
    uploads = sink.Of(RecordingSink::Call::kMatrix);
    // Three pairs of projection and view-projection: mono, then eye 0 at the same offsets with the
    // stereo flag set, then eye 1 64 bytes further.
    ASSERT_EQ(uploads.size(), 6u);
    EXPECT_EQ(uploads[0].a, 0);
    EXPECT_EQ(uploads[0].b, 0);
    EXPECT_EQ(uploads[1].a, 384);
    EXPECT_EQ(uploads[2].a, 0);
    EXPECT_EQ(uploads[2].b, 1);
    EXPECT_EQ(uploads[3].a, 384);
    EXPECT_EQ(uploads[4].a, 64);
    EXPECT_EQ(uploads[5].a, 448);
}

TEST_F(StereoStateTest, EyeStateAndDeviceMatricesComeFromTheEngineStateItIsGiven) {
    Attach();
    // A state of its own: the global one and the device are not read.
    RenderDeviceState own;
    own.eyes.stereoMode = 2;
    own.eyes.eyeMode = 0;
    for (int i = 0; i < 16; ++i) own.matrices.projection[i] = float(i) + 500;
    // The state keeps a pointer to this local object, so it must not be used once the test body
    // has ended.
    state->deviceState = &own;
    StereoMatrixState_UploadDeviceMatrices(state.get());
    const auto uploads = sink.Of(RecordingSink::Call::kMatrix);
    ASSERT_EQ(uploads.size(), 6u);  // stereo mode 2: mono and both eyes
    // The global projection was never filled with values from 500 up, so this one can only come
    // from the local state.
    EXPECT_EQ(uploads[0].values[0], 500.0f);
    StereoMatrixState_SetMode(state.get(), 0);
    EXPECT_EQ(own.eyes.stereoMode, 0);
    EXPECT_EQ(own.eyes.stereoModeChanged, 1);
    // The mode change must be marked in the local state alone.
    EXPECT_EQ(eyes.stereoModeChanged, 0);
    // The device was asked only for what it answers (no state of it was set).
    EXPECT_TRUE(device.Calls<device_call::SetProjectionMatrix>().empty());
}

}  // namespace
}  // namespace orrery
