// What a host may hand the library, seen from a started library: without a
// host the entry points behind host-side hooks answer their neutral result;
// a host's hooks given through the configuration are the ones the entry
// points then reach, a name start-up does not know or a hook the library
// implements itself fails start-up; and the engine's managed methods are
// resolved from the managed side when it is attached.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bindings/gfx/format_script_entry_points.h"
#include "bindings/objects/platform_service_bindings.h"
#include "library/export_table.h"
#include "library/script_call_test_support.h"
#include "gfx/render_settings.h"
#include "scripting/runtime/script_runtime.h"
#include "scripting/script_methods.h"
#include "services/hooks/hook_registry.h"
#include "services/logging/log_report.h"
#include "simulation/sim_scene_queries.h"

namespace orrery {
namespace {

using HostSideHooksTest = ScriptCallTest;

// The forwarders reach nothing and answer zero; the selection module does
// not run, so its accessors do nothing.
TEST_F(HostSideHooksTest, WithoutAHostTheForwardersAnswerZeroAndNothingRuns) {
    int native = 0;
    void* object = &native;
    // The platform's objects as scripts get them: live, so the call path takes them.
    PlatformCapture capture(0, 0, nullptr);
    PlatformObject platformObject(0, 0);
    PlatformChannel* channel = PlatformChannelStandIn_Create();
    ExclusiveStream* stream = ExclusiveStreamStandIn_Create();
    CaptureFrame* frame = CaptureFrameStandIn_Create();
    ScriptObject* self = runtime->Keep(NewEntity(u"self"));
    ScriptObject* reference = runtime->Keep(runtime->NewObject(runtime->objectClass()));
    const struct {
        const char* name;
        int64_t answer;
    } kForwarders[] = {
        {"ServiceContext_Forward", Call<int64_t>("ServiceContext_Forward", int64_t{7})},
        {"PlatformChannel_ForwardB", Call<int64_t>("PlatformChannel_ForwardB", channel, int64_t{7})},
        {"ExclusiveStream_ForwardC", Call<int64_t>("ExclusiveStream_ForwardC", stream, int64_t{7})},
        {"PlatformCapture_ForwardD", Call<int64_t>("PlatformCapture_ForwardD", &capture, int64_t{7})},
        {"CaptureFrame_ForwardE", Call<int64_t>("CaptureFrame_ForwardE", frame, int64_t{7})},
        {"PlatformObject_ForwardF", Call<int64_t>("PlatformObject_ForwardF", &platformObject, int64_t{7})},
        {"ManagedRefCall_C", Call<int32_t>("ManagedRefCall_C", object, reference, 1, 2)},
        {"WrappedObject_ForwardFirst", Call<int32_t>("WrappedObject_ForwardFirst", self, 7)},
        {"WrappedObject_ForwardSecond", Call<int32_t>("WrappedObject_ForwardSecond", self, 7)},
        {"WrappedObject_ForwardThird", Call<int32_t>("WrappedObject_ForwardThird", self, 7)},
        {"DeviceSetting_ForwardFirst", Call<int32_t>("DeviceSetting_ForwardFirst", 3, 4)},
        {"DeviceSetting_ForwardSecond", Call<int32_t>("DeviceSetting_ForwardSecond", 3, 4)},
        {"CyclingSelection_GetSetting", Call<uint32_t>("CyclingSelection_GetSetting")},
        {"CyclingSelection_GetFlagA", Call<uint8_t>("CyclingSelection_GetFlagA")},
    };
    for (const auto& forwarder : kForwarders) EXPECT_EQ(forwarder.answer, 0) << forwarder.name;
    PlatformChannelStandIn_Destroy(channel);
    ExclusiveStreamStandIn_Destroy(stream);
    CaptureFrame_Destroy(frame);

    const std::u16string text = u"dropped";
    ScriptStringView view = View(text);
    LogCapture log;
    Call<void>("ManagedRefCall_A", object, reference);
    Call<void>("ManagedRefCall_B", object, reference, 5);
    Call<void>("WrappedObject_ForwardText", self, &view);
    Call<void>("DeviceSetting_ForwardWithMode", 1, true);
    Call<void>("CyclingSelection_BeginTrue");
    Call<void>("CyclingSelection_Step", 1);
    Call<void>("CyclingSelection_SetSetting", 9u);
    EXPECT_EQ(Call<uint32_t>("CyclingSelection_GetSetting"), 0u);
    EXPECT_EQ(log.Count(), 0u);
}

// Without the platform's capture service a capture is not made: one line
// says so and the script gets null. In mode 1 a zero entry of the device
// table stays zero without the light side.
TEST_F(HostSideHooksTest, WithoutAHostCaptureAnswersNullAndTheTableItsOwnEntry) {
    {
        LogCapture log;
        EXPECT_EQ(Call<void*>("PlatformCapture_Create", true, static_cast<ScriptObject*>(nullptr)), nullptr);
        EXPECT_EQ(log.Count(), 1u);
        EXPECT_TRUE(log.Contains("not available"));
    }
    RenderSettingsRecord settings{1};
    RenderSettingsRecord* saved = g_globalRenderSettings;
    g_globalRenderSettings = &settings;
    EXPECT_EQ(DeviceTable_Lookup(2, true), 0);
    EXPECT_EQ(DeviceTable_Lookup(1, true), 5);
    g_globalRenderSettings = saved;
}

int32_t HostSum(int32_t a, int32_t b) { return a + b; }
int32_t HostProduct(int32_t a, int32_t b) { return a * b; }
void HostPrepare() {}

class HostConfiguredHooksTest : public ::testing::Test {
protected:
    void TearDown() override {
        table->shutdown();
        g_scriptRuntime.ScriptRuntime_RegisterInternalCall = nullptr;
    }
    int Start(const std::vector<OrreryHook>& hooks) {
        OrreryConfiguration configuration{};
        configuration.size = sizeof configuration;
        configuration.hooks = hooks.data();
        configuration.hookCount = hooks.size();
        return table->initialise(&configuration);
    }
    const OrreryExportTable* table = orrery_GetExportTable();
};

// The host's hooks are in place once start-up is done: a host-side field
// the entry point reaches, the later of two for one field, and a field of a
// stand-in, which the host's replaces.
TEST_F(HostConfiguredHooksTest, TheHostsHooksAreTheOnesTheEntryPointsReach) {
    ASSERT_EQ(Start({{"ScriptForwardTarget", "plainFirst", reinterpret_cast<const void*>(&HostProduct)},
                     {"ScriptForwardTarget", "plainFirst", reinterpret_cast<const void*>(&HostSum)},
                     {"SimQueryHooks", "prepare", reinterpret_cast<const void*>(&HostPrepare)}}),
              ORRERY_OK);
    const OrreryScriptHost* host = table->attachScriptRuntime();
    ASSERT_NE(host, nullptr);
    const uint64_t arguments[] = {2, 3};
    int32_t result = 0;
    EXPECT_EQ(host->callEntryPoint("DeviceSetting_ForwardFirst", arguments, 2, &result, sizeof result), nullptr);
    EXPECT_EQ(result, 5);
    EXPECT_EQ(host->callEntryPoint("DeviceSetting_ForwardSecond", arguments, 2, &result, sizeof result), nullptr);
    EXPECT_EQ(result, 0) << "a field the host did not give keeps the neutral answer";
    EXPECT_EQ(SimQuery_Prepare->prepare, &HostPrepare);
    table->shutdown();
    EXPECT_EQ(g_scriptForwardTarget->plainFirst, nullptr) << "shutdown takes the host's hooks out";

    ASSERT_EQ(table->initialise(nullptr), ORRERY_OK);
    EXPECT_EQ(g_scriptForwardTarget->plainFirst, nullptr) << "a later start-up without them has none";
    EXPECT_NE(SimQuery_Prepare->prepare, &HostPrepare);
}

// A hook start-up cannot place is the host's mistake, said in one line; the
// library stays down and starts cleanly afterwards.
TEST_F(HostConfiguredHooksTest, AHookStartUpCannotPlaceFailsStartUp) {
    // Any field the library sets itself serves as one a host may not replace.
    const HookBoundary* own = nullptr;
    const char* ownField = nullptr;
    for (const HookBoundary* b = HookRegistry_First(); b != nullptr && own == nullptr; b = b->Next())
        for (const HookField& field : b->Fields())
            if (!field.optional && !field.standIn) {
                own = b;
                ownField = field.name;
                break;
            }
    ASSERT_NE(own, nullptr);
    const struct {
        const char* boundary;
        const char* field;
        const char* reason;
    } kRefused[] = {
        {"NoSuchHooks", "plainFirst", "no hook boundary"},
        {"ScriptForwardTarget", "noSuchField", "no field"},
        {nullptr, nullptr, "no hook boundary"},
        {own->Name(), ownField, "implements it itself"},
    };
    for (const auto& refused : kRefused) {
        SCOPED_TRACE(refused.reason);
        LogCapture log;
        EXPECT_EQ(Start({{refused.boundary, refused.field, reinterpret_cast<const void*>(&HostSum)}}),
                  ORRERY_STARTUP_FAILED);
        EXPECT_EQ(log.Count(), 1u);
        EXPECT_TRUE(log.Contains(refused.reason));
    }
    EXPECT_EQ(HookRegistry_Find("ScriptForwardTarget")->FirstSet(), nullptr) << "the failed start-up left nothing";
    EXPECT_EQ(table->initialise(nullptr), ORRERY_OK);
}

// Attaching the managed side fills the engine's method table from its
// engine-callbacks class; a method the scripts give runs where the engine
// calls it, and detaching empties the table.
TEST_F(HostSideHooksTest, AttachingTheManagedSideResolvesTheEngineMethods) {
    ScriptClass* callbacks = runtime->FindClass(kScriptMethodsImage, kScriptMethodsNamespace, kScriptMethodsClass);
    ASSERT_NE(callbacks, nullptr);
    for (int32_t i = 0; i < kEngineScriptMethodCount; ++i) {
        const char* name = ScriptMethods_Name(static_cast<EngineScriptMethod>(i));
        EXPECT_EQ(ScriptMethods_Get()->methods[i], runtime->FindMethod(callbacks, name)) << name;
        EXPECT_NE(ScriptMethods_Get()->methods[i], nullptr) << name;
    }
    table->shutdown();
    for (ScriptMethod* method : ScriptMethods_Get()->methods) EXPECT_EQ(method, nullptr);
    ASSERT_EQ(table->initialise(nullptr), ORRERY_OK);
    for (ScriptMethod* method : ScriptMethods_Get()->methods) EXPECT_EQ(method, nullptr) << "not before attach";
    host = table->attachScriptRuntime();
    runtime = StandInRuntime::Current();
    EXPECT_NE(ScriptMethods_Get()->methods[kScriptMethodCameraPreCull], nullptr);
}

}  // namespace
}  // namespace orrery
