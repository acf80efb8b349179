// The settings profile table's stored form: the round-trip suite, and a read
// into a table with other profiles gives it the stored profiles, one pair
// per pair name, and a current index inside them.
#include "gfx/registry/settings_profile_table_transfer.h"

#include <gtest/gtest.h>

#include "serialize/streams/binary_stream_reader.h"
#include "serialize/streams/binary_stream_writer.h"
#include "serialize/streams/stream_test_support.h"
#include "serialize/transfer/transfer_round_trip_suite.h"

namespace orrery {
namespace {

constexpr uint16_t kLabel = 58;

// Defines SettingsProfileTableRoundTrip, which Written and the suite at the end of the file both
// use.
ORRERY_PATTERN_ROUND_TRIP(SettingsProfileTable, kLabel);

using testing::ReaderFixture;
using testing::WriterFixture;
using Placed = testing::RoundTripPlacedObject<SettingsProfileTable, kLabel>;

std::vector<uint8_t> Written(const SettingsProfileTable& c) { return SettingsProfileTableRoundTrip::Bytes(c); }

TEST(SettingsProfileTableTransfer, AReadReplacesTheProfilesAndTheirPairs) {
    SettingsProfileTable* source = Placed::Create();
    // The key comes first, so the profiles added next have a pair at index 0 to write to.
    SettingsProfileTable_AddPairKey(source, "shadowCascades");
    SettingsProfileTable_AddProfile(source, "Low");
    SettingsProfileEntry* high = SettingsProfileTable_AddProfile(source, "High quality profile, a long name");
    high->I3 = 2;
    high->F7 = 42.5f;
    high->B9 = 1;
    high->namedPairs.data[0] = {1, 9};
    high->overrideObjectId = 77;
    source->currentIndex = 1;
    source->tableInt = -3;

    // The target starts with three profiles and no pair names, so both counts have to change, to
    // two and one, for the read to pass. Leftovers of A, B or C would show.
    SettingsProfileTable* read = Placed::Create();
    for (const char* name : {"A", "B", "C"}) SettingsProfileTable_AddProfile(read, name);
    const std::vector<uint8_t> bytes = Written(*source);
    ReaderFixture r(bytes);
    BinaryReadTransfer t{&r.reader};
    SettingsProfileTable_Transfer(*read, t);
    // Stops here on a failed stream, since the values below would then say nothing about the
    // format.
    ASSERT_FALSE(BinaryStreamReader_Failed(&r.reader));

    ASSERT_EQ(read->profiles.count, 2u);
    ASSERT_EQ(read->pairKeys.count, 1u);
    EXPECT_STREQ(ShortString_CStr(read->pairKeys.data[0]), "shadowCascades");
    const SettingsProfileEntry& e = read->profiles.data[1];
    EXPECT_STREQ(ShortString_CStr(e.name), "High quality profile, a long name");
    EXPECT_EQ(e.I3, 2);
    EXPECT_EQ(e.F7, 42.5f);
    EXPECT_EQ(e.B9, 1);
    // Not set by this test: 2 is the value a new profile starts with, and it has to survive the
    // byte copies too.
    EXPECT_EQ(e.I18, 2);
    ASSERT_EQ(e.namedPairs.count, 1u);
    EXPECT_EQ(e.namedPairs.data[0].second, 9);
    EXPECT_EQ(e.overrideObjectId, 77);
    EXPECT_EQ(read->currentIndex, 1);
    EXPECT_EQ(read->tableInt, -3);
    // Writing the result again must give the same bytes, which covers the stored fields not
    // compared one by one above.
    EXPECT_EQ(Written(*read), bytes);
    // Objects from Placed::Create are released by hand, here and in the loop of the next test.
    Placed::Destroy(source);
    Placed::Destroy(read);
}

TEST(SettingsProfileTableTransfer, ACurrentIndexOutsideTheProfilesReadsAsTheFirst) {
    SettingsProfileTable* source = Placed::Create();
    SettingsProfileTable_AddProfile(source, "Only");
    // With a single profile these are one below the range, one past it and far past it
    // (1073741824).
    for (const int32_t index : {-1, 1, 1 << 30}) {
        SCOPED_TRACE(index);
        // The writer stores the index as it is; only the read brings it back to 0.
        source->currentIndex = index;
        ReaderFixture r(Written(*source));
        SettingsProfileTable* read = Placed::Create();
        BinaryReadTransfer t{&r.reader};
        SettingsProfileTable_Transfer(*read, t);
        EXPECT_EQ(read->currentIndex, 0);
        // Index 0 has to name a real profile, not merely be a harmless number.
        EXPECT_NE(SettingsProfileTable_Current(read), nullptr);
        Placed::Destroy(read);
    }
    Placed::Destroy(source);
}

}  // namespace
}  // namespace orrery

namespace orrery::testing {
// The leading :: is needed: inside this namespace a plain `testing` would be found as
// orrery::testing, not as GoogleTest's.
INSTANTIATE_TYPED_TEST_SUITE_P(SettingsProfileTable, TransferRoundTrip,
                               ::testing::Types<SettingsProfileTableRoundTrip>);
}  // namespace orrery::testing
