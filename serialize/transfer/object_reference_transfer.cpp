/*
 * Converts between instance ids and the 12-byte stored reference, and remaps single ids during a
 * remap pass. The persistent-references flag picks the form: when clear, the first four bytes are
 * the instance id and the path id carries nothing; when set, both parts are translated. The binary
 * and checked readers share ObjectRef_Resolve, so they give the same id for the same pair. The
 * remap functions share a RemapContext, whose flags stack must see each push matched by a pop.
 */
#include "serialize/transfer/object_reference_transfer.h"

#include "serialize/loader_table.h"

namespace orrery {

int32_t ObjectRef_Resolve(ReferenceRemapper* remapper, int32_t fileId, int64_t pathId) {
    if (remapper != nullptr) {
        // An installed remapper answers alone; the loader is not touched.
        ObjectReference reference{fileId, pathId};
        // The returned pointer may point at scratch, so the value is copied out by the return
        // while scratch still exists.
        int32_t scratch = 0;
        return *remapper->RemapReference(&scratch, &reference);
    }
    return LoaderTable_ResolveReference(LoaderTable_Get(), fileId, pathId);
}

void BinaryStreamReader_ReadObjectRef(int32_t* destination, BinaryStreamReader* reader) {
    if (!StreamFlags_Has(reader->flags, kStreamFlagPersistentReferences)) {
        BinaryStreamReader_Read(reader, destination);
        CachedReader& cache = reader->cache;
        // The raw form still carries 8 path id bytes, which must be passed over or the next field
        // would start inside them. If fewer than 8 remain in the cached block, say 3, the slow
        // read consumes them across the boundary.
        if (cache.cursor + 8 <= cache.blockEnd) {
            cache.cursor += 8;
        } else {
            int64_t ignored;
            BinaryStreamReader_ReadSlow(&cache, &ignored, 8);
        }
        return;
    }
    int32_t fileId = 0;
    int64_t pathId = 0;
    BinaryStreamReader_Read(reader, &fileId);
    BinaryStreamReader_Read(reader, &pathId);
    if (reader->cache.failed) {
        return;  // a reference cut short resolves to nothing
    }
    *destination = ObjectRef_Resolve(reader->remapper, fileId, pathId);
}

void BinaryStreamWriter_WriteObjectRef(const int32_t* source, BinaryStreamWriter* writer) {
    // This is already the raw form: id 7 goes out as {7, 0}. In the persistent form
    // InstanceId_ToFileRef fills in the pair instead.
    ObjectReference reference{*source, 0};
    if (StreamFlags_Has(writer->flags, kStreamFlagPersistentReferences))
        InstanceId_ToFileRef(*source, &reference);
    // The parts are written one by one, since the struct in memory may hold padding between them.
    BinaryStreamWriter_Write(writer, reference.fileId);
    BinaryStreamWriter_Write(writer, reference.pathId);
}

void CheckedFieldReader_ReadObjectRef(int32_t* destination, CheckedFieldReader* reader) {
    int32_t fileId = 0;
    int64_t pathId = 0;
    // Both parts are read in either form, even though the raw form then drops the path id.
    CheckedFieldReader_ReadValue(reader, kObjectRefFileIdName, &fileId);
    CheckedFieldReader_ReadValue(reader, kObjectRefPathIdName, &pathId);
    if (!StreamFlags_Has(reader->flags, kStreamFlagPersistentReferences)) {
        *destination = fileId;
        return;
    }
    *destination = ObjectRef_Resolve(reader->remapper, fileId, pathId);
}

void SchemaTree_ObjectRefNodes(const int32_t* field, SchemaTreeWriter* writer) {
    static const int64_t kZeroPathId = 0;
    Stream_BeginNode(writer, kObjectRefFileIdName, schema_type::kInt32, field, kObjectRefNodeFlags);
    SchemaTreeWriter_Current(writer).byteSize = 4;
    Stream_EndNode(writer);
    Stream_BeginNode(writer, kObjectRefPathIdName, schema_type::kInt64, &kZeroPathId, kObjectRefNodeFlags);
    SchemaTreeWriter_Current(writer).byteSize = 8;
    Stream_EndNode(writer);
}

void RemapContext_PushFlags(RemapContext* context, uint32_t flags) {
    LabeledArray_PushBack(context->flagsStack, flags);
    context->currentFlags = flags;
}

void RemapContext_PopFlags(RemapContext* context) {
    LabeledArray<uint32_t>& stack = context->flagsStack;
    // Popping an empty stack changes nothing and leaves the current flags at 0. After pushes of 1
    // and 0x41, the first pop makes 1 current again and the second makes it 0.
    if (stack.count != 0) --stack.count;
    context->currentFlags = stack.count != 0 ? stack.data[stack.count - 1] : 0;
}

void RemapContext_RemapObjectRef(int32_t* field, RemapContext* context) {
    // Cleared before the remapper test, so a caller never sees a 1 left by an earlier reference,
    // even with no remapper set.
    context->touched = 0;
    if (context->remapper == nullptr) return;
    int32_t scratch = 0;
    // The remapper is called without write-back too, so a pass can visit ids and their flags
    // without changing a field.
    int32_t remapped = *context->remapper->Remap(&scratch, *field, context->currentFlags);
    if (context->writeBack != 0) {
        *field = remapped;
        context->touched = 1;
    }
}

}  // namespace orrery
