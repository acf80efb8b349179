#include "serialize/classes/tag_layer_registry_transfer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "serialize/streams/stream_test_support.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

using testing::ReaderFixture;
using testing::WriterFixture;

void WriteList(BinaryStreamWriter* w, const std::vector<std::string>& names) {
    BinaryStreamWriter_Write(w, static_cast<int32_t>(names.size()));
    for (const std::string& n : names) {
        ShortString s;
        ShortString_Assign(s, n.data(), n.size());
        BinaryStreamWriter_WriteString(w, s);
        ShortString_Destroy(s);
    }
}

struct Stored {
    std::vector<std::string> tags, layers;
    std::vector<std::pair<std::string, int32_t>> orderLayers;
    std::vector<std::string> bits;
};

std::vector<uint8_t> Write(const Stored& s) {
    WriterFixture f;
    WriteList(&f.writer, s.tags);
    WriteList(&f.writer, s.layers);
    BinaryStreamWriter_Write(&f.writer, static_cast<int32_t>(s.orderLayers.size()));
    for (const auto& [name, id] : s.orderLayers) {
        ShortString n;
        ShortString_Assign(n, name.data(), name.size());
        BinaryStreamWriter_WriteString(&f.writer, n);
        ShortString_Destroy(n);
        BinaryStreamWriter_Write(&f.writer, id);
    }
    WriteList(&f.writer, s.bits);
    return f.Bytes();
}

std::string Text(const ShortString& s) { return std::string(ShortString_CStr(s), ShortString_Size(s)); }

class TagLayerTransferTest : public ::testing::Test {
protected:
    void SetUp() override { registry_ = TagLayerRegistry_Create(305); }
    void TearDown() override { TagLayerRegistry_Destroy(registry_, 1); }
    void Load(const std::vector<uint8_t>& bytes) {
        ReaderFixture r(bytes, 8);
        TagLayerRegistry_BinaryReadTransfer(registry_, &r.reader);
        failed_ = BinaryStreamReader_Failed(&r.reader);
    }
    TagLayerRegistry* registry_ = nullptr;
    bool failed_ = false;
};

TEST_F(TagLayerTransferTest, StoredTagsGetIdsFrom20000) {
    LogCapture capture;
    Load(Write({{"x", "y", "x"}, {}, {}, {}}));
    EXPECT_EQ(capture.Count(), 1u);
    ShortString x;
    ShortString_Assign(x, "x", 1);
    EXPECT_EQ(TagLayerRegistry_FindTagId(registry_, x), 20000);
    ShortString_Destroy(x);
    EXPECT_EQ(TagLayerRegistry_TagName(registry_, 20001), "y");
    EXPECT_EQ(TagLayerRegistry_TagName(registry_, 20002), "x");
    EXPECT_FALSE(failed_);
}

// What the registry writes reads back as the same registry and is written
// again byte for byte: stored tags, the layer names, the order layers and
// the bit names.
TEST_F(TagLayerTransferTest, WhatTheRegistryWritesReadsBackTheSame) {
    Load(Write({{"enemy", "pickup"}, {"", "", "", "water", "", "", "ground"}, {{"Default", 0}, {"front", 7}},
                {"", "first"}}));
    ASSERT_FALSE(failed_);
    WriterFixture written;
    TagLayerRegistry_BinaryWriteTransfer(registry_, &written.writer);
    TagLayerRegistry* copy = TagLayerRegistry_Create(305);
    ReaderFixture r(written.Bytes(), 8);
    TagLayerRegistry_BinaryReadTransfer(copy, &r.reader);
    EXPECT_FALSE(BinaryStreamReader_Failed(&r.reader));
    EXPECT_EQ(TagLayerRegistry_TagName(copy, 20001), "pickup");
    EXPECT_EQ(Text(TagLayerRegistry_LayerName(copy, 3)), "water");
    EXPECT_EQ(Text(TagLayerRegistry_LayerName(copy, 6)), "ground");
    ASSERT_EQ(copy->orderLayers.count, 2u);
    EXPECT_EQ(Text(copy->orderLayers[1].name), "front");
    EXPECT_EQ(copy->orderLayers[1].id, 7);
    ASSERT_EQ(copy->bitNames.count, 2u);
    EXPECT_EQ(Text(copy->bitNames[1]), "first");
    WriterFixture again;
    TagLayerRegistry_BinaryWriteTransfer(copy, &again.writer);
    EXPECT_EQ(again.Bytes(), written.Bytes());
    TagLayerRegistry_Destroy(copy, 1);
}

