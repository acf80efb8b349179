#include "bindings/simulation/sim_body_arrays_script.h"

#include <gtest/gtest.h>

#include <vector>

#include "scripting/runtime/script_runtime.h"
#include "simulation/external/external_simulation_standin.h"
#include "simulation/sim_body.h"

namespace orrery {
namespace {

TEST(SimBodyArraysScriptTest, GetterWritesBackIntoTheScriptArray) {
    StandInRuntime runtime;
    ExternalSimStandIn sim;
    SimBodyComponent body(1);
    int32_t managed[2] = {-1, -1};
    BindingArrayOut record{managed, 2, 0, 0};
    EXPECT_EQ(SimBody_GetArray53(&body, &record), 0);  // no object: the array ends empty
    EXPECT_EQ(record.length, 0);
    EXPECT_EQ(record.status, kBindingArrayEmpty);

    body.simHandle = 1;
    body.sceneObjectHandle = 2;
    body.sceneHandle = 3;
    static int32_t answer[5] = {1, 2, 3, 4, 5};
    sim.SetAnswer(0x1c000055, ArrayView{reinterpret_cast<uint64_t>(answer), 2, 0});
    BindingArrayOut fits{managed, 2, 0, 0};
    EXPECT_EQ(SimBody_GetArray55(&body, &fits), 2);
    EXPECT_EQ(fits.data, managed);
    EXPECT_EQ(managed[1], 2);

    sim.SetAnswer(0x1c000055, ArrayView{reinterpret_cast<uint64_t>(answer), 5, 0});
    BindingArrayOut small{managed, 2, 0, 0};
    EXPECT_EQ(SimBody_GetArray55(&body, &small), 5);
    EXPECT_EQ(small.length, 5);
    ASSERT_EQ(small.status, kBindingArrayAdopted);  // a new buffer handed over
    auto* blob = static_cast<LabeledBlob*>(small.data);
    EXPECT_EQ(static_cast<int32_t*>(blob->data)[4], 5);
    LabeledBlob_Release(blob);

    const ScriptArraySpan span{managed, 2};
    SimBody_SetArray58(&body, &span);
    EXPECT_EQ(sim.CallsOf(0x1c000058).at(0).PayloadAs<ArrayView>().count, 2u);
}

TEST(SimBodyArraysScriptTest, LinkArraysGoThroughTheServicesWithBothSceneObjectHandles) {
    StandInRuntime runtime;
    ExternalSimStandIn sim;
    SimBodyComponent body(1);
    body.sceneObjectHandle = 0x20;
    const int32_t answer[3] = {7, 8, 9};
    sim.SetServiceAnswerBytes("body.getLinkArray", answer, sizeof answer);
    int32_t managed[3] = {0, 0, 0};
    BindingArrayOut none{managed, 3, 0, 0};
    EXPECT_EQ(SimBody_GetLinkArray1(&body, &none), 0);  // no scene handle: no service call
    EXPECT_TRUE(sim.ServiceCalls().empty());
    body.sceneHandle = 0x30;
    BindingArrayOut record{managed, 3, 0, 0};
    EXPECT_EQ(SimBody_GetLinkArray1(&body, &record), 3);
    EXPECT_EQ(managed[2], 9);
    EXPECT_EQ(sim.ServiceCallsOf("body.getLinkArray").at(0).words, (std::vector<uint64_t>{0x20, 0x30, 1}));
    int32_t given[2] = {4, 5};
    const ScriptArraySpan span{given, 2};
    SimBody_SetLinkArray0(&body, &span);
    EXPECT_EQ(sim.ServiceCallsOf("body.setLinkArray").at(0).words,
              (std::vector<uint64_t>{0x20, 0x30, 0, 4, 5}));
    EXPECT_TRUE(sim.Calls().empty());
}

// The copy goes back only when the service answers true and left its flag set.
TEST(SimBodyArraysScriptTest, RecordQueryWritesBackOnlyAFilledAnswer) {
    StandInRuntime runtime;
    ExternalSimStandIn sim;
    SimBodyComponent body(1);
    ScriptObject* before = runtime.Keep(runtime.NewArray(runtime.engineObjectClass(), 0));
    ScriptObject* after = runtime.Keep(runtime.NewArray(runtime.engineObjectClass(), 1));
    ScriptBodyRecord record{1, 2, before};
    EXPECT_FALSE(SimBody_QueryRecordScript(&body, &record));  // nothing answers
    EXPECT_EQ(record.object, before);
    const auto asked = sim.ServiceCallsOf("body.queryRecord").at(0).words;
    EXPECT_EQ(asked, (std::vector<uint64_t>{ExternalSimStandIn::Word(&body), 1, 2,
                                            ExternalSimStandIn::Word(before), 1}));

    sim.SetServiceAnswer("body.queryRecord", SimBodyRecordQuery{5, 6, after, 0});
    EXPECT_TRUE(SimBody_QueryRecordScript(&body, &record));
    EXPECT_EQ(record.first, 1);  // the flag was cleared: nothing written back
    EXPECT_EQ(record.object, before);
    sim.SetServiceAnswer("body.queryRecord", SimBodyRecordQuery{5, 6, after, 1});
    EXPECT_TRUE(SimBody_QueryRecordScript(&body, &record));
    EXPECT_EQ(record.first, 5);
    EXPECT_EQ(record.second, 6);
    EXPECT_EQ(record.object, after);
}

}  // namespace
}  // namespace orrery
