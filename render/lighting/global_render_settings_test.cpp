#include "render/lighting/global_render_settings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "core/memory/memory_label.h"
#include "core/numeric/numeric_conversions.h"
#include "gfx/device/global_constant_block.h"
#include "gfx/device/recording_device.h"
#include "gfx/texture_base.h"
#include "objects/identity/instance_id_map.h"
#include "render/camera/camera_render_path.h"
#include "render/lighting/lighting_module.h"
#include "render/lighting/probe_query.h"
#include "render/lighting/render_component_hooks.h"
#include "render/lighting/screen_item_draw.h"
#include "render/state/shader_globals.h"
#include "scripting/runtime/script_runtime.h"
#include "scripting/script_methods.h"
#include "gfx/textures/builtin_resources.h"
#include "core/graphics_settings.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

// Texture whose dimension the test picks: the reflection tests use 4 for a cube and 2 for a flat
// one. Elsewhere it serves as a plain engine object with an id. The 2 given to the base matches
// the label Register allocates with, and the two have to stay equal.
class DimensionTexture : public TextureBase {
public:
    DimensionTexture(int32_t d) : TextureBase(2), dimension(d) {}
    int32_t TextureDimension() const override { return dimension; }
    int32_t dimension;
};

class GlobalRenderSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Has to precede Register, which enters its objects into the identity tables.
        IdentityTables_Init();
        previousDevice = SetGraphicsDevice(&device);
        // Installed by address: tests write colourSpace.colorSpace later and the next apply sees
        // the new value without another install.
        GlobalSettings_Install(&colourSpace);
        settings = GlobalRenderSettings_Create(kGlobalRenderSettingsLabel);
        g_currentGlobalRenderSettings = settings;
        *ShaderGlobals_Get()->keywords = 0;
        // The block belongs to the device of this test, so the pointer is fetched after the device
        // is set and is good for one test.
        block = device.GetGlobalConstantBlock();
    }
    // The current pointer is cleared before the object behind it is destroyed, so it never
    // dangles. The method table is emptied because its entries belong to a runtime that a derived
    // fixture destroys after this function returns.
    void TearDown() override {
        g_currentGlobalRenderSettings = nullptr;
        Object_Destroy(settings);
        // The fixture owns what Register made; a test that destroyed such an object itself would
        // have it destroyed twice.
        for (EngineObject* o : registered) Object_Destroy(o);
        // Iterates by reference to a pointer, so the assignment clears the table entry and not a
        // local copy.
        for (ScriptMethod*& m : ScriptMethods_Get()->methods) m = nullptr;
        GlobalSettings_Install(nullptr);
        SetGraphicsDevice(previousDevice);
        g_defaultReflection = DefaultReflectionRecord{0, 1.0f};
    }
    // Objects are freed with their header's label.
    DimensionTexture* Register(int32_t dimension) {
        void* memory =
            MemoryLabel_Allocate(sizeof(DimensionTexture), alignof(DimensionTexture), 2, __FILE__, __LINE__);
        auto* object = new (memory) DimensionTexture(dimension);
        // Tests store object->instanceId in the settings' reference fields, so the object must be
        // registered before they read it.
        Object_RegisterNewInstance(object);
        registered.push_back(object);
        return object;
    }
    const float* Slot(int slot) { return GlobalConstantBlock_Vector(block, slot); }

    RecordingGraphicsDevice device;
    GraphicsDevice* previousDevice = nullptr;
    // Starts each test with an empty hook set. Tests that need a light list or a refresh counter
    // fill in a single hook through Edit().
    ScopedHooks<RenderComponentHooks> componentHooks{g_renderComponentHooks, {}};
    // Zero-initialised, so a test that sets nothing runs in gamma space.
    GraphicsSettingsObject colourSpace{};
    GlobalRenderSettings* settings = nullptr;
    GlobalConstantBlock* block = nullptr;
    std::vector<EngineObject*> registered;
};

// Fog start, end and density are scalars repeated in all four lanes of their slot, so each lane is
// checked.
void ExpectAll4(const float* v, float value) {
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(v[i], value) << "lane " << i;
}

// Shifts by kFogKeywordBase + 1, the bit of the lowest mode: linear reads as 0b001, exponential as
// 0b010 and exponential squared (bit 19) as 0b100. Other keywords are masked off.
uint64_t FogBits() { return (*ShaderGlobals_Get()->keywords >> 17) & 7u; }

