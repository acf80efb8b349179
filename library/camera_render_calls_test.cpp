// A camera's renders on demand, its settings copy, its state text and the
// command lists attached to its render events, as scripts call them on a
// started library.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "gfx/commands/command_stream.h"
#include "gfx/commands/command_stream_record.h"
#include "gfx/device/recording_device.h"
#include "gfx/shader_resource.h"
#include "library/change_count_test_support.h"
#include "library/script_call_test_support.h"
#include "objects/entities/component.h"
#include "objects/entities/game_entity.h"
#include "objects/identity/engine_object.h"
#include "objects/identity/object_lifetime.h"
#include "render/camera/camera.h"
#include "render/camera/camera_render_path.h"
#include "render/camera/camera_target_ops.h"
#include "scripting/managed_arrays.h"
#include "scripting/native_object_wrapper.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

class CameraRenderCallsTest : public ScriptCallTest {
protected:
    void SetUp() override {
        ScriptCallTest::SetUp();
        camera = NewCamera(u"eye");
        ASSERT_NE(camera, nullptr);
        first = CommandStream_Create();
        second = CommandStream_Create();
    }
    void TearDown() override {
        CommandStream_Release(first);
        CommandStream_Release(second);
        ScriptCallTest::TearDown();
    }
    Camera* NewCamera(const char16_t* name) {
        auto* made = AddComponent<Camera>(NewEntity(name), "Camera");
        if (made != nullptr) Camera_Reset(made);
        return made;
    }
    // The native lists the event's managed array holds, in order.
    std::vector<CommandStream*> Listed(int32_t event) {
        ScriptObject* array = nullptr;
        ScriptSlot_Store(&array, Call<ScriptObject*>("Camera_ListEventCommandBuffers", camera, event));
        std::vector<CommandStream*> lists;
        if (array == nullptr) {
            ADD_FAILURE() << "no array for event " << event;
            return lists;
        }
        const uint64_t length = ManagedArray_CheckedLength(array, sizeof(ScriptObject*));
        for (uint64_t i = 0; i < length; ++i)
            lists.push_back(*static_cast<CommandStream**>(ScriptObject_FirstField(*ScriptArray_ReferenceSlot(array, i))));
        return lists;
    }
    // The camera over the whole view, clearing to its colour; the recording
    // device it renders on.
    RecordingGraphicsDevice* ClearingWholeView() {
        const float viewport[4] = {0, 0, 1, 1};
        Call<void>("Camera_SetNormalizedViewport", camera, viewport);
        Call<void>("Camera_SetClearMode", camera, 2);
        return dynamic_cast<RecordingGraphicsDevice*>(GetGraphicsDevice());
    }
    Camera* camera = nullptr;
    CommandStream* first = nullptr;
    CommandStream* second = nullptr;
};

// Attaching sets the submission kind (3 unless given) and takes a reference;
// each removal gives the references of what it removes back, and so does a
// destroyed camera.
TEST_F(CameraRenderCallsTest, AttachedListsAreCountedRemovedAndReleased) {
    first->executionFlags = 7;
    Call<void>("Camera_AttachCommandBuffer", camera, int32_t{20}, first);
    EXPECT_EQ(first->executionFlags, 3u) << "the kind is 3 whatever it was";
    Call<void>("Camera_AttachCommandBufferWithKind", camera, int32_t{20}, second, int32_t{5});
    EXPECT_EQ(second->executionFlags, 5u);
    Call<void>("Camera_AttachCommandBuffer", camera, int32_t{20}, first);
    Call<void>("Camera_AttachCommandBuffer", camera, int32_t{0}, second);
    Call<void>("Camera_AttachCommandBuffer", camera, int32_t{24}, first);
    EXPECT_EQ(Call<int32_t>("Camera_CountAttachedCommandBuffers", camera), 5);
    EXPECT_EQ(first->referenceCount.load(), 4);
    EXPECT_EQ(second->referenceCount.load(), 3);

    // Events outside the lists and null lists attach nothing.
    for (int32_t event : {-1, kCameraEventCount, INT_MIN})
        Call<void>("Camera_AttachCommandBuffer", camera, event, first);
    Call<void>("Camera_AttachCommandBuffer", camera, int32_t{3}, static_cast<CommandStream*>(nullptr));
    EXPECT_EQ(Call<int32_t>("Camera_CountAttachedCommandBuffers", camera), 5);
    EXPECT_EQ(first->referenceCount.load(), 4);

    Call<void>("Camera_CommandListOpA", camera, int32_t{20}, first);  // both entries of the event
    EXPECT_EQ(Listed(20), (std::vector<CommandStream*>{second}));
    CommandStream_Release(second);  // as the listed wrapper's disposal does
    EXPECT_EQ(first->referenceCount.load(), 2);
    Call<void>("Camera_CommandListOpB", camera, int32_t{20});
    EXPECT_EQ(Call<int32_t>("Camera_CountAttachedCommandBuffers", camera), 2);
    EXPECT_EQ(second->referenceCount.load(), 2);
    Call<void>("Camera_CommandListOpC", camera);
    EXPECT_EQ(Call<int32_t>("Camera_CountAttachedCommandBuffers", camera), 0);
    EXPECT_EQ(first->referenceCount.load(), 1);
    EXPECT_EQ(second->referenceCount.load(), 1);

    Camera* other = NewCamera(u"other");
    ASSERT_NE(other, nullptr);
    Call<void>("Camera_AttachCommandBuffer", other, int32_t{1}, first);
    EXPECT_EQ(first->referenceCount.load(), 2);
    Object_DestroyNow(static_cast<EngineObject*>(other->owner));  // the entity with its camera
    EXPECT_EQ(first->referenceCount.load(), 1);
}

