#include "bindings/components/multi_module_bindings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <new>

#include "objects/identity/instance_id_map.h"
#include "scripting/native_object_wrapper.h"
#include "scripting/runtime/script_runtime.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

// Must point at a live vector before CaptureLog is installed, because the handler appends without
// a null check.
std::vector<int32_t>* g_logLines = nullptr;
void CaptureLog(const LogRecord& record, void*) { g_logLines->push_back(record.line); }

int g_prepares = 0;
void CountPrepare(MultiModuleComponent*) { ++g_prepares; }

// Writes capacity records (each filled with its index) and reports 5.
int32_t FiveRecords(MultiModuleComponent*, int32_t, Record40* data, int32_t capacity) {
    // The fill byte is 0x10 plus the index, so records 0, 1 and 2 hold 0x10, 0x11 and 0x12. None
    // of these is 0, which lets a test tell a written record from a zeroed one.
    for (int32_t i = 0; i < capacity; ++i) std::memset(data[i].bytes, 0x10 + i, sizeof data[i].bytes);
    return 5;
}

std::vector<uint32_t>* g_applied = nullptr;
void RecordApply(MultiModuleComponent*, uint32_t entryId, const Record132*) { g_applied->push_back(entryId); }

class MultiModuleTest : public ::testing::Test {
protected:
    // Installs only the prepare counter; a test adds any other hook itself. The counter is a
    // global that outlives the fixture, so it goes back to 0 before each test.
    void SetUp() override {
        engine.Edit().prepare = &CountPrepare;
        g_prepares = 0;
        LabeledArray_Init(simulation.lists, 1);
        component.simulation = &simulation;
    }
    void TearDown() override {
        OwningArray_Reset(simulation.lists);
    }
    ScopedHooks<MultiModuleEngine> engine{g_multiModuleEngine, MultiModuleEngine{}};
    StandInRuntime runtime;
    // Declared before component, which keeps a pointer to it, so it is destroyed after component.
    MultiModuleSimulation simulation{};
    MultiModuleComponent component{1};
};

TEST_F(MultiModuleTest, QuadValuesLimitedToTheCountThenFour) {
    int32_t six[6] = {1, 2, 3, 4, 5, 6};
    ScriptArraySpan span{six, 6};
    // The count of 10 is larger than both the span's 6 values and the slots checked here; the last
    // slot must get the fourth value.
    MultiModule_SetQuadValues(&component, &span, 10);
    EXPECT_EQ(component.quadValues[3], 4);
    int32_t two[2] = {7, 8};
    ScriptArraySpan shortSpan{two, 2};
    // With a count of -1 and a span of two, 7 and 8 are stored and the remaining slots read 0, so
    // the 4 left by the first call does not survive.
    MultiModule_SetQuadValues(&component, &shortSpan, -1);
    EXPECT_EQ(component.quadValues[0], 7);
    EXPECT_EQ(component.quadValues[1], 8);
    EXPECT_EQ(component.quadValues[2], 0);
    EXPECT_EQ(component.quadValues[3], 0);
    EXPECT_EQ(g_prepares, 2);
}

