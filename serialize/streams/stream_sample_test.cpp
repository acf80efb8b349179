// One class through every back end: binary write, binary read, schema tree,
// checked read of the same bytes.
#include "serialize/streams/stream_sample_test_support.h"

#include <gtest/gtest.h>

#include <string>

#include "serialize/streams/stream_test_support.h"

namespace orrery {
namespace {

using namespace orrery::testing;

// The two pairs differ in both key and flag, and the values are all different, so a reader that
// mixes up elements or fields fails ExpectFilled.
void Fill(StreamSample& s) {
    s.count = 3;
    ShortString_Assign(s.name, "sample name", 11);
    for (int32_t v : {4, 5, 6}) LabeledArray_PushBack(s.values, v);
    s.target = 17;
    LabeledArray_PushBack(s.pairs, SamplePair{1, 1});
    LabeledArray_PushBack(s.pairs, SamplePair{2, 0});
    s.enabled = 1;
}

// The counts are asserted before elements are indexed, so a short array ends this check instead of
// being read past its end. The caller still carries on afterwards.
void ExpectFilled(const StreamSample& s) {
    EXPECT_EQ(s.count, 3);
    EXPECT_EQ(std::string(ShortString_CStr(s.name)), "sample name");
    ASSERT_EQ(s.values.count, 3u);
    EXPECT_EQ(s.values[2], 6);
    EXPECT_EQ(s.target, 17);
    ASSERT_EQ(s.pairs.count, 2u);
    EXPECT_EQ(s.pairs[1].key, 2);
    EXPECT_EQ(s.pairs[0].on, 1);
    EXPECT_EQ(s.enabled, 1);
}

TEST(StreamSample, EveryBackEndAgreesOnTheBytes) {
    StreamSample in;
    Fill(in);
    WriterFixture w;
    StreamSample_BinaryWrite(in, &w.writer);
    const std::vector<uint8_t> bytes = w.Bytes();
    // count 4, name 4+11+1, values 4+12, reference 12, pairs 4+2*8, enabled 1+3.
    EXPECT_EQ(bytes.size(), 4u + 16 + 16 + 12 + 20 + 4);

    // The 72 bytes are read as 18 blocks of 4, as 6 blocks of 12, and with 0 as one whole block,
    // so the same fields meet block edges in different places.
    for (uint64_t blockSize : {4u, 12u, 0u}) {
        SCOPED_TRACE(blockSize);
        ReaderFixture r(bytes, blockSize);
        StreamSample out;
        StreamSample_BinaryRead(out, &r.reader);
        ExpectFilled(out);
        EXPECT_EQ(r.Position(), static_cast<int64_t>(bytes.size()));

        // The checked reader finds fields through this tree, so the tree is filled before the read
        // and must describe exactly the layout StreamSample_BinaryWrite produced.
        SchemaTree tree;
        SchemaTreeWriter sw;
        SchemaTreeWriter_Open(&sw, &tree, 0);
        StreamSample_Schema(in, &sw);
        MemoryBlockSource source(bytes, blockSize);
        CheckedFieldReader checked;
        CheckedFieldReader_Open(&checked, &source, &tree, 0);
        StreamSample viaTree;
        StreamSample_CheckedRead(viaTree, &checked);
        ExpectFilled(viaTree);
        EXPECT_FALSE(BinaryStreamReader_Failed(&checked));
    }
}

}  // namespace
}  // namespace orrery
