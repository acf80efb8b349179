// The environment entry points as scripts call them on a started library:
// the scene settings block, and the provider with and without one installed.
#include <gtest/gtest.h>

#include <cstdint>
#include <new>
#include <string>

#include "core/memory/memory_label.h"
#include "library/script_call_test_support.h"
#include "render/lighting/environment_provider.h"
#include "render/lighting/global_render_settings.h"
#include "scripting/managed_arrays.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

class FakeProvider : public EnvironmentProvider {
public:
    void SetVector(int32_t value, float x, float, float, float w) override {
        vectorValue = value;
        vectorX = x;
        vectorW = w;
    }
    int32_t FaceSize() override { return faceSize; }
    bool SetFaceData(const LabeledArray<float>& faces) override {
        received = faces.count;
        return accept;
    }
    bool GetFlagA() override { return flagA; }
    bool GetFlagB() override { return true; }
    bool GetFlagC() override { return flagC; }
    void SetFlagA(bool on) override { flagA = on; }
    void SetFlagC(bool on) override { flagC = on; }
    int32_t GetInteger() override { return 17; }
    void Refresh() override { ++refreshes; }

    int32_t faceSize = 2;
    bool accept = true;
    uint64_t received = 0;
    int32_t vectorValue = 0;
    float vectorX = 0.0f, vectorW = 0.0f;
    bool flagA = false, flagC = false;
    int refreshes = 0;
};

class EnvironmentCallsTest : public ScriptCallTest {
protected:
    void TearDown() override {
        EnvironmentProvider_Install(nullptr);
        ScriptCallTest::TearDown();
    }
    ScriptObject* Floats(uint32_t n) { return runtime->NewArray(runtime->singleClass(), n); }
};

TEST_F(EnvironmentCallsTest, NegativeSceneIntegersAreLoggedAndStoredAsZero) {
    Call<void>("SceneSettings_SetInteger", int32_t{12});
    EXPECT_EQ(Call<int32_t>("SceneSettings_GetInteger"), 12);
    LogCapture log;
    Call<void>("SceneSettings_SetInteger", int32_t{-1});
    EXPECT_EQ(Call<int32_t>("SceneSettings_GetInteger"), 0);
    ASSERT_EQ(log.Count(), 1u);
    const LogCapture::Entry entry = log.Entries()[0];
    EXPECT_EQ(entry.line, 50);
    EXPECT_EQ(entry.kind, kLogKindValueWarning);
    EXPECT_NE(entry.message.find("2147483647"), std::string::npos) << entry.message;
    EXPECT_NE(entry.message.find("-1"), std::string::npos) << entry.message;
    Call<void>("SceneSettings_SetFloat", 2.5f);
    EXPECT_EQ(Call<float>("SceneSettings_GetFloat"), 2.5f);
}

TEST_F(EnvironmentCallsTest, ProviderEntryPointsAreHarmlessWithoutAProvider) {
    ASSERT_EQ(EnvironmentProvider_Get(), nullptr);
    const float v[4] = {1, 2, 3, 4};
    Call<void>("EnvironmentProvider_SetVector", int32_t{3}, v);
    Call<void>("EnvironmentProvider_SetFaceData", Floats(5));
    Call<void>("EnvironmentProvider_SetFaceData", static_cast<ScriptObject*>(nullptr));
    EXPECT_FALSE(Call<bool>("EnvironmentProvider_GetFlagA"));
    EXPECT_FALSE(Call<bool>("EnvironmentProvider_GetFlagB"));
    EXPECT_FALSE(Call<bool>("EnvironmentProvider_GetFlagC"));
    Call<void>("EnvironmentProvider_SetFlagA", uint8_t{1});
    Call<void>("EnvironmentProvider_SetFlagC", uint8_t{1});
    EXPECT_EQ(Call<int32_t>("EnvironmentProvider_GetInteger"), 0);
    Call<void>("GlobalRenderSettings_RefreshEnvironment");
}

TEST_F(EnvironmentCallsTest, FaceDataMustHoldSixSquareFacesOfFourFloats) {
    FakeProvider provider;
    EnvironmentProvider_Install(&provider);
    Call<void>("EnvironmentProvider_SetFaceData", Floats(96));
    EXPECT_EQ(provider.received, 96u);
    provider.received = 0;
    EXPECT_EQ(RaisedClass("EnvironmentProvider_SetFaceData", Floats(95)), "System.ArgumentException");
    EXPECT_EQ(provider.received, 0u);
    EXPECT_NE(Raised("EnvironmentProvider_SetFaceData", Floats(95)).find("96"), std::string::npos);
    provider.accept = false;
    EXPECT_EQ(RaisedClass("EnvironmentProvider_SetFaceData", Floats(96)), "System.ArgumentException");
    EXPECT_EQ(provider.received, 96u);
}