// Calls no reset itself, so creation alone has to give these values. One or two channels stand for
// each colour checked. The derived alpha of 1 is also what the computation gives without an
// environment object.
TEST_F(GlobalRenderSettingsTest, ResetGivesTheTabledDefaults) {
    EXPECT_FLOAT_EQ(settings->skyColour[1], 0.227f);
    EXPECT_FLOAT_EQ(settings->equatorColour[2], 0.133f);
    EXPECT_FLOAT_EQ(settings->groundColour[0], 0.047f);
    EXPECT_FLOAT_EQ(settings->secondaryColour[2], 0.627f);
    EXPECT_EQ(settings->ambientMode, 0);
    EXPECT_EQ(settings->fogMode, 3);
    EXPECT_FLOAT_EQ(settings->fogEnd, 300.0f);
    EXPECT_FLOAT_EQ(settings->fogDensity, 0.01f);
    EXPECT_FLOAT_EQ(settings->sharedValues[2], 3.0f);
    EXPECT_EQ(settings->reflectionResolution, 128);
    EXPECT_EQ(settings->reflectionBounces, 1);
    EXPECT_FLOAT_EQ(settings->derivedEnvironmentColour[3], 1.0f);
}

TEST_F(GlobalRenderSettingsTest, FogSlotsAndKeywordsFollowTheMode) {
    // One row gives the stored fog fields and what must reach the slots. The two linear terms are
    // non-zero just for linear mode with a usable range.
    struct Case {
        uint8_t enabled;
        int32_t mode;
        float start, end, density;
        float expectStart, expectEnd, expectDensity;
        float expectLinear1, expectLinear2;
        uint64_t expectBits;  // keyword bits 17..19
    };
    // For start 10 and end 110 the range is 100 and r is 0.01, so the linear terms are -0.01 and
    // 1.1. Distance * -0.01 + 1.1 then gives 1 at 10 and 0 at 110.
    const float r = kFogLinearNumerator / 100.0f;
    // The last two rows are the two ways of having no fog: the flag cleared, or the flag set with
    // mode 0. Both must give the default start and end, zero density and no keyword bit, whatever
    // the stored fields say.
    const Case cases[] = {
        {1, 1, 10, 110, 0.05f, 10, 110, 0.05f, -r, 110 * r, 0b001},
        {1, 1, 20, 20, 0.05f, 20, 20, 0.05f, 0, 0, 0b001},  // start = end: no division
        {1, 2, 10, 110, 0.05f, 10, 110, 0.05f, 0, 0, 0b010},
        {1, 3, 10, 110, 0.05f, 10, 110, 0.05f, 0, 0, 0b100},
        {0, 1, 10, 110, 0.05f, kFogOffStart, kFogOffEnd, 0, 0, 0, 0},
        {1, 0, 10, 110, 0.05f, kFogOffStart, kFogOffEnd, 0, 0, 0, 0},
    };
    // Linear space makes the colour conversion visible; in gamma space the stored and written
    // values would be equal.
    colourSpace.colorSpace = kColorSpaceLinear;
    settings->fogColour[0] = 0.5f;
    settings->fogColour[1] = 0.25f;
    settings->fogColour[2] = 1.0f;
    settings->fogColour[3] = 0.75f;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "enabled " << int{c.enabled} << " mode " << c.mode << " start " << c.start);
        *ShaderGlobals_Get()->keywords = 0b111ull << 17;  // stale bits of another mode
        // Cleared for each row, so the 1 expected at the end can come only from this row's apply.
        block->dirty = 0;
        settings->fogEnabled = c.enabled;
        settings->fogMode = c.mode;
        settings->fogStart = c.start;
        settings->fogEnd = c.end;
        settings->fogDensity = c.density;
        GlobalRenderSettings_ApplyFog(settings);
        ExpectAll4(Slot(kSlotFogStart), c.expectStart);
        ExpectAll4(Slot(kSlotFogEnd), c.expectEnd);
        ExpectAll4(Slot(kSlotFogDensity), c.expectDensity);
        // Lanes 0 and 1 carry the density for base-2 exponentials: 0.05 becomes about 0.0721 and
        // 0.0601. Since 2^(x / ln 2) equals e^x, a shader can use exp2 in place of exp. They are
        // filled in linear mode too.
        const float* params = Slot(kSlotFogParams);
        EXPECT_FLOAT_EQ(params[0], c.expectDensity * kFogDensityScale1);
        EXPECT_FLOAT_EQ(params[1], c.expectDensity * kFogDensityScale2);
        EXPECT_FLOAT_EQ(params[2], c.expectLinear1);
        EXPECT_FLOAT_EQ(params[3], c.expectLinear2);
        const float* colour = Slot(kSlotFogColour);
        EXPECT_FLOAT_EQ(colour[0], Srgb_ToLinear(0.5f));
        EXPECT_FLOAT_EQ(colour[1], Srgb_ToLinear(0.25f));
        // Alpha is not a colour channel and is written unconverted even in linear space.
        EXPECT_FLOAT_EQ(colour[3], 0.75f);
        EXPECT_EQ(FogBits(), c.expectBits);
        EXPECT_EQ(block->dirty, 1);
    }
    // In gamma space the colour is written as stored.
    colourSpace.colorSpace = 0;
    // The settings still hold the last row, where fog is off, so this also shows that the fog
    // colour is written without active fog.
    GlobalRenderSettings_ApplyFog(settings);
    EXPECT_FLOAT_EQ(Slot(kSlotFogColour)[1], 0.25f);
}

