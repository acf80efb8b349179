/*
 * Checks probe queries against a small hand-built block that the fixture publishes through the
 * global holder. The tests cover reference counts over setup, copy and destruction, blending with
 * good and broken indices, and the ways a cell search fails. They change the block in place, and
 * attached queries see this because they point into it. The holder and the manager settings are
 * global, so each test must leave them as it found them.
 */
#include "render/lighting/probe_query.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <new>
#include <vector>

#include "objects/scenes/probe_data_build.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

constexpr MemoryLabel kLabel = 92;

// A block of four probes (probe p's coefficients all p + 1) and one outer
// cell over probes 0, 1, 2, published as the global holder's current block.
struct ProbeFixture : ::testing::Test {
    ProbeDataHolder* holder = nullptr;
    ProbeData* previous = nullptr;
    ProbeData* block = nullptr;
    LabeledArray<CoefficientSet> extra{};

    void SetUp() override {
        holder = ProbeDataHolder_Global();
        previous = holder->data;
        block = ProbeData_Create(kLabel);
        for (int p = 0; p < 4; ++p) {
            CoefficientSet set;
            for (float& v : set.values) v = float(p + 1);
            LabeledArray_PushBack(block->coefficients, set);
            LabeledArray_PushBack(block->positions, ProbePosition{float(p), 0, 0});
            // Each probe has its own light key, 10 to 13, on channel 0 and shares key 20 on
            // channel 1. The last two entries are unused.
            PointRecord r{{10 + p, 20, -1, -1}, {0.5f, 0.25f, 0, 0}, {0, 1, 0xFF, 0xFF}};
            LabeledArray_PushBack(block->pointRecords, r);
        }
        ProbeCell cell{};
        cell.vertex[0] = 0;
        cell.vertex[1] = 1;
        cell.vertex[2] = 2;
        cell.vertex[3] = -1;  // outer: three corners
        LabeledArray_PushBack(block->cells, cell);
        // The holder gets the pointer without a further reference, so the count is 1 before any
        // query attaches.
        holder->data = block;
        LabeledArray_Init(extra, kLabel);
        CoefficientSet e;
        for (float& v : e.values) v = 10.0f;
        LabeledArray_PushBack(extra, e);
        // Only probe 0 has an extra set, which lets the tests tell base from extra by probe
        // number.
        ProbeManagerSettings_Get() = {&extra, 0};
    }
    // The globals are put back before the memory they point to is released, so nothing later can
    // reach it through them.
    void TearDown() override {
        ProbeManagerSettings_Get() = {};
        holder->data = previous;
        ProbeData_Release(block);
        LabeledArray_FreeAndReset(extra);
    }
    static ProbeCellWeights Cell(int32_t index, float a, float b, float c) {
        return {{a, b, c, 0}, index, 1};
    }
};

// The expected counts are the fixture's own reference plus one for each attached query.
TEST_F(ProbeFixture, QueriesHoldTheirOwnReferences) {
    const float ambient[27] = {};
    {
        ProbeQuery q;
        ProbeQuery_Setup(&q, ambient, 0.5f);
        EXPECT_EQ(q.flags, 0b11);
        EXPECT_EQ(block->header.count.load(), 2u);
        ProbeQuery copy;
        ProbeQuery_Copy(&copy, &q);
        EXPECT_EQ(block->header.count.load(), 3u);
        EXPECT_EQ(copy.data, block);
        float out[27];
        EXPECT_TRUE(ProbeData_GetProbeCoefficients(&q, 0, 4, out));
        EXPECT_EQ(out[5], 1.0f + 10.0f * 0.5f);
        EXPECT_TRUE(ProbeData_GetProbeCoefficients(&q, 0, 3, out));  // extra only
        EXPECT_EQ(out[5], 5.0f);
        // Probe 3 lies past the single extra set, so mode 4 returns its base value of 4 without
        // failing.
        EXPECT_TRUE(ProbeData_GetProbeCoefficients(&q, 3, 4, out));  // no extra set: the base
        EXPECT_EQ(out[0], 4.0f);
        EXPECT_FALSE(ProbeData_GetProbeCoefficients(&q, 7, 2, out));
        EXPECT_FALSE(ProbeData_GetProbeCoefficients(&q, -1, 4, out));  // a negative probe reads nothing
        EXPECT_FALSE(ProbeData_GetProbeCoefficients(&q, 0, 1, out));
    }
    EXPECT_EQ(block->header.count.load(), 1u);

    // Destroy: without bit 0 the query only lets go of the block; with it the
    // query goes too.
    void* memory =
        MemoryLabel_Allocate(sizeof(ProbeQuery), alignof(ProbeQuery), kProbeQueryLabel, __FILE__, __LINE__);
    auto* owned = new (memory) ProbeQuery();
    ProbeQuery_Setup(owned, ambient, 0.5f);
    EXPECT_EQ(block->header.count.load(), 2u);
    ProbeQuery_Destroy(owned, 0);
    EXPECT_EQ(block->header.count.load(), 1u);
    EXPECT_EQ(owned->flags, 0);
    // The query object outlived the first destroy call, so it can be set up again in the same
    // memory.
    ProbeQuery_Setup(owned, ambient, 0.5f);
    EXPECT_EQ(block->header.count.load(), 2u);
    ProbeQuery_Destroy(owned, 1);
    EXPECT_EQ(block->header.count.load(), 1u);
    ProbeQuery_Destroy(nullptr, 1);

    // A manager without probes: no block, and the ambient answer.
    block->positions.count = 0;
    float ambientSet[27];
    for (int i = 0; i < 27; ++i) ambientSet[i] = float(i);
    ProbeQuery empty;
    ProbeQuery_Setup(&empty, ambientSet, 1.0f);
    EXPECT_EQ(empty.flags, 0);
    EXPECT_EQ(empty.data, nullptr);
    EXPECT_EQ(block->header.count.load(), 1u);
    float out[27];
    // Not valid with index -1 is what a failed cell search reports, and it selects the ambient
    // set.
    const ProbeCellWeights none{{0, 0, 0, 0}, -1, 0};
    ProbeData_BlendCoefficients(&empty, &none, 4, out);
    EXPECT_EQ(out[26], 26.0f);
    EXPECT_EQ(empty.packed[6][3], 1.0f);
    EXPECT_EQ(empty.packed[0][3], 0.0f - 6.0f);  // c0 - c6 of red
}

