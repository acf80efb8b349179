// The input form the object-transfer fuzz targets share: byte 0 bit 0
// selects the checked reader (over the tree the schema transfer writes),
// byte 1 the block size (bits 0-2, times 4; 0: one block); the rest is the
// stream. One object is made, read into and destroyed per input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "serialize/streams/binary_stream_reader.h"
#include "serialize/streams/checked_field_reader.h"
#include "serialize/transfer/schema_tree.h"
#include "serialize/transfer/schema_tree_writer.h"
#include "serialize/streams/stream_block_source.h"

namespace orrery {

template <class T>
struct TransferFuzzOps {
    T* (*create)();
    void (*destroy)(T*);
    void (*schema)(T*, SchemaTreeWriter*);
    void (*checkedRead)(T*, CheckedFieldReader*);
    void (*binaryRead)(T*, BinaryStreamReader*);
    StreamFlags flags;
};

// The schema tree of T, written once from a scratch object.
template <class T>
const SchemaTree& TransferFuzz_Tree(const TransferFuzzOps<T>& ops) {
    static SchemaTree* tree = [&] {
        auto* t = new SchemaTree();
        SchemaTreeWriter writer;
        SchemaTreeWriter_Open(&writer, t, ops.flags);
        T* scratch = ops.create();
        ops.schema(scratch, &writer);
        ops.destroy(scratch);
        return t;
    }();
    return *tree;
}

template <class T>
int TransferFuzz_Run(const uint8_t* data, size_t size, const TransferFuzzOps<T>& ops) {
    if (size < 2) return 0;
    const bool checked = (data[0] & 1) != 0;
    const uint64_t blockSize = (data[1] & 7) * 4;
    const SchemaTree& tree = TransferFuzz_Tree(ops);
    MemoryBlockSource source(std::span<const uint8_t>(data + 2, size - 2), blockSize);
    T* object = ops.create();
    if (checked) {
        CheckedFieldReader reader;
        CheckedFieldReader_Open(&reader, &source, &tree, ops.flags);
        ops.checkedRead(object, &reader);
    } else {
        BinaryStreamReader reader;
        BinaryStreamReader_Open(&reader, &source, ops.flags);
        ops.binaryRead(object, &reader);
    }
    ops.destroy(object);
    return 0;
}

}  // namespace orrery