// The listing is a new wrapper per entry in attach order, each holding its
// own reference; an event without lists or outside them answers an empty
// array.
TEST_F(CameraRenderCallsTest, ListingAnEventGivesOneReferencePerWrapper) {
    Call<void>("Camera_AttachCommandBuffer", camera, int32_t{7}, first);
    Call<void>("Camera_AttachCommandBuffer", camera, int32_t{7}, second);
    Call<void>("Camera_AttachCommandBuffer", camera, int32_t{7}, first);
    EXPECT_EQ(Listed(7), (std::vector<CommandStream*>{first, second, first}));
    EXPECT_EQ(first->referenceCount.load(), 5) << "ours, two entries, two wrappers";
    EXPECT_EQ(second->referenceCount.load(), 3);
    for (int32_t event : {8, -1, kCameraEventCount, INT_MAX, INT_MIN}) {
        SCOPED_TRACE(event);
        EXPECT_TRUE(Listed(event).empty());
    }
    // As the wrappers' disposal does.
    for (int i = 0; i < 2; ++i) CommandStream_Release(first);
    CommandStream_Release(second);
}

TEST_F(CameraRenderCallsTest, NullTargetsAndSourcesAreRefusedWithTheirLines) {
    auto* device = dynamic_cast<RecordingGraphicsDevice*>(GetGraphicsDevice());
    ASSERT_NE(device, nullptr);
    const size_t recorded = device->Records().size();
    LogCapture log;
    EXPECT_FALSE(Call<bool>("Camera_RenderIntoTarget", camera, static_cast<EngineObject*>(nullptr), int32_t{0x3F}));
    Call<void>("Camera_CopySettingsFrom", camera, static_cast<Camera*>(nullptr));
    ASSERT_EQ(log.Count(), 2u);
    EXPECT_EQ(log.Entries()[0].line, 5455);
    EXPECT_EQ(log.Entries()[1].line, 5541);
    for (const auto& entry : log.Entries()) {
        EXPECT_EQ(entry.kind, kLogKindError);
        EXPECT_EQ(entry.instanceId, 0);
    }
    EXPECT_EQ(device->Records().size(), recorded);
}

TEST_F(CameraRenderCallsTest, CopyingSettingsTakesTheOtherCamerasAndNotifiesOnce) {
    Camera* other = NewCamera(u"source");
    ASSERT_NE(other, nullptr);
    Call<void>("Camera_SetFieldOfView", other, 35.0f);
    Call<void>("Camera_SetNearPlane", other, 2.5f);
    ScopedChangeCounter changes(Object_ClassIndex(camera));
    Call<void>("Camera_CopySettingsFrom", camera, other);
    EXPECT_EQ(changes.Take(), 1);
    EXPECT_EQ(Call<float>("Camera_GetFieldOfView", camera), 35.0f);
    EXPECT_EQ(Call<float>("Camera_GetNearPlane", camera), 2.5f);
}

