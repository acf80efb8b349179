// Untrusted streams through the binary read of every stored class a started
// library registers. Input: bytes 0-1 pick the class (a little-endian index
// into the stored classes in name order, taken modulo their count), byte 2
// the stream flags (bit 0: persistent references, bit 1: the owner left
// out) and the block size (bits 2-4, times 4; 0: one block); the rest is
// the stream. The object read into is written again and destroyed: a
// failed read leaves it whole.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "library/export_table.h"
#include "objects/identity/engine_object.h"
#include "objects/identity/instance_id_map.h"
#include "objects/types/class_declaration.h"
#include "serialize/binary_stream_reader.h"
#include "serialize/binary_stream_writer.h"
#include "serialize/class_transfer_table.h"
#include "serialize/memory_stream_sink.h"
#include "serialize/stream_block_source.h"

namespace {

using namespace orrery;

constexpr uint16_t kLabel = 58;

// The stored classes that have a factory, in name order, once the library
// has started (it stays started for the run).
const std::vector<const ClassRecord*>& StoredClasses() {
    static const std::vector<const ClassRecord*> classes = [] {
        orrery_GetExportTable()->initialise(nullptr);
        std::vector<const ClassRecord*> found;
        for (const ClassRecord* record : ClassTransferTable_Records())
            if (record->factory != nullptr) found.push_back(record);
        std::sort(found.begin(), found.end(),
                  [](const ClassRecord* a, const ClassRecord* b) { return std::strcmp(a->name, b->name) < 0; });
        return found;
    }();
    return classes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<const ClassRecord*>& classes = StoredClasses();
    if (size < 3 || classes.empty()) return 0;
    const ClassRecord* record = classes[(size_t{data[0]} | size_t{data[1]} << 8) % classes.size()];
    const CloneTransferEntries* entries = ClassTransferTable_Find(record);
    StreamFlags flags = 0;
    if ((data[2] & 1) != 0) flags |= kStreamFlagPersistentReferences;
    if ((data[2] & 2) != 0) flags |= kStreamFlagSkipOwner;
    const uint64_t blockSize = ((data[2] >> 2) & 7) * 4;

    EngineObject* object = record->factory(kLabel, 0);
    Object_RegisterNewInstance(object);
    MemoryBlockSource source(std::span<const uint8_t>(data + 3, size - 3), blockSize);
    BinaryStreamReader reader;
    BinaryStreamReader_Open(&reader, &source, flags);
    entries->binaryRead(object, &reader);

    MemoryStreamSink sink;
    BinaryStreamWriter writer;
    BinaryStreamWriter_Open(&writer, &sink, 0);
    sink.Attach(&writer.cache);
    entries->binaryWrite(object, &writer);
    Object_Destroy(object);
    return 0;
}
