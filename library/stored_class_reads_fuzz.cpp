// Untrusted streams through the reads of every stored class a started
// library registers. Input: bytes 0-1 pick the class (a little-endian index
// into the stored classes in name order, taken modulo their count), byte 2
// the stream flags (bit 0: persistent references, bit 1: the owner left
// out), the block size (bits 2-4, times 4; 0: one block) and the reader
// (bits 5-6: 0 and 3 the binary read, 1 the read through the class's own
// stored tree, 2 the content blob scripts hand back, header and all); the
// rest is the stream. The object read into is written again and destroyed:
// a failed read leaves it whole.
#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "library/export_table.h"
#include "net/content_blob.h"
#include "objects/identity/engine_object.h"
#include "objects/identity/instance_id_map.h"
#include "objects/types/class_declaration.h"
#include "serialize/transfer/base_component_transfer.h"
#include "serialize/streams/binary_stream_reader.h"
#include "serialize/streams/binary_stream_writer.h"
#include "serialize/streams/checked_field_reader.h"
#include "serialize/transfer/class_transfer_table.h"
#include "serialize/streams/memory_stream_sink.h"
#include "serialize/transfer/schema_tree_writer.h"
#include "serialize/streams/stream_block_source.h"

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

    const int reading = (data[2] >> 5) & 3;

    EngineObject* object = record->factory(kLabel, 0);
    Object_RegisterNewInstance(object);
    MemoryBlockSource source(std::span<const uint8_t>(data + 3, size - 3), blockSize);
    if (reading == 1 && entries->schema != nullptr && entries->checkedRead != nullptr) {
        // The tree the running code writes for the class, the bytes as its data.
        SchemaTree tree;
        SchemaTreeWriter treeWriter;
        SchemaTreeWriter_Open(&treeWriter, &tree, flags);
        Stream_BeginNode(&treeWriter, kClassRootFieldName, record->name, object, 0);
        entries->schema(object, &treeWriter);
        Stream_EndNode(&treeWriter);
        CheckedFieldReader reader;
        CheckedFieldReader_Open(&reader, &source, &tree, flags);
        if (Stream_BeginNamedField(&reader, kClassRootFieldName, record->name, nullptr, 1) > 0) {
            entries->checkedRead(object, &reader);
            Stream_AlignAfterField(&reader);
        }
    } else if (reading == 2) {
        ContentBlob_Read(object, data + 3, static_cast<int32_t>(std::min<size_t>(size - 3, INT32_MAX)));
    } else {
        BinaryStreamReader reader;
        BinaryStreamReader_Open(&reader, &source, flags);
        entries->binaryRead(object, &reader);
    }

    MemoryStreamSink sink;
    BinaryStreamWriter writer;
    BinaryStreamWriter_Open(&writer, &sink, 0);
    sink.Attach(&writer.cache);
    entries->binaryWrite(object, &writer);
    Object_Destroy(object);
    return 0;
}
