// The environment provider: an optional engine interface that scripts feed
// with cube-face data and switch through a few flags; absent by default.
// The scene settings record: the selected environment source and the
// current settings block of one integer and one float. Main thread only.
//
//   EnvironmentProvider_Install(&provider);     // previous one returned
//   if (EnvironmentProvider* p = EnvironmentProvider_Get()) p->Refresh();
#pragma once

#include "services/hooks/hook_registry.h"

#include <cstdint>

#include "core/containers/labeled_array.h"

namespace orrery {

class EngineObject;
class GlobalRenderSettings;

class EnvironmentProvider {
public:
    virtual ~EnvironmentProvider() = default;
    virtual void SetVector(int32_t value, float x, float y, float z, float w) = 0;
    // Texels along one edge of a cube face.
    virtual int32_t FaceSize() = 0;
    // Takes six faces of FaceSize() squared texels of four floats; false
    // when the data is refused.
    virtual bool SetFaceData(const LabeledArray<float>& faces) = 0;
    virtual bool GetFlagA() = 0;
    virtual bool GetFlagB() = 0;
    virtual bool GetFlagC() = 0;
    virtual void SetFlagA(bool on) = 0;
    virtual void SetFlagC(bool on) = 0;
    virtual int32_t GetInteger() = 0;
    virtual void Refresh() = 0;
};

// Null while no provider is installed.
EnvironmentProvider* EnvironmentProvider_Get();
EnvironmentProvider* EnvironmentProvider_Install(EnvironmentProvider* provider);

// Floats of the texels of the six faces of a cube of edge n: 24 n n.
inline int64_t EnvironmentFaces_FloatCount(int64_t n) { return 24 * n * n; }

// What an environment source object gives: its coefficients (27 used, one
// spare) and the float it carries (its intensity), each false when the
// object gives none. Both are a host's, which knows its source objects; the
// lighting module installs the boundary empty.
struct EnvironmentSourceHooks {
    bool (*computeCoefficients)(int32_t sourceId, float out[28]);
    bool (*sourceFloat)(EngineObject* source, float* out);
};
extern HookSlot<EnvironmentSourceHooks> g_environmentSourceHooks;
void EnvironmentSource_InstallHooks(const EnvironmentSourceHooks& hooks);
void EnvironmentSource_UninstallHooks();

// The source's coefficients; false without a host's or when it gives none.
bool EnvironmentSource_ComputeCoefficients(int32_t sourceId, float out[28]);

// The environment coefficients of the settings brought up to date: from the
// source object when the ambient mode is the environment's and the source
// computes, else recomputed from the settings; then the provider refreshes.
void GlobalRenderSettings_RefreshEnvironment(GlobalRenderSettings* settings);

struct SceneSettingsBlock {
    int32_t integerSetting;
    float floatSetting;
};
struct SceneSettingsRecord {
    int32_t sourceObjectId;
    SceneSettingsBlock* current;  // made ready by SceneSettings_EnsureReady
    SceneSettingsBlock own;
};
SceneSettingsRecord* SceneSettings_Get();
// The selected source's float, else the default source's
// (kEnvironmentDefaultSourceFloat, a source at full intensity) when the id
// does not resolve or nothing reads it.
inline constexpr float kEnvironmentDefaultSourceFloat = 1.0f;
float SceneSettings_SourceFloat(const SceneSettingsRecord* record);
// Points the record at its current block (its own when it has none).
SceneSettingsBlock* SceneSettings_EnsureReady(SceneSettingsRecord* record);

}  // namespace orrery
