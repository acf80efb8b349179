// The stereo display entry points as scripts call them on a started
// library, on a display the engine made: settings and state through their
// handles, the overridable values, and objects answered as their wrappers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "bindings/display/stereo_display_bindings.h"
#include "display/stereo_display.h"
#include "display/stereo_facade.h"
#include "display/stereo_view_camera.h"
#include "gfx/commands/command_stream.h"
#include "gfx/device/recording_device.h"
#include "gfx/stereo/stereo_display_device.h"
#include "math/projection_services.h"
#include "math/transform_component.h"
#include "render/camera/camera.h"
#include "render/camera/camera_render_path.h"
#include "library/script_call_test_support.h"
#include "scripting/native_object_wrapper.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

// The display lives strictly inside the started library: it is made after the base fixture's SetUp
// and destroyed before its TearDown. Derived fixtures keep the same nesting, calling this SetUp
// first and this TearDown last.
class StereoDisplayCallsTest : public ScriptCallTest {
protected:
    void SetUp() override {
        ScriptCallTest::SetUp();
        display = StereoDisplay_Create();
    }
    void TearDown() override {
        StereoDisplay_Destroy(display);
        ScriptCallTest::TearDown();
    }
    StereoDisplay* display = nullptr;
};

TEST_F(StereoDisplayCallsTest, EveryEntryPointIsFoundByName) {
    // Walks the binding table instead of a written list, so an entry added later is checked
    // without a change here.
    for (const BindingEntry& entry : StereoDisplayBindings_Table())
        EXPECT_EQ(table->findEntryPoint(entry.name), entry.function) << entry.name;
}

TEST_F(StereoDisplayCallsTest, SettingsStateAndRules) {
    Call<void>("StereoDisplay_SetScalar3", display, 2.25f);
    EXPECT_EQ(Call<float>("StereoDisplay_GetScalar3", display), 2.25f);
    Call<void>("StereoDisplay_SetFlag1", display, true);
    EXPECT_TRUE(Call<bool>("StereoDisplay_GetFlag1", display));
    Call<void>("StereoDisplay_SetValue6", display, int32_t{-4});
    EXPECT_EQ(Call<int32_t>("StereoDisplay_GetValue6", display), -4);
    const float a[3] = {1, 2, 3}, b[3] = {4, 5, 6}, c[3] = {7, 8, 9};
    // The three vectors land in one run of nine floats, a then b then c, so index 8 is the last
    // component of c, which is 9.
    Call<void>("StereoDisplay_SetVectors", display, a, b, c);
    EXPECT_EQ(StereoDisplay_Settings(display)->vectors[8], 9);

    // Mode 3 (binary 011) has no bit in common with 4 (100), so it is dropped without an error and
    // the mode stays 0. Mode 6 (110) shares bit 2 and is stored whole, not masked down to 4.
    StereoDisplay_State(display)->supportedModes = 4;
    Call<void>("StereoDisplay_SetMode", display, int32_t{3});
    EXPECT_EQ(Call<int32_t>("StereoDisplay_GetMode", display), 0);
    Call<void>("StereoDisplay_SetMode", display, int32_t{6});
    EXPECT_EQ(Call<int32_t>("StereoDisplay_GetMode", display), 6);

    EXPECT_TRUE(Call<bool>("StereoDisplay_IsFlagAClear", display));
    // No override has been switched on for this display, so the getter falls back to the neutral
    // value.
    EXPECT_EQ(Call<float>("StereoDisplay_GetOverrideFloat", display), kStereoNeutralValue);
    // Setting the count must do three things together: record it, resize the slot array to match
    // and mark the registry as changed. Code that trusts slotCount would run past the array if the
    // two counts differed.
    Call<void>("StereoDisplay_SetRegistrySlotCount", display, int32_t{3});
    EXPECT_EQ(display->registry.slotCount, 3);
    EXPECT_EQ(display->registry.slots.count, 3u);
    EXPECT_EQ(display->registry.changed, 1);

    // With passCount 1, index 0 is the only pass. A reference to index 1 reads as 0 instead of
    // raising an error.
    StereoDisplay_State(display)->passCount = 1;
    StereoDisplay_State(display)->passes[0].passValue = 17;
    const StereoPassRef pass{display, 0}, outside{display, 1};
    EXPECT_EQ(Call<int32_t>("StereoDisplay_GetPassValue", &pass), 17);
    EXPECT_EQ(Call<int32_t>("StereoDisplay_GetPassValue", &outside), 0);
    // With neither a size record nor a texture to ask, the width is 1 and not 0. The casts give
    // the call template its argument types, which a bare nullptr would not.
    EXPECT_EQ(Call<int32_t>("RenderTargetSize_GetWidthOrOne", static_cast<void*>(nullptr),
                            static_cast<RenderTargetTexture*>(nullptr)),
              1);
}

