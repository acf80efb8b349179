// Realtime capture of environment probes: requests, the manager's two queues
// (whole captures and one time-sliced step per frame), the per-frame update
// that drains them, the four capture steps and the pooled capture contexts
// with their textures. Main thread; `acceptingRequests` is the only guard
// against requests made from inside a capture.
#pragma once

#include <cstdint>

#include "render/probes/environment_probe_manager.h"

namespace orrery {

class Camera;

inline constexpr int32_t kProbeCaptureMinSize = 16;
inline constexpr int32_t kProbeCaptureMaxSize = 2048;
inline constexpr uint16_t kProbeCaptureTextureLabel = 58;
// What a record shows while the probes themselves are captured, so that no
// capture sees another probe's reflection.
inline constexpr float kProbeCaptureDecodeValues[4] = {1.0f, 1.0f, 0.0f, 0.0f};

void EnvironmentProbe_OnActivated(EnvironmentProbe* probe);
// The source line of the warning about a request for a probe the manager
// does not hold.
inline constexpr int32_t kProbeNotEnabledLine = 391;
// Returns the frame count of the request (of the pending one while a capture
// is pending).
int32_t EnvironmentProbe_RequestCapture(EnvironmentProbe* probe, int32_t timeSlicingMode,
                                        const int32_t* target);
void EnvironmentProbeManager_Enqueue(EnvironmentProbeManager* manager, ProbeCaptureStep step,
                                     EnvironmentProbe* probe, uint32_t faceMask);
// True when a last (step 2) request ran.
bool EnvironmentProbeManager_Update(EnvironmentProbeManager* manager);
// Per frame: a capture request for every realtime probe refreshed every
// frame, the record rebuild, then the update.
bool EnvironmentProbes_FrameUpdate();

bool ProbeCaptureRequest_Execute(const ProbeCaptureRequest* request);
void ProbeCapture_RenderFaces(EnvironmentProbeManager* manager, EnvironmentProbe* probe, uint32_t faceMask);
void ProbeCapture_FilterFirstLevel(EnvironmentProbe* probe);
void ProbeCapture_FilterRemainingLevels(EnvironmentProbe* probe);
void ProbeCapture_Finish(EnvironmentProbeManager* manager, EnvironmentProbe* probe);

ProbeCaptureContext* EnvironmentProbeManager_AcquireContext(EnvironmentProbeManager* manager,
                                                            EnvironmentProbe* probe);
RenderTargetTexture* EnvironmentProbe_CreateCaptureTexture(EnvironmentProbe* probe, bool mipsWanted);
// The hidden capture camera, created on first use.
Camera* EnvironmentProbeManager_GetCaptureCamera(EnvironmentProbeManager* manager);
// Destroys the capture camera with its hidden entity (the manager's teardown).
void EnvironmentProbeManager_DestroyCaptureCamera(EnvironmentProbeManager* manager);

// Dressing the capture camera from the probe and rendering (the cube faces
// in the mask, or the one orthographic capture).
void ProbeCapture_RenderCubeFaces(EnvironmentProbe* probe, RenderTargetTexture* target, uint32_t faceMask,
                                  uint8_t cullingOption);
void ProbeCapture_RenderOrthographic(EnvironmentProbe* probe, RenderTargetTexture* target, int32_t ignored,
                                     uint8_t cullingOption);

}  // namespace orrery
