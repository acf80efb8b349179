// Light culling of one camera's lights: jobs take contiguous ranges of the
// lights, sort each into a visible list (with one screen rectangle per eye)
// or a fade list (lights just outside the frustum, with a weight), and a
// completion step joins the ranges in job order, orders the visible lights
// by distance and cuts them to the camera's light limit.
//
//   LightCullJob* job = LightCullJob_Create(cameraLabel);   // fill the inputs
//   JobFence fence = LightCullJob_Schedule(job, system, &previousFence);
//   ... JobFence_Wait(system, fence, 1);                     // job freed by then
//
// Ranges run on workers at once, each writing only its own slice of the
// caller's arrays; the completion runs alone after them.
#pragma once

#include <cstdint>

#include "core/memory/memory_label.h"
#include "render/lighting/light_settings.h"
#include "services/jobs/job_queue.h"

namespace orrery {

inline constexpr uint32_t kLightCullMaxJobs = 16;
inline constexpr uint32_t kLightCullMaxPlanes = 10;

struct LightCullParameters {
    float planes[kLightCullMaxPlanes][4];  // normal x, y, z, distance
    int32_t planeCount;
    int32_t lightLimit;  // negative: no limit
};

struct LightSphere {
    float centre[3];
    float radius;
};

// The camera's view as light culling sees it.
struct ViewContext {
    float monoMatrix[16];
    float eyeMatrices[2][16];
    uint8_t stereo;
    uint8_t wholeScreen;
    float cameraPosition[3];
    // Shadow set-up: the view's near and far distances, the distance up to
    // which lights cast shadows, and the sphere shadow casters lie in.
    float nearDistance;
    float farDistance;
    float shadowDistance;
    uint8_t hasCasterSphere;
    float casterSphere[4];
};
void ViewContext_Copy(ViewContext* destination, const ViewContext* source);

struct LightScreenRect {
    float x, y, width, height;
};

struct LightCullRange {
    uint32_t first;
    uint32_t count;
    uint32_t visibleCount;
};

struct LightCullJob {
    const LightCullParameters* parameters;
    const LightSphere* spheres;
    uint64_t lightCount;
    int32_t reservedCount;
    const LightSettings* const* lights;  // entries may be null
    const ViewContext* view;
    LabeledArray<uint32_t>* visible;  // room for lightCount
    LabeledArray<uint32_t>* fade;     // room for lightCount
    float* fadeWeights;               // room for lightCount
    LightScreenRect* rectangles;      // lightCount x (stereo ? 2 : 1)
    uint32_t* eyeMasks;
    LightCullRange ranges[kLightCullMaxJobs];
    uint32_t fadeCounts[kLightCullMaxJobs];
    uint64_t jobCount;
    ViewContext finishView;  // the completion's copy
    MemoryLabel label;
};

// Called by each range after it ran (tests watch ranges through it).
struct LightCullObserver {
    void (*rangeDone)(LightCullJob* job, uint32_t range) = nullptr;
};
extern LightCullObserver* g_lightCullObserver;

// Allocated with the camera's label, 8-aligned, zeroed; freed with the same
// label by LightCullJob_Finish.
LightCullJob* LightCullJob_Create(MemoryLabel cameraLabel);
// min((lights + 15) / 16, 2 x workers + 2), at most 16; 1 without workers.
uint32_t LightCullJob_JobCount(uint64_t lights, uint32_t workers);
void LightCullJob_RunRange(void* job, uint32_t range);
void LightCullJob_Finish(void* job);
// Splits the lights into ranges and schedules them after the dependency;
// the fence completes after the job was finished and freed.
JobFence LightCullJob_Schedule(LightCullJob* job, JobSystem* system, const JobFence* dependency);

// A light with no rectangle sorts last; else the nearer sphere first.
bool LightOrder_Less(const LightCullJob* job, uint32_t a, uint32_t b);

// Faces of a light's screen shape: quads and triangles.
struct LightShape {
    uint8_t faceCount;
    uint8_t faceVertexCounts[6];
    float vertices[24][3];
};
void LightShape_BuildBox(const float centre[3], float halfSize, LightShape* shape);
// From the light's position along its forward axis to its range, the base
// spanning the cone: the base quad (vertices 0-3), then four triangles
// whose first vertex is the apex.
void LightShape_BuildPyramid(const LightSettings* light, LightShape* shape);
inline constexpr float kClipToViewportOffset = 1.0f;  // k0
inline constexpr float kClipToViewportScale = 0.5f;   // k1
void LightScreenRect_Compute(const ViewContext* view, const LightSphere* sphere, const LightSettings* light,
                             LightScreenRect* rectangles, uint32_t* eyeMask);

inline constexpr float kLightCullMinValue = 1e-4f;  // intensity, cone range and angle
inline constexpr float kLightCullMinRange = 1e-3f;  // point-light range
bool Light_IsCullable(const LightSettings* light, uint32_t cullingMask);

}  // namespace orrery