// A record the engine did not make (a zeroed one: no settings or state)
// names no live display: the null-reference error, whatever the call reads
// or writes, and the record is left as it was.
TEST_F(StereoDisplayCallsTest, ARecordTheEngineDidNotMakeIsTheNullReferenceError) {
    // A byte buffer with the type's size and alignment, so the record is all zeroes without any
    // constructor having run.
    alignas(StereoDisplay) unsigned char zeroed[sizeof(StereoDisplay)] = {};
    auto* record = reinterpret_cast<StereoDisplay*>(zeroed);
    const float v[3] = {1, 2, 3};
    const StereoPassRef pass{record, 0};
    struct Case {
        const char* name;
        std::string raised;
    };
    // The calls happen while this array is being initialised; the loop below only compares the
    // class names they raised. Several pass an argument that is awkward in itself (-1, NaN,
    // INT32_MAX), which shows that the display is checked before the argument is used.
    const Case cases[] = {
        {"StereoDisplay_GetMode", RaisedClass<int32_t>("StereoDisplay_GetMode", record)},
        {"StereoDisplay_SetMode", RaisedClass("StereoDisplay_SetMode", record, int32_t{-1})},
        {"StereoDisplay_SetScalar1",
         RaisedClass("StereoDisplay_SetScalar1", record, std::numeric_limits<float>::quiet_NaN())},
        {"StereoDisplay_SetFlag2", RaisedClass("StereoDisplay_SetFlag2", record, true)},
        {"StereoDisplay_SetVectors", RaisedClass("StereoDisplay_SetVectors", record, v, v, v)},
        {"StereoDisplay_GetPassCount", RaisedClass<int32_t>("StereoDisplay_GetPassCount", record)},
        {"StereoDisplay_GetModeCount", RaisedClass<int32_t>("StereoDisplay_GetModeCount", record)},
        {"StereoDisplay_SetRegistrySlotCount",
         RaisedClass("StereoDisplay_SetRegistrySlotCount", record, INT32_MAX)},
        {"StereoDisplay_FindObject",
         RaisedClass<ScriptObject*>("StereoDisplay_FindObject", record, int32_t{9})},
    };
    for (const Case& c : cases) EXPECT_EQ(c.raised, "System.NullReferenceException") << c.name;
    // A pass record naming such a display is the pass's own record, read by
    // the entry point: the invalid-operation error.
    EXPECT_EQ(RaisedClass<int32_t>("StereoDisplay_GetPassValue", &pass), "System.InvalidOperationException");
    // This covers the setters above: each had to raise its error before writing anything to the
    // record.
    for (unsigned char byte : zeroed) ASSERT_EQ(byte, 0);
    // So is one naming an address no display has (a forged record), which
    // is not read.
    alignas(StereoDisplay) unsigned char junk[sizeof(StereoDisplay)];
    // With every byte set, any pointer read out of this buffer would be a wild address, so an
    // entry point that followed one would most likely crash instead of raising the error.
    std::memset(junk, 0xFF, sizeof junk);
    const StereoPassRef forged{reinterpret_cast<StereoDisplay*>(junk), 0};
    EXPECT_EQ(RaisedClass<int32_t>("StereoDisplay_GetPassValue", &forged), "System.InvalidOperationException");
}

TEST_F(StereoDisplayCallsTest, ObjectsComeBackAsTheirWrappers) {
    ScriptObject* entity = nullptr;
    // The root is the address of the variable, registered while it is still null. The wrapper
    // stored there next is therefore held through all the calls that follow.
    runtime->AddRoot(&entity);
    entity = NewEntity(u"pass target");
    EngineObject* native = ManagedToNativeObject(entity);
    // Sets up the chain that GetPassObject follows: pass 2 names target 5, the registry gives the
    // native object for 5, and that object gives its wrapper. The script must get back the same
    // wrapper it started with, not a second one for the same object.
    StereoObjectRegistry_Add(&display->registry, 5, native);
    StereoDisplay_State(display)->passes[2].targetId = 5;
    EXPECT_EQ(Call<ScriptObject*>("StereoDisplay_FindObject", display, int32_t{5}), entity);
    EXPECT_EQ(Call<ScriptObject*>("StereoDisplay_GetPassObject", display, int32_t{2}), entity);
    EXPECT_EQ(Call<ScriptObject*>("StereoDisplay_FindObject", display, int32_t{6}), nullptr);
    // An index that leads to no pass object answers null without raising. Index 2 worked above
    // although this test never set passCount, so that count is not what decides here.
    for (int32_t index : {-1, 4})
        EXPECT_EQ(Call<ScriptObject*>("StereoDisplay_GetPassObject", display, index), nullptr) << index;

    // Key 5 becomes a link to key 9, and only 9 holds the object. Leaving the object of 5 null
    // means the right answer can come only by following the link: pass 2, target 5, linked key 9,
    // entity.
    StereoObjectMapBucket* link = display->objectMap.FindOrInsert(5).bucket;
    link->kind = kStereoMapEntryLinked;
    link->linkedKey = 9;
    link->object = nullptr;
    // The earlier bucket pointer is not used after this second insert, so nothing here relies on
    // buckets staying put when the map grows.
    display->objectMap.FindOrInsert(9).bucket->object = native;
    EXPECT_EQ(Call<ScriptObject*>("StereoDisplay_GetPassLinkedObject", display, int32_t{2}), entity);
    EXPECT_EQ(Call<ScriptObject*>("StereoDisplay_GetPassLinkedObject", display, int32_t{4}), nullptr);
    // The root must go before the function returns, since it is the address of a local variable.
    runtime->RemoveRoot(&entity);
}

