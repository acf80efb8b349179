/*
 * Fills a container and sends it through the binary writer and reader, the schema with the checked
 * read, and the remap. Fill and ExpectFilled belong together: the second checks values that the
 * first put in, so they change as a pair. The damaged inputs are made by patching a good stream at
 * offsets worked out from the stored layout, so a change of layout moves those offsets too.
 */
#include "serialize/classes/named_container_transfer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "serialize/streams/stream_test_support.h"

namespace orrery {
namespace {

using namespace orrery::testing;

constexpr uint16_t kLabel = 58;

MapEntryKey Key(int32_t a, int64_t id) { return MapEntryKey{{a, 0, 0, 0}, id}; }

// Members are derived from v so that a mixed-up entry or member shows: Value(15) has referenceA
// 15, quad1[2] 30 and value2 16.
MapEntryValue Value(int32_t v) {
    MapEntryValue value{};
    value.referenceA = v;
    value.quad1[2] = v * 2;
    value.value2 = v + 1;
    value.tail.weight = 0.5f;
    return value;
}

// Ties the container's life to the scope, so a failed ASSERT that returns early still deletes it.
struct Container {
    Container() : c(static_cast<NamedContainer*>(NamedContainer_Create(kLabel, 0))) {}
    ~Container() { Object_DeleteLabeled(c); }
    NamedContainer* c;
};

void Fill(NamedContainer* c) {
    RefString_Assign(&c->name, "Atlas", 5, kMemoryLabelString);
    LabeledArray_PushBack(c->references, int32_t{12});
    LabeledArray_PushBack(c->references, int32_t{-4});
    const char* texts[] = {"one", "three"};
    for (const char* t : texts) ShortStringArray_EmplaceBackCStr(c->strings, &t);
    c->entries.emplace(Key(2, 0), Value(20));
    c->entries.emplace(Key(-1, 0), Value(10));  // as unsigned, -1 sorts last
    // Shares its words with the first key and differs only in the number, so the order of these
    // two rests on the signed comparison.
    c->entries.emplace(Key(2, -5), Value(15));
    ShortString_Assign(c->tag, "hud", 3);
    c->flag = 1;
}

void ExpectFilled(const NamedContainer* c) {
    EXPECT_STREQ(c->name.chars, "Atlas");
    ASSERT_EQ(c->references.count, 2u);
    EXPECT_EQ(c->references[1], -4);
    ASSERT_EQ(c->strings.count, 2u);
    EXPECT_EQ(std::string(ShortString_CStr(c->strings[1])), "three");
    ASSERT_EQ(c->entries.size(), 3u);
    const MapEntryValue* e = NamedContainer_FindEntry(c, Key(2, -5));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->referenceA, 15);
    EXPECT_EQ(e->quad1[2], 30);
    EXPECT_EQ(e->tail.weight, 0.5f);
    // A key that was not put in has to give null, not a neighbouring entry.
    EXPECT_EQ(NamedContainer_FindEntry(c, Key(3, 0)), nullptr);
    EXPECT_EQ(std::string(ShortString_CStr(c->tag)), "hud");
    EXPECT_EQ(c->flag, 1);
}

// Copies the bytes out because an offset need not suit the alignment of T. There is no range
// check: offset + sizeof(T) must lie within bytes.
template <class T>
T At(const std::vector<uint8_t>& bytes, size_t offset) {
    T v;
    std::memcpy(&v, bytes.data() + offset, sizeof(T));
    return v;
}

TEST(NamedContainer, StartsEmptyAndOrdersKeysByUnsignedWordsThenSignedNumber) {
    Container c;
    EXPECT_EQ(c.c->name.chars, nullptr);
    EXPECT_TRUE(c.c->entries.empty());
    EXPECT_EQ(c.c->tag.label, kMemoryLabelString);
    EXPECT_EQ(c.c->flag, 0);
    Fill(c.c);
    std::vector<MapEntryKey> order;
    for (const auto& [key, value] : c.c->entries) order.push_back(key);
    ASSERT_EQ(order.size(), 3u);
    // The two keys with first word 2 come first, -5 before 0. The key with first word -1 compares
    // as 0xFFFFFFFF and so ends up last.
    EXPECT_EQ(order[0].id, -5);
    EXPECT_EQ(order[1].id, 0);
    EXPECT_EQ(order[2].values[0], -1);
}

TEST(NamedContainer, EveryBackEndReadsWhatWasWritten) {
    Container in;
    Fill(in.c);
    WriterFixture w;
    NamedContainer_BinaryWriteTransfer(in.c, &w.writer);
    const std::vector<uint8_t> bytes = w.Bytes();
    // name 4+5+3, references 4+2*12, strings 4+(4+3+1)+(4+5+3), entries count.
    EXPECT_EQ(At<int32_t>(bytes, 0), 5);
    // The counts follow from the sizes above: the name ends at 12, the references at 12 + 28 = 40
    // and the strings at 40 + 24 = 64, where the entry count stands.
    EXPECT_EQ(At<int32_t>(bytes, 12), 2);
    EXPECT_EQ(At<int32_t>(bytes, 40), 2);
    EXPECT_EQ(At<int32_t>(bytes, 64), 3);
    EXPECT_EQ(bytes.size() % 4, 0u);

    // With blocks of 8 bytes a stored reference of 12 bytes cannot lie in one block, so the
    // readers must join values across block borders.
    for (uint64_t blockSize : {8u, 0u}) {
        SCOPED_TRACE(blockSize);
        ReaderFixture r(bytes, blockSize);
        Container out;
        out.c->entries.emplace(Key(9, 9), Value(9));  // emptied by the read
        NamedContainer_BinaryReadTransfer(out.c, &r.reader);
        EXPECT_FALSE(BinaryStreamReader_Failed(&r.reader));
        ExpectFilled(out.c);
        // Ending at the last byte shows that the reader took up the padding after the flag as
        // well.
        EXPECT_EQ(r.Position(), static_cast<int64_t>(bytes.size()));

        // The checked read finds its fields through a schema tree, so the tree is written first
        // and then laid over the same bytes.
        SchemaTree tree;
        SchemaTreeWriter sw;
        SchemaTreeWriter_Open(&sw, &tree, 0);
        NamedContainer_SchemaTransfer(in.c, &sw);
        MemoryBlockSource source(bytes, blockSize);
        CheckedFieldReader checked;
        CheckedFieldReader_Open(&checked, &source, &tree, 0);
        Container viaTree;
        NamedContainer_CheckedReadTransfer(viaTree.c, &checked);
        EXPECT_FALSE(BinaryStreamReader_Failed(&checked));
        ExpectFilled(viaTree.c);
    }
}

TEST(NamedContainer, DuplicateKeysKeepTheFirstAndBadCountsFail) {
    Container in;
    in.c->entries.emplace(Key(1, 1), Value(1));
    WriterFixture w;
    NamedContainer_BinaryWriteTransfer(in.c, &w.writer);
    std::vector<uint8_t> bytes = w.Bytes();
    // name 4, references 4, strings 4: the entry count at 12, one entry after.
    ASSERT_EQ(At<int32_t>(bytes, 12), 1);
    // What remains after the 16 bytes of counts and the 8 bytes of tag and flag is the single
    // entry, whatever the size of its value.
    const size_t entryBytes = bytes.size() - 16 - 8;  // tag 4 (empty), flag 1 + 3
    std::vector<uint8_t> twice(bytes.begin(), bytes.begin() + 16);
    for (int copy = 0; copy < 2; ++copy) {
        std::vector<uint8_t> entry(bytes.begin() + 16, bytes.begin() + 16 + static_cast<long>(entryBytes));
        if (copy == 1) entry[24] = 99;  // the second copy's referenceA (first byte after the key)
        twice.insert(twice.end(), entry.begin(), entry.end());
    }
    twice.insert(twice.end(), bytes.end() - 8, bytes.end());
    const int32_t two = 2;
    // The count must agree with the two entries now in the stream, or the reader would take the
    // second one for the tag.
    std::memcpy(twice.data() + 12, &two, 4);
    {
        ReaderFixture r(twice);
        Container out;
        NamedContainer_BinaryReadTransfer(out.c, &r.reader);
        EXPECT_FALSE(BinaryStreamReader_Failed(&r.reader));
        ASSERT_EQ(out.c->entries.size(), 1u);
        // The second copy carries 99; 1 survives because emplace leaves an existing key alone.
        EXPECT_EQ(NamedContainer_FindEntry(out.c, Key(1, 1))->referenceA, 1);
    }
    // One count is negative; the other would need at least 24 bytes, the size of a key, for each
    // of some two billion entries.
    for (int32_t stored : {-1, 0x7FFFFFFF}) {
        SCOPED_TRACE(stored);
        std::vector<uint8_t> bad = bytes;
        std::memcpy(bad.data() + 12, &stored, 4);
        ReaderFixture r(bad);
        Container out;
        // Gives the emptiness check below something to prove: a failed read must still drop the
        // old entries.
        out.c->entries.emplace(Key(9, 9), Value(9));
        NamedContainer_BinaryReadTransfer(out.c, &r.reader);
        EXPECT_TRUE(BinaryStreamReader_Failed(&r.reader));
        EXPECT_TRUE(out.c->entries.empty());
    }
}

// Changes the id 12 alone and passes others through, handing the result back by way of the
// caller's scratch.
class TwelveRemapper final : public InstanceIdRemapper {
public:
    const int32_t* Remap(int32_t* scratch, int32_t id, uint32_t) override {
        *scratch = id == 12 ? 120 : id;
        return scratch;
    }
};

TEST(NamedContainer, RemapVisitsTheReferences) {
    Container c;
    Fill(c.c);
    TwelveRemapper remapper;
    RemapContext context;
    context.remapper = &remapper;
    context.writeBack = 1;
    context.touched = 1;
    RemapTransfer_Run<NamedContainer, NamedContainer_Transfer>(c.c, &context);
    EXPECT_EQ(c.c->references[0], 120);
    EXPECT_EQ(c.c->references[1], -4);
}

}  // namespace
}  // namespace orrery
