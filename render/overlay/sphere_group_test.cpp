// Sphere groups per camera: band indices and visibility bits, how the work is
// cut into runs, deliveries of changed bytes and the refused settings.
#include "render/overlay/sphere_group.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <vector>

#include "render/camera/camera_test_support.h"
#include "render/culling/culling_test_support.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

// Fixture with a fresh registry, the camera of CameraFixture and a box frustum. Groups made
// through Group() are listed for TearDown, and what the script hook receives is kept in
// `delivered` for the tests to inspect.
class SphereGroups : public testing::CameraFixture {
protected:
    // `delivered` is static because Record is a plain function pointer, so it outlives each test
    // and has to be emptied here.
    void SetUp() override {
        CameraFixture::SetUp();
        SphereGroupRegistry_Create();
        scene.parameters = testing::BoxFrustum(100.0f);
        delivered.clear();
    }
    // Groups go before the registry that lists them, and the camera fixture goes last, undoing
    // SetUp in reverse.
    void TearDown() override {
        for (SphereGroup* g : groups) SphereGroup_Destroy(g);
        SphereGroupRegistry_Destroy();
        CameraFixture::TearDown();
    }
    // Makes a group over its own sphere buffer. The capacity is set before the count because a
    // count above the capacity is refused, as RefusedSettingsLogAndChangeNothing shows. The
    // default cameraId of 0 leaves the group unbound.
    SphereGroup* Group(std::vector<SphereRecord> spheres, std::vector<float> bands = {},
                       int32_t cameraId = 0) {
        storage.push_back(std::move(spheres));
        SphereGroup* g = SphereGroup_Create(nullptr);
        g->spheres = storage.back().data();
        g->sphereCapacity = static_cast<uint32_t>(storage.back().size());
        SphereGroup_SetSphereCount(g, g->sphereCapacity);
        SphereGroup_SetBandDistances(g, bands.data(), bands.size());
        g->cameraId = cameraId;
        groups.push_back(g);
        return g;
    }
    // One pass for the fixture's camera; groups bound to a different camera are expected to come
    // through unchanged.
    void Cull() {
        SphereGroups_UpdateForCamera(g_sphereGroupRegistry, &scene, camera->instanceId, &visibility,
                                     &results);
    }
    // Copies the changes into a vector of its own, so the outer size counts deliveries and each
    // inner size counts changed bytes.
    static void Record(ManagedHandle, const SphereStateChange* changes, int32_t count) {
        delivered.emplace_back(changes, changes + count);
    }
    static inline std::vector<std::vector<SphereStateChange>> delivered;
    ScopedHooks<SphereGroupScriptHooks> hooks{g_sphereGroupScriptHooks, {&Record}};
    // The groups point straight into these vectors, so they must not be resized while a group
    // lives. A deque does not move its elements on push_back.
    std::deque<std::vector<SphereRecord>> storage;
    std::vector<SphereGroup*> groups;
    CullingScene scene{};
    SceneVisibility visibility{};
    CullingResults results{};
};

// The low bits of a state byte count the bands passed and bit 7 says visible. With radius 1 and
// bands 10 and 20, the sphere at 15 has 11^2 = 121 < 225 but 21^2 = 441 > 225, so index 1 plus bit
// 7 gives 0x81. The sphere at 25 has 441 < 625, so it passes both and gets 2.
TEST_F(SphereGroups, BandsAndVisibilityOfAGroupBoundToTheCulledCamera) {
    SphereGroup* bound = Group({{0, 0, 25, 1}, {0, 0, 15, 1}, {0, 0, 500, 1}}, {10, 20}, camera->instanceId);
    SphereGroup* other = Group({{0, 0, 0, 1}}, {}, camera->instanceId);
    other->cameraId = -12345;  // resolves to nothing: treated as unbound
    SphereGroup* unbound = Group({{0, 0, 0, 1}});
    unbound->states[0] = 0x85;
    Cull();
    EXPECT_EQ(bound->states[0], 2) << "beyond both bands, so not visible while the last band bounds";
    EXPECT_EQ(bound->states[1], 0x81);
    EXPECT_EQ(bound->states[2], 2) << "outside the frustum";
    EXPECT_EQ(other->states[0], 0);
    EXPECT_EQ(unbound->states[0], 0x05) << "an unbound group without bands loses bit 7";
    // The unbound group's byte moved from 0x85 to 0x05 as well, yet a single delivery is expected:
    // the one for the bound group, whose three bytes all left 0.
    ASSERT_EQ(delivered.size(), 1u);
    ASSERT_EQ(delivered[0].size(), 3u);
    EXPECT_EQ(delivered[0][1].index, 1u);
    EXPECT_EQ(delivered[0][1].previous, 0);
    EXPECT_EQ(delivered[0][1].current, 0x81);
    // Nothing changed since: no second delivery.
    Cull();
    EXPECT_EQ(delivered.size(), 1u);
    // An unbounded last band keeps far spheres visible.
    const float open[2] = {10, kSphereBandUnbounded};
    // With bands 10 and unbounded, the sphere at 25 goes from 2 to 0x81 and the one at 500 from 2
    // to 1, still outside the frustum. The sphere at 15 keeps 0x81, so the second delivery carries
    // two changes.
    SphereGroup_SetBandDistances(bound, open, 2);
    Cull();
    EXPECT_EQ(bound->states[0], 0x81);
    ASSERT_EQ(delivered.size(), 2u);
    EXPECT_EQ(delivered[1].size(), 2u);
}