TEST_F(StereoDisplayCallsTest, CameraEventsQueueTheCallbackOnlyForThePrimaryTrackedTransform) {
    // The calls are observed on the recording device that start-up made. Any other device makes
    // the cast null and ends the test here.
    auto* device = dynamic_cast<RecordingGraphicsDevice*>(GetGraphicsDevice());
    ASSERT_NE(device, nullptr);
    ScriptObject* entity = nullptr;
    ScriptObject* other = nullptr;
    runtime->AddRoot(&entity);
    runtime->AddRoot(&other);
    entity = NewEntity(u"tracked");
    other = NewEntity(u"untracked");
    auto* transform = static_cast<TransformComponent*>(
        ManagedToNativeObject(Call<ScriptObject*>("GameEntity_GetTransform", entity)));
    auto* otherTransform = static_cast<Component*>(
        ManagedToNativeObject(Call<ScriptObject*>("GameEntity_GetTransform", other)));
    // Gives both transforms the same static type, Component*, which is the pointer type the cases
    // hand to the entry points.
    Component* component = transform;

    // The return value and the queued callback are separate results. A live component answers true
    // even when it is tracked in another slot or not at all; only one in slot 0 also queues the
    // callback, and a null component answers false.
    struct EventCase {
        const char* entryPoint;
        int32_t slot;  // where the entity's transform is tracked (-1: nowhere)
        Component* component;
        bool result;
        RenderEventCallback queued;  // null: nothing queued
    };
    const EventCase cases[] = {
        {"StereoDisplay_OnCameraEventA", 0, component, true, &StereoDisplay_RenderCallbackA},
        {"StereoDisplay_OnCameraEventB", 0, component, true, &StereoDisplay_RenderCallbackB},
        {"StereoDisplay_OnCameraEventA", 1, component, true, nullptr},
        {"StereoDisplay_OnCameraEventB", 2, component, true, nullptr},
        {"StereoDisplay_OnCameraEventA", 0, otherTransform, true, nullptr},
        {"StereoDisplay_OnCameraEventA", 0, nullptr, false, nullptr},
    };
    for (const EventCase& c : cases) {
        // Clears the slots by reference so that the previous case's transform does not stay
        // tracked, then tracks it in this case's slot alone.
        for (TransformComponent*& slot : display->trackedTransforms) slot = nullptr;
        display->trackedTransforms[c.slot] = transform;
        // The device's record of calls grows over the whole test, so each case is judged by how
        // far the count moves.
        const size_t before = device->Calls<device_call::QueueRenderCallback>().size();
        EXPECT_EQ(Call<bool>(c.entryPoint, display, c.component), c.result) << c.entryPoint << " " << c.slot;
        const auto queued = device->Calls<device_call::QueueRenderCallback>();
        if (c.queued == nullptr) {
            EXPECT_EQ(queued.size(), before) << c.entryPoint << " " << c.slot;
            continue;
        }
        // Fatal, because back() on an empty list is undefined and on an unchanged list would show
        // an earlier case's call.
        ASSERT_EQ(queued.size(), before + 1) << c.entryPoint;
        EXPECT_EQ(queued.back().callback, reinterpret_cast<uint64_t>(c.queued));
        EXPECT_EQ(queued.back().eventId, 0);
        // The device gets the address of the display's own event data with size 0: the pointer is
        // handed on and no bytes are copied. The data must therefore live until the callback has
        // run.
        EXPECT_EQ(queued.back().data, reinterpret_cast<uint64_t>(display->renderEventData));
        EXPECT_EQ(queued.back().dataSize, 0);
    }
    // Leaves nothing tracked by the display before the wrappers lose their roots and TearDown
    // destroys it.
    for (TransformComponent*& slot : display->trackedTransforms) slot = nullptr;
    runtime->RemoveRoot(&other);
    runtime->RemoveRoot(&entity);
}

TEST_F(StereoDisplayCallsTest, RenderEventsAreRecordedAsCodeAndAlignedPayload) {
    CommandStream* buffer = CommandStream_Create();
    ASSERT_NE(buffer, nullptr);
    const uint8_t lead = 1;  // leaves the stream unaligned
    // One byte in front makes the first event start at offset 1, so the padding is really
    // exercised. On an empty stream, missing alignment of the code would go unnoticed.
    std::memcpy(CommandStream_Append(buffer, 1, 1), &lead, 1);
    for (bool variant : {true, false}) {
        const uint32_t start = buffer->bytes.size;
        EXPECT_TRUE(Call<bool>("StereoDisplay_RecordRenderEvent", display, buffer, variant, int32_t{11}));
        // Rounds up to 4 for the code, then to 8 for the payload. First event: start 1, code at 4,
        // payload at 8, end at 32. Second: start 32, code at 32, payload at (36 + 7) & ~7 = 40,
        // end at 64.
        const uint32_t codeAt = (start + 3) & ~3u;
        const uint32_t payloadAt = (codeAt + 4 + 7) & ~7u;
        EXPECT_EQ(buffer->bytes.size, payloadAt + 24);
        uint32_t code = 0;
        std::memcpy(&code, buffer->bytes.data + codeAt, 4);
        EXPECT_EQ(code, kStereoRenderEventCommand);
        // Copied out with memcpy, so reading the payload does not depend on how the stream's bytes
        // are aligned in memory.
        StereoRenderEventCommand payload{};
        std::memcpy(&payload, buffer->bytes.data + payloadAt, sizeof payload);
        EXPECT_EQ(payload.callback, variant ? &StereoDisplay_RenderCallbackC : &StereoDisplay_RenderCallbackD);
        EXPECT_EQ(payload.eventId, 11);
        // The stream keeps the display's pointer, not a copy of the data, so it must not be played
        // after the display is destroyed.
        EXPECT_EQ(payload.data, static_cast<void*>(display->renderEventData));
    }
    CommandStream_Release(buffer);
}

