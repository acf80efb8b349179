// EnvironmentProbeManager: the one registry of enabled environment probes,
// their capture queues and pooled capture contexts, and the packed arrays
// render passes read (one record and one world box per cube probe, plus the
// default pair for renderers no probe covers).
//
//   EnvironmentProbeManager_Create();
//   EnvironmentProbe_Register(probe);                       // enable hook
//   EnvironmentProbeManager_RebuildRecords(EnvironmentProbeManager_Get());
//   const EnvironmentProbeRecord& r = manager->records.data[probe->recordIndex];
//
// Main thread, except that the rebuild of the packed arrays holds `lock`, so
// render work that reads them under the same lock sees whole rebuilds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>

#include "core/containers/labeled_array.h"
#include "core/threading/recursive_mutex.h"
#include "objects/value_operations.h"
#include "render/camera/camera_list.h"
#include "render/probes/environment_probe.h"
#include "scripting/script_runtime_api.h"

namespace orrery {

class Component;
class RenderTargetTexture;

inline constexpr uint16_t kProbeManagerLabel = 60;
inline constexpr uint16_t kProbeListLabel = 77;
inline constexpr uint32_t kProbeRebuildSpinCount = 200;
// The global callback list whose event asks every module to drop resources
// it can re-create.
inline constexpr size_t kReleaseResourcesListIndex = 51;

// What one queued capture does.
enum ProbeCaptureStep : int32_t {
    kProbeStepRenderFaces = 0,  // render the faces in the mask
    kProbeStepFilterFirst = 1,  // filter the first level
    kProbeStepFilterRest = 2,   // filter the remaining levels, then finish
    kProbeStepWhole = 3,        // all of the above in one go
};

// One queued capture: the faces in the mask (bit i = cube face i) and the step.
struct ProbeCaptureRequest {
    EnvironmentProbe* probe;
    uint32_t faceMask;
    ProbeCaptureStep step;
};
static_assert(sizeof(ProbeCaptureRequest) == 16);

inline constexpr uint32_t kProbeAllFaces = 0x3F;

// A pooled pair of capture textures for probes of one key (device, type,
// size and colour handling).
struct ProbeCaptureContext {
    uint64_t key[2] = {0, 0};
    uint8_t isFree = 0;
    RenderTargetTexture* textureA = nullptr;
    RenderTargetTexture* textureB = nullptr;
    uint8_t ownsTextures = 0;
};

struct EnvironmentProbeRecord {
    uint32_t textureHandle;  // the built-in default cube's when the probe has no texture
    float decodeValues[4];
    float boxOffset[3];
    float blendDistance;
    float probeMatrix[16];  // column by column
    int32_t importance;
    int32_t textureId;  // 0 none
    uint8_t boxProjection;
    uint8_t transformListed;
    int32_t probeId;
    Component* ownerComponent;
    uint32_t cullingMask;
};

struct ProbeBlendSlot {
    CenterExtentBox box;
    uint32_t textureHandle;
    float decodeValues[4];
    float paramsA[4];
    float paramsB[4];
    uint8_t spare[8];
};
static_assert(sizeof(ProbeBlendSlot) == 84);

struct EnvironmentProbeDefaults {
    ProbeBlendSlot slots[2];
    float blend;
};
static_assert(sizeof(EnvironmentProbeDefaults) == 172);

// The default slots: a box large enough to hold any scene, and the blend
// parameters of a probe without box projection.
inline constexpr float kProbeDefaultBoxCenter[3] = {0.0f, 0.0f, 0.0f};
inline constexpr float kProbeDefaultBoxExtent[3] = {1.0e30f, 1.0e30f, 1.0e30f};
inline constexpr float kProbeDefaultParamsB[4] = {1.0f, 1.0f, 1.0f, 0.0f};

struct EnvironmentProbeManager {
    int32_t defaultTextureId = 0;
    float defaultIntensity = 1.0f;
    int32_t captureCameraId = 0;
    LabeledArray<EnvironmentProbe*> probes;
    int32_t realtimeLevelValue = -1;
    uint8_t acceptingRequests = 1;
    LabeledArray<ProbeCaptureContext*> contexts;
    LabeledArray<ProbeCaptureRequest> wholeCaptures;
    std::deque<ProbeCaptureRequest> steps;
    // The probe set render passes read.
    LabeledArray<CenterExtentBox> bounds;
    LabeledArray<EnvironmentProbeRecord> records;
    EnvironmentProbeDefaults defaults{};
    RecursiveMutex lock;
    // The manager's cull items, walked by ItemList_UpdateWithCullParams as
    // the camera list is (under its own item lock).
    CameraList cullItems;
};

// Null before EnvironmentProbeManager_Create and after _Destroy.
EnvironmentProbeManager* EnvironmentProbeManager_Get();
void EnvironmentProbeManager_Create();
// Idle contexts released (their textures kept), arrays freed, callbacks
// removed; harmless twice.
void EnvironmentProbeManager_Destroy();

// The managed query whether probe rotation is honoured (one bool out
// argument) and the managed handler of probe added (0) and removed (1)
// events (arguments: the probe's instance id, the code). Null: none.
void EnvironmentProbes_SetRotationQuery(ScriptMethod* method);
void EnvironmentProbes_SetEventHandler(ScriptMethod* method);

void EnvironmentProbe_Register(EnvironmentProbe* probe);
void EnvironmentProbe_Unregister(EnvironmentProbe* probe);
void EnvironmentProbeManager_Remove(EnvironmentProbeManager* manager, int32_t probeId);
// Destroys the probe's own capture texture and refreshes its record.
void EnvironmentProbe_ReleaseCaptureTexture(EnvironmentProbe* probe);
// Enters or removes the probe's custom and baked textures (2D and cube
// textures only) in the texture-user registry.
void EnvironmentProbe_UpdateTextureUsers(EnvironmentProbe* probe, bool add);
void EnvironmentProbe_RaiseScriptEvent(EnvironmentProbe* probe, int32_t code);
// A settings change of a registered probe: marks it for update and queues
// a whole capture of a realtime probe refreshed every frame.
void EnvironmentProbe_OnSettingsChanged(EnvironmentProbe* probe);

void EnvironmentProbeManager_UpdateRecord(EnvironmentProbeManager* manager, EnvironmentProbe* probe,
                                          uint64_t index);
void EnvironmentProbeManager_RebuildRecords(EnvironmentProbeManager* manager);
EnvironmentProbeDefaults* EnvironmentProbeManager_BuildDefaults(EnvironmentProbeManager* manager,
                                                                EnvironmentProbeDefaults* out);
// Frees the free contexts (and, with destroyTextures, the textures they
// own); contexts in use stay.
void EnvironmentProbeManager_ReleaseIdleContexts(EnvironmentProbeManager* manager, bool destroyTextures);
void EnvironmentProbeManager_OnReleaseResources();
// The static render-side operation scripts reach through the probes:
// rebuilds the probe set render passes read; nothing without a manager.
void ProbeRender_StaticOperation();

// The handle and decode values a record or slot carries for a texture (the
// built-in default cube's handle when the texture is null or has none).
void ProbeTexture_HandleAndDecode(int32_t textureId, float intensity, uint32_t* handle, float decode[4]);

}  // namespace orrery