// The modes run one after another on the same object, so each step must fully overwrite the set
// left by the one before.
TEST_F(GlobalRenderSettingsTest, AmbientCoefficientsByMode) {
    const float sky[4] = {0.5f, 0.25f, 0.125f, 1.0f};
    std::memcpy(settings->skyColour, sky, sizeof(sky));
    float given[kRenderSettingsCoefficientCount];
    // Gives 0.01 to 0.27, a different value at each index, so swapped channels or a shifted copy
    // would show.
    for (int i = 0; i < kRenderSettingsCoefficientCount; ++i) given[i] = 0.01f * (i + 1);
    std::memcpy(settings->environmentCoefficients, given, sizeof(given));

    // Flat colour: the linear sky colour in the constant terms only, whatever the colour space.
    settings->ambientMode = kAmbientModeFlat;
    GlobalRenderSettings_ComputeAmbient(settings);
    for (int i = 0; i < kRenderSettingsCoefficientCount; ++i) {
        const float expected = i == 0    ? Srgb_ToLinear(0.5f)
                               : i == 9  ? Srgb_ToLinear(0.25f)
                               : i == 18 ? Srgb_ToLinear(0.125f)
                                         : 0.0f;
        EXPECT_FLOAT_EQ(settings->ambientCoefficients[i], expected) << i;
    }
    // Environment mode without an environment object falls back to the flat sky.
    settings->ambientMode = kAmbientModeEnvironment;
    // Flat mode has just produced the same numbers; clearing them makes sure the fallback really
    // writes the sky colour.
    std::memset(settings->ambientCoefficients, 0, sizeof(settings->ambientCoefficients));
    GlobalRenderSettings_ComputeAmbient(settings);
    EXPECT_FLOAT_EQ(settings->ambientCoefficients[9], Srgb_ToLinear(0.25f));
    // With one: the environment set times the intensity taken to linear.
    settings->environmentObject = Register((2))->instanceId;
    // An intensity of 0.5 is about 0.214 in linear terms, so the first coefficient goes from 0.01
    // to about 0.00214. Scaling by 0.5 directly would fail here.
    settings->ambientIntensity = 0.5f;
    GlobalRenderSettings_ComputeAmbient(settings);
    for (int i = 0; i < kRenderSettingsCoefficientCount; ++i)
        EXPECT_FLOAT_EQ(settings->ambientCoefficients[i], given[i] * Srgb_ToLinear(0.5f)) << i;
    // Given coefficients: copied unchanged.
    settings->ambientMode = kAmbientModeCoefficients;
    // The environment object and the 0.5 intensity are still set, so an unchanged copy shows that
    // this mode ignores both.
    GlobalRenderSettings_ComputeAmbient(settings);
    for (int i = 0; i < kRenderSettingsCoefficientCount; ++i)
        EXPECT_FLOAT_EQ(settings->ambientCoefficients[i], given[i]) << i;
    // Mode 2: nothing.
    settings->ambientMode = kAmbientModeNone;
    GlobalRenderSettings_ComputeAmbient(settings);
    for (float c : settings->ambientCoefficients) EXPECT_EQ(c, 0.0f);
}

