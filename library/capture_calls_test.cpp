// The capture group's entry points as scripts call them on a started
// library: floor, the restricted object reference, the view fitted to the
// screen, the bit masks and the four-float value.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "bindings/script7/capture_bindings.h"
#include "gfx/targets/screen_manager.h"
#include "library/script_call_test_support.h"
#include "objects/identity/change_notification.h"
#include "scripting/native_object_wrapper.h"
#include "services/hooks/change_tracking.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

int g_notified = 0;
uint32_t g_flags = kChangeFlagTracked;

class CaptureCallsTest : public ScriptCallTest {
protected:
    void SetUp() override {
        ScriptCallTest::SetUp();
        entity = runtime->Keep(NewEntity(u"camera rig"));
    }
    template <class T>
    T* Add(const char* type) {
        ScriptObject* wrapper = runtime->Keep(Call<ScriptObject*>("GameEntity_AddComponent", entity, Type(type)));
        return static_cast<T*>(ManagedToNativeObject(wrapper));
    }
    ScriptObject* entity = nullptr;
};

TEST_F(CaptureCallsTest, FloorRoundsDown) {
    for (const float value : {2.5f, -2.5f, 3.0f, -0.0f})
        EXPECT_EQ(Call<float>("FloorEntryPoint", value), std::floor(value)) << value;
    EXPECT_TRUE(std::isnan(Call<float>("FloorEntryPoint", std::numeric_limits<float>::quiet_NaN())));
}

TEST_F(CaptureCallsTest, TheReferenceTakesComponentsOnlyAndClearsForVanishedObjects) {
    auto* holder = Add<ObjectRefComponent>("ObjectRefComponent");
    auto* target = Add<Vector4Component>("Vector4Component");
    auto* other = Add<ViewComponent>("ViewComponent");
    auto* nativeEntity = static_cast<EngineObject*>(ManagedToNativeObject(entity));
    EXPECT_FALSE(Call<bool>("ObjectRefComponent_IsTarget", holder, static_cast<EngineObject*>(nullptr)))
        << "null is never the target, even with none stored";

    Call<void>("ObjectRefComponent_SetTarget", holder, static_cast<EngineObject*>(target));
    EXPECT_EQ(holder->target, target->instanceId);
    EXPECT_TRUE(Call<bool>("ObjectRefComponent_IsTarget", holder, static_cast<EngineObject*>(target)));
    EXPECT_FALSE(Call<bool>("ObjectRefComponent_IsTarget", holder, static_cast<EngineObject*>(other)));
    Call<void>("ObjectRefComponent_SetTarget", holder, nativeEntity);
    EXPECT_EQ(holder->target, target->instanceId) << "an entity is outside the accepted classes";
    Call<void>("ObjectRefComponent_SetTarget", holder, static_cast<EngineObject*>(nullptr));
    EXPECT_EQ(holder->target, 0);
    holder->target = 0x7FFFFF00;
    EXPECT_FALSE(Call<bool>("ObjectRefComponent_IsTarget", holder, static_cast<EngineObject*>(target)));
}

TEST_F(CaptureCallsTest, TheViewFitsTheScreenAndANullViewIsLogged) {
    auto* view = Add<ViewComponent>("ViewComponent");
    ScreenManager* screens = ScreenManager_Get();
    ASSERT_FALSE(screens->sizes.empty());
    screens->sizes.front() = {1280, 720};
    Call<void>("ViewComponent_FitScreen", view);
    EXPECT_EQ(view->view.rect[0], 0);
    EXPECT_EQ(view->view.rect[1], 0);
    EXPECT_EQ(view->view.rect[2], 1280);
    EXPECT_EQ(view->view.rect[3], 720);
    LogCapture log;
    Call<void>("ViewComponent_FitScreen", static_cast<ViewComponent*>(nullptr));
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_EQ(log.Entries()[0].line, 0x175);
    EXPECT_EQ(log.Entries()[0].kind, 1);
    ScreenManager_Reset();
}

TEST_F(CaptureCallsTest, MasksLeaveOutTheirExcludedIndicesAndOutOfRangeOnes) {
    struct Case {
        int32_t index;
        uint32_t except7, except3And4;
    };
    for (const Case& c : {Case{6, 0x40, 0x40}, Case{7, 0, 0x80}, Case{2, 4, 4}, Case{3, 8, 0}, Case{4, 0x10, 0},
                          Case{31, 0x80000000u, 0x80000000u}, Case{32, 0, 0}, Case{-1, 0, 0}, Case{INT32_MIN, 0, 0}}) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(Call<uint32_t>("MaskBit_FromIndexExcept7", c.index), c.except7);
        EXPECT_EQ(Call<uint32_t>("MaskBit_FromIndexExcept3And4", c.index), c.except3And4);
        EXPECT_EQ(Call<bool>("MaskBit_TestExcept7", 0xFFFFFFFFu, c.index), c.except7 != 0);
        EXPECT_EQ(Call<bool>("MaskBit_TestExcept3And4", 0xFFFFFFFFu, c.index), c.except3And4 != 0);
        EXPECT_FALSE(Call<bool>("MaskBit_TestExcept7", 0u, c.index));
    }
}

TEST_F(CaptureCallsTest, TheFourFloatValueNotifiesOnEverySet) {
    auto* component = Add<Vector4Component>("Vector4Component");
    ScopedHooks<ChangeTrackingHooks> tracking{g_changeTrackingHooks, ChangeTrackingHooks{}};
    tracking.Edit() = {[](void*) { return &g_flags; }, [](void*, uint32_t) { ++g_notified; },
                       [](void*, uint32_t) {}, nullptr, nullptr};
    ChangeTrackingEnabled = 1;
    g_notified = 0;
    const float value[4] = {1, -2, 3.5f, 0};
    for (int i = 0; i < 2; ++i) Call<void>("Vector4Component_Set", component, value);
    EXPECT_EQ(g_notified, 2) << "no comparison: the same value notifies again";
    float out[4] = {};
    Call<void>("Vector4Component_Get", component, out);
    EXPECT_EQ(out[2], 3.5f);
    EXPECT_EQ(out[1], -2.0f);
    ChangeTrackingEnabled = 0;
}

}  // namespace
}  // namespace orrery
