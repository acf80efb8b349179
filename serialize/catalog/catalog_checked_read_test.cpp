#include "serialize/catalog/catalog_checked_read.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "serialize/catalog/catalog_schema.h"
#include "serialize/transfer/schema_tree_writer.h"
#include "serialize/streams/stream_test_support.h"

namespace orrery {
namespace {

using testing::WriterFixture;

// Channels stored by an older layout: other field order, a wider format and
// padding after each element, so the elements are looked up one by one by
// name rather than through the fixed-size fast path.
TEST(CatalogCheckedRead, ChannelsStoredInAnotherLayoutAreReadByName) {
    SchemaTree tree;
    SchemaTreeWriter w;
    SchemaTreeWriter_Open(&w, &tree, 0);
    Stream_BeginNode(&w, "Base", catalog_type::kLayoutDesc, nullptr, 0);
    SchemaTree_ArrayField(&w, "channels", catalog_type::kFixedArray, nullptr, [](SchemaTreeWriter* sw) {
        Stream_BeginNode(sw, kSchemaArrayDataName, catalog_type::kVertexChannel, nullptr, 0);
        SchemaTree_ValueNode<uint8_t>(sw, "dimension", 0);
        SchemaTree_ValueNode<uint8_t>(sw, "stream", 0);
        SchemaTree_ValueNode<int32_t>(sw, "format", 0);
        SchemaTree_ValueNode<uint8_t>(sw, "offset", 0);
        Stream_MarkAligned(sw);
        Stream_EndNode(sw);
    });
    Stream_EndNode(&w);

    WriterFixture f;
    BinaryStreamWriter_Write<int32_t>(&f.writer, 2);
    for (uint8_t i = 0; i < 2; ++i) {
        BinaryStreamWriter_Write<uint8_t>(&f.writer, static_cast<uint8_t>(4 + i));   // dimension
        BinaryStreamWriter_Write<uint8_t>(&f.writer, static_cast<uint8_t>(1 + i));   // stream
        BinaryStreamWriter_Write<int32_t>(&f.writer, 300 + i);                       // format: saturates
        BinaryStreamWriter_Write<uint8_t>(&f.writer, static_cast<uint8_t>(16 * i));  // offset
        BinaryStreamWriter_Align(&f.writer);
    }
    const std::vector<uint8_t> bytes = f.Bytes();
    for (uint64_t blockSize : {4u, 0u}) {
        SCOPED_TRACE(blockSize);
        MemoryBlockSource source(bytes, blockSize);
        CheckedFieldReader r;
        CheckedFieldReader_Open(&r, &source, &tree, 0);
        ASSERT_EQ(Stream_BeginNamedField(&r, "Base", catalog_type::kLayoutDesc, nullptr, 1), 1);
        VertexLayoutDesc desc;
        std::memset(&desc, 0xEE, sizeof desc);
        VertexLayoutDesc_CheckedRead(&desc, &r);
        Stream_AlignAfterField(&r);
        EXPECT_FALSE(BinaryStreamReader_Failed(&r));
        for (uint8_t i = 0; i < 2; ++i) {
            EXPECT_EQ(desc.channels[i].stream, 1 + i);
            EXPECT_EQ(desc.channels[i].offset, 16 * i);
            EXPECT_EQ(desc.channels[i].format, 255);
            EXPECT_EQ(desc.channels[i].dimension, 4 + i);
        }
        EXPECT_EQ(desc.channels[2].stream, 0xEE);  // past the stored count: as it was
        EXPECT_EQ(desc.streamBytes[0], 0xEE);      // not stored: as it was
    }
}

}  // namespace
}  // namespace orrery
