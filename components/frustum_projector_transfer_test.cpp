#include "components/frustum_projector.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "serialize/base_component_transfer.h"
#include "serialize/stream_test_support.h"
#include "serialize/type_field_alias.h"

namespace orrery {
namespace {

using namespace orrery::testing;

void Fill(FrustumProjector& p) {
    p.nearClip = 0.5f;
    p.farClip = 50.0f;
    p.fieldOfView = 45.0f;
    p.aspectRatio = 2.0f;
    p.orthographic = true;
    p.orthographicSize = 3.0f;
    p.ignoreLayers = 0x0F0F;
}

template <class Body>
void ReadChecked(const std::vector<uint8_t>& bytes, const SchemaTree& tree, Body&& body) {
    MemoryBlockSource source(bytes);
    CheckedFieldReader checked;
    CheckedFieldReader_Open(&checked, &source, &tree, kStreamFlagSkipOwner);
    ASSERT_GT(Stream_BeginNamedField(&checked, "Base", kFrustumProjectorTypeName, nullptr, 1), 0);
    body(&checked);
    Stream_AlignAfterField(&checked);
    EXPECT_FALSE(BinaryStreamReader_Failed(&checked));
}

TEST(FrustumProjectorTransfer, DefaultsAndBinaryForm) {
    FrustumProjector p(42);
    EXPECT_EQ(p.nearClip, 0.1f);
    EXPECT_EQ(p.farClip, 100.0f);
    EXPECT_EQ(p.fieldOfView, 60.0f);
    EXPECT_EQ(p.orthographicSize, 10.0f);
    EXPECT_FALSE(p.orthographic);
    Fill(p);
    WriterFixture w(kStreamFlagSkipOwner);
    FrustumProjector_BinaryWrite(&p, &w.writer);
    const std::vector<uint8_t> bytes = w.Bytes();
    ASSERT_EQ(bytes.size(), 4u + 40u);
    EXPECT_EQ(bytes[4 + 16], 1);  // orthographic, then three zero bytes
    EXPECT_EQ(bytes[4 + 17] | bytes[4 + 18] | bytes[4 + 19], 0);
    uint32_t mask;
    std::memcpy(&mask, bytes.data() + 4 + 36, 4);
    EXPECT_EQ(mask, 0x0F0Fu);

    FrustumProjector copy(42);
    ReaderFixture r(bytes, 0, kStreamFlagSkipOwner);
    FrustumProjector_BinaryRead(&copy, &r.reader);
    EXPECT_FALSE(BinaryStreamReader_Failed(&r.reader));
    EXPECT_TRUE(copy.orthographic);
    EXPECT_EQ(copy.orthographicSize, 3.0f);
    EXPECT_EQ(copy.ignoreLayers, 0x0F0Fu);
}

TEST(FrustumProjectorTransfer, CheckedReadRoundTrip) {
    FrustumProjector p(42);
    Fill(p);
    SchemaTree tree;
    SchemaTreeWriter sw;
    SchemaTreeWriter_Open(&sw, &tree, kStreamFlagSkipOwner);
    Stream_BeginNode(&sw, "Base", kFrustumProjectorTypeName, &p, 0);
    FrustumProjector_SchemaTransfer(&p, &sw);
    Stream_EndNode(&sw);
    WriterFixture w(kStreamFlagSkipOwner);
    FrustumProjector_BinaryWrite(&p, &w.writer);
    FrustumProjector copy(42);
    ReadChecked(w.Bytes(), tree, [&](CheckedFieldReader* r) { FrustumProjector_CheckedRead(&copy, r); });
    EXPECT_TRUE(copy.orthographic);
    EXPECT_EQ(copy.fieldOfView, 45.0f);
    EXPECT_EQ(copy.ignoreLayers, 0x0F0Fu);
}

// Data stored under the older names, without the mask: the older names are
// found only once registered, and the mask keeps its value.
TEST(FrustumProjectorTransfer, OlderFieldNamesThroughTheAliases) {
    FrustumProjector p(42);
    SchemaTree tree;
    SchemaTreeWriter sw;
    SchemaTreeWriter_Open(&sw, &tree, kStreamFlagSkipOwner);
    Stream_BeginNode(&sw, "Base", kFrustumProjectorTypeName, &p, 0);
    BaseComponent_SchemaTreeTransfer(&p, &sw);
    Stream_BeginNode(&sw, kFrustumProjectorOlderOrthographicName, schema_type::kBool, &p.orthographic, 0);
    SchemaTreeWriter_Current(&sw).byteSize = 1;
    Stream_EndNode(&sw);
    Stream_MarkAligned(&sw);
    SchemaTree_ValueNode(&sw, kFrustumProjectorOlderOrthographicSizeName, 0.0f);
    Stream_EndNode(&sw);
    WriterFixture w(kStreamFlagSkipOwner);
    BinaryStreamWriter_Write(&w.writer, uint8_t{1});  // enabled
    BinaryStreamWriter_Align(&w.writer);
    BinaryStreamWriter_Write(&w.writer, uint8_t{1});  // orthographic
    BinaryStreamWriter_Align(&w.writer);
    BinaryStreamWriter_Write(&w.writer, 7.5f);
    const std::vector<uint8_t> bytes = w.Bytes();

    FrustumProjector before(42);
    ReadChecked(bytes, tree, [&](CheckedFieldReader* r) { FrustumProjector_CheckedRead(&before, r); });
    EXPECT_FALSE(before.orthographic);
    EXPECT_EQ(before.orthographicSize, 10.0f);

    FrustumProjector_RegisterAliases();
    FrustumProjector copy(42);
    copy.ignoreLayers = 0xAB;
    ReadChecked(bytes, tree, [&](CheckedFieldReader* r) { FrustumProjector_CheckedRead(&copy, r); });
    EXPECT_TRUE(copy.orthographic);
    EXPECT_EQ(copy.orthographicSize, 7.5f);
    EXPECT_EQ(copy.ignoreLayers, 0xABu);
    EXPECT_EQ(copy.nearClip, 0.1f);
    TypeFieldAlias_Clear();
}

}  // namespace
}  // namespace orrery
