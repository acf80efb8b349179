#include "render/shadows/shadow_map_context.h"

#include <cmath>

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

float FirstColumnLength(const float* m) { return std::sqrt(m[0] * m[0] + m[1] * m[1] + m[2] * m[2]); }

}  // namespace

void RenderState_ClearShadowBits(uint64_t* renderStateFlags) { *renderStateFlags &= ~kRenderStateShadowBits; }

void ShadowReceiver_SetCascadeConstants(GlobalConstantBlock* block, const float textureMatrices[4][16],
                                        int32_t cascadeCount, const float splitDistances[5],
                                        const float spheres[4][4], uint64_t* renderStateFlags) {
    for (int k = 1; k < 4; ++k)
        for (int column = 0; column < 4; ++column)
            Write(block, kSlotCascadeMatrices + 4 * (k - 1) + column, textureMatrices[k] + 4 * column);
    Write(block, kSlotSplitNear, splitDistances);
    Write(block, kSlotSplitFar, splitDistances + 1);
    float radii[4];
    for (int k = 0; k < 4; ++k) {
        Write(block, kSlotCascadeSpheres + k, spheres[k]);
        radii[k] = spheres[k][3];
    }
    Write(block, kSlotSphereRadii, radii);
    const float s0 = FirstColumnLength(textureMatrices[0]);
    float scale[4] = {1.0f, 0, 0, 0};
    for (int k = 1; k < 4; ++k)
        scale[k] = s0 / (kCascadeScaleEpsilon + FirstColumnLength(textureMatrices[k]));
    Write(block, kSlotCascadeScale, scale);
    if (cascadeCount < 2)
        *renderStateFlags |= kRenderStateSingleCascade;
    else
        *renderStateFlags &= ~kRenderStateSingleCascade;
}

}  // namespace orrery
