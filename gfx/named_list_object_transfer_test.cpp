// The named list object's stored form: the round-trip suite, and a list
// read back into a new object keeps its entries in their order (repeated
// names included) and turns on the same keywords by name.
#include "gfx/named_list_object_transfer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "serialize/streams/binary_stream_reader.h"
#include "serialize/streams/binary_stream_writer.h"
#include "serialize/streams/stream_test_support.h"
#include "serialize/transfer/transfer_round_trip_suite.h"

namespace orrery {
namespace {

constexpr uint16_t kLabel = 58;

// Supplies the NamedListObjectRoundTrip type that the suite at the end of the file is instantiated
// with.
ORRERY_PATTERN_ROUND_TRIP(NamedListObject, kLabel);

using testing::ReaderFixture;
using testing::WriterFixture;
using Placed = testing::RoundTripPlacedObject<NamedListObject, kLabel>;

// Copies the entries in list order, so that a comparison catches a changed order as well as a
// changed text.
std::vector<std::pair<std::string, std::string>> Entries(const NamedListObject& list) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const NamedListNode* node = list.head.next; node != &list.head; node = node->next)
        out.emplace_back(std::string(ShortString_CStr(node->name), ShortString_Size(node->name)),
                         std::string(ShortString_CStr(node->value), ShortString_Size(node->value)));
    return out;
}

// Asks by name through the list's own keyword space, because the same keyword can have a different
// place in another object.
bool On(const NamedListObject& list, const char* name) {
    return KeywordState_IsEnabledByName(&list.keywords, SwitchName{name, std::strlen(name)}, &list.enabledKeywords);
}

TEST(NamedListObjectTransfer, AReadKeepsEntryOrderRepeatsAndKeywordsByName) {
    NamedListObject* source = Placed::Create();
    // Three calls are needed: a single map would sort the names and keep just one "zeta", and the
    // list would then hold neither the order nor the repeat under test.
    NamedList_AddEntries(source, {{"zeta", "1"}});
    NamedList_AddEntries(source, {{"alpha", "2"}});
    NamedList_AddEntries(source, {{"zeta", "3"}});
    for (const char* name : {"LIST_KEY_B", "LIST_KEY_A", "LIST_KEY_C"})
        NamedList_AddKeyword(source, SwitchName{name, std::strlen(name)});
    // The length of 10 counts the characters of the name without its terminator. LIST_KEY_B is
    // added but left off, so that the read can be seen to keep it off.
    KeywordState_EnableByName(&source->keywords, SwitchName{"LIST_KEY_A", 10}, &source->enabledKeywords);
    KeywordState_EnableByName(&source->keywords, SwitchName{"LIST_KEY_C", 10}, &source->enabledKeywords);

    WriterFixture w;
    BinaryWriteTransfer out{&w.writer};
    NamedListObject_Transfer(*source, out);
    ReaderFixture r(w.Bytes());
    NamedListObject* read = Placed::Create();
    // A keyword the new object already holds keeps its place; the stored ones join it.
    NamedList_AddKeyword(read, SwitchName{"LIST_KEY_C", 10});
    // An entry the stream does not hold; it must be gone after the read, which replaces the list
    // and does not append to it.
    NamedList_AddEntries(read, {{"stale", "x"}});
    BinaryReadTransfer t{&r.reader};
    NamedListObject_Transfer(*read, t);
    ASSERT_FALSE(BinaryStreamReader_Failed(&r.reader));

    // The stored order, with "zeta" on both sides of "alpha": a sorted or merged list would not
    // match.
    const std::vector<std::pair<std::string, std::string>> expected = {{"zeta", "1"}, {"alpha", "2"}, {"zeta", "3"}};
    EXPECT_EQ(Entries(*read), expected);
    EXPECT_EQ(NamedList_Count(read), 3u);
    // The source added its keywords in the order B, A, C, while the new object began with C.
    // Carrying over bare positions would therefore turn on the wrong names.
    EXPECT_TRUE(On(*read, "LIST_KEY_A"));
    EXPECT_FALSE(On(*read, "LIST_KEY_B"));
    EXPECT_TRUE(On(*read, "LIST_KEY_C"));
    Placed::Destroy(source);
    Placed::Destroy(read);
}

}  // namespace
}  // namespace orrery

namespace orrery::testing {
// The leading colons pick GoogleTest's namespace, since a plain testing here would mean
// orrery::testing.
INSTANTIATE_TYPED_TEST_SUITE_P(NamedListObject, TransferRoundTrip, ::testing::Types<NamedListObjectRoundTrip>);
}  // namespace orrery::testing