TEST_F(TagLayerTransferTest, OnlyLayers3And6To31TakeStoredNames) {
    std::vector<std::string> layers;
    for (int i = 0; i < 40; ++i) layers.push_back("L" + std::to_string(i));
    Load(Write({{}, layers, {}, {}}));
    for (uint32_t i = 0; i < 32; ++i) {
        const std::string name = Text(TagLayerRegistry_LayerName(registry_, i));
        if (i == 3 || i >= 6)
            EXPECT_EQ(name, "L" + std::to_string(i));
        else
            EXPECT_NE(name.rfind("L", 0), 0u) << i;  // the program's own names stay
    }
    Load(Write({{}, {"a", "b", "c"}, {}, {}}));
    EXPECT_TRUE(ShortString_IsEmpty(TagLayerRegistry_LayerName(registry_, 3)));
}

TEST_F(TagLayerTransferTest, OrderLayersGetTheirDefaultEntry) {
    Load(Write({{}, {}, {{"seven", 7}, {"nine", 9}}, {}}));
    ASSERT_EQ(registry_->orderLayers.count, 3u);
    EXPECT_EQ(registry_->defaultOrderLayerIndex, 0);
    EXPECT_EQ(TagLayerRegistry_OrderValueFromId(registry_, 7), 1);

    Load(Write({{}, {}, {{"seven", 7}, {"zero", 0}, {"nine", 9}}, {}}));
    EXPECT_EQ(registry_->defaultOrderLayerIndex, 1);
    EXPECT_EQ(TagLayerRegistry_OrderValueFromId(registry_, 7), -1);
    EXPECT_EQ(TagLayerRegistry_OrderValueFromId(registry_, 9), 1);
    EXPECT_EQ(TagLayerRegistry_OrderLayerNameFromValue(registry_, 5), "<unknown layer>");
    EXPECT_EQ(TagLayerRegistry_OrderLayerIdFromValue(registry_, 5), 0);
}

TEST_F(TagLayerTransferTest, BitNamesAlwaysStartWithTheDefault) {
    for (const std::vector<std::string>& bits :
         {std::vector<std::string>{}, std::vector<std::string>{"only"}, std::vector<std::string>{"a", "b"}}) {
        Load(Write({{}, {}, {}, bits}));
        ASSERT_EQ(registry_->bitNames.count, std::max<size_t>(1, bits.size()));
        EXPECT_EQ(Text(registry_->bitNames[0]), "Default");
    }
    EXPECT_EQ(Text(registry_->bitNames[1]), "b");
}

TEST_F(TagLayerTransferTest, OversizedStoredCountsFailWithoutAllocating) {
    for (int32_t count : {-1, 1000000, INT32_MAX}) {
        SCOPED_TRACE(count);
        std::vector<uint8_t> bytes = Write({{"a"}, {}, {}, {}});
        std::memcpy(bytes.data(), &count, 4);
        Load(bytes);
        EXPECT_TRUE(failed_);
        // Defaults stand; invariants hold.
        ShortString untagged;
        ShortString_Assign(untagged, "Untagged", 8);
        EXPECT_EQ(TagLayerRegistry_FindTagId(registry_, untagged), 0);
        ShortString_Destroy(untagged);
        ASSERT_GE(registry_->orderLayers.count, 1u);
        EXPECT_EQ(registry_->orderLayers[static_cast<size_t>(registry_->defaultOrderLayerIndex)].id, 0);
        EXPECT_EQ(registry_->bitNames.count, 1u);
    }
}

TEST_F(TagLayerTransferTest, SchemaDescribesFourListsUnderVersion3) {
    SchemaTree tree;
    SchemaTreeWriter w;
    SchemaTreeWriter_Open(&w, &tree, 0);
    TagLayerRegistry_SchemaTreeTransfer(registry_, &w);
    EXPECT_EQ(tree.nodes[0].version, 3);
    int lists = 0;
    for (const SchemaNode& n : tree.nodes) lists += n.depth == 1;
    EXPECT_EQ(lists, 4);
}

}  // namespace
}  // namespace orrery
