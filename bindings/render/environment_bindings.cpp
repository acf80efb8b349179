/*
 * Gives scripts access to the scene settings block, the environment provider and the render
 * settings' environment refresh through one static table. Settings calls reach their field through
 * the block that SceneSettings_EnsureReady hands back. Provider calls look up the current provider
 * each time and keep no pointer between calls. Bad face data becomes a script error, while a
 * negative integer is only logged and stored as zero.
 */
#include "bindings/render/environment_bindings.h"

#include <cstdint>
#include <string>

#include "render/lighting/environment_provider.h"
#include "render/lighting/global_render_settings.h"
#include "scripting/entry_point_shapes.h"
#include "scripting/managed_arrays.h"
#include "services/logging/format_string.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

// Static entry points; the provider's may run with no provider installed
// and then do nothing, answering false or 0.

constexpr const char kNegativeSettingText[] = "Scene setting must lie in [0, %d]; %d is stored as 0.";

float Environment_GetSourceFloat() { return SceneSettings_SourceFloat(SceneSettings_Get()); }

// The engine operation behind the forwarder prepares the scene settings'
// current block, as every scene-settings access does first.
void Environment_Forward() { SceneSettings_EnsureReady(SceneSettings_Get()); }

float SceneSettings_GetFloat() { return SceneSettings_EnsureReady(SceneSettings_Get())->floatSetting; }

void SceneSettings_SetFloat(float value) { SceneSettings_EnsureReady(SceneSettings_Get())->floatSetting = value; }

int32_t SceneSettings_GetInteger() { return SceneSettings_EnsureReady(SceneSettings_Get())->integerSetting; }

// Only the lower bound needs a test, since an int32_t cannot exceed INT32_MAX. Passing -5 logs
// that the value must lie in [0, 2147483647] and that -5 is stored as 0; the store below then
// still runs, with 0.
void SceneSettings_SetInteger(int32_t value) {
    if (value < 0) {
        std::string text;
        FormatString(text, kNegativeSettingText, INT32_MAX, value);
        LogReport_OfKind(text.c_str(), __FILE__, 50, kLogKindValueWarning, 0);
        value = 0;
    }
    SceneSettings_EnsureReady(SceneSettings_Get())->integerSetting = value;
}

// The four floats are read only when a provider is installed; v4 must then point at four
// consecutive values.
void EnvironmentProvider_SetVector(int32_t value, const float* v4) {
    if (EnvironmentProvider* provider = EnvironmentProvider_Get()) provider->SetVector(value, v4[0], v4[1], v4[2], v4[3]);
}

void EnvironmentProvider_SetFaceData(ScriptObject* array) {
    ScriptError error{};
    {
        // Errors are only recorded inside this scope, so both refusals pass through the one
        // release of the view. With no provider the array is bound and released without its length
        // being checked.
        LabeledArray<float> view;
        LabeledArray_Init(view, kBindingTempLabel);
        ManagedArray_BindNative(&view, &array);
        if (EnvironmentProvider* provider = EnvironmentProvider_Get()) {
            // The expected length follows the installed provider's face size: at 16 texels a side
            // it is 6 * 16 * 16 * 4 = 6144 floats. A longer array is refused just like a shorter
            // one.
            const int64_t n = provider->FaceSize();
            const int64_t expected = EnvironmentFaces_FloatCount(n);
            if (static_cast<int64_t>(view.count) != expected) {
                Script_MakeArgumentError(&error,
                                         "Face data must hold %lld floats (six faces of %lld x %lld texels of four "
                                         "floats).",
                                         static_cast<long long>(expected), static_cast<long long>(n),
                                         static_cast<long long>(n));
            } else if (!provider->SetFaceData(view)) {
                Script_MakeArgumentError(&error, "The environment provider refused the face data.");
            }
        }
        LabeledArray_Free(view);  // released before the error is raised
    }
    Script_RaiseIfPending(error);
}

// False means either a cleared flag or no provider; a script cannot tell the two apart from this
// call.
bool EnvironmentProvider_GetFlagA() {
    EnvironmentProvider* provider = EnvironmentProvider_Get();
    return provider != nullptr && provider->GetFlagA();
}
bool EnvironmentProvider_GetFlagB() {
    EnvironmentProvider* provider = EnvironmentProvider_Get();
    return provider != nullptr && provider->GetFlagB();
}
bool EnvironmentProvider_GetFlagC() {
    EnvironmentProvider* provider = EnvironmentProvider_Get();
    return provider != nullptr && provider->GetFlagC();
}
// Any nonzero byte counts as on, so 2 sets the flag just as 1 does.
void EnvironmentProvider_SetFlagA(uint8_t on) {
    if (EnvironmentProvider* provider = EnvironmentProvider_Get()) provider->SetFlagA(on != 0);
}
void EnvironmentProvider_SetFlagC(uint8_t on) {
    if (EnvironmentProvider* provider = EnvironmentProvider_Get()) provider->SetFlagC(on != 0);
}
int32_t EnvironmentProvider_GetInteger() {
    EnvironmentProvider* provider = EnvironmentProvider_Get();
    return provider != nullptr ? provider->GetInteger() : 0;
}

void GlobalRenderSettings_RefreshEnvironmentEntry() { GlobalRenderSettings_RefreshEnvironment(g_currentGlobalRenderSettings); }

// The last row spells out its binding name, because the function behind it has a different one,
// ending in Entry.
const BindingEntry kBindings[] = {
    ORRERY_ENTRY_POINT(Environment_GetSourceFloat),
    ORRERY_ENTRY_POINT(Environment_Forward),
    ORRERY_ENTRY_POINT(SceneSettings_GetFloat),
    ORRERY_ENTRY_POINT(SceneSettings_SetFloat),
    ORRERY_ENTRY_POINT(SceneSettings_GetInteger),
    ORRERY_ENTRY_POINT(SceneSettings_SetInteger),
    ORRERY_ENTRY_POINT(EnvironmentProvider_SetVector),
    ORRERY_ENTRY_POINT(EnvironmentProvider_SetFaceData),
    ORRERY_ENTRY_POINT(EnvironmentProvider_GetFlagA),
    ORRERY_ENTRY_POINT(EnvironmentProvider_GetFlagB),
    ORRERY_ENTRY_POINT(EnvironmentProvider_GetFlagC),
    ORRERY_ENTRY_POINT(EnvironmentProvider_SetFlagA),
    ORRERY_ENTRY_POINT(EnvironmentProvider_SetFlagC),
    ORRERY_ENTRY_POINT(EnvironmentProvider_GetInteger),
    Binding("GlobalRenderSettings_RefreshEnvironment", &GlobalRenderSettings_RefreshEnvironmentEntry),
};

}  // namespace

BindingTable Environment_Bindings() { return kBindings; }

void Environment_RegisterBindings() { BindingTable_Register(kBindings); }

}  // namespace orrery
