// Sphere groups as scripts drive them on a started library: registration and
// its swap removal, the sphere array and count, the index queries over the
// state bytes the culling side fills, the band limits and the distance origin.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "library/script_call_test_support.h"
#include "render/camera/camera.h"
#include "render/overlay/sphere_group.h"
#include "scripting/managed_arrays.h"
#include "scripting/native_object_wrapper.h"
#include "scripting/script_runtime_api.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

class SphereGroupCallsTest : public ScriptCallTest {
protected:
    void TearDown() override {
        for (SphereGroup* g : groups) Call<void>("SphereGroup_Destroy", g);
        ScriptCallTest::TearDown();
    }
    SphereGroup* NewGroup() {
        auto* g = Call<SphereGroup*>("SphereGroup_Create", static_cast<ScriptObject*>(nullptr));
        groups.push_back(g);
        return g;
    }
    // A managed array of `n` spheres, kept alive by the test.
    ScriptObject* Spheres(uint32_t n) {
        ScriptClass* sphereClass = runtime->DefineValueType("Orrery", "Orrery", "BoundingSphere", 16, 4);
        ScriptObject* array = runtime->Keep(runtime->NewArray(sphereClass, n));
        for (uint32_t i = 0; i < n; ++i) {
            const SphereRecord s{static_cast<float>(i), 0, 0, 1};
            std::memcpy(ScriptArray_Data(array) + 16 * i, &s, sizeof s);
        }
        return array;
    }
    // A group of spheres whose state bytes (as the culling side leaves them)
    // are given.
    SphereGroup* GroupWithStates(const std::vector<uint8_t>& states) {
        SphereGroup* g = NewGroup();
        Call<void>("SphereGroup_SetSpheres", g, Spheres(static_cast<uint32_t>(states.size())));
        std::memcpy(g->states.data, states.data(), states.size());
        std::memcpy(g->deliveredStates.data, states.data(), states.size());
        return g;
    }
    std::vector<SphereGroup*> groups;
};

TEST_F(SphereGroupCallsTest, GroupsRegisterAtOnceAndLeaveBySwap) {
    SphereGroup* a = NewGroup();
    SphereGroup* b = NewGroup();
    SphereGroup* c = NewGroup();
    for (SphereGroup* g : {a, b, c}) EXPECT_TRUE(Call<bool>("SphereGroup_IsEnabled", g));
    const int32_t middle = b->registryIndex;
    ASSERT_EQ(c->registryIndex, middle + 1);

    // Disabling the middle group moves the last one into its slot.
    Call<void>("SphereGroup_SetEnabled", b, uint8_t{0});
    EXPECT_FALSE(Call<bool>("SphereGroup_IsEnabled", b));
    EXPECT_EQ(b->registryIndex, -1);
    EXPECT_EQ(c->registryIndex, middle);
    EXPECT_EQ(g_sphereGroupRegistry->groups[middle], c);

    // Any nonzero byte enables; enabling twice registers once.
    const uint64_t before = g_sphereGroupRegistry->groups.count;
    Call<void>("SphereGroup_SetEnabled", b, uint8_t{2});
    Call<void>("SphereGroup_SetEnabled", b, uint8_t{1});
    EXPECT_EQ(g_sphereGroupRegistry->groups.count, before + 1);
    EXPECT_EQ(g_sphereGroupRegistry->groups[b->registryIndex], b);
}

