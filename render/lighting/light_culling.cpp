/*
 * Tests light spheres against the frustum planes in parallel and leaves index lists, fade weights
 * and screen rectangles in arrays the caller owns. LightCullJob_Schedule cuts the lights into
 * ranges, LightCullJob_RunRange classifies the lights of one range and projects their shapes, and
 * LightCullJob_Finish closes the gaps between ranges and frees the job. No locks are needed,
 * because a range writes at offsets from its own first index. Inputs must be filled in before
 * scheduling, and what the job points to must live until the fence completes.
 */
#include "render/lighting/light_culling.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "math/frustum_geometry.h"
#include "render/lighting/render_component_hooks.h"

namespace orrery {
namespace {

constexpr float kMinW = 1e-6f;

bool IsConeType(int32_t type) { return type == 0 || type == 5 || type == 6; }

float Dot3(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

void Set3(float* out, float x, float y, float z) {
    out[0] = x;
    out[1] = y;
    out[2] = z;
}

}  // namespace

void LightShape_BuildPyramid(const LightSettings* light, LightShape* shape) {
    Matrix4x4f world;
    std::memcpy(world.m, light->localToWorld, sizeof(world.m));
    // The base spans the cone: half size range x tan(half angle), which the
    // light keeps as the cotangent term (recomputed when it is unusable).
    float divisor = light->spotCotangent;
    // The negated test also catches NaN. In the fallback 90 degrees gives tan(45) = 1 and a
    // divisor of 1, while an angle of 0 takes 1 instead of dividing by zero.
    if (!(divisor > 0.0f) || !std::isfinite(divisor)) {
        const float t = std::tan(light->spotAngle * 0.5f * 3.14159265358979f / 180.0f);
        divisor = t > 0.0f ? 1.0f / t : 1.0f;
    }
    Vector3f points[5];
    SpotPyramid_Points(light->range, divisor, world, points);
    shape->faceCount = 5;
    const uint8_t counts[5] = {4, 3, 3, 3, 3};
    std::memcpy(shape->faceVertexCounts, counts, 5);
    int v = 0;
    for (int k = 1; k <= 4; ++k) Set3(shape->vertices[v++], points[k].x, points[k].y, points[k].z);
    for (int k = 1; k <= 4; ++k) {
        const int next = k % 4 + 1;
        Set3(shape->vertices[v++], points[0].x, points[0].y, points[0].z);
        Set3(shape->vertices[v++], points[k].x, points[k].y, points[k].z);
        Set3(shape->vertices[v++], points[next].x, points[next].y, points[next].z);
    }
}

namespace {

// The clip-space box of the shape's vertices under the matrix, clamped to
// the screen; a vertex at or behind the eye makes the whole screen the box.
// False when nothing of it lies on screen.
bool ProjectShape(const LightShape& shape, const float* m, float lo[2], float hi[2]) {
    int vertexCount = 0;
    for (int f = 0; f < shape.faceCount; ++f) vertexCount += shape.faceVertexCounts[f];
    if (vertexCount == 0) return false;
    lo[0] = lo[1] = std::numeric_limits<float>::infinity();
    hi[0] = hi[1] = -std::numeric_limits<float>::infinity();
    for (int i = 0; i < vertexCount; ++i) {
        const float* v = shape.vertices[i];
        float c[4];
        for (int r = 0; r < 4; ++r) c[r] = m[r] * v[0] + m[4 + r] * v[1] + m[8 + r] * v[2] + m[12 + r];
        // One such vertex settles the result, since its quotient would have no usable bounds. The
        // negation sends a NaN w the same way.
        if (!(c[3] > kMinW)) {
            lo[0] = lo[1] = -1.0f;
            hi[0] = hi[1] = 1.0f;
            return true;
        }
        for (int a = 0; a < 2; ++a) {
            lo[a] = std::min(lo[a], c[a] / c[3]);
            hi[a] = std::max(hi[a], c[a] / c[3]);
        }
    }
    for (int a = 0; a < 2; ++a) {
        // Must precede the clamp, which would turn an off-screen box inside out: x from 1.2 to 1.5
        // would become 1.2 to 1. Depth is not tested.
        if (hi[a] < -1.0f || lo[a] > 1.0f) return false;
        lo[a] = std::max(lo[a], -1.0f);
        hi[a] = std::min(hi[a], 1.0f);
    }
    return true;
}

uint32_t EyeCount(const ViewContext* view) { return view->stereo ? 2u : 1u; }

}  // namespace

LightCullObserver* g_lightCullObserver = nullptr;

void ViewContext_Copy(ViewContext* destination, const ViewContext* source) { *destination = *source; }

LightCullJob* LightCullJob_Create(MemoryLabel cameraLabel) {
    void* memory = MemoryLabel_Allocate(sizeof(LightCullJob), 8, cameraLabel, __FILE__, __LINE__);
    if (memory == nullptr) return nullptr;
    std::memset(memory, 0, sizeof(LightCullJob));
    auto* job = static_cast<LightCullJob*>(memory);
    job->label = cameraLabel;
    return job;
}

uint32_t LightCullJob_JobCount(uint64_t lights, uint32_t workers) {
    if (workers == 0 || lights == 0) return 1;
    // 100 lights with 3 workers give min(7, 8) = 7 jobs. 1000 lights with 20 workers give min(63,
    // 42) = 42, which is then cut to 16, the size of ranges and fadeCounts.
    const uint64_t jobs = std::min<uint64_t>((lights + 15) / 16, 2ull * workers + 2);
    return static_cast<uint32_t>(std::min<uint64_t>(jobs, kLightCullMaxJobs));
}

void LightShape_BuildBox(const float centre[3], float h, LightShape* shape) {
    shape->faceCount = 6;
    float corner[8][3];
    // The bits of k pick the sign per axis, bit 0 for x, bit 1 for y and bit 2 for z, so corner 5
    // is +x, -y, +z.
    for (int k = 0; k < 8; ++k)
        Set3(corner[k], centre[0] + (k & 1 ? h : -h), centre[1] + (k & 2 ? h : -h),
             centre[2] + (k & 4 ? h : -h));
    static constexpr uint8_t kQuads[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1},
                                             {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
    int v = 0;
    for (int f = 0; f < 6; ++f) {
        shape->faceVertexCounts[f] = 4;
        for (int k = 0; k < 4; ++k) std::memcpy(shape->vertices[v++], corner[kQuads[f][k]], 12);
    }
}

void LightScreenRect_Compute(const ViewContext* view, const LightSphere* sphere, const LightSettings* light,
                             LightScreenRect* rectangles, uint32_t* eyeMask) {
    *eyeMask = 0;
    // Stays empty for types without a branch below, such as 1 and 4, and for types 3 and 7 when
    // the hook is null. Each eye then gets a zero rectangle and no mask bit.
    LightShape shape{};
    if (IsConeType(light->type)) {
        LightShape_BuildPyramid(light, &shape);
    } else if (light->type == 2) {
        LightShape_BuildBox(light->localToWorld + 12, light->range, &shape);
    } else if (light->type == 3 || light->type == 7) {
        if (g_renderComponentHooks->lightExtent != nullptr)
            LightShape_BuildBox(light->localToWorld + 12, g_renderComponentHooks->lightExtent(light),
                                &shape);
    }
    (void)sphere;
    uint32_t bit = 1;
    for (uint32_t e = 0; e < EyeCount(view); ++e) {
        const float* m = view->stereo ? view->eyeMatrices[e] : view->monoMatrix;
        float lo[2], hi[2];
        if (ProjectShape(shape, m, lo, hi)) {
            // Maps clip -1..1 to 0..1: bounds of -0.5 and 0.5 give x = 0.25 and width 0.5. A size
            // is a difference, so it takes no offset.
            rectangles[e] = {(lo[0] + kClipToViewportOffset) * kClipToViewportScale,
                             (lo[1] + kClipToViewportOffset) * kClipToViewportScale,
                             (hi[0] - lo[0]) * kClipToViewportScale, (hi[1] - lo[1]) * kClipToViewportScale};
            *eyeMask |= bit;
        } else {
            rectangles[e] = {0, 0, 0, 0};
        }
        bit = (bit << 1) | (bit >> 31);
    }
}

// Compares m, the lowest signed plane distance, with the radius r: above -r is visible, from there
// down to just above -2r fades, and lower is dropped. A light adds at most one entry to one list,
// so the range's slice cannot overflow.
void LightCullJob_RunRange(void* record, uint32_t index) {
    auto* job = static_cast<LightCullJob*>(record);
    LightCullRange& range = job->ranges[index];
    const LightCullParameters& p = *job->parameters;
    const uint32_t eyes = EyeCount(job->view);
    const int32_t planes = std::clamp<int32_t>(p.planeCount, 0, kLightCullMaxPlanes);
    uint32_t visible = 0, fade = 0;
    for (uint32_t i = range.first; i < range.first + range.count; ++i) {
        // Cleared before any early exit, since the caller's arrays may hold old values and
        // LightOrder_Less reads the masks.
        job->eyeMasks[i] = 0;
        LightScreenRect* rects = job->rectangles + uint64_t{i} * eyes;
        for (uint32_t e = 0; e < eyes; ++e) rects[e] = {0, 0, 0, 0};
        const LightSphere& s = job->spheres[i];
        const float r = s.radius;
        float m = 0.0f;
        bool skipped = false;
        for (int32_t k = 0; k < planes; ++k) {
            // Covers the planes folded in so far; the last plane is left to the comparisons after
            // the loop. With r = 1 and m = -3 the light is already below -2, so further planes
            // cannot bring it back.
            if (-2.0f * r > m) {
                skipped = true;
                break;
            }
            m = std::min(m, Dot3(p.planes[k], s.centre) + p.planes[k][3]);
        }
        if (skipped) continue;
        if (r > -m) {
            job->visible->data[range.first + visible++] = i;
            const LightSettings* light = job->lights != nullptr ? job->lights[i] : nullptr;
            if (light == nullptr || light->type == 1) continue;
            if (job->view->wholeScreen) {
                uint32_t bit = 1;
                for (uint32_t e = 0; e < eyes; ++e) {
                    rects[e] = {0, 0, 1, 1};
                    job->eyeMasks[i] |= bit;
                    bit = (bit << 1) | (bit >> 31);
                }
            } else {
                LightScreenRect_Compute(job->view, &s, light, rects, &job->eyeMasks[i]);
            }
        } else if (2.0f * r > -m) {
            job->fade->data[range.first + fade] = i;
            // Falls from 1 where the sphere touches the plane towards 0 one radius further out: r
            // = 1 and m = -1.5 give 0.5. Here r is above zero, because 2r exceeds -m, which is not
            // negative.
            job->fadeWeights[range.first + fade] = 1.0f - (-m - r) / r;
            ++fade;
        }
    }
    range.visibleCount = visible;
    job->fadeCounts[index] = fade;
    if (g_lightCullObserver != nullptr && g_lightCullObserver->rangeDone != nullptr)
        g_lightCullObserver->rangeDone(job, index);
}

bool LightOrder_Less(const LightCullJob* job, uint32_t a, uint32_t b) {
    // Comes first so that two lights without a mask compare false both ways, as the strict
    // ordering of std::sort demands.
    if (job->eyeMasks[a] == 0) return false;
    if (job->eyeMasks[b] == 0) return true;
    auto d2 = [&](uint32_t i) {
        const float* c = job->spheres[i].centre;
        const float* e = job->finishView.cameraPosition;
        const float d[3] = {c[0] - e[0], c[1] - e[1], c[2] - e[2]};
        return Dot3(d, d);
    };
    return d2(a) < d2(b);
}

void LightCullJob_Finish(void* record) {
    auto* job = static_cast<LightCullJob*>(record);
    uint32_t visible = 0, fade = 0;
    for (uint64_t k = 0; k < job->jobCount; ++k) {
        const LightCullRange& r = job->ranges[k];
        // No range keeps more than it was given, so the target is at or before the source and no
        // unread range is overwritten, but the two can overlap. If ranges start at 0 and 16 and
        // the first keeps 10, the second moves to 10. Rectangles and masks stay put, as they are
        // indexed by light.
        std::memmove(job->visible->data + visible, job->visible->data + r.first,
                     r.visibleCount * sizeof(uint32_t));
        std::memmove(job->fade->data + fade, job->fade->data + r.first,
                     job->fadeCounts[k] * sizeof(uint32_t));
        std::memmove(job->fadeWeights + fade, job->fadeWeights + r.first, job->fadeCounts[k] * sizeof(float));
        visible += r.visibleCount;
        fade += job->fadeCounts[k];
    }
    job->visible->count = visible;
    job->fade->count = fade;
    ViewContext_Copy(&job->finishView, job->view);
    const int32_t limit = job->parameters->lightLimit;
    if (limit >= 0) {
        const int64_t keep = int64_t{limit} - job->reservedCount;
        if (limit == 0 || keep < 1) {
            job->visible->count = 0;
        } else {
            uint32_t* v = job->visible->data;
            // Runs even when nothing gets cut, so a limit with room left gives distance order and
            // a negative limit leaves index order. Limit 5 with 2 reserved keeps the first 3.
            std::sort(v, v + visible, [job](uint32_t a, uint32_t b) { return LightOrder_Less(job, a, b); });
            if (visible > keep) job->visible->count = static_cast<uint64_t>(keep);
        }
    }
    // Freed with the label it was allocated with: a block of a camera's own
    // label handed to another label's allocator would be freed by the wrong one.
    MemoryLabel_Release(job, job->label, __FILE__, __LINE__);
}

// The job count is stored first because the split, the group size and LightCullJob_Finish depend
// on it. The caller must not touch the job after this call, since it may already be freed.
JobFence LightCullJob_Schedule(LightCullJob* job, JobSystem* system, const JobFence* dependency) {
    job->jobCount = LightCullJob_JobCount(job->lightCount, JobSystem_WorkerCount(system));
    JobRange split[kMaxJobRanges] = {};
    // No lights still runs one (empty) range, so the completion step runs.
    JobRanges_SplitEven(split, static_cast<uint32_t>(job->lightCount), static_cast<uint32_t>(job->jobCount));
    for (uint64_t k = 0; k < job->jobCount; ++k)
        job->ranges[k] = {split[k].start, static_cast<uint32_t>(split[k].count), 0};
    return JobQueue_ScheduleGroup(system, LightCullJob_RunRange, job, static_cast<uint32_t>(job->jobCount),
                                  LightCullJob_Finish, dependency);
}

bool Light_IsCullable(const LightSettings* light, uint32_t cullingMask) {
    if (light->type == 4) return false;
    if (light->outputRecord.valid != 0 && light->outputRecord.mode == 2) return false;
    // Used as a bit mask: one bit shared with cullingMask is enough, so 0x3 passes against 0x1 and
    // 0x2 does not.
    if ((light->auxIndex & cullingMask) == 0) return false;
    if (!(light->intensity >= kLightCullMinValue)) return false;
    if (IsConeType(light->type) &&
        (!(light->range >= kLightCullMinValue) || !(light->spotAngle >= kLightCullMinValue)))
        return false;
    // A higher floor than for cones: a range of 0.0005 passes there and fails here.
    if (light->type == 2 && !(light->range >= kLightCullMinRange)) return false;
    return true;
}

}  // namespace orrery
