/*
 * Checks the gate's defaults, its reports to the gate system and its round trips through the
 * binary and checked readers. Each test builds its gates through the factory, while the gate
 * system is one shared object whose flags and count outlast a test, so report counts are compared
 * with an earlier reading instead of a fixed number.
 */
#include "components/gate_box.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "components/gate_system.h"
#include "serialize/streams/stream_test_support.h"

namespace orrery {
namespace {

using namespace orrery::testing;

// Owns one factory-made gate. The factory builds it by placement new in labelled memory, so the
// destructor is called by hand and the block goes back under the same label, 42.
struct Gate {
    Gate() : gate(static_cast<GateBox*>(GateBox_Create(42, 0))) {}
    ~Gate() {
        gate->~GateBox();
        MemoryLabel_Release(gate, 42, __FILE__, __LINE__);
    }
    GateBox* gate;
};

TEST(GateBoxTest, FactoryDefaults) {
    Gate g;
    EXPECT_EQ(g.gate->handle, -1);
    EXPECT_TRUE(g.gate->isOpen);
    EXPECT_EQ(g.gate->size[2], 1.0f);
    EXPECT_EQ(g.gate->center[0], 0.0f);
    EXPECT_EQ(g.gate->gateListNode.gate, g.gate);
    EXPECT_EQ(g.gate->gateListNode.next, nullptr);
    EXPECT_EQ(g.gate->headerWord, 42u | 0xFFE00000u);
}

TEST(GateBoxTest, WithoutAnActiveOwnerTheGateIsReportedOpenAndStaysUnlinked) {
    Gate g;
    g.gate->handle = 7;
    g.gate->isOpen = false;
    GateBox_OnEnable(g.gate);
    EXPECT_EQ(g.gate->gateListNode.next, nullptr);
    EXPECT_EQ(GateSystem_IsOpen(GateSystem_Get(), 7), 1);
    const uint64_t before = GateSystem_ReportCount(GateSystem_Get());
    GateBox_OnDisable(g.gate);
    // The gate was never linked, yet disabling it still sends exactly one report.
    EXPECT_EQ(GateSystem_ReportCount(GateSystem_Get()), before + 1);
    EXPECT_EQ(GateSystem_IsOpen(GateSystem_Get(), 7), 1);

    g.gate->handle = -1;  // no handle: nothing reported
    GateBox_OnEnable(g.gate);
    EXPECT_EQ(GateSystem_ReportCount(GateSystem_Get()), before + 1);
}

TEST(GateBoxTest, BinaryFormIsFortyBytesOrTwentyEightWithoutOwner) {
    Gate g;
    g.gate->isOpen = false;
    const float center[3] = {1.5f, -2.0f, 3.0f}, size[3] = {4.0f, 5.0f, 6.0f};
    std::memcpy(g.gate->center, center, 12);
    std::memcpy(g.gate->size, size, 12);
    for (StreamFlags flags : {StreamFlags{0}, StreamFlags{kStreamFlagSkipOwner}}) {
        WriterFixture w(flags);
        GateBox_BinaryWrite(g.gate, &w.writer);
        const std::vector<uint8_t> bytes = w.Bytes();
        // The owner reference takes 12 bytes unless the stream flag skips it: 12 + 1 flag + 3
        // padding + 24 box = 40, or 28 without the owner.
        const size_t ownerBytes = flags != 0 ? 0 : 12;
        ASSERT_EQ(bytes.size(), ownerBytes + 28);
        EXPECT_EQ(bytes[ownerBytes], 0);  // isOpen
        EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + static_cast<long>(ownerBytes) + 1,
                                       bytes.begin() + static_cast<long>(ownerBytes) + 4),
                  (std::vector<uint8_t>{0, 0, 0}));
        float stored[6];
        std::memcpy(stored, bytes.data() + ownerBytes + 4, 24);
        EXPECT_EQ(stored[0], 1.5f);
        EXPECT_EQ(stored[5], 6.0f);

        // A new gate starts open with a zero centre and unit size, so the values expected below
        // can only come from the stream.
        Gate copy;
        ReaderFixture r(bytes, 0, flags);
        GateBox_BinaryRead(copy.gate, &r.reader);
        EXPECT_FALSE(BinaryStreamReader_Failed(&r.reader));
        EXPECT_FALSE(copy.gate->isOpen);
        EXPECT_EQ(copy.gate->center[1], -2.0f);
        EXPECT_EQ(copy.gate->size[0], 4.0f);
    }
}

TEST(GateBoxTest, TruncatedDataKeepsTheDefaults) {
    Gate g;
    g.gate->isOpen = false;
    g.gate->center[0] = 9;
    WriterFixture w(kStreamFlagSkipOwner);
    GateBox_BinaryWrite(g.gate, &w.writer);
    std::vector<uint8_t> bytes = w.Bytes();
    // Ten bytes hold the flag, its padding, center[0] and half of center[1], so the stream ends
    // before the size is reached.
    bytes.resize(10);
    Gate copy;
    ReaderFixture r(bytes, 0, kStreamFlagSkipOwner);
    GateBox_BinaryRead(copy.gate, &r.reader);
    EXPECT_TRUE(BinaryStreamReader_Failed(&r.reader));
    EXPECT_EQ(copy.gate->size[2], 1.0f);
}

TEST(GateBoxTest, SchemaAndCheckedReadRoundTrip) {
    Gate g;
    g.gate->isOpen = false;
    g.gate->center[2] = 8.0f;
    g.gate->size[1] = 0.25f;
    SchemaTree tree;
    SchemaTreeWriter sw;
    SchemaTreeWriter_Open(&sw, &tree, 0);
    // The schema tree describes the fields and the binary stream holds their values; the checked
    // reader is given both, so they are written from the same gate.
    GateBox_SchemaTransfer(g.gate, &sw);
    WriterFixture w;
    GateBox_BinaryWrite(g.gate, &w.writer);
    const std::vector<uint8_t> bytes = w.Bytes();

    Gate copy;
    MemoryBlockSource source(bytes);
    CheckedFieldReader checked;
    CheckedFieldReader_Open(&checked, &source, &tree, 0);
    GateBox_CheckedRead(copy.gate, &checked);
    EXPECT_FALSE(BinaryStreamReader_Failed(&checked));
    EXPECT_FALSE(copy.gate->isOpen);
    EXPECT_EQ(copy.gate->center[2], 8.0f);
    EXPECT_EQ(copy.gate->size[1], 0.25f);
}

}  // namespace
}  // namespace orrery
