#include "bindings/simulation/sim_scene_queries_script.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "objects/identity/engine_object.h"
#include "scripting/native_object_wrapper.h"
#include "scripting/runtime/script_runtime.h"
#include "simulation/external/external_simulation_standin.h"
#include "simulation/sim_global_settings.h"
#include "objects/entities/game_entity.h"
#include "simulation/sim_rigid.h"
#include "simulation/sim_scene_registry.h"
#include "simulation/sim_shape.h"

namespace orrery {
namespace {

// At namespace scope because the handler and service lambdas capture nothing and can reach the
// objects only through a global. The fixture refills it for each test.
EngineObject* g_objects[5];

class SimSceneQueriesScriptTest : public ::testing::Test {
protected:
    // Starts from a value-initialised service table; a test that needs a service puts it in
    // through Edit().
    ScopedHooks<SimRigidServices> rigidServices{g_simRigidServices, SimRigidServices{}};
    // Members declared further down are already constructed when this body runs, so sim can take
    // its handler here.
    SimSceneQueriesScriptTest() {
        SimGlobalSettings_Create();
        // The id must match the scene member below, which the tests pass to the queries.
        SimScene_Add(4, 0xc4);
        for (auto& object : g_objects) object = new EngineObject(1);
        // The simulation reports five overlapping objects whatever the capacity.
        sim.SetHandler(0x14000007, [](uint64_t, const SimAddress*, void* payload) {
            auto* p = static_cast<OverlapArrayPayload*>(payload);
            auto callback = reinterpret_cast<ObjectSinkCallback>(p->callback);
            // All five calls are made even when the array has three slots, so the sink behind the
            // callback has to keep the fourth and fifth object out.
            for (EngineObject* object : g_objects) callback(reinterpret_cast<HitSink*>(p->sink), object);
        });
    }
    // The body runs before the members are destroyed, so runtime and sim still exist while the
    // objects are deleted and the scene registry is cleared.
    ~SimSceneQueriesScriptTest() override {
        for (auto& object : g_objects) delete object;
        SimScene_Clear();
        SimGlobalSettings_Destroy();
    }
    StandInRuntime runtime;
    ExternalSimStandIn sim;
    ScopedHooks<SimQueryEveryServices> everyServices{g_simQueryEveryServices};
    // The bindings take the scene by address, so the id needs to be an object and not a literal.
    const int32_t scene = 4;
};

TEST_F(SimSceneQueriesScriptTest, OverlapIntoAManagedArrayStopsAtItsLength) {
    // Three slots are fewer than the five reported objects, which makes the length of the array
    // the limit under test.
    ScriptObject* array = runtime.Keep(runtime.NewArray(runtime.engineObjectClass(), 3));
    const Vector3f p{0, 0, 0};
    EXPECT_EQ(SimScene_OverlapSphereIntoArray(&scene, &p, 1, array, 0xff, 1), 3);
    // Slot 2 is the last one and holds the third reported object, so the order of the reports is
    // kept.
    EXPECT_EQ(ManagedToNativeObject(StandInRuntime::Element<ScriptObject*>(array, 2)), g_objects[2]);
    EXPECT_EQ(sim.CallsOf(0x14000007).at(0).PayloadAs<OverlapArrayPayload>().flags, 0x3u);
    // A null array has no room for a result; the answer is 0, the same as for the array of length
    // zero below.
    EXPECT_EQ(SimScene_OverlapSphereIntoArray(&scene, &p, 1, nullptr, 0xff, 1), 0);
    ScriptObject* empty = runtime.Keep(runtime.NewArray(runtime.engineObjectClass(), 0));
    EXPECT_EQ(SimScene_OverlapSphereIntoArray(&scene, &p, 1, empty, 0xff, 1), 0);
    // The count is still 1 from the first query, so neither the null nor the empty array led to a
    // simulation call.
    EXPECT_EQ(sim.CallsOf(0x14000007).size(), 1u);
}

TEST_F(SimSceneQueriesScriptTest, EveryHitFormsWriteBackTheHits) {
    everyServices.Edit().sphereSweepEvery = [](LabeledArray<SimHit>* out, int32_t, const Vector3f*, float,
                                               const Vector3f*, float, uint32_t, int32_t) {
        for (uint32_t i = 0; i < 4; ++i) {
            SimHit hit{};
            // Each hit carries its own position, so finding 3 in the last element shows that all
            // four arrived in order.
            hit.faceIndex = i;
            LabeledArray_PushBack(*out, hit);
        }
    };
    SimHit managed[4];
    // The buffer has room for exactly the four hits, so they are written in place and out.data
    // still points at managed afterwards.
    BindingArrayOut out{managed, 4, 0, 0};
    const Vector3f p{0, 0, 0}, d{1, 0, 0};
    SimScene_SphereCastEvery(&scene, &p, 1, &d, 5, 0xff, 0, &out);
    EXPECT_EQ(out.length, 4);
    EXPECT_EQ(out.data, managed);
    EXPECT_EQ(managed[3].faceIndex, 3u);
    const int32_t unknown = 9;
    BindingArrayOut none{managed, 4, 0, 0};
    SimScene_SphereCastEvery(&unknown, &p, 1, &d, 5, 0xff, 0, &none);
    // The unknown scene is reported through the status, even though a buffer with room was
    // offered.
    EXPECT_EQ(none.status, kBindingArrayEmpty);
}

TEST_F(SimSceneQueriesScriptTest, OverlapEveryAnswersAManagedArrayOfWrappers) {
    everyServices.Edit().sphereOverlapEvery = [](LabeledArray<EngineObject*>* out, int32_t, const Vector3f*,
                                                 float, uint32_t, int32_t) {
        LabeledArray_PushBack(*out, g_objects[0]);
        // Objects 0 and 3 are not neighbours, so element 1 can match g_objects[3] only if it came
        // from this list and not from the fixture's order.
        LabeledArray_PushBack(*out, g_objects[3]);
    };
    const Vector3f p{0, 0, 0};
    ScriptObject* array = SimScene_OverlapSphereEvery(&scene, &p, 1, 0xff, 0);
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(ManagedArray_CheckedLength(array, 0), 2u);
    EXPECT_EQ(ManagedToNativeObject(StandInRuntime::Element<ScriptObject*>(array, 1)), g_objects[3]);
    const int32_t unknown = 9;
    ScriptObject* none = SimScene_OverlapSphereEvery(&unknown, &p, 1, 0xff, 0);
    // An unknown scene gives an array of length zero and not null, so a script can read its length
    // without a null check.
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(ManagedArray_CheckedLength(none, 0), 0u);
}

TEST_F(SimSceneQueriesScriptTest, RigidSweepEveryUsesTheOwnersLayerMask) {
    // Static so that the captureless lambda can write it. It is reset on the next line because a
    // static keeps its value if the test runs again in the same process.
    static uint32_t maskSeen;
    maskSeen = 0;
    rigidServices.Edit().sweepEvery = [](LabeledArray<SimHit>* out, const uint64_t* handles, const Vector3f*,
                                         float, uint32_t layerMask, int32_t) {
        maskSeen = layerMask;
        SimHit hit{};
        hit.shapeHandle = handles[0];
        // Six hits against room for two force the path where the caller's buffer is too small.
        for (int i = 0; i < 6; ++i) LabeledArray_PushBack(*out, hit);
    };
    GameEntity entity(1);
    entity.layer = 2;
    // The sweep call itself passes no mask. The owner's layer 2 selects entry 2 of this table, so
    // the service must see 0x70.
    g_simGlobalSettings->layerMaskTable[2] = 0x70;
    SimRigidComponent rigid(1);
    rigid.owner = &entity;
    rigid.rigidHandle = 0x55;
    SimHit managed[2];
    BindingArrayOut out{managed, 2, 0, 0};
    const Vector3f d{0, -1, 0};
    SimRigid_SweepEvery(&rigid, &d, 3, 0, &out);
    EXPECT_EQ(maskSeen, 0x70u);
    EXPECT_EQ(out.length, 6);
    // With six hits and two slots, out.data no longer points at managed but at a LabeledBlob
    // holding the hits; the cast below is valid only for this status.
    ASSERT_EQ(out.status, kBindingArrayAdopted);
    auto* blob = static_cast<LabeledBlob*>(out.data);
    uint64_t handle = 0;
    // The sixth hit is read to show that the overflowing ones are there too. Its handle is the
    // 0x55 that the service found in handles[0].
    std::memcpy(&handle, &static_cast<SimHit*>(blob->data)[5].shapeHandle, sizeof handle);
    EXPECT_EQ(handle, 0x55u);
    // The adopted blob is now held by the test, which has to release it.
    LabeledBlob_Release(blob);
}

// The capsule and box forms reach their services with the scene id and
// their arguments; what the service collects comes back whole.
TEST_F(SimSceneQueriesScriptTest, CapsuleAndBoxEveryFormsGoThroughTheirServices) {
    std::vector<SimHit> answered(3);
    // Values from 10 upwards cannot be mistaken for plain indices, so managed[2] must read 12.
    for (uint32_t i = 0; i < 3; ++i) answered[i].faceIndex = 10 + i;
    sim.SetServiceAnswerBytes("query.capsuleSweepEvery", answered.data(), answered.size() * sizeof(SimHit));
    // The number of bytes sets the number of hits: one SimHit here against three above, so a
    // mix-up of the two services would show in the lengths.
    sim.SetServiceAnswerBytes("query.boxSweepEvery", answered.data(), sizeof(SimHit));
    const Vector3f a{0, 0, 0}, b{0, 2, 0}, d{1, 0, 0}, half{1, 1, 1};
    const Quaternionf rotation{0, 0, 0, 1};
    SimHit managed[3];
    BindingArrayOut out{managed, 3, 0, 0};
    SimScene_CapsuleCastEvery(&scene, &a, &b, 0.5f, &d, 7, 0xf0, 2, &out);
    EXPECT_EQ(out.length, 3);
    EXPECT_EQ(managed[2].faceIndex, 12u);
    using S = ExternalSimStandIn;
    // The service receives the scene id by value, the vectors as addresses and the floats as
    // words. The distance is written as the integer 7 in the call but arrives as 7.0f.
    EXPECT_EQ(sim.ServiceCallsOf("query.capsuleSweepEvery").at(0).words,
              (std::vector<uint64_t>{4, S::Word(&a), S::Word(&b), S::Word(0.5f), S::Word(&d), S::Word(7.0f),
                                     0xf0, 2}));
    BindingArrayOut boxOut{managed, 3, 0, 0};
    SimScene_BoxCastEvery(&scene, &a, &half, &rotation, &d, 7, 0xf0, 1, &boxOut);
    EXPECT_EQ(boxOut.length, 1);
    // Word 3 follows the scene, the centre and the half extents.
    EXPECT_EQ(sim.ServiceCallsOf("query.boxSweepEvery").at(0).words[3], S::Word(&rotation));

    EngineObject* found[2] = {g_objects[1], g_objects[4]};
    sim.SetServiceAnswerBytes("query.capsuleOverlapEvery", found, sizeof found);
    sim.SetServiceAnswerBytes("query.boxOverlapEvery", found, sizeof(EngineObject*));
    ScriptObject* capsules = SimScene_OverlapCapsuleEvery(&scene, &a, &b, 0.5f, 0xff, 0);
    ASSERT_NE(capsules, nullptr);
    EXPECT_EQ(ManagedArray_CheckedLength(capsules, 0), 2u);
    EXPECT_EQ(ManagedToNativeObject(StandInRuntime::Element<ScriptObject*>(capsules, 1)), g_objects[4]);
    ScriptObject* boxes = SimScene_OverlapBoxEvery(&scene, &a, &half, &rotation, 0xff, 0);
    ASSERT_NE(boxes, nullptr);
    EXPECT_EQ(ManagedArray_CheckedLength(boxes, 0), 1u);

    // An unknown scene asks no service and answers nothing.
    const int32_t unknown = 9;
    // Taken after the successful queries, so any service call made for the unknown scene would
    // change the count.
    const size_t before = sim.ServiceCalls().size();
    BindingArrayOut none{managed, 3, 0, 0};
    SimScene_BoxCastEvery(&unknown, &a, &half, &rotation, &d, 7, 0xf0, 1, &none);
    EXPECT_EQ(none.status, kBindingArrayEmpty);
    ScriptObject* noObjects = SimScene_OverlapCapsuleEvery(&unknown, &a, &b, 0.5f, 0xff, 0);
    ASSERT_NE(noObjects, nullptr);
    EXPECT_EQ(ManagedArray_CheckedLength(noObjects, 0), 0u);
    EXPECT_EQ(sim.ServiceCalls().size(), before);
    EXPECT_TRUE(sim.CallsOf(0x1400000b).empty());
}

TEST_F(SimSceneQueriesScriptTest, ClosestPointPassesItsFourArgumentsToTheWorldPoint) {
    SimShapeComponent shape(1);
    const Vector3f position{1, 2, 3}, argument{1, 0, 0};
    // An identity rotation and an offset of 10 along x, so the frame adds to x alone.
    const SimShapeFrame frame{{0, 0, 0, 1}, {10, 0, 0}};
    Vector3f out{};
    SimScene_ClosestPoint(&shape, &position, &frame, &argument, &out);
    // For x this is 1 + 10 + 1 = 12; for z it is 3 + 0 + 0 = 3.
    EXPECT_EQ(out.x, 12.0f);  // the stand-in's answer: position + frame + argument
    EXPECT_EQ(out.z, 3.0f);
    const auto calls = sim.ServiceCallsOf("shape.worldPoint");
    ASSERT_EQ(calls.size(), 1u);
    // The words follow the order shape, position, frame, argument, so the argument is word 3.
    EXPECT_EQ(calls[0].words[0], ExternalSimStandIn::Word(&shape));
    EXPECT_EQ(calls[0].words[3], ExternalSimStandIn::Word(&argument));
}

}  // namespace
}  // namespace orrery
