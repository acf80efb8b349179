/*
 * Draws a quad over the whole view whose corners carry view-space rays to the far distance as
 * texture coordinates, so that a shader gets the interpolated ray at each pixel. The rays are
 * worked out first for one or two views, the matrices are set, and the quad is then sent in
 * immediate mode. Stereo mode 1 draws it once per eye; modes 2 and 3 draw it once with both eyes'
 * rays.
 */
#include "render/passes/fullscreen_view_ray_quad.h"

#include "gfx/device/device_use_state.h"
#include "math/matrix_services.h"

namespace orrery {

// Column-major; rows {2, 0, 0, -1}, {0, 2, 0, -1}, {0, 0, -0.019801980, -0.98019803}, {0, 0, 0, 1}.
const float kViewRayQuadProjection[16] = {
    2, 0, 0, 0, 0, 2, 0, 0, 0, 0, -0.019801980f, 0, -1, -1, -0.98019803f, 1};

namespace {

const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
// Listed in order around the quad. The same numbers serve as texture coordinates and positions;
// the projection takes 0 to -1 and 1 to 1.
const float kQuadCorners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};

}  // namespace

void ViewRayQuad_Rays(const ViewRayCamera& camera, int view, float rays[4][3]) {
    const float far = camera.farDistance;
    if (camera.orthographic) {
        const float h = camera.orthographicSize * far;
        const float w = h * camera.aspect;
        for (int c = 0; c < 4; ++c) {
            rays[c][0] = kQuadCorners[c][0] != 0 ? w : -w;
            rays[c][1] = kQuadCorners[c][1] != 0 ? h : -h;
            rays[c][2] = far;
        }
        return;
    }
    float inverse[16];
    // A projection that can't be inverted gives four rays straight ahead to the far distance.
    if (!Matrix4x4_Invert(camera.projection[view], inverse)) {
        for (int c = 0; c < 4; ++c) rays[c][0] = rays[c][1] = 0.0f, rays[c][2] = far;
        return;
    }
    for (int c = 0; c < 4; ++c) {
        const float ndc[4] = {kQuadCorners[c][0] * 2 - 1, kQuadCorners[c][1] * 2 - 1, 1, 1};
        float p[4];
        for (int r = 0; r < 4; ++r)
            p[r] = inverse[r] * ndc[0] + inverse[4 + r] * ndc[1] + inverse[8 + r] * ndc[2] +
                   inverse[12 + r] * ndc[3];
        // p.z / p.w is the far plane's (negative) view depth; scale to depth far, forward.
        const float z = p[3] != 0.0f ? p[2] / p[3] : 0.0f;
        // If the far plane unprojects to z = -1000 and far is 100, the scale is 0.1, which brings
        // x and y to depth 100. A zero w or z makes the scale 0, so the ray becomes {0, 0, far}.
        const float scale = z != 0.0f ? far / -z : 0.0f;
        rays[c][0] = p[0] / (p[3] != 0.0f ? p[3] : 1.0f) * scale;
        rays[c][1] = p[1] / (p[3] != 0.0f ? p[3] : 1.0f) * scale;
        rays[c][2] = far;
    }
}

bool FullScreenViewRayQuad_Draw(const ViewRayCamera& camera, GraphicsDevice* device,
                                uint32_t primitiveOption) {
    const int32_t mode = device->GetStereoMode();
    const int32_t savedEye = GfxDevice_GetStereoEye(device);
    const int views = mode == 0 ? 1 : 2;
    // With a single view the second set stays zero and is not read.
    float rays[2][4][3] = {};
    for (int i = 0; i < views; ++i) {
        ViewRayQuad_Rays(camera, i, rays[i]);
        if (mode == 0) {
            device->SetProjectionMatrix(kViewRayQuadProjection);
            device->SetViewMatrix(kIdentity);
        } else {
            device->SetEyeMatrix(i, 0, kViewRayQuadProjection);
            device->SetEyeMatrix(i, 1, kIdentity);
        }
        device->SetWorldMatrix(kIdentity, 0);
    }
    const int draws = mode == 1 ? 2 : 1;
    bool result = true;
    for (int k = 0; k < draws; ++k) {
        float shift = 0.0f;
        if (mode == 1) {
            // The device's eyes count from 1 here, while the ray sets count from 0.
            GfxDevice_SetStereoEye(device, k + 1);
            shift = static_cast<float>(k) * camera.eyeTextureShift;
        }
        device->ImmBegin(kImmediateQuads, primitiveOption);
        for (int c = 0; c < 4; ++c) {
            const float u = kQuadCorners[c][0], v = kQuadCorners[c][1];
            device->ImmTexCoord3(0, u + shift, v, 0.0f);
            device->ImmTexCoord3(1, rays[k][c][0], rays[k][c][1], rays[k][c][2]);
            // These modes make a single draw, so k is 0: set 1 holds the first view's rays and set
            // 2 the second's.
            if (mode == 2 || mode == 3)
                device->ImmTexCoord3(2, rays[1 - k][c][0], rays[1 - k][c][1], rays[1 - k][c][2]);
            device->ImmVertex3(u, v, kViewRayQuadDepth);
        }
        result = device->ImmEnd();
    }
    // Only mode 1 switches the eye, so only it has to restore the caller's.
    if (mode == 1) GfxDevice_SetStereoEye(device, savedEye);
    return result;
}

}  // namespace orrery
