// The stereo display entry points as scripts call them on a started
// library, on a display the engine made: settings and state through their
// handles, the overridable values, and objects answered as their wrappers.
#include <gtest/gtest.h>

#include <cstring>

#include "bindings/script7/stereo_display_bindings.h"
#include "display/stereo_display.h"
#include "display/stereo_view_camera.h"
#include "gfx/commands/command_stream.h"
#include "gfx/device/recording_device.h"
#include "math/transform_component.h"
#include "library/script_call_test_support.h"
#include "scripting/native_object_wrapper.h"

namespace orrery {
namespace {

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
    Call<void>("StereoDisplay_SetVectors", display, a, b, c);
    EXPECT_EQ(StereoDisplay_Settings(display)->vectors[8], 9);

    StereoDisplay_State(display)->supportedModes = 4;
    Call<void>("StereoDisplay_SetMode", display, int32_t{3});
    EXPECT_EQ(Call<int32_t>("StereoDisplay_GetMode", display), 0);
    Call<void>("StereoDisplay_SetMode", display, int32_t{6});
    EXPECT_EQ(Call<int32_t>("StereoDisplay_GetMode", display), 6);

    EXPECT_TRUE(Call<bool>("StereoDisplay_IsFlagAClear", display));
    EXPECT_EQ(Call<float>("StereoDisplay_GetOverrideFloat", display), kStereoNeutralValue);
    Call<void>("StereoDisplay_SetRegistrySlotCount", display, int32_t{3});
    EXPECT_EQ(display->registry.slotCount, 3);
    EXPECT_EQ(display->registry.slots.count, 3u);
    EXPECT_EQ(display->registry.changed, 1);

    StereoDisplay_State(display)->passCount = 1;
    StereoDisplay_State(display)->passes[0].passValue = 17;
    const StereoPassRef pass{display, 0}, outside{display, 1};
    EXPECT_EQ(Call<int32_t>("StereoDisplay_GetPassValue", &pass), 17);
    EXPECT_EQ(Call<int32_t>("StereoDisplay_GetPassValue", &outside), 0);
    EXPECT_EQ(Call<int32_t>("RenderTargetSize_GetWidthOrOne", static_cast<void*>(nullptr),
                            static_cast<RenderTargetTexture*>(nullptr)),
              1);
}

TEST_F(StereoDisplayCallsTest, ObjectsComeBackAsTheirWrappers) {
    ScriptObject* entity = nullptr;
    runtime->AddRoot(&entity);
    entity = NewEntity(u"pass target");
    EngineObject* native = ManagedToNativeObject(entity);
    StereoObjectRegistry_Add(&display->registry, 5, native);
    StereoDisplay_State(display)->passes[2].targetId = 5;
    EXPECT_EQ(Call<ScriptObject*>("StereoDisplay_FindObject", display, int32_t{5}), entity);
    EXPECT_EQ(Call<ScriptObject*>("StereoDisplay_GetPassObject", display, int32_t{2}), entity);
    EXPECT_EQ(Call<ScriptObject*>("StereoDisplay_FindObject", display, int32_t{6}), nullptr);
    for (int32_t index : {-1, 4})
        EXPECT_EQ(Call<ScriptObject*>("StereoDisplay_GetPassObject", display, index), nullptr) << index;

    StereoObjectMapBucket* link = display->objectMap.FindOrInsert(5).bucket;
    link->kind = kStereoMapEntryLinked;
    link->linkedKey = 9;
    link->object = nullptr;
    display->objectMap.FindOrInsert(9).bucket->object = native;
    EXPECT_EQ(Call<ScriptObject*>("StereoDisplay_GetPassLinkedObject", display, int32_t{2}), entity);
    EXPECT_EQ(Call<ScriptObject*>("StereoDisplay_GetPassLinkedObject", display, int32_t{4}), nullptr);
    runtime->RemoveRoot(&entity);
}

TEST_F(StereoDisplayCallsTest, CameraEventsQueueTheCallbackOnlyForThePrimaryTrackedTransform) {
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
    Component* component = transform;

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
        for (TransformComponent*& slot : display->trackedTransforms) slot = nullptr;
        display->trackedTransforms[c.slot] = transform;
        const size_t before = device->Calls<device_call::QueueRenderCallback>().size();
        EXPECT_EQ(Call<bool>(c.entryPoint, display, c.component), c.result) << c.entryPoint << " " << c.slot;
        const auto queued = device->Calls<device_call::QueueRenderCallback>();
        if (c.queued == nullptr) {
            EXPECT_EQ(queued.size(), before) << c.entryPoint << " " << c.slot;
            continue;
        }
        ASSERT_EQ(queued.size(), before + 1) << c.entryPoint;
        EXPECT_EQ(queued.back().callback, reinterpret_cast<uint64_t>(c.queued));
        EXPECT_EQ(queued.back().eventId, 0);
        EXPECT_EQ(queued.back().data, reinterpret_cast<uint64_t>(display->renderEventData));
        EXPECT_EQ(queued.back().dataSize, 0);
    }
    for (TransformComponent*& slot : display->trackedTransforms) slot = nullptr;
    runtime->RemoveRoot(&other);
    runtime->RemoveRoot(&entity);
}

TEST_F(StereoDisplayCallsTest, RenderEventsAreRecordedAsCodeAndAlignedPayload) {
    CommandStream* buffer = CommandStream_Create();
    ASSERT_NE(buffer, nullptr);
    const uint8_t lead = 1;  // leaves the stream unaligned
    std::memcpy(CommandStream_Append(buffer, 1, 1), &lead, 1);
    for (bool variant : {true, false}) {
        const uint32_t start = buffer->bytes.size;
        EXPECT_TRUE(Call<bool>("StereoDisplay_RecordRenderEvent", display, buffer, variant, int32_t{11}));
        const uint32_t codeAt = (start + 3) & ~3u;
        const uint32_t payloadAt = (codeAt + 4 + 7) & ~7u;
        EXPECT_EQ(buffer->bytes.size, payloadAt + 24);
        uint32_t code = 0;
        std::memcpy(&code, buffer->bytes.data + codeAt, 4);
        EXPECT_EQ(code, kStereoRenderEventCommand);
        StereoRenderEventCommand payload{};
        std::memcpy(&payload, buffer->bytes.data + payloadAt, sizeof payload);
        EXPECT_EQ(payload.callback, variant ? &StereoDisplay_RenderCallbackC : &StereoDisplay_RenderCallbackD);
        EXPECT_EQ(payload.eventId, 11);
        EXPECT_EQ(payload.data, static_cast<void*>(display->renderEventData));
    }
    CommandStream_Release(buffer);
}

}  // namespace
}  // namespace orrery