// Adds a camera and a filled-in view 0 to the display fixture. The numbers are chosen so that the
// expected matrices can be worked out by hand.
class StereoViewCameraCallsTest : public StereoDisplayCallsTest {
protected:
    void SetUp() override {
        StereoDisplayCallsTest::SetUp();
        // Rooted before it is assigned, so the wrapper is held from the moment it is stored. The
        // root is a member's address and has to be removed in TearDown while the runtime still
        // exists.
        runtime->AddRoot(&cameraWrapper);
        cameraWrapper = Call<ScriptObject*>("GameEntity_AddComponent", NewEntity(u"eye"), Type("Camera"));
        camera = dynamic_cast<Camera*>(ManagedToNativeObject(cameraWrapper));
        // A fatal failure in SetUp skips the test body but still runs TearDown, so the tests can
        // use camera without checking it again.
        ASSERT_NE(camera, nullptr);
        camera->nearClip = 1.0f;
        camera->farClip = 10.0f;
        camera->projectionDirty = 1;  // as the clip setters leave it
        // The view sits at (1, 2, 3) with the identity rotation, stored with w last. Its frustum
        // reaches 1 to each side at near distance 1, which is 45 degrees a side, with the far
        // plane at 10.
        StereoViewRecord& view = StereoDisplay_State(display)->views[0];
        const float position[3] = {1, 2, 3}, rotation[4] = {0, 0, 0, 1};
        std::memcpy(view.position, position, sizeof position);
        std::memcpy(view.rotation, rotation, sizeof rotation);
        view.projection = {-1, 1, -1, 1, 1, 10, {}};
        // An arbitrary marker: finding 77 in the output shows that it was filled from this view
        // record.
        view.viewValue = 77;
        display->viewScale = kStereoNeutralValue;
    }
    void TearDown() override {
        runtime->RemoveRoot(&cameraWrapper);
        StereoDisplayCallsTest::TearDown();
    }
    bool Setup(int32_t index, CameraRenderParams* out) {
        return Call<bool>("StereoDisplay_SetupViewCamera", display, camera, index, out);
    }
    // Compares element by element in glm's column-major order, so index 14 is the third row of the
    // last column. The tolerance absorbs rounding from the trigonometry.
    static void ExpectMatrix(const float* actual, const glm::mat4& expected, const char* what) {
        const float* e = glm::value_ptr(expected);
        for (int i = 0; i < 16; ++i) EXPECT_NEAR(actual[i], e[i], 1e-5f) << what << "[" << i << "]";
    }
    ScriptObject* cameraWrapper = nullptr;
    Camera* camera = nullptr;
};

TEST_F(StereoViewCameraCallsTest, ScaledViewProjectionWithoutLeavingTheCameraChanged) {
    float viewBefore[16], projectionBefore[16];
    // The getters return pointers, so the values are copied out now for a comparison with the
    // state after the call.
    std::memcpy(viewBefore, Camera_GetWorldToCamera(camera), sizeof viewBefore);
    std::memcpy(projectionBefore, Camera_GetProjection(camera), sizeof projectionBefore);
    // One and a half times the neutral scale divides each side's angle by 1.5, so 45 degrees
    // become 30. The angle is what scales, not its tangent.
    display->viewScale = 1.5f * kStereoNeutralValue;
    // Set so that the camera's own flag has to appear in the output flags next to the one that
    // marks the view as set up.
    camera->renderParamsFlag = 1;
    CameraRenderParams params;
    ASSERT_TRUE(Setup(0, &params));

    // Each side at a third of its 45 degrees: tan(pi/6).
    const float side = std::tan(static_cast<float>(M_PI) / 6.0f);
    const glm::mat4 p = glm::frustum(-side, side, -side, side, 1.0f, 10.0f);
    ExpectMatrix(params.projection, p, "P");
    // Near over side is 1 / tan(30 degrees), the square root of 3. Element 14 is -2 * far * near /
    // (far - near) = -20 / 9.
    EXPECT_NEAR(params.projection[0], std::sqrt(3.0f), 1e-5f);
    EXPECT_NEAR(params.projection[14], -20.0f / 9.0f, 1e-5f);
    // These elements must be exactly zero. Elements 8 and 9 are not in the list because they come
    // from the sums of opposite sides; the tolerance check above covers them.
    for (int i : {1, 2, 3, 4, 6, 7, 12, 13, 15}) EXPECT_EQ(params.projection[i], 0.0f) << i;
    // The translation applies first, then the z flip, because the camera looks down negative z.
    // The world point (1, 2, 5) moves to (0, 0, 2) and then to (0, 0, -2), two units in front.
    const glm::mat4 v = glm::scale(glm::mat4(1.0f), glm::vec3(1, 1, -1)) *
                        glm::translate(glm::mat4(1.0f), glm::vec3(-1, -2, -3));
    ExpectMatrix(params.view, v, "V");
    ExpectMatrix(params.secondView, v, "second V");
    ExpectMatrix(params.viewProjection, p * v, "P x V");
    EXPECT_EQ(params.viewValue, 77);
    EXPECT_EQ(params.flags, kRenderParamsViewSetUp | kRenderParamsCameraFlag);

    // Reads the stored matrix directly instead of calling the getter. The getter further down
    // answers from the transform's new pose, so this check has to come before it.
    EXPECT_EQ(std::memcmp(camera->worldToCamera, viewBefore, sizeof viewBefore), 0);
    EXPECT_EQ(std::memcmp(Camera_GetProjection(camera), projectionBefore, sizeof projectionBefore), 0);
    // The pose stays on the camera's transform: its view now is the view's.
    const float* implicitView = Camera_GetWorldToCamera(camera);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(implicitView[i], glm::value_ptr(v)[i], 1e-5f) << i;
}

