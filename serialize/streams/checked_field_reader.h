#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

#include "core/strings/short_string.h"
#include "serialize/streams/binary_stream_reader.h"
#include "serialize/transfer/schema_tree.h"

namespace orrery {

struct CheckedFieldReader;

// Reads a stored field of another type into the destination, converting it.
using ConversionRoutine = void (*)(void* destination, CheckedFieldReader* reader);

struct TreeCursorChild {
    const SchemaTree* tree;
    const LabeledArray<SchemaNode>* nodes;
    int64_t nodeIndex;
};

// Where in the stored tree and data the reader stands.
struct TreeCursor {
    const SchemaTree* tree = nullptr;
    const LabeledArray<SchemaNode>* nodes = nullptr;
    int64_t nodeIndex = -1;       // stored node of the field (or class) being read; -1 above the root
    int64_t dataPosition = 0;     // absolute position of that field's value in the data
    int32_t expectedVersion = 1;  // the running code's layout version, set by the class routine
    int64_t elementPosition = 0;  // position of the array element being read
    TreeCursorChild child{};      // first child of the current node, or all zero
};

// One open array: element index, position of the first element, element count.
struct ArrayPosition {
    int32_t index;
    uint64_t word;
    int32_t limit;
};
static_assert(sizeof(ArrayPosition) == 24);

inline constexpr int32_t kArrayPositionNoLimit = 0x7FFFFFFF;

// Reads data whose stored layout may differ from the running code, walking
// the stored schema tree: every field is looked up by name and type. Stored
// trees are untrusted: a tree that does not nest is refused at open, and
// positions and counts taken from the data are checked before use.
struct CheckedFieldReader : BinaryStreamReader {
    static constexpr MemoryLabel kLabel = 77;

    CheckedFieldReader() { LabeledArray_Init(arrayPositions, kLabel); }
    ~CheckedFieldReader() { LabeledArray_FreeAndReset(arrayPositions); }
    CheckedFieldReader(const CheckedFieldReader&) = delete;
    CheckedFieldReader& operator=(const CheckedFieldReader&) = delete;

    TreeCursor* treeCursor = nullptr;
    ArrayPosition* currentArrayPosition = nullptr;
    LabeledArray<ArrayPosition> arrayPositions;  // grows by doubling, reused between arrays
    uint8_t legacySkip = 0;
    uint8_t converted = 0;  // a field was read through a conversion (CheckedFieldReader_ReadInt32Converted)

