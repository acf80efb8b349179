/*
 * Tests the handler chain, the falloff tables and the small holders beside them. Handlers write to
 * a shared log, so one comparison checks both the order of calls and the value passed along. The
 * falloff test refills a single table, so its steps build on what the previous fill left in
 * entries 0 and 1.
 */
#include "components/render_small_ops.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <string>
#include <vector>

#include "core/memory/memory_label.h"
#include "objects/identity/engine_object.h"

namespace orrery {
namespace {

// Adds its step to the previous result and logs what it saw.
struct StepHandler : ChainHandler {
    StepHandler(uint32_t step, std::vector<std::string>* log) : step(step), log(log) {}
    uint32_t Handle(void*, uint32_t previous, void*, void*, uint8_t flag, void*) override {
        log->push_back("handle " + std::to_string(previous) + (flag ? "!" : ""));
        return previous + step;
    }
    // Just logs, so handlers on the stack outlive Destroy and can be listed again.
    void Destroy() override { log->push_back("destroy " + std::to_string(step)); }
    uint32_t step;
    std::vector<std::string>* log;
};

TEST(HandlerList, RunChainsResultsAndDestroyAllEmptiesTheList) {
    std::vector<std::string> log;
    StepHandler a(1, &log), b(10, &log);
    HandlerList list;
    LabeledArray_Init(list.handlers, 2);
    // An empty list hands back the initial 5 and logs nothing, so the log begins with the next
    // run: 5 + 1 = 6, then 6 + 10 = 16.
    EXPECT_EQ(HandlerList_Run(&list, nullptr, 5, nullptr, nullptr, 0, nullptr), 5u);  // empty
    LabeledArray_PushBack(list.handlers, static_cast<ChainHandler*>(&a));
    LabeledArray_PushBack(list.handlers, static_cast<ChainHandler*>(&b));
    EXPECT_EQ(HandlerList_Run(&list, nullptr, 5, nullptr, nullptr, 1, nullptr), 16u);
    HandlerList_DestroyAll(&list);
    EXPECT_EQ(log, (std::vector<std::string>{"handle 5!", "handle 6!", "destroy 1", "destroy 10"}));
    EXPECT_EQ(list.handlers.count, 0u);
    EXPECT_EQ(list.handlers.capacityWord, 1u);
    EXPECT_EQ(list.handlers.data, nullptr);

    // Borrowed storage: the handlers go, the storage stays with its owner.
    ChainHandler* storage[1] = {&a};
    list.handlers.data = storage;
    list.handlers.count = 1;
    // Twice the capacity plus a set low bit: 3 stands for one entry of borrowed storage. The array
    // is on the stack, so it must not be freed.
    list.handlers.capacityWord = 2 * 1 + 1;
    log.clear();
    HandlerList_DestroyAll(&list);
    EXPECT_EQ(log, (std::vector<std::string>{"destroy 1"}));
    EXPECT_EQ(storage[0], &a);
    EXPECT_EQ(list.handlers.count, 0u);
}

TEST(FalloffTable, InverseSquareAndItsWindowedFormAndTheThirdShape) {
    FalloffTable table{};
    table.entries[0] = table.entries[1] = 9.0f;  // the caller's: left alone
    FalloffTable_FillInverseSquare(&table, 2.0f);
    EXPECT_FLOAT_EQ(table.entries[14], 0.25f);  // t = 1: 1 / 2²
    EXPECT_EQ(table.entries[0], 9.0f);
    // With range 0 the squared distances are 0 and the epsilon takes over as divisor, giving about
    // 100000.
    FalloffTable_FillInverseSquare(&table, 0.0f);
    EXPECT_FLOAT_EQ(table.entries[2], 1.0f / kFalloffEpsilon);  // no division by 0

    FalloffTable_FillWindowedInverseSquare(&table, 2.0f);
    EXPECT_EQ(table.entries[14], 0.0f);  // faded out at the range
    // Sample 2 lies at 1/13 of the range: d = 2/13, 1 / d² = 42.25, and the window takes that to
    // about 42.247.
    const float d = 2.0f * kFalloffSamplePositions[2];
    const float w = 1.0f - std::pow(d * d / 4.0f, 2.0f);
    EXPECT_NEAR(table.entries[2], w * w / (d * d), 1e-3f);
    for (int i = 3; i < kFalloffTableSize; ++i) EXPECT_LE(table.entries[i], table.entries[i - 1]) << i;
    FalloffTable_FillWindowedInverseSquare(&table, 0.0f);
    EXPECT_FALSE(std::isnan(table.entries[5]));

    FalloffTable_FillThirdShape(&table);
    EXPECT_EQ(table.entries[0], 0.0f);
    EXPECT_EQ(table.entries[1], 0.0f);
    // A NaN compares unequal even to itself, so the bit patterns are compared.
    for (int i = 2; i < 14; ++i) EXPECT_EQ(std::bit_cast<uint32_t>(table.entries[i]), 0xFFC00000u) << i;
    EXPECT_FALSE(std::isnan(table.entries[14]));
}

TEST(SmallOps, EmptyArrayOwnedBufferAndReferenceLiveness) {
    LabeledArray<uint32_t> a;
    a.count = 3;
    EXPECT_EQ(LabeledArray_InitEmpty(&a, 44), &a);
    EXPECT_EQ(a.data, nullptr);
    EXPECT_EQ(a.label, 44);
    EXPECT_EQ(a.count, 0u);
    EXPECT_EQ(a.capacityWord, 1u);

    OwnedBuffer buffer{MemoryLabel_Allocate(32, 16, 2, __FILE__, __LINE__), 2};
    OwnedBuffer_Release(&buffer);
    EXPECT_EQ(buffer.data, nullptr);
    OwnedBuffer_Release(&buffer);  // nothing held: nothing freed

    IdentityTables_Init();
    EngineObject object(2);
    Object_RegisterNewInstance(&object);
    // The live holder copies the id, so the object must be registered first. Since an id is kept
    // and not a pointer, unregistering the object is enough to turn the same holder dead below.
    ReferenceHolder live{object.instanceId}, stale{-123456}, none{0};
    EXPECT_TRUE(ReferenceHolder_IsLive(&live));
    EXPECT_FALSE(ReferenceHolder_IsLive(&stale));
    EXPECT_FALSE(ReferenceHolder_IsLive(&none));
    Object_UnregisterInstance(&object);
    EXPECT_FALSE(ReferenceHolder_IsLive(&live));
}

}  // namespace
}  // namespace orrery
