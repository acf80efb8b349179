/*
 * Stores data under one layout, reads it back under another and checks what arrives.
 * DescribeStored builds the schema tree and WriteStored the bytes that go with it; CheckedFixture
 * joins the two through a block source and opens the reader, and ReadCurrent then pulls the fields
 * by name into a Current. The remaining tests build small trees and byte vectors by hand to reach
 * cut data, badly nested trees, out-of-range conversions, fixed-size records and odd boolean
 * bytes. The tree has to be complete before CheckedFieldReader_Open, and opened fields are closed
 * innermost first.
 */
#include "serialize/streams/checked_field_reader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "serialize/transfer/schema_tree_writer.h"
#include "serialize/streams/stream_test_support.h"

namespace orrery {
namespace {

using testing::WriterFixture;

// Serialized as 4 + 1 bytes and then aligned, so an element that starts on a 4-byte boundary takes
// 8 bytes, 3 of them padding.
struct Pair {
    int32_t a = 0;
    uint8_t flag = 0;  // padded: makes the element size vary in the tree
};

// What an older version of a class stored.
struct Stored {
    int16_t level = 0;
    float weight = 0;
    std::vector<int32_t> ids;
    std::vector<Pair> pairs;
    std::vector<int16_t> shorts;
    uint8_t mode = 0;
};

// Must name the same fields in the same order as WriteStored writes them. The reader works out
// positions from this tree alone, so a field added, moved or resized in only one of the two
// functions shifts everything stored after it.
void DescribeStored(SchemaTreeWriter* w) {
    Stream_BeginNode(w, "Base", "Thing", nullptr, 0);
    // The same number ReadCurrent puts in expectedVersion: the layouts differ although the
    // versions agree, so the differences have to be resolved from field names and types.
    SchemaTreeWriter_Current(w).version = 2;
    SchemaTree_ValueNode<int16_t>(w, "level", 0);
    SchemaTree_ValueNode<float>(w, "weight", 0);
    SchemaTree_ArrayField(w, "ids", schema_type::kVector, nullptr, SchemaTree_PlainElement<int32_t>);
    SchemaTree_ArrayField(w, "pairs", schema_type::kVector, nullptr, [](SchemaTreeWriter* sw) {
        Stream_BeginNode(sw, kSchemaArrayDataName, "Pair", nullptr, 0);
        SchemaTree_ValueNode<int32_t>(sw, "a", 0);
        SchemaTree_ValueNode<uint8_t>(sw, "flag", 0);
        // Goes with the BinaryStreamWriter_Align after each pair in WriteStored.
        Stream_MarkAligned(sw);
        Stream_EndNode(sw);
    });
    SchemaTree_ArrayField(w, "shorts", schema_type::kVector, nullptr, SchemaTree_PlainElement<int16_t>);
    SchemaTree_ValueNode<uint8_t>(w, "mode", 0);
    Stream_MarkAligned(w);
    Stream_EndNode(w);
}

// Arrays are written as an int32 element count followed by the elements, which is the count
// Stream_BeginArrayField later hands back.
std::vector<uint8_t> WriteStored(const Stored& s) {
    WriterFixture f;
    BinaryStreamWriter* w = &f.writer;
    BinaryStreamWriter_Write(w, s.level);
    BinaryStreamWriter_Write(w, s.weight);  // offset 2: unaligned, as the tree says
    BinaryStreamWriter_Write(w, static_cast<int32_t>(s.ids.size()));
    for (int32_t id : s.ids) BinaryStreamWriter_Write(w, id);
    BinaryStreamWriter_Align(w);
    BinaryStreamWriter_Write(w, static_cast<int32_t>(s.pairs.size()));
    for (const Pair& p : s.pairs) {
        BinaryStreamWriter_Write(w, p.a);
        BinaryStreamWriter_Write(w, p.flag);
        BinaryStreamWriter_Align(w);
    }
    BinaryStreamWriter_Align(w);
    BinaryStreamWriter_Write(w, static_cast<int32_t>(s.shorts.size()));
    for (int16_t v : s.shorts) BinaryStreamWriter_Write(w, v);
    BinaryStreamWriter_Align(w);
    BinaryStreamWriter_Write(w, s.mode);
    BinaryStreamWriter_Align(w);
    return f.Bytes();
}

// The underlying type has to stay 4 bytes wide, because CheckedFieldReader_ReadEnum asserts that
// size and copies the value through an int32_t.
enum class Mode : int32_t { kOff = 0, kOn = 1, kUnset = 77 };

// The running code's layout: other order, wider types, a new field.
struct Current {
    // The starting values here and below differ from what the tests store, so a field the reader
    // never wrote shows up in the comparison.
    Mode mode = Mode::kUnset;
    int32_t level = -1;
    double weight = -1;
    int32_t added = 42;  // not stored: keeps its value
    // Starts with two elements, so the tests can tell a replaced array from an untouched one: a
    // stored empty array must clear it, while a refused count must leave it alone.
    std::vector<int32_t> ids = {9, 9};
    std::vector<Pair> pairs;
    std::vector<int32_t> shorts;  // stored as int16: converted per element
};

// Builds the resize and element callbacks for CheckedFieldReader_ReadArrayWith. Both capture the
// vector by reference, so it must outlive them, and pointers from the second hold only until the
// next resize. The count must not be negative, since the cast to size_t would make it huge;
// ReadArrayWith calls resize only after Stream_BeginArrayField has accepted the count.
template <class T>
auto VectorOps(std::vector<T>& v) {
    // assign, unlike resize, also resets the elements already there: {9, 9} with n = 3 becomes {0,
    // 0, 0}, so no old value can pass for one that was read.
    return std::make_tuple([&v](int32_t n) { v.assign(static_cast<size_t>(n), T{}); },
                           [&v](int32_t i) { return &v[static_cast<size_t>(i)]; });
}

// Element routine for a record: it expects the cursor to stand on one Pair and looks up that
// element's own fields, so it doesn't depend on how the array loop got there.
void ReadPair(Pair* p, CheckedFieldReader* r) {
    CheckedFieldReader_ReadValue(r, "a", &p->a);
    CheckedFieldReader_ReadValue(r, "flag", &p->flag);
}

// Cursor positions around the read of "ids". They stay -1 when ReadCurrent returns before reaching
// that array.
struct Probe {
    int64_t dataPositionBefore = -1;
    int64_t dataPositionAfter = -1;
};

// Reads in the running code's order, not the stored one: "mode" is stored last and read first.
// That works because lookups go by name. Arrays are opened, read and closed one at a time inside
// the still open "Base" field, which the last call closes.
void ReadCurrent(CheckedFieldReader* r, Current* c, Probe* probe = nullptr) {
    ConversionRoutine conversion = nullptr;
    int32_t status = Stream_BeginNamedField(r, "Base", "Thing", &conversion, 1);
    if (status <= 0) return;
    r->treeCursor->expectedVersion = 2;
    // The scratch inside ReadEnum is loaded from the field first, so if nothing is read the old
    // value is written back and mode stays kUnset.
    CheckedFieldReader_ReadEnum(r, "mode", &c->mode);
    CheckedFieldReader_ReadValue(r, "weight", &c->weight);
    CheckedFieldReader_ReadValue(r, "level", &c->level);
    CheckedFieldReader_ReadValue(r, "added", &c->added);
    {
        auto [resize, element] = VectorOps(c->ids);
        if (probe != nullptr) probe->dataPositionBefore = r->treeCursor->dataPosition;
        // Stored and requested element types agree and the size is fixed, so the data child
        // answers 2 and ReadDirect4 runs at base, base + 4, base + 8 and so on.
        CheckedFieldReader_ReadArrayWith(r, "ids", schema_type::kVector, schema_type::kInt32, 0,
                                         static_cast<int32_t>(c->ids.size()), resize, element,
                                         CheckedFieldReader_ReadDirect4);
        if (probe != nullptr) probe->dataPositionAfter = r->treeCursor->dataPosition;
    }
    {
        auto [resize, element] = VectorOps(c->pairs);
        CheckedFieldReader_ReadArrayWith(r, "pairs", schema_type::kVector, "Pair", 1,
                                         static_cast<int32_t>(c->pairs.size()), resize, element, ReadPair);
    }
    {
        auto [resize, element] = VectorOps(c->shorts);
        // Elements are stored as int16, so the data child answers with a negative status and each
        // element goes through the conversion, not ReadDirect4. A 4-byte read would merge
        // neighbours: the stored -1, 2 are the bytes FF FF 02 00, which would come out as 196607.
        CheckedFieldReader_ReadArrayWith(r, "shorts", schema_type::kVector, schema_type::kInt32, 0,
                                         static_cast<int32_t>(c->shorts.size()), resize, element,
                                         CheckedFieldReader_ReadDirect4);
    }
    Stream_AlignAfterField(r);
}

// Declaration order matters. Members are initialised from top to bottom, so bytes must precede
// source, which is built from it; they are destroyed in reverse, so the reader goes before the
// source and tree it was opened over.
struct CheckedFixture {
    CheckedFixture(const Stored& s, uint64_t blockSize) : bytes(WriteStored(s)), source(bytes, blockSize) {
        SchemaTreeWriter w;
        SchemaTreeWriter_Open(&w, &tree, 0);
        // Must come before the open call, which checks the nesting of the finished tree.
        DescribeStored(&w);
        CheckedFieldReader_Open(&reader, &source, &tree, 0);
    }
    SchemaTree tree;
    std::vector<uint8_t> bytes;
    MemoryBlockSource source;
    CheckedFieldReader reader;
};

TEST(CheckedFieldReader, ReadsDifferingLayoutByNameAndType) {
    Stored s;
    s.level = -300;
    s.weight = 1.5f;
    s.ids = {10, 20, 30};
    s.pairs = {{1, 1}, {2, 0}, {3, 1}};
    s.shorts = {-1, 2, -3};
    s.mode = 1;
    // With blocks of 4, the float at offset 2 covers bytes 2 to 5 and straddles a block boundary,
    // so values split between blocks are covered too.
    for (uint64_t blockSize : {4u, 8u, 0u}) {
        SCOPED_TRACE(blockSize);
        CheckedFixture f(s, blockSize);
        Current c;
        Probe probe;
        ReadCurrent(&f.reader, &c, &probe);
        EXPECT_FALSE(BinaryStreamReader_Failed(&f.reader));
        // uint8 stored, enum read: through the scratch and the conversion.
        EXPECT_EQ(c.mode, Mode::kOn);
        EXPECT_EQ(c.level, -300);
        EXPECT_EQ(c.weight, 1.5);
        EXPECT_EQ(c.added, 42);
        EXPECT_EQ(c.ids, (std::vector<int32_t>{10, 20, 30}));
        // The fixed-size fast path leaves the data position where it was.
        EXPECT_EQ(probe.dataPositionAfter, probe.dataPositionBefore);
        // An ASSERT, because the next lines index into the vector. Reading pairs[2] correctly also
        // shows that the padding of the two elements before it was stepped over.
        ASSERT_EQ(c.pairs.size(), 3u);
        EXPECT_EQ(c.pairs[1].a, 2);
        EXPECT_EQ(c.pairs[2].flag, 1);
        EXPECT_EQ(c.shorts, (std::vector<int32_t>{-1, 2, -3}));
        // Empty frames and a null array position show that begin and end calls balanced, including
        // the data child probe that ReadArrayElements opens and closes before it reads elements by
        // name.
        EXPECT_TRUE(f.reader.frames.empty());
        EXPECT_EQ(f.reader.currentArrayPosition, nullptr);
        EXPECT_EQ(f.reader.arrayPositions.count, 0u);
    }
}

TEST(CheckedFieldReader, StatusesOfTheDataChild) {
    Stored s;
    s.ids = {5};
    s.pairs = {{7, 1}};
    s.shorts = {4};
    CheckedFixture f(s, 0);
    CheckedFieldReader* r = &f.reader;
    ASSERT_EQ(Stream_BeginNamedField(r, "Base", "Thing", nullptr, 1), 1);
    struct Case {
        const char* array;
        const char* elementType;
        int32_t expected;
    };
    const Case cases[] = {
        {"ids", schema_type::kInt32, 2},      // fixed size: fast path
        {"pairs", "Pair", 1},                 // padded records: by name
        {"shorts", schema_type::kInt32, -1},  // another type: convert
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.array);
        // A value no stored count can have here, so the check for 1 proves that the call wrote it.
        int32_t count = -5;
        ASSERT_TRUE(Stream_BeginArrayField(r, c.array, schema_type::kVector, &count));
        EXPECT_EQ(count, 1);
        ConversionRoutine conversion = nullptr;
        EXPECT_EQ(Stream_BeginNamedField(r, kSchemaArrayDataName, c.elementType, &conversion, 0), c.expected);
        EXPECT_EQ(conversion != nullptr, c.expected < 0);
        // Closing runs inside out: first the data child, then the array position, then the array
        // field itself.
        Stream_AlignAfterField(r);
        CheckedFieldReader_PopArrayPosition(r);
        Stream_AlignAfterField(r);
    }
    EXPECT_EQ(Stream_BeginNamedField(r, "missing", schema_type::kInt32, nullptr, 0), 0);
    int32_t count = 0;
    // A false return has opened nothing and pushed nothing, so the single end call below closes
    // "Base" and no other field.
    EXPECT_FALSE(Stream_BeginArrayField(r, "missing", schema_type::kVector, &count));
    Stream_AlignAfterField(r);
    EXPECT_TRUE(r->frames.empty());
}

TEST(CheckedFieldReader, EmptyStoredArrayResizesToZero) {
    Stored s;  // every array empty
    CheckedFixture f(s, 0);
    Current c;
    // A stored count of 0 still reaches resize(0), which clears the initial {9, 9}; only the
    // element loop is skipped. An array that isn't stored at all would have kept its contents.
    ReadCurrent(&f.reader, &c);
    EXPECT_TRUE(c.ids.empty());
    EXPECT_FALSE(BinaryStreamReader_Failed(&f.reader));
}

// Damaged data under a sound tree: counts that are negative or larger than
// the data, and data cut short.
TEST(CheckedFieldReader, BadCountsAndTruncationFailCleanly) {
    Stored s;
    s.ids = {1, 2};
    s.shorts = {3};
    const std::vector<uint8_t> good = WriteStored(s);
    // level(2) weight(4) pad(2) ids count at 8.
    struct Case {
        const char* what;
        int32_t idsCount;
        size_t truncateTo;
    };
    const Case cases[] = {
        {"negative count", -1, good.size()},
        {"count past the data", 1000000, good.size()},
        {"truncated", 2, 14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy per case, so the damage of one case does not carry over into the next.
        std::vector<uint8_t> bytes = good;
        std::memcpy(bytes.data() + 8, &c.idsCount, 4);
        bytes.resize(c.truncateTo);
        SchemaTree tree;
        SchemaTreeWriter w;
        SchemaTreeWriter_Open(&w, &tree, 0);
        DescribeStored(&w);
        MemoryBlockSource source(bytes, 4);
        CheckedFieldReader reader;
        CheckedFieldReader_Open(&reader, &source, &tree, 0);
        Current cur;
        // "mode" is read first but stored after the arrays, and its position depends on their
        // counts, so the bad count already matters before "ids" itself is read.
        ReadCurrent(&reader, &cur);
        EXPECT_TRUE(BinaryStreamReader_Failed(&reader));
        // A refused array returns before resize, which leaves the two initial elements in place.
        EXPECT_LE(cur.ids.size(), 2u);  // never sized from the bad count
        EXPECT_EQ(reader.arrayPositions.count, 0u);
    }
}

// Data cut inside the padding after a field: the field's aligned end lies
// past the data, so every later field is looked up past the end. That fails
// the stream instead of reading on with the later fields taken for missing
// (the stored field the running code no longer reads is stepped over).
TEST(CheckedFieldReader, DataCutInsideAFieldsPaddingFailsTheStream) {
    SchemaTree tree;
    SchemaTreeWriter w;
    SchemaTreeWriter_Open(&w, &tree, 0);
    Stream_BeginNode(&w, "Base", "Thing", nullptr, 0);
    SchemaTree_ValueNode<uint8_t>(&w, "flag", 0);
    Stream_MarkAligned(&w);
    SchemaTree_ValueNode<int32_t>(&w, "dropped", 0);
    SchemaTree_ValueNode<int32_t>(&w, "later", 0);
    Stream_EndNode(&w);
    // flag = 1 at offset 0 with padding up to 4, dropped = 7 at 4, later = 42 at 8.
    const std::vector<uint8_t> whole = {0x01, 0, 0, 0, 0x07, 0, 0, 0, 0x2A, 0, 0, 0};
    // Only the full 12 bytes may succeed. Size 8 holds flag and dropped complete, yet later would
    // start exactly at the end of the data; size 4 ends right after the flag's padding.
    struct Case {
        size_t size;
        bool fails;
    };
    // 1 to 3: inside the flag's padding; then inside the dropped and the later field.
    const Case cases[] = {{12, false}, {11, true}, {8, true}, {6, true},
                          {4, true},   {3, true},  {2, true}, {1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        std::vector<uint8_t> bytes(whole.begin(), whole.begin() + static_cast<long>(c.size));
        MemoryBlockSource source(bytes, 4);
        CheckedFieldReader reader;
        CheckedFieldReader_Open(&reader, &source, &tree, 0);
        uint8_t flag = 0;
        int32_t later = -1;
        // Expected to succeed even with a single byte of data: opening the root is a match in the
        // tree, and the shortage shows only when the fields inside are read.
        ASSERT_EQ(Stream_BeginNamedField(&reader, "Base", "Thing", nullptr, 1), 1);
        CheckedFieldReader_ReadValue(&reader, "flag", &flag);
        CheckedFieldReader_ReadValue(&reader, "later", &later);
        Stream_AlignAfterField(&reader);
        EXPECT_EQ(BinaryStreamReader_Failed(&reader), c.fails);
        if (!c.fails) {
            EXPECT_EQ(flag, 1);
            EXPECT_EQ(later, 42);
        }
    }
}

TEST(CheckedFieldReader, TreesThatDoNotNestAreRefused) {
    struct Case {
        const char* what;
        std::vector<uint8_t> depths;
    };
    const Case cases[] = {
        {"empty", {}},
        {"root not at depth 0", {1, 2}},
        {"skips a level", {0, 2}},
        {"second root", {0, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SchemaTree tree;
        std::vector<SchemaNode> nodes;
        // Only the depth varies between nodes, so the depth sequence alone decides whether the
        // tree is refused.
        for (uint8_t d : c.depths) nodes.push_back(SchemaNode{1, d, 0, 0, 0, 4, 0, 0, 0});
        SchemaTree_Assign(&tree, nodes.data(), nodes.size(), "x", 2);
        std::vector<uint8_t> data(16, 0);
        MemoryBlockSource source(data);
        CheckedFieldReader reader;
        CheckedFieldReader_Open(&reader, &source, &tree, 0);
        EXPECT_TRUE(BinaryStreamReader_Failed(&reader));
        // A refused reader answers 0, the status for an absent field, so callers skip the field
        // and owe no end call.
        EXPECT_EQ(Stream_BeginNamedField(&reader, "x", "x", nullptr, 0), 0);
    }
}

// Each value lies outside what its destination can hold. Plain truncation would turn 2^40 into 0
// and -5 into 65531; the expected results are the nearest limits, 2147483647 and 0. NaN has no
// nearest limit and becomes 0, which differs from the initial 7.
TEST(CheckedFieldReader, ConversionsSaturateInsteadOfWrapping) {
    SchemaTree tree;
    SchemaTreeWriter w;
    SchemaTreeWriter_Open(&w, &tree, 0);
    Stream_BeginNode(&w, "Base", "T", nullptr, 0);
    SchemaTree_ValueNode<int64_t>(&w, "big", 0);
    SchemaTree_ValueNode<float>(&w, "nan", 0);
    SchemaTree_ValueNode<int32_t>(&w, "negative", 0);
    Stream_EndNode(&w);
    WriterFixture f;
    BinaryStreamWriter_Write<int64_t>(&f.writer, int64_t{1} << 40);
    BinaryStreamWriter_Write<float>(&f.writer, std::numeric_limits<float>::quiet_NaN());
    BinaryStreamWriter_Write<int32_t>(&f.writer, -5);
    std::vector<uint8_t> bytes = f.Bytes();
    MemoryBlockSource source(bytes);
    CheckedFieldReader r;
    CheckedFieldReader_Open(&r, &source, &tree, 0);
    ASSERT_EQ(Stream_BeginNamedField(&r, "Base", "T", nullptr, 1), 1);
    int32_t big = 0, nan = 7;
    uint16_t negative = 9;
    CheckedFieldReader_ReadValue(&r, "big", &big);
    CheckedFieldReader_ReadValue(&r, "nan", &nan);
    CheckedFieldReader_ReadValue(&r, "negative", &negative);
    EXPECT_EQ(big, INT32_MAX);
    EXPECT_EQ(nan, 0);
    EXPECT_EQ(negative, 0);
}

}  // namespace
}  // namespace orrery

namespace orrery {
namespace {

// Two int32 fields and no padding make every stored element 8 bytes, which is what lets the data
// child answer 2, unlike Pair.
struct Vec2 {
    int32_t x = 0;
    int32_t y = 0;
};

// Records of fixed size take the fast path: each element's fields are found
// by name at base + i * size.
TEST(CheckedFieldReader, FixedSizeRecordElementsUseTheFastPath) {
    SchemaTree tree;
    SchemaTreeWriter w;
    SchemaTreeWriter_Open(&w, &tree, 0);
    Stream_BeginNode(&w, "Base", "Path", nullptr, 0);
    SchemaTree_ArrayField(&w, "points", schema_type::kVector, nullptr, [](SchemaTreeWriter* sw) {
        Stream_BeginNode(sw, kSchemaArrayDataName, "Vec2", nullptr, 0);
        SchemaTree_ValueNode<int32_t>(sw, "x", 0);
        SchemaTree_ValueNode<int32_t>(sw, "y", 0);
        Stream_EndNode(sw);
    });
    SchemaTree_ValueNode<int32_t>(&w, "after", 0);
    Stream_EndNode(&w);

    WriterFixture f;
    BinaryStreamWriter_Write<int32_t>(&f.writer, 3);
    // Writes (10, -1), (20, -2), (30, -3) after the 4-byte count. Element 2 therefore starts at 4
    // + 2 * 8 = 20, and "after" follows at 28.
    for (int32_t i = 1; i <= 3; ++i) {
        BinaryStreamWriter_Write<int32_t>(&f.writer, i * 10);
        BinaryStreamWriter_Write<int32_t>(&f.writer, -i);
    }
    BinaryStreamWriter_Write<int32_t>(&f.writer, 99);
    std::vector<uint8_t> bytes = f.Bytes();
    MemoryBlockSource source(bytes, 8);
    CheckedFieldReader r;
    CheckedFieldReader_Open(&r, &source, &tree, 0);
    ASSERT_EQ(Stream_BeginNamedField(&r, "Base", "Path", nullptr, 1), 1);
    std::vector<Vec2> points;
    int32_t statusOfData = 0;
    {
        int32_t count = 0;
        // Opens the array just to record the data child's status, then closes it again.
        // ReadArrayWith below opens the same field a second time, so a lookup must be able to
        // return to a field already passed.
        ASSERT_TRUE(Stream_BeginArrayField(&r, "points", schema_type::kVector, &count));
        statusOfData = Stream_BeginNamedField(&r, kSchemaArrayDataName, "Vec2", nullptr, 1);
        Stream_AlignAfterField(&r);
        CheckedFieldReader_PopArrayPosition(&r);
        Stream_AlignAfterField(&r);
    }
    EXPECT_EQ(statusOfData, 2);
    CheckedFieldReader_ReadArrayWith(
        &r, "points", schema_type::kVector, "Vec2", 1, 0,
        [&](int32_t n) { points.resize(static_cast<size_t>(n)); },
        [&](int32_t i) { return &points[static_cast<size_t>(i)]; },
        [](Vec2* p, CheckedFieldReader* reader) {
            CheckedFieldReader_ReadValue(reader, "y", &p->y);  // out of stored order
            CheckedFieldReader_ReadValue(reader, "x", &p->x);
        });
    int32_t after = 0;
    // Finding 99 here shows that the cursor was restored after the element loop and that the whole
    // array was stepped over.
    CheckedFieldReader_ReadValue(&r, "after", &after);
    Stream_AlignAfterField(&r);
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(points[2].x, 30);
    EXPECT_EQ(points[2].y, -3);
    EXPECT_EQ(points[0].x, 10);
    EXPECT_EQ(after, 99);
    EXPECT_FALSE(BinaryStreamReader_Failed(&r));
}

// A stored boolean may hold any byte; the bool read gets only whether it is set.
TEST(CheckedFieldReader, StoredBooleanBytesAreNormalised) {
    SchemaTree tree;
    SchemaTreeWriter w;
    SchemaTreeWriter_Open(&w, &tree, 0);
    Stream_BeginNode(&w, "Base", "Flags", nullptr, 0);
    SchemaTree_ValueNode<bool>(&w, "a", 0);
    SchemaTree_ValueNode<bool>(&w, "b", 0);
    SchemaTree_ValueNode<bool>(&w, "c", 0);
    Stream_EndNode(&w);
    std::vector<uint8_t> bytes = {0x02, 0x00, 0xFF, 0x00};
    for (uint64_t blockSize : {4u, 0u}) {
        SCOPED_TRACE(blockSize);
        MemoryBlockSource source(bytes, blockSize);
        CheckedFieldReader r;
        CheckedFieldReader_Open(&r, &source, &tree, 0);
        ASSERT_EQ(Stream_BeginNamedField(&r, "Base", "Flags", nullptr, 1), 1);
        // Each flag starts as the opposite of its expected result, so a read that wrote nothing
        // would fail the check.
        bool flags[3] = {false, true, false};
        CheckedFieldReader_ReadValue(&r, "a", &flags[0]);
        CheckedFieldReader_ReadValue(&r, "b", &flags[1]);
        CheckedFieldReader_ReadValue(&r, "c", &flags[2]);
        Stream_AlignAfterField(&r);
        EXPECT_FALSE(BinaryStreamReader_Failed(&r));
        // The bytes are compared instead of the bools, since a bool holding 2 or 0xFF could still
        // test as true and hide a raw copy. Stored 0x02 and 0xFF must both arrive as exactly 1.
        uint8_t raw[3];
        std::memcpy(raw, flags, 3);
        EXPECT_EQ(raw[0], 1);
        EXPECT_EQ(raw[1], 0);
        EXPECT_EQ(raw[2], 1);
    }
}

}  // namespace
}  // namespace orrery