    // Below: bookkeeping of the reader itself.
    struct Frame {
        int64_t parentNode;
        int64_t parentPosition;
        int64_t node;
        int64_t position;
        int32_t elementIndex;  // index of the array element this frame opened, or -1
        bool closesParentToo;  // an array node opened implicitly under its field
        int64_t hintBase;      // hint for the next child search inside `node`
        int64_t hintChild;
        int64_t hintPosition;
    };
    struct ArrayState {
        int64_t arrayNode;
        int64_t dataNode;
        int64_t firstPosition;
        int64_t count;
        int64_t elementSize;  // -1 when elements vary in size
        int64_t cachedIndex;
        int64_t cachedPosition;
    };
    TreeCursor cursor;
    std::vector<Frame> frames;
    std::vector<ArrayState> arrays;
    std::vector<int64_t> subtreeEnd;    // per node: index after its last descendant
    std::vector<int64_t> minimumBytes;  // per node: least bytes its value occupies
    Frame rootFrame{};
    bool treeValid = false;
};

// Opens the reader over a stored tree and the data it describes. A tree
// whose depths do not nest fails the reader.
void CheckedFieldReader_Open(CheckedFieldReader* reader, StreamBlockSource* source, const SchemaTree* tree,
                             StreamFlags flags);

// 0: no such field (no end call). 1 or more: same type, read directly; 2 for
// an array's data child whose elements have one fixed size. Negative: stored
// with another type; *conversion gets a converting routine or null.
int32_t Stream_BeginNamedField(CheckedFieldReader* reader, const char* fieldName, const char* typeName,
                               ConversionRoutine* conversion, uint8_t compound);
// Closes the field opened by the last non-zero Stream_BeginNamedField.
void Stream_AlignAfterField(CheckedFieldReader* reader);
// Opens an array field, reads its stored count into *count and pushes an
// ArrayPosition. False when the array is not stored (nothing opened) or its
// stored count is unusable (the reader then fails).
bool Stream_BeginArrayField(CheckedFieldReader* reader, const char* fieldName, const char* typeName,
                            int32_t* count);
// Pops the ArrayPosition pushed by Stream_BeginArrayField.
void CheckedFieldReader_PopArrayPosition(CheckedFieldReader* reader);

void CheckedFieldReader_ReadDirect1(void* destination, CheckedFieldReader* reader);
void CheckedFieldReader_ReadDirect2(void* destination, CheckedFieldReader* reader);
void CheckedFieldReader_ReadDirect4(void* destination, CheckedFieldReader* reader);
void CheckedFieldReader_ReadDirect8(void* destination, CheckedFieldReader* reader);

// The text of the string field the caller opened (its array sub-tree).
void CheckedFieldReader_ReadString(CheckedFieldReader* reader, ShortString& string);
// A named string field: opens it, reads it, closes it.
void CheckedFieldReader_ReadStringField(CheckedFieldReader* reader, const char* fieldName,
                                        ShortString& string);

// The stored node the cursor designates, or null.
const SchemaNode* CheckedFieldReader_CurrentNode(const CheckedFieldReader* reader);

// Version of the stored node the cursor designates (0 when there is none).
int16_t CheckedFieldReader_StoredVersion(const CheckedFieldReader* reader);

template <size_t N>
inline void CheckedFieldReader_ReadDirect(void* destination, CheckedFieldReader* reader) {
    if constexpr (N == 1)
        CheckedFieldReader_ReadDirect1(destination, reader);
    else if constexpr (N == 2)
        CheckedFieldReader_ReadDirect2(destination, reader);
    else if constexpr (N == 4)
        CheckedFieldReader_ReadDirect4(destination, reader);
    else
        CheckedFieldReader_ReadDirect8(destination, reader);
}

// Named plain field: direct read, conversion, or left unchanged.
template <class T>
void CheckedFieldReader_ReadValue(CheckedFieldReader* reader, const char* fieldName, T* destination) {
    static_assert(std::is_arithmetic_v<T>);
    ConversionRoutine conversion = nullptr;
    int32_t status = Stream_BeginNamedField(reader, fieldName, SchemaTypeName<T>(), &conversion, 0);
    if (status == 0) return;
    if (status > 0) {
        if constexpr (std::is_same_v<T, bool>) {
            // Stored data may hold any byte there, which a bool must never
            // receive: read the byte and keep only whether it is set.
            uint8_t stored = *destination ? 1 : 0;
            CheckedFieldReader_ReadDirect1(&stored, reader);
            *destination = stored != 0;
        } else {
            CheckedFieldReader_ReadDirect<sizeof(T)>(destination, reader);
        }
    } else if (conversion != nullptr) {
        conversion(destination, reader);
    }
    Stream_AlignAfterField(reader);
}

// A named 32-bit integer: read directly when stored as one; stored with
// another type it goes through the stream's conversion, the value is stored
// and the reader's converted flag set (true). Absent: left as it was.
bool CheckedFieldReader_ReadInt32Converted(CheckedFieldReader* reader, const char* fieldName, int32_t* field);

// Enumerations go through a 32-bit scratch that is stored back whatever the
// status.
template <class E>
void CheckedFieldReader_ReadEnum(CheckedFieldReader* reader, const char* fieldName, E* field) {
    static_assert(sizeof(E) == 4);
    int32_t scratch;
    std::memcpy(&scratch, field, 4);
    CheckedFieldReader_ReadValue(reader, fieldName, &scratch);
    std::memcpy(field, &scratch, 4);
}

// The elements of the array field that Stream_BeginArrayField opened:
// count elements through the fixed-size fast path when the data child
// answers 2 (each read by `readFast`), else each element looked up by name
// (each read by `readNamed`). `element(i)` gives element i; a reader
// `(element, reader)` reads one element at the current field (a direct
// read, or a record's routine).
template <class Element, class ReadFast, class ReadNamed>
void CheckedFieldReader_ReadArrayElements(CheckedFieldReader* reader, const char* elementTypeName,
                                          uint8_t elementCompound, int32_t count, Element&& element,
                                          ReadFast&& readFast, ReadNamed&& readNamed) {
    ConversionRoutine conversion = nullptr;
    int32_t status =
        Stream_BeginNamedField(reader, kSchemaArrayDataName, elementTypeName, nullptr, elementCompound);
    TreeCursor* cursor = reader->treeCursor;
    reader->currentArrayPosition->index = 0;
    if (status == 2) {
        const SchemaNode* stored = CheckedFieldReader_CurrentNode(reader);
        const int64_t elementSize = stored->byteSize;
        const int64_t base = cursor->dataPosition;
        const int64_t node = cursor->nodeIndex;
        const bool hasChild = static_cast<size_t>(node) + 1 < cursor->nodes->size() &&
                              (*cursor->nodes)[static_cast<size_t>(node) + 1].depth == stored->depth + 1;
        for (int32_t i = 0; i < count; ++i) {
            const int64_t position = base + i * elementSize;
            cursor->elementPosition = position;
            cursor->dataPosition = position;
            cursor->child = hasChild ? TreeCursorChild{cursor->tree, cursor->nodes, node + 1}
                                     : TreeCursorChild{nullptr, nullptr, 0};
            ++reader->currentArrayPosition->index;
            readFast(element(i), reader);
        }
        cursor->dataPosition = base;
        Stream_AlignAfterField(reader);
        return;
    }
    if (status != 0) Stream_AlignAfterField(reader);
    for (int32_t i = 0; i < count; ++i) {
        int32_t elementStatus = Stream_BeginNamedField(reader, kSchemaArrayDataName, elementTypeName,
                                                       &conversion, elementCompound);
        if (elementStatus == 0) continue;
        if (elementStatus > 0)
            readNamed(element(i), reader);
        else if (conversion != nullptr)
            conversion(element(i), reader);
        Stream_AlignAfterField(reader);
    }
}

// The same, one element reader for both paths.
template <class Element, class ReadElement>
void CheckedFieldReader_ReadArrayElements(CheckedFieldReader* reader, const char* elementTypeName,
                                          uint8_t elementCompound, int32_t count, Element&& element,
                                          ReadElement&& readElement) {
    CheckedFieldReader_ReadArrayElements(reader, elementTypeName, elementCompound, count, element,
                                         readElement, readElement);
}

// The checked array pattern. `resize(n)` sizes the destination; elements as
// CheckedFieldReader_ReadArrayElements reads them.
template <class Resize, class Element, class ReadElement>
void CheckedFieldReader_ReadArrayWith(CheckedFieldReader* reader, const char* fieldName,
                                      const char* arrayTypeName, const char* elementTypeName,
                                      uint8_t elementCompound, int32_t currentCount, Resize&& resize,
                                      Element&& element, ReadElement&& readElement) {
    int32_t count = currentCount;
    if (!Stream_BeginArrayField(reader, fieldName, arrayTypeName, &count)) return;
    resize(count);
    if (count != 0)
        CheckedFieldReader_ReadArrayElements(reader, elementTypeName, elementCompound, count, element,
                                             readElement);
    CheckedFieldReader_PopArrayPosition(reader);
    Stream_AlignAfterField(reader);
}

}  // namespace orrery
