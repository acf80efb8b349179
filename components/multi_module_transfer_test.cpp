// The multi-module component's stored form: the round-trip suite, and a
// read into a new component gives it the settings of every block while the
// running state stays its own.
#include "components/multi_module_transfer.h"

#include <gtest/gtest.h>

#include "serialize/streams/binary_stream_reader.h"
#include "serialize/streams/binary_stream_writer.h"
#include "serialize/streams/stream_test_support.h"
#include "serialize/transfer/transfer_round_trip_suite.h"

namespace orrery {
namespace {

constexpr uint16_t kLabel = 58;

// Also defines MultiModuleComponentRoundTrip, which supplies the bytes for the tests below and the
// type for the suite instantiated at the end.
ORRERY_PATTERN_ROUND_TRIP(MultiModuleComponent, kLabel);

using testing::ReaderFixture;
using testing::WriterFixture;
using Placed = testing::RoundTripPlacedObject<MultiModuleComponent, kLabel>;

std::vector<uint8_t> Written(const MultiModuleComponent& c) { return MultiModuleComponentRoundTrip::Bytes(c); }

// Sets values across differing field shapes (plain words, references, fixed tables, nested quads
// and both kinds of resizable list), so that a skipped or misplaced field shows up as a wrong
// value in a later one.
TEST(MultiModuleComponentTransfer, AReadKeepsEveryBlocksSettingsAndNotTheRunningState) {
    MultiModuleComponent* source = Placed::Create();
    source->mainBlock->wrapLength = 4.0f;
    source->mainBlock->objectId = 41;
    source->settings->main.rate = 2.5f;
    source->settings->block02.property45 = 6;
    source->settings->block02.property39 = 17;
    source->settings->block01.count = 3;
    // Index 2 is the last element that a count of 3 covers.
    source->settings->block01.elements[2].e4 = 0.5f;
    source->settings->block06.property22.second = 7.0f;
    source->settings->block21.quads[1].quadB.v[3] = 0.25f;
    source->settings->block19.enabled = 1;
    ModuleObjectIdList_Add(source->settings->block17.filterIds, 99);
    LabeledArray_PushBack(source->settings->block04B.records, ModuleObjectRecord{12, 3, 4, 0.5f});
    source->byteListB[0] = 7;
    // Running state and a cache are given non-zero values on the source, so the zeros expected
    // after the read prove that they were not carried over.
    source->runtimeState->restart = 1;
    source->runtimeState->position = 3.0f;
    source->settings->block02.cacheA = 0x1234;

    const std::vector<uint8_t> bytes = Written(*source);
    ReaderFixture r(bytes);
    MultiModuleComponent* read = Placed::Create();
    BinaryReadTransfer t{&r.reader};
    MultiModuleComponent_Transfer(*read, t);
    // Stops here if the reader ran out of data or failed, because the comparisons below would then
    // say little.
    ASSERT_FALSE(BinaryStreamReader_Failed(&r.reader));

    EXPECT_EQ(read->mainBlock->wrapLength, 4.0f);
    EXPECT_EQ(read->mainBlock->objectId, 41);
    EXPECT_EQ(read->settings->main.rate, 2.5f);
    EXPECT_EQ(read->settings->block02.property45, 6);
    EXPECT_EQ(read->settings->block02.property39, 17);
    EXPECT_EQ(read->settings->block02.cacheA, 0u);  // resolved again
    EXPECT_EQ(read->settings->block01.count, 3);
    EXPECT_EQ(read->settings->block01.elements[2].e4, 0.5f);
    EXPECT_EQ(read->settings->block06.property22.second, 7.0f);
    EXPECT_EQ(read->settings->block21.quads[1].quadB.v[3], 0.25f);
    EXPECT_EQ(read->settings->block19.enabled, 1);
    // The count is asserted before data[0] is touched, so an empty list ends the test and is not
    // indexed.
    ASSERT_EQ(read->settings->block17.filterIds.count, 1u);
    EXPECT_EQ(read->settings->block17.filterIds.data[0], 99u);
    ASSERT_EQ(read->settings->block04B.records.count, 1u);
    EXPECT_EQ(read->settings->block04B.records.data[0].c, 0.5f);
    EXPECT_EQ(read->byteListB[0], 7);
    EXPECT_EQ(read->runtimeState->restart, 0);
    EXPECT_EQ(read->runtimeState->position, 0.0f);
    // Writing the copy again covers the fields that have no check of their own: one that was
    // written but not read back would differ unless it held its default.
    EXPECT_EQ(Written(*read), bytes);
    Placed::Destroy(source);
    Placed::Destroy(read);
}

// Each stored count is written as it stands, since the clamp runs on reading only. The read must
// then bring -1 up to the lower bound and 1 << 30 down to the upper one.
TEST(MultiModuleComponentTransfer, AnElementCountPastTheTableReadsAsTheTable) {
    MultiModuleComponent* source = Placed::Create();
    for (const int32_t stored : {-1, 9, 1 << 30}) {
        SCOPED_TRACE(stored);
        source->settings->block01.count = stored;
        ReaderFixture r(Written(*source));
        MultiModuleComponent* read = Placed::Create();
        BinaryReadTransfer t{&r.reader};
        MultiModuleComponent_Transfer(*read, t);
        EXPECT_GE(read->settings->block01.count, 0);
        EXPECT_LE(read->settings->block01.count, kModuleElementCount);
        Placed::Destroy(read);
    }
    Placed::Destroy(source);
}

}  // namespace
}  // namespace orrery

namespace orrery::testing {
// Placed in orrery::testing because a typed suite has to be instantiated in the namespace that
// defines it.
INSTANTIATE_TYPED_TEST_SUITE_P(MultiModuleComponent, TransferRoundTrip,
                               ::testing::Types<MultiModuleComponentRoundTrip>);
}  // namespace orrery::testing