TEST_F(EnvironmentCallsTest, ProviderCallsReachTheInstalledProvider) {
    FakeProvider provider;
    EnvironmentProvider_Install(&provider);
    const float v[4] = {1, 2, 3, 4};
    Call<void>("EnvironmentProvider_SetVector", int32_t{3}, v);
    EXPECT_EQ(provider.vectorValue, 3);
    EXPECT_EQ(provider.vectorX, 1.0f);
    EXPECT_EQ(provider.vectorW, 4.0f);
    Call<void>("EnvironmentProvider_SetFlagA", uint8_t{2});
    EXPECT_TRUE(provider.flagA);
    EXPECT_TRUE(Call<bool>("EnvironmentProvider_GetFlagA"));
    EXPECT_TRUE(Call<bool>("EnvironmentProvider_GetFlagB"));
    Call<void>("EnvironmentProvider_SetFlagC", uint8_t{1});
    EXPECT_TRUE(Call<bool>("EnvironmentProvider_GetFlagC"));
    EXPECT_EQ(Call<int32_t>("EnvironmentProvider_GetInteger"), 17);
    Call<void>("GlobalRenderSettings_RefreshEnvironment");
    EXPECT_EQ(provider.refreshes, 1);
}

TEST_F(EnvironmentCallsTest, RefreshTakesTheSourcesCoefficientsWhenItComputesThem) {
    GlobalRenderSettings* settings = g_currentGlobalRenderSettings;
    ASSERT_NE(settings, nullptr);
    FakeProvider provider;
    EnvironmentProvider_Install(&provider);
    const int32_t savedSource = settings->environmentObject;
    const int32_t savedMode = settings->ambientMode;
    settings->ambientMode = kAmbientModeEnvironment;
    settings->environmentObject = settings->instanceId;  // any object that resolves
    ScopedHooks<EnvironmentSourceHooks> host(g_environmentSourceHooks);
    host.Edit().computeCoefficients = [](int32_t, float out[28]) {
        for (int i = 0; i < 27; ++i) out[i] = 0.25f + static_cast<float>(i);
        return true;
    };
    Call<void>("GlobalRenderSettings_RefreshEnvironment");
    EXPECT_EQ(settings->environmentCoefficients[0], 0.25f);
    EXPECT_EQ(settings->environmentCoefficients[26], 26.25f);
    EXPECT_EQ(provider.refreshes, 1);

    // Another mode recomputes from the settings and leaves the stored set.
    settings->ambientMode = kAmbientModeFlat;
    host.Edit().computeCoefficients = [](int32_t, float out[28]) {
        out[0] = 9.0f;
        return true;
    };
    Call<void>("GlobalRenderSettings_RefreshEnvironment");
    EXPECT_EQ(settings->environmentCoefficients[0], 0.25f);
    EXPECT_EQ(provider.refreshes, 2);
    settings->environmentObject = savedSource;
    settings->ambientMode = savedMode;
}

// What the source-float service reads: the float of the one object the test
// made a source.
EngineObject* g_floatSource = nullptr;
bool ReadSourceFloat(EngineObject* source, float* out) {
    if (source != g_floatSource) return false;
    *out = 0.25f;
    return true;
}

TEST_F(EnvironmentCallsTest, SourceFloatIsTheSelectedSourcesElseTheDefaultSources) {
    SceneSettingsRecord* record = SceneSettings_Get();
    const SceneSettingsRecord saved = *record;
    auto* source = new (MemoryLabel_Allocate(sizeof(EngineObject), 8, 58, __FILE__, __LINE__)) EngineObject(58);
    Object_RegisterNewInstance(source);
    auto* other = new (MemoryLabel_Allocate(sizeof(EngineObject), 8, 58, __FILE__, __LINE__)) EngineObject(58);
    Object_RegisterNewInstance(other);
    g_floatSource = source;
    const int32_t destroyedId = [] {
        auto* gone = new (MemoryLabel_Allocate(sizeof(EngineObject), 8, 58, __FILE__, __LINE__)) EngineObject(58);
        Object_RegisterNewInstance(gone);
        const int32_t id = gone->instanceId;
        Object_Destroy(gone);
        return id;
    }();
    struct Case {
        int32_t sourceId;
        bool serviceInstalled;
        float answer;
    };
    const Case cases[] = {
        {source->instanceId, true, 0.25f},
        {source->instanceId, false, kEnvironmentDefaultSourceFloat},  // nothing reads sources
        {other->instanceId, true, kEnvironmentDefaultSourceFloat},    // a source without the float
        {destroyedId, true, kEnvironmentDefaultSourceFloat},
        {0, true, kEnvironmentDefaultSourceFloat},
    };
    ScopedHooks<EnvironmentSourceHooks> host(g_environmentSourceHooks);
    for (const Case& c : cases) {
        host.Edit().sourceFloat = c.serviceInstalled ? ReadSourceFloat : nullptr;
        record->sourceObjectId = c.sourceId;
        EXPECT_EQ(Call<float>("Environment_GetSourceFloat"), c.answer) << c.sourceId << " " << c.serviceInstalled;
    }

    // The forwarder prepares the current block, as each access does.
    record->current = nullptr;
    Call<void>("Environment_Forward");
    EXPECT_EQ(record->current, &record->own);
    *record = saved;
    if (saved.current == &saved.own) record->current = &record->own;
    Object_Destroy(source);
    Object_Destroy(other);
}

}  // namespace
}  // namespace orrery
