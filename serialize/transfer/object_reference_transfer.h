#pragma once

#include <cstdint>
#include "core/containers/labeled_array.h"

#include "serialize/streams/binary_stream_reader.h"
#include "serialize/streams/binary_stream_writer.h"
#include "serialize/streams/checked_field_reader.h"
#include "serialize/transfer/object_reference.h"
#include "serialize/transfer/schema_tree_writer.h"

namespace orrery {

// Field and type names of the two parts of a stored reference.
inline constexpr const char* kObjectRefFileIdName = "fileId";
inline constexpr const char* kObjectRefPathIdName = "pathId";
inline constexpr uint32_t kObjectRefNodeFlags = 0x800001;

// Reads a reference into an instance id: raw ids as they are, persistent
// ones through the reader's remapper or the loader table.
void BinaryStreamReader_ReadObjectRef(int32_t* destination, BinaryStreamReader* reader);
// Writes an instance id as a 12-byte reference.
void BinaryStreamWriter_WriteObjectRef(const int32_t* source, BinaryStreamWriter* writer);
// Reads the two parts by name inside the reference field the caller opened.
void CheckedFieldReader_ReadObjectRef(int32_t* destination, CheckedFieldReader* reader);
// The two nodes of a reference, inside the field node the caller opened.
void SchemaTree_ObjectRefNodes(const int32_t* field, SchemaTreeWriter* writer);

// Resolves {file id, path id} as the binary read does: the remapper when one
// is installed, else the loader table.
int32_t ObjectRef_Resolve(ReferenceRemapper* remapper, int32_t fileId, int64_t pathId);

// The state of a remap pass, which visits only references.
struct RemapContext {
    RemapContext() { LabeledArray_Init(flagsStack, 77); }
    ~RemapContext() { LabeledArray_FreeAndReset(flagsStack); }
    RemapContext(const RemapContext&) = delete;
    RemapContext& operator=(const RemapContext&) = delete;

    StreamFlags flags = 0;
    InstanceIdRemapper* remapper = nullptr;
    LabeledArray<uint32_t> flagsStack;
    uint32_t currentFlags = 0;
    uint8_t writeBack = 0;  // store remapped ids into the fields
    uint8_t touched = 0;    // set when a remapped id was stored
};

// Pushes flags for a member and makes them current; the caller pops.
void RemapContext_PushFlags(RemapContext* context, uint32_t flags);
// Drops the top of the flags stack; the one below becomes current.
void RemapContext_PopFlags(RemapContext* context);

// One reference of the remap pass.
void RemapContext_RemapObjectRef(int32_t* field, RemapContext* context);

}  // namespace orrery
