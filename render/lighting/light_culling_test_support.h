// A camera looking down +z from the origin with one plane per side of the
// x = 0 half-space test scene, and lights along the axes, for the culling
// tests.
#pragma once

#include <cstring>
#include <memory>
#include <vector>

#include "render/lighting/light_culling.h"

namespace orrery::testing {

// Owns the arrays a LightCullJob points to, so it must outlive the run. Add all lights before
// calling Job: a later Add can reallocate the vectors and leave the job with stale pointers.
struct CullScene {
    LightCullParameters parameters{};
    ViewContext view{};
    std::vector<LightSphere> spheres;
    // Held by pointer so that growing the vector does not move the settings that lights refers to.
    std::vector<std::unique_ptr<LightSettings>> settings;
    std::vector<const LightSettings*> lights;
    LabeledArray<uint32_t> visible{};
    LabeledArray<uint32_t> fade{};
    std::vector<float> weights;
    std::vector<LightScreenRect> rects;
    std::vector<uint32_t> masks;

    CullScene() {
        LabeledArray_Init(visible, 1);
        LabeledArray_Init(fade, 1);
        for (int i = 0; i < 16; ++i)
            view.monoMatrix[i] = view.eyeMatrices[0][i] = view.eyeMatrices[1][i] = i % 5 == 0 ? 1.0f : 0.0f;
        // Clip w = z: a perspective look down +z.
        for (float* m : {view.monoMatrix, view.eyeMatrices[0], view.eyeMatrices[1]}) {
            // A box corner at x = -0.5, z = 9 projects to about -0.056, and a light at z = -10
            // gets a negative w and hence the whole screen.
            m[10] = 0.0f;
            m[11] = 1.0f;
            m[14] = 0.0f;
            m[15] = 0.0f;
        }
        parameters.planeCount = 1;
        // The rest of the plane is zero, so its distance is simply x: a light at x = -1.5 with
        // radius 1 fades to 0.5.
        parameters.planes[0][0] = 1.0f;  // x >= 0
        parameters.lightLimit = -1;
    }
    ~CullScene() {
        LabeledArray_FreeAndReset(visible);
        LabeledArray_FreeAndReset(fade);
    }
    void Add(float x, float y, float z, float radius, int32_t type) {
        spheres.push_back({{x, y, z}, radius});
        auto l = std::make_unique<LightSettings>();
        l->type = type;
        l->range = radius;
        for (int i = 0; i < 16; ++i) l->localToWorld[i] = i % 5 == 0 ? 1.0f : 0.0f;
        l->localToWorld[12] = x;
        l->localToWorld[13] = y;
        l->localToWorld[14] = z;
        lights.push_back(l.get());
        settings.push_back(std::move(l));
    }
    LightCullJob* Job() {
        const size_t n = spheres.size();
        // LightCullJob_Finish shrinks the counts, so each run has to restore room for all lights.
        LabeledArray_Resize(visible, n);
        LabeledArray_Resize(fade, n);
        weights.assign(n, 0.0f);
        // Junk values show whether a run wrote the entries it uses; two per light leave room for
        // stereo.
        rects.assign(n * 2, LightScreenRect{9, 9, 9, 9});
        masks.assign(n, 0xFFu);
        LightCullJob* job = LightCullJob_Create(5);
        job->parameters = &parameters;
        job->spheres = spheres.data();
        job->lightCount = n;
        job->lights = lights.data();
        job->view = &view;
        job->visible = &visible;
        job->fade = &fade;
        job->fadeWeights = weights.data();
        job->rectangles = rects.data();
        job->eyeMasks = masks.data();
        return job;
    }
    std::vector<uint32_t> Visible() const { return {visible.begin(), visible.end()}; }
};

}  // namespace orrery::testing
