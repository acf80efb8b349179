#include "bindings/render/render_settings_bindings.h"

#include <cstdint>
#include <cstring>

#include "components/light_registry.h"
#include "components/light_settings.h"
#include "gfx/texture_base.h"
#include "objects/identity/instance_id_map.h"
#include "render/lighting/global_render_settings.h"
#include "scripting/entry_point_shapes.h"

namespace orrery {
namespace {

// Static entry points over the current settings object, which start-up makes
// and keeps while scripts run. Setters compare, store and hand the new state
// to the renderer through the fixed apply step of their field; none runs the
// change notification.

GlobalRenderSettings* Settings() { return g_currentGlobalRenderSettings; }

using Apply = void (*)(GlobalRenderSettings*);

// Ordered equality per component: a NaN always counts as a change.
bool SameColour(const float* stored, const float* value) {
    return stored[0] == value[0] && stored[1] == value[1] && stored[2] == value[2] && stored[3] == value[3];
}

template <float (GlobalRenderSettings::*Colour)[4], Apply ApplyStep>
struct ColourField {
    static void Get(float* out) { std::memcpy(out, Settings()->*Colour, 4 * sizeof(float)); }
    static void Set(const float* value) {
        GlobalRenderSettings* s = Settings();
        if (SameColour(s->*Colour, value)) return;
        std::memcpy(s->*Colour, value, 4 * sizeof(float));
        if constexpr (ApplyStep != nullptr) ApplyStep(s);
    }
};

template <auto Field, Apply ApplyStep>
struct ValueField {
    using T = typename entry_point_shapes_internal::MemberOf<decltype(Field)>::Type;
    static T Get() { return Settings()->*Field; }
    static void Set(T value) {
        GlobalRenderSettings* s = Settings();
        if (s->*Field == value) return;
        s->*Field = value;
        ApplyStep(s);
    }
};

template <int32_t GlobalRenderSettings::*Field>
struct ReferenceField {
    static ScriptObject* Get() { return ObjectReferenceProperty::Get(Settings()->*Field); }
    static void Set(EngineObject* object) { Settings()->*Field = object != nullptr ? object->instanceId : 0; }
};

void ApplyFog(GlobalRenderSettings* s) { GlobalRenderSettings_ApplyFog(s); }
void RecomputeEnvironment(GlobalRenderSettings* s) { GlobalRenderSettings_RecomputeEnvironment(s); }
void ApplyReflection(GlobalRenderSettings* s) { GlobalRenderSettings_ApplyReflection(s); }

#define ORRERY_SETTINGS_ACCESSORS(Name, ...)                                \
    using Name##Access = __VA_ARGS__;                                       \
    constexpr auto& GlobalRenderSettings_Get##Name = Name##Access::Get;     \
    constexpr auto& GlobalRenderSettings_Set##Name = Name##Access::Set;

ORRERY_SETTINGS_ACCESSORS(EnvironmentColor0, ColourField<&GlobalRenderSettings::skyColour, &RecomputeEnvironment>)
ORRERY_SETTINGS_ACCESSORS(EnvironmentColor1,
                          ColourField<&GlobalRenderSettings::equatorColour, &RecomputeEnvironment>)
ORRERY_SETTINGS_ACCESSORS(EnvironmentColor2,
                          ColourField<&GlobalRenderSettings::groundColour, &RecomputeEnvironment>)
ORRERY_SETTINGS_ACCESSORS(AuxiliaryColor, ColourField<&GlobalRenderSettings::secondaryColour, nullptr>)
ORRERY_SETTINGS_ACCESSORS(FogColor, ColourField<&GlobalRenderSettings::fogColour, &ApplyFog>)
ORRERY_SETTINGS_ACCESSORS(EnvironmentScalar,
                          ValueField<&GlobalRenderSettings::ambientIntensity, &RecomputeEnvironment>)
ORRERY_SETTINGS_ACCESSORS(EnvironmentMode, ValueField<&GlobalRenderSettings::ambientMode, &RecomputeEnvironment>)
ORRERY_SETTINGS_ACCESSORS(FogDensity, ValueField<&GlobalRenderSettings::fogDensity, &ApplyFog>)
ORRERY_SETTINGS_ACCESSORS(FogKind, ValueField<&GlobalRenderSettings::fogMode, &ApplyFog>)
ORRERY_SETTINGS_ACCESSORS(FogNear, ValueField<&GlobalRenderSettings::fogStart, &ApplyFog>)
ORRERY_SETTINGS_ACCESSORS(FogFar, ValueField<&GlobalRenderSettings::fogEnd, &ApplyFog>)
ORRERY_SETTINGS_ACCESSORS(ReflectionMode, ValueField<&GlobalRenderSettings::reflectionMode, &ApplyReflection>)
ORRERY_SETTINGS_ACCESSORS(ReferenceA, ReferenceField<&GlobalRenderSettings::builtinObject>)
ORRERY_SETTINGS_ACCESSORS(ReferenceB, ReferenceField<&GlobalRenderSettings::secondaryTexture>)

#undef ORRERY_SETTINGS_ACCESSORS

bool GlobalRenderSettings_GetFogOn() { return Settings()->fogEnabled != 0; }

void GlobalRenderSettings_SetFogOn(uint8_t on) {
    GlobalRenderSettings* s = Settings();
    const uint8_t value = on != 0 ? 1 : 0;
    if (s->fogEnabled == value) return;
    s->fogEnabled = value;
    GlobalRenderSettings_ApplyFog(s);
}

void GlobalRenderSettings_GetEffectiveCoefficients(float* out) {
    std::memcpy(out, Settings()->ambientCoefficients, sizeof(Settings()->ambientCoefficients));
}

void GlobalRenderSettings_SetStoredCoefficients(const float* coefficients) {
    GlobalRenderSettings_StoreCoefficients(Settings(), coefficients);
}

float GlobalRenderSettings_GetLightScalarA() { return Settings()->sharedValues[0]; }
float GlobalRenderSettings_GetLightScalarB() { return Settings()->sharedValues[1]; }
float GlobalRenderSettings_GetLightScalarC() { return Settings()->sharedValues[2]; }

// A light scalar that changed is stored, then every registered light picks
// it up through the refresh of its row.
template <int Scalar, void (*Refresh)(LightComponent*)>
void SetLightScalar(float value) {
    GlobalRenderSettings* s = Settings();
    if (s->sharedValues[Scalar] == value) return;
    s->sharedValues[Scalar] = value;
    LightRegistry_ForEachLinked(g_lightRegistry, Refresh);
}

void GlobalFloatSetting_SetAndApplyToLights(float value) { SetLightScalar<0, LightLike_ApplyTwoFloats>(value); }
void GlobalFloatSetting_SetAndRegisterLights(float value) {
    SetLightScalar<1, LightLike_RegisterRenderRecord>(value);
}
void GlobalFloatSetting_SetAndNotify(float value) { SetLightScalar<2, LightLike_RegisterRenderRecord>(value); }

void GlobalRenderSettings_PrepareAndRun() {
    GlobalRenderSettings* s = Settings();
    GlobalRenderSettings_PrepareOperation(s);
    GlobalRenderSettings_OperationWithMode(s, 0);
}

ScriptObject* GlobalRenderSettings_GetSelf() { return ObjectResult(Settings()); }

ScriptObject* GlobalRenderSettings_GetEnvironmentSource() {
    return ObjectReferenceProperty::Get(Settings()->environmentObject);
}

void GlobalRenderSettings_SetEnvironmentSource(EngineObject* object) {
    GlobalRenderSettings* s = Settings();
    const int32_t id = object != nullptr ? object->instanceId : 0;
    if (s->environmentObject == id) return;
    s->environmentObject = id;
    GlobalRenderSettings_UpdateAverageColor(s);
}

ScriptObject* GlobalRenderSettings_GetPrimaryLight() {
    return ObjectResult(GlobalRenderSettings_FindPrimaryLight(Settings(), kPrimaryLightSceneMask));
}

void GlobalRenderSettings_SetPrimaryLight(EngineObject* object) {
    Settings()->sunReference = object != nullptr ? object->instanceId : 0;
}

ScriptObject* GlobalRenderSettings_GetReflectionOverrideTexture() {
    return ObjectReferenceProperty::Get(Settings()->customReflectionTexture);
}

// The names of the texture dimension codes, for the error of a texture that
// is not a cube.
const char* DimensionName(int32_t code) {
    static constexpr const char* kNames[] = {"Unknown", "None", "Tex2D", "Tex3D", "Cube", "Tex2DArray",
                                             "CubeArray"};
    return code >= 0 && code < static_cast<int32_t>(std::size(kNames)) ? kNames[code] : "Unknown";
}

constexpr int32_t kCubeDimension = 4;

// A texture of another dimension is stored and applied before the error
// reaches the script; the renderer uses only a cube.
void GlobalRenderSettings_SetReflectionOverrideTexture(EngineObject* texture) {
    ScriptError error{};
    {
        GlobalRenderSettings* s = Settings();
        if (ResolveInstanceId(&s->customReflectionTexture) != texture) {
            if (texture != nullptr) {
                const auto* asTexture = dynamic_cast<const TextureBase*>(texture);
                const int32_t dimension = asTexture != nullptr ? asTexture->TextureDimension() : 0;
                if (dimension != kCubeDimension) {
                    ScriptError built{};
                    ScriptRefPair_Assign(&error, Script_MakeArgumentError(
                                                     &built, "The texture's dimension is %s; it must be %s.",
                                                     DimensionName(dimension), DimensionName(kCubeDimension)));
                }
            }
            s->customReflectionTexture = texture != nullptr ? texture->instanceId : 0;
            GlobalRenderSettings_ApplyReflection(s);
        }
    }
    Script_RaiseIfPending(error);
}

float GlobalRenderSettings_GetReflectionScalar() { return Settings()->reflectionIntensity; }

void GlobalRenderSettings_SetReflectionScalar(float value) {
    GlobalRenderSettings* s = Settings();
    if (s->reflectionIntensity == value) return;
    s->reflectionIntensity = value;
    GlobalRenderSettings_ApplyReflection(s);
    GlobalRenderSettings_UpdateAverageColor(s);
}

int32_t GlobalRenderSettings_GetIntegerSettingA() { return Settings()->reflectionBounces; }
int32_t GlobalRenderSettings_GetIntegerSettingB() { return Settings()->reflectionResolution; }

// Stored without a compare: the changed operation runs every time.
void GlobalRenderSettings_SetIntegerSettingA(int32_t value) {
    Settings()->reflectionBounces = value;
    GlobalRenderSettings_OnChanged(Settings(), 0);
}

void GlobalRenderSettings_SetIntegerSettingB(int32_t value) {
    Settings()->reflectionResolution = value;
    GlobalRenderSettings_OnChanged(Settings(), 0);
}

ScriptObject* GlobalRenderSettings_GetBuiltinReflectionTexture() {
    const int32_t id = Settings()->generatedReflectionTexture;
    return id != 0 ? ObjectResult(ResolveInstanceId(&id)) : nullptr;
}

#define ORRERY_SETTINGS_PAIR(Name) \
    ORRERY_ENTRY_POINT(GlobalRenderSettings_Get##Name), ORRERY_ENTRY_POINT(GlobalRenderSettings_Set##Name)
// A reference setting: its setter takes the object or null.
#define ORRERY_SETTINGS_OBJECT_PAIR(Name)                   \
    ORRERY_ENTRY_POINT(GlobalRenderSettings_Get##Name), \
        ORRERY_ENTRY_POINT_NULL_TARGET(GlobalRenderSettings_Set##Name)

const BindingEntry kBindings[] = {
    ORRERY_SETTINGS_PAIR(EnvironmentColor0),
    ORRERY_SETTINGS_PAIR(EnvironmentColor1),
    ORRERY_SETTINGS_PAIR(EnvironmentColor2),
    ORRERY_SETTINGS_PAIR(EnvironmentScalar),
    ORRERY_SETTINGS_PAIR(EnvironmentMode),
    ORRERY_SETTINGS_PAIR(AuxiliaryColor),
    ORRERY_ENTRY_POINT(GlobalRenderSettings_GetEffectiveCoefficients),
    ORRERY_ENTRY_POINT(GlobalRenderSettings_SetStoredCoefficients),
    ORRERY_ENTRY_POINT(GlobalRenderSettings_GetLightScalarA),
    ORRERY_ENTRY_POINT(GlobalRenderSettings_GetLightScalarB),
    ORRERY_ENTRY_POINT(GlobalRenderSettings_GetLightScalarC),
    ORRERY_ENTRY_POINT(GlobalFloatSetting_SetAndApplyToLights),
    ORRERY_ENTRY_POINT(GlobalFloatSetting_SetAndRegisterLights),
    ORRERY_ENTRY_POINT(GlobalFloatSetting_SetAndNotify),
    ORRERY_SETTINGS_PAIR(FogColor),
    ORRERY_SETTINGS_PAIR(FogDensity),
    ORRERY_SETTINGS_PAIR(FogOn),
    ORRERY_SETTINGS_PAIR(FogKind),
    ORRERY_SETTINGS_PAIR(FogNear),
    ORRERY_SETTINGS_PAIR(FogFar),
    ORRERY_ENTRY_POINT(GlobalRenderSettings_GetSelf),
    ORRERY_ENTRY_POINT(GlobalRenderSettings_PrepareAndRun),
    ORRERY_SETTINGS_OBJECT_PAIR(ReferenceA),
    ORRERY_SETTINGS_OBJECT_PAIR(ReferenceB),
    ORRERY_SETTINGS_OBJECT_PAIR(EnvironmentSource),
    ORRERY_SETTINGS_OBJECT_PAIR(PrimaryLight),
    ORRERY_SETTINGS_OBJECT_PAIR(ReflectionOverrideTexture),
    ORRERY_SETTINGS_PAIR(ReflectionScalar),
    ORRERY_SETTINGS_PAIR(ReflectionMode),
    ORRERY_SETTINGS_PAIR(IntegerSettingA),
    ORRERY_SETTINGS_PAIR(IntegerSettingB),
    ORRERY_ENTRY_POINT(GlobalRenderSettings_GetBuiltinReflectionTexture),
};

#undef ORRERY_SETTINGS_PAIR
#undef ORRERY_SETTINGS_OBJECT_PAIR

}  // namespace

BindingTable RenderSettings_Bindings() { return kBindings; }

void RenderSettings_RegisterBindings() { BindingTable_Register(kBindings); }

}  // namespace orrery