TEST_F(StereoViewCameraCallsTest, ViewScalesAtOrNearNeutralOrUnusableKeepTheBuiltProjection) {
    // Sides of 0.5 at near 1 give an angle of atan(0.5), about 26.6 degrees, narrow enough that
    // doubling it stays below 90 degrees, where the tangent would break down.
    StereoDisplay_State(display)->views[0].projection = {-0.5f, 0.5f, -0.5f, 0.5f, 1, 10, {}};
    const float angle = std::atan(0.5f);
    struct ScaleCase {
        float scale;
        float side;  // expected tangent of each frustum side
    };
    // Twice neutral halves the angle, giving a side of about 0.236; half of neutral doubles it,
    // giving 4/3. Zero, NaN, infinity and a negative scale cannot divide an angle usefully, so the
    // projection stays at 0.5.
    const ScaleCase cases[] = {
        {kStereoNeutralValue, 0.5f},
        {2.0f * kStereoNeutralValue, std::tan(angle / 2.0f)},
        {0.5f * kStereoNeutralValue, std::tan(angle * 2.0f)},
        {0.0f, 0.5f},
        {std::nanf(""), 0.5f},
        {INFINITY, 0.5f},
        {-1.0f, 0.5f},
    };
    // All cases share one display and camera, so a projection that was scaled in place by one case
    // would show up in the next.
    for (const ScaleCase& c : cases) {
        display->viewScale = c.scale;
        CameraRenderParams params;
        ASSERT_TRUE(Setup(0, &params)) << c.scale;
        ExpectMatrix(params.projection, glm::frustum(-c.side, c.side, -c.side, c.side, 1.0f, 10.0f), "P");
    }
}

TEST_F(StereoViewCameraCallsTest, BadViewIndicesAndNullCamerasTouchNothing) {
    float viewBefore[16];
    std::memcpy(viewBefore, Camera_GetWorldToCamera(camera), sizeof viewBefore);
    for (int32_t index : {-1, 4}) {
        CameraRenderParams params;
        // Marker values: a refused call must leave the caller's record exactly as it was, not
        // cleared or half filled.
        params.flags = 0xABCD;
        params.viewValue = -5;
        EXPECT_FALSE(Setup(index, &params)) << index;
        EXPECT_EQ(params.flags, 0xABCDu);
        EXPECT_EQ(params.viewValue, -5);
    }
    CameraRenderParams params;
    params.flags = 0xABCD;
    // Index 0 is valid here, so the null camera is the only possible reason for the refusal.
    EXPECT_FALSE(Call<bool>("StereoDisplay_SetupViewCamera", display, static_cast<Camera*>(nullptr), int32_t{0},
                            &params));
    EXPECT_EQ(params.flags, 0xABCDu);
    // One comparison after all the refused calls. The getter's answer depends on the camera's
    // pose, so equal bytes also show that none of them moved its transform.
    const float* after = Camera_GetWorldToCamera(camera);
    EXPECT_EQ(std::memcmp(after, viewBefore, sizeof viewBefore), 0);
}

TEST_F(StereoViewCameraCallsTest, ALinkedTransformWithoutAParentMovesNothing) {
    float viewBefore[16];
    std::memcpy(viewBefore, Camera_GetWorldToCamera(camera), sizeof viewBefore);
    // The camera's entity was given no parent, so the linked mode finds nothing to move. The
    // set-up still succeeds and still delivers the view's value.
    display->linkedTransform = 1;
    CameraRenderParams params;
    ASSERT_TRUE(Setup(0, &params));
    EXPECT_EQ(params.viewValue, 77);
    const float* after = Camera_GetWorldToCamera(camera);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(after[i], viewBefore[i]) << i;
}