TEST_F(SphereGroupCallsTest, CountStaysWithinTheSphereArray) {
    SphereGroup* g = NewGroup();
    Call<void>("SphereGroup_SetSpheres", g, Spheres(4));
    EXPECT_EQ(g->sphereCapacity, 4u);
    EXPECT_EQ(g->sphereCount, 4u);
    {
        LogCapture log;
        Call<void>("SphereGroup_SetCount", g, 5);
        Call<void>("SphereGroup_SetCount", g, -1);
        const auto entries = log.Entries();
        ASSERT_EQ(entries.size(), 2u);
        EXPECT_EQ(entries[0].line, 121);
        EXPECT_EQ(entries[0].kind, kLogKindValueWarning);
    }
    EXPECT_EQ(g->sphereCount, 4u);
    Call<void>("SphereGroup_SetCount", g, 2);
    EXPECT_EQ(g->sphereCount, 2u);
    EXPECT_EQ(g->states.count, 2u);

    // Removing by swap: the last sphere takes the slot; an index outside the
    // count (negative included) logs and changes nothing.
    Call<void>("SphereGroup_SetCount", g, 4);
    g->states[1] = 0x11;
    g->states[3] = 0x83;
    Call<void>("SphereGroup_RemoveBySwap", g, 1);
    EXPECT_EQ(g->sphereCount, 3u);
    EXPECT_EQ(g->states[1], 0x83);
    EXPECT_EQ(g->spheres[1].x, 3.0f);
    for (int32_t bad : {-1, 3, INT32_MIN}) {
        LogCapture log;
        Call<void>("SphereGroup_RemoveBySwap", g, bad);
        ASSERT_EQ(log.Entries().size(), 1u) << bad;
        EXPECT_EQ(log.Entries()[0].line, 84);
        EXPECT_EQ(g->sphereCount, 3u);
    }
}

TEST_F(SphereGroupCallsTest, CollectIndicesMatchesVisibilityAndBandByMode) {
    SphereGroup* g = GroupWithStates({0x81, 0x02, 0x81, 0x01, 0x82});
    int32_t result[8] = {};
    const ScriptArraySpan out{result, 8};
    struct Case {
        uint8_t visible;
        int32_t band, mode, first;
        std::vector<int32_t> expected;
    };
    const Case cases[] = {
        {1, 9, 2, 0, {0, 2, 4}},        // any band, visible
        {0, 9, 2, 0, {1, 3}},           // any band, not visible
        {1, 1, 0, 0, {0, 2}},           // visible in band 1
        {0, 1, 1, 0, {0, 2, 3}},        // band 1, any visibility
        {0, 0, 3, 2, {2, 3, 4}},        // everything from index 2
        {1, 9, 2, 5, {}},               // from the count on: nothing
        {1, 9, 2, 400, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " first " << c.first);
        std::memset(result, 0xFF, sizeof result);
        const int32_t n = Call<int32_t>("SphereGroup_CollectIndices", g, c.visible, c.band, c.mode, &out, c.first);
        ASSERT_EQ(n, static_cast<int32_t>(c.expected.size()));
        EXPECT_EQ(std::vector<int32_t>(result, result + n), c.expected);
        EXPECT_EQ(result[n], -1);  // nothing written past the matches
    }

    // The result's length bounds the search; a null result only counts.
    int32_t two[2] = {};
    const ScriptArraySpan shortOut{two, 2};
    EXPECT_EQ(Call<int32_t>("SphereGroup_CollectIndices", g, uint8_t{0}, 0, 3, &shortOut, 1), 2);
    EXPECT_EQ(std::vector<int32_t>(two, two + 2), (std::vector<int32_t>{1, 2}));
    const ScriptArraySpan countOnly{nullptr, 0};
    EXPECT_EQ(Call<int32_t>("SphereGroup_CollectIndices", g, uint8_t{1}, 0, 2, &countOnly, 0), 3);
    // A first index near the top of the range with a huge result length
    // cannot wrap the end below the start.
    const ScriptArraySpan huge{result, INT32_MAX};
    EXPECT_EQ(Call<int32_t>("SphereGroup_CollectIndices", g, uint8_t{1}, 0, 3, &huge, INT32_MAX - 1), 0);
    EXPECT_EQ(Call<int32_t>("SphereGroup_CollectIndices", g, uint8_t{1}, 0, 3, &huge, 3), 2);

    EXPECT_NE(Raised("SphereGroup_CollectIndices", g, uint8_t{1}, 0, 3, &out, -1), "");

    // Three spheres, visible ones in any band.
    SphereGroup* three = GroupWithStates({0x81, 0x02, 0x81});
    std::memset(result, 0xFF, sizeof result);
    ASSERT_EQ(Call<int32_t>("SphereGroup_CollectIndices", three, uint8_t{1}, 0, 2, &out, 0), 2);
    EXPECT_EQ(std::vector<int32_t>(result, result + 2), (std::vector<int32_t>{0, 2}));
}

