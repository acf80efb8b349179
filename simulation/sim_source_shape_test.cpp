#include "simulation/sim_source_shape.h"

#include <gtest/gtest.h>

#include "objects/entities/game_entity.h"
#include "services/logging/log_report.h"
#include "simulation/external/external_simulation_standin.h"
#include "simulation/sim_module.h"
#include "simulation/sim_scene_registry.h"
#include "simulation/sim_test_support.h"

namespace orrery {
namespace {

// Counts Rebuild calls in place of doing the work, so a test can tell a setter that rebuilt from
// one that merely stored.
struct Rebuilding : SimSourceShape {
    Rebuilding() : SimSourceShape(1) {}
    void Rebuild(bool) override { ++rebuilt; }
    int rebuilt = 0;
};

TEST(SimSourceShapeTest, FlagRebuildsOnAnActiveOwnerAndRefusesWhileFlagAIsSet) {
    NotifyCounter notified;
    GameEntity entity(1);
    entity.activeCache = 1;
    Rebuilding shape;
    shape.owner = &entity;
    SimSourceShape_SetSourceFlag(&shape, true);  // the current value: rebuilt, not notified
    EXPECT_EQ(shape.rebuilt, 1);
    EXPECT_EQ(notified.Of(&shape), 0);
    SimSourceShape_SetSourceOptions(&shape, 0);  // unchanged: nothing
    EXPECT_EQ(shape.rebuilt, 1);
    SimSourceShape_SetSourceOptions(&shape, 3);
    EXPECT_EQ(shape.rebuilt, 2);
    shape.shapeFlagA = 1;
    LogCapture log;
    SimSourceShape_SetSourceFlag(&shape, false);
    EXPECT_EQ(log.Count(), 1u);
    EXPECT_EQ(shape.sourceFlag, 1);
    // One from the options changing to 3, one from the refused flag.
    EXPECT_EQ(notified.Of(&shape), 2);  // the refusal still notifies
    EXPECT_EQ(shape.rebuilt, 2);
}

TEST(SimLookupsTest, GatedCommandsAnswerDefaultsWithoutTheSettingsBit) {
    ExternalSimStandIn sim;
    g_simSettingsRecords.defaults.flags = 0;
    EXPECT_EQ(SimLookup_IndexedValue(0x5, 2), -1);
    EXPECT_EQ(SimLookup_BatchCommand(1, 2, 3, 4, 5, 6, 7, 8, 9, 10.0f), 0u);
    SimShapeComponent shape(1);
    shape.shapeHandle = 0x7;
    shape.sceneHandle = 0x8;
    ShapeRecord48 record{};
    SimLookup_ShapeRecord(&shape, &record);
    EXPECT_EQ(record.words[0], -1);
    EXPECT_TRUE(sim.Calls().empty());

    g_simSettingsRecords.defaults.flags = 0x10;
    sim.SetAnswer(kSimIndexedValue, IndexedValuePayload{2, 77});
    EXPECT_EQ(SimLookup_IndexedValue(0x5, 2), 77);
    EXPECT_EQ(sim.Calls()[0].PayloadAs<IndexedValuePayload>().answer, -1);  // preset
    SimLookup_BatchCommand(1, 2, 3, 4, 5, 6, 7, 8, 9, 10.0f);
    const auto batch = sim.CallsOf(kSimBatchCommand).at(0);
    EXPECT_EQ(batch.target, 0u);
    const auto payload = batch.PayloadAs<BatchCommandPayload>();
    EXPECT_EQ(payload.a1, 1u);
    EXPECT_EQ(payload.a3, 3u);  // second in the record
    EXPECT_EQ(payload.a2, 2u);
    EXPECT_EQ(payload.a6, 6u);
    EXPECT_EQ(payload.a7, 7);
    EXPECT_EQ(payload.a10, 10.0f);
    g_simSettingsRecords.defaults.flags = 0;

    // The answer is the record's address as a 64-bit number, and the lookup returns the third
    // word, 42. The flags are 0 again here, so these two lookups don't depend on the bit.
    static uint32_t record3[3] = {0, 0, 42};
    sim.SetAnswer<uint64_t>(kSimRecordWordA, reinterpret_cast<uint64_t>(record3));
    EXPECT_EQ(SimLookup_RecordWordA(0x9), 42u);
    EXPECT_EQ(SimLookup_RecordWordB(0x9), 0u);  // null pointer answered
}

TEST(SimLookupsTest, SceneOfAnObjectOrTheDefault) {
    // Static, so the lambda below can name it without a capture.
    static SimObjectRecord object{12, 0x44};
    uint64_t scene = 99;
    const int32_t id = 3;
    SimLookup_SceneOfObject(&id, &scene);
    EXPECT_EQ(scene, kSimDefaultSceneId);
    ScopedHooks<SimObjectRegistry> registry(g_simObjectRegistry, {});
    registry.Edit().find = [](int32_t i) { return i == 3 ? &object : nullptr; };
    SimLookup_SceneOfObject(&id, &scene);
    EXPECT_EQ(scene, 12u);
}

}  // namespace
}  // namespace orrery
