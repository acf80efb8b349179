/*
 * Computes the numbers a lit pass needs to sample a shadow map: where cascades split, how many
 * texels a map gets, and the vectors receivers read from the global constant block. The split and
 * resolution functions work on their arguments alone. The split factors are fractions of the
 * shadowed range, while the constant writer expects split distances, so a caller has to convert
 * between them. Render state flags are changed in place, and just within the shadow bits.
 */
#include "render/shadows/shadow_map_context.h"

#include <algorithm>
#include <cmath>

#include "render/shadows/render_callback_list.h"
#include "render/state/builtin_value_writers.h"

namespace orrery {
namespace {

constexpr int kSlotCascadeMatrices = 153;
constexpr int kSlotSplitNear = 54;
constexpr int kSlotSplitFar = 55;
constexpr int kSlotCascadeSpheres = 56;
constexpr int kSlotSphereRadii = 60;
constexpr int kSlotCascadeScale = 61;

void Write(GlobalConstantBlock* block, int slot, const float* value4) {
    GlobalConstantBlock_WriteVector(block, BuiltinVectorId(static_cast<uint32_t>(slot)), value4);
}

// The fourth element is left out, so the length measures how much the matrix scales the x axis and
// nothing else.
float FirstColumnLength(const float* m) { return std::sqrt(m[0] * m[0] + m[1] * m[1] + m[2] * m[2]); }

}  // namespace

void ShadowMap_SplitFactors(float firstDistance, float lastDistance, int32_t cascadeCount,
                            float factors[kShadowMaxCascades + 1]) {
    const int32_t count = cascadeCount >= 1 && cascadeCount <= kShadowMaxCascades ? cascadeCount : 1;
    const float span = lastDistance - firstDistance;
    factors[0] = 0.0f;
    for (int32_t i = 1; i < count; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(count);
        const float even = firstDistance + span * t;
        // Logarithmic spacing needs a positive range; without one it is even.
        const float logarithmic = firstDistance > 0.0f && lastDistance > firstDistance
                                      ? firstDistance * std::pow(lastDistance / firstDistance, t)
                                      : even;
        // For distances 1 to 16 and two cascades, t is 0.5: even gives 8.5, logarithmic gives 4,
        // the blend 5.125, and the factor (5.125 - 1) / 15 = 0.275.
        const float distance = kShadowSplitLogBlend * logarithmic + (1.0f - kShadowSplitLogBlend) * even;
        factors[i] = span > 0.0f ? (distance - firstDistance) / span : t;
    }
    // Starting at count sets the last used factor to exactly 1, free of rounding from the blend.
    for (int32_t i = count; i <= kShadowMaxCascades; ++i) factors[i] = 1.0f;
}

int32_t ShadowMap_Resolution(int32_t lightType, const float screenExtent[2], int32_t resolutionTier,
                             int32_t customResolution) {
    if (customResolution > 0)
        return static_cast<int32_t>(std::min<uint32_t>(
            NearestPowerOfTwo(static_cast<uint32_t>(customResolution)), kShadowMaxResolution));
    // Caps per tier: directional lights cover the view, so they get the most.
    static constexpr int32_t kDirectionalCap[4] = {512, 1024, 2048, 4096};
    static constexpr int32_t kLocalCap[4] = {256, 512, 1024, 2048};
    const int32_t tier = std::clamp(resolutionTier, 0, 3);
    int32_t cap = lightType == 1 ? kDirectionalCap[tier] : kLocalCap[tier];
    if (lightType == 2) cap /= 2;
    if (lightType == 1) return cap;
    const float extent = std::max(screenExtent[0], screenExtent[1]);
    // NaN and negative extents take the smallest map; huge ones the cap.
    const float clamped = extent > 0.0f ? std::min(extent, static_cast<float>(cap)) : 0.0f;
    // The extent was limited to the cap while still a float, because converting a float too large
    // for the integer type is undefined. An extent of 300 becomes 256 and 900 becomes 1024.
    const uint32_t size = NearestPowerOfTwo(static_cast<uint32_t>(clamped));
    return std::clamp(static_cast<int32_t>(size), kShadowMinResolution, cap);
}

void RenderState_ClearShadowBits(uint64_t* renderStateFlags) { *renderStateFlags &= ~kRenderStateShadowBits; }

void ShadowReceiver_SetCascadeConstants(GlobalConstantBlock* block, const float textureMatrices[4][16],
                                        int32_t cascadeCount, const float splitDistances[5],
                                        const float spheres[4][4], uint64_t* renderStateFlags) {
    // Cascade 0 is skipped: its matrix has no slot in this range. Column 1 of cascade 2 lands in
    // 153 + 4 + 1 = 158.
    for (int k = 1; k < 4; ++k)
        for (int column = 0; column < 4; ++column)
            Write(block, kSlotCascadeMatrices + 4 * (k - 1) + column, textureMatrices[k] + 4 * column);
    Write(block, kSlotSplitNear, splitDistances);
    // Shifted by one distance, so that component k of the two slots holds the start and end of
    // cascade k.
    Write(block, kSlotSplitFar, splitDistances + 1);
    float radii[4];
    for (int k = 0; k < 4; ++k) {
        Write(block, kSlotCascadeSpheres + k, spheres[k]);
        radii[k] = spheres[k][3];
    }
    Write(block, kSlotSphereRadii, radii);
    const float s0 = FirstColumnLength(textureMatrices[0]);
    float scale[4] = {1.0f, 0, 0, 0};
    // First columns of length 2 and 8 give 0.25. The epsilon keeps the ratio finite for an unused
    // cascade whose matrix is zero.
    for (int k = 1; k < 4; ++k)
        scale[k] = s0 / (kCascadeScaleEpsilon + FirstColumnLength(textureMatrices[k]));
    Write(block, kSlotCascadeScale, scale);
    if (cascadeCount < 2)
        *renderStateFlags |= kRenderStateSingleCascade;
    else
        *renderStateFlags &= ~kRenderStateSingleCascade;
}

}  // namespace orrery
