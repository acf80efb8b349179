/*
 * Drives the library as a host does, through the table orrery_GetExportTable returns, and checks
 * the results both through the table and in the engine's own globals: the graphics device, the
 * log, the entry-point registry and the script methods. A test hands initialise a configuration or
 * null, looks at what start-up installed, then shuts down and looks again. That state belongs to
 * the process, not to a test, so the tests rely on shutdown to undo it before the next one starts
 * up.
 */
#include "library/export_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "gfx/device/recording_device.h"
#include "scripting/script_methods.h"
#include "scripting/script_runtime_api.h"
#include "services/logging/log_report.h"
#include "services/names/entry_points.h"

namespace orrery {
namespace {

int Probe() { return 42; }

class ExportTableTest : public ::testing::Test {
protected:
    const OrreryExportTable* table = orrery_GetExportTable();
    // Runs after a failed ASSERT too, so the next test's initialise answers ORRERY_OK instead of
    // ORRERY_ALREADY_INITIALISED. Tests that shut down themselves, or never start up, rely on a
    // repeated shutdown doing nothing.
    void TearDown() override { table->shutdown(); }

    // Measures first, with no buffer and capacity 0, then writes. The capacity is length + 1
    // because the terminator counts towards it; it lands on the string's own terminator.
    std::string Describe() const {
        const size_t length = table->describe(nullptr, 0);
        std::string text(length, '\0');
        EXPECT_EQ(table->describe(text.data(), length + 1), length);
        return text;
    }
};

TEST_F(ExportTableTest, HeaderMatchesThisBuild) {
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->tableSize, sizeof(OrreryExportTable));
    EXPECT_EQ(table->tableVersion, ORRERY_EXPORT_TABLE_VERSION);
    EXPECT_STREQ(table->version(), ORRERY_VERSION);
    EXPECT_NE(table->attachScriptRuntime, nullptr);
    EXPECT_NE(table->runFrame, nullptr);
}

TEST_F(ExportTableTest, InitialiseRunsOnceAndShutdownUndoesIt) {
    EXPECT_EQ(table->initialise(nullptr), ORRERY_OK);
    EXPECT_EQ(table->initialise(nullptr), ORRERY_ALREADY_INITIALISED);
    EXPECT_NE(Describe().find("state: initialised"), std::string::npos);

    table->shutdown();
    table->shutdown();  // a second shutdown is harmless
    EXPECT_NE(Describe().find("state: not initialised"), std::string::npos);
    EXPECT_EQ(table->initialise(nullptr), ORRERY_OK);  // and start-up can run again
}

TEST_F(ExportTableTest, FindsRegisteredEntryPointsUntilShutdown) {
    ASSERT_EQ(table->initialise(nullptr), ORRERY_OK);
    // Counted after start-up, so the test holds however many entry points the library registers
    // itself.
    const size_t atStartup = EntryPoints_Count();
    {
        LogCapture log;  // a name nothing registered is reported
        EXPECT_EQ(table->findEntryPoint("Probe::Call"), nullptr);
        EXPECT_TRUE(log.Contains("Unable to find the native function 'Probe::Call'"));
    }
    ASSERT_TRUE(EntryPoints_Register("Probe::Call", reinterpret_cast<void*>(&Probe)));
    EXPECT_EQ(table->findEntryPoint("Probe::Call"), reinterpret_cast<void*>(&Probe));
    // The newline ends the number: without it, an expected 12 would also match a summary that says
    // 120.
    EXPECT_NE(Describe().find("entry points: " + std::to_string(atStartup + 1) + "\n"), std::string::npos);

    table->shutdown();
    {
        LogCapture log;
        EXPECT_EQ(table->findEntryPoint("Probe::Call"), nullptr);
    }
    EXPECT_EQ(EntryPoints_Count(), 0u);
}

// What a host's configuration saw, for the tests below.
struct HostSide {
    std::vector<std::string> logged;
    // Static because the configuration takes a plain function pointer; the HostSide comes back
    // through logContext. The file and line are dropped, so a report of kind 1 with the text "x"
    // is kept as "1 x".
    static void Log(void* context, int32_t kind, const char* message, const char*, int32_t) {
        static_cast<HostSide*>(context)->logged.push_back(std::to_string(kind) + " " + message);
    }
};
// Global because the register callback is given no context pointer. The test that uses it clears
// it before start-up and again at its end.
std::vector<std::string> g_boundNames;
void RecordBoundName(const char* name, void*) { g_boundNames.emplace_back(name); }

TEST_F(ExportTableTest, TheHostsDeviceAndLogSinkServeFromStartUpToShutdown) {
    RecordingGraphicsDevice device;
    HostSide host;
    OrreryConfiguration configuration{};
    configuration.size = sizeof configuration;
    configuration.graphicsDevice = &device;
    configuration.logSink = &HostSide::Log;
    configuration.logContext = &host;
    ASSERT_EQ(table->initialise(&configuration), ORRERY_OK);
    EXPECT_EQ(GetGraphicsDevice(), &device);
    LogReport_Simple("reported while started", __FILE__, __LINE__);
    // Comparing the whole list also shows that start-up sent nothing to the sink before this
    // report.
    EXPECT_EQ(host.logged, std::vector<std::string>{"1 reported while started"});

    // Shut down here rather than in TearDown, which runs only once the device and the host of this
    // test are gone; the library uses both until shutdown.
    table->shutdown();
    EXPECT_EQ(GetGraphicsDevice(), nullptr);
    LogCapture afterwards;  // the library's own handler is back
    LogReport_Simple("reported after shutdown", __FILE__, __LINE__);
    EXPECT_EQ(host.logged.size(), 1u);
    EXPECT_TRUE(afterwards.Contains("reported after shutdown"));
}

TEST_F(ExportTableTest, ADefaultConfigurationDrawsOnTheRecordingDevice) {
    // A host whose configuration ends before the device field gets the default.
    OrreryConfiguration shorter{};
    // Four bytes cover the size field alone. The device pointer set below lies past that, so it
    // must be ignored although it is not null.
    shorter.size = sizeof(uint32_t);
    RecordingGraphicsDevice ignored;
    shorter.graphicsDevice = &ignored;
    for (const OrreryConfiguration* configuration : {static_cast<const OrreryConfiguration*>(nullptr),
                                                     static_cast<const OrreryConfiguration*>(&shorter)}) {
        ASSERT_EQ(table->initialise(configuration), ORRERY_OK);
        EXPECT_NE(dynamic_cast<RecordingGraphicsDevice*>(GetGraphicsDevice()), nullptr);
        // Needed beside the cast above, because the ignored device is a RecordingGraphicsDevice as
        // well.
        EXPECT_NE(GetGraphicsDevice(), &ignored);
        EXPECT_NE(table->attachScriptRuntime(), nullptr);
        // Inside the loop, since the second configuration could not be started while the first
        // still ran.
        table->shutdown();
    }
}

// The host runtime's engine-callbacks class and its one method.
int g_hostCallbacksClass = 0;
// Only the addresses of these two integers matter: they stand for a class and a method as distinct
// non-null handles.
int g_hostPreCullMethod = 0;
ScriptClass* HostClassFromName(const char* image, const char* nameSpace, const char* name) {
    const bool callbacks = std::string(image) == kScriptMethodsImage &&
                           std::string(nameSpace) == kScriptMethodsNamespace && std::string(name) == kScriptMethodsClass;
    return callbacks ? reinterpret_cast<ScriptClass*>(&g_hostCallbacksClass) : nullptr;
}
ScriptMethod* HostFindMethod(ScriptClass* klass, const char* name) {
    return klass == reinterpret_cast<ScriptClass*>(&g_hostCallbacksClass) && std::string(name) == "OnPreCull"
               ? reinterpret_cast<ScriptMethod*>(&g_hostPreCullMethod)
               : nullptr;
}

TEST_F(ExportTableTest, AHostsRuntimeIsBoundWithEveryEntryPointAndClearedAtShutdown) {
    ScriptRuntimeApi api{};
    api.ScriptRuntime_RegisterInternalCall = &RecordBoundName;
    api.ScriptRuntime_ClassFromName = &HostClassFromName;
    api.ScriptRuntime_ClassFindMethod = &HostFindMethod;
    OrreryConfiguration configuration{};
    configuration.size = sizeof configuration;
    configuration.scriptRuntime = &api;
    g_boundNames.clear();
    // The api is a local, so this test too shuts down before it returns.
    ASSERT_EQ(table->initialise(&configuration), ORRERY_OK);
    EXPECT_EQ(table->attachScriptRuntime(), nullptr);  // the stand-in stays out
    // At least as many, not exactly: the runtime may be handed more names than the registry
    // counts.
    EXPECT_GE(g_boundNames.size(), EntryPoints_Count());
    EXPECT_NE(std::find(g_boundNames.begin(), g_boundNames.end(), "Transform_SetParent"), g_boundNames.end());
    // The engine's managed methods come from the host's runtime: the one it
    // has, and none for the ones it lacks.
    EXPECT_EQ(ScriptMethods_Get()->methods[kScriptMethodCameraPreCull],
              reinterpret_cast<ScriptMethod*>(&g_hostPreCullMethod));
    // HostFindMethod answers null for names other than OnPreCull, so this slot stays empty.
    EXPECT_EQ(ScriptMethods_Get()->methods[kScriptMethodProbeEvent], nullptr);
    table->shutdown();
    EXPECT_EQ(g_scriptRuntime.ScriptRuntime_RegisterInternalCall, nullptr);
    EXPECT_EQ(ScriptMethods_Get()->methods[kScriptMethodCameraPreCull], nullptr);
    g_boundNames.clear();
}

TEST_F(ExportTableTest, DescribeTruncatesLikeSnprintf) {
    const size_t length = table->describe(nullptr, 0);
    // The text must be longer than the buffer, or nothing would be cut off and the checks below
    // would prove nothing.
    ASSERT_GT(length, 8u);
    char small[8];
    EXPECT_EQ(table->describe(small, sizeof small), length);
    EXPECT_EQ(std::string(small), "Orrery ");  // seven characters and the terminator
}

}  // namespace
}  // namespace orrery
