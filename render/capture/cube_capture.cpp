/*
 * Renders the scene into the six faces of a temporary cube texture and copies the result to an
 * output texture. Preparation comes first: it saves the device state, sets the projection and
 * publishes a reference position, and when it fails nothing is drawn. Then each face gets its view
 * matrix and is drawn by the passes that the source's settings select. The state saved in the
 * capture context is put back after the copy, so one context must stay with a capture from start
 * to end.
 */
#include "render/capture/cube_capture.h"

#include <cmath>

#include "image/texture_format_table.h"
#include "gfx/passes/temporary_target_pool.h"
#include "gfx/render_target_texture.h"
#include "gfx/targets/render_target_setup.h"
#include "math/transform_component.h"
#include "math/transform_tree.h"
#include "objects/identity/instance_id_map.h"
#include "render/device/global_render_flags.h"
#include "serialize/log_record.h"
#include "core/graphics_settings.h"

namespace orrery {

namespace {

constexpr float kCaptureHalfAngle = 0.78539816339744830962f;  // 45 degrees
constexpr const char* kNotReadyMessage = "Capture skipped: the graphics device cannot render now";
constexpr const char* kNoTransformMessage = "Capture skipped: the capture reference has no transform";

// Ends the frame Prepare began, if it began one.
struct FrameScope {
    bool begun;
    ~FrameScope() {
        if (begun) RenderDevice_EndFrame();
    }
};

// Applies the upper three rows of the column-major world matrix with an implied w of 1, so the
// translation is included whatever the point's own w holds. The returned w is 0.
Float4 TransformPoint(TransformHandle handle, Float4 point) {
    Matrix4x4f world;
    TransformTree_WorldMatrix(handle, &world);
    const float* m = world.m;
    return {m[0] * point.x + m[4] * point.y + m[8] * point.z + m[12],
            m[1] * point.x + m[5] * point.y + m[9] * point.z + m[13],
            m[2] * point.x + m[6] * point.y + m[10] * point.z + m[14], 0.0f};
}

uint32_t CaptureColorFormat() {
    // The HDR flag is tested first, so it wins over either colour space.
    if ((GlobalRenderFlags() & kRenderFlagHdrCapture) != 0) return kCaptureFormatHdr;
    return GlobalColorSpace() == kColorSpaceLinear ? kCaptureFormatLinear : kCaptureFormatGamma;
}

bool FormatIsSrgb(uint32_t code) {
    // The range check comes first because the code indexes the format table.
    return code < kTextureFormatCount && (TextureFormatTable[code].flags & kFormatFlagSrgbVariant) != 0;
}

}  // namespace

// Each entry holds the three rows of a view rotation. The third row is the negated viewing
// direction, since a view looks down its negative z: for +X it is (-1, 0, 0), so a point at x = 5
// lands at view depth -5, in front of the camera.
const float CubeFaceRotationTable[6][9] = {
    {0, 0, -1, 0, -1, 0, -1, 0, 0},  // +X
    {0, 0, 1, 0, -1, 0, 1, 0, 0},    // -X
    {1, 0, 0, 0, 0, 1, 0, -1, 0},    // +Y
    {1, 0, 0, 0, 0, -1, 0, 1, 0},    // -Y
    {1, 0, 0, 0, -1, 0, 0, 0, -1},   // +Z
    {-1, 0, 0, 0, -1, 0, 0, 0, 1},   // -Z
};

void CaptureProjection_Build(float* m) {
    // The cotangent of 45 degrees is 1, a 90-degree field of view both ways, so six faces together
    // cover all directions without gap or overlap.
    const float s = std::cos(kCaptureHalfAngle) / std::sin(kCaptureHalfAngle);
    for (int i = 0; i < 16; ++i) m[i] = 0.0f;
    m[0] = s;
    m[5] = s;
    // Together with elements 11 and 14 this maps the near distance to clip depth -1 and the far
    // distance to 1.
    m[10] = -(kCaptureFar + kCaptureNear) / (kCaptureFar - kCaptureNear);
    m[11] = -1.0f;
    m[14] = -2.0f * kCaptureFar * kCaptureNear / (kCaptureFar - kCaptureNear);
}

// Returns true with the capture state set on the device and the old state kept in the context,
// which the caller must then restore. On false there is nothing for the caller to restore: the
// first two exits come before any state is saved, and the last one restores it itself.
bool CaptureContext_Prepare(CaptureContext* context) {
    GraphicsDevice* device = GetGraphicsDevice();
    if (device == nullptr) return false;
    RenderDeviceState* state = RenderDeviceState_Get();
    FrameScope frame{false};
    // Readiness is tested only for a frame begun here; an active frame is taken as it is.
    if (state->frame.frameActive == 0) {
        RenderDevice_BeginFrame();
        frame.begun = true;
        if (!device->IsReadyToRender()) {
            LogMessage_Report(kNotReadyMessage, "", kCaptureNotReadyLine, 0, kCaptureLogMode, 0);
            return false;
        }
    }

    // The state has to be saved before the state byte and projection below are changed, or the
    // restore would bring back the capture's own values.
    RenderStateSave_Capture(&context->savedState, state);
    context->savedStateByte = state->frame.stateByte;
    RenderDevice_SetStateByte(1);

    float projection[16];
    CaptureProjection_Build(projection);
    RenderDevice_SetProjectionMatrix(projection);

    // Used unchanged when no reference component is found. Otherwise it is a point in the
    // reference's local space and is moved to world space below.
    Float4 point{0.0f, 0.0f, kCaptureReferenceDepth, 0.0f};
    if (Component* reference =
            Component_ResolveCachedOrFindSibling(CaptureReference_Lookup(), kCaptureReferenceSelector)) {
        GameEntity* owner = reference->owner;
        auto* transform = owner != nullptr
                              ? static_cast<TransformComponent*>(
                                    GameEntity_FindComponentInClassRange(owner, TransformClassRange))
                              : nullptr;
        if (transform == nullptr || transform->transform.tree == nullptr) {
            LogMessage_Report(kNoTransformMessage, "", kCaptureNoTransformLine, 0, kCaptureLogMode,
                              owner != nullptr ? owner->instanceId : 0);
            // Leave the device as it was found: nothing is rendered.
            RenderDevice_SetStateByte(context->savedStateByte);
            RenderStateSave_Restore(&context->savedState);
            return false;
        }
        // Pending work on the tree is completed before the world matrix is read from it.
        TransformTree_CompletePendingFence(transform->transform.tree);
        point = TransformPoint(transform->transform, point);
    }

    CaptureGlobalState& published = state->frame.captureState;
    published.referencePosition[0] = point.x;
    published.referencePosition[1] = point.y;
    published.referencePosition[2] = point.z;
    published.referencePosition[3] = 0.0f;
    for (float& v : published.nextValue) v = 0.0f;
    // Set after the position and the next value are written, marking the published block as
    // changed.
    published.dirty = 1;
    return true;
}

bool CubeCapture_Render(CaptureContext* context, CubeCaptureTarget* target) {
    context->savedStateByte = 0;
    if (!CaptureContext_Prepare(context)) return false;
    GraphicsDevice* device = GetGraphicsDevice();

    const uint32_t format = CaptureColorFormat();
    // A cube from the shared pool of temporaries: one sample, six faces, its
    // full mip chain, a 16-bit depth surface it does not sample.
    RenderTargetTextureDesc desc{};
    desc.width = target->faceSize;
    desc.height = target->faceSize;
    desc.sampleCount = 1;
    desc.volumeDepth = 6;
    desc.mipCount = -1;
    desc.colorFormat = static_cast<int32_t>(format);
    desc.stencilFormat = 0;
    desc.depthFormat = 90;
    desc.dimension = 4;
    desc.depthSamplingMode = 2;
    desc.usageMode = 0;
    desc.flags = kCubeTextureFlags | (FormatIsSrgb(format) ? kCubeTextureSrgbFlag : 0);
    RenderTargetTexture* faces = TempRenderTexture_Get(desc);
    // A pooled texture may come without surfaces, so they are created on demand. If that fails,
    // the texture goes back to the pool and the null pointer stands for having no cube.
    if (faces != nullptr && !faces->HasSurfaces() && !RenderTargetTexture_CreateSurfaces(faces)) {
        TempRenderTexture_Release(faces);
        faces = nullptr;
    }
    DeviceSurfaceRecord* const facesSurface = faces != nullptr ? faces->GetColorDeviceSurface() : nullptr;

    const int32_t got = faces != nullptr ? faces->GetResolvedColorFormat() : 0;
    // The format actually obtained can differ from the one requested. A code outside the format
    // table becomes 0, so the colour space below is chosen from a valid entry.
    const uint32_t granted = got > 0 && static_cast<uint32_t>(got) < kTextureFormatCount ? uint32_t(got) : 0;
    const uint8_t colorSpace = FormatIsSrgb(granted) ? 1 : (GlobalColorSpace() == 0 ? 1 : 0);

    static const float kClearColor[4] = {0, 0, 0, 0};
    for (int32_t face = 0; face < 6; ++face) {
        const float* b = CubeFaceRotationTable[face];
        // Writes the table's rows into column-major order: b[0], b[3] and b[6] form the first
        // column. The translation stays zero, so the view matrix only turns.
        const float view[16] = {b[0], b[3], b[6], 0, b[1], b[4], b[7], 0, b[2], b[5], b[8], 0, 0, 0, 0, 1};
        RenderDevice_SetViewMatrix(view);
        if (facesSurface != nullptr) {
            DeviceSurfaceRecord* color = facesSurface;
            RenderTargetSetup setup;
            // The loop index selects the cube face to bind, so its order must match the rotation
            // table's.
            BindRenderTargetsFull(&setup, 1, &color, nullptr, 0, face, -1, 0);
            RenderDevice_BindTarget(setup);
            device->Clear(7, kClearColor, kCaptureClearDepth, 0);
        }

        // Without a source the id is 0. An id that resolves to nothing uses the shared fallback,
        // so the path check below has settings to read.
        const int32_t settingsId = context->source != nullptr ? context->source->renderSettings : 0;
        auto* settings = static_cast<RenderPathSettings*>(ResolveInstanceId(&settingsId));
        if (settings == nullptr) settings = RenderPathSettings_Fallback();
        if (RenderPathSettings_CurrentPath(settings) == kRenderPathPerPass) {
            for (int32_t code : kCapturePassCodes) CapturePass_RenderWithCode(context, code);
        } else {
            CapturePass_RenderDefault(context);
        }
    }

    if (target->output != nullptr) {
        // Moves bit 4 of the global flags down to bit 0: a value of 0x10 adds 1 to the copy flags,
        // and 0x0F adds nothing.
        const uint32_t flags = kCubeCopyFlags | ((GlobalRenderFlags() >> 4) & 1u);
        CubeFaces_CopyToTexture(facesSurface, 0, target->output, target->faceSize, flags);
        target->output->colorSpace = colorSpace;
    }

    // Undoes Prepare's changes in the same order as its own failure path, once the faces have been
    // drawn and copied.
    RenderDevice_SetStateByte(context->savedStateByte);
    RenderStateSave_Restore(&context->savedState);
    RenderDevice_ReleaseTexture(faces);
    return true;
}

}  // namespace orrery
