// The named bitset object's stored form: the round-trip suite, and a read
// into a new object gives it a name table and bitsets of its own, the words
// past the inline ones included.
#include "scripting/named_bitset_transfer.h"

#include <gtest/gtest.h>

#include "serialize/streams/binary_stream_reader.h"
#include "serialize/streams/binary_stream_writer.h"
#include "serialize/streams/stream_test_support.h"
#include "serialize/transfer/transfer_round_trip_suite.h"

namespace orrery {
namespace {

constexpr uint16_t kLabel = 58;

ORRERY_PATTERN_ROUND_TRIP(NamedBitsetObject, kLabel);

using testing::ReaderFixture;
using testing::WriterFixture;
using Placed = testing::RoundTripPlacedObject<NamedBitsetObject, kLabel>;

TEST(NamedBitsetObjectTransfer, AReadOwnsItsNamesAndWords) {
    NamedBitsetObject* source = Placed::Create();
    ShortString names[2];
    ShortString_ConstructFromBuffer(names[0], "UI", 2, kMemoryLabelString);
    ShortString_ConstructFromBuffer(names[1], "Water", 5, kMemoryLabelString);
    NamedBitsetObject_AssignNames(source, names, 2);
    for (ShortString& s : names) ShortString_Destroy(s);
    const uint64_t wide[3] = {0b10, 0, 0b1};
    NamedBitsetObject_AssignBits(source, false, wide, 130);
    const uint64_t narrow = 0b101;
    NamedBitsetObject_AssignBits(source, true, &narrow, 3);

    WriterFixture w;
    BinaryWriteTransfer out{&w.writer};
    NamedBitsetObject_Transfer(*source, out);
    Placed::Destroy(source);  // the read must not lean on the source's storage

    ReaderFixture r(w.Bytes());
    NamedBitsetObject* read = Placed::Create();
    BinaryReadTransfer t{&r.reader};
    NamedBitsetObject_Transfer(*read, t);
    ASSERT_FALSE(BinaryStreamReader_Failed(&r.reader));
    ASSERT_EQ(read->bits.nameCount, 2u);
    EXPECT_STREQ(ShortString_CStr(read->bits.names[1]), "Water");
    ASSERT_EQ(read->bits.first.bitCount, 130u);
    EXPECT_EQ(read->bits.first.Words()[0], 0b10u);
    EXPECT_EQ(read->bits.first.Words()[2], 0b1u);
    EXPECT_EQ(read->bits.second.bitCount, 3u);
    EXPECT_EQ(read->bits.second.Words()[0], 0b101u);
    Placed::Destroy(read);
}

TEST(NamedBitsetObjectTransfer, ABitCountPastTheStoredWordsIsCutToThem) {
    NamedBitsetObject* source = Placed::Create();
    const uint64_t word = 0xFF;
    NamedBitsetObject_AssignBits(source, false, &word, 8);
    WriterFixture w;
    BinaryWriteTransfer out{&w.writer};
    NamedBitsetObject_Transfer(*source, out);
    std::vector<uint8_t> bytes = w.Bytes();
    // After the name count 0 comes the first bitset's bit count: 2^32 - 1 bits over one word.
    const uint32_t huge = 0xFFFFFFFFu;
    std::memcpy(bytes.data() + 4, &huge, 4);
    ReaderFixture r(bytes);
    NamedBitsetObject* read = Placed::Create();
    BinaryReadTransfer t{&r.reader};
    NamedBitsetObject_Transfer(*read, t);
    ASSERT_FALSE(BinaryStreamReader_Failed(&r.reader));
    EXPECT_EQ(read->bits.first.bitCount, 64u);
    EXPECT_EQ(read->bits.first.Words()[0], 0xFFu);
    Placed::Destroy(source);
    Placed::Destroy(read);
}

}  // namespace
}  // namespace orrery

namespace orrery::testing {
INSTANTIATE_TYPED_TEST_SUITE_P(NamedBitsetObject, TransferRoundTrip, ::testing::Types<NamedBitsetObjectRoundTrip>);
}  // namespace orrery::testing