// The facade's globals are the engine's: each test puts back what it found.
class StereoFacadeCallsTest : public StereoDisplayCallsTest {
protected:
    void SetUp() override {
        StereoDisplayCallsTest::SetUp();
        // Starts every test without a device and remembers the one that was set, so the tests
        // decide for themselves when a device appears.
        previousDevice = StereoDisplayDevice_Set(nullptr);
    }
    void TearDown() override {
        // These globals may point at a test's local objects or at this fixture's device, so they
        // are emptied and the old device restored before the base fixture goes on using the
        // engine.
        g_stereoDeviceHook = nullptr;
        g_secondaryDisplayDevice = nullptr;
        g_stereoDeviceGate = nullptr;
        StereoDisplayDevice_Set(previousDevice);
        StereoDisplayCallsTest::TearDown();
        // Checked for every test of this fixture, after the base TearDown has destroyed the
        // display. A bridge that stayed would keep an owner pointer to a display that is gone.
        EXPECT_EQ(g_stereoDisplayBridge, nullptr) << "a destroyed display leaves no bridge behind";
    }
    StereoTextureDescription Description() {
        StereoTextureDescription out;
        // Filled with a pattern first, so a field that the entry point fails to write shows up as
        // garbage instead of a plausible zero.
        std::memset(static_cast<void*>(&out), 0xCD, sizeof out);
        Call<void>("StereoFacade_GetTextureDescription", &out);
        return out;
    }
    std::string DeviceName() {
        // Starts from a pointer and a length that are both invalid, so the entry point must write
        // both members, even for an empty name.
        ScriptStringView out{reinterpret_cast<const char16_t*>(1), -1};
        Call<void>("StereoFacade_GetDeviceName", &out);
        return TakeText(&out);
    }
    ScriptObject* Strings(std::initializer_list<const char*> items) {
        // The array and each string are kept as soon as they are made, so making the next one
        // cannot lose them. A null item is left as a null reference in its slot, which is not the
        // same as an empty string.
        ScriptObject* array =
            runtime->Keep(runtime->NewArray(runtime->stringClass(), static_cast<uint32_t>(items.size())));
        size_t i = 0;
        for (const char* item : items)
            *ScriptArray_ReferenceSlot(array, i++) =
                item != nullptr ? runtime->Keep(runtime->NewStringFromUtf8(item)) : nullptr;
        return array;
    }
    XrDevice device;
    XrDevice* previousDevice = nullptr;
};

// Records what reaches it, and answers other than the defaults do.
class RecordingBridge : public StereoDisplayBridge {
public:
    RecordingBridge() : StereoDisplayBridge(nullptr) {}
    bool Operation1() override { return true; }
    // Three states in one integer: 0 means never called, 1 called with false, 2 called with true.
    void Operation6(bool value) override { flag = value ? 2 : 1; }
    float Operation7() override { return 4.5f; }
    void Operation8(float value) override { received = value; }
    // Ignores the caller's buffer and returns the bridge's own record, so the forwarder has to
    // copy from the returned pointer instead of assuming that its buffer was filled.
    const StereoTextureDescription* Operation11(StereoTextureDescription*) override { return &description; }
    ShortString* Operation20(ShortString* result) override {
        ShortString_AssignCString(*result, "a device name longer than the inline thirty-one bytes");
        return result;
    }
    // The number needs 33 bits. Cut to 32 it would arrive as 0x23456789 and the answer would be
    // false.
    bool Operation27(uint64_t value) override { return value == 0x123456789ull; }
    int flag = 0;
    float received = 0;
    StereoTextureDescription description{};
};

TEST_F(StereoFacadeCallsTest, WithoutABridgeEveryForwarderAnswersItsDefault) {
    ASSERT_EQ(g_stereoDisplayBridge, nullptr);
    EXPECT_EQ(Call<float>("StereoBridge_Operation25"), kStereoNeutralValue);
    EXPECT_EQ(Call<float>("StereoBridge_Operation7"), 0.0f);
    EXPECT_FALSE(Call<bool>("StereoBridge_Operation1"));
    EXPECT_EQ(Call<int32_t>("StereoBridge_Operation3"), 0);
    EXPECT_FALSE(Call<bool>("StereoBridge_Operation28", uint64_t{5}));
    // Calls without a result have nothing to compare; with no bridge they simply have to return.
    Call<void>("StereoBridge_Operation8", 2.0f);
    Call<void>("StereoBridge_Operation23");
    EXPECT_EQ(Call<float>("StereoFacade_SecondaryOperation3"), 0.0f);
    EXPECT_EQ(Call<int32_t>("StereoFacade_DeviceOperation117"), 0);
    EXPECT_FALSE(Call<bool>("StereoFacade_DeviceOperation118", int32_t{3}));
    Call<void>("StereoFacade_DeviceOperation119", uint64_t{1}, uint8_t{1});
    EXPECT_TRUE(Call<bool>("StereoDevice_IsAbsent"));

    const StereoTextureDescription d = Description();
    // The description is compared as its first thirteen 32-bit words, so this list follows the
    // order of the struct's fields and must change with it. The depth format is read from the
    // engine's default instead of being written as a number.
    const int32_t expected[13] = {256, 256, 1, 1, -1, 8, 0, RenderTargetTextureDesc_Default().depthFormat,
                                  2, 2, 0, 130, 0};
    int32_t words[13];
    std::memcpy(words, &d, sizeof words);
    for (int i = 0; i < 13; ++i) EXPECT_EQ(words[i], expected[i]) << i;
    EXPECT_EQ(DeviceName(), "");
}