TEST_F(MultiModuleTest, ByteListsStoreLowBytesAndTheTerminator) {
    BindingArrayOut empty{nullptr, 0, 0, 0};
    // Starts nonzero so that the 0 expected below proves the setter wrote it.
    component.markWord = 9;
    ByteList_SetA(&component, &empty);
    EXPECT_EQ(component.byteListA[0], 0);
    EXPECT_EQ(component.byteListA[1], kByteListTerminator);
    EXPECT_EQ(component.flagsWord & kByteListChangedFlag, kByteListChangedFlag);
    EXPECT_EQ(component.markWord, 0u);
    EXPECT_EQ(ByteList_CountA(&component), 1);

    std::vector<int32_t> sixty(60);
    for (int32_t i = 0; i < 60; ++i) sixty[i] = 0x100 + i + 1;  // low bytes 1..60
    // 0xEE is outside the low bytes 1 to 60 of the input, so a byte the setter did not touch stays
    // recognisable. Entry 52 comes from 0x100 + 53, whose low byte is 53.
    std::memset(component.byteListB, 0xEE, sizeof component.byteListB);
    BindingArrayOut many{sixty.data(), 60, 0, 0};
    ByteList_SetB(&component, &many);
    EXPECT_EQ(component.byteListB[52], 53);
    EXPECT_EQ(component.byteListB[53], 0xEE);  // no terminator after 53 entries
    EXPECT_EQ(sixty[0], 0x101);                // the managed values are left as they were

    int32_t values[3] = {5, 6, 7};
    BindingArrayOut three{values, 3, 0, 0};
    ByteList_SetA(&component, &three);
    EXPECT_EQ(ByteList_CountA(&component), 4);  // position of the terminator, plus one without a 0 entry
    int32_t out[8] = {};
    // There is room for 8, but the getter lowers length to the 4 entries it copied.
    BindingArrayOut back{out, 8, 0, 0};
    ByteList_GetA(&component, &back);
    EXPECT_EQ(back.length, 4);
    EXPECT_EQ(back.status, kBindingArrayCopied);
    EXPECT_EQ(out[2], 7);
    EXPECT_EQ(out[3], 53);
}

TEST_F(MultiModuleTest, RecordsBeyondTheCapacityAreHandedOverWithAZeroedTail) {
    // Three sizes are in play: the managed array holds 2, the simulation's capacity is 3 and the
    // engine reports 5. The result is a new block of 5 records, in which 0 to 2 come from the
    // engine and 3 and 4 are zero.
    simulation.recordCapacity = 3;
    engine.Edit().exchangeRecords40 = &FiveRecords;
    Record40 managed[2] = {};
    ScriptListRecord record{managed, 2, 0, 0};
    MultiModule_GetRecords40(&component, nullptr, &record);
    // Asserted rather than expected, because the casts below are right only if data now points to
    // an adopted blob.
    ASSERT_EQ(record.status, kBindingArrayAdopted);
    EXPECT_EQ(record.length, 5);
    EXPECT_EQ(record.size, 5);
    auto* blob = static_cast<LabeledBlob*>(record.data);
    auto* records = static_cast<Record40*>(blob->data);
    EXPECT_EQ(records[2].bytes[0], 0x12);
    for (int i = 3; i < 5; ++i)
        for (uint8_t b : records[i].bytes) ASSERT_EQ(b, 0);
    EXPECT_EQ(managed[0].bytes[0], 0);  // the managed buffer was too short to take them
    // The block was handed over to the receiver, here the test, which has to release it.
    LabeledBlob_Release(blob);

    Record40 exchange[2] = {};
    BindingArrayOut inOut{exchange, 2, 0, 0};
    // Here the engine's count of 5 is returned although the buffer has just 2 records, and no
    // block is adopted, so status stays 0.
    EXPECT_EQ(MultiModule_ExchangeRecords40(&component, nullptr, &inOut), 5);
    EXPECT_EQ(exchange[1].bytes[0], 0x11);  // written in place
    EXPECT_EQ(inOut.status, 0);
}