TEST_F(ProbeFixture, BlendsOverTheCellsCornersWithIndicesChecked) {
    const float ambient[27] = {};
    ProbeQuery q;
    ProbeQuery_Setup(&q, ambient, 0.0f);
    float out[27];
    const ProbeCellWeights outer = Cell(0, 0.5f, 0.25f, 0.25f);
    ProbeData_BlendCoefficients(&q, &outer, 2, out);
    // The sum is 0.5 + 0.5 + 0.75 = 1.75.
    EXPECT_FLOAT_EQ(out[0], 0.5f * 1 + 0.25f * 2 + 0.25f * 3);  // three corners of an outer cell
    // The mesh has one cell, so index 5 gives zeros rather than the ambient set.
    const ProbeCellWeights pastCells = Cell(5, 1, 0, 0);
    ProbeData_BlendCoefficients(&q, &pastCells, 2, out);
    EXPECT_EQ(out[0], 0.0f);

    // A stored cell naming a probe that does not exist contributes nothing.
    block->cells.data[0].vertex[1] = -7;
    // The fourth corner is still negative, so three corners are visited, and only probe 0 at
    // weight 0.5 has data.
    block->cells.data[0].vertex[2] = 99;
    ProbeData_BlendCoefficients(&q, &outer, 2, out);
    EXPECT_FLOAT_EQ(out[0], 0.5f);
    float occlusion[4];
    ProbeData_BlendOcclusion(occlusion, &q, &outer);
    EXPECT_FLOAT_EQ(occlusion[0], 0.5f * 0.5f);
    EXPECT_FLOAT_EQ(occlusion[1], 0.5f * 0.25f);
    EXPECT_EQ(occlusion[2], kProbeOcclusionDefault);  // untouched channel
    // Key 10 belongs to probe 0 alone. The two broken corners count as the default, giving 0.25 +
    // 0.25 + 0.25 = 0.75.
    EXPECT_FLOAT_EQ(ProbeData_GetLightOcclusion(&q, &outer, 10),
                    0.5f * 0.5f + 0.25f * kProbeOcclusionDefault + 0.25f * kProbeOcclusionDefault);
    // With valid at 0 the index 2 means probe 2, whose own key is 12.
    const ProbeCellWeights single{{0, 0, 0, 0}, 2, 0};
    EXPECT_EQ(ProbeData_GetLightOcclusion(&q, &single, 12), 0.5f);
    EXPECT_EQ(ProbeData_GetLightOcclusion(&q, &single, 99), kProbeOcclusionDefault);
    EXPECT_EQ(ProbeData_GetLightOcclusion(&q, &single, -1), kProbeOcclusionDefault);
    const ProbeCellWeights missing{{0, 0, 0, 0}, 40, 0};
    EXPECT_EQ(ProbeData_GetLightOcclusion(&q, &missing, 20), kProbeOcclusionDefault);
}

TEST_F(ProbeFixture, CellSearchFailsWithoutCellsOrOutsideCheckedBounds) {
    const float ambient[27] = {};
    ProbeQuery q;
    ProbeQuery_Setup(&q, ambient, 0.0f);
    ProbeCellWeights w;
    int32_t hint = 0;
    // At x = 100 the point is far outside the box set next, which reaches 1 from the origin.
    const float far[3] = {100, 0, 0};
    block->bounds = {{0, 0, 0}, {1, 1, 1}};
    ProbeManagerSettings_Get().boundsCheck = 1;
    EXPECT_FALSE(ProbeData_FindCell(&q, far, &hint, &w));
    EXPECT_EQ(w.index, -1);
    EXPECT_EQ(w.valid, 0);
    LogCapture log;
    block->bounds.extent[0] = std::numeric_limits<float>::infinity();
    // The return value is left unchecked; what matters is the single log entry, since infinite
    // bounds skip the outside test.
    ProbeData_FindCell(&q, far, &hint, &w);  // logged; the search goes on
    EXPECT_EQ(log.Count(), 1u);
    block->cells.count = 0;
    ProbeQuery noCells;
    // Attaching after the cells are gone leaves only the probes flag, and the search then fails
    // before it looks at the bounds.
    ProbeQuery_Setup(&noCells, ambient, 0.0f);
    EXPECT_EQ(noCells.flags, kProbeQueryHasProbes);
    EXPECT_FALSE(ProbeData_FindCell(&noCells, far, &hint, &w));
}

}  // namespace
}  // namespace orrery
