#include "bindings/components/multi_module/module_binding_frame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "objects/identity/change_notification.h"
#include "scripting/runtime/script_runtime.h"
#include "services/hooks/change_tracking.h"

namespace orrery {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
std::vector<std::string>* g_seen = nullptr;

// Fields of the shapes the main module does not use, placed on spare fields
// of the component; each names the module block whose writes it opens.
struct FloatIn05 {
    using Block = ModuleBlock05;
    static float* In(MultiModuleComponent* c) { return &c->settings->main.rate; }
};
struct ByteIn06 {
    using Block = ModuleBlock06;
    static uint8_t* In(MultiModuleComponent* c) { return &c->settings->main.flagA; }
};
struct PairIn06 {
    using Block = ModuleBlock06;
    static float* In(MultiModuleComponent* c) { return c->mainBlock->range; }
};
struct ValueIn09 {
    using Block = ModuleBlock09;
    static ModuleValue32* In(MultiModuleComponent* c) { return &c->settings->main.valueE; }
};
struct IdIn02 {
    using Block = ModuleBlock02;
    static int32_t* In(MultiModuleComponent* c) { return &c->mainBlock->objectId; }
    static int32_t* Cache(MultiModuleComponent* c) { return &c->mainBlock->modeE; }
};

class ModuleBindingFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_seen = &seen;
        engine.Edit().sync = [](MultiModuleComponent*, int32_t a) { g_seen->push_back("sync" + std::to_string(a)); };
        engine.Edit().checkLive = [](MultiModuleComponent* c) {
            g_seen->push_back("live");
            EXPECT_EQ(c->mainBlock->modeE, 99) << "the cache is cleared after the live check";
            return true;
        };
        tracking.Edit().dispatch = [](void*, uint32_t) { g_seen->push_back("dispatch"); };
        savedRange = ChangeTrackedClassRange;
        ChangeTrackedClassRange = {Object_ClassIndex(&component), 1};
        ChangeTrackingEnabled = 1;
        NativeToManagedObject(&accessor.component, &component);
        component.mainBlock->modeE = 99;
    }
    void TearDown() override {
        ChangeTrackingEnabled = 0;
        ChangeTrackedClassRange = savedRange;
        g_seen = nullptr;
    }

    StandInRuntime runtime;
    ScopedHooks<MultiModuleEngine> engine{g_multiModuleEngine, MultiModuleEngine{}};
    ScopedHooks<ChangeTrackingHooks> tracking{g_changeTrackingHooks, ChangeTrackingHooks{}};
    ClassIndexRange savedRange{};
    std::vector<std::string> seen;
    MultiModuleComponent component{1};
    ModuleAccessor accessor{};
};

using Seen = std::vector<std::string>;

TEST_F(ModuleBindingFrameTest, ScalarShapesClampAndTheirBlocksSyncByModule) {
    struct Case {
        void (*set)(ModuleAccessor*, float);
        float given;
        float stored;
    };
    const Case cases[] = {
        {&ModuleSet_FloatMin<FloatIn05, 1.0f>, -3.0f, 1.0f},
        {&ModuleSet_FloatMin<FloatIn05, 1.0f>, 5.0f, 5.0f},
        {&ModuleSet_FloatMin<FloatIn05, 0.0f>, -0.0f, -0.0f},
        {&ModuleSet_Float<FloatIn05>, -7.0f, -7.0f},
        {&ModuleSet_FloatClamp<FloatIn05, -1.0f, 1.0f>, 3.0f, 1.0f},
    };
    for (const Case& c : cases) {
        seen.clear();
        c.set(&accessor, c.given);
        EXPECT_EQ(component.settings->main.rate, c.stored) << c.given;
        EXPECT_EQ(std::signbit(component.settings->main.rate), std::signbit(c.stored)) << c.given;
        EXPECT_EQ(seen, (Seen{"sync1", "dispatch", "live"})) << "module 05 synchronises with 1";
    }
    ModuleSet_FloatMin<FloatIn05, 1.0f>(&accessor, kNaN);
    EXPECT_TRUE(std::isnan(component.settings->main.rate));
    EXPECT_EQ(ModuleGet_FloatToInt<FloatIn05>(&accessor), 0) << "NaN has no integer";
    for (const auto& [value, truncated] : {std::pair{-2.7f, -2}, {2.9f, 2}, {1e20f, 0}, {-1e20f, 0}}) {
        component.settings->main.rate = value;
        EXPECT_EQ(ModuleGet_FloatToInt<FloatIn05>(&accessor), truncated) << value;
    }
    EXPECT_EQ(ManagedToNativeObject(accessor.component), &component) << "the accessor names the wrapper again";
}