// Draws read the current settings' ambient packed into the environment
// vectors; settings that are not current leave them as they were.
TEST_F(GlobalRenderSettingsTest, CurrentAmbientReachesTheEnvironmentVectors) {
    // The vectors are global and may hold another test's ambient.
    std::memset(g_environmentAmbient, 0, sizeof(g_environmentAmbient));
    const float sky[4] = {0.5f, 0.25f, 0.125f, 1.0f};
    std::memcpy(settings->skyColour, sky, sizeof(sky));
    settings->ambientMode = kAmbientModeFlat;
    GlobalRenderSettings_ComputeAmbient(settings);
    float expected[kAmbientVectorCount][4];
    Coefficients_PackVectors(settings->ambientCoefficients, expected);
    EXPECT_EQ(std::memcmp(g_environmentAmbient, expected, sizeof(expected)), 0);
    // Two all-zero arrays would also compare equal, so this asks for a non-zero constant term,
    // kept in the last lane of the first three vectors.
    bool any = false;
    for (int ch = 0; ch < 3; ++ch) any = any || g_environmentAmbient[ch][3] != 0.0f;  // constant terms
    EXPECT_TRUE(any);

    // Mode none would pack to zeros. The vectors keeping the earlier flat colour therefore shows
    // that a settings object that is not current does not write them.
    g_currentGlobalRenderSettings = nullptr;
    settings->ambientMode = kAmbientModeNone;
    GlobalRenderSettings_ComputeAmbient(settings);
    EXPECT_EQ(std::memcmp(g_environmentAmbient, expected, sizeof(expected)), 0);
    g_currentGlobalRenderSettings = settings;
    std::memset(g_environmentAmbient, 0, sizeof(g_environmentAmbient));
}

// Both gradient forms: one colour everywhere gives that colour in the constant
// terms only; a brighter sky than ground gives a positive upward term.
TEST_F(GlobalRenderSettingsTest, GradientAmbientProjectedAndAnalytic) {
    settings->ambientMode = kAmbientModeGradient;
    // Both forms must meet the same expectations, so switching analyticGradient may change the
    // method but not these basic properties.
    for (uint8_t analytic : {uint8_t{0}, uint8_t{1}}) {
        SCOPED_TRACE(analytic ? "analytic" : "projected faces");
        settings->analyticGradient = analytic;
        const float grey[4] = {0.5f, 0.5f, 0.5f, 1.0f};
        std::memcpy(settings->skyColour, grey, sizeof(grey));
        std::memcpy(settings->equatorColour, grey, sizeof(grey));
        std::memcpy(settings->groundColour, grey, sizeof(grey));
        GlobalRenderSettings_ComputeAmbient(settings);
        // i % 9 == 0 picks 0, 9 and 18, the constant terms. A tolerance is used because the
        // projected form works with rounded weights.
        for (int i = 0; i < kRenderSettingsCoefficientCount; ++i)
            EXPECT_NEAR(settings->ambientCoefficients[i], i % 9 == 0 ? Srgb_ToLinear(0.5f) : 0.0f, 1e-4f)
                << i;

        // The equator stays at 0.5, so blue runs 1, 0.5, 0 from top to bottom while red stays 0.5
        // throughout. A slope in red would mean that channels are mixed up.
        settings->skyColour[2] = 1.0f;  // blue sky over black ground
        settings->groundColour[2] = 0.0f;
        GlobalRenderSettings_ComputeAmbient(settings);
        EXPECT_GT(settings->ambientCoefficients[18 + 1], 0.01f);          // blue, y term
        EXPECT_NEAR(settings->ambientCoefficients[0 + 1], 0.0f, 1e-4f);   // red has no gradient
        EXPECT_NEAR(settings->ambientCoefficients[18 + 3], 0.0f, 1e-4f);  // nothing along x
    }
}