TEST_F(StereoFacadeCallsTest, TheBridgeComesWithADeviceAndGoesWithout) {
    Call<void>("StereoDisplay_SetBridgeEnabled", display, uint8_t{1});
    EXPECT_EQ(g_stereoDisplayBridge, nullptr) << "no device: nothing happens";
    EXPECT_EQ(g_stereoBridgePresent, 0);

    StereoDisplayDevice_Set(&device);
    EXPECT_FALSE(Call<bool>("StereoDevice_IsAbsent"));
    // Any nonzero byte enables the bridge, and the presence flag still becomes exactly 1.
    Call<void>("StereoDisplay_SetBridgeEnabled", display, uint8_t{2});
    ASSERT_NE(g_stereoDisplayBridge, nullptr);
    EXPECT_EQ(g_stereoDisplayBridge->owner, display);
    EXPECT_EQ(g_stereoBridgePresent, 1);
    // The answer changes from neutral to 0.25 without touching the bridge, which shows that it
    // reads the override through its owner at the time of the call.
    display->overrideActive = 1;
    display->overrideValue = 0.25f;
    EXPECT_EQ(Call<float>("StereoBridge_Operation25"), 0.25f) << "the display's override value";
    Call<void>("StereoDisplay_SetBridgeEnabled", display, uint8_t{1});
    ASSERT_NE(g_stereoDisplayBridge, nullptr) << "enabling again replaces the bridge";
    EXPECT_EQ(g_stereoDisplayBridge->owner, display);

    // Disabling takes effect only when there is no device: here the bridge stays, and the same
    // call after the device is taken away removes it and clears the presence flag.
    Call<void>("StereoDisplay_SetBridgeEnabled", display, uint8_t{0});
    EXPECT_NE(g_stereoDisplayBridge, nullptr) << "with a device the bridge stays";
    StereoDisplayDevice_Set(nullptr);
    Call<void>("StereoDisplay_SetBridgeEnabled", display, uint8_t{0});
    EXPECT_EQ(g_stereoDisplayBridge, nullptr);
    EXPECT_EQ(g_stereoBridgePresent, 0);

    StereoDisplayDevice_Set(&device);
    Call<void>("StereoDisplay_SetBridgeEnabled", display, uint8_t{1});
    ASSERT_NE(g_stereoDisplayBridge, nullptr) << "left for the display's destruction to remove";
}

TEST_F(StereoFacadeCallsTest, ForwardersPassTheScriptsArgumentsToTheBridge) {
    RecordingBridge bridge;
    bridge.description.width = 640;
    bridge.description.height = 3;
    bridge.description.flags = 7;
    // Puts a local object in the engine's global, bypassing the enable call. It has to be taken
    // out again at the end of the test, before the object dies and TearDown destroys the display.
    g_stereoDisplayBridge = &bridge;
    EXPECT_TRUE(Call<bool>("StereoBridge_Operation1"));
    EXPECT_EQ(Call<float>("StereoBridge_Operation7"), 4.5f);
    Call<void>("StereoBridge_Operation8", 1.5f);
    EXPECT_EQ(bridge.received, 1.5f);
    // 0x40 has its lowest bit clear, so a conversion that looked only at that bit would turn it
    // into false.
    Call<void>("StereoBridge_Operation6", uint8_t{0x40});
    EXPECT_EQ(bridge.flag, 2) << "any nonzero byte arrives as true";
    Call<void>("StereoBridge_Operation6", uint8_t{0});
    EXPECT_EQ(bridge.flag, 1);
    EXPECT_TRUE(Call<bool>("StereoBridge_Operation27", uint64_t{0x123456789ull}));
    EXPECT_FALSE(Call<bool>("StereoBridge_Operation26", uint64_t{0x123456789ull})) << "the base operation";
    const StereoTextureDescription d = Description();
    EXPECT_EQ(d.width, 640);
    EXPECT_EQ(d.flags, 7u);
    EXPECT_EQ(d.height, 3);
    // The test never sets volumeDepth; it reaches the script as 1.
    EXPECT_EQ(d.volumeDepth, 1);
    EXPECT_EQ(DeviceName(), "a device name longer than the inline thirty-one bytes");
    g_stereoDisplayBridge = nullptr;
}

TEST_F(StereoFacadeCallsTest, DeviceAndSecondaryForwarders) {
    struct Secondary : SecondaryDisplayDevice {
        float Operation3() override { return 59.94f; }
    } secondary;
    // The object is a local of this test. TearDown only overwrites the pointer and does not follow
    // it, so it may outlive the object that briefly.
    g_secondaryDisplayDevice = &secondary;
    EXPECT_EQ(Call<float>("StereoFacade_SecondaryOperation3"), 59.94f);
    StereoDisplayDevice_Set(&device);
    device.value117 = 42;
    device.answer118 = 1;
    EXPECT_EQ(Call<int32_t>("StereoFacade_DeviceOperation117"), 42);
    EXPECT_TRUE(Call<bool>("StereoFacade_DeviceOperation118", int32_t{-9}));
    EXPECT_EQ(device.argument118, -9);
    // The value needs 48 bits, so a 32-bit cut on the way would lose its upper part. The byte 9
    // must arrive as exactly 1.
    Call<void>("StereoFacade_DeviceOperation119", uint64_t{0xFFFF0000FFFFull}, uint8_t{9});
    EXPECT_EQ(device.argument119, 0xFFFF0000FFFFull);
    EXPECT_EQ(device.flag119, 1);
}

