/*
 * Moves a block's vertex count, channel words and vertex bytes between memory and the schema,
 * checked, binary and JSON forms, in that field order throughout. Both readers fill a scratch
 * StoredVertexData first and hand it to Adopt, which recomputes the layout and replaces the
 * block's data only if the byte count agrees. The binary and JSON writers share StoredChannels,
 * which drops absent channels at the end of the table; Adopt fills them in again as zeros.
 */
#include "gfx/vertex_data_transfer.h"

#include <cstring>

#include "serialize/transfer/value_type_transfer.h"

namespace orrery {
namespace {

constexpr const char* kVertexCountName = "vertexCount";
constexpr const char* kChannelsName = "channels";
constexpr const char* kBytesName = "dataBytes";
constexpr MemoryLabel kScratchLabel = 1;

// Stored channels and bytes, checked before they replace the block's.
struct StoredVertexData {
    // Both arrays start empty under the scratch label, and the destructor gives their storage back
    // on whichever path a read ends.
    StoredVertexData() {
        LabeledArray_Init(channels, kScratchLabel);
        LabeledArray_Init(bytes, kScratchLabel);
    }
    ~StoredVertexData() {
        LabeledArray_FreeAndReset(channels);
        LabeledArray_FreeAndReset(bytes);
    }
    uint32_t vertexCount = 0;
    LabeledArray<uint32_t> channels;
    LabeledArray<uint8_t> bytes;
};

// Sets the byte count to zero without touching the array's storage, so table, count and bytes
// agree on an empty block.
void Clear(SharedVertexData* data) {
    std::memset(&data->channelTable, 0, sizeof(data->channelTable));
    data->vertexCount = 0;
    data->vertexBytes.count = 0;
}

void Adopt(SharedVertexData* data, StoredVertexData& stored, CachedReader* cache) {
    // After a failed read the scratch values may be incomplete, so they are not looked at.
    if (cache->failed) {
        Clear(data);
        return;
    }
    VertexChannelTable table{};
    // Checked before the copy below, since the table has room for kVertexChannelCount words and
    // the stored count comes from the stream.
    bool valid = stored.channels.count <= kVertexChannelCount;
    if (valid) {
        if (stored.channels.count != 0)
            std::memcpy(table.channels, stored.channels.data, stored.channels.count * sizeof(uint32_t));
        // The layout call also fills in the strides and stream offsets that are not stored. A
        // negative result has to be ruled out before the cast, which would turn it into a huge
        // unsigned size.
        const int64_t expected = VertexChannelTable_Layout(&table, stored.vertexCount);
        valid = expected >= 0 && static_cast<uint64_t>(expected) == stored.bytes.count;
    }
    if (!valid) {
        BinaryStreamReader_Fail(cache);
        Clear(data);
        return;
    }
    data->channelTable = table;
    data->vertexCount = stored.vertexCount;
    LabeledArray_AssignRange(data->vertexBytes, stored.bytes.begin(), stored.bytes.end());
}

void Capture(const SharedVertexData* data, uint32_t words[kVertexChannelCount]) {
    std::memcpy(words, data->channelTable.channels, sizeof(uint32_t) * kVertexChannelCount);
}

// The channel words and how many are stored: trailing absent channels are
// not.
size_t StoredChannels(const SharedVertexData* data, uint32_t words[kVertexChannelCount]) {
    // Example: with channels 0 and 3 present, the words 0 to 3 are stored, the two absent ones
    // between them as zeros, because a word's index is its channel number.
    Capture(data, words);
    size_t n = kVertexChannelCount;
    while (n > 0 && words[n - 1] == 0) --n;
    return n;
}

}  // namespace

// The whole record is zeroed first, so the bounds must be set after it.
void TransferElementTraits<SubMeshRecord>::Construct(SubMeshRecord* element, MemoryLabel) {
    std::memset(static_cast<void*>(element), 0, sizeof(SubMeshRecord));
    std::memcpy(element->boundsCenter, kGeometrySubRangeDefaultCenter, sizeof(element->boundsCenter));
    std::memcpy(element->boundsExtent, kGeometrySubRangeDefaultExtent, sizeof(element->boundsExtent));
}

void VertexData_SchemaNodes(const SharedVertexData* data, const char* fieldName, SchemaTreeWriter* writer) {
    Stream_BeginNode(writer, fieldName, kVertexDataTypeName, data, 1);
    SchemaTreeWriter_Current(writer).version = kVertexDataVersion;
    const uint32_t count = 0;
    SchemaTree_ValueNode(writer, kVertexCountName, count, 1);
    SchemaTree_ArrayField(writer, kChannelsName, schema_type::kVector, nullptr,
                          SchemaTree_PlainElement<uint32_t>, 1);
    SchemaTree_ArrayField(writer, kBytesName, schema_type::kVector, nullptr, SchemaTree_PlainElement<uint8_t>,
                          1);
    Stream_MarkAligned(writer);
    Stream_TagNode(writer, nullptr, kVertexDataNote);
    writer->noteFlag = 0;
    Stream_EndNode(writer);
}

// The scratch copy starts from the block's present values, so whatever a field read leaves
// untouched reaches Adopt as it was. The channels start at full table length, trailing zeros
// included.
void VertexData_CheckedRead(SharedVertexData* data, CheckedFieldReader* reader) {
    StoredVertexData stored;
    stored.vertexCount = data->vertexCount;
    CheckedFieldReader_ReadValue(reader, kVertexCountName, &stored.vertexCount);
    uint32_t words[kVertexChannelCount];
    Capture(data, words);
    LabeledArray_AssignRange(stored.channels, words, words + kVertexChannelCount);
    LabeledArray_AssignRange(stored.bytes, data->vertexBytes.begin(), data->vertexBytes.end());
    CheckedFieldReader_ReadArrayWith(
        reader, kChannelsName, schema_type::kVector, SchemaTypeName<uint32_t>(), 0,
        static_cast<int32_t>(stored.channels.count),
        [&](int32_t n) { TransferArray_Resize(stored.channels, n); },
        [&](int32_t i) { return stored.channels.data + i; }, CheckedFieldReader_ReadDirect4);
    CheckedFieldReader_Field(reader, &stored.bytes, kBytesName);
    Adopt(data, stored, &reader->cache);
}

// The binary form carries no field names here, so the three reads must keep the order of
// VertexData_BinaryWrite.
void VertexData_BinaryRead(SharedVertexData* data, BinaryStreamReader* reader) {
    StoredVertexData stored;
    BinaryStreamReader_Read(reader, &stored.vertexCount);
    BinaryStreamReader_ReadArray(reader, stored.channels);
    BinaryStreamReader_ReadArray(reader, stored.bytes);
    Adopt(data, stored, &reader->cache);
}

void VertexData_BinaryWrite(const SharedVertexData* data, BinaryStreamWriter* writer) {
    BinaryStreamWriter_Write(writer, data->vertexCount);
    uint32_t words[kVertexChannelCount];
    const size_t n = StoredChannels(data, words);
    BinaryStreamWriter_WritePlainArray<uint32_t>(writer, std::span<const uint32_t>(words, n));
    BinaryStreamWriter_WritePlainArray<uint8_t>(
        writer, std::span<const uint8_t>(data->vertexBytes.data, data->vertexBytes.count));
}

void VertexData_Json(const SharedVertexData* data, JsonValue& out, JsonAllocator& allocator) {
    uint32_t words[kVertexChannelCount];
    const size_t n = StoredChannels(data, words);
    JsonValue channels(rapidjson::kArrayType), bytes(rapidjson::kArrayType);
    for (size_t i = 0; i < n; ++i) channels.PushBack(words[i], allocator);
    for (uint64_t i = 0; i < data->vertexBytes.count; ++i) bytes.PushBack(data->vertexBytes.data[i], allocator);
    out.SetObject();
    // StringRef stores the pointer without copying the text, which works because the names are
    // constants that live as long as the program.
    out.AddMember(rapidjson::StringRef(kVertexCountName), data->vertexCount, allocator);
    out.AddMember(rapidjson::StringRef(kChannelsName), channels, allocator);
    out.AddMember(rapidjson::StringRef(kBytesName), bytes, allocator);
}

}  // namespace orrery