// The second camera is registered so that its id resolves; an id that resolves to nothing would
// make the group count as unbound, and its byte would be rewritten.
TEST_F(SphereGroups, AGroupOfAnotherCameraKeepsItsBytes) {
    Camera* second = Camera_Create(testing::kCameraTestLabel);
    Object_RegisterNewInstance(second);
    SphereGroup* g = Group({{0, 0, 0, 1}}, {}, second->instanceId);
    g->states[0] = 0x42;
    Cull();
    EXPECT_EQ(g->states[0], 0x42);
    EXPECT_TRUE(delivered.empty());
    Object_UnregisterInstance(second);
    Camera_Destroy(second);
}

// The same three spheres are run in a group of four and in a group of three, so a full batch and a
// remainder have to give equal bytes. Neither group is bound to a camera, so bit 7 stays clear and
// the bytes are bare band indices.
TEST_F(SphereGroups, BandTestOfATailMatchesAGroupOfFour) {
    const std::vector<SphereRecord> spheres = {
        {0, 0, 10.5f, 0.5f}, {0, 3, 4, 0}, {30, 0, 0, 2}, {0, 0, 5, 0}};
    const std::vector<float> bands = {5, 10, 20};
    SphereGroup* four = Group(spheres, bands);
    SphereGroup* three = Group({spheres.begin(), spheres.begin() + 3}, bands);
    Cull();
    // Strictly beyond: (0.5 + 10)^2 is not below 10.5^2, and {0, 3, 4} lies at 5 exactly.
    const uint8_t expected[4] = {1, 0, 3, 0};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(four->states[i], expected[i]) << i;
        EXPECT_EQ(three->states[i], four->states[i]) << i;
    }
}

// The expected largest run is the sphere total divided by the run count, rounded up: 5000 spheres
// in 16 runs is 312.5, hence 313.
TEST_F(SphereGroups, RunsAreBalancedBySphereCountAndPiecesStayInOneGroup) {
    struct Case {
        std::vector<uint32_t> groupSizes;
        uint32_t workers;
        uint32_t runs;
        uint32_t largestRun;
    };
    const Case cases[] = {
        {{5000}, 8, 16, 313},
        {{1000}, 4, 4, 250},
        {{150, 150}, 1, 2, 150},
        {{700, 10, 300}, 0, 1, 1010},
    };
    for (const Case& c : cases) {
        // The registry must hold this case's groups alone, and the list is cleared so that
        // TearDown does not destroy them a second time.
        for (SphereGroup* g : groups) SphereGroup_Destroy(g);
        groups.clear();
        for (uint32_t n : c.groupSizes) Group(std::vector<SphereRecord>(n, SphereRecord{0, 0, 0, 1}));
        SphereGroupJobData* data = SphereGroupJobs_Prepare(&scene, camera->instanceId, &visibility,
                                                           g_sphereGroupRegistry, c.workers);
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->runCount, c.runs);
        uint32_t largest = 0, total = 0;
        // A run is a slice of `pieces`, and `pieceEntries` runs parallel to it, naming the group
        // entry each piece belongs to. Summing the piece counts over a run gives its load.
        for (uint32_t r = 0; r < data->runCount; ++r) {
            uint32_t spheres = 0;
            for (int32_t k = 0; k < data->runs[r].count; ++k) {
                const JobRange& piece = data->pieces[data->runs[r].start + k];
                const SphereGroupJobEntry& e = data->entries[data->pieceEntries[data->runs[r].start + k]];
                EXPECT_LE(piece.start + piece.count, e.sphereCount) << "a piece stays inside its group";
                spheres += piece.count;
            }
            largest = std::max(largest, spheres);
            total += spheres;
        }
        EXPECT_EQ(largest, c.largestRun);
        EXPECT_EQ(total, data->pieces.count == 0 ? 0 : total);
        uint32_t expectedTotal = 0;
        for (uint32_t n : c.groupSizes) expectedTotal += n;
        EXPECT_EQ(total, expectedTotal);
        // Two groups of 150 in two runs: the cut falls on the group border, so each run holds one
        // whole piece.
        if (c.groupSizes.size() == 2 && c.runs == 2) {
            EXPECT_EQ(data->runs[0].count, 1);
            EXPECT_EQ(data->runs[1].count, 1);
        }
        SphereGroupJobs_Free(data);
    }
    // No sphere anywhere: nothing to prepare.
    for (SphereGroup* g : groups) SphereGroup_SetSphereCount(g, 0);
    EXPECT_EQ(SphereGroupJobs_Prepare(&scene, camera->instanceId, &visibility, g_sphereGroupRegistry, 4),
              nullptr);
}