struct RecordingHook : StereoDeviceHook {
    void ApplyNameList(LabeledArray<ShortString>* names) override {
        ++lists;
        // Keeps only the latest list, copied into strings of its own so that it can be examined
        // after the call; lists counts how often the hook was reached.
        applied.clear();
        for (uint64_t i = 0; i < names->count; ++i) applied.emplace_back(ShortString_CStr(names->data[i]));
    }
    void SetDeviceFlag(bool value) override { flags.push_back(value); }
    int lists = 0;
    std::vector<std::string> applied;
    std::vector<bool> flags;
};

TEST_F(StereoFacadeCallsTest, TheDeviceFlagGoesToTheHookOrToADeviceThatAllowsIt) {
    StereoDisplayDevice_Set(&device);
    // The device is set to refuse from the start, so the first call can succeed only if the hook
    // takes precedence and the device is not asked.
    device.refusesDeviceFlag = 1;
    device.name = "test display";
    RecordingHook hook;
    g_stereoDeviceHook = &hook;
    {
        LogCapture log;
        Call<void>("StereoFacade_SetDeviceFlag", uint8_t{3});
        EXPECT_EQ(hook.flags, std::vector<bool>{true}) << "the hook never consults the device";
        EXPECT_EQ(log.Count(), 0u);
    }
    g_stereoDeviceHook = nullptr;
    // The device is set as the display device but not as the gate, and the gate is what this path
    // goes through without a hook.
    Call<void>("StereoFacade_SetDeviceFlag", uint8_t{1});
    EXPECT_EQ(device.setDeviceFlagCalls, 0) << "no device gate: nothing";

    g_stereoDeviceGate = &device;
    {
        LogCapture log;
        Call<void>("StereoFacade_SetDeviceFlag", uint8_t{1});
        ASSERT_EQ(log.Count(), 1u);
        // The log line and kind are compared as fixed numbers, so a change to either in the
        // library needs the same change here.
        EXPECT_EQ(log.Entries()[0].line, 586);
        EXPECT_EQ(log.Entries()[0].kind, 0x200);
        EXPECT_TRUE(log.Contains("test display"));
        EXPECT_EQ(device.setDeviceFlagCalls, 0);
    }
    device.refusesDeviceFlag = 0;
    Call<void>("StereoFacade_SetDeviceFlag", uint8_t{1});
    // The count covers the whole test, so 1 also shows that none of the earlier calls reached the
    // device.
    EXPECT_EQ(device.setDeviceFlagCalls, 1);
    EXPECT_EQ(device.deviceFlag, 1);
}

TEST_F(StereoFacadeCallsTest, NameListsReachTheHookOrTheDeviceAndComeBack) {
    const char* longName = "a name that does not fit the inline buffer";
    RecordingHook hook;
    g_stereoDeviceHook = &hook;
    for (ScriptObject* empty : {static_cast<ScriptObject*>(nullptr), Strings({})}) {
        // The stale entry proves that the hook really ran: a null array and an empty one must both
        // arrive as an empty list, not be skipped.
        hook.applied = {"stale"};
        Call<void>("StereoFacade_SetNameList", empty);
        EXPECT_TRUE(hook.applied.empty());
    }
    Call<void>("StereoFacade_SetNameList", Strings({"left", nullptr, longName}));
    // A null element becomes an empty string and keeps its place, so the names after it do not
    // shift. The count of 3 is the two empty lists plus this one.
    EXPECT_EQ(hook.applied, (std::vector<std::string>{"left", "", longName}));
    EXPECT_EQ(hook.lists, 3);

    g_stereoDeviceHook = nullptr;
    StereoDisplayDevice_Set(&device);
    device.nameListFlag = 1;
    Call<void>("StereoFacade_SetNameList", Strings({nullptr, longName}));
    EXPECT_EQ(device.names, (std::vector<std::string>{"", longName}));
    EXPECT_EQ(device.namesApplied[0], 1) << "the device's own flag";
    EXPECT_EQ(device.namesApplied[1], 1);

    ScriptObject* back = Call<ScriptObject*>("StereoFacade_GetNameList");
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(ScriptArray_RawLength(back), 2);
    EXPECT_EQ(StandInRuntime::StringUtf8(*ScriptArray_ReferenceSlot(back, 1)), longName);
    // Without a device the script still gets an array, of length 0, so it can loop over the result
    // without a null test.
    StereoDisplayDevice_Set(nullptr);
    back = Call<ScriptObject*>("StereoFacade_GetNameList");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(ScriptArray_RawLength(back), 0);
}

}  // namespace
}  // namespace orrery
