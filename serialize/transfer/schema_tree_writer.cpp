#include "serialize/transfer/schema_tree_writer.h"

#include <cstring>

namespace orrery {
namespace {

uint32_t AddName(SchemaTree* tree, const char* text) {
    LabeledArray<char>& names = tree->names;
    const uint64_t offset = names.count;
    const size_t length = std::strlen(text) + 1;
    if (names.count + length > names.Capacity()) LabeledArray_Reserve(names, names.count + length, false);
    std::memcpy(names.data + names.count, text, length);
    names.count += length;
    return static_cast<uint32_t>(offset);
}

}  // namespace

std::string_view SchemaTree_Name(const SchemaTree& tree, uint32_t offset) {
    if (offset >= tree.names.size()) return {};
    const char* begin = tree.names.data + offset;
    const void* end = std::memchr(begin, 0, tree.names.size() - offset);
    if (end == nullptr) return {};
    return std::string_view(begin, static_cast<const char*>(end) - begin);
}

void SchemaTree_Assign(SchemaTree* tree, const SchemaNode* nodes, size_t nodeCount, const char* names,
                       size_t nameBytes) {
    LabeledArray_AssignRange(tree->nodes, nodes, nodes + nodeCount);
    LabeledArray_AssignRange(tree->names, names, names + nameBytes);
}

void SchemaTreeWriter_Open(SchemaTreeWriter* writer, SchemaTree* tree, StreamFlags flags) {
    *writer = SchemaTreeWriter{};
    writer->flags = flags;
    writer->tree = tree;
    writer->nodes = &tree->nodes;
    tree->nodes.count = 0;
    tree->names.count = 0;
}

void Stream_BeginNode(SchemaTreeWriter* writer, const char* fieldName, const char* typeName,
                      const void* /*value*/, uint32_t flags) {
    SchemaNode node{};
    node.version = kSchemaNodeDefaultVersion;
    node.depth = static_cast<uint8_t>(writer->openDepth);
    node.typeNameOffset = AddName(writer->tree, typeName);
    node.fieldNameOffset = AddName(writer->tree, fieldName);
    node.byteSize = -1;
    node.index = static_cast<int32_t>(writer->nodes->size());
    node.flags = flags;
    LabeledArray_PushBack(*writer->nodes, node);
    writer->parents[writer->openDepth++] = node.index;
    writer->currentIndex = node.index;
    writer->lastClosedIndex = -1;
}

void Stream_EndNode(SchemaTreeWriter* writer) {
    LabeledArray<SchemaNode>& nodes = *writer->nodes;
    const int32_t closing = writer->parents[writer->openDepth - 1];
    SchemaNode& node = nodes[static_cast<size_t>(closing)];
    // A record of fixed-size children without padding has a fixed size, so
    // arrays of it can be read without a lookup per element.
    if (node.byteSize == -1 && (node.arrayFlags & kSchemaNodeIsArray) == 0 &&
        static_cast<size_t>(closing) + 1 < nodes.size()) {
        int64_t sum = 0;
        bool fixed = true;
        for (size_t i = static_cast<size_t>(closing) + 1; i < nodes.size() && fixed; ++i) {
            const SchemaNode& child = nodes[i];
            if (child.depth != node.depth + 1) continue;
            if (child.byteSize < 0 || (child.extra & kSchemaNodeAlignedAfter) != 0)
                fixed = false;
            else
                sum += child.byteSize;
        }
        if (fixed && sum <= INT32_MAX) node.byteSize = static_cast<int32_t>(sum);
    }
    --writer->openDepth;
    writer->lastClosedIndex = closing;
    writer->currentIndex = writer->openDepth != 0 ? writer->parents[writer->openDepth - 1] : -1;
}

void Stream_MarkAligned(SchemaTreeWriter* writer) {
    if (writer->lastClosedIndex >= 0)
        (*writer->nodes)[static_cast<size_t>(writer->lastClosedIndex)].extra |= kSchemaNodeAlignedAfter;
}

void Stream_TagNode(SchemaTreeWriter* writer, const void* /*unused*/, const char* note) {
    if (writer->currentIndex < 0) return;
    uint64_t offset = AddName(writer->tree, note);
    SchemaNode& node = SchemaTreeWriter_Current(writer);
    node.extra = (node.extra & 0xFFFFFFFFu) | ((offset + 1) << kSchemaNodeNoteShift);
}

void SchemaTree_StringNodes(SchemaTreeWriter* writer, const char* character, uint32_t flags) {
    static const int32_t kScratchCount = 0;
    Stream_BeginNode(writer, kSchemaArrayFieldName, schema_type::kArray, nullptr, flags);
    SchemaTreeWriter_Current(writer).arrayFlags |= kSchemaNodeIsArray;
    SchemaTree_ValueNode(writer, kSchemaArraySizeName, kScratchCount);
    SchemaTree_ValueNode(writer, kSchemaArrayDataName, *character);
    SchemaTreeWriter_Current(writer).byteSize = -1;
    Stream_EndNode(writer);
}

void SchemaTree_StringField(SchemaTreeWriter* writer, const char* fieldName, uint32_t flags) {
    static const char kScratchChar = 0;
    Stream_BeginNode(writer, fieldName, schema_type::kString, nullptr, flags);
    SchemaTree_StringNodes(writer, &kScratchChar, flags);
    Stream_MarkAligned(writer);
    Stream_EndNode(writer);
}

}  // namespace orrery