TEST_F(ModuleBindingFrameTest, EnumBoolsAndRaisedPairs) {
    struct Case {
        int32_t given;
        uint8_t stored;
    };
    for (const Case& c : {Case{1, 1}, Case{2, 0}, Case{0x101, 0}, Case{0, 0}, Case{-1, 0}}) {
        ModuleSet_EnumBool<ByteIn06>(&accessor, c.given);
        EXPECT_EQ(component.settings->main.flagA, c.stored) << c.given;
    }
    component.settings->main.flagA = 7;
    EXPECT_EQ(ModuleGet_EnumBool<ByteIn06>(&accessor), 1);
    seen.clear();
    const float pair[2] = {-1.0f, kNaN};
    ModuleSet_Vec2Min<PairIn06>(&accessor, pair);
    EXPECT_EQ(seen, (Seen{"sync0", "dispatch", "live"}));
    EXPECT_EQ(component.mainBlock->range[0], 0.0f);
    EXPECT_TRUE(std::isnan(component.mainBlock->range[1]));
}

TEST_F(ModuleBindingFrameTest, ValueShapesRaiseToZeroAndNotifyPerOpening) {
    const ManagedModuleValue negative{3, 1.0f, nullptr, nullptr, -2.0f, -1.0f};
    seen.clear();
    ModuleSet_Mv<ValueIn09, &ModuleValue_RaiseToZero>(&accessor, &negative);
    EXPECT_EQ(seen, (Seen{"sync1", "dispatch", "sync1", "dispatch", "live"}));
    const ModuleValue32& value = component.settings->main.valueE;
    EXPECT_EQ(value.second, 0.0f);
    EXPECT_EQ(value.first, 0.0f);
    EXPECT_EQ(value.flags & 1, 0) << "refreshed before constant A is raised";

    ModuleSet_MvScalar<ValueIn09, &ModuleValue_RaiseToZero>(&accessor, kNaN);
    EXPECT_TRUE(std::isnan(value.second));
    EXPECT_EQ(value.flags & 1, 0);
    seen.clear();
    ModuleSet_MvScalar<ValueIn09>(&accessor, 0.0f);
    EXPECT_EQ(seen, (Seen{"sync1", "dispatch", "sync1", "dispatch", "live"}));
    EXPECT_EQ(value.flags & 1, 1);
    const ManagedModuleValue curve{1, 2.0f, nullptr, reinterpret_cast<AnimationCurve*>(0x40), 0.0f, 0.0f};
    component.settings->main.valueE.flags = 0x8001;
    ModuleSet_Mv<ValueIn09>(&accessor, &curve);
    EXPECT_EQ(value.flags, 0x8000) << "bit 0 from the derived flag, the other bits kept";
}

TEST_F(ModuleBindingFrameTest, ABlockMemberOpensItsBlockAndAnArrayIsItsFirstElement) {
    using Pair = ModuleField<&ModuleBlock09::property04>;
    using Value = ModuleField<&ModuleBlock09::property02>;
    static_assert(std::is_same_v<Pair::Block, ModuleBlock09>);
    EXPECT_EQ(Pair::In(&component), &component.settings->block09.property04[0]);
    EXPECT_EQ(Value::In(&component), &component.settings->block09.property02);

    seen.clear();
    const float pair[2] = {-1.0f, 2.0f};
    ModuleSet_Vec2Min<Pair>(&accessor, pair);
    EXPECT_EQ(seen, (Seen{"sync1", "dispatch", "live"})) << "module 09 synchronises with 1";
    EXPECT_EQ(component.settings->block09.property04[0], 0.0f);
    EXPECT_EQ(component.settings->block09.property04[1], 2.0f);

    component.settings->block09.property02.second = 3.5f;
    EXPECT_EQ(ModuleGet_MvScalar<Value>(&accessor), 3.5f);
    ModuleAccessor none{};
    EXPECT_EQ(ModuleGet_MvScalar<Value>(&none), 0.0f) << "no component reads as 0";
}

TEST_F(ModuleBindingFrameTest, ObjectIdIsStoredThenTheGroupCacheCleared) {
    component.instanceId = 0;
    seen.clear();
    ModuleSet_ObjRef<IdIn02>(&accessor, static_cast<ScriptObject*>(nullptr));
    EXPECT_EQ(seen, (Seen{"sync0", "dispatch", "live", "sync0", "dispatch"}));
    EXPECT_EQ(component.mainBlock->objectId, 0);
    EXPECT_EQ(component.mainBlock->modeE, 0);
    EXPECT_EQ(ModuleGet_ObjRef<IdIn02>(&accessor), nullptr);
    component.mainBlock->objectId = 0x7FFFFF00;  // never registered
    EXPECT_EQ(ModuleGet_ObjRef<IdIn02>(&accessor), nullptr);
}

}  // namespace
}  // namespace orrery
