// EnvironmentProbe: the component that supplies reflection data to the
// renderers around it. It shows a prepared cube texture (baked or custom) or
// captures its surroundings at run time through the hidden capture camera,
// into a cube (captureType 0) or one orthographic 2D texture (captureType 1).
// It has an influence box around its owner, an importance for ordering, an
// intensity and the settings the capture camera takes over. The blend order
// ranks probe entries for a point. Main thread.
#pragma once

#include <cstdint>

#include "objects/entities/component.h"
#include "objects/value_operations.h"

namespace orrery {

class RenderTargetTexture;
struct ProbeCaptureContext;

inline constexpr uint64_t kProbeRecordIndexNone = 0xFFFFFFFFu;

class EnvironmentProbe : public BaseComponent {
public:
    explicit EnvironmentProbe(uint16_t label);
    const ClassRecord* ClassDescriptor() const override;
    // Activation runs the probe's own hook; a probe is registered with the
    // manager while it is active.
    void OnActivation(int32_t mode) override;
    void Activate() override;
    void Deactivate() override;

    // Stored settings, in memory order; the stream order is another one (see
    // the transfers).
    int32_t captureType = 0;  // 0 cube (owns a render record), 1 one orthographic 2D capture
    int32_t mode = 0;         // 0 baked, 1 realtime, 2 custom
    int32_t refreshMode = 0;  // 0 on activation, 1 every frame, else on request only
    int32_t timeSlicingMode = 0;
    int32_t resolution = 128;
    int32_t reservedInt = 0;
    int16_t importance = 1;
    float boxSize[3] = {10.0f, 10.0f, 10.0f};
    float boxOffset[3] = {0.0f, 0.0f, 0.0f};
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    float shadowDistance = 100.0f;
    uint32_t cullingMask = 0xFFFFFFFFu;
    int32_t clearMode = 1;
    float backgroundColor[4] = {49.0f / 255.0f, 77.0f / 255.0f, 121.0f / 255.0f, 0.0f};
    int32_t bakedTexture = 0;
    int32_t customTexture = 0;
    float intensity = 1.0f;
    float blendDistance = 1.0f;
    bool hdr = true;
    bool boxProjection = false;
    bool reservedFlag = false;
    bool captureCullingOption = true;

    // Run-time state, never stored.
    bool capturePending = false;  // a whole capture is queued or a capture runs
    int32_t lastCaptureFrame = 0;
    int32_t captureRequestFrame = -1;
    uint64_t recordIndex = kProbeRecordIndexNone;  // entry in the manager's packed arrays
    bool needsUpdate = false;
    RenderTargetTexture* captureTexture = nullptr;  // owned
    ProbeCaptureContext* captureContext = nullptr;
    int32_t targetTexture = 0;  // explicit destination of a capture request
    bool captureTextureValid = false;
};

inline constexpr const char* kEnvironmentProbeTypeName = "EnvironmentProbe";
inline constexpr int16_t kEnvironmentProbeVersion = 2;
// Least near clip, and the least gap between near and far.
inline constexpr float kEnvironmentProbeMinNear = 0.01f;
inline constexpr float kEnvironmentProbeClipEpsilon = 0.01f;
// Weights closer than this (squared difference) count as equal.
inline constexpr float kEnvironmentProbeWeightEpsilon = 1.0e-5f;

ClassRecord* EnvironmentProbe_Class();

// The initial values of the stored fields and of captureRequestFrame.
void EnvironmentProbe_InitDefaults(EnvironmentProbe* probe);
// Clamps loaded or edited settings; a custom texture that is not a cube is
// warned about and dropped.
void EnvironmentProbe_Validate(EnvironmentProbe* probe);
// The instance id of the texture the probe shows now (0: none).
int32_t* EnvironmentProbe_GetCurrentTexture(const EnvironmentProbe* probe, int32_t* out);
// The owner's world position plus boxOffset (the offset alone without a
// transform).
float* EnvironmentProbe_GetBoxCenter(const EnvironmentProbe* probe, float out[3]);
// The box centre and half of |boxSize|.
CenterExtentBox* EnvironmentProbe_GetWorldBox(const EnvironmentProbe* probe, CenterExtentBox* out);

// One probe of a blend: the probe, its weight and a word of the selection.
struct ProbeBlendEntry {
    EnvironmentProbe* probe;
    float weight;
    uint32_t extra;
};
static_assert(sizeof(ProbeBlendEntry) == 16);

// True when a ranks before b for the query point: greater importance, then
// greater weight, then the nearer centre.
bool ProbeBlend_CompareEntries(const float* queryPoint, const ProbeBlendEntry& a, const ProbeBlendEntry& b);

}  // namespace orrery
