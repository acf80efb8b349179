#include "bindings/script7/sim_body_arrays_script.h"

#include <gtest/gtest.h>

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
    // Two elements fit the buffer of 2, so the record keeps pointing at the script's own memory.
    EXPECT_EQ(fits.data, managed);
    EXPECT_EQ(managed[1], 2);

    sim.SetAnswer(0x1c000055, ArrayView{reinterpret_cast<uint64_t>(answer), 5, 0});
    BindingArrayOut small{managed, 2, 0, 0};
    EXPECT_EQ(SimBody_GetArray55(&body, &small), 5);
    EXPECT_EQ(small.length, 5);
    ASSERT_EQ(small.status, kBindingArrayAdopted);  // a new buffer handed over
    // Five elements do not fit, so data now points at a blob instead of at managed; the receiver
    // owns it and has to release it.
    auto* blob = static_cast<LabeledBlob*>(small.data);
    EXPECT_EQ(static_cast<int32_t*>(blob->data)[4], 5);
    LabeledBlob_Release(blob);

    const ScriptArraySpan span{managed, 2};
    SimBody_SetArray58(&body, &span);
    EXPECT_EQ(sim.CallsOf(0x1c000058).at(0).PayloadAs<ArrayView>().count, 2u);
}

}  // namespace
}  // namespace orrery