// The state text is the camera's list of state entries, as managed strings.
TEST_F(CameraRenderCallsTest, TheStateTextIsTheCamerasEntries) {
    camera->allowMultisampling = 1;
    LabeledArray<ShortString> expected;
    LabeledArray_Init(expected, 1);
    Camera_ListStateEntries(camera, &expected);
    ScriptObject* array = nullptr;
    ScriptSlot_Store(&array, Call<ScriptObject*>("Camera_DescribeState", camera));
    ASSERT_NE(array, nullptr);
    ASSERT_EQ(ManagedArray_CheckedLength(array, sizeof(ScriptObject*)), expected.count);
    EXPECT_GT(expected.count, 0u);
    for (uint64_t i = 0; i < expected.count; ++i)
        EXPECT_EQ(StandInRuntime::StringUtf8(*ScriptArray_ReferenceSlot(array, i)),
                  std::string(ShortString_CStr(expected[i])));
    for (ShortString& entry : expected) ShortString_Destroy(entry);
    LabeledArray_FreeAndReset(expected);
}

// The request learns the camera's culling variant before it is submitted.
TEST_F(CameraRenderCallsTest, ARenderRequestCarriesTheCullingVariant) {
    struct Case {
        uint8_t flagE;
        uint32_t before, after;
    };
    const Case cases[] = {{0, 0, 0}, {1, 0, 2}, {1, 5, 7}, {0, 2, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        Call<void>("Camera_SetFlagE", camera, c.flagE);
        CameraRenderRequest request{c.before};
        Call<void>("Camera_SubmitRenderRequest", camera, uint8_t{1}, &request);
        EXPECT_EQ(request.flags, c.after);
    }
}

// Immediate renders reach the device: the camera's clear is recorded.
TEST_F(CameraRenderCallsTest, ImmediateRendersClearTheCamerasTarget) {
    RecordingGraphicsDevice* device = ClearingWholeView();
    ASSERT_NE(device, nullptr);
    const std::u16string tag = u"RenderType";
    const ScriptStringView view = View(tag);
    const auto clears = [&](auto&& render) {
        device->ClearRecords();
        render();
        return device->Calls<device_call::Clear>().size();
    };
    EXPECT_EQ(clears([&] { Call<void>("Camera_RenderImmediately", camera); }), 1u);
    EXPECT_EQ(clears([&] { Call<void>("Camera_RenderModeB", camera, int32_t{0}); }), 1u);
    EXPECT_EQ(clears([&] { Call<void>("Camera_RenderModeC", camera, Type("Camera")); }), 1u);
    EXPECT_EQ(clears([&] { Call<void>("Camera_RenderWithOverride", camera, static_cast<Shader*>(nullptr), &view); }), 1u);
    EXPECT_EQ(device->InvalidCallCount(), 0u);
}

// A list attached to an event the render reaches plays on the device there,
// after the camera's own clear; one on an event the render does not reach
// (the depth texture's, with no depth texture asked for) does not play.
TEST_F(CameraRenderCallsTest, AttachedListsPlayOnTheDeviceAtTheEventsTheRenderReaches) {
    RecordingGraphicsDevice* device = ClearingWholeView();
    ASSERT_NE(device, nullptr);
    RecordPixelRectA(first, RectF{3, 4, 50, 60});
    RecordMarkerB(first);
    RecordPixelRectA(second, RectF{7, 7, 7, 7});
    Call<void>("Camera_AttachCommandBuffer", camera, kCameraEventAfterRender, first);
    Call<void>("Camera_AttachCommandBuffer", camera, kCameraEventBeforeDepth, second);

    device->ClearRecords();
    Call<void>("Camera_RenderImmediately", camera);
    std::vector<std::string> calls;
    for (const DeviceRecordEntry& entry : device->Records())
        calls.push_back(std::visit([](const auto& r) { return std::string(r.kName); }, entry.call));
    const auto clear = std::find(calls.begin(), calls.end(), "Clear");
    const auto disable = std::find(calls.begin(), calls.end(), "DisableScissor");
    ASSERT_NE(clear, calls.end());
    ASSERT_NE(disable, calls.end()) << "the attached list did not play";
    EXPECT_LT(clear, disable);
    const auto viewports = device->Calls<device_call::SetViewport>();
    ASSERT_FALSE(viewports.empty());
    EXPECT_TRUE(std::any_of(viewports.begin(), viewports.end(),
                            [](const auto& v) { return v.viewport == DeviceViewport{3, 4, 50, 60}; }));
    for (const auto& v : viewports) EXPECT_NE(v.viewport, (DeviceViewport{7, 7, 7, 7}));
    EXPECT_EQ(device->InvalidCallCount(), 0u);
}

}  // namespace
}  // namespace orrery
