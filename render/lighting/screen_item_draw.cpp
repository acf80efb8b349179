/*
 * Turns a camera's lit screen items into textured quads. ScreenItems_RenderForCamera filters the
 * items, packs a record and a copy of the elements for each into one job block, and runs one job
 * per item to fill dynamic vertex and index memory. The job takes its item to view space, spreads
 * the elements along the line through the view axis and works out their atlas rectangles, sizes
 * and colours. Jobs share the block but write separate ranges set by firstQuads, and they must
 * finish before the geometry is closed. Neighbouring items with the same texture then share a
 * draw.
 */
#include "render/lighting/screen_item_draw.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/memory/memory_label.h"
#include "core/numeric/numeric_conversions.h"
#include "gfx/device/graphics_device.h"
#include "gfx/material.h"
#include "gfx/passes/blit_variants.h"
#include "gfx/shader_resource.h"
#include "gfx/textures/builtin_resources.h"
#include "gfx/texture_base.h"
#include "math/matrix_services.h"
#include "objects/identity/instance_id_map.h"
#include "render/camera/camera.h"
#include "render/device/device_matrix.h"
#include "render/lighting/screen_item_set.h"
#include "render/device/render_device_state.h"
#include "render/state/shader_globals.h"
#include "services/jobs/job_queue.h"
#include "services/logging/log_report.h"
#include "gfx/render_settings.h"
#include <string>