TEST_F(MultiModuleTest, SetRecordsFromListStopsAtAnOutOfRangeStart) {
    std::vector<int32_t> lines;
    g_logLines = &lines;
    // The previous handler is kept and put back at the end; otherwise CaptureLog would go on
    // appending to a vector that has gone out of scope.
    const LogHandlerSlot previous = LogReport_SetHandler(&CaptureLog, nullptr);
    std::vector<uint32_t> applied;
    g_applied = &applied;
    engine.Edit().applyRecord = &RecordApply;
    LabeledArrayArray_ConstructEmpty(simulation.lists, 2, 1);
    for (uint32_t id : {10u, 11u, 12u})
        LabeledArray_PushBack(simulation.lists[1], SimulationListEntry{id, {}});
    simulation.applyFlag = 1;
    Record132 records[4] = {};
    BindingArrayOut record{records, 4, 1, 0};
    // Asks for ten entries from position 1 of a list of three. Ids 11 and 12 are applied, then
    // position 3 is out of range, which ends the run with a single log record.
    MultiModule_SetRecordsFromList(&component, 1, &record, 1, 10);
    EXPECT_EQ((std::vector<uint32_t>{11, 12}), applied);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], 3066);
    EXPECT_EQ(simulation.mode, 2);
    EXPECT_EQ(simulation.applyFlag, 1);
    // Cleared so that the next check concerns the second call alone; lines is kept, so its count
    // goes from 1 to 2.
    applied.clear();
    MultiModule_SetRecordsFromList(&component, 7, &record, 0, 1);  // no such list: logged
    EXPECT_TRUE(applied.empty());
    EXPECT_EQ(lines.size(), 2u);
    LogReport_SetHandler(previous.handler, previous.user);
}

// The id pointers are both input and output. Ids (x, 0, 0) become a = 0 and b = x, and a v of 4
// returns 5.
int32_t SwapQuery(MultiModuleComponent*, int32_t* a, int32_t* b, int32_t* c, int32_t v) {
    const int32_t keep = *a;
    *a = *c;
    *b = keep;
    return v + 1;
}

TEST_F(MultiModuleTest, QueriesAnswerObjectsByTheIdsTheEngineLeft) {
    // The identity tables have to exist before the object is registered and until it has been
    // destroyed.
    IdentityTables_Init();
    {
        auto* x =
            new (MemoryLabel_Allocate(sizeof(EngineObject), 8, 60, __FILE__, __LINE__)) EngineObject(60);
        Object_RegisterNewInstance(x);
        ScriptObject* wx = nullptr;
        NativeToManagedObject(&wx, x);
        engine.Edit().queryPairA = &SwapQuery;
        int32_t result = 0;
        ManagedObjectPair pair{};
        MultiModule_QueryObjectPairA(&component, wx, nullptr, nullptr, 4, &result, &pair);
        EXPECT_EQ(result, 5);
        EXPECT_EQ(pair.first, nullptr);  // c was null: id 0
        EXPECT_EQ(pair.second, wx);
        engine.Edit().query = [](MultiModuleComponent*, int32_t* a, int32_t*, int32_t*, int32_t) {
            *a = -999998;  // does not resolve
            return 1;
        };
        // The engine's return value still arrives in result when the id it left gives no object.
        EXPECT_EQ(MultiModule_QueryObject(&component, wx, nullptr, 0, &result), nullptr);
        EXPECT_EQ(result, 1);
        Object_Destroy(x);
    }
    IdentityTables_Shutdown();
}

}  // namespace
}  // namespace orrery

namespace orrery {
namespace {

TEST_F(MultiModuleTest, ForwardersHandTheirArgumentsToTheEngine) {
    // Neither hook has been set yet, and both calls answer 0.
    EXPECT_EQ(MultiModule_Forward(&component, 3), 0);
    EXPECT_EQ(MultiModule_ForwardRecordCount(&component, 1), 0);
    // Adds 1000 for a null component, so the 1002 below shows that null itself reached the hook.
    engine.Edit().forward = [](MultiModuleComponent* c, int32_t value) {
        return (c == nullptr ? 1000 : 0) + value;
    };
    engine.Edit().recordCount132 = [](MultiModuleComponent* c, int32_t selector) {
        return c->simulation->recordCapacity + selector;
    };
    simulation.recordCapacity = 20;
    EXPECT_EQ(MultiModule_Forward(&component, -7), -7);
    EXPECT_EQ(MultiModule_Forward(nullptr, 2), 1002);
    EXPECT_EQ(MultiModule_ForwardRecordCount(&component, 3), 23);
    EXPECT_EQ(g_prepares, 0);  // no preparatory call on the way through
}

}  // namespace
}  // namespace orrery
