// The frame the host runs through the export table drives the update passes
// of the started library: a component in a pass runs once per frame while
// it is active, and a destroyed one is never reached again.
#include "library/frame_loop.h"

#include <gtest/gtest.h>

#include <span>
#include <string>

#include "library/script_call_test_support.h"
#include "objects/entities/component.h"
#include "objects/entities/game_entity.h"
#include "objects/types/object_factory.h"
#include "scripting/native_object_wrapper.h"
#include "serialize/cloning/object_cloning.h"

namespace orrery {
namespace {

int g_passRuns = 0;
int g_lateRuns = 0;

// Runs in the first manager's pass and in the third's (kinds A and C).
class PassCounter final : public BaseComponent {
public:
    explicit PassCounter(uint16_t label) : BaseComponent(label) {}
    std::span<UpdatePassMembership> UpdatePasses() override { return passes_; }
    void PassOne() override { ++g_passRuns; }
    void PassThree() override { ++g_lateRuns; }

private:
    UpdatePassMembership passes_[2] = {{this, 0, 10}, {this, 2, -3}};
};

class FrameLoopPassTest : public ScriptCallTest {
protected:
    void SetUp() override {
        ScriptCallTest::SetUp();
        g_passRuns = g_lateRuns = 0;
        entity = static_cast<ScriptObject*>(host->newObject("GameEntity"));
        const std::u16string name = u"runner";
        const ScriptStringView view = View(name);
        Call<void>("GameEntity_CreateWithName", entity, &view);
        native = dynamic_cast<GameEntity*>(ManagedToNativeObject(entity));
        ASSERT_NE(native, nullptr);
        counter = static_cast<PassCounter*>(ObjectFactory_CreateByClass<PassCounter>(kCloneObjectLabel));
        Object_RegisterNewInstance(counter);
        GameEntity_AddComponent(native, counter);
        ASSERT_EQ(counter->active, 1);
    }
    ScriptObject* entity = nullptr;
    GameEntity* native = nullptr;
    PassCounter* counter = nullptr;
};

TEST_F(FrameLoopPassTest, ActiveComponentRunsEveryFrameAndStopsWhenDisabled) {
    for (int frame = 0; frame < 3; ++frame) table->runFrame(0.02);
    EXPECT_EQ(g_passRuns, 3);
    EXPECT_EQ(g_lateRuns, 3);

    BaseComponent_SetEnabled(counter, false);
    table->runFrame(0.02);
    EXPECT_EQ(g_passRuns, 3);
    EXPECT_EQ(g_lateRuns, 3);

    BaseComponent_SetEnabled(counter, true);
    table->runFrame(0.02);
    EXPECT_EQ(g_passRuns, 4);
    EXPECT_EQ(g_lateRuns, 4);
}

// The entity goes with its components in the frame's timed callbacks, after
// the passes; the frames after it walk no freed component.
TEST_F(FrameLoopPassTest, DestroyedComponentLeavesItsPasses) {
    Call<void>("Object_DestroyDelayed", entity, 0.0f);
    table->runFrame(0.02);
    EXPECT_EQ(g_passRuns, 1);
    for (int frame = 0; frame < 2; ++frame) table->runFrame(0.02);
    EXPECT_EQ(g_passRuns, 1);
    EXPECT_EQ(g_lateRuns, 1);
}

// A component still in its passes at shutdown goes with the other live
// objects, before the managers; starting again runs nothing stale.
TEST_F(FrameLoopPassTest, ShutdownWithAnActiveMemberLeavesNoStaleMember) {
    table->runFrame(0.02);
    table->shutdown();
    ASSERT_EQ(table->initialise(nullptr), ORRERY_OK);
    ASSERT_NE(table->attachScriptRuntime(), nullptr);
    runtime = StandInRuntime::Current();
    table->runFrame(0.02);
    EXPECT_EQ(g_passRuns, 1);
}

}  // namespace
}  // namespace orrery
