/*
 * Gathers one camera's culling data into a context that later culling reads. The fill first copies
 * the snapshot, then derives the shadow view-projection inverse, the adjusted clip planes and the
 * range sphere. The derived steps read fields already copied into the context, so the copies must
 * stay ahead of them.
 */
#include "render/culling/culling_context.h"

#include <algorithm>
#include <cstring>

#include "math/matrix_services.h"
#include "math/projection_services.h"

namespace orrery {
namespace {

// An orthographic volume is covered best by a sphere centred halfway; a
// perspective one moves the centre back towards the camera as the view widens,
// reaching it at a half-turn.
constexpr float kRangeFactor = 0.5f;
constexpr float kRangeFieldOfViewAtZero = 180.0f;

constexpr int kNearPlane = 4;
constexpr int kFarPlane = 5;

}  // namespace

float ShadowRange_CenterFactor(uint8_t orthographic, float fieldOfView) {
    if (orthographic) return kRangeFactor;
    // A field of view of 90 gives u = 0.5 and a factor of 0.25; the clamp holds angles of 180 and
    // more at 0.
    const float u = std::clamp(1.0f - fieldOfView / kRangeFieldOfViewAtZero, 0.0f, 1.0f);
    return u * kRangeFactor;
}

void CullingContext_Fill(const CameraCullingSnapshot& s, const uint8_t callerData[16],
                         const CullingScene* scene, float shadowDistance, int32_t rangeSphere,
                         CullingContext* c) {
    // The first twelve floats are the three axis columns; the translation column starts at element
    // 12.
    std::memcpy(c->cameraAxes, s.cameraToWorld, sizeof(c->cameraAxes));
    std::memcpy(c->origin, s.cameraToWorld + 12, sizeof(c->origin));
    std::memcpy(c->inverseViewProjection, s.inverseViewProjection, 64);
    std::memcpy(c->carriedMatrix1, s.carriedMatrix1, 64);
    std::memcpy(c->carriedMatrix2, s.carriedMatrix2, 64);
    c->dualMatricesValid = scene && scene->dualMatricesWanted ? 1 : 0;
    // Without the flag the matrices keep whatever the context held before, so check
    // dualMatricesValid before reading them.
    if (c->dualMatricesValid) std::memcpy(c->dualMatrices, s.dualMatrices, sizeof(c->dualMatrices));
    std::memcpy(c->carriedMatrix3, s.carriedMatrix3, 64);
    std::memcpy(c->cullViewProjection, s.cullViewProjection, 64);
    c->layerMask = s.layerMask;
    std::memcpy(c->cullPosition, s.cullPosition, 12);
    std::memcpy(c->carriedVector1, s.carriedVector1, 12);
    std::memcpy(c->carriedVector2, s.carriedVector2, 12);
    std::memcpy(c->carriedVector3, s.carriedVector3, 12);
    c->carriedWord1 = s.carriedWord1;
    c->carriedWord2 = s.carriedWord2;
    c->orthographic = s.projectionKind != 0;
    c->orthographicSize = s.orthographicSize;
    c->pixelExtent = static_cast<float>(s.pixelExtent);
    c->layerPlaneBase = s.layerPlaneBase;
    c->shadowDistance = shadowDistance;
    c->nearShift = s.nearShift;
    c->nearClip = s.nearClip;
    c->viewFar = s.viewFar;
    c->rangeNear = s.rangeNear;
    c->farClip = s.farClip;
    c->fieldOfView = s.fieldOfView;
    c->aspect = s.aspect;
    c->carriedWord3 = s.carriedWord3;
    std::memcpy(c->layerCullDistances, s.layerCullDistances, sizeof(c->layerCullDistances));
    c->sphericalLayerCull = s.sphericalLayerCull != 0;
    c->carriedFlag = s.carriedFlag != 0;
    c->recomputeShadowRange = s.recomputeShadowRange != 0;
    c->carriedWord4 = s.carriedWord4;
    std::memcpy(c->callerData, callerData, sizeof(c->callerData));
    c->scene = scene;

    // Rebuilds the projection with the shadow distance as its far end, so the inverse spans only
    // the shadowed part of the view.
    if (c->recomputeShadowRange) {
        float projection[16];
        if (c->orthographic) {
            const float h = c->orthographicSize;
            Matrix_Orthographic(projection, -h * c->aspect, h * c->aspect, -h, h, c->nearClip,
                                shadowDistance);
        } else {
            Matrix_Perspective(projection, c->fieldOfView, c->aspect, c->nearClip, shadowDistance);
        }
        float viewProjection[16];
        Matrix4x4_Multiply(projection, s.worldToCamera, viewProjection);
        Matrix_Invert(viewProjection, c->inverseShadowViewProjection);
        c->shadowViewFar = shadowDistance;
    } else {
        std::memcpy(c->inverseShadowViewProjection, c->inverseViewProjection, 64);
        c->shadowViewFar = c->viewFar;
    }

    std::memcpy(c->frustumPlanes, s.frustumPlanes, sizeof(c->frustumPlanes));
    std::memcpy(c->shadowPlanes, s.shadowPlanes, sizeof(c->shadowPlanes));
    // The planes are copied whole first because these lines replace or shift only their d.
    c->frustumPlanes[kFarPlane].d = c->layerPlaneBase + c->farClip;
    c->shadowPlanes[kNearPlane].d -= c->nearShift;
    // With a base of -7, a far clip of 100 and a shadow distance of 40, this d is 33, while the
    // frustum's far plane gets 93.
    c->shadowPlanes[kFarPlane].d = c->layerPlaneBase + std::min(c->farClip, shadowDistance);

    if (rangeSphere != 0) {
        const float t = ShadowRange_CenterFactor(c->orthographic, c->fieldOfView);
        // The view runs against the third axis, hence the minus. At distance 40 and t = 0.25 the
        // centre lies 10 ahead and the radius is 30, so the sphere ends exactly at the shadow
        // distance.
        for (int i = 0; i < 3; ++i)
            c->rangeCenter[i] = c->cullPosition[i] - t * shadowDistance * c->cameraAxes[2][i];
        c->rangeRadius = (1.0f - t) * shadowDistance;
        c->spherical = 1;
    } else {
        std::memcpy(c->rangeCenter, kRangePlaceholderCenter, 12);
        c->rangeRadius = kRangePlaceholderRadius;
        c->spherical = 0;
    }
    // The placeholder radius of 1e18 squares to 1e36, which still fits a float.
    c->innerRadiusSquared = c->rangeRadius * c->rangeRadius;
    // Zero counts mark the caster plane sets as empty; the planes themselves are not cleared.
    std::memset(c->casterPlaneCounts, 0, sizeof(c->casterPlaneCounts));
}

}  // namespace orrery
