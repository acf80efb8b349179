// The graphics device as scripts drive it on a started library: immediate
// primitives and their mode codes, the three switches, matrix loads (per
// eye when the device keeps two), orthographic loads, the projection
// adjustment, the matrix stacks, the viewport and target clears, each call
// found by name and checked against what the recording device kept.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <string>
#include <variant>
#include <vector>

#include "gfx/device/recording_device.h"
#include "gfx/passes/slot_record_pool.h"
#include "gfx/render_settings.h"
#include "library/script_call_test_support.h"
#include "math/projection_services.h"
#include "render/camera/camera.h"
#include "render/camera/ordered_camera_list.h"
#include "render/device/device_matrix.h"
#include "scripting/native_object_wrapper.h"

namespace orrery {
namespace {

// The depth range comes from the engine's own constants, so ExpectLastOrtho follows them if they
// change.
constexpr float kNear = kScreenOrthoNear;
constexpr float kFar = kScreenOrthoFar;

// The fixture reaches the started library's device as the recording one. A test makes a script
// call and then reads the records that call left, either by kind through Calls or in order through
// MatrixLoads. Anything it changes in the capabilities or the two global records is put back by
// TearDown.
class DeviceStateCallsTest : public ScriptCallTest {
protected:
    // The base starts the library first, since the device asked for here belongs to it.
    void SetUp() override {
        ScriptCallTest::SetUp();
        // The cast gives null when the started library runs on another kind of device, and the
        // assertion then stops the test before its body runs.
        device = dynamic_cast<RecordingGraphicsDevice*>(GetGraphicsDevice());
        ASSERT_NE(device, nullptr);
        // This copy is taken before any test can alter the capabilities. SetPerEyeMode and the
        // clear test build their variants from it, and TearDown writes it back.
        savedCaps = device->GetCapabilities();
        // Records left over from start-up would upset the size checks, which count a test's own
        // calls.
        device->ClearRecords();
    }
    // The capabilities are put back through the device before the base tears down. The two globals
    // go back to 0, so a later test begins with textures not upright and no current camera.
    void TearDown() override {
        device->SetCapabilities(savedCaps);
        g_capabilityRecord.textureTargetsUpright = 0;
        g_renderLoopRecord.currentCameraId = 0;
        ScriptCallTest::TearDown();
    }
    // The change starts from savedCaps and not from what the device holds now, so eyeViewportMode
    // is the one field that differs from start-up. Mode 1 is what the tests pass to get per-eye
    // loads.
    void SetPerEyeMode(int32_t mode) {
        DeviceCapabilities caps = savedCaps;
        caps.eyeViewportMode = mode;
        device->SetCapabilities(caps);
    }
    // The matrix loads kept since the last clear, as "projection", "view",
    // "world" and "eye<e>/<kind>".
    std::vector<std::string> MatrixLoads() const {
        // A record holds exactly one kind of call, so it adds at most one word. A per-eye load for
        // eye 1 of kind 4 reads "eye1/4". Other records are skipped, so comparing the list fixes
        // the order of the loads but not what ran between them.
        std::vector<std::string> loads;
        for (const DeviceRecordEntry& entry : device->Records()) {
            if (std::holds_alternative<device_call::SetProjectionMatrix>(entry.call)) loads.push_back("projection");
            if (std::holds_alternative<device_call::SetViewMatrix>(entry.call)) loads.push_back("view");
            if (std::holds_alternative<device_call::SetWorldMatrix>(entry.call)) loads.push_back("world");
            if (const auto* eye = std::get_if<device_call::SetEyeMatrix>(&entry.call))
                loads.push_back("eye" + std::to_string(eye->eye) + "/" + std::to_string(eye->kind));
        }
        return loads;
    }
    // The last projection loaded against Matrix_Ortho of the rectangle.
    void ExpectLastOrtho(float left, float right, float bottom, float top) const {
        // The newest projection and view are judged, so a test can call this after each of several
        // loads without clearing the records. A failed ASSERT leaves this helper, not the test
        // that called it.
        const auto projections = device->Calls<device_call::SetProjectionMatrix>();
        ASSERT_FALSE(projections.empty());
        float expected[16];
        // The expected matrix is built with Matrix_Ortho, so the check is about which rectangle
        // and depth range reached the device, not about the arithmetic of the matrix.
        Matrix_Ortho(expected, left, right, bottom, top, kNear, kFar);
        for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(projections.back().matrix[i], expected[i]) << i;
        const auto views = device->Calls<device_call::SetViewMatrix>();
        ASSERT_FALSE(views.empty());
        // The view is compared byte for byte, stricter than the projection above: even a negative
        // zero would fail.
        EXPECT_EQ(std::memcmp(views.back().matrix, kIdentityMatrix16, sizeof kIdentityMatrix16), 0);
    }

