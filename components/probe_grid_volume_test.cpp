/*
 * Checks the parts of the probe grid volume that need no scene or graphics device: resolution
 * choice, validation, the manager's list and the format choice, plus the power-of-two rounding
 * that the resolution rests on. Most tests run a table of cases through one function. The manager
 * test works on the shared instance, so it expects an empty list at the start and leaves one
 * behind.
 */
#include "components/probe_grid_volume.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/numeric/power_of_two.h"

namespace orrery {
namespace {

TEST(ProbeGridVolume, ResolutionFromDensityOrCustom) {
    // At density 0.25, size 20 gives 5.5, so 5, which is nearer to 4 than to 8. Size 1000 gives
    // 250, rounds to 256 and is capped at 32. Modes 1 and 2 both take the custom value.
    const struct {
        float size;
        int32_t mode;
        uint32_t custom;
        uint32_t n;
    } cases[] = {{12, 0, 0, 4},    {10, 0, 0, 4}, {20, 0, 0, 4}, {26, 0, 0, 8}, {1, 0, 0, 1},
                 {1000, 0, 0, 32}, {0, 0, 0, 1},  {5, 1, 3, 3},  {5, 1, 0, 1},  {5, 2, 40, 32}};
    for (const auto& c : cases) {
        const float size[3] = {c.size, c.size, c.size};
        const uint32_t custom[3] = {c.custom, c.custom, c.custom};
        uint32_t grid[3] = {0, 0, 0};
        ProbeGridVolume_UpdateResolution(size, c.mode, 0.25f, custom, grid);
        EXPECT_EQ(grid[0], c.n) << c.size << " mode " << c.mode;
        EXPECT_EQ(grid[2], c.n);
    }
    // A size of 26 at density 0.25: 8 cells per axis, textures of 32 × 8 × 8.
    const float size[3] = {26, 26, 26};
    const uint32_t custom[3] = {2, 2, 2};
    uint32_t grid[3] = {8, 8, 8};
    EXPECT_FALSE(ProbeGridVolume_UpdateResolution(size, 0, 0.25f, custom, grid));
    EXPECT_EQ(4 * grid[0], 32u);
    // Switching to the custom value of 2 differs from the 8 held in the grid, so the same call now
    // reports a change.
    EXPECT_TRUE(ProbeGridVolume_UpdateResolution(size, 1, 0.25f, custom, grid));
    EXPECT_EQ(grid[1], 2u);
}

TEST(ProbeGridVolume, ValidationClampsTheGridSettings) {
    uint32_t custom[3] = {0, 40, 7};
    float density = std::numeric_limits<float>::quiet_NaN();
    ProbeGridVolume_ValidateGrid(custom, &density);
    EXPECT_EQ(custom[0], 1u);
    EXPECT_EQ(custom[1], 32u);
    EXPECT_EQ(custom[2], 7u);
    EXPECT_EQ(density, VolumeDensityMin);
    density = 3.0f;
    ProbeGridVolume_ValidateGrid(custom, &density);
    EXPECT_EQ(density, 1.0f);

    // A loaded bounds mode outside 0..2 would leave the bounds stale.
    ProbeGridVolume volume(2);
    EXPECT_EQ(volume.density, 0.25f);
    EXPECT_EQ(volume.customGridResolution[1], 2u);
    for (int32_t mode : {-1, 3, 7, 2}) {
        volume.boundsMode = mode;
        // Zeroed again on each pass to show that the grid settings are repaired whether or not the
        // mode was valid.
        volume.customGridResolution[0] = 0;
        ProbeGridVolume_Validate(&volume);
        EXPECT_EQ(volume.boundsMode, mode == 2 ? 2 : 0) << mode;
        EXPECT_EQ(volume.customGridResolution[0], 1u);
    }
}

TEST(ProbeGridVolumeManager, RemovalMovesTheLastVolumeIntoTheGap) {
    ProbeGridVolume a(2), b(2), c(2);
    c.refreshMode = 1;
    for (ProbeGridVolume* v : {&a, &b, &c}) ProbeGridVolumeManager_Add(v);
    ProbeGridVolumeManager_Add(&a);  // once
    ProbeGridVolumeManager* m = ProbeGridVolumeManager_Get();
    ASSERT_EQ(m->volumes.size(), 3u);
    // The list goes from a, b, c to c, b, so c's index drops from 2 to 0 while b keeps 1.
    ProbeGridVolumeManager_Remove(&a);
    EXPECT_EQ(a.managerIndex, 0xFFFF);
    ASSERT_EQ(m->volumes.size(), 2u);
    EXPECT_EQ(m->volumes[0], &c);
    EXPECT_EQ(c.managerIndex, 0u);
    b.refreshDue = c.refreshDue = 0;
    ProbeGridVolumeManager_MarkAllDirty();
    EXPECT_EQ(b.refreshDue, 1);
    EXPECT_EQ(c.refreshDue, 0);  // refreshes every update anyway
    // The volumes are locals but the manager outlives the test, so they are taken out here and the
    // empty list can be checked.
    ProbeGridVolumeManager_Remove(&b);
    ProbeGridVolumeManager_Remove(&c);
    EXPECT_TRUE(m->volumes.empty());
}

// The ties are 3, 6 and 12, halfway between their neighbours. Zero gives 1, and the largest input
// stays at the top bit because the next power does not fit in 32 bits.
TEST(ClosestPowerOfTwo, NearerPowerAndTheUpperOneOnATie) {
    const struct {
        uint32_t v, p;
    } cases[] = {{0, 1},
                 {1, 1},
                 {2, 2},
                 {3, 4},
                 {5, 4},
                 {6, 8},
                 {7, 8},
                 {12, 16},
                 {11, 8},
                 {0x80000000u, 0x80000000u},
                 {0xFFFFFFFFu, 0x80000000u}};
    for (const auto& c : cases) EXPECT_EQ(ClosestPowerOfTwo(c.v), c.p) << c.v;
}

TEST(ProbeGridVolume, TextureFormatTakesUsageTwoBeforeUsageOneThenHalf) {
    struct Case {
        const char* name;
        uint32_t half, full;  // capability words of formats 52 and 48
        bool preferHalf;
        int32_t expected;
    };
    const Case cases[] = {
        {"both usage 2, half preferred", 3, 3, true, 52},
        {"both usage 2, float preferred", 3, 3, false, 48},
        {"usage 2 on float beats usage 1 on half", 1, 2, true, 48},
        {"only half has usage 1", 1, 0, false, 52},
        {"only float has usage 1", 0, 1, true, 48},
        {"neither usable: half", 0, 0, false, 52},
    };
    for (const Case& c : cases) {
        // Indexed by format number and zeroed, so just the two candidate formats can report a
        // usage.
        uint32_t table[152] = {};
        table[kProbeGridFormatHalf] = c.half;
        table[kProbeGridFormatFloat] = c.full;
        EXPECT_EQ(ProbeGridVolume_ChooseTextureFormat(c.preferHalf, table), c.expected) << c.name;
    }
}

}  // namespace
}  // namespace orrery
