// Rendering a stereo camera for the stereo display device: once in single-pass
// mode (both eyes from one culling) or once per eye, with the device's aspect,
// eye views and eye projections; afterwards every camera setting the render
// overrode is restored, so scripts and the next frame see the camera as it
// was. Main thread, inside the per-frame camera loop.
#pragma once

#include <cstdint>

#include "render/loop/render_frame_scratch.h"

namespace orrery {

class Camera;

// Renders one pass of the camera from the scratch record with the flags.
class StereoRenderCallback {
public:
    virtual ~StereoRenderCallback() = default;
    virtual void Render(Camera* camera, RenderFrameScratch* scratch, uint32_t renderFlags) = 0;
};

// Optional: told just before and after a single-pass stereo render.
struct StereoRenderHook {
    bool (*active)();
    void (*before)(Camera* camera);
    void (*after)(Camera* camera);
};
extern StereoRenderHook* g_stereoRenderHook;

void Camera_RenderStereo(Camera* camera, StereoRenderCallback* callback);
// The stereo render hook's notice that a stereo camera changed: the stereo
// device hears of it, when there is one.
void Camera_StereoCameraChanged(Camera* camera);
// Render flags of a stereo pass by stereo method: the per-frame flag with
// the method's single-pass flag (none for method 0).
uint32_t StereoRender_SinglePassFlags(int32_t method);
// The stereo device's aspect for the pass becomes the camera's (when there is
// a device); the projections are rebuilt from it and the lens refits.
void Camera_TakeStereoAspect(Camera* camera, int32_t pass, int32_t method);
// The eye's view and projection become the camera's own, the projection as a
// custom one.
void Camera_TakeEyeMatrices(Camera* camera, int32_t eye);
// Re-arms the once-per-process refusal of orthographic stereo cameras (tests).
void Camera_ResetOrthographicStereoRefusalForTests();

}  // namespace orrery
