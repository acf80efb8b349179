/*
 * Keeps the installed provider, the hooks for source objects and the one scene settings record,
 * and decides where environment coefficients come from. A refresh asks the source object's hook
 * first, falls back to recomputing from the settings, and tells the provider last, once the
 * settings are up to date.
 */
#include "render/lighting/environment_provider.h"

#include "objects/identity/instance_id_map.h"
#include "render/lighting/global_render_settings.h"

namespace orrery {

ORRERY_HOOK_SLOT(EnvironmentSourceHooks, g_environmentSourceHooks, EnvironmentSource,
                 ORRERY_HOST_HOOK_FIELD(EnvironmentSourceHooks, computeCoefficients,
                                        "a source object's environment coefficients; without it the settings "
                                        "recompute their environment from their own colours"),
                 ORRERY_HOST_HOOK_FIELD(EnvironmentSourceHooks, sourceFloat,
                                        "the float a source object carries; without it the default source's, "
                                        "full intensity"))

namespace {

EnvironmentProvider* g_environmentProvider = nullptr;
SceneSettingsRecord g_sceneSettings{0, nullptr, {0, 0.0f}};

}  // namespace

EnvironmentProvider* EnvironmentProvider_Get() { return g_environmentProvider; }

// Nothing is deleted here: the caller gets the old pointer back and can install it again later.
// Passing null removes the provider.
EnvironmentProvider* EnvironmentProvider_Install(EnvironmentProvider* provider) {
    EnvironmentProvider* previous = g_environmentProvider;
    g_environmentProvider = provider;
    return previous;
}

bool EnvironmentSource_ComputeCoefficients(int32_t sourceId, float out[28]) {
    return g_environmentSourceHooks.Call(&EnvironmentSourceHooks::computeCoefficients, sourceId, out);
}

void GlobalRenderSettings_RefreshEnvironment(GlobalRenderSettings* settings) {
    if (settings != nullptr) {
        bool stored = false;
        if (settings->ambientMode == kAmbientModeEnvironment && settings->environmentObject != 0 &&
            ResolveInstanceId(&settings->environmentObject) != nullptr) {
            float coefficients[28] = {};
            // The array is used only on success, so values from a hook that gives up halfway are
            // never stored.
            if (EnvironmentSource_ComputeCoefficients(settings->environmentObject, coefficients)) {
                // Counts as stored even when the new coefficients are too close to the old ones to
                // be taken, so no recompute follows in that case.
                GlobalRenderSettings_StoreCoefficients(settings, coefficients);
                stored = true;
            }
        }
        if (!stored) GlobalRenderSettings_RecomputeEnvironment(settings);
    }
    // Runs for null settings too.
    if (EnvironmentProvider* provider = EnvironmentProvider_Get()) provider->Refresh();
}

SceneSettingsRecord* SceneSettings_Get() { return &g_sceneSettings; }

float SceneSettings_SourceFloat(const SceneSettingsRecord* record) {
    float value = kEnvironmentDefaultSourceFloat;
    const auto read = g_environmentSourceHooks->sourceFloat;
    if (record->sourceObjectId == 0 || read == nullptr) return value;
    EngineObject* source = ResolveInstanceId(&record->sourceObjectId);
    // Returns the constant and not value, because a hook that fails may already have written to
    // value.
    if (source == nullptr || !read(source, &value)) return kEnvironmentDefaultSourceFloat;
    return value;
}

SceneSettingsBlock* SceneSettings_EnsureReady(SceneSettingsRecord* record) {
    // The record then points into itself, so a plain copy of it would still point at the
    // original's block.
    if (record->current == nullptr) record->current = &record->own;
    return record->current;
}

}  // namespace orrery
