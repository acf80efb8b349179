// Weighted renderers as scripts drive them through a started library: the
// referenced objects, weights bounded by the attached shapes, the switch
// that marks the renderer's manager slot, the switch that releases its
// device memory, the words and the internal buffer.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "components/weighted_renderer.h"
#include "core/memory/memory_label.h"
#include "gfx/device/recording_device_testing.h"
#include "gfx/gpu_buffer_object.h"
#include "library/script_call_test_support.h"
#include "objects/identity/engine_object.h"
#include "scripting/managed_arrays.h"
#include "scripting/native_object_wrapper.h"

namespace orrery {
namespace {

constexpr uint16_t kLabel = 58;

class WeightedRendererCallsTest : public ScriptCallTest {
protected:
    void SetUp() override {
        ScriptCallTest::SetUp();
        device = dynamic_cast<RecordingGraphicsDevice*>(GetGraphicsDevice());
        ASSERT_NE(device, nullptr);
        renderer = NewEngineObject<WeightedRenderer>(made, kLabel);
    }
    void TearDown() override {
        for (EngineObject* object : made) Object_Destroy(object);
        ScriptCallTest::TearDown();
    }
    ScriptObject* NewWrapped() { return NewWrappedObject(made, kLabel); }
    static int32_t IdOf(ScriptObject* wrapper) { return ManagedToNativeObject(wrapper)->instanceId; }
    std::vector<int32_t> List() const {
        return {renderer->referenceList.data, renderer->referenceList.data + renderer->referenceList.count};
    }

    RecordingGraphicsDevice* device = nullptr;
    WeightedRenderer* renderer = nullptr;
    std::vector<EngineObject*> made;
};

TEST_F(WeightedRendererCallsTest, TheReferenceListTakesTheObjectsIdsOrNothing) {
    ScriptObject* a = NewWrapped();
    ScriptObject* b = NewWrapped();
    WeightedRendererManager* manager = WeightedRendererManager_Get();
    const uint64_t touches = manager->touches;
    Call<void>("WeightedRenderer_SetReferenceList", renderer, ObjectArray({a, nullptr, b}));
    EXPECT_EQ(List(), (std::vector<int32_t>{IdOf(a), 0, IdOf(b)}));
    EXPECT_EQ(manager->touches, touches + 1);
    EXPECT_EQ(renderer->referencesSetCount, 1);
    ScriptObject* back = runtime->Keep(Call<ScriptObject*>("WeightedRenderer_GetReferenceList", renderer));
    ASSERT_EQ(ScriptArray_RawLength(back), 3);
    EXPECT_EQ(*ScriptArray_ReferenceSlot(back, 0), a);
    EXPECT_EQ(*ScriptArray_ReferenceSlot(back, 1), nullptr);
    EXPECT_EQ(*ScriptArray_ReferenceSlot(back, 2), b);

    ScriptObject* text = runtime->Keep(runtime->NewStringFromUtf8("not an engine object"));
    EXPECT_EQ(RaisedClass("WeightedRenderer_SetReferenceList", renderer, ObjectArray({b, text})), "System.ArgumentException");
    EXPECT_EQ(List(), (std::vector<int32_t>{IdOf(a), 0, IdOf(b)}));
    EXPECT_EQ(manager->touches, touches + 1);

    // An empty list is stored but not announced.
    Call<void>("WeightedRenderer_SetReferenceList", renderer, ObjectArray({}));
    EXPECT_TRUE(List().empty());
    EXPECT_EQ(renderer->referencesSetCount, 1);
    Call<void>("WeightedRenderer_SetReferenceList", renderer, static_cast<ScriptObject*>(nullptr));
    EXPECT_TRUE(List().empty());
}

TEST_F(WeightedRendererCallsTest, SingleReferencesStoreIdsAndTellTheRenderer) {
    ScriptObject* a = NewWrapped();
    const uint64_t touches = WeightedRendererManager_Get()->touches;
    Call<void>("WeightedRenderer_SetReferenceA", renderer, a);
    EXPECT_EQ(renderer->referenceA, IdOf(a));
    EXPECT_EQ(renderer->referenceAChanges, 1);
    EXPECT_EQ(WeightedRendererManager_Get()->touches, touches + 1);
    EXPECT_EQ(Call<ScriptObject*>("WeightedRenderer_GetReferenceA", renderer), a);
    Call<void>("WeightedRenderer_SetReferenceC", renderer, a);
    Call<void>("WeightedRenderer_SetReferenceD", renderer, a);
    EXPECT_EQ(renderer->boundsSourceChanges, 2);
    EXPECT_EQ(Call<ScriptObject*>("WeightedRenderer_GetReferenceD", renderer), a);
    EXPECT_EQ(Call<ScriptObject*>("WeightedRenderer_GetReferenceB", renderer), nullptr);
    Call<void>("WeightedRenderer_SetReferenceA", renderer, static_cast<ScriptObject*>(nullptr));
    EXPECT_EQ(renderer->referenceA, 0);
    EXPECT_EQ(Call<ScriptObject*>("WeightedRenderer_GetReferenceA", renderer), nullptr);
}

TEST_F(WeightedRendererCallsTest, WeightsAreBoundedByTheAttachedShapes) {
    for (const float w : {1.0f, 2.0f, 3.0f, 4.0f}) LabeledArray_PushBack(renderer->weights, w);
    EXPECT_EQ(Call<float>("WeightedRenderer_GetWeight", renderer, 0), 0.0f);  // no attached data
    const WeightedShapeRecord twoShapes{2};
    renderer->attachedData = &twoShapes;
    const struct {
        int32_t index;
        float weight;
    } cases[] = {{0, 1.0f}, {1, 2.0f}, {2, 0.0f}, {3, 0.0f}, {-1, 0.0f}, {INT32_MAX, 0.0f}};
    for (const auto& c : cases) EXPECT_EQ(Call<float>("WeightedRenderer_GetWeight", renderer, c.index), c.weight) << c.index;
    const WeightedShapeRecord manyShapes{9};
    renderer->attachedData = &manyShapes;
    EXPECT_EQ(Call<float>("WeightedRenderer_GetWeight", renderer, 3), 4.0f);
    EXPECT_EQ(Call<float>("WeightedRenderer_GetWeight", renderer, 4), 0.0f);  // past the weights
    renderer->attachedData = nullptr;
}

TEST_F(WeightedRendererCallsTest, FlagGMarksARegisteredRenderersSlotOnce) {
    WeightedRendererManager* manager = WeightedRendererManager_Get();
    const uint32_t changed = manager->changedCount;
    Call<void>("WeightedRenderer_SetFlagG", renderer, true);  // not registered: only stored
    EXPECT_EQ(renderer->flagG, 1);
    EXPECT_EQ(manager->changedCount, changed);

    WeightedRendererManager_Register(manager, renderer);
    const int32_t slot = renderer->managerSlot;
    ASSERT_NE(slot, -1);
    const uint64_t updates = manager->updates;
    Call<void>("WeightedRenderer_SetFlagG", renderer, false);
    EXPECT_TRUE(WeightedRendererManager_SlotBit(manager, slot));
    EXPECT_EQ(manager->changedCount, changed + 1);
    EXPECT_EQ(manager->slotFlags.data[slot], 0);
    Call<void>("WeightedRenderer_SetFlagG", renderer, true);
    EXPECT_EQ(manager->changedCount, changed + 1);  // the bit was set already
    EXPECT_EQ(manager->slotFlags.data[slot], 1);
    EXPECT_EQ(manager->updates, updates + 2);
    EXPECT_TRUE(Call<bool>("WeightedRenderer_GetFlagG", renderer));
}

TEST_F(WeightedRendererCallsTest, FlagHOffReleasesTheDeviceMemoryAndTheBuffersHandedOut) {
    GpuBufferObject* first = Call<GpuBufferObject*>("WeightedRenderer_GetInternalBuffer", renderer);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(renderer->internalBuffer, nullptr);
    const BufferHandle internal = renderer->internalBuffer->handle;
    GpuBufferObject* second = Call<GpuBufferObject*>("WeightedRenderer_GetInternalBuffer", renderer);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->device, first->device);  // both around the one internal buffer
    EXPECT_TRUE(GpuBufferObject_IsValid(first));
    renderer->deviceResource = device->CreateBuffer(64, 0);
    const BufferHandle resource = renderer->deviceResource;

