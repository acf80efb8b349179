#pragma once

#include <cstdint>

#include "serialize/transfer/schema_tree.h"
#include "serialize/streams/stream_flags.h"

namespace orrery {

// Describes a class's stored layout instead of moving data: each transfer
// routine adds one node per field, nested as the fields are nested.
struct SchemaTreeWriter {
    StreamFlags flags = 0;
    LabeledArray<SchemaNode>* nodes = nullptr;  // the tree's node array
    int64_t currentIndex = -1;                  // open node; -1 before the root is opened
    uint8_t noteFlag = 0;                       // cleared by the caller after Stream_TagNode
    SchemaTree* tree = nullptr;
    int64_t lastClosedIndex = -1;  // child of the current node closed last, or -1
    uint32_t openDepth = 0;        // number of open nodes
    int32_t parents[256] = {};     // open nodes, outermost first
};

// Starts an empty tree; the first Stream_BeginNode opens its root.
void SchemaTreeWriter_Open(SchemaTreeWriter* writer, SchemaTree* tree, StreamFlags flags);

// Adds a node as the last child of the current node and makes it current.
// The value pointer is not recorded.
void Stream_BeginNode(SchemaTreeWriter* writer, const char* fieldName, const char* typeName,
                      const void* value, uint32_t flags);
// Makes the parent of the current node current again. A record whose
// children all have fixed sizes and no padding gets the sum as its size.
void Stream_EndNode(SchemaTreeWriter* writer);
// The binary form pads to 4 after the child of the current node closed last.
void Stream_MarkAligned(SchemaTreeWriter* writer);
// Attaches a literal note to the current node.
void Stream_TagNode(SchemaTreeWriter* writer, const void* unused, const char* note);

inline SchemaNode& SchemaTreeWriter_Current(SchemaTreeWriter* writer) {
    return (*writer->nodes)[static_cast<size_t>(writer->currentIndex)];
}

// The array sub-tree of a string, inside the string field's own node.
void SchemaTree_StringNodes(SchemaTreeWriter* writer, const char* character, uint32_t flags);

// Plain value of sizeof(T) bytes.
template <class T>
void SchemaTree_ValueNode(SchemaTreeWriter* writer, const char* fieldName, const T& value,
                          uint32_t flags = 0) {
    Stream_BeginNode(writer, fieldName, SchemaTypeName<T>(), &value, flags);
    SchemaTreeWriter_Current(writer).byteSize = static_cast<int32_t>(sizeof(T));
    Stream_EndNode(writer);
}

// A string field: field node, its array sub-tree, alignment mark.
void SchemaTree_StringField(SchemaTreeWriter* writer, const char* fieldName, uint32_t flags = 0);

// An array field: field node, array node, "size" child, "data" child
// described once from a default element by `describeElement(writer)`, array
// size -1, alignment mark (left out where the binary form pads nothing after
// the array).
template <class DescribeElement>
void SchemaTree_ArrayField(SchemaTreeWriter* writer, const char* fieldName, const char* arrayTypeName,
                           const void* array, DescribeElement&& describeElement, uint32_t flags = 0,
                           bool alignedAfter = true) {
    static const int32_t kScratchCount = 0;
    Stream_BeginNode(writer, fieldName, arrayTypeName, array, flags);
    Stream_BeginNode(writer, kSchemaArrayFieldName, schema_type::kArray, nullptr, flags);
    SchemaTreeWriter_Current(writer).arrayFlags |= kSchemaNodeIsArray;
    SchemaTree_ValueNode(writer, kSchemaArraySizeName, kScratchCount);
    describeElement(writer);
    SchemaTreeWriter_Current(writer).byteSize = -1;
    Stream_EndNode(writer);
    if (alignedAfter) Stream_MarkAligned(writer);
    Stream_EndNode(writer);
}

// The "data" child for plain elements.
template <class T>
void SchemaTree_PlainElement(SchemaTreeWriter* writer) {
    const T scratch{};
    SchemaTree_ValueNode(writer, kSchemaArrayDataName, scratch);
}

}  // namespace orrery
