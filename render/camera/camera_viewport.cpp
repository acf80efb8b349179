// Target size, pixel rectangles, whether a camera can render, and the size
// of its view at a distance.
#include <algorithm>
#include <cmath>

#include "gfx/device/render_surface.h"
#include "gfx/render_target_texture.h"
#include "render/camera/camera.h"
#include "gfx/render_settings.h"
#include "gfx/stereo/xr_device.h"

namespace orrery {

namespace {

constexpr float kMinViewportExtent = 1e-5f;
// Also serves as the smallest orthographic size, which is a length rather than an angle.
constexpr float kMinAngle = 1e-5f;
constexpr float kDegreesToRadians = 3.14159265358979f / 180.0f;
constexpr uint32_t kSurfaceDynamicScaleBits = 0x100100;
constexpr uint32_t kSurfaceScaledSizeStored = 0x100000;
// Covers 0x100000, 0x200 and 0x100. Comparing the masked flags with 0x300 requires the two low
// bits set and the high one clear.
constexpr uint32_t kSurfaceExactScaleMask = 0x100300;
constexpr int32_t kTextureDimension2DArray = 5;
constexpr int32_t kFeatureLayeredStereoTarget = 8;

// Target rectangles start at the origin, so the pixel rectangles built on them are relative to the
// target.
RectF Size(float width, float height) { return {0.0f, 0.0f, width, height}; }

// A render texture whose slices are the layers of one 2D array.
bool IsTextureArray(const RenderTargetTexture* texture) {
    return texture->desc.dimension == kTextureDimension2DArray;
}

bool DeviceStereoEnabled() { return g_xrDevice && XrDevice_IsEnabled(g_xrDevice); }

// A target texture's size as rendered: its descriptor's, through the dynamic
// resolution factors when it takes part in dynamic resolution.
RectF ScaledTextureSize(const RenderTargetTexture* texture) {
    const int32_t width = texture->desc.width;
    const int32_t height = texture->desc.height;
    if (!texture->IsSizeScaled()) return Size(static_cast<float>(width), static_cast<float>(height));
    return Size(static_cast<float>(ResolutionScaler_ScaleWidth(g_resolutionScaler, width,
                                                               g_resolutionScaler.widthFactor, false)),
                static_cast<float>(ResolutionScaler_ScaleHeight(g_resolutionScaler, height,
                                                                g_resolutionScaler.heightFactor, false)));
}

}  // namespace

// Null gives false, so a caller has to tell a missing surface from an offscreen one itself.
bool Camera_IsBackBufferSurface(const RenderSurface* surface) {
    return surface != nullptr && surface->isDisplaySurface != 0;
}

// Halves go up, for negative values too: 2.5 gives 3 and -1.5 gives -1, where std::round would
// give -2.
int32_t Camera_RoundToInt(float v) { return static_cast<int32_t>(std::floor(v + 0.5f)); }

// Takes the first source that applies: the resolved target texture, an offscreen colour surface,
// the headset's eye texture if the caller allows it, then the display. Scaling affects only the
// first two; the unnamed integer is ignored.
RectF Camera_GetTargetSize(const Camera* c, int32_t, bool allowStereoDevice, bool scaled) {
    if (RenderTargetTexture* texture = Camera_ResolveTargetTexture(c)) {
        if (scaled) return ScaledTextureSize(texture);
        return Size(static_cast<float>(texture->desc.width), static_cast<float>(texture->desc.height));
    }
    const RenderSurface* surface = c->colorSurfaces[0];
    if (surface != nullptr && !Camera_IsBackBufferSurface(surface)) {
        int32_t w = surface->width, h = surface->height;
        if (scaled && (surface->flags & kSurfaceDynamicScaleBits) != 0) {
            if ((surface->flags & kSurfaceScaledSizeStored) != 0) {
                // The surface already carries its scaled size, so applying the factors again would
                // shrink or grow it twice.
                w = surface->liveWidth;
                h = surface->liveHeight;
            } else {
                // The scaler is asked for an exact result only when the surface matches its
                // reference size in both directions. On this branch 0x100000 is clear and 0x100
                // set, so the mask test adds only the demand for 0x200.
                const bool exact = g_capabilityRecord.supportsDynamicResolution &&
                                   g_resolutionScaler.referenceWidth == w &&
                                   g_resolutionScaler.referenceHeight == h &&
                                   (surface->flags & kSurfaceExactScaleMask) == 0x300;
                w = ResolutionScaler_ScaleWidth(g_resolutionScaler, w, g_resolutionScaler.widthFactor, exact);
                h = ResolutionScaler_ScaleHeight(g_resolutionScaler, h, g_resolutionScaler.heightFactor,
                                                 exact);
            }
        }
        return Size(static_cast<float>(w), static_cast<float>(h));
    }
    if (allowStereoDevice && DeviceStereoEnabled())
        return Size(static_cast<float>(g_xrDevice->eyeTextureWidth),
                    static_cast<float>(g_xrDevice->eyeTextureHeight));
    const DisplaySize display = DisplayTable_Size(c->targetDisplay);
    return Size(static_cast<float>(display.width), static_cast<float>(display.height));
}

// Maps a viewport given in fractions to pixels, cut to the target. Outside it the size becomes
// zero, never negative.
RectF Camera_PixelRect(const RectF& t, const float* v) {
    float left = t.x + v[0] * t.width;
    float bottom = t.y + v[1] * t.height;
    // Right and top come from the unclamped left and bottom. On a target 1000 wide, x -0.25 and
    // width 0.5 span -250 to 250, which is cut to 0 to 250; starting from the clamped left would
    // give a width of 500.
    float right = left + v[2] * t.width;
    float top = bottom + v[3] * t.height;
    left = std::clamp(left, t.x, t.x + t.width);
    bottom = std::clamp(bottom, t.y, t.y + t.height);
    right = std::min(t.x + t.width, right);
    top = std::min(t.y + t.height, top);
    return {left, bottom, std::max(0.0f, right - left), std::max(0.0f, top - bottom)};
}

// Unlike Camera_PixelRect, the origin is not held to the far edge: with x 1.5 on a target 1000
// wide, this returns x 1500 and width 0, where the other returns x 1000.
RectF* Camera_GetPixelRectUnclamped(const Camera* c, RectF* out, int32_t, bool scaled) {
    const RectF t = Camera_GetTargetSize(c, 0, Camera_IsStereoEnabled(c, false), scaled);
    const float* v = c->normalizedViewport;
    RectF r{t.x + v[0] * t.width, t.y + v[1] * t.height, v[2] * t.width, v[3] * t.height};
    // Intersect with the target.
    const float x0 = std::max(r.x, t.x), y0 = std::max(r.y, t.y);
    const float x1 = std::min(r.x + r.width, t.x + t.width), y1 = std::min(r.y + r.height, t.y + t.height);
    *out = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    return out;
}

RectInt* Camera_GetViewportRect(const Camera* c, RectInt* out, bool scaled) {
    const RectF t = Camera_GetTargetSize(c, 0, Camera_IsStereoEnabled(c, false), scaled);
    const RectF r = Camera_PixelRect(t, c->normalizedViewport);
    out->x = Camera_RoundToInt(r.x);
    out->y = Camera_RoundToInt(r.y);
    // Rounds the edges and subtracts, so neighbouring viewports meet without gap or overlap. Two
    // halves of a 101-pixel target become 0 to 51 and 51 to 101, while rounding each width of 50.5
    // would give 102 in total.
    out->width = Camera_RoundToInt(r.x + r.width) - out->x;
    out->height = Camera_RoundToInt(r.y + r.height) - out->y;
    return out;
}

RectF* Camera_GetRenderRect(const Camera* c, RectF* out) {
    RenderTargetTexture* texture = c->targetTexture;
    // A stereo render into a layered target renders each eye into its own
    // slice at the camera's own rectangle when the device can.
    const bool layeredStereo = c->inStereoRender && texture && IsTextureArray(texture) &&
                               GraphicsFeature_Query(kFeatureLayeredStereoTarget);
    // A target texture that is neither the first colour surface's texture nor the resolved target
    // is rendered to in full, and the viewport is ignored. Layered stereo and the eye texture case
    // below go on to the camera's own rectangle instead.
    if (!layeredStereo && texture && texture != c->colorSurfaceTextures[0] &&
        texture != Camera_ResolveTargetTexture(c)) {
        const bool eyeTextureCase =
            g_xrDevice && XrDevice_EyeTextureQuery(g_xrDevice, 0) && !XrDevice_EyeTextureQuery(g_xrDevice, 1);
        if (!eyeTextureCase) {
            *out = ScaledTextureSize(texture);
            return out;
        }
    }
    *out = Camera_PixelRect(Camera_GetTargetSize(c, 0, Camera_IsStereoEnabled(c, false), true),
                            c->normalizedViewport);
    return out;
}

// Rejects settings that would give an empty image or a degenerate projection.
bool Camera_CanRender(const Camera* c) {
    const float* v = c->normalizedViewport;
    if (v[2] <= kMinViewportExtent || v[3] <= kMinViewportExtent) return false;
    // The viewport must overlap the target, not merely touch it: x -0.5 with width 0.5 ends at 0
    // and is refused.
    if (v[0] >= 1.0f || v[0] + v[2] <= 0.0f) return false;
    if (v[1] >= 1.0f || v[1] + v[3] <= 0.0f) return false;
    if (c->nearClip >= c->farClip) return false;
    if (!c->orthographic) {
        // The near plane must be positive only for perspective; an orthographic camera may have it
        // at or behind zero. A negative field of view passes, since only its magnitude is tested.
        if (c->nearClip <= 0.0f || std::fabs(c->fieldOfView) < kMinAngle) return false;
    } else {
        if (std::fabs(c->orthographicSize) < kMinAngle) return false;
        // An orthographic camera with a stereo eye mask is refused while the device is enabled,
        // unless it has a target texture of its own.
        if (c->stereoEyeMask != 0 && !Camera_ResolveTargetTexture(c) && DeviceStereoEnabled()) return false;
    }
    return true;
}

// Writes width, then height. The aspect a matters only for the built-in projections; a custom
// matrix supplies its own proportions.
float* Camera_GetFrustumSizeAtDistance(Camera* c, float* out, int32_t, float d, float a) {
    if (c->projectionMode != kProjectionCustom) {
        float height;
        float width;
        if (c->orthographic) {
            // The size does not depend on the distance, as orthographic edges are parallel.
            height = 2.0f * c->orthographicSize;
            width = height * a;
        } else if (c->projectionMode == kProjectionPhysical) {
            height = 2.0f * d * std::tan(c->physicalFieldOfView * 0.5f * kDegreesToRadians);
            // Gate fit 0 uses the sensor's proportions instead of the aspect: a 36 by 24 sensor
            // makes a height of 20 into a width of 30.
            width = c->gateFit == 0 ? height * (c->sensorSize[0] / c->sensorSize[1]) : height * a;
        } else {
            // At 90 degrees and distance 10 this is 2 * 10 * tan(45°) = 20.
            height = 2.0f * d * std::tan(c->fieldOfView * 0.5f * kDegreesToRadians);
            width = height * a;
        }
        out[0] = width;
        out[1] = height;
        return out;
    }
    const float* p = c->projection;
    // With these terms zero, the size follows from the two scale terms alone. For p[5] = 2, p[0] =
    // 1 and distance 10, the height is 10 and the width 10 * 2 / 1 = 20.
    if (p[4] == 0.0f && p[8] == 0.0f && p[1] == 0.0f && p[9] == 0.0f && p[2] == 0.0f && p[6] == 0.0f) {
        const float angle = 2.0f * std::atan(1.0f / p[5]);
        out[1] = 2.0f * d * std::tan(angle * 0.5f);
        out[0] = out[1] * p[5] / p[0];
        return out;
    }
    const RectF r = Camera_PixelRect(Camera_GetTargetSize(c, 0, Camera_IsStereoEnabled(c, false), true),
                                     c->normalizedViewport);
    // For any other matrix, three corners of the pixel rectangle are taken back to world space at
    // depth d and measured. The first corner is shared, so its distances to the other two are the
    // width along the bottom edge and the height along the left one.
    const float corners[3][3] = {{r.x, r.y, d}, {r.x + r.width, r.y, d}, {r.x, r.y + r.height, d}};
    float world[3][3];
    for (int i = 0; i < 3; ++i) Camera_ScreenToWorldPoint(c, world[i], corners[i], 2);
    auto distance = [](const float* a3, const float* b3) {
        const float dx = a3[0] - b3[0], dy = a3[1] - b3[1], dz = a3[2] - b3[2];
        return std::sqrt(dx * dx + dy * dy + dz * dz);
    };
    out[0] = distance(world[0], world[1]);
    out[1] = distance(world[0], world[2]);
    return out;
}

}  // namespace orrery