    Call<void>("WeightedRenderer_SetFlagH", renderer, true);  // unchanged: nothing happens
    EXPECT_NE(device->BufferBytes(resource), nullptr);
    Call<void>("WeightedRenderer_SetFlagH", renderer, false);
    EXPECT_FALSE(Call<bool>("WeightedRenderer_GetFlagH", renderer));
    EXPECT_EQ(device->BufferBytes(resource), nullptr);
    EXPECT_EQ(device->BufferBytes(internal), nullptr);
    EXPECT_EQ(renderer->internalBuffer, nullptr);
    EXPECT_FALSE(GpuBufferObject_IsValid(first));  // the script's objects no longer reach it
    EXPECT_FALSE(GpuBufferObject_IsValid(second));
    GpuBufferObject_Release(first);
    GpuBufferObject_Release(second);
}

TEST_F(WeightedRendererCallsTest, WordsAndPlainSwitches) {
    for (const auto& [value, stored] : std::vector<std::pair<uint32_t, uint32_t>>{{4, 5}, {7, 7}, {0, 1}, {0xFFFFFFFEu, 0xFFFFFFFFu}}) {
        Call<void>("WeightedRenderer_SetWordE", renderer, value);
        EXPECT_EQ(Call<uint32_t>("WeightedRenderer_GetWordE", renderer), stored) << value;
    }
    Call<void>("WeightedRenderer_SetWordF", renderer, 12u);
    EXPECT_EQ(Call<uint32_t>("WeightedRenderer_GetWordF", renderer), 12u);
    Call<void>("WeightedRenderer_SetWordJ", renderer, uint16_t{0xBEEF});
    EXPECT_EQ(Call<uint16_t>("WeightedRenderer_GetWordJ", renderer), 0xBEEF);
    Call<void>("WeightedRenderer_SetFlagI", renderer, true);
    EXPECT_EQ(renderer->flagI, 1);
    EXPECT_TRUE(Call<bool>("WeightedRenderer_GetFlagI", renderer));
}

}  // namespace
}  // namespace orrery