    RecordingGraphicsDevice* device = nullptr;
    DeviceCapabilities savedCaps;
};

TEST_F(DeviceStateCallsTest, ImmediatePrimitivesBeginWithTheDeviceCode) {
    struct Case {
        int32_t mode, code;
    };
    // The codes follow no single offset: 1 and 2 rise by two, 4 and 5 fall by four, and 7 falls by
    // five. Primitive codes start at 0, so a 0 here is a real code and not a missing one.
    const Case mapped[] = {{1, 3}, {2, 4}, {4, 0}, {5, 1}, {7, 2}};
    for (const Case& c : mapped) {
        SCOPED_TRACE(c.mode);
        device->ClearRecords();
        Call<void>("Immediate_Begin", c.mode);
        Call<void>("Immediate_Color4", 0.25f, 0.5f, 0.75f, 1.0f);
        // This call names no unit and is expected on unit 0, while the next one must arrive on the
        // unit it names, 2.
        Call<void>("Immediate_TexCoord3", 0.5f, 1.0f, 0.0f);
        Call<void>("Immediate_MultiTexCoord3", 2, 0.125f, 0.25f, 0.375f);
        Call<void>("Immediate_Vertex3", 1.0f, 2.0f, 3.0f);
        // The first value needs 41 bits and the third has all 64 set, so a cut to 32 bits on the
        // way would show. The last one checks that the sign survives.
        Call<void>("Immediate_Forward4", uint64_t{1} << 40, uint64_t{2}, ~uint64_t{0}, -3);
        Call<void>("Immediate_End");
        const auto begins = device->Calls<device_call::ImmBegin>();
        ASSERT_EQ(begins.size(), 1u);
        EXPECT_EQ(begins[0].primitive, c.code);
        const auto coords = device->Calls<device_call::ImmTexCoord3>();
        ASSERT_EQ(coords.size(), 2u);
        EXPECT_EQ(coords[0].unit, 0);
        EXPECT_EQ(coords[1].unit, 2);
        EXPECT_FLOAT_EQ(coords[1].coord[2], 0.375f);
        ASSERT_EQ(device->Calls<device_call::ImmVertex3>().size(), 1u);
        EXPECT_EQ(device->Calls<device_call::ImmEnd>().size(), 1u);
        const auto forwarded = device->Calls<device_call::ImmOperation4>();
        ASSERT_EQ(forwarded.size(), 1u);
        EXPECT_EQ(forwarded[0].a, uint64_t{1} << 40);
        EXPECT_EQ(forwarded[0].c, ~uint64_t{0});
        EXPECT_EQ(forwarded[0].d, -3);
    }
    device->ClearRecords();
    // These modes are the gaps in the table above (0, 3, 6), the one just past its end (8) and a
    // negative one. The records are cleared once before the loop, so the check after it shows that
    // none of the five began a primitive.
    for (int32_t mode : {0, 3, 6, 8, -1}) {
        SCOPED_TRACE(mode);
        EXPECT_EQ(RaisedClass("Immediate_Begin", mode), "System.ArgumentException");
    }
    EXPECT_TRUE(device->Calls<device_call::ImmBegin>().empty());
}

// Any nonzero byte switches on; each switch reads back what was set.
TEST_F(DeviceStateCallsTest, SwitchesTakeNormalisedBooleans) {
    // The value 2 tells normalising from copying: the device's byte must come out as 1, not 2.
    // Running 0 second proves that the switches also go off, and leaves them off.
    for (uint8_t value : {uint8_t{2}, uint8_t{0}}) {
        SCOPED_TRACE(int{value});
        const bool on = value != 0;
        device->ClearRecords();
        Call<void>("Device_SetSwitchA", value);
        Call<void>("Device_SetSwitchB", value);
        Call<void>("Device_SetSwitchC", value);
        EXPECT_EQ(Call<bool>("Device_GetSwitchA"), on);
        EXPECT_EQ(Call<bool>("Device_GetSwitchB"), on);
        EXPECT_EQ(Call<bool>("Device_GetSwitchC"), on);
        // The three switches leave three different kinds of record, one of each. Two switches
        // wired to the same setter would give two of one kind and none of another.
        const auto linear = device->Calls<device_call::SetLinearOutput>();
        ASSERT_EQ(linear.size(), 1u);
        EXPECT_EQ(linear[0].linear, on);
        const auto bytes = device->Calls<device_call::SetStateByte>();
        ASSERT_EQ(bytes.size(), 1u);
        EXPECT_EQ(bytes[0].value, on ? 1 : 0);
        const auto toggles = device->Calls<device_call::SetStateToggle>();
        ASSERT_EQ(toggles.size(), 1u);
        EXPECT_EQ(toggles[0].value, on);
    }
}

TEST_F(DeviceStateCallsTest, MatrixLoadsSetBothEyesInPerEyeMode) {
    const float m[16] = {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, -1, -1, 0, 0, -0.5f, 0};
    Call<void>("Device_LoadProjectionMatrix", m);
    Call<void>("Device_LoadIdentityView");
    // Loading a projection reloads the view too, so the first call accounts for the first two
    // entries and the identity view for the third.
    EXPECT_EQ(MatrixLoads(), (std::vector<std::string>{"projection", "view", "view"}));

    SetPerEyeMode(1);
    device->ClearRecords();
    Call<void>("Device_LoadProjectionMatrix", m);
    EXPECT_EQ(MatrixLoads(), (std::vector<std::string>{"projection", "view", "eye0/0", "eye0/1", "eye1/0", "eye1/1"}));
    const auto eyes = device->Calls<device_call::SetEyeMatrix>();
    // Entry 2 is the first load of eye 1, after the two of eye 0. Its kind is 0, the one that
    // carries the projection, so it must equal m.
    EXPECT_EQ(std::memcmp(eyes[2].matrix, m, sizeof m), 0);
    device->ClearRecords();
    Call<void>("Device_LoadIdentityView");
    // Without a new projection, kind 0 is left alone and each eye gets kinds 1 and 4.
    EXPECT_EQ(MatrixLoads(), (std::vector<std::string>{"view", "eye0/1", "eye0/4", "eye1/1", "eye1/4"}));

    // The view reset keeps the view that was loaded.
    const float view[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 4, 5, 6, 1};
    // The translation 4, 5, 6 sets this view apart from the identity. The newest view record is
    // the one the projection load made itself, so it shows which view was reloaded.
    Call<void>("Device_SetViewMatrix", view);
    Call<void>("Device_LoadProjectionMatrix", m);
    EXPECT_EQ(std::memcmp(device->Calls<device_call::SetViewMatrix>().back().matrix, view, sizeof view), 0);
    // ... also the identity view an orthographic load left.
    Call<void>("Device_LoadOrthoUnit");
    Call<void>("Device_LoadProjectionMatrix", m);
    EXPECT_EQ(std::memcmp(device->Calls<device_call::SetViewMatrix>().back().matrix, kIdentityMatrix16,
                          sizeof kIdentityMatrix16),
              0);
}

TEST_F(DeviceStateCallsTest, OrthographicLoadsUseTheirRectangles) {
    Call<void>("Device_LoadOrthoUnit");
    ExpectLastOrtho(0, 1, 0, 1);
    // The rectangle is not centred on zero and its four edges differ, so edges passed in the wrong
    // order would give another matrix.
    Call<void>("Device_LoadOrthoRect", 2.0f, 10.0f, -4.0f, 8.0f);
    ExpectLastOrtho(2, 10, -4, 8);

    SetPerEyeMode(1);
    device->ClearRecords();
    Call<void>("Device_LoadOrthoUnit");
    // An orthographic load replaces both projection and view, so each eye gets kind 0 as well as
    // the kinds 1 and 4 of a view load.
    EXPECT_EQ(MatrixLoads(), (std::vector<std::string>{"projection", "view", "eye0/0", "eye0/1", "eye0/4", "eye1/0",
                                                       "eye1/1", "eye1/4"}));
}

// The current camera's viewport, cut to its target: half the display, then
// a viewport wholly left of it (a zero-width rectangle on the left edge);
// without a current camera nothing is loaded.
TEST_F(DeviceStateCallsTest, CameraPixelOrthoCutsTheViewportToTheTarget) {
    // This comes before the camera id is set below, while the id is still 0 and names no camera.
    Call<void>("Device_LoadCameraPixelOrtho");
    EXPECT_TRUE(device->Calls<device_call::SetProjectionMatrix>().empty());

    auto* camera = AddComponent<Camera>(NewEntity(u"eye"), "Camera");
    ASSERT_NE(camera, nullptr);
    // The load takes no camera argument and finds the camera through this id in the global record.
    g_renderLoopRecord.currentCameraId = camera->instanceId;
    // The size is asked of the engine, so the expectations hold for any display. It must be
    // positive, or the expected rectangles would have no area.
    const RectF target = Camera_GetTargetSize(camera, 0, false, true);
    ASSERT_GT(target.width, 0.0f);
    // The values are x, y, width and height as fractions of the target. On a target of 800 by 600
    // they give the edges 400, 800, 150 and 450.
    const float half[4] = {0.5f, 0.25f, 0.5f, 0.5f};
    std::memcpy(camera->normalizedViewport, half, sizeof half);
    Call<void>("Device_LoadCameraPixelOrtho");
    ExpectLastOrtho(target.width / 2, target.width, target.height / 4, target.height * 0.75f);

    // The viewport runs from -2 to -1 target widths, so cutting it to the target leaves no width
    // at all. Dividing by that width makes m[0] infinite, while the full height still gives 2 /
    // height in m[5].
    const float left[4] = {-2.0f, 0.0f, 1.0f, 1.0f};
    std::memcpy(camera->normalizedViewport, left, sizeof left);
    Call<void>("Device_LoadCameraPixelOrtho");
    const auto projections = device->Calls<device_call::SetProjectionMatrix>();
    const float* m = projections.back().matrix;
    EXPECT_TRUE(std::isinf(m[0])) << "zero width";
    EXPECT_FLOAT_EQ(m[5], 2.0f / target.height);
}

TEST_F(DeviceStateCallsTest, TheProjectionAdjustmentFlipsOnlyForTexturesThatAreNotUpright) {
    const float m[16] = {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, -1, -1, 0, 0.5f, -0.5f, 0};
    float plain[16];
    std::memcpy(plain, m, sizeof m);
    // The reference is what the device's own adjustment makes of m, so the test assumes no depth
    // convention and looks only at the extra flip.
    device->AdjustProjection(plain);
    struct Case {
        uint8_t upright, intoTexture;
        bool flipped;
    };
    // A flip needs both conditions, drawing into a texture and textures that are not upright. The
    // 2 shows that any nonzero byte means into a texture.
    const Case cases[] = {{0, 0, false}, {0, 2, true}, {1, 1, false}, {1, 0, false}};
    for (const Case& c : cases) {
        // The two inputs are packed into one number for the message: not upright with 2 reads as
        // 2, upright with 1 reads as 11.
        SCOPED_TRACE(int{c.upright} * 10 + c.intoTexture);
        g_capabilityRecord.textureTargetsUpright = c.upright;
        float out[16] = {};
        Call<void>("Device_AdjustProjectionMatrix", m, c.intoTexture, out);
        // Elements 1, 5, 9 and 13 form the second row when a matrix is stored by columns. The
        // input has 3 at element 5 and 0.5 at element 13, so the row is not all zeros going in.
        for (int i = 0; i < 16; ++i)
            EXPECT_FLOAT_EQ(out[i], c.flipped && i % 4 == 1 ? -plain[i] : plain[i]) << i;
    }
}

// Push, change, pop: the world matrix is back; the call between push and
// pop runs between the stack's save and restore.
TEST_F(DeviceStateCallsTest, MatrixStacksRestoreWhatWasPushed) {
    const float first[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 7, 8, 9, 1};
    const float second[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1};
    Call<void>("Device_SetWorldMatrix", first);
    Call<void>("Device_PushMatrices");
    Call<void>("Device_SetWorldMatrix", second);
    float out[16];
    Call<void>("Device_GetMatrixA", out);
    EXPECT_EQ(std::memcmp(out, second, sizeof out), 0);
    Call<void>("Device_PopMatrices");
    Call<void>("Device_GetMatrixA", out);
    EXPECT_EQ(std::memcmp(out, first, sizeof out), 0);

    device->ClearRecords();
    Call<void>("Device_InvokeBetweenPushAndPop");
    std::vector<std::string> order;
    for (const DeviceRecordEntry& entry : device->Records()) order.push_back(DeviceRecord_Name(entry.call));
    ASSERT_FALSE(order.empty());
    // The refresh is the first record, so pushing leaves none ahead of it. The list below shows
    // the three matrices loaded once each.
    EXPECT_EQ(order.front(), "Refresh");
    EXPECT_EQ(MatrixLoads(), (std::vector<std::string>{"projection", "view", "world"}));
}

// What the engine keeps of the device's matrices is what the device holds
// after a script's push, loads and pop, matrix by matrix.
TEST_F(DeviceStateCallsTest, APopLeavesTheEngineStateEqualToTheDevice) {
    const float first[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 7, 8, 9, 1};
    const float second[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1};
    // Both rounds load one matrix into all three places. The push comes after the first round
    // alone, so the second overwrites everything and the pop has to bring all three back. The
    // comparison with first is of pointers, not contents.
    for (const float* m : {first, second}) {
        Call<void>("Device_SetWorldMatrix", m);
        Call<void>("Device_SetViewMatrix", m);
        Call<void>("Device_LoadProjectionMatrix", m);
        if (m == first) Call<void>("Device_PushMatrices");
    }
    Call<void>("Device_PopMatrices");
    // The engine's copy is held against the device's copy, and the world matrix is also held
    // against first. Without that last check, two copies that were wrong in the same way would
    // pass.
    const DeviceMatrixState& kept = RenderDeviceState_Get()->matrices;
    float held[16];
    device->GetWorldMatrix(held);
    EXPECT_EQ(std::memcmp(kept.world, held, sizeof held), 0) << "world";
    EXPECT_EQ(std::memcmp(held, first, sizeof held), 0);
    device->GetViewMatrix(held);
    EXPECT_EQ(std::memcmp(kept.currentView, held, sizeof held), 0) << "view";
    device->GetProjectionMatrix(held);
    EXPECT_EQ(std::memcmp(kept.projection, held, sizeof held), 0) << "projection";
}

// A plain function pointer carries no state of its own, so the callback leaves its event id in
// this variable.
int32_t g_callbackEvent = 0;
void RecordEvent(int32_t eventId, void*) { g_callbackEvent = eventId; }

TEST_F(DeviceStateCallsTest, ForwardedOperationsReachTheDevice) {
    Call<void>("Device_ForwardIntA", uint32_t{42});
    ASSERT_EQ(device->Calls<device_call::AnnotateEvent>().size(), 1u);
    EXPECT_EQ(device->Calls<device_call::AnnotateEvent>()[0].eventId, 42u);
    Call<void>("Device_ForwardPointerInt", reinterpret_cast<void*>(&RecordEvent), 17);
    // A null pointer must queue nothing, so one queued callback is counted below and the event
    // stays 17.
    Call<void>("Device_ForwardPointerInt", static_cast<void*>(nullptr), 18);
    EXPECT_EQ(g_callbackEvent, 17);
    EXPECT_EQ(device->Calls<device_call::QueueRenderCallback>().size(), 1u);
    Call<void>("Device_InvokeA");
    Call<void>("Device_InvokeB");
    EXPECT_EQ(device->Calls<device_call::FlushCommands>().size(), 1u);
    EXPECT_EQ(device->Calls<device_call::WaitIdle>().size(), 1u);

    // The fractions lie on both sides of a half, so truncating and rounding differ: 20.6 rounds to
    // 21 but truncates to 20.
    const RectF rect{10.4f, 20.6f, 100.2f, 50.5f};
    Call<void>("Device_SetViewportRect", &rect);
    const DeviceViewport viewport = device->GetViewport();
    RectInt rounded;
    Rect_RoundToInt(&rounded, &rect);
    EXPECT_EQ(viewport, (DeviceViewport{rounded.x, rounded.y, rounded.width, rounded.height}));
}

// Depth (with stencil) is 6, colour 1, both 7; the colour and the depth
// value are passed on.
TEST_F(DeviceStateCallsTest, TargetClearsMapTheirFlags) {
    DeviceCapabilities caps = savedCaps;
    // The checks below read ClearAll records, so this is set before the first clear, and each
    // clear call must then leave exactly one of them.
    caps.nativeClearsAlways = 1;
    device->SetCapabilities(caps);
    struct Case {
        uint8_t depth, color;
        uint32_t flags;
    };
    // The last case uses bytes other than 1 to show that any nonzero value counts, and that its
    // flags are the other two joined: 6 | 1 = 7.
    const Case cases[] = {{1, 0, 6}, {0, 1, 1}, {2, 3, 7}};
    const float color[4] = {0.1f, 0.2f, 0.3f, 0.4f};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        device->ClearRecords();
        Call<void>("Device_ClearTarget", c.depth, c.color, color, 0.75f);
        const auto clears = device->Calls<device_call::ClearAll>();
        ASSERT_EQ(clears.size(), 1u);
        EXPECT_EQ(clears[0].flags, c.flags);
        EXPECT_FLOAT_EQ(clears[0].depth, 0.75f);
        EXPECT_EQ(clears[0].slice, -1);
        EXPECT_FLOAT_EQ(clears[0].color[2], 0.3f);
    }
}

// A released record goes back to its slot and is handed out again; a record
// in use is not; indices outside the table, null and unknown records are
// refused without a crash.
TEST_F(DeviceStateCallsTest, SlotRecordsComeBackToTheirSlot) {
    ASSERT_NE(g_slotRecordTable, nullptr) << "start-up makes the table";
    auto* first = Call<SlotRecord*>("DeviceSlot_Acquire", 3, 11);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->index, 3);
    EXPECT_EQ(first->value, 11);
    EXPECT_EQ(first->useCount.load(), 1u);
    // The first record is still in use, so the same slot has to hand out another one.
    auto* second = Call<SlotRecord*>("DeviceSlot_Acquire", 3, 12);
    EXPECT_NE(second, first);
    Call<void>("DeviceSlot_Release", first, 0);
    EXPECT_EQ(Call<SlotRecord*>("DeviceSlot_Acquire", 3, 13), first);
    EXPECT_NE(Call<SlotRecord*>("DeviceSlot_Acquire", 4, 13), first) << "another slot's list";