// Six calls are refused with one log each: a count above the capacity of 2, 128 bands, descending
// bands, a NaN, and indices 2 and -1, which lie just outside the two spheres.
TEST_F(SphereGroups, RefusedSettingsLogAndChangeNothing) {
    SphereGroup* g = Group({{0, 0, 0, 1}, {0, 0, 9, 1}}, {1, 2});
    LogCapture log;
    SphereGroup_SetSphereCount(g, 3);
    std::vector<float> many(128, 1.0f);
    SphereGroup_SetBandDistances(g, many.data(), many.size());
    const float descending[2] = {5, 4};
    SphereGroup_SetBandDistances(g, descending, 2);
    const float notANumber[2] = {1, NAN};
    SphereGroup_SetBandDistances(g, notANumber, 2);
    SphereGroup_RemoveSphere(g, 2);
    SphereGroup_RemoveSphere(g, -1);
    EXPECT_EQ(log.Count(), 6u);
    EXPECT_EQ(g->sphereCount, 2u);
    EXPECT_EQ(g->bandDistances.count, 2u);
    // The second distance is read from the fourth element of its record, which shows that a
    // distance is repeated across the vector.
    EXPECT_EQ(g->bandDistances[1].v[3], 2.0f);
    SphereGroup_SetBandDistances(g, nullptr, 5);  // null counts as none
    EXPECT_EQ(g->bandDistances.count, 0u);
}

// Removal has to carry the state and the delivered state along with the sphere record; otherwise
// the moved sphere would be compared with another sphere's last delivery. The values 7 and 6
// differ so that a mix-up of the two arrays shows.
TEST_F(SphereGroups, RemovingMovesTheLastSphereInAndRegistrationSwapsTheLastGroupIn) {
    SphereGroup* a = Group({{1, 0, 0, 1}, {2, 0, 0, 1}, {3, 0, 0, 1}});
    SphereGroup* b = Group({{0, 0, 0, 1}});
    SphereGroup* c = Group({{0, 0, 0, 1}});
    a->states[2] = 7;
    a->deliveredStates[2] = 6;
    SphereGroup_RemoveSphere(a, 0);
    EXPECT_EQ(a->sphereCount, 2u);
    EXPECT_EQ(a->spheres[0].x, 3.0f);
    EXPECT_EQ(a->states[0], 7);
    EXPECT_EQ(a->deliveredStates[0], 6);
    // The registry goes from a, b, c to c, b: the last group fills the hole and its index is
    // updated. Enabling a again appends it, giving c, b, a.
    SphereGroup_SetEnabled(a, 0);
    EXPECT_EQ(a->registryIndex, -1);
    EXPECT_EQ(c->registryIndex, 0);
    EXPECT_EQ(g_sphereGroupRegistry->groups[0], c);
    SphereGroup_SetEnabled(a, 0);  // already out
    SphereGroup_SetEnabled(a, 1);
    EXPECT_EQ(a->registryIndex, 2);
    EXPECT_EQ(b->registryIndex, 1);
    EXPECT_EQ(g_sphereGroupRegistry->groups.count, 3u);
}

}  // namespace
}  // namespace orrery
