// The per-camera, per-frame culling context: everything shadow-caster
// culling and the shadow passes read about one camera, gathered once so
// worker jobs can read it without locks. It is filled once from the camera's
// culling snapshot and never changed afterwards, except for the scratch
// plane sets that the caster-plane builders write on their own thread.
#pragma once

#include <cstdint>

#include "math/culling.h"
#include "render/culling/culling_scene.h"

namespace orrery {

// What the camera hands to the culling context for one frame.
struct CameraCullingSnapshot {
    float cameraToWorld[16];
    float worldToCamera[16];
    float inverseViewProjection[16];
    float carriedMatrix1[16];
    float carriedMatrix2[16];
    float dualMatrices[2][16];
    float carriedMatrix3[16];
    float cullViewProjection[16];
    uint32_t layerMask;
    float cullPosition[3];
    float carriedVector1[3];
    float carriedVector2[3];
    float carriedVector3[3];
    uint32_t carriedWord1;
    uint32_t carriedWord2;
    int32_t projectionKind;  // non-zero: orthographic
    float orthographicSize;
    int32_t pixelExtent;
    float layerPlaneBase;
    Plane frustumPlanes[6];  // two side pairs, near, far
    Plane shadowPlanes[6];
    float nearShift;
    float nearClip;
    float viewFar;
    float rangeNear;
    float farClip;
    float fieldOfView;
    float aspect;
    uint32_t carriedWord3;
    float layerCullDistances[32];
    int32_t sphericalLayerCull;
    int32_t carriedFlag;
    int32_t recomputeShadowRange;
    uint32_t carriedWord4;
};

inline constexpr int32_t kCasterPlaneSetCount = 6;
inline constexpr int32_t kCasterPlaneSetSize = 16;

struct CullingContext {
    float cameraAxes[3][4];
    float origin[4];
    float inverseViewProjection[16];
    float carriedMatrix1[16];
    float carriedMatrix2[16];
    float dualMatrices[2][16];
    float carriedMatrix3[16];
    float inverseShadowViewProjection[16];
    float cullViewProjection[16];
    uint32_t layerMask;
    float cullPosition[3];
    float carriedVector1[3];
    float carriedVector2[3];
    float carriedVector3[3];
    uint32_t carriedWord1;
    uint32_t carriedWord2;
    uint8_t dualMatricesValid;
    uint8_t orthographic;
    float orthographicSize;
    float pixelExtent;
    float layerPlaneBase;
    Plane frustumPlanes[6];
    Plane shadowPlanes[6];
    // The range volume: the far shadow plane above, then the sphere.
    float rangeCenter[3];
    float rangeRadius;
    float innerRadiusSquared;
    uint8_t spherical;
    float shadowDistance;
    float nearShift;
    float nearClip;
    float viewFar;
    float rangeNear;
    float farClip;
    float fieldOfView;
    float aspect;
    float shadowViewFar;
    uint32_t carriedWord3;
    float layerCullDistances[32];
    uint8_t sphericalLayerCull;
    int32_t casterPlaneCounts[kCasterPlaneSetCount];
    Plane casterPlaneSets[kCasterPlaneSetCount][kCasterPlaneSetSize];
    uint8_t carriedFlag;
    uint8_t recomputeShadowRange;
    uint32_t carriedWord4;
    uint8_t callerData[16];
    const CullingScene* scene;
};

// Sphere used when none is computed.
inline constexpr float kRangePlaceholderCenter[3] = {0.0f, 0.0f, 0.0f};
inline constexpr float kRangePlaceholderRadius = 1e18f;

void CullingContext_Fill(const CameraCullingSnapshot& snapshot, const uint8_t callerData[16],
                         const CullingScene* scene, float shadowDistance, int32_t rangeSphere,
                         CullingContext* context);
// Where along the view the range sphere's centre lies, as a fraction of the
// shadow distance.
float ShadowRange_CenterFactor(uint8_t orthographic, float fieldOfView);

}  // namespace orrery
