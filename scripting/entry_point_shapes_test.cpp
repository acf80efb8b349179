#include "scripting/entry_point_shapes.h"

#include <gtest/gtest.h>

#include <new>
#include <string>

#include "core/memory/memory_label.h"
#include "objects/types/class_record.h"
#include "objects/identity/instance_id_map.h"
#include "scripting/binding_table.h"
#include "scripting/runtime/script_runtime.h"
#include "services/change_tracking.h"

namespace orrery {
namespace {

ClassRecord g_holderClass{nullptr, nullptr, "ShapeHolder", "", "", 21, 0, 1, 1, {}, {}, nullptr, 0};
class Holder : public EngineObject {
public:
    explicit Holder(uint16_t label) : EngineObject(label) {}
    const ClassRecord* ClassDescriptor() const override { return &g_holderClass; }
    int32_t reference = 0;
    uint8_t flag = 0;
};

uint32_t g_flags = kChangeFlagTracked;
int g_dirty = 0;

class EntryPointShapesTest : public ::testing::Test {
protected:
    void SetUp() override {
        IdentityTables_Init();
        runtime.DefineClass("Orrery", "Orrery", "ShapeHolder", runtime.engineObjectClass());
        ChangeTrackingHooks tracking;
        tracking.flags = [](void*) { return &g_flags; };
        tracking.markDirty = [](void*, uint32_t) { ++g_dirty; };
        ChangeTracking_SetHooks(&tracking);
        g_dirty = 0;
    }
    void TearDown() override {
        ChangeTracking_SetHooks(nullptr);
        ChangeTrackingEnabled = 0;
        IdentityTables_Shutdown();
    }
    StandInRuntime runtime;
};

TEST_F(EntryPointShapesTest, ReferencesAndPropertiesStoreThenNotifyOnlyWhenTrackingIsOn) {
    Holder owner(40);
    Holder* target = new (MemoryLabel_Allocate(sizeof(Holder), 8, 40, __FILE__, __LINE__)) Holder(40);
    Object_RegisterNewInstance(target);
    ScriptObject* wrapper = Script_ObjectFromId(target->instanceId);
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(Script_ObjectFromId(target->instanceId), wrapper);  // the cached wrapper
    EXPECT_EQ(Script_ObjectFromId(0), nullptr);

    g_dirty = 0;  // whatever registration noticed
    Script_StoreReference(&owner, owner.reference, wrapper);
    EXPECT_EQ(owner.reference, target->instanceId);
    EXPECT_EQ(g_dirty, 0);  // tracking off
    ChangeTrackingEnabled = 1;
    Script_StoreReference(&owner, owner.reference, nullptr);
    EXPECT_EQ(owner.reference, 0);
    Script_StoreTracked(&owner, owner.flag, Script_NormaliseBool(0x200));  // low byte clear: false
    EXPECT_EQ(owner.flag, 0);
    EXPECT_EQ(g_dirty, 2);
    Object_Destroy(target);
}

TEST_F(EntryPointShapesTest, StructByReferenceWritesBackOnlyWithItsFlagAndAManagedStruct) {
    struct Native {
        int32_t value = 7;  // the default the conversion starts from
    };
    struct Managed {
        int32_t value;
    };
    const auto in = [](Native* native, const Managed* managed) { native->value += managed->value; };
    const auto out = [](Managed* managed, const Native* native) { managed->value = native->value; };
    Managed managed{5};
    {
        StructHolder<Native, Managed> holder(&managed, in);
        EXPECT_EQ(holder.native.value, 12);
        holder.native.value = 30;
        holder.Finish(out);
    }
    EXPECT_EQ(managed.value, 30);
    StructHolder<Native, Managed> kept(&managed, in);
    kept.native.value = 99;
    kept.writeBack = false;
    kept.Finish(out);
    EXPECT_EQ(managed.value, 30);
    StructHolder<Native, Managed> none(nullptr, in);
    EXPECT_EQ(none.native.value, 7);
    none.Finish(out);  // nothing to write into
}

TEST_F(EntryPointShapesTest, ErrorPairRaisesWhatTheBodyReportsAndPassesResultsOtherwise) {
    static const BindingEntry kCalls[] = {
        Binding(
            "Shapes::Ok", +[]() { return Script_CallWithErrorPair([](ScriptError*) { return 41 + 1; }); }),
        Binding(
            "Shapes::Fails",
            +[]() {
                return Script_CallWithErrorPair([](ScriptError* error) {
                    Script_MakeExceptionFromMessage(error, "reported");
                    return 0;
                });
            }),
        Binding(
            "Shapes::Argument", +[]() { Script_RaiseArgumentError("limit %d", 255); }),
    };
    for (const BindingEntry& entry : kCalls) runtime.RegisterInternalCall(entry.name, entry.function);
    auto ok = runtime.CallInternal<int>("Shapes::Ok");
    EXPECT_EQ(ok.exception, nullptr);
    EXPECT_EQ(ok.value, 42);
    auto fails = runtime.CallInternal<int>("Shapes::Fails");
    ASSERT_NE(fails.exception, nullptr);
    EXPECT_EQ(StandInRuntime::ExceptionMessage(fails.exception), "reported");
    auto argument = runtime.CallInternal<void>("Shapes::Argument");
    ASSERT_NE(argument.exception, nullptr);
    EXPECT_EQ(StandInRuntime::ExceptionMessage(argument.exception), "limit 255");
}

}  // namespace
}  // namespace orrery
