/*
 * Tests the grid's cell layout and job split, then the packing of coefficients into half and float
 * texels. A fake sampler stands in for the probe data and returns fixed values, so the expected
 * texels can be worked out by hand. The runs go through the real job system, which is why the
 * fake's counters are atomic.
 */
#include "components/probe_grid_sampling.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <vector>

namespace orrery {
namespace {

// Ties the job lists to a scope, so they are freed even when an ASSERT leaves the test early.
struct Jobs {
    ProbeGridJobs jobs;
    Jobs(uint32_t w, uint32_t h, uint32_t d, const AABB& bounds, const Matrix4x4f* m = nullptr) {
        ProbeGrid_BuildJobs(&jobs, w, h, d, bounds, m);
    }
    ~Jobs() { ProbeGridJobs_Destroy(&jobs); }
};

TEST(ProbeGridSampling, CellsOwnFourTexelsAndComeSixtyFourToAJob) {
    const AABB unit{{0, 0, 0}, {1.5f, 1.5f, 1.5f}};
    {
        Jobs j(3, 3, 3, unit);
        ASSERT_EQ(j.jobs.jobs.count, 1u);
        ASSERT_EQ(j.jobs.jobs[0].cells.count, 27u);
        const GridCellRecord& cell = j.jobs.jobs[0].cells[0 * 9 + 1 * 3 + 2];  // (2, 1, 0)
        // A row is 4 * 3 = 12 texels, so cell (2, 1, 0) starts at 12 + 2 = 14, and its other
        // texels follow 3 apart.
        EXPECT_EQ(cell.texel[0], 14u);
        EXPECT_EQ(cell.texel[1], 17u);
        EXPECT_EQ(cell.texel[2], 20u);
        EXPECT_EQ(cell.texel[3], 23u);
        EXPECT_FLOAT_EQ(cell.position[0], 1.0f);  // the centre of the third cell of 1-unit cells from -1.5
        EXPECT_FLOAT_EQ(cell.position[1], 0.0f);
        EXPECT_FLOAT_EQ(cell.position[2], -1.0f);
    }
    {
        Jobs j(5, 5, 5, unit);
        ASSERT_EQ(j.jobs.jobs.count, 2u);
        EXPECT_EQ(j.jobs.jobs[0].cells.count, 64u);
        EXPECT_EQ(j.jobs.jobs[1].cells.count, 61u);
    }
    const struct {
        uint32_t x, y, z, k, w, h, index;
    } texels[] = {
        {1, 0, 0, 0, 4, 4, 1}, {1, 0, 0, 1, 4, 4, 5}, {1, 0, 0, 3, 4, 4, 13}, {0, 1, 1, 0, 4, 4, 80}};
    // In the last case a row is 16 texels and a slice 4 * 16 = 64, so cell (0, 1, 1) gives 64 + 16
    // = 80.
    for (const auto& t : texels) EXPECT_EQ(ProbeGrid_TexelIndex(t.x, t.y, t.z, t.k, t.w, t.h), t.index);

    // A matrix moves the cell centres.
    Matrix4x4f m{};
    m.m[0] = m.m[5] = m.m[10] = m.m[15] = 1.0f;
    m.m[12] = 10.0f;
    Jobs moved(3, 3, 3, unit, &m);
    // The first centre is at -1, and the translation of 10 takes it to 9.
    EXPECT_FLOAT_EQ(moved.jobs.jobs[0].cells[0].position[0], 9.0f);
}

struct FakeProbes {
    std::atomic<int> secondSetBlends{0};
    std::atomic<int> hintsOutOfOrder{0};
};

ProbeGridSampler Sampler(FakeProbes* probes) {
    ProbeGridSampler s;
    s.context = probes;
    s.interpolate = [](void* context, const float position[3], int32_t hint, void* result) {
        // Each job starts from the volume's hint (7) and then from the last cell found.
        auto* p = static_cast<FakeProbes*>(context);
        // The hint grows by one per cell, so a value below 7 would mean that a job began from
        // something other than the start hint.
        if (hint < 7) ++p->hintsOutOfOrder;
        std::memcpy(result, position, 12);
        return hint + 1;
    };
    s.blendVec4 = [](void*, const void*, float out[4]) {
        const float v[4] = {0.1f, 0.5f, -2.0f, 1.0f};
        std::memcpy(out, v, sizeof(v));
    };
    s.blendCoefficients = [](void* context, const void*, int32_t set, float out[27]) {
        if (set == 3) ++static_cast<FakeProbes*>(context)->secondSetBlends;
        // Set 4 is a ramp, so a misplaced coefficient shows up as a wrong number; set 3 is
        // constant, which tells the two sets apart.
        for (int i = 0; i < 27; ++i) out[i] = set == 4 ? 0.5f * static_cast<float>(i) : 1.0f;
    };
    return s;
}

TEST(ProbeGridSampling, JobsPackCoefficientsIntoHalfOrFloatTexels) {
    const AABB unit{{0, 0, 0}, {1, 1, 1}};
    Jobs j(5, 5, 5, unit);
    FakeProbes probes;
    // 0xFFFF is a NaN as a half, which the finite test values can't produce, so an unwritten
    // component stands out.
    std::vector<uint16_t> halves(125 * 4 * 4, 0xFFFF);
    ProbeGrid_RunJobs(&j.jobs, Sampler(&probes), {halves.data(), nullptr, true}, 7);
    EXPECT_EQ(probes.secondSetBlends.load(), 0);  // no second set: not blended
    EXPECT_EQ(probes.hintsOutOfOrder.load(), 0);
    // Cell 64 + 60 = 124 is the last of the grid and lies in the second, shorter job.
    const GridCellRecord& cell = j.jobs.jobs[1].cells[60];
    // R from c = 0, 0.5, 1 ...: (c3, c1, c2, c0 − c6) = (1.5, 0.5, 1, −3); halves as struct.pack('<e').
    const uint16_t red[4] = {0x3E00, 0x3800, 0x3C00, 0xC200};
    EXPECT_EQ(std::memcmp(&halves[cell.texel[0] * 4], red, 8), 0);
    // G: c = 4.5 ... 8.5: (6, 5, 5.5, −3).
    const uint16_t green[4] = {0x4600, 0x4500, 0x4580, 0xC200};
    EXPECT_EQ(std::memcmp(&halves[cell.texel[1] * 4], green, 8), 0);
    const uint16_t blend[4] = {0x2E66, 0x3800, 0xC000, 0x3C00};
    EXPECT_EQ(std::memcmp(&halves[cell.texel[3] * 4], blend, 8), 0);
    for (uint16_t h : halves) ASSERT_NE(h, 0xFFFF);  // every texel of every cell written

    std::vector<float> first(125 * 4 * 4), second(125 * 4 * 4, -9.0f);
    ProbeGrid_RunJobs(&j.jobs, Sampler(&probes), {first.data(), second.data(), false}, 7);
    // One blend per cell, counted across both jobs.
    EXPECT_EQ(probes.secondSetBlends.load(), 125);
    EXPECT_EQ(first[cell.texel[0] * 4 + 3], -3.0f);
    EXPECT_EQ(second[cell.texel[2] * 4 + 3], 0.0f);   // 1 − 1
    EXPECT_EQ(second[cell.texel[3] * 4 + 2], -2.0f);  // the same blend4 in both sets
}

}  // namespace
}  // namespace orrery
