/*
 * Builds the schema tree nodes that describe how catalog records are laid out when stored. A field
 * opens a node, adds its children and closes it. The writer's current node is shared state:
 * arrayFlags and byteSize land on whichever node is open, so the calls must stay nested and in
 * order. Array elements are described once from constant scratch values, so the tree does not
 * depend on how many elements a container holds.
 */
#include "serialize/catalog_schema.h"

#include "serialize/object_ref_field.h"
#include "serialize/object_reference_transfer.h"
#include "serialize/schema_tree.h"

namespace orrery {
namespace {

// A fixed-capacity array field: field node, array node with its size child
// and one data child, array size -1; the alignment mark only where the
// binary form pads after the array.
template <class DescribeElement>
void CountedField(SchemaTreeWriter* writer, const char* fieldName, const char* typeName, const void* view,
                  bool markAligned, DescribeElement&& describeElement) {
    // The size child describes the type of the count, not the number of elements present, so a
    // constant zero serves for each array.
    static const int32_t kScratchCount = 0;
    Stream_BeginNode(writer, fieldName, typeName, view, 0);
    Stream_BeginNode(writer, kSchemaArrayFieldName, schema_type::kArray, nullptr, 0);
    // Applies to the array node just opened; once that node is closed, the same line would change
    // the field node instead.
    SchemaTreeWriter_Current(writer).arrayFlags |= kSchemaNodeIsArray;
    SchemaTree_ValueNode(writer, kSchemaArraySizeName, kScratchCount);
    describeElement(writer);
    // Set after the element is described but while the array node is still open, since -1 belongs
    // to the array and not to the field around it.
    SchemaTreeWriter_Current(writer).byteSize = -1;
    Stream_EndNode(writer);
    if (markAligned) Stream_MarkAligned(writer);
    Stream_EndNode(writer);
}

template <class DescribeElement>
void FixedArrayField(SchemaTreeWriter* writer, const char* fieldName, const void* view, bool markAligned,
                     DescribeElement&& describeElement) {
    CountedField(writer, fieldName, catalog_type::kFixedArray, view, markAligned, describeElement);
}

template <class Describe>
void RecordNode(SchemaTreeWriter* writer, const char* fieldName, const char* typeName, const void* value,
                Describe&& describe) {
    Stream_BeginNode(writer, fieldName, typeName, value, 0);
    describe(writer);
    Stream_EndNode(writer);
}

void Byte(SchemaTreeWriter* writer, const char* name, const uint8_t& value, uint32_t flags = 0) {
    SchemaTree_ValueNode(writer, name, value, flags);
}
// Records keep flags as bytes but describe them as bool, so 1 and 2 both give true.
void Flag(SchemaTreeWriter* writer, const char* name, const uint8_t& value) {
    const bool scratch = value != 0;
    SchemaTree_ValueNode(writer, name, scratch);
}
// The record holds these values unsigned; they are described as int32 in line with the
// EnumAsInt32Codec used by the field lists.
void Int32Scratch(SchemaTreeWriter* writer, const char* name, uint32_t value) {
    const auto scratch = static_cast<int32_t>(value);
    SchemaTree_ValueNode(writer, name, scratch);
}

}  // namespace

// Takes no string, since only the shape of the field is described; one scratch character serves as
// its data.
void CatalogStringField(SchemaTreeWriter* writer, const char* fieldName) {
    static const char kScratchChar = 0;
    Stream_BeginNode(writer, fieldName, schema_type::kString, nullptr, 0);
    SchemaTree_StringNodes(writer, &kScratchChar, 1);
    Stream_MarkAligned(writer);
    Stream_EndNode(writer);
}

// Builds a field node holding an array node, whose children are the size and one pair of first and
// second. With wideKey, first is a record of low and high; otherwise it is a single 64-bit value.
// describeValue adds the children of second and must close every node it opens, or the closing
// calls below would end the wrong ones.
void CatalogMapField(SchemaTreeWriter* writer, const char* fieldName, const void* map, bool wideKey,
                     const char* valueType, void (*describeValue)(SchemaTreeWriter* writer)) {
    Stream_BeginNode(writer, fieldName, catalog_type::kMap, map, 0);
    static const int32_t kScratchCount = 0;
    Stream_BeginNode(writer, kSchemaArrayFieldName, schema_type::kArray, nullptr, 0);
    SchemaTreeWriter_Current(writer).arrayFlags |= kSchemaNodeIsArray;
    SchemaTree_ValueNode(writer, kSchemaArraySizeName, kScratchCount);
    Stream_BeginNode(writer, kSchemaArrayDataName, catalog_type::kPair, nullptr, 0);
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
    // Closes the pair, so that the byteSize below lands on the array node.
    Stream_EndNode(writer);
    SchemaTreeWriter_Current(writer).byteSize = -1;
    Stream_EndNode(writer);
    Stream_EndNode(writer);
}

// Takes only the array addresses and layoutValue from the record; one channel node covers all 14
// entries.
void VertexLayoutDesc_SchemaTransfer(const VertexLayoutDesc* desc, SchemaTreeWriter* writer) {
    FixedArrayField(writer, "channels", desc->channels, true, [](SchemaTreeWriter* w) {
        static const VertexChannelDesc scratch{};
        RecordNode(w, kSchemaArrayDataName, catalog_type::kVertexChannel, &scratch, [](SchemaTreeWriter* e) {
            // The four channel bytes pass flags 1, while byteA to byteC of an attachment keep the
            // default 0.
            Byte(e, "stream", scratch.stream, 1);
            Byte(e, "offset", scratch.offset, 1);
            Byte(e, "format", scratch.format, 1);
            const uint8_t dimension = scratch.dimension;
            Byte(e, "dimension", dimension, 1);
        });
    });
    FixedArrayField(writer, "streamBytes", desc->streamBytes, true,
                    [](SchemaTreeWriter* w) { SchemaTree_PlainElement<uint8_t>(w); });
    SchemaTree_ValueNode(writer, "layoutValue", desc->layoutValue);
}

void IndexList8_SchemaTransfer(const IndexList8* list, SchemaTreeWriter* writer, const char* fieldName) {
    RecordNode(writer, fieldName, catalog_type::kIndexList, list, [list](SchemaTreeWriter* w) {
        FixedArrayField(w, "entries", list->entries, true,
                        [](SchemaTreeWriter* e) { SchemaTree_PlainElement<int32_t>(e); });
        SchemaTree_ValueNode(w, "used", list->used);
    });
}

void RenderPassDesc_SchemaTransfer(const RenderPassDesc* desc, SchemaTreeWriter* writer) {
    // The array itself is not marked as aligned: each element carries the mark, as its 9 bytes are
    // padded to 12.
    FixedArrayField(writer, "attachments", desc->attachments, false, [](SchemaTreeWriter* w) {
        static const AttachmentDesc scratch{};
        RecordNode(w, kSchemaArrayDataName, catalog_type::kAttachment, &scratch, [](SchemaTreeWriter* e) {
            Int32Scratch(e, "format", scratch.format);
            Flag(e, "flagA", scratch.flagA);
            Flag(e, "flagB", scratch.flagB);
            Byte(e, "byteA", scratch.byteA);
            Byte(e, "byteB", scratch.byteB);
            Byte(e, "byteC", scratch.byteC);
            Stream_MarkAligned(e);
        });
    });
    SchemaTree_ValueNode(writer, "passValueA", desc->passValues[0]);
    FixedArrayField(writer, "subpasses", desc->subpasses, false, [](SchemaTreeWriter* w) {
        static const SubpassDesc scratch{};
        RecordNode(w, kSchemaArrayDataName, catalog_type::kSubpass, &scratch, [](SchemaTreeWriter* e) {
            IndexList8_SchemaTransfer(&scratch.listA, e, "listA");
            IndexList8_SchemaTransfer(&scratch.listB, e, "listB");
            Int32Scratch(e, "subpassValue", scratch.subpassValue);
        });
    });
    static const char* const kValueNames[6] = {"passValueB", "passValueC", "passValueD",
                                               "passValueE", "passValueF", "passValueG"};
    // The names start at passValueB because passValueA was described between the arrays. Index 0
    // pairs passValueB with passValues[1], and index 5 pairs passValueG with passValues[6].
    for (int i = 0; i < 6; ++i) SchemaTree_ValueNode(writer, kValueNames[i], desc->passValues[i + 1]);
    Flag(writer, "passFlag", desc->passFlag);
    // passFlag is a single byte, so the stored record ends with three bytes of padding.
    Stream_MarkAligned(writer);
}

void CatalogPassEntry_SchemaTransfer(const CatalogPassEntry* entry, SchemaTreeWriter* writer) {
    Stream_BeginNode(writer, "source", kObjectRefTypeName, &entry->source, 0);
    SchemaTree_ObjectRefNodes(&entry->source, writer);
    Stream_EndNode(writer);
    CatalogStringField(writer, "textA");
    CatalogStringField(writer, "textB");
    SchemaTree_ValueNode(writer, "value64", entry->value64);
    CatalogStringField(writer, "textC");
    SchemaTree_ValueNode(writer, "indexA", entry->indexA);
    SchemaTree_ValueNode(writer, "indexB", entry->indexB);
    // The key set has the count-and-elements shape of the arrays under its own type name. The
    // scratch key lets even an empty set describe its element type.
    CountedField(writer, "stateKeys", catalog_type::kKeySet, &entry->stateKeys, false, [](SchemaTreeWriter* w) {
        static const PipelineStateKey scratch{};
        RecordNode(w, kSchemaArrayDataName, catalog_type::kStateKey, &scratch,
                   [](SchemaTreeWriter* e) { PipelineStateKey_SchemaTransfer(&scratch, e); });
    });
}

}  // namespace orrery
