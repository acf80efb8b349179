/*
 * Frames an object's binary class transfer with a checked header, and unpacks it again. Both
 * directions find the transfer through the same hook and open their streams with the same flags;
 * flags that differed would make the reader expect other fields than were written. Writing
 * serializes the whole object into memory before it looks at the capacity, so a call that only
 * asks for the size costs as much as a real one.
 */
#include "net/content_blob.h"

#include <cstring>
#include <span>

#include "objects/identity/engine_object.h"
#include "serialize/streams/binary_stream_reader.h"
#include "serialize/streams/memory_stream_sink.h"
#include "serialize/cloning/object_cloning.h"
#include "serialize/streams/stream_block_source.h"
#include "serialize/streams/stream_flags.h"

namespace orrery {
namespace {

// A blob carries an object's own fields, never its place in the hierarchy:
// a component's owner reference stays out, so reading another component's
// blob cannot move it to that component's entity (whose list would not know
// it) and leave its own entity holding it.
constexpr StreamFlags kBlobStreamFlags = kStreamFlagSkipOwner;

// Null means either that no lookup is installed or that the lookup has nothing for this class; the
// callers treat both alike.
const CloneTransferEntries* EntriesOf(EngineObject* object) {
    if (g_cloneTransferHooks->entriesFor == nullptr) return nullptr;
    return g_cloneTransferHooks->entriesFor(object->ClassDescriptor());
}

}  // namespace

int32_t ContentBlob_Write(EngineObject* object, uint8_t* buffer, int32_t capacity) {
    if (object == nullptr || (buffer == nullptr && capacity > 0)) return 0;
    MemoryStreamSink sink;
    BinaryStreamWriter writer;
    BinaryStreamWriter_Open(&writer, &sink, kBlobStreamFlags);
    sink.Attach(&writer.cache);
    if (const CloneTransferEntries* entries = EntriesOf(object); entries != nullptr && entries->binaryWrite != nullptr)
        entries->binaryWrite(object, &writer);
    else
        ObjectGraph_ReportClassWithoutTransfer(object->ClassDescriptor(), "save");
    const std::span<const uint8_t> payload = sink.Written(writer.cache);
    // Tested before the narrowing cast, so that payload plus header still fits: the largest
    // payload accepted is 2147483639 bytes.
    if (payload.size() > static_cast<size_t>(INT32_MAX - kContentBlobHeaderBytes)) return 0;
    const int32_t used = static_cast<int32_t>(payload.size()) + kContentBlobHeaderBytes;
    // A negative capacity counts as 0, which also keeps the subtraction below in range. With a
    // 20-byte payload, used is 28, and a capacity of 10 returns -18.
    const int32_t room = capacity > 0 ? capacity : 0;
    if (room < used) return room - used;
    const ContentBlobHeader header{kContentBlobTag, static_cast<int32_t>(payload.size())};
    std::memcpy(buffer, &header, sizeof header);
    if (!payload.empty()) std::memcpy(buffer + sizeof header, payload.data(), payload.size());
    return used;
}

bool ContentBlob_Read(EngineObject* object, const uint8_t* buffer, int32_t length) {
    if (object == nullptr || buffer == nullptr || length < kContentBlobHeaderBytes) return false;
    ContentBlobHeader header;
    std::memcpy(&header, buffer, sizeof header);
    // The bound subtracts from length, already known to be at least 8, because adding 8 to a huge
    // stated payload could overflow. Bytes after the payload are tolerated.
    if (header.tag != kContentBlobTag || header.payloadBytes < 0 ||
        header.payloadBytes > length - kContentBlobHeaderBytes)
        return false;
    const CloneTransferEntries* entries = EntriesOf(object);
    if (entries == nullptr || entries->binaryRead == nullptr) {
        ObjectGraph_ReportClassWithoutTransfer(object->ClassDescriptor(), "load");
        // Matches what writing produces for a class without entries: a bare header reads back as
        // success, while a payload nobody can interpret is refused.
        return header.payloadBytes == 0;
    }
    MemoryBlockSource source(
        std::span<const uint8_t>(buffer + kContentBlobHeaderBytes, static_cast<size_t>(header.payloadBytes)));
    BinaryStreamReader reader;
    BinaryStreamReader_Open(&reader, &source, kBlobStreamFlags);
    entries->binaryRead(object, &reader);
    // The transfer reports nothing itself; a failed read is remembered by the reader and asked for
    // once here.
    return !BinaryStreamReader_Failed(&reader);
}

}  // namespace orrery