    // The first two indices lie just outside either end of the table. The smallest integer catches
    // arithmetic done on the index before it is checked.
    for (int32_t index : {-1, kSlotRecordIndexCount, INT32_MIN}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(Call<SlotRecord*>("DeviceSlot_Acquire", index, 0), nullptr);
    }
    // This record looks genuine, with a use count and a valid index, but it never came from the
    // table. Releasing it must not touch its count or store the 5 in its value.
    SlotRecord stranger;
    stranger.useCount = 1;
    stranger.index = 3;
    Call<void>("DeviceSlot_Release", &stranger, 5);
    Call<void>("DeviceSlot_Release", static_cast<SlotRecord*>(nullptr), 5);
    EXPECT_EQ(stranger.useCount.load(), 1u);
    EXPECT_EQ(stranger.value, 0);
    // Had the release put this stack object on slot 3's list, the next acquire could hand it out.
    EXPECT_NE(Call<SlotRecord*>("DeviceSlot_Acquire", 3, 0), &stranger);

    // Records run on the device in their mode; others do not run.
    device->ClearRecords();
    // Four calls leave two runs, as the unknown record and the null one are dropped. The value 13
    // is the one first was given when it was acquired again above.
    Call<void>("DeviceRecord_ExecuteMode3", first);
    Call<void>("DeviceRecord_ExecuteWithMode", first, 7);
    Call<void>("DeviceRecord_ExecuteWithMode", &stranger, 7);
    Call<void>("DeviceRecord_ExecuteWithMode", static_cast<SlotRecord*>(nullptr), 7);
    const auto runs = device->Calls<device_call::ExecuteSlotRecord>();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].record, reinterpret_cast<uint64_t>(first));
    EXPECT_EQ(runs[0].index, 3);
    EXPECT_EQ(runs[0].value, 13);
    EXPECT_EQ(runs[0].mode, 3);
    EXPECT_EQ(runs[1].mode, 7);

    // Without the table nothing is handed out.
    SlotRecordTable* table = g_slotRecordTable;
    // The check in between uses EXPECT, which does not leave the test, so the table is put back
    // whatever the result.
    g_slotRecordTable = nullptr;
    EXPECT_EQ(Call<SlotRecord*>("DeviceSlot_Acquire", 3, 0), nullptr);
    g_slotRecordTable = table;
}

}  // namespace
}  // namespace orrery
