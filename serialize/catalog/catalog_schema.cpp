/*
 * Builds the part of a schema tree that describes the catalog's strings, maps and state key sets.
 * The helpers open a node, add its children and close it again, all through one writer whose
 * current node is shared state, so begin and end calls must balance. The nodes describe types
 * rather than contents: elements come from static scratch values, and an empty map or set yields
 * the same nodes as a full one.
 */
#include "serialize/catalog/catalog_schema.h"

#include "serialize/transfer/object_ref_field.h"
#include "serialize/transfer/object_reference_transfer.h"
#include "serialize/transfer/schema_tree.h"

namespace orrery {
namespace {

// A counted field: field node, array node with its size child and one data
// child, array size -1; the alignment mark only where the binary form pads
// after it.
template <class DescribeElement>
void CountedField(SchemaTreeWriter* writer, const char* fieldName, const char* typeName, const void* view,
                  bool markAligned, DescribeElement&& describeElement) {
    static const int32_t kScratchCount = 0;
    Stream_BeginNode(writer, fieldName, typeName, view, 0);
    Stream_BeginNode(writer, kSchemaArrayFieldName, schema_type::kArray, nullptr, 0);
    // Flags go on whichever node is current, so this must run right after the array node opens and
    // before a child does.
    SchemaTreeWriter_Current(writer).arrayFlags |= kSchemaNodeIsArray;
    SchemaTree_ValueNode(writer, kSchemaArraySizeName, kScratchCount);
    describeElement(writer);
    // Set only once describeElement has closed its own nodes, which makes the array node current
    // again; an element callback that leaves a node open would get the -1 instead.
    SchemaTreeWriter_Current(writer).byteSize = -1;
    Stream_EndNode(writer);
    if (markAligned) Stream_MarkAligned(writer);
    Stream_EndNode(writer);
}

template <class Describe>
void RecordNode(SchemaTreeWriter* writer, const char* fieldName, const char* typeName, const void* value,
                Describe&& describe) {
    Stream_BeginNode(writer, fieldName, typeName, value, 0);
    describe(writer);
    Stream_EndNode(writer);
}

}  // namespace

void CatalogStringField(SchemaTreeWriter* writer, const char* fieldName) {
    static const char kScratchChar = 0;
    Stream_BeginNode(writer, fieldName, schema_type::kString, nullptr, 0);
    SchemaTree_StringNodes(writer, &kScratchChar, 1);
    Stream_MarkAligned(writer);
    Stream_EndNode(writer);
}

void CatalogMapField(SchemaTreeWriter* writer, const char* fieldName, const void* map, bool wideKey,
                     const char* valueType, void (*describeValue)(SchemaTreeWriter* writer)) {
    Stream_BeginNode(writer, fieldName, catalog_type::kMap, map, 0);
    static const int32_t kScratchCount = 0;
    Stream_BeginNode(writer, kSchemaArrayFieldName, schema_type::kArray, nullptr, 0);
    SchemaTreeWriter_Current(writer).arrayFlags |= kSchemaNodeIsArray;
    SchemaTree_ValueNode(writer, kSchemaArraySizeName, kScratchCount);
    Stream_BeginNode(writer, kSchemaArrayDataName, catalog_type::kPair, nullptr, 0);
    // The key's width changes the shape of the tree: a wide key is a record with the children low
    // and high, a narrow one a single value node. Both are named first.
    if (wideKey) {
        static const CatalogPassKey key{};
        RecordNode(writer, "first", catalog_type::kHash128, &key, [](SchemaTreeWriter* w) {
            SchemaTree_ValueNode(w, "low", key.low);
            SchemaTree_ValueNode(w, "high", key.high);
        });
    } else {
        static const uint64_t key = 0;
        SchemaTree_ValueNode(writer, "first", key);
    }
    Stream_BeginNode(writer, "second", valueType, nullptr, 0);
    describeValue(writer);
    Stream_EndNode(writer);
    Stream_EndNode(writer);
    SchemaTreeWriter_Current(writer).byteSize = -1;
    Stream_EndNode(writer);
    Stream_EndNode(writer);
}

void StateKeySet_SchemaNodes(SchemaTreeWriter* writer, const PipelineStateKeySet* set) {
    CountedField(writer, "stateKeys", catalog_type::kKeySet, set, false, [](SchemaTreeWriter* w) {
        // Static, so the captureless inner lambda can use it, and so an empty set still has a key
        // to describe.
        static const PipelineStateKey scratch{};
        RecordNode(w, kSchemaArrayDataName, catalog_type::kStateKey, &scratch,
                   [](SchemaTreeWriter* e) { PipelineStateKey_SchemaTransfer(&scratch, e); });
    });
}

}  // namespace orrery
