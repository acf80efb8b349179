/*
 * Runs the class's transfer entries on a small filled catalog and an untouched copy. The binary
 * pair must reproduce the same bytes. The checked entry must read those bytes through a schema
 * tree that names the catalog's class, and leave the copy alone when the tree names another.
 */
#include "render/catalog/pipeline_state_catalog_entries.h"

#include <gtest/gtest.h>

#include <vector>

#include "render/catalog/pipeline_state_catalog_transfer.h"
#include "serialize/transfer/schema_tree.h"
#include "serialize/streams/stream_test_support.h"

namespace orrery {
namespace {

using testing::ReaderFixture;
using testing::WriterFixture;

constexpr uint16_t kLabel = 301;

// The source's settingC of 12, its pass and its description differ from the constructed defaults,
// so a read that did nothing can be told from one that worked.
struct Catalogs {
    Catalogs() : source(PipelineStateCatalog_Create(kLabel)), copy(PipelineStateCatalog_Create(kLabel)) {
        CatalogPassEntry* entry = CatalogPassMap_Subscript(&source->passes, {5, 6});
        entry->indexA = 3;
        source->settingC = 12;
        ShortString_Assign(source->description, "entries", 7);
    }
    ~Catalogs() {
        PipelineStateCatalog_Destroy(copy);
        PipelineStateCatalog_Destroy(source);
    }
    std::vector<uint8_t> Write(PipelineStateCatalog* c) {
        WriterFixture w;
        PipelineStateCatalog_TransferEntries::BinaryWrite(c, &w.writer);
        return w.Bytes();
    }
    PipelineStateCatalog* source;
    PipelineStateCatalog* copy;
};

TEST(PipelineStateCatalogEntries, BinaryEntriesRoundTrip) {
    Catalogs c;
    const std::vector<uint8_t> bytes = c.Write(c.source);
    ReaderFixture r(bytes);
    PipelineStateCatalog_TransferEntries::BinaryRead(c.copy, &r.reader);
    EXPECT_FALSE(BinaryStreamReader_Failed(&r.reader));
    // Compares by writing the copy again, so no list of fields has to be kept here.
    EXPECT_EQ(c.Write(c.copy), bytes);
}

TEST(PipelineStateCatalogEntries, SchemaOpensTheClassNodeAndCheckedReadFindsItByName) {
    struct Case {
        const char* storedType;
        bool read;
    } cases[] = {{"PipelineStateCatalog", true}, {"SomeOtherClass", false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.storedType);
        Catalogs c;
        SchemaTree tree;
        SchemaTreeWriter w;
        SchemaTreeWriter_Open(&w, &tree, 0);
        if (k.read) {
            PipelineStateCatalog_TransferEntries::Schema(c.source, &w);
        } else {
            // Builds the class node by hand with a foreign type name; the fields beneath are the
            // same, so only the name can stop the read.
            Stream_BeginNode(&w, "Base", k.storedType, c.source, 0);
            PipelineStateCatalog_SchemaTransferFields(c.source, &w);
            Stream_EndNode(&w);
        }
        ASSERT_FALSE(tree.nodes.empty());
        EXPECT_EQ(SchemaTree_Name(tree, tree.nodes[0].fieldNameOffset), "Base");
        EXPECT_EQ(SchemaTree_Name(tree, tree.nodes[0].typeNameOffset), k.storedType);
        EXPECT_EQ(tree.nodes[0].version, 2);

        const std::vector<uint8_t> bytes = c.Write(c.source);
        MemoryBlockSource source(bytes);
        CheckedFieldReader r;
        CheckedFieldReader_Open(&r, &source, &tree, 0);
        PipelineStateCatalog_TransferEntries::Checked(c.copy, &r);
        // A node of another type is not an error: settingC stays 0 and the pass map stays empty.
        EXPECT_FALSE(BinaryStreamReader_Failed(&r));
        EXPECT_EQ(c.copy->settingC, k.read ? 12 : 0);
        EXPECT_EQ(c.copy->passes.count, k.read ? 1u : 0u);
        EXPECT_EQ(ShortString_EqualsCStr(c.copy->description, "entries"), k.read);
    }
}

}  // namespace
}  // namespace orrery