TEST_F(SphereGroupCallsTest, StateQueriesRaiseOutsideTheCount) {
    SphereGroup* g = GroupWithStates({0x81, 0x05, 0x80});
    // The visible bit comes from the delivered states, the band from the
    // current ones.
    g->deliveredStates[1] = 0x85;
    EXPECT_TRUE(Call<bool>("SphereGroup_GetVisibleBit", g, 0));
    EXPECT_TRUE(Call<bool>("SphereGroup_GetVisibleBit", g, 1));
    EXPECT_EQ(Call<int32_t>("SphereGroup_GetBand", g, 1), 5);
    EXPECT_EQ(Call<int32_t>("SphereGroup_GetBand", g, 2), 0);
    for (const char* name : {"SphereGroup_GetVisibleBit", "SphereGroup_GetBand"}) {
        for (int32_t bad : {-1, 3, INT32_MAX}) {
            SCOPED_TRACE(testing::Message() << name << " " << bad);
            const std::string message = Raised(name, g, bad);
            EXPECT_NE(message.find("out of range"), std::string::npos) << message;
        }
    }
}

TEST_F(SphereGroupCallsTest, BandLimitsUpTo127AreKept) {
    SphereGroup* g = NewGroup();
    ScriptObject* floats = runtime->Keep(runtime->NewArray(runtime->singleClass(), 128));
    for (int i = 0; i < 128; ++i) reinterpret_cast<float*>(ScriptArray_Data(floats))[i] = static_cast<float>(i);
    {
        LogCapture log;
        Call<void>("SphereGroup_SetBandLimits", g, floats);
        ASSERT_EQ(log.Entries().size(), 1u);
        EXPECT_EQ(log.Entries()[0].line, 198);
        EXPECT_EQ(g->bandDistances.count, 0u);
    }
    ScriptObject* kept = runtime->Keep(runtime->NewArray(runtime->singleClass(), 127));
    std::memcpy(ScriptArray_Data(kept), ScriptArray_Data(floats), 127 * sizeof(float));
    Call<void>("SphereGroup_SetBandLimits", g, kept);
    ASSERT_EQ(g->bandDistances.count, 127u);
    EXPECT_EQ(g->bandDistances[126].v[0], 126.0f);
}

TEST_F(SphereGroupCallsTest, CameraAndDistanceOrigin) {
    SphereGroup* g = NewGroup();
    auto* camera = AddComponent<Camera>(NewEntity(u"eye"), "Camera");
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(Call<ScriptObject*>("SphereGroup_GetCamera", g), nullptr);
    Call<void>("SphereGroup_SetCamera", g, camera);
    EXPECT_EQ(g->cameraId, camera->instanceId);
    EXPECT_EQ(ManagedToNativeObject(Call<ScriptObject*>("SphereGroup_GetCamera", g)), camera);
    Call<void>("SphereGroup_SetCamera", g, static_cast<Camera*>(nullptr));
    EXPECT_EQ(g->cameraId, 0);

    Call<void>("SphereGroup_SetDistanceOriginObject", g, static_cast<EngineObject*>(camera));
    EXPECT_EQ(g->referenceTransformId, camera->instanceId);
    // A point replaces the object.
    Call<void>("SphereGroup_SetDistanceOrigin", g, 1.0f, 2.0f, 3.0f);
    EXPECT_EQ(std::vector<float>(g->referencePoint, g->referencePoint + 4), (std::vector<float>{1, 2, 3, 0}));
    EXPECT_EQ(g->referenceTransformId, 0);
    Call<void>("SphereGroup_SetDistanceOriginObject", g, static_cast<EngineObject*>(nullptr));
    EXPECT_EQ(g->referenceTransformId, 0);
}

TEST_F(SphereGroupCallsTest, AnUnreleasedGroupIsLoggedAsItGoes) {
    auto* g = Call<SphereGroup*>("SphereGroup_Create", static_cast<ScriptObject*>(nullptr));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(g) % 16, 0u);
    LogCapture log;
    Call<void>("SphereGroup_DestroyUnreleased", g);
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].line, 62);
    Call<void>("SphereGroup_Destroy", static_cast<SphereGroup*>(nullptr));
}

}  // namespace
}  // namespace orrery
