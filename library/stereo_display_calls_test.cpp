// The stereo display entry points as scripts call them on a started
// library, on a display the engine made: settings and state through their
// handles, the overridable values, and objects answered as their wrappers.
#include <gtest/gtest.h>

#include "bindings/script7/stereo_display_bindings.h"
#include "display/stereo_display.h"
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

}  // namespace
}  // namespace orrery