namespace orrery {

void ScreenItemAtlas_CellRect(int32_t mode, int32_t cell, const float inset[2], AtlasCorner* min,
                              AtlasCorner* max) {
    constexpr float k1 = kAtlasFull, k2 = kAtlasHalf, k3 = kAtlasQuarter, k4 = kAtlasThreeQuarters;
    // Mode 1 checks only the upper bound before its table lookup, so a negative cell would read in
    // front of the tables.
    if (cell < 0) cell = 0;  // cells come from stored assets
    bool insetMin = true;
    if (mode >= 2) {
        // Cells run along the rows: mode 3 gives n = 2, so cell 3 is column 1, row 1 and spans
        // (0.5, 0.5) to (1, 1) before the inset.
        const int32_t n = mode - 1;
        const float step = k1 / static_cast<float>(n);
        const auto c = static_cast<float>(cell % n);
        const auto r = static_cast<float>(cell / n);
        *min = {c * step, r * step};
        *max = {(c + 1) * step, (r + 1) * step};
    } else if (mode == 1 && cell <= 2) {
        static constexpr AtlasCorner kMin[3] = {{0, 0}, {0, k2}, {0, k4}};
        static constexpr AtlasCorner kMax[3] = {{k1, k2}, {k2, k4}, {k2, k1}};
        *min = kMin[cell];
        *max = kMax[cell];
        // These three cells keep their minimum corner exactly on the cell edge; the maximum corner
        // is still pulled in below.
        insetMin = false;
    } else if (mode == 1) {
        // From cell 3 on, the lower right holds two columns a quarter wide with rows an eighth
        // high: cell 4 gives j = 1 and spans (0.75, 0.5) to (1, 0.625).
        const int32_t j = cell - 3;
        const auto c = static_cast<float>(j & 1);
        const auto r = static_cast<float>(j >> 1);
        *min = {c * k3 + k2, r * k3 * k2 + k2};
        *max = {(c + 1) * k3 + k2, (r + 1) * k3 * k2 + k2};
    } else if (cell == 0) {
        *min = {0, 0};
        *max = {k1, k2};
    } else {
        // Negative modes land here too. Under the wide cell lie two columns half a texture wide
        // with rows a quarter high: cell 3 gives j = 2, so column 0, row 1, from (0, 0.75) to
        // (0.5, 1).
        const int32_t j = cell - 1;
        const auto c = static_cast<float>(j & 1);
        const auto r = static_cast<float>(j >> 1);
        *min = {c * k2, r * k2 * k2 + k2};
        *max = {(c + 1) * k2, (r + 1) * k2 * k2 + k2};
    }
    if (insetMin) {
        min->u += inset[0];
        min->v += inset[1];
    }
    max->u -= inset[0];
    max->v -= inset[1];
}

// The indices go to the start of `out` whatever firstQuad is; firstQuad only shifts the vertex
// numbers written.
bool ScreenItemQuads_WriteIndices(uint16_t* out, uint32_t firstQuad, uint32_t quads) {
    // The sum is taken in 64 bits so that a huge firstQuad cannot wrap round and pass. The last
    // quad allowed, 16383, ends at vertex 65535.
    if (uint64_t{firstQuad} + quads > kScreenItemMaxElements) return false;
    for (uint32_t q = firstQuad; q < firstQuad + quads; ++q) {
        const auto b = static_cast<uint16_t>(4 * q);
        const uint16_t pattern[6] = {b, static_cast<uint16_t>(b + 1), static_cast<uint16_t>(b + 2),
                                     b, static_cast<uint16_t>(b + 2), static_cast<uint16_t>(b + 3)};
        for (uint16_t index : pattern) *out++ = index;
    }
    return true;
}

ORRERY_HOOK_SLOT(ScreenItemDrawHooks, g_screenItemDrawHooks, ScreenItemDraw,
                 ORRERY_HOOK_FIELD(ScreenItemDrawHooks, fogDensity))

namespace {

constexpr float k1 = kAtlasFull;
constexpr float kSizeScale = 1.0f;                // element size per unit of view depth
constexpr float kRotatedCorner = 1.41421356237f;  // a turned square keeps its size
constexpr float kChannelScale = 255.0f;
constexpr float kRounding = 0.5f;
constexpr float kAxisMinLength = 1e-5f;
constexpr float kFixedUpAxis[3] = {0.0f, 1.0f, 0.0f};
constexpr float kFixedUpFallbackAxis[3] = {0.0f, 0.0f, 1.0f};
constexpr float kBaseMatrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
// Position, colour bytes and one texture coordinate.
constexpr uint32_t kScreenItemLayoutKey = 0x5349;
constexpr uint32_t kScreenItemChannels = (1u << 0) | (1u << 2) | (1u << 3);
constexpr int32_t kDynamicKind = 2;

void Cross(const float a[3], const float b[3], float out[3]) {
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

float Length(const float v[3]) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

// Adding a half before the cut to an integer rounds to nearest: 0.5 becomes 127.5 + 0.5 = 128.
uint8_t ToByte(float v) { return uint8_t(std::clamp(v, 0.0f, k1) * kChannelScale + kRounding); }

// Corners q0..q3 around c along r and u with the corner pair (a, b).
void WriteQuad(ScreenItemVertex* out, const float c[3], const float r[3], const float u[3],
               const float corner[2], const AtlasCorner& A, const AtlasCorner& B, const uint8_t color[4]) {
    const float a = corner[0], b = corner[1];
    // Each corner is the previous one turned by 90 degrees, so the pair sets size and rotation
    // together: (s, s) gives an upright square, (1.414 * s, 0) the same square turned by 45
    // degrees.
    const float w[4][2] = {{-a, -b}, {b, -a}, {a, b}, {-b, a}};
    const float uv[4][2] = {{A.u, A.v}, {B.u, A.v}, {B.u, B.v}, {A.u, B.v}};
    for (int q = 0; q < 4; ++q) {
        for (int k = 0; k < 3; ++k) out[q].position[k] = c[k] + w[q][0] * r[k] + w[q][1] * u[k];
        std::memcpy(out[q].color, color, 4);
        out[q].uv[0] = uv[q][0];
        out[q].uv[1] = uv[q][1];
    }
}

}  // namespace

// On failure `up` is untouched but `right` may already hold a near-zero cross product, so neither
// is usable then.
bool Basis_FromForwardUp(const float forward[3], const float upHint[3], float right[3], float up[3]) {
    const float length = Length(forward);
    // The negated comparison makes a NaN length fail as well.
    if (!(length > kAxisMinLength)) return false;
    const float f[3] = {forward[0] / length, forward[1] / length, forward[2] / length};
    Cross(upHint, f, right);
    const float r = Length(right);
    if (!(r > kAxisMinLength)) return false;
    for (int k = 0; k < 3; ++k) right[k] /= r;
    // f and right are perpendicular unit vectors, so up needs no scaling. Forward (0, 0, 2) with
    // hint (0, 1, 0) gives right (1, 0, 0) and up (0, 1, 0).
    Cross(f, right, up);
    return true;
}

void ScreenItemQuad_BuildFacing(ScreenItemVertex* out4, const float corner[2], const AtlasCorner& texA,
                                const AtlasCorner& texB, const uint8_t color[4], const float* cameraToWorld,
                                const float centre[3], bool useFixedUp) {
    // The matrix is column-major: elements 12 to 14 are the camera's position, 4 to 6 its up axis.
    // Forward points from the quad to the camera.
    const float forward[3] = {cameraToWorld[12] - centre[0], cameraToWorld[13] - centre[1],
                              cameraToWorld[14] - centre[2]};
    const float cameraUp[3] = {cameraToWorld[4], cameraToWorld[5], cameraToWorld[6]};
    const float* first = useFixedUp ? kFixedUpAxis : cameraUp;
    // A camera straight above or below the quad makes forward parallel to the fixed up axis, so
    // world z is tried next. Without useFixedUp the second try merely repeats the first.
    const float* second = useFixedUp ? kFixedUpFallbackAxis : cameraUp;
    float r[3] = {1, 0, 0}, u[3] = {0, 1, 0};
    if (!Basis_FromForwardUp(forward, first, r, u) && !Basis_FromForwardUp(forward, second, r, u)) {
        // A failed try may have overwritten r, so its starting value cannot be relied on.
        r[0] = 1, r[1] = r[2] = 0;
        u[1] = 1, u[0] = u[2] = 0;
    }
    WriteQuad(out4, centre, r, u, corner, texA, texB, color);
}

void ScreenItem_QuantiseColor(const float rgba[4], bool linear, uint8_t out[4]) {
    for (int k = 0; k < 4; ++k) out[k] = ToByte(rgba[k]);
    if (!linear) return;
    // The conversion reads back the rounded byte, so 0.5 and 0.501, which both round to 128, end
    // up with the same linear value.
    for (int k = 0; k < 3; ++k) out[k] = ToByte(Srgb_ToLinear(float(out[k]) / kChannelScale));
}

// Jobs for different items may run at the same time: each reads its own record and elements and
// writes only the vertices and indices that start at its firstQuads entry.
void ScreenItemGeometryJob_Run(ScreenItemJobBlock* block, uint32_t item) {
    const auto* R = reinterpret_cast<const ScreenItemRenderRecord*>(block->data + block->offsets[item]);
    const auto* elements = reinterpret_cast<const ScreenItemElement*>(block->data + block->offsets[item] +
                                                                      kScreenItemElementOffset);
    const uint32_t n = uint32_t(R->elementCount);
    const uint32_t firstQuad = block->firstQuads[item];
    // The indices count from 0 for each item but are stored at the item's own place: firstQuad 3
    // puts them at slot 18 and the vertices at 12. The result can be ignored because
    // ScreenItems_RenderForCamera drops items above kScreenItemMaxElements.
    ScreenItemQuads_WriteIndices(block->indices + uint64_t(firstQuad) * 6, 0, n);

    float p[3];
    // For a directional item, position is a direction. It is negated, scaled and turned by the
    // view's rotation without its translation, so moving the camera does not shift the item. Under
    // an identity view, (0, 0, 1) at distance 0.6 gives (0, 0, -0.6).
    if (R->directional != 0) {
        const float d[3] = {-R->position[0] * R->directionalDistance,
                            -R->position[1] * R->directionalDistance,
                            -R->position[2] * R->directionalDistance};
        for (int k = 0; k < 3; ++k) p[k] = R->view[k] * d[0] + R->view[4 + k] * d[1] + R->view[8 + k] * d[2];
    } else {
        for (int k = 0; k < 3; ++k)
            p[k] = R->view[k] * R->position[0] + R->view[4 + k] * R->position[1] +
                   R->view[8 + k] * R->position[2] + R->view[12 + k];
    }
    const float L = std::sqrt(p[0] * p[0] + p[1] * p[1]);
    // Direction from the view axis to the item, along which rotating elements are turned. An item
    // on the axis has none and takes (1, 0), which avoids a division by zero.
    const float axis[2] = {L > kAxisMinLength ? p[0] / L : k1, L > kAxisMinLength ? p[1] / L : 0.0f};
    float b = R->brightness;
    if (R->fogFade != 0) {
        // Density 0.1 at depth -10 gives f = -1, which scales b by exp(-1), about 0.37. Squaring
        // makes the sign of the depth irrelevant.
        const float f = R->fogDensity * p[2];
        b *= std::exp(-(f * f));
    }
    const bool linear = RenderSettings_Current().colorSpace == 1;
    ScreenItemVertex* vertices = block->vertices + uint64_t(firstQuad) * 4;
    for (uint32_t e = 0; e < n; ++e) {
        const ScreenItemElement& el = elements[e];
        AtlasCorner A, B;
        ScreenItemAtlas_CellRect(R->layoutMode, el.cell, R->inset, &A, &B);
        // Cell rectangles count v from the row of cell 0 onwards; flipping both corners leaves A.v
        // as the larger of the two.
        A.v = k1 - A.v;
        B.v = k1 - B.v;
        // Size grows with depth, so under a perspective projection an element looks equally large
        // at any distance. Depth is negative in front of the camera and so is s: depth -10 and
        // size 0.5 give -5.
        const float s = p[2] * el.size * (el.sizeByBrightness != 0 ? kSizeScale * b : kSizeScale);
        const float corner[2] = {el.rotate != 0 ? axis[0] * s * kRotatedCorner : s,
                                 el.rotate != 0 ? axis[1] * s * kRotatedCorner : s};
        const float F = Srgb_FromLinear(b);
        float c[4];
        // A tinted element takes the item's colour and fades with brightness only if fadeTint is
        // set; an untinted one ignores the item's colour and always fades. Alpha is scaled like
        // the other channels.
        for (int k = 0; k < 4; ++k) {
            if (el.tint != 0)
                c[k] = el.color[k] * R->color[k] * (el.fadeTint != 0 ? F : 1.0f);
            else
                c[k] = F * el.color[k];
        }
        uint8_t color[4];
        ScreenItem_QuantiseColor(c, linear, color);
        // Position 0 stays on the item, 1 lies on the view axis and 2 is mirrored to the far side,
        // all at the item's depth. With p[0] = 4, position 1.5 gives -2.
        const float centre[3] = {p[0] * (k1 - el.position), p[1] * (k1 - el.position), p[2]};
        if (R->worldSpace != 0) {
            float world[3];
            for (int k = 0; k < 3; ++k)
                world[k] = R->inverseView[k] * centre[0] + R->inverseView[4 + k] * centre[1] +
                           R->inverseView[8 + k] * centre[2] + R->inverseView[12 + k];
            ScreenItemQuad_BuildFacing(vertices + 4 * e, corner, A, B, color, R->inverseView, world,
                                       el.rotate != 0);
        } else {
            const float right[3] = {1, 0, 0}, up[3] = {0, 1, 0};
            WriteQuad(vertices + 4 * e, centre, right, up, corner, A, B, color);
        }
    }
}

namespace {

template <class T>
T* Resolve(int32_t id) {
    // The dynamic_cast makes an id that names an object of another type count as unresolved.
    return id != 0 ? dynamic_cast<T*>(ResolveInstanceId(&id)) : nullptr;
}

void RunGeometryJob(void* record, uint32_t index) {
    ScreenItemGeometryJob_Run(static_cast<ScreenItemJobBlock*>(record), index);
}

// One item that passed the filter. The pointers are borrowed from the set and its assets, so an
// entry must not outlive the call that made it.
struct Visible {
    const ScreenItem* item;
    const ScreenItemAsset* asset;
    const TextureBase* texture;
    float brightness;
};

}  // namespace

Material* ScreenItemSet_AcquireMaterial(ScreenItemSet* set) {
    // An id that does not resolve is replaced in the set itself. If the built-in is no Shader
    // either, 0 is stored, and the lookup is tried again on the next call.
    if (Resolve<Shader>(set->shaderId) == nullptr) {
        auto* builtin = static_cast<EngineObject*>(
            BuiltinResources_Find(kScreenItemShaderName, sizeof(kScreenItemShaderName) - 1));
        set->shaderId = dynamic_cast<Shader*>(builtin) != nullptr ? builtin->instanceId : 0;
    }
    return ResourceById_AcquireChecked(&set->shaderId, &set->material, kScreenItemShaderPasses);
}

uint32_t ScreenItems_RenderForCamera(ScreenItemSet* set, const float* viewMatrix) {
    GraphicsDevice* device = GetGraphicsDevice();
    if (device == nullptr) return 0;
    Material* material = ScreenItemSet_AcquireMaterial(set);
    if (material == nullptr) return 0;
    Camera* camera = Resolve<Camera>(set->cameraId);
    if (camera == nullptr) return 0;
    float inverseView[16];
    Matrix_Invert(viewMatrix, inverseView);
    const float fogDensity =
        g_screenItemDrawHooks->fogDensity != nullptr ? g_screenItemDrawHooks->fogDensity() : 0.0f;
    // A unit direction straight ahead lands at this distance, and its depth stays beyond the near
    // plane up to 60 degrees off the view axis. A nearClip of 0.3 gives 0.6.
    const float directionalDistance = 2.0f * camera->nearClip;
    // Comes after the device, material and camera checks, so no occlusion work is started when one
    // of them is absent.
    ScreenItems_ScheduleOcclusion(set);
    if (set->items.count == 0) return 0;
    const LabeledArray<float>* brightness = ScreenItemSet_FindCameraBrightness(set, camera);
    if (brightness == nullptr) return 0;

    std::vector<Visible> visible;
    uint64_t quads = 0;
    // The two arrays can differ in length; items without a brightness value are left out.
    const uint64_t n = std::min<uint64_t>(set->items.count, brightness->count);
    for (uint64_t i = 0; i < n; ++i) {
        const ScreenItem& item = set->items[i];
        if (item.inUse == 0 || !((*brightness)[i] > 0.0f)) continue;
        const auto* asset = Resolve<ScreenItemAsset>(item.assetId);
        const auto* texture = asset != nullptr ? Resolve<TextureBase>(asset->textureId) : nullptr;
        // Without elements an item draws nothing.
        if (texture == nullptr || asset->elements.count == 0) continue;
        // Indices are 16-bit from each item's first vertex.
        if (asset->elements.count > kScreenItemMaxElements) {
            LogReport_Simple(("Screen item asset '" + std::string(asset->GetName()) + "' has " +
                              std::to_string(asset->elements.count) + " elements; at most " +
                              std::to_string(kScreenItemMaxElements) + " are drawn per item")
                                 .c_str(),
                             __FILE__, __LINE__, asset->instanceId);
            continue;
        }
        visible.push_back({&item, asset, texture, (*brightness)[i]});
        quads += asset->elements.count;
    }
    if (visible.empty() || quads == 0) return 0;

    // The job block: offsets, then each record and its elements.
    const uint16_t label = set->items.label;
    // Two items with 2 and 3 elements get offsets 0 and 224 + 64 = 288 and first quads 0 and 2,
    // for 608 bytes and 5 quads in all.
    std::vector<uint32_t> offsets, firstQuads;
    uint64_t bytes = 0;
    uint32_t quad = 0;
    for (const Visible& v : visible) {
        offsets.push_back(uint32_t(bytes));
        firstQuads.push_back(quad);
        bytes += kScreenItemRecordStride + 32 * v.asset->elements.count;
        quad += uint32_t(v.asset->elements.count);
    }
    // The stride and the 32 bytes per element are multiples of 16, so every record keeps the
    // alignment of the block.
    auto* data = static_cast<uint8_t*>(MemoryLabel_Allocate(size_t(bytes), 16, label, __FILE__, __LINE__));
    std::memset(data, 0, size_t(bytes));
    const bool worldSpace = Camera_IsStereoEnabled(camera, false);
    // Settings, item and element data are copied into the block, so the jobs need not reach into
    // the set or its assets.
    for (size_t k = 0; k < visible.size(); ++k) {
        const Visible& v = visible[k];
        auto* r = reinterpret_cast<ScreenItemRenderRecord*>(data + offsets[k]);
        std::memcpy(r->view, viewMatrix, sizeof r->view);
        std::memcpy(r->inverseView, inverseView, sizeof r->inverseView);
        r->brightness = v.brightness * v.item->scale;
        std::memcpy(r->color, v.item->color, sizeof r->color);
        r->layoutMode = v.asset->layoutMode;
        r->fogDensity = fogDensity;
        r->directionalDistance = directionalDistance;
        r->directional = v.item->directional;
        r->fogFade = v.asset->fogFade;
        std::memcpy(r->position, v.item->position, sizeof r->position);
        // Half a texel per side keeps bilinear samples from reaching into the next cell: a
        // texelSize of 1/256 gives an inset of 1/512.
        r->inset[0] = v.texture->texelSize[0] * kAtlasHalf;
        r->inset[1] = v.texture->texelSize[1] * kAtlasHalf;
        r->elementCount = int32_t(v.asset->elements.count);
        r->worldSpace = worldSpace ? 1 : 0;
        std::memcpy(data + offsets[k] + kScreenItemElementOffset, v.asset->elements.data,
                    v.asset->elements.count * sizeof(ScreenItemElement));
    }

    const uint32_t format =
        device->GetVertexFormat(kScreenItemLayoutKey, kScreenItemChannels, 0, kDynamicKind);
    void* vertexMemory = nullptr;
    uint16_t* indexMemory = nullptr;
    uint32_t draws = 0;
    // Keeps the vertex bytes within 32 bits, so the narrowed vertex and index counts lose nothing.
    // If this or the begin call fails, no draw is made but the job block is still released.
    if (quads * 4 <= UINT32_MAX / sizeof(ScreenItemVertex) &&
        device->BeginDynamicGeometry(format, uint32_t(quads * 4), sizeof(ScreenItemVertex), kDynamicKind,
                                     uint32_t(quads * 6), &vertexMemory, &indexMemory)) {
        ScreenItemJobBlock block{data, offsets.data(), firstQuads.data(),
                                 static_cast<ScreenItemVertex*>(vertexMemory), indexMemory};
        JobSystem* system = set->jobs != nullptr ? set->jobs : JobSystem_Global();
        const JobFence fence = JobQueue_ScheduleGroup(system, RunGeometryJob, &block,
                                                      uint32_t(visible.size()), nullptr, nullptr);
        // The jobs hold pointers to the local block, to data and to the dynamic memory, so they
        // must end before the geometry is closed and the block is released.
        JobFence_Wait(system, fence, 1);
        device->EndDynamicGeometry(uint32_t(quads * 4), uint32_t(quads * 6));

        DeviceMatrixScope scope;
        DeviceMatrixScope_Begin(&scope, device);
        // View-space quads already have the view applied and would be moved twice without the
        // identity here. World-space quads still need the device's view.
        if (!worldSpace) RenderDevice_SetViewMatrix(device, kBaseMatrix);
        RenderDevice_SetWorldMatrix(device, kBaseMatrix, 0);
        std::vector<DrawRange> ranges;
        const TextureBase* bound = nullptr;
        ShaderGlobals* globals = ShaderGlobals_Get();
        // Must run before another texture is bound, or the gathered ranges would be drawn with the
        // wrong one.
        auto flush = [&] {
            if (ranges.empty()) return;
            device->DrawDynamicRanges(format, ranges.data(), uint32_t(ranges.size()));
            ranges.clear();
            ++draws;
        };
        for (size_t k = 0; k < visible.size(); ++k) {
            // No visible item has a null texture, so the first one always binds. Only neighbours
            // are merged: textures A, A, B, A make three draws.
            if (visible[k].texture != bound) {
                flush();
                bound = visible[k].texture;
                GlobalProperties_BindTexture(globals, kScreenItemTextureProperty, bound->textureHandle,
                                             bound->TextureDimension());
                device->ApplyPropertySheet(*globals->properties);
                device->ApplyPassState(Material_SetPass(material, nullptr, 0), 0);
            }
            DrawRange range;
            const uint32_t elements = uint32_t(visible[k].asset->elements.count);
            range.firstIndex = ScreenItemQuads_IndexOffset(firstQuads[k]);
            range.indexCount = 6 * elements;
            // Holds the number of the item's first vertex, needed because its indices count from
            // 0. For first quad 2 this is 8, while firstIndex is the byte offset 24.
            range.vertexCountFromSize = 4 * firstQuads[k];
            range.vertexCount = 4 * elements;
            ranges.push_back(range);
        }
        // No texture change follows the last run, so it is sent here.
        flush();
        DeviceMatrixScope_Restore(&scope);
    }
    MemoryLabel_Release(data, label, __FILE__, __LINE__);
    return draws;
}

}  // namespace orrery
