#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include "core/containers/labeled_array.h"
#include "serialize/streams/stream_flags.h"

namespace orrery {

// One field of a stored layout. The nodes of a tree are in pre-order: a node
// is followed by its descendants, and a child's depth is its parent's + 1.
struct SchemaNode {
    int16_t version;           // layout version of the type; 1 unless a transfer sets 2 or more
    uint8_t depth;             // nesting level; the root is 0
    uint8_t arrayFlags;        // bit 0: the node of an array
    uint32_t typeNameOffset;   // into the tree's name text, zero-terminated
    uint32_t fieldNameOffset;  // into the tree's name text, zero-terminated
    int32_t byteSize;          // 1, 2, 4 or 8 for plain values; -1 for arrays and variable sizes
    int32_t index;             // pre-order index of the node
    uint32_t flags;            // as given to Stream_BeginNode, plus 0x200000 from the struct helpers
    uint64_t extra;            // see kSchemaNodeAlignedAfter, kSchemaNodeNoteShift
};

static_assert(sizeof(SchemaNode) == 32);
static_assert(offsetof(SchemaNode, version) == 0);
static_assert(offsetof(SchemaNode, depth) == 2);
static_assert(offsetof(SchemaNode, arrayFlags) == 3);
static_assert(offsetof(SchemaNode, typeNameOffset) == 4);
static_assert(offsetof(SchemaNode, byteSize) == 12);
static_assert(offsetof(SchemaNode, index) == 16);
static_assert(offsetof(SchemaNode, flags) == 20);
static_assert(offsetof(SchemaNode, extra) == 24);

inline constexpr uint8_t kSchemaNodeIsArray = 0x1;
inline constexpr int16_t kSchemaNodeDefaultVersion = 1;
// The binary form pads to a 4-byte boundary after this node's value.
inline constexpr uint64_t kSchemaNodeAlignedAfter = 0x1;
// A note attached with Stream_TagNode: name offset + 1 in the high 32 bits.
inline constexpr unsigned kSchemaNodeNoteShift = 32;
inline constexpr uint32_t kSchemaNodeFlagUnversionedStruct = 0x200000;

// A stored layout: its nodes and the text of their names.
struct SchemaTree {
    static constexpr MemoryLabel kLabel = 77;

    SchemaTree() {
        LabeledArray_Init(nodes, kLabel);
        LabeledArray_Init(names, kLabel);
    }
    ~SchemaTree() {
        LabeledArray_FreeAndReset(nodes);
        LabeledArray_FreeAndReset(names);
    }
    SchemaTree(const SchemaTree&) = delete;
    SchemaTree& operator=(const SchemaTree&) = delete;

    LabeledArray<SchemaNode> nodes;
    LabeledArray<char> names;
};

// Replaces a tree's contents with stored nodes and name text (for trees read
// from storage; they are validated when a reader opens them).
void SchemaTree_Assign(SchemaTree* tree, const SchemaNode* nodes, size_t nodeCount, const char* names,
                       size_t nameBytes);

// Name text at an offset; empty when the offset does not point at
// zero-terminated text inside the tree (stored trees are not trusted).
std::string_view SchemaTree_Name(const SchemaTree& tree, uint32_t offset);

// Type names shared by the schema-tree writer and the checked reader.
namespace schema_type {
inline constexpr const char* kBool = "bool";
inline constexpr const char* kChar = "char";
inline constexpr const char* kInt8 = "int8";
inline constexpr const char* kUInt8 = "uint8";
inline constexpr const char* kInt16 = "int16";
inline constexpr const char* kUInt16 = "uint16";
inline constexpr const char* kInt32 = "int32";
inline constexpr const char* kUInt32 = "uint32";
inline constexpr const char* kInt64 = "int64";
inline constexpr const char* kUInt64 = "uint64";
inline constexpr const char* kFloat = "float";
inline constexpr const char* kDouble = "double";
inline constexpr const char* kString = "string";
inline constexpr const char* kArray = "array";
inline constexpr const char* kVector = "vector";
}  // namespace schema_type

// Field names of the array sub-tree.
inline constexpr const char* kSchemaArrayFieldName = "array";
inline constexpr const char* kSchemaArraySizeName = "size";
inline constexpr const char* kSchemaArrayDataName = "data";

template <class T>
constexpr const char* SchemaTypeName();
template <>
constexpr const char* SchemaTypeName<bool>() {
    return schema_type::kBool;
}
template <>
constexpr const char* SchemaTypeName<char>() {
    return schema_type::kChar;
}
template <>
constexpr const char* SchemaTypeName<int8_t>() {
    return schema_type::kInt8;
}
template <>
constexpr const char* SchemaTypeName<uint8_t>() {
    return schema_type::kUInt8;
}
template <>
constexpr const char* SchemaTypeName<int16_t>() {
    return schema_type::kInt16;
}
template <>
constexpr const char* SchemaTypeName<uint16_t>() {
    return schema_type::kUInt16;
}
template <>
constexpr const char* SchemaTypeName<int32_t>() {
    return schema_type::kInt32;
}
template <>
constexpr const char* SchemaTypeName<uint32_t>() {
    return schema_type::kUInt32;
}
template <>
constexpr const char* SchemaTypeName<int64_t>() {
    return schema_type::kInt64;
}
template <>
constexpr const char* SchemaTypeName<uint64_t>() {
    return schema_type::kUInt64;
}
template <>
constexpr const char* SchemaTypeName<float>() {
    return schema_type::kFloat;
}
template <>
constexpr const char* SchemaTypeName<double>() {
    return schema_type::kDouble;
}

}  // namespace orrery