// The comparison is with the stored set, and a difference that is too small is not stored. Many
// tiny steps therefore count as a change once their sum exceeds the epsilon.
TEST_F(GlobalRenderSettingsTest, EnvironmentCoefficientsWithinTheEpsilonChangeNothing) {
    float set[kRenderSettingsCoefficientCount] = {};
    // Half the epsilon, 5e-7, is a real difference that must still be treated as equal.
    set[4] = kCoefficientEpsilon * 0.5f;
    settings->ambientMode = kAmbientModeCoefficients;
    settings->ambientCoefficients[0] = 42.0f;  // would be overwritten by a recompute
    EXPECT_FALSE(GlobalRenderSettings_SetEnvironmentCoefficients(settings, set));
    EXPECT_EQ(settings->environmentCoefficients[4], 0.0f);
    EXPECT_EQ(settings->ambientCoefficients[0], 42.0f);

    set[4] = 0.25f;
    EXPECT_TRUE(GlobalRenderSettings_SetEnvironmentCoefficients(settings, set));
    EXPECT_EQ(settings->environmentCoefficients[4], 0.25f);
    // The marker 42 is gone: storing the set recomputed the ambient set, which in this mode is a
    // copy of the new coefficients, whose first is 0.
    EXPECT_EQ(settings->ambientCoefficients[0], 0.0f);
    EXPECT_EQ(settings->ambientCoefficients[4], 0.25f);
}

TEST_F(GlobalRenderSettingsTest, DerivedColourAndAmbientColourSlots) {
    colourSpace.colorSpace = 0;
    settings->reflectionIntensity = 0.5f;
    GlobalRenderSettings_ComputeDerivedColour(settings);
    // Without an environment object the colour is black with alpha 1, and the reflection intensity
    // of 0.5 plays no part.
    EXPECT_EQ(settings->derivedEnvironmentColour[0], 0.0f);
    EXPECT_EQ(settings->derivedEnvironmentColour[3], 1.0f);
    settings->environmentObject = Register((4))->instanceId;
    settings->environmentCoefficients[0] = 0.8f;
    settings->environmentCoefficients[9] = 0.4f;
    GlobalRenderSettings_ComputeDerivedColour(settings);
    // The constant term times the reflection intensity, then gamma-encoded: 0.8 * 0.5 = 0.4 for
    // red and 0.4 * 0.5 = 0.2 for green. The alpha checked below is 0.5, equal to the intensity.
    EXPECT_FLOAT_EQ(settings->derivedEnvironmentColour[0], Srgb_FromLinear(0.4f));
    EXPECT_FLOAT_EQ(settings->derivedEnvironmentColour[1], Srgb_FromLinear(0.2f));
    EXPECT_FLOAT_EQ(settings->derivedEnvironmentColour[3], 0.5f);

    colourSpace.colorSpace = kColorSpaceLinear;
    GlobalRenderSettings_ApplyAmbientColours(settings);
    EXPECT_FLOAT_EQ(Slot(kSlotAmbientSky)[0], Srgb_ToLinear(settings->skyColour[0]) * kAmbientSkyScale);
    EXPECT_FLOAT_EQ(Slot(kSlotAmbientEquatorColour)[1], Srgb_ToLinear(settings->equatorColour[1]));
    EXPECT_FLOAT_EQ(Slot(kSlotAmbientGroundColour)[2], Srgb_ToLinear(settings->groundColour[2]));
    // Unlike the sky, equator, ground and secondary colours, the derived colour goes into its slot
    // as it stands, even in linear space.
    EXPECT_FLOAT_EQ(Slot(kSlotEnvironmentColour)[0], settings->derivedEnvironmentColour[0]);
    EXPECT_FLOAT_EQ(Slot(kSlotSecondaryColour)[2], Srgb_ToLinear(settings->secondaryColour[2]));
}

class ReflectionNotifyTest : public GlobalRenderSettingsTest {
protected:
    static ScriptObject* Record(ScriptObject*, void** arguments) {
        // A wrapper keeps its native object in its first field.
        auto* wrapper = reinterpret_cast<uint8_t*>(*static_cast<ScriptObject**>(arguments[0]));
        // A null wrapper is recorded as a null entry, not skipped, so a notification without a
        // texture still counts as a call.
        EngineObject* native = nullptr;
        if (wrapper != nullptr) std::memcpy(&native, wrapper + kScriptFirstFieldOffset, sizeof(native));
        received.push_back(native);
        return nullptr;
    }
    void SetUp() override {
        GlobalRenderSettingsTest::SetUp();
        klass = runtime.DefineClass("Game", "Game", "ReflectionEvents", runtime.objectClass());
        received.clear();
    }
    StandInRuntime runtime;
    ScriptClass* klass = nullptr;
    // Static because Record is a plain function with no access to the fixture. It outlives a test,
    // hence the clear in SetUp.
    static inline std::vector<EngineObject*> received;
};

