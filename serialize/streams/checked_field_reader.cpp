/*
 * Reads fields by name from binary data whose layout is described by a stored schema tree, so data
 * written with other field orders, older names or other numeric types can still be read. Opening a
 * reader checks the tree and precomputes subtree ends and minimum sizes. Beginning a field finds
 * its node and byte position, pushes a frame and moves the tree cursor there; closing it computes
 * the field's end from the tree, restores the parent and leaves a hint for the next lookup. Arrays
 * add a second stack that tells which element comes next. Each successful begin needs its matching
 * close, innermost first.
 */
#include "serialize/streams/checked_field_reader.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>

#include "serialize/transfer/type_field_alias.h"

namespace orrery {
namespace {

// Positions are byte offsets from the start of the data and are not negative, which leaves -1 free
// to mark a failed skip.
constexpr int64_t kBadPosition = -1;
// Caps sums of minimum sizes so that they never overflow.
constexpr int64_t kSizeCap = int64_t{1} << 40;

// There is no range check here: callers pass an index they have already compared with NodeCount or
// got from FirstChild or NextSibling.
const SchemaNode& NodeAt(const CheckedFieldReader* r, int64_t index) {
    return (*r->cursor.nodes)[static_cast<size_t>(index)];
}

// Without a node list the count is 0, so FirstChild finds nothing instead of following a null
// pointer.
int64_t NodeCount(const CheckedFieldReader* r) {
    return r->cursor.nodes != nullptr ? static_cast<int64_t>(r->cursor.nodes->size()) : 0;
}

bool IsArrayNode(const SchemaNode& n) { return (n.arrayFlags & kSchemaNodeIsArray) != 0; }

// First child of `parent` (-1: the level above the root), or -1.
int64_t FirstChild(const CheckedFieldReader* r, int64_t parent) {
    // Nodes lie in depth-first order, so a first child can only be the very next node. For parent
    // -1 that is node 0, whose depth 0 equals -1 + 1.
    int64_t first = parent + 1;
    if (first >= NodeCount(r)) return -1;
    int parentDepth = parent < 0 ? -1 : NodeAt(r, parent).depth;
    return NodeAt(r, first).depth == parentDepth + 1 ? first : -1;
}

int64_t NextSibling(const CheckedFieldReader* r, int64_t node) {
    // subtreeEnd is the index just past all descendants. A node there with a smaller depth belongs
    // to an ancestor's level, which means this was the last child.
    int64_t next = r->subtreeEnd[static_cast<size_t>(node)];
    if (next >= NodeCount(r) || NodeAt(r, next).depth != NodeAt(r, node).depth) return -1;
    return next;
}

uint64_t DataSize(const CheckedFieldReader* r) {
    return r->cache.source != nullptr ? r->cache.source->TotalSize() : 0;
}

// Rounds up to a multiple of 4: 5 becomes 8, and 8 stays 8.
int64_t Align4(int64_t position) { return (position + 3) & ~int64_t{3}; }

// Validates the nesting and fills subtreeEnd and minimumBytes.
bool AnalyseTree(CheckedFieldReader* r) {
    const LabeledArray<SchemaNode>& nodes = *r->cursor.nodes;
    const size_t n = nodes.size();
    // Node indexes are held to the int32 range, and node 0 is the root.
    if (n == 0 || n > static_cast<size_t>(INT32_MAX) || nodes[0].depth != 0) return false;
    // A second node of depth 0 would be a second root, and a depth that grows by more than one
    // would have no parent, so both are refused.
    for (size_t i = 1; i < n; ++i)
        if (nodes[i].depth == 0 || nodes[i].depth > nodes[i - 1].depth + 1) return false;
    r->subtreeEnd.assign(n, 0);
    r->minimumBytes.assign(n, 0);
    // Going backwards means that the entries of all descendants are ready when their parent needs
    // them. For depths 0, 1, 2, 1 the subtree ends come out as 4, 3, 3, 4.
    for (size_t i = n; i-- > 0;) {
        size_t end = i + 1;
        int64_t childSum = 0;
        // Steps from child to child by jumping over whole subtrees, so a grandchild's size is
        // counted once, through its own parent.
        while (end < n && nodes[end].depth > nodes[i].depth) {
            childSum = std::min(kSizeCap, childSum + r->minimumBytes[end]);
            end = static_cast<size_t>(r->subtreeEnd[end]);
        }
        r->subtreeEnd[i] = static_cast<int64_t>(end);
        const SchemaNode& node = nodes[i];
        // An array may be empty, so its count is all that is certain. A fixed size takes
        // precedence over the children's sum. Padding is not added, which keeps the result a lower
        // bound.
        if (IsArrayNode(node))
            r->minimumBytes[i] = 4;  // at least its count
        else if (node.byteSize >= 0)
            r->minimumBytes[i] = node.byteSize;
        else
            r->minimumBytes[i] = childSum;
    }
    return true;
}

bool ReadInt32At(CheckedFieldReader* r, int64_t position, int32_t* value) {
    return BinaryStreamReader_ReadAt(&r->cache, position, value, 4);
}

int64_t SkipNode(CheckedFieldReader* r, int64_t node, int64_t position);

// Count and element geometry of an array node whose value starts at
// `position`. False when the stored count cannot be right for the data.
bool ReadArrayHeader(CheckedFieldReader* r, int64_t arrayNode, int64_t position,
                     CheckedFieldReader::ArrayState* out) {
    // An array node has two children in this order: a plain 4-byte count, then one node that
    // describes every element.
    int64_t sizeNode = FirstChild(r, arrayNode);
    if (sizeNode < 0 || NodeAt(r, sizeNode).byteSize != 4 || IsArrayNode(NodeAt(r, sizeNode))) return false;
    int64_t dataNode = NextSibling(r, sizeNode);
    if (dataNode < 0) return false;
    int32_t count = 0;
    if (!ReadInt32At(r, position, &count) || count < 0) return false;
    int64_t first = position + 4;
    uint64_t total = DataSize(r);
    uint64_t remaining = static_cast<uint64_t>(first) <= total ? total - static_cast<uint64_t>(first) : 0;
    // The floor of 1 avoids dividing by zero and still bounds the count for elements with a
    // minimum size of 0.
    int64_t perElement = std::max<int64_t>(1, r->minimumBytes[static_cast<size_t>(dataNode)]);
    // With 100 bytes of data and the count at 20, elements start at 24 and 76 bytes remain; at 8
    // bytes each, a count of 9 passes and 10 is refused. Dividing instead of multiplying keeps the
    // test free of overflow, and it comes before anyone sizes a container by the count.
    if (static_cast<uint64_t>(count) > remaining / static_cast<uint64_t>(perElement)) return false;
    // The element size is kept only when all elements have the same stride. For nested arrays,
    // variable sizes or padded elements it is -1, and positions must be found by walking. The
    // walk's cache starts at element 0.
    const SchemaNode& data = NodeAt(r, dataNode);
    *out = {arrayNode,
            dataNode,
            first,
            count,
            (!IsArrayNode(data) && data.byteSize >= 0 && (data.extra & kSchemaNodeAlignedAfter) == 0)
                ? data.byteSize
                : -1,
            0,
            first};
    return true;
}

// Position just past the value of `node` starting at `position`, or
// kBadPosition when the data cannot hold it.
int64_t SkipNode(CheckedFieldReader* r, int64_t node, int64_t position) {
    // A position equal to the data size is accepted, because a value of zero bytes may stand at
    // the very end.
    if (position < 0 || static_cast<uint64_t>(position) > DataSize(r)) return kBadPosition;
    const SchemaNode& n = NodeAt(r, node);
    int64_t end;
    if (IsArrayNode(n)) {
        CheckedFieldReader::ArrayState a;
        if (!ReadArrayHeader(r, node, position, &a)) return kBadPosition;
        if (a.elementSize >= 0) {
            // The header check has limited the count by this same element size, so the product
            // stays within the remaining bytes.
            end = a.firstPosition + a.count * a.elementSize;
        } else {
            end = a.firstPosition;
            for (int64_t i = 0; i < a.count && end != kBadPosition; ++i) end = SkipNode(r, a.dataNode, end);
        }
    } else if (n.byteSize >= 0) {
        // A fixed size already covers the children, so they are not visited.
        end = position + n.byteSize;
    } else {
        // Without a fixed size the end is found by skipping the children in stored order, each
        // starting where the one before ended.
        end = position;
        for (int64_t c = FirstChild(r, node); c >= 0 && end != kBadPosition; c = NextSibling(r, c))
            end = SkipNode(r, c, end);
    }
    if (end == kBadPosition) return kBadPosition;
    // The padding after a field is part of it: an aligned end past the data
    // means the data was cut inside this field.
    if ((n.extra & kSchemaNodeAlignedAfter) != 0) end = Align4(end);
    // For example, an end of 13 with the padding flag becomes 16, which is refused if the data has
    // only 14 bytes.
    if (static_cast<uint64_t>(end) > DataSize(r)) return kBadPosition;
    return end;
}

// The root frame stands in when no field is open, so top-level lookups have a place for their
// resume hint too.
CheckedFieldReader::Frame& TopFrame(CheckedFieldReader* r) {
    return r->frames.empty() ? r->rootFrame : r->frames.back();
}

// Only the innermost open array is considered. While the cursor is inside one of its elements the
// current node differs from the array node, so names there are looked up as ordinary fields.
CheckedFieldReader::ArrayState* ArrayFor(CheckedFieldReader* r, int64_t arrayNode) {
    if (r->arrays.empty() || r->arrays.back().arrayNode != arrayNode) return nullptr;
    return &r->arrays.back();
}

bool NameIs(const CheckedFieldReader* r, uint32_t offset, const char* text) {
    return SchemaTree_Name(*r->cursor.tree, offset) == std::string_view(text);
}

// A stored field the data cannot hold: the stream is failed, so that the
// fields after it are not taken for missing ones.
bool CutShort(CheckedFieldReader* r) {
    BinaryStreamReader_Fail(&r->cache);
    return false;
}

// Finds the child named `fieldName` of the current node and its position.
bool FindChild(CheckedFieldReader* r, const char* fieldName, int64_t* foundNode, int64_t* foundPosition) {
    const int64_t parent = r->cursor.nodeIndex;
    const int64_t parentPosition = r->cursor.dataPosition;
    // The hint belongs to the frame of the enclosing field, so opening a nested field does not
    // disturb it.
    CheckedFieldReader::Frame& frame = TopFrame(r);
    int64_t startChild = FirstChild(r, parent);
    int64_t startPosition = parentPosition;
    // Fields are usually read in stored order: resume after the last one.
    const bool hinted = frame.hintBase == parentPosition && frame.hintChild >= 0;
    if (hinted) {
        startChild = frame.hintChild;
        startPosition = frame.hintPosition;
    }
    int64_t position = startPosition;
    // Positions are not stored in the tree: each child that does not match must be skipped to
    // learn where the next one starts.
    for (int64_t c = startChild; c >= 0; c = NextSibling(r, c)) {
        if (NameIs(r, NodeAt(r, c).fieldNameOffset, fieldName)) {
            *foundNode = c;
            *foundPosition = position;
            return true;
        }
        position = SkipNode(r, c, position);
        if (position == kBadPosition) return CutShort(r);
    }
    // Without a hint the first pass has already seen every child.
    if (!hinted) return false;
    position = parentPosition;
    // Covers the children before the hint. With a, b, c stored and b read last, a request for a
    // first tests c, then starts again at a.
    for (int64_t c = FirstChild(r, parent); c >= 0 && c != startChild; c = NextSibling(r, c)) {
        if (NameIs(r, NodeAt(r, c).fieldNameOffset, fieldName)) {
            *foundNode = c;
            *foundPosition = position;
            return true;
        }
        position = SkipNode(r, c, position);
        if (position == kBadPosition) return CutShort(r);
    }
    return false;
}

// A field stored under an older name of the enclosing type's field.
bool FindChildByOlderName(CheckedFieldReader* r, int64_t parent, const char* fieldName, int64_t* foundNode,
                          int64_t* foundPosition) {
    // The alias table is keyed by the type name of the enclosing node, so a level without a node
    // has no older names to try.
    if (parent < 0 || parent >= NodeCount(r)) return false;
    const std::string_view typeName = SchemaTree_Name(*r->cursor.tree, NodeAt(r, parent).typeNameOffset);
    for (size_t i = 0;; ++i) {
        // Older names are tried in table order until one is stored here; a null entry ends the
        // list.
        const char* older = TypeFieldAlias_Older(typeName, fieldName, i);
        if (older == nullptr) return false;
        if (FindChild(r, older, foundNode, foundPosition)) return true;
    }
}

// Position of element `index` of an open array.
int64_t ElementPosition(CheckedFieldReader* r, CheckedFieldReader::ArrayState* a, int64_t index) {
    // With a first position of 24 and a size of 12, element 3 lies at 24 + 36 = 60.
    if (a->elementSize >= 0) return a->firstPosition + index * a->elementSize;
    // The walk can only go forward, since an element's start is known from the end of the one
    // before it. An earlier index therefore restarts at element 0, while reading in order costs at
    // most one skip per element.
    if (index < a->cachedIndex) {
        a->cachedIndex = 0;
        a->cachedPosition = a->firstPosition;
    }
    while (a->cachedIndex < index) {
        int64_t next = SkipNode(r, a->dataNode, a->cachedPosition);
        if (next == kBadPosition) return kBadPosition;
        // The cache advances only after a successful skip, so position and index always describe
        // the same element.
        a->cachedPosition = next;
        ++a->cachedIndex;
    }
    return a->cachedPosition;
}

void OpenFrame(CheckedFieldReader* r, int64_t node, int64_t position, int32_t elementIndex,
               bool closesParentToo) {
    // Saves the cursor as it stands so that closing can restore it; this must happen before the
    // cursor is moved below. The last three values are an empty hint for the new level.
    CheckedFieldReader::Frame frame{r->cursor.nodeIndex,
                                    r->cursor.dataPosition,
                                    node,
                                    position,
                                    elementIndex,
                                    closesParentToo,
                                    -1,
                                    -1,
                                    0};
    r->frames.push_back(frame);
    TreeCursor& c = r->cursor;
    c.nodeIndex = node;
    c.dataPosition = position;
    int64_t child = FirstChild(r, node);
    // A node without children gets a null child cursor, so nothing of the previous field remains
    // in it.
    c.child = child >= 0 ? TreeCursorChild{c.tree, c.nodes, child} : TreeCursorChild{nullptr, nullptr, 0};
}

// Limits a floating value to the range of an integer target, dropping the fraction: for int8_t,
// 300.7 gives 127 and -2.9 gives -2. A floating target takes a plain cast.
template <class To>
To ConvertNumber(double value) {
    if constexpr (std::is_integral_v<To>) {
        // NaN fails every comparison below and would reach the cast, whose result is then
        // undefined.
        if (std::isnan(value)) return 0;
        constexpr double lo = static_cast<double>(std::numeric_limits<To>::lowest());
        constexpr double hi = static_cast<double>(std::numeric_limits<To>::max());
        if (value <= lo) return std::numeric_limits<To>::lowest();
        // The comparison must include equality: the largest int64_t rounds up to 2^63 as a double,
        // and that value no longer fits the type.
        if (value >= hi) return std::numeric_limits<To>::max();
        return static_cast<To>(value);
    } else {
        return static_cast<To>(value);
    }
}

// Tells how raw stored bytes are widened before conversion: with sign extension, with zero
// extension, or as a floating value.
enum class StoredKind { kNone, kSigned, kUnsigned, kFloat };

struct StoredType {
    const char* name;
    StoredKind kind;
    int size;
};

// Types are matched by the name in the schema, and the size is compared with the node's own before
// any byte is read. A type that is not listed cannot be converted.
constexpr StoredType kNumericTypes[] = {
    {schema_type::kBool, StoredKind::kUnsigned, 1}, {schema_type::kChar, StoredKind::kSigned, 1},
    {schema_type::kInt8, StoredKind::kSigned, 1},   {schema_type::kUInt8, StoredKind::kUnsigned, 1},
    {schema_type::kInt16, StoredKind::kSigned, 2},  {schema_type::kUInt16, StoredKind::kUnsigned, 2},
    {schema_type::kInt32, StoredKind::kSigned, 4},  {schema_type::kUInt32, StoredKind::kUnsigned, 4},
    {schema_type::kInt64, StoredKind::kSigned, 8},  {schema_type::kUInt64, StoredKind::kUnsigned, 8},
    {schema_type::kFloat, StoredKind::kFloat, 4},   {schema_type::kDouble, StoredKind::kFloat, 8},
};

const StoredType* FindNumericType(std::string_view name) {
    for (const StoredType& t : kNumericTypes)
        if (name == t.name) return &t;
    return nullptr;
}

// Reads the current stored numeric field and converts it to To.
template <class To>
void ConvertStoredNumber(void* destination, CheckedFieldReader* reader) {
    // Every early return below leaves the destination as it was; it is written once, at the very
    // end.
    const SchemaNode* node = CheckedFieldReader_CurrentNode(reader);
    if (node == nullptr) return;
    const StoredType* stored = FindNumericType(SchemaTree_Name(*reader->cursor.tree, node->typeNameOffset));
    // A node whose size disagrees with its type name is not interpreted. The check also keeps the
    // read within the 8 raw bytes.
    if (stored == nullptr || node->byteSize != stored->size) return;
    uint8_t raw[8] = {};
    if (!BinaryStreamReader_ReadAt(&reader->cache, reader->cursor.dataPosition, raw,
                                   static_cast<uint64_t>(stored->size)))
        return;
    To result{};
    // Receives the value already widened to 64 bits. For a uint8_t target, -5 gives 0 and 300
    // gives 255; for int8_t, -200 gives -128.
    auto fromInteger = [&](auto v) {
        if constexpr (std::is_integral_v<To>) {
            using Wide = decltype(v);
            // Integer to integer: saturate instead of wrapping.
            if constexpr (std::is_signed_v<Wide>) {
                if (v < 0 && !std::is_signed_v<To>) return To{0};
                if (std::is_signed_v<To> && v < static_cast<Wide>(std::numeric_limits<To>::lowest()))
                    return std::numeric_limits<To>::lowest();
            }
            // Testing for a positive value first lets both sides be compared as unsigned without a
            // negative number turning into a huge one.
            if (v > 0 && static_cast<uint64_t>(v) > static_cast<uint64_t>(std::numeric_limits<To>::max()))
                return std::numeric_limits<To>::max();
            return static_cast<To>(v);
        } else {
            return static_cast<To>(v);
        }
    };
    switch (stored->kind) {
        case StoredKind::kSigned: {
            int64_t v = 0;
            if (stored->size == 1)
                v = static_cast<int8_t>(raw[0]);
            else if (stored->size == 2) {
                // Going through a variable of the stored width extends the sign: the bytes FE FF
                // become -2, not 65534.
                int16_t t;
                std::memcpy(&t, raw, 2);
                v = t;
            } else if (stored->size == 4) {
                int32_t t;
                std::memcpy(&t, raw, 4);
                v = t;
            } else
                std::memcpy(&v, raw, 8);
            result = fromInteger(v);
            break;
        }
        case StoredKind::kUnsigned: {
            // Starts at zero because the copy fills just the low bytes of the little-endian word.
            uint64_t v = 0;
            std::memcpy(&v, raw, static_cast<size_t>(stored->size));
            result = fromInteger(v);
            break;
        }
        case StoredKind::kFloat: {
            double v;
            if (stored->size == 4) {
                float f;
                std::memcpy(&f, raw, 4);
                v = f;
            } else
                std::memcpy(&v, raw, 8);
            result = ConvertNumber<To>(v);
            break;
        }
        case StoredKind::kNone:
            return;
    }
    if constexpr (std::is_same_v<To, bool>) result = result != 0;
    // Copying bytes makes no demand on the alignment of the destination.
    std::memcpy(destination, &result, sizeof(To));
}

ConversionRoutine FindConversion(std::string_view storedType, std::string_view requestedType) {
    // Both types must be numeric. The routine is picked by the requested type alone and looks up
    // the stored type from the current node when it runs.
    if (FindNumericType(storedType) == nullptr) return nullptr;
    static constexpr struct {
        const char* name;
        ConversionRoutine routine;
    } kTargets[] = {
        {schema_type::kBool, ConvertStoredNumber<bool>},
        {schema_type::kChar, ConvertStoredNumber<char>},
        {schema_type::kInt8, ConvertStoredNumber<int8_t>},
        {schema_type::kUInt8, ConvertStoredNumber<uint8_t>},
        {schema_type::kInt16, ConvertStoredNumber<int16_t>},
        {schema_type::kUInt16, ConvertStoredNumber<uint16_t>},
        {schema_type::kInt32, ConvertStoredNumber<int32_t>},
        {schema_type::kUInt32, ConvertStoredNumber<uint32_t>},
        {schema_type::kInt64, ConvertStoredNumber<int64_t>},
        {schema_type::kUInt64, ConvertStoredNumber<uint64_t>},
        {schema_type::kFloat, ConvertStoredNumber<float>},
        {schema_type::kDouble, ConvertStoredNumber<double>},
    };
    for (const auto& t : kTargets)
        if (requestedType == t.name) return t.routine;
    return nullptr;
}

// Reads at the tree cursor's position, not wherever the binary cursor happens to be, and does not
// advance the tree cursor. The count must be at most 8, the size of the scratch buffer. On failure
// the destination keeps its old value.
void ReadDirect(void* destination, CheckedFieldReader* reader, uint64_t count) {
    CachedReader& cache = reader->cache;
    if (cache.failed) return;
    // Where the field lies relative to the loaded block; computed on
    // integers so that a position far outside never forms a wild pointer.
    const uint64_t blockStart = cache.blockIndex * cache.blockSize;
    const uint64_t blockLength = static_cast<uint64_t>(cache.blockEnd - cache.blockBase);
    const int64_t position = reader->cursor.dataPosition;
    // The order matters: each subtraction is made only after the test that keeps it from wrapping.
    // With blocks of 4096 bytes and block 2 loaded, position 8200 has offset 8, which leaves 4088
    // bytes for the direct copy.
    if (position >= 0 && static_cast<uint64_t>(position) >= blockStart &&
        static_cast<uint64_t>(position) - blockStart <= blockLength &&
        count <= blockLength - (static_cast<uint64_t>(position) - blockStart)) {
        cache.cursor = cache.blockBase + (static_cast<uint64_t>(position) - blockStart);
        std::memcpy(destination, cache.cursor, count);
        cache.cursor += count;
        return;
    }
    // A value that is not wholly in the loaded block goes through scratch, so a read that fails
    // part way leaves no half-written destination.
    uint8_t scratch[8];
    if (BinaryStreamReader_ReadAt(&cache, position, scratch, count)) std::memcpy(destination, scratch, count);
}

}  // namespace

// Resets all reading state, so a reader can be opened again on other data. Tree and nodes are kept
// as pointers, so the tree must outlive the reading. A null or malformed tree leaves the reader
// failed, and later field lookups return 0.
void CheckedFieldReader_Open(CheckedFieldReader* reader, StreamBlockSource* source, const SchemaTree* tree,
                             StreamFlags flags) {
    BinaryStreamReader_Open(reader, source, flags);
    reader->cursor = TreeCursor{};
    reader->cursor.tree = tree;
    reader->cursor.nodes = tree != nullptr ? &tree->nodes : nullptr;
    // Points into the reader itself, so it holds only while the reader stays at this address.
    reader->treeCursor = &reader->cursor;
    reader->currentArrayPosition = nullptr;
    reader->arrayPositions.count = 0;
    reader->frames.clear();
    reader->arrays.clear();
    reader->legacySkip = 0;
    // The outermost level has node -1 and position 0: its one child is the root of the tree.
    reader->rootFrame = CheckedFieldReader::Frame{-1, 0, -1, 0, -1, false, -1, -1, 0};
    // The analysis reads the nodes through the cursor, so it has to follow the assignments above.
    reader->treeValid = tree != nullptr && AnalyseTree(reader);
    if (!reader->treeValid) {
        BinaryStreamReader_Fail(&reader->cache);
        reader->cursor.nodes = nullptr;
    }
}

void CheckedFieldReader_ReadString(CheckedFieldReader* reader, ShortString& string) {
    // Expects the string field to be open already. If its character array cannot be opened, the
    // string keeps its old text.
    int32_t count = static_cast<int32_t>(ShortString_Size(string));
    if (!Stream_BeginArrayField(reader, kSchemaArrayFieldName, schema_type::kArray, &count)) return;
    if (string.Mode() == ShortStringMode::External) ShortString_Reserve(string, ShortString_Size(string));
    char* text = ShortString_Resize(string, static_cast<size_t>(count));
    if (count != 0) {
        // Opens element 0 just to learn how the characters are stored. Status 2 means the same
        // type at a fixed stride, which allows reading without a lookup per character.
        int32_t status = Stream_BeginNamedField(reader, kSchemaArrayDataName, schema_type::kChar, nullptr, 0);
        // Opening the element moved the index on to 1; the loops below count from 0 again.
        reader->currentArrayPosition->index = 0;
        if (status == 2) {
            const int64_t base = reader->cursor.dataPosition;
            const int64_t size = CheckedFieldReader_CurrentNode(reader)->byteSize;
            if (size == 1) {
                // One byte per character: the whole text in one read.
                if (!BinaryStreamReader_ReadAt(&reader->cache, base, text, static_cast<uint64_t>(count)))
                    ShortString_Resize(string, 0);
            } else {
                for (int32_t i = 0; i < count; ++i) {
                    reader->cursor.dataPosition = base + i * size;
                    ++reader->currentArrayPosition->index;
                    CheckedFieldReader_ReadDirect1(text + i, reader);
                }
            }
            // Puts the cursor back at the first element, where the open frame has it.
            reader->cursor.dataPosition = base;
            Stream_AlignAfterField(reader);
        } else {
            // The probe's frame must be closed before elements are opened one by one, or they
            // would be looked up beneath it. Status 0 opened no frame.
            if (status != 0) Stream_AlignAfterField(reader);
            for (int32_t i = 0; i < count; ++i) {
                ConversionRoutine conversion = nullptr;
                int32_t s =
                    Stream_BeginNamedField(reader, kSchemaArrayDataName, schema_type::kChar, &conversion, 0);
                if (s == 0) {
                    // The text already has its full length, so a character that cannot be found is
                    // set to zero. No frame was opened, hence no close before continuing.
                    text[i] = 0;
                    continue;
                }
                if (s > 0)
                    CheckedFieldReader_ReadDirect1(text + i, reader);
                else if (conversion != nullptr)
                    conversion(text + i, reader);
                else
                    text[i] = 0;
                Stream_AlignAfterField(reader);
            }
        }
    }
    // The array state is dropped first, so that when an enclosing field that is itself an array
    // element is closed, its own array is back on top of the stack.
    CheckedFieldReader_PopArrayPosition(reader);
    Stream_AlignAfterField(reader);
}

// A missing field or one of another type leaves the string unchanged. In the second case a frame
// was opened all the same, so it still has to be closed.
void CheckedFieldReader_ReadStringField(CheckedFieldReader* reader, const char* fieldName,
                                        ShortString& string) {
    int32_t status = Stream_BeginNamedField(reader, fieldName, schema_type::kString, nullptr, 0);
    if (status == 0) return;
    if (status > 0) CheckedFieldReader_ReadString(reader, string);
    Stream_AlignAfterField(reader);
}

// Null when the tree was refused or the cursor stands above the root, before any field is opened.
const SchemaNode* CheckedFieldReader_CurrentNode(const CheckedFieldReader* reader) {
    if (!reader->treeValid || reader->cursor.nodeIndex < 0 || reader->cursor.nodeIndex >= NodeCount(reader))
        return nullptr;
    return &NodeAt(reader, reader->cursor.nodeIndex);
}

// With no current node the version reads as 0, which a caller cannot tell from a stored 0.
int16_t CheckedFieldReader_StoredVersion(const CheckedFieldReader* reader) {
    const SchemaNode* node = CheckedFieldReader_CurrentNode(reader);
    return node != nullptr ? node->version : 0;
}

// Returns 0 when nothing was found and no frame was opened. Any other status opens one frame that
// Stream_AlignAfterField must close: 1 for the same type, 2 for an array element of the same type
// at a fixed stride, -1 for a different type. With -1 the conversion routine is set if both types
// are numeric and the caller asked for one.
int32_t Stream_BeginNamedField(CheckedFieldReader* reader, const char* fieldName, const char* typeName,
                               ConversionRoutine* conversion, uint8_t /*compound*/) {
    if (conversion != nullptr) *conversion = nullptr;
    if (!reader->treeValid || reader->cache.failed) return 0;
    const int64_t parent = reader->cursor.nodeIndex;
    int64_t node = -1;
    int64_t position = 0;
    int32_t elementIndex = -1;
    CheckedFieldReader::ArrayState* array = parent >= 0 ? ArrayFor(reader, parent) : nullptr;
    if (array != nullptr && std::string_view(fieldName) == kSchemaArrayDataName &&
        reader->currentArrayPosition != nullptr) {
        // An element of an open array: the array position says which.
        int32_t index = reader->currentArrayPosition->index;
        // Running past the last element counts as a missing field and does not fail the stream.
        if (index < 0 || index >= array->count) return 0;
        position = ElementPosition(reader, array, index);
        if (position == kBadPosition) {
            BinaryStreamReader_Fail(&reader->cache);
            return 0;
        }
        node = array->dataNode;
        elementIndex = index;
        // Moves on at once, so repeated calls with the same name step through the elements.
        ++reader->currentArrayPosition->index;
    } else if (!FindChild(reader, fieldName, &node, &position) &&
               !FindChildByOlderName(reader, parent, fieldName, &node, &position)) {
        return 0;
    }
    const SchemaNode& stored = NodeAt(reader, node);
    int32_t status;
    std::string_view storedType = SchemaTree_Name(*reader->cursor.tree, stored.typeNameOffset);
    // Types are compared by name only; the stored size plays no part at this point.
    if (storedType == std::string_view(typeName)) {
        status = (elementIndex >= 0 && array->elementSize >= 0) ? 2 : 1;
    } else {
        status = -1;
        if (conversion != nullptr) *conversion = FindConversion(storedType, typeName);
    }
    OpenFrame(reader, node, position, elementIndex, false);
    return status;
}

// Closes the innermost field and moves on to what follows it. The end is computed from the stored
// layout, not from what was read, so a caller may read part of a field or none of it.
void Stream_AlignAfterField(CheckedFieldReader* reader) {
    if (reader->frames.empty()) return;
    bool closeParent;
    // Runs a second time when the frame was opened together with its parent, as for an array
    // wrapped in a container node.
    do {
        CheckedFieldReader::Frame frame = reader->frames.back();
        reader->frames.pop_back();
        closeParent = frame.closesParentToo;
        int64_t end = reader->treeValid ? SkipNode(reader, frame.node, frame.position) : kBadPosition;
        TreeCursor& c = reader->cursor;
        c.nodeIndex = frame.parentNode;
        c.dataPosition = frame.parentPosition;
        int64_t child =
            frame.parentNode >= -1 && reader->treeValid ? FirstChild(reader, frame.parentNode) : -1;
        c.child = child >= 0 ? TreeCursorChild{c.tree, c.nodes, child} : TreeCursorChild{nullptr, nullptr, 0};
        CheckedFieldReader::Frame& parent = TopFrame(reader);
        if (end == kBadPosition) {
            // Without a known end the next sibling's position is unknown too, so no hint is left.
            // Continuing goes to the loop condition, so a paired parent frame is still closed.
            parent.hintChild = -1;
            if (reader->treeValid) CutShort(reader);
            continue;
        }
        // Lets the next lookup start right behind this field. For the last child the sibling is
        // -1, which switches the hint off.
        parent.hintBase = frame.parentPosition;
        parent.hintChild = NextSibling(reader, frame.node);
        parent.hintPosition = end;
        if (frame.elementIndex >= 0) {
            if (CheckedFieldReader::ArrayState* a = ArrayFor(reader, frame.parentNode)) {
                // After element 4 closes, the cache stands at element 5, so reading in order needs
                // no further skip to find it.
                a->cachedIndex = frame.elementIndex + 1;
                a->cachedPosition = end;
            }
        }
        // Leave the binary cursor past the field too.
        if (!reader->cache.failed && static_cast<uint64_t>(end) <= DataSize(reader))
            BinaryStreamReader_ReadAt(&reader->cache, end, nullptr, 0);
    } while (closeParent && !reader->frames.empty());
}

// On true the caller owes two calls, first CheckedFieldReader_PopArrayPosition and then
// Stream_AlignAfterField. On false nothing is left open, and the count is not touched.
bool Stream_BeginArrayField(CheckedFieldReader* reader, const char* fieldName, const char* typeName,
                            int32_t* count) {
    int32_t status = Stream_BeginNamedField(reader, fieldName, typeName, nullptr, 0);
    if (status == 0) return false;
    // Closes what was opened here. The stream is failed only for an array header that does not fit
    // the data; a field of another type or shape is passed over and reading can go on.
    auto refuse = [&](bool fail) {
        if (fail) BinaryStreamReader_Fail(&reader->cache);
        Stream_AlignAfterField(reader);
        return false;
    };
    if (status < 0) return refuse(false);
    int64_t arrayNode = reader->cursor.nodeIndex;
    // The named node may be the array itself or a container whose first child is the array. In the
    // second case the inner frame is marked so that a single close ends both.
    if (!IsArrayNode(NodeAt(reader, arrayNode))) {
        int64_t inner = FirstChild(reader, arrayNode);
        if (inner < 0 || !IsArrayNode(NodeAt(reader, inner))) return refuse(false);
        OpenFrame(reader, inner, reader->cursor.dataPosition, -1, true);
        arrayNode = inner;
    }
    CheckedFieldReader::ArrayState state;
    if (!ReadArrayHeader(reader, arrayNode, reader->cursor.dataPosition, &state)) return refuse(true);
    // The count as the size child gives it (direct, or converted).
    int32_t storedCount = static_cast<int32_t>(state.count);
    *count = storedCount;
    // This stack and arrayPositions grow together here and shrink together in
    // CheckedFieldReader_PopArrayPosition, so their tops describe the same array.
    reader->arrays.push_back(state);
    ArrayPosition position{0, 0, kArrayPositionNoLimit};
    ArrayPosition& top = LabeledArray_PushBack(reader->arrayPositions, position);
    top.word = static_cast<uint64_t>(state.firstPosition);
    top.limit = storedCount;
    // This points into the stack's storage, so it is set again after each push and pop.
    reader->currentArrayPosition = &top;
    return true;
}

// Leaves the frames alone: the array field itself is closed separately. Empty stacks are
// tolerated, and with no array left the current position becomes null.
void CheckedFieldReader_PopArrayPosition(CheckedFieldReader* reader) {
    LabeledArray<ArrayPosition>& stack = reader->arrayPositions;
    if (stack.count != 0) --stack.count;
    if (!reader->arrays.empty()) reader->arrays.pop_back();
    reader->currentArrayPosition = stack.count != 0 ? &stack.data[stack.count - 1] : nullptr;
}

// The four widths differ only in their byte count. They copy the stored bytes unconverted, so they
// fit a field whose stored type matched.
void CheckedFieldReader_ReadDirect1(void* destination, CheckedFieldReader* reader) {
    ReadDirect(destination, reader, 1);
}
void CheckedFieldReader_ReadDirect2(void* destination, CheckedFieldReader* reader) {
    ReadDirect(destination, reader, 2);
}
void CheckedFieldReader_ReadDirect4(void* destination, CheckedFieldReader* reader) {
    ReadDirect(destination, reader, 4);
}
void CheckedFieldReader_ReadDirect8(void* destination, CheckedFieldReader* reader) {
    ReadDirect(destination, reader, 8);
}

// Returns true only when a conversion routine was run; a missing field and a direct read both give
// false. A stored uint8_t of 200 arrives as 200 and returns true.
bool CheckedFieldReader_ReadInt32Converted(CheckedFieldReader* reader, const char* fieldName,
                                           int32_t* field) {
    ConversionRoutine conversion = nullptr;
    const int32_t status = Stream_BeginNamedField(reader, fieldName, schema_type::kInt32, &conversion, 0);
    if (status == 0) return false;
    bool converted = false;
    if (status > 0) {
        CheckedFieldReader_ReadDirect4(field, reader);
    } else if (conversion != nullptr) {
        // Starts from the present value, so a routine that returns early leaves the field
        // unchanged.
        int32_t value = *field;
        conversion(&value, reader);
        *field = value;
        reader->converted = 1;
        converted = true;
    }
    Stream_AlignAfterField(reader);
    return converted;
}

}  // namespace orrery
