#include "render/lighting/environment_provider.h"

#include "objects/identity/instance_id_map.h"
#include "render/lighting/global_render_settings.h"

namespace orrery {
namespace {

EnvironmentProvider* g_environmentProvider = nullptr;
EnvironmentSourceComputeFn g_environmentSourceCompute = nullptr;
EnvironmentSourceFloatFn g_environmentSourceFloat = nullptr;
SceneSettingsRecord g_sceneSettings{0, nullptr, {0, 0.0f}};

}  // namespace

EnvironmentProvider* EnvironmentProvider_Get() { return g_environmentProvider; }

EnvironmentProvider* EnvironmentProvider_Install(EnvironmentProvider* provider) {
    EnvironmentProvider* previous = g_environmentProvider;
    g_environmentProvider = provider;
    return previous;
}

void EnvironmentSource_InstallCompute(EnvironmentSourceComputeFn compute) { g_environmentSourceCompute = compute; }

bool EnvironmentSource_ComputeCoefficients(int32_t sourceId, float out[28]) {
    return g_environmentSourceCompute != nullptr && g_environmentSourceCompute(sourceId, out);
}

void GlobalRenderSettings_RefreshEnvironment(GlobalRenderSettings* settings) {
    if (settings != nullptr) {
        bool stored = false;
        if (settings->ambientMode == kAmbientModeEnvironment && settings->environmentObject != 0 &&
            ResolveInstanceId(&settings->environmentObject) != nullptr) {
            float coefficients[28] = {};
            if (EnvironmentSource_ComputeCoefficients(settings->environmentObject, coefficients)) {
                GlobalRenderSettings_StoreCoefficients(settings, coefficients);
                stored = true;
            }
        }
        if (!stored) GlobalRenderSettings_RecomputeEnvironment(settings);
    }
    if (EnvironmentProvider* provider = EnvironmentProvider_Get()) provider->Refresh();
}

SceneSettingsRecord* SceneSettings_Get() { return &g_sceneSettings; }

void EnvironmentSource_InstallFloat(EnvironmentSourceFloatFn read) { g_environmentSourceFloat = read; }

float SceneSettings_SourceFloat(const SceneSettingsRecord* record) {
    float value = kEnvironmentDefaultSourceFloat;
    if (record->sourceObjectId == 0 || g_environmentSourceFloat == nullptr) return value;
    EngineObject* source = ResolveInstanceId(&record->sourceObjectId);
    if (source == nullptr || !g_environmentSourceFloat(source, &value)) return kEnvironmentDefaultSourceFloat;
    return value;
}

SceneSettingsBlock* SceneSettings_EnsureReady(SceneSettingsRecord* record) {
    if (record->current == nullptr) record->current = &record->own;
    return record->current;
}

}  // namespace orrery