TEST_F(ReflectionNotifyTest, TheReflectionTextureFollowsModeAndDimension) {
    ScriptMethods_Get()->methods[kScriptMethodReflectionChanged] =
        runtime.AddMethod(klass, "Changed", Record);
    auto* cube = Register((4));
    auto* flat = Register((2));
    auto* generated = Register((4));
    settings->generatedReflectionTexture = generated->instanceId;
    settings->reflectionIntensity = 0.75f;
    // A null expected object stands for two results at once: texture id 0 in the default
    // reflection and a null wrapper passed to the managed method.
    struct Case {
        int32_t mode;
        int32_t custom;
        EngineObject* expected;
    };
    const Case cases[] = {
        {0, cube->instanceId, generated},  // generated whatever the custom one is
        {1, cube->instanceId, cube},
        {1, flat->instanceId, nullptr},  // not a cube: id 0
        {2, 12345, nullptr},             // does not resolve
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "mode " << c.mode << " custom " << c.custom);
        received.clear();
        settings->reflectionMode = c.mode;
        settings->customReflectionTexture = c.custom;
        GlobalRenderSettings_ApplyReflection(settings);
        EXPECT_EQ(g_defaultReflection.textureId, c.expected != nullptr ? c.expected->instanceId : 0);
        EXPECT_EQ(g_defaultReflection.intensity, 0.75f);
        // One notification for each apply, also when there is no usable texture, so the managed
        // side learns that the reflection went away.
        ASSERT_EQ(received.size(), 1u);
        EXPECT_EQ(received[0], c.expected);
    }
    // A settings object that is not current applies nothing.
    g_currentGlobalRenderSettings = nullptr;
    received.clear();
    GlobalRenderSettings_ApplyReflection(settings);
    EXPECT_TRUE(received.empty());
}

TEST_F(ReflectionNotifyTest, AThrownExceptionIsReportedAndTheSettingsStayApplied) {
    ScriptMethods_Get()->methods[kScriptMethodReflectionChanged] =
        runtime.AddMethod(klass, "Changed", [](ScriptObject*, void**) -> ScriptObject* {
            // Nothing follows the call in this lambda, which relies on Raise not returning.
            StandInRuntime::Current()->Raise(
                StandInRuntime::Current()->NewException("System", "Exception", "reflection"));
        });
    settings->fogEnabled = 1;
    settings->fogMode = kFogModeLinear;
    LogCapture log;
    GlobalRenderSettings_ApplyAll(settings);
    // The exception ends as a single log entry and does not escape ApplyAll; the linear fog bit
    // shows that the rest of the settings took effect.
    EXPECT_EQ(log.Count(), 1u);
    EXPECT_EQ(FogBits(), 0b001u);
    // Without the managed method nothing is called and nothing reported.
    ScriptMethods_Get()->methods[kScriptMethodReflectionChanged] = nullptr;
    GlobalRenderSettings_ApplyAll(settings);
    EXPECT_EQ(log.Count(), 1u);
}

TEST_F(GlobalRenderSettingsTest, ApplyAllOnlyForTheCurrentSettings) {
    settings->fogEnabled = 1;
    // Exponential fog gives an apply a visible trace: bit 0b010, where SetUp left the keywords at
    // 0.
    settings->fogMode = kFogModeExponential;
    g_currentGlobalRenderSettings = nullptr;
    GlobalRenderSettings_ApplyAll(settings);
    GlobalRenderSettings_OnChanged(settings, 0);
    EXPECT_EQ(FogBits(), 0u);
    EXPECT_EQ(block->dirty, 0);
    g_currentGlobalRenderSettings = settings;
    // The settings are current again, so the flag alone is what holds the apply back here.
    GlobalRenderSettings_OnChanged(settings, 1);  // a non-zero flag defers
    EXPECT_EQ(FogBits(), 0u);
    GlobalRenderSettings_ApplyCurrent();
    EXPECT_EQ(FogBits(), 0b010u);
}

