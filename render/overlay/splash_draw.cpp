// Drawing one frame of the splash in screen space: the clear, the background
// (a colour or a slowly zooming image, cropped to the screen) and the current
// logo fading in and out. Main thread, inside or outside the frame loop.
#include <algorithm>
#include <cmath>

#include "core/numeric/numeric_conversions.h"
#include "gfx/commands/device_buffers.h"
#include "gfx/device/graphics_device.h"
#include "gfx/device/shared_vertex_data.h"
#include "gfx/material.h"
#include "gfx/texture_base.h"
#include "gfx/texture_property_write.h"
#include "gfx/textures/builtin_textures.h"
#include "objects/identity/instance_id_map.h"
#include "render/overlay/splash_draw.h"
#include "render/overlay/splash_sequence.h"
#include "render/device/render_device_state.h"
#include "services/names/property_names.h"
#include "gfx/render_settings.h"
#include "render/overlay/splash_settings.h"

namespace orrery {

ORRERY_HOOK_SLOT(SplashSpriteHooks, g_splashSpriteHooks, SplashSprite,
                 ORRERY_HOOK_FIELD(SplashSpriteHooks, prepare))

namespace {

constexpr float kCentre = 0.5f;     // b
constexpr float kFadeTime = 0.5f;   // f, seconds
constexpr float kZoomScale = 0.1f;  // z
constexpr float kUnit = 1.0f;       // k1
// Returned instead of the configured colour when a background image resolves and the alternate
// display is not active.
constexpr float kReplacementColor[4] = {0.0f, 0.0f, 0.0f, 1.0f};
constexpr float kBrighteningColor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
constexpr float kLogoColor[3] = {1.0f, 1.0f, 1.0f};
// The logo area: a share of the smaller screen side, centred.
constexpr float kLogoAreaShare = 0.5f;
// Shares of the smaller screen side, for the required logo in the centre and for the small one
// near the edge.
constexpr float kRequiredAloneShare = 0.35f;
constexpr float kRequiredAlongsideShare = 0.15f;
// A sprite's size is twice its bounds' extent; a flat one still has a size.
constexpr float kBoundsToSize = 2.0f;
// Keeps the sprite size above zero, since the aspect and both scales divide by it.
constexpr float kMinimumSize = 1e-6f;
constexpr char kColorPropertyName[] = "_Color";

// Meant for the colour channels; callers leave alpha out, as it is not gamma encoded.
float Linear(float v, bool linear) { return linear ? Srgb_ToLinear(v) : v; }

float SmoothStep_Blend(float from, float to, float t) {
    t = std::clamp(t, 0.0f, kUnit);
    const float s = t * t * (3.0f - 2.0f * t);
    return from + (to - from) * s;
}

// Maps pixels to clip space: x = 0 goes to -1 and x = w to 1, and likewise for y. The matrix is
// laid out by columns, so the translation sits in elements 12 and 13. Both sizes must be non-zero.
void Ortho(GraphicsDevice* device, float w, float h) {
    const float projection[16] = {2.0f / w, 0, 0, 0, 0, 2.0f / h, 0, 0, 0, 0, -1, 0, -1, -1, 0, 1};
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    device->SetProjectionMatrix(projection);
    device->SetViewMatrix(identity);
}


// Alpha of a logo shown from `start` for `duration` seconds at `now`.
float FadeAlpha(double now, double start, double duration) {
    const double e = now - start;
    const double r = start + duration - now;
    return std::clamp(static_cast<float>(std::min(e, r) / kFadeTime), 0.0f, kUnit);
}

}  // namespace

// The landscape image decides whether there is an image at all: a portrait image alone is not
// used. On a screen taller than wide the portrait image wins if it resolves, else the landscape
// one stays.
EngineObject* SplashSequence_BackgroundImage(const SplashRect& r) {
    int32_t id = g_splashSettings.backgroundImageId;
    EngineObject* landscape = id != 0 ? ResolveInstanceId(&id) : nullptr;
    if (landscape == nullptr) return nullptr;
    if (r.height > r.width) {
        int32_t portraitId = g_splashSettings.backgroundImagePortraitId;
        if (EngineObject* portrait = portraitId != 0 ? ResolveInstanceId(&portraitId) : nullptr)
            return portrait;
    }
    return landscape;
}

// Starts from the configured colour with alpha 1, then pulls it towards mid-grey brightness by the
// contrast amount so that logos stand out. Values are the settings' own; the caller converts them
// to linear.
void SplashSequence_BackgroundColor(float out[4]) {
    const SplashSettings& s = g_splashSettings;
    std::copy_n(s.backgroundColor, 3, out);
    out[3] = 1.0f;
    if (!Display_IsAlternateActive()) {
        const SplashRect screen{0, 0, static_cast<float>(g_screenState.width),
                                static_cast<float>(g_screenState.height)};
        if (SplashSequence_BackgroundImage(screen) != nullptr) {
            std::copy_n(kReplacementColor, 4, out);
            return;
        }
    }
    // A negative amount counts as none.
    const float x = std::max(0.0f, s.contrastAmount);
    if (x == 0.0f) return;
    // Style 1 darkens colours whose brightest channel is above 0.5. At amount 1 a maximum of 0.8
    // gives k = 1 - 0.5 / 0.8 = 0.375, and 0.8 x 0.625 brings it to exactly 0.5. The alpha is
    // blended towards 1, so it stays 1.
    if (s.contrastStyle == 1) {
        const float m = std::max({out[0], out[1], out[2]});
        if (m > kCentre) {
            const float k = (kUnit - kCentre / m) * x;
            for (int i = 0; i < 3; ++i) out[i] *= kUnit - k;
            out[3] = out[3] * (kUnit - k) + k;
        }
    } else {
        // Other styles brighten colours whose darkest channel is below 0.5 by blending towards
        // white. At amount 1 a minimum of 0.2 gives k = 0.375, and 0.2 x 0.625 + 0.375 = 0.5.
        const float n = std::min({out[0], out[1], out[2]});
        if (n < kCentre) {
            const float k = (kUnit - kCentre / (kUnit - n)) * x;
            for (int i = 0; i < 4; ++i) out[i] = out[i] * (kUnit - k) + k * kBrighteningColor[i];
        }
    }
}

// Picks the part of the image that fills the rectangle without distortion, cutting the surplus
// equally from both sides. The result stays inside the configured UV rectangle, which may itself
// be a part of the texture.
void SplashSequence_BackgroundUvRect(float uv[4], const SplashRect& r) {
    const SplashSettings& s = g_splashSettings;
    int32_t portraitId = s.backgroundImagePortraitId;
    // Once SplashSequence_BackgroundImage has returned an image, this makes the same choice, so
    // the aspect and base rectangle belong to the texture that is drawn. The two conditions have
    // to change together.
    const bool portrait = r.height > r.width && portraitId != 0 && ResolveInstanceId(&portraitId) != nullptr;
    const float aspect = portrait ? s.backgroundAspectPortrait : s.backgroundAspect;
    const float* base = portrait ? s.backgroundUvRectPortrait : s.backgroundUvRect;
    float sx = kUnit, sy = kUnit;
    // Works out to 1 - p, the share of the image left after cutting p.
    auto crop = [](float p) { return 2.0f * (kCentre - (kCentre - (kUnit - p) * kCentre)); };
    // Rectangle wider than the image: full width, height cut. For 1600 x 900 and an aspect of 4/3
    // the image would be 1200 high, so p = 300 / 1200 = 0.25 and sy = 0.75.
    if (r.width > aspect * r.height) {
        const float p = (r.width / aspect - r.height) / (r.width / aspect);
        sy = crop(p);
    } else {
        // Rectangle narrower than the image: full height, width cut. For 900 x 900 and 4/3 the
        // image would be 1200 wide, so sx = 0.75.
        const float p = (aspect * r.height - r.width) / (aspect * r.height);
        sx = crop(p);
    }
    // Half of what was cut goes in front, which keeps the crop centred in the base rectangle.
    const float w = base[2] * sx, h = base[3] * sy;
    uv[0] = base[0] + (base[2] - w) * kCentre;
    uv[1] = base[1] + (base[3] - h) * kCentre;
    uv[2] = w;
    uv[3] = h;
}

namespace {

// The quad of SplashSequence_DrawQuad drawn with the given material: the
// texture goes into the material's main texture, and the material's first
// pass draws it.
void DrawTexturedQuad(Material* material, const SplashRect& r, float z, const TextureBase* texture,
                      const float color[4], const float uv[4]) {
    GraphicsDevice* device = GetGraphicsDevice();
    if (device == nullptr) return;
    // The property id is looked up on the first draw and kept for later ones.
    static int32_t mainTexture = kPropertyNameNone;
    if (mainTexture == kPropertyNameNone) InitGlobalFromLiteral(&mainTexture, kTexturePropertyName);
    uint32_t pass = 0;
    // Without a material the quad is still submitted, with pass 0 and no texture set.
    if (material != nullptr) {
        Material_SetTexture(material, mainTexture, texture);
        pass = Material_SetPass(material, nullptr, 0);
    }
    device->ImmBegin(2, pass);
    device->ImmColor4(color[0] * kCentre, color[1] * kCentre, color[2] * kCentre, color[3] * kCentre);
    const float cx = r.x + r.width * kCentre, cy = r.y + r.height * kCentre;
    const float hw = r.width * kCentre, hh = r.height * kCentre;
    const float corners[4][4] = {{cx - hw, cy - hh, uv[0], uv[1]},
                                 {cx - hw, cy + hh, uv[0], uv[1] + uv[3]},
                                 {cx + hw, cy + hh, uv[0] + uv[2], uv[1] + uv[3]},
                                 {cx + hw, cy - hh, uv[0] + uv[2], uv[1]}};
    for (const auto& c : corners) {
        device->ImmTexCoord3(0, c[2], c[3], 0.0f);
        device->ImmVertex3(c[0], c[1], z);
    }
    device->ImmEnd();
}

}  // namespace

void SplashSequence_DrawQuad(const SplashRect& r, float z, const TextureBase* texture, const float color[4],
                             const float uv[4]) {
    // The material comes from the sequence, so it is null until SplashSequence_LoadMaterials has
    // run.
    DrawTexturedQuad(SplashSequence_Get()->backgroundMaterial, r, z, texture, color, uv);
}

// Works out colour, fade and zoom for the current moment, then draws one full-screen quad: the
// image if there is one, else a white texture tinted with the colour.
void SplashSequence_DrawBackground() {
    SplashSequence& s = *SplashSequence_Get();
    if (s.state == SplashState::Finished) return;
    const bool linear = g_splashSettings.colorSpace == 1;
    const float zb = s.backgroundZoomRate * kZoomScale;
    const double now = Splash_ProcessTime();
    // Counts down from the total duration and turns negative during the fade-out, so the zoom
    // carries on at that point instead of stopping.
    const float remaining = s.totalDuration - static_cast<float>(now - s.sequenceStart);
    float color[4];
    SplashSequence_BackgroundColor(color);
    for (int i = 0; i < 3; ++i) color[i] = Linear(color[i], linear);
    // Doubling the elapsed time, capped at half a second, makes the background reach alpha 0 after
    // 0.5 seconds; at 0.25 seconds it is halfway. A paused sequence keeps its alpha.
    if (s.state == SplashState::FadingOut && !s.paused)
        color[3] = SmoothStep_Blend(color[3], 0.0f, 2.0f * std::min(kCentre, SplashSequence_PhaseElapsed()));
    const SplashRect r{0, 0, static_cast<float>(g_screenState.width),
                       static_cast<float>(g_screenState.height)};
    // Remembered in the sequence because SplashSequence_Frame releases this image once the splash
    // has finished.
    s.backgroundImage = SplashSequence_BackgroundImage(r);
    if (s.backgroundImage == nullptr) {
        const float uv[4] = {0, 0, 1, 1};
        SplashSequence_DrawQuad(r, 0.0f, BuiltinTextures_Get().white, color, uv);
        return;
    }
    float uv[4];
    SplashSequence_BackgroundUvRect(uv, r);
    // Starts at 1 and shrinks as time runs out; a smaller UV window means a larger picture. With a
    // rate of 0.2 over 4 seconds, zb = 0.02 and the scale ends at 1 / 1.08 = 0.926. A rate of 0
    // keeps it at 1.
    const float scale = (remaining * zb + kUnit) / (s.totalDuration * zb + kUnit);
    const float w = uv[2], h = uv[3];
    uv[2] = w * scale;
    uv[3] = h * scale;
    // Moves the origin by half of what the window lost, so the zoom is about the centre.
    uv[0] += w * kCentre - w * scale * kCentre;
    uv[1] += h * kCentre - h * scale * kCentre;
    SplashSequence_DrawQuad(r, 0.0f, dynamic_cast<const TextureBase*>(s.backgroundImage), color, uv);
}

// A successful prepare hands over one mesh reference, and SplashSequence_DrawSpriteMesh gives it
// back. So every path after the first return has to reach that call.
void SplashSequence_DrawLogo(const EngineObject* logo, const SplashRect& r, const float color[4]) {
    SplashSpriteMesh sprite;
    if (logo == nullptr || !g_splashSpriteHooks.Call(&SplashSpriteHooks::prepare, logo, &sprite)) return;
    // Fit the sprite's aspect inside the rectangle, about its centre.
    const float size[2] = {std::max(sprite.extent[0] * kBoundsToSize, kMinimumSize),
                           std::max(sprite.extent[1] * kBoundsToSize, kMinimumSize)};
    const float a = size[0] / size[1];
    float width = r.width, height = r.height;
    // Shrinks the side that is too long. A sprite of aspect 2 in a 200 x 200 rectangle keeps its
    // width and loses 100 in height, giving 200 x 100.
    if (r.width > a * r.height)
        width -= std::fabs(a * r.height - r.width);
    else
        height -= std::fabs(r.width / a - r.height);
    const float centre[2] = {r.x + r.width * kCentre, r.y + r.height * kCentre};
    SplashPlacement placement;
    placement.scale[0] = width / size[0];
    placement.scale[1] = height / size[1];
    // Puts the sprite's centre, not its origin, on the rectangle's centre. With centre 1, scale 50
    // and target 400 the offset is 350, and 1 x 50 + 350 = 400.
    placement.offset[0] = centre[0] - sprite.center[0] * placement.scale[0];
    placement.offset[1] = centre[1] - sprite.center[1] * placement.scale[1];
    SplashSequence_DrawSpriteMesh(sprite, placement, color);
}

void SplashSequence_DrawSpriteMesh(const SplashSpriteMesh& sprite, const SplashPlacement& placement,
                                   const float color[4]) {
    SharedVertexData* mesh = sprite.mesh;
    GraphicsDevice* device = GetGraphicsDevice();
    // A failed condition skips the draw but not the release at the end, which is why this is a
    // flag and not an early return.
    const bool drawable = device != nullptr && mesh != nullptr && mesh->indexBuffer.bytes.count > 0 &&
                          mesh->subMeshes.count > 0 && !sprite.vertices.IsNull() && !sprite.indices.IsNull();
    if (drawable) {
        static int32_t mainTexture = kPropertyNameNone, tint = kPropertyNameNone;
        if (mainTexture == kPropertyNameNone) InitGlobalFromLiteral(&mainTexture, kTexturePropertyName);
        if (tint == kPropertyNameNone) InitGlobalFromLiteral(&tint, kColorPropertyName);
        Material* material = SplashSequence_Get()->logoMaterial;
        uint32_t pass = 0;
        if (material != nullptr) {
            Material_SetTexture(material, mainTexture, sprite.texture);
            Material_SetVector(material, tint, color);
            pass = Material_SetPass(material, nullptr, 0);
        }
        device->ApplyPassState(pass, 0);
        // Laid out by columns: scale on the diagonal, pixel offset in elements 12 and 13.
        const float world[16] = {placement.scale[0], 0, 0, 0, 0, placement.scale[1], 0, 0, 0, 0, 1, 0,
                                 placement.offset[0], placement.offset[1], 0, 1};
        RenderDevice_SetWorldMatrix(device, world, 0);
        const SubMeshRecord& part = mesh->subMeshes[0];
        DrawRange range;
        range.firstIndex = part.firstIndex;
        range.indexCount = part.indexCount;
        range.vertexCount = part.vertexCount;
        // The channels the pass reads that the sprite lacks come from the
        // device's default stream, in a layout made for what is missing.
        const Shader* shader = material != nullptr ? Material_Shader(material) : nullptr;
        // The fallback shader stands in when there is no material or it has no shader; if that is
        // null too, no channels are requested.
        if (shader == nullptr) shader = ShaderResource_GetFallback();
        const uint32_t requested = shader != nullptr ? shader->passChannels[0] : 0u;
        // One bit per vertex channel present in the mesh, numbered like the pass's requested mask
        // so that the two can be compared.
        uint32_t available = 0;
        for (int c = 0; c < kVertexChannelCount; ++c)
            if (VertexChannel_IsPresent(mesh->channelTable.channels[c])) available |= 1u << c;
        if (VertexLayout_NeedsDefaultStream(requested, available)) {
            DeviceStreamSet streams;
            streams.header = DeviceStream_FromBuffer(sprite.indices);
            // The sprite's vertices must be stream 0 and the default stream 1, as the order of
            // insertion sets the stream number.
            streams.streams[streams.count++] = DeviceStream_FromBuffer(sprite.vertices);
            streams.streams[streams.count++] = device->GetDefaultStream();
            VertexLayoutSet data;
            data.channelMask = available;
            data.table = &mesh->channelTable;
            device->DrawStreams(streams, &range, 1, VertexLayout_ForMissingChannels(&data, device, requested));
        } else {
            const uint32_t indexSize = mesh->indexBuffer.is32Bit != 0 ? 4 : 2;
            device->DrawBuffers({sprite.vertices, 0}, sprite.stride, {sprite.indices, 0}, nullptr, indexSize, &range,
                                1, sprite.layout);
        }
    }
    // Gives back the reference taken by prepare, whether or not something was drawn.
    if (mesh != nullptr) SharedVertexData_Release(mesh);
}

// Draws the current entry's logo in the centre and, when asked for, the small required logo near
// the y = 0 edge.
void SplashSequence_DrawLogos() {
    SplashSequence& s = *SplashSequence_Get();
    if (s.state != SplashState::ShowingLogos) return;
    const float W = static_cast<float>(g_screenState.width), H = static_cast<float>(g_screenState.height);
    const float m = std::min(W, H);
    EngineObject* logo = s.currentLogo;
    // Swaps in the sequence's own pointer when the ids match, so that the pointer comparison for
    // requiredAlone below holds.
    if (logo != nullptr && logo->instanceId == g_splashSettings.requiredLogoId && s.requiredLogo != nullptr)
        logo = s.requiredLogo;
    const double now = Splash_ProcessTime();
    const float alpha = FadeAlpha(now, s.phaseStart, s.phaseDuration);
    // True when the logo on screen is the required one and is not also drawn alongside; it then
    // gets the smaller share of 0.35.
    const bool requiredAlone =
        logo == s.requiredLogo && g_splashSettings.requiredLogoShown && !s.showRequiredAlongside;
    const float r = static_cast<float>(s.phaseStart + s.phaseDuration - now);
    const float q = requiredAlone ? kUnit : kFadeTime;
    // The factor q cancels when the side is computed, leaving m x share / (r x rate x 0.1 + 1).
    // The logo thus grows to its full share as the phase ends: with m = 1000, share 0.5 and rate
    // 0.6 it is about 446 pixels with 2 seconds left and 500 at the end.
    const float scale = q * kUnit / (r * s.logoZoomRate * kZoomScale + kUnit);
    if (alpha > 0.0f) {
        const float share = requiredAlone ? kRequiredAloneShare : kLogoAreaShare;
        const float side = m * share * scale / q;
        const float color[4] = {kLogoColor[0], kLogoColor[1], kLogoColor[2], alpha};
        SplashSequence_DrawLogo(
            logo, {W * kCentre - side * kCentre, H * kCentre - side * kCentre, side, side}, color);
    }
    if (s.showRequiredAlongside && s.requiredLogo != nullptr) {
        // Timed over the whole sequence, not the current entry, so this logo does not blink when
        // entries change.
        const float requiredAlpha = FadeAlpha(now, s.sequenceStart, s.totalDuration);
        if (requiredAlpha > 0.0f) {
            const float side = m * kRequiredAlongsideShare;
            const float color[4] = {kLogoColor[0], kLogoColor[1], kLogoColor[2], requiredAlpha};
            SplashSequence_DrawLogo(s.requiredLogo,
                                    {W * kCentre - side * kCentre, side * kCentre, side, side}, color);
        }
    }
}

// Advances the sequence and draws one frame, returning false when nothing was drawn. Matrices
// changed on the device are put back, so it can run in the middle of somebody else's frame.
bool SplashSequence_RenderFrame(bool clearBackground) {
    SplashSequence& s = *SplashSequence_Get();
    // Finishing here leaves the release of the images to the next SplashSequence_Frame, whose tick
    // then reports the end.
    if (Splash_IsSkipped()) {
        SplashSequence_SetState(SplashState::Finished);
        return false;
    }
    // Begins a sequence that has not started yet. After a tick in the same frame it normally does
    // nothing more, since a phase change has just reset the start time.
    SplashSequence_Advance(SplashSequence_PhaseElapsed());
    if (!s.scriptDriven && !g_startupFrameGateOpen) return false;
    GraphicsDevice* device = GetGraphicsDevice();
    if (device == nullptr) return false;
    // Remembered before anything is begun, so that only a frame opened here is ended here.
    const bool frameOpen = RenderDeviceState_Get()->frame.frameActive != 0;
    if (!device->IsReadyToRender()) {
        device->HandleNotReady();
        return false;
    }
    if (!frameOpen) RenderDevice_BeginFrame();
    float savedView[16], savedProjection[16];
    device->GetViewMatrix(savedView);
    device->GetProjectionMatrix(savedProjection);
    // The lower bound of 1 prevents a division by zero in Ortho while the screen has no size.
    Ortho(device, static_cast<float>(std::max(g_screenState.width, 1)),
          static_cast<float>(std::max(g_screenState.height, 1)));
    if (clearBackground) {
        const bool linear = g_splashSettings.colorSpace == 1;
        float color[4];
        // Uses the configured colour as it is, without the contrast step of
        // SplashSequence_BackgroundColor.
        for (int i = 0; i < 3; ++i) color[i] = Linear(g_splashSettings.backgroundColor[i], linear);
        color[3] = g_splashSettings.backgroundColor[3];
        device->Clear(7, color, 1.0f, 0);
    }
    // Background first, since the logos are blended over it.
    SplashSequence_DrawBackground();
    SplashSequence_DrawLogos();
    if (!frameOpen) RenderDevice_EndFrame();
    device->CompleteDraw(0);
    // A script-driven splash is drawn within a frame that its driver presents.
    if (!s.scriptDriven) device->PresentFrame();
    device->SetViewMatrix(savedView);
    device->SetProjectionMatrix(savedProjection);
    return true;
}

}  // namespace orrery