TEST_F(GlobalRenderSettingsTest, ApplyAllBindsGlobalsRefindsTheBuiltinObjectAndRefreshesLights) {
    static int refreshes;
    refreshes = 0;
    refreshes = 0;
    componentHooks.Edit().refreshLightRecords = [] { ++refreshes; };
    // The texture is registered under the built-in name, while the stored id below resolves to
    // nothing. ApplyAll then has to find the object by name and store its id.
    auto* builtin = Register(2);
    BuiltinResources_Register(kRenderSettingsBuiltinName, builtin);
    settings->builtinObject = 555555;  // no longer resolves
    settings->secondaryTexture = 444444;
    GlobalRenderSettings_ApplyAll(settings);
    componentHooks.Edit().refreshLightRecords = nullptr;
    BuiltinResources_Unregister(kRenderSettingsBuiltinName);

    EXPECT_EQ(settings->builtinObject, builtin->instanceId);
    EXPECT_EQ(refreshes, 1);
    const RenderSettingsPropertyIds& ids = RenderSettingsPropertyIds_Get();
    PropertySheet* globals = ShaderGlobals_Get()->properties;
    // Returns the bound handle, or -1 when the sheet has no texture under that id, so a property
    // that was never set cannot be mistaken for a handle.
    auto textureOf = [&](int32_t id) -> int64_t {
        PropertyValuesView v{};
        PropertySheet_FindValues(globals, &v, id, kPropertyKindTexture);
        return v.data != nullptr ? static_cast<const PropertyTextureValue*>(v.data)->handle : -1;
    };
    for (int32_t id : ids.textures) EXPECT_NE(textureOf(id), -1);
    EXPECT_EQ(textureOf(ids.textures[1]), textureOf(ids.textures[2]));
    // The secondary texture does not resolve: the first default texture is bound instead.
    EXPECT_EQ(textureOf(ids.secondaryTexture), textureOf(ids.textures[0]));
    float v[4];
    PropertySheet_CopyVectors(v, globals, ids.constantVectors[0]);
    EXPECT_EQ(std::memcmp(v, kRenderSettingsOnes, sizeof(v)), 0);
    PropertySheet_CopyVectors(v, globals, ids.clearedVectors[2]);
    for (float c : v) EXPECT_EQ(c, 0.0f);

    // A secondary texture that resolves is bound as itself.
    settings->secondaryTexture = builtin->instanceId;
    // The light refresh hook is null by now and the name is unregistered. The apply must cope with
    // the missing hook, and builtinObject already holds an id that resolves.
    GlobalRenderSettings_ApplyAll(settings);
    // The handle is the instance id taken as unsigned 32 bits; the cast keeps a negative id from
    // being sign-extended in the 64-bit comparison.
    EXPECT_EQ(textureOf(ids.secondaryTexture), static_cast<uint32_t>(builtin->instanceId));
}

// The three values a light visitor receives. Both pointers are borrowed: the object from the
// fixture, the settings from the test's blocks.
struct FakeLight {
    EngineObject* object;
    LightSettings* settings;
    int32_t layer;
};

TEST_F(GlobalRenderSettingsTest, SunIsTheReferenceOrTheStrongestDirectionalLight) {
    // Static so that the hook, a lambda without captures, can reach it. Its raw pointers are valid
    // only within this test, so it is emptied at the start and again at the end.
    static std::vector<FakeLight> lights;
    // Owns the light settings. Each is a separate allocation, so the raw pointers in the light
    // list stay valid as this vector grows.
    std::vector<std::unique_ptr<LightSettings>> blocks;
    auto add = [&](int32_t type, float r, float g, float b, float intensity, int32_t shadow, int32_t layer,
                   int32_t bake) {
        auto s = std::make_unique<LightSettings>();
        std::memset(static_cast<void*>(s.get()), 0, sizeof(LightSettings));
        s->type = type;
        s->colour[0] = r, s->colour[1] = g, s->colour[2] = b, s->colour[3] = 1;
        s->intensity = intensity;
        s->shadow.shadowType = shadow;
        s->outputRecord.mode = bake;
        s->outputRecord.valid = 1;
        auto* object = Register((2));
        lights.push_back({object, s.get(), layer});
        blocks.push_back(std::move(s));
        return object;
    };
    lights.clear();
    componentHooks.Edit().forEachLight = [](void* context, RenderComponentHooks::LightVisitor visit) {
        for (const FakeLight& l : lights) visit(context, l.object, l.settings, l.layer);
    };
    EXPECT_EQ(GlobalRenderSettings_FindSunLight(settings, ~0u), nullptr);  // no lights

    add(2, 1, 1, 1, 10, 1, 0, 0);                     // a point light never qualifies
    // The three colour weights add up to 1, so a white light scores its intensity. The point light
    // before it has intensity 10 and a shadow, and would win if types were not filtered.
    EngineObject* dim = add(1, 1, 1, 1, 1, 0, 0, 0);  // score 1
    EngineObject* tie = add(1, 1, 1, 1, 1, 0, 0, 0);  // the same score: the first stays
    EXPECT_EQ(GlobalRenderSettings_FindSunLight(settings, ~0u), dim);
    (void)tie;
    // Scores 0.5 * 16 = 8 with the shadow factor and so beats the brighter unshadowed lights at 1.
    EngineObject* shadowed = add(1, 1, 1, 1, 0.5f, 1, 3, 0);  // 0.5 x W4
    EXPECT_EQ(GlobalRenderSettings_FindSunLight(settings, ~0u), shadowed);
    EXPECT_EQ(GlobalRenderSettings_FindSunLight(settings, ~(1u << 3)), dim);  // its layer is masked
    // Would score 100 * 16 = 1600, far above the rest, so the unchanged result shows that bake
    // mode 2 excludes it.
    add(1, 1, 1, 1, 100, 1, 0, 2);                                            // baked only: never the sun
    EXPECT_EQ(GlobalRenderSettings_FindSunLight(settings, ~0u), shadowed);

    // The reference wins although this light scores 1 against 8: when it resolves, no scores are
    // compared.
    settings->sunReference = dim->instanceId;
    EXPECT_EQ(GlobalRenderSettings_FindSunLight(settings, ~0u), dim);
    settings->sunReference = 987654;  // does not resolve: the search
    EXPECT_EQ(GlobalRenderSettings_FindSunLight(settings, ~0u), shadowed);
    lights.clear();
}

TEST_F(GlobalRenderSettingsTest, ACameraBackgroundIsTheCurrentSettingsEnvironmentObject) {
    // The fixture's settings are already current, so installing the module does not put its own
    // settings object in their place.
    Lighting_Install();
    EngineObject* sky = Register(2);
    settings->environmentObject = sky->instanceId;
    EXPECT_EQ(Camera_GetBackgroundObject(nullptr), sky);

    settings->environmentObject = sky->instanceId + 1000;
    EXPECT_EQ(Camera_GetBackgroundObject(nullptr), nullptr) << "an id that does not resolve";

    settings->environmentObject = sky->instanceId;
    g_currentGlobalRenderSettings = nullptr;
    EXPECT_EQ(Camera_GetBackgroundObject(nullptr), nullptr) << "no current settings";

    // Restored before the uninstall, so the null result after it is due to the missing module and
    // not to missing settings.
    g_currentGlobalRenderSettings = settings;
    Lighting_Uninstall();
    EXPECT_EQ(Camera_GetBackgroundObject(nullptr), nullptr) << "uninstalled";
}

TEST_F(GlobalRenderSettingsTest, ScreenItemsReadTheCurrentSettingsFogOnlyWhenItIsOn) {
    Lighting_Install();
    // The hook reads the settings when it is called, so the later field changes show without
    // another install or apply.
    settings->fogDensity = 0.25f;
    settings->fogEnabled = 1;
    EXPECT_FLOAT_EQ(g_screenItemDrawHooks->fogDensity(), 0.25f);
    settings->fogEnabled = 0;
    EXPECT_FLOAT_EQ(g_screenItemDrawHooks->fogDensity(), 0.0f) << "fog off";
    // Fog is switched on again first, so the zero that follows can come only from there being no
    // current settings.
    settings->fogEnabled = 1;
    g_currentGlobalRenderSettings = nullptr;
    EXPECT_FLOAT_EQ(g_screenItemDrawHooks->fogDensity(), 0.0f) << "no current settings";
    g_currentGlobalRenderSettings = settings;
    Lighting_Uninstall();
    // Uninstalling clears the function pointer while the hook table itself stays readable, so a
    // caller has to test the pointer before using it.
    EXPECT_EQ(g_screenItemDrawHooks->fogDensity, nullptr);
}

}  // namespace
}  // namespace orrery
