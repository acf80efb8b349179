/*
 * Carries object pointer fields through binary, checked, schema and remap passes by turning the
 * pointer into an instance id or a stored reference and back. The binary and checked reads of
 * references end in CheckClass, so an object outside the target's class range becomes null. The
 * OwnerRef functions wrap the field functions and return early under the skip-owner flag. Writer,
 * reader and schema must therefore agree on that flag, or the data after the owner shifts by 12
 * bytes.
 */
#include "serialize/transfer/object_ref_field.h"

#include "objects/entities/game_entity.h"
#include "objects/identity/instance_id_map.h"
#include "serialize/loader_table.h"

namespace orrery {
namespace {

EngineObject* CheckClass(EngineObject* object, const ClassRecord* target) {
    // A null target refuses every object, so a field read without a class record ends up null, not
    // unchecked.
    if (object == nullptr || target == nullptr) return nullptr;
    return ClassRecord_Contains(target, Object_ClassIndex(object)) ? object : nullptr;
}

bool SkipsOwner(StreamFlags flags) { return StreamFlags_Has(flags, kStreamFlagSkipOwner); }

}  // namespace

void ObjectRefField_StorePointer(EngineObject** field, int32_t instanceId, bool loadNow,
                                 const ClassRecord* target) {
    EngineObject* object = nullptr;
    // Id 0 is the null reference and reaches neither the loader nor the instance map. The field is
    // still assigned, so an old pointer does not survive a stored null.
    if (instanceId != 0)
        object = loadNow
                     ? static_cast<EngineObject*>(LoaderTable_RequestLoad(LoaderTable_Get(), instanceId, 0))
                     : ResolveInstanceId(&instanceId);
    *field = CheckClass(object, target);
}

void ObjectRefField_ReadTyped(EngineObject** field, BinaryStreamReader* reader, const ClassRecord* target) {
    const bool loadNow = StreamFlags_Has(reader->flags, kStreamFlagLoadThroughLoader);
    if (!StreamFlags_Has(reader->flags, kStreamFlagPersistentReferences)) {
        int32_t id = 0;
        BinaryStreamReader_ReadObjectRef(&id, reader);
        // After a failed read the field keeps its former value; storing here would replace it with
        // whatever the id happens to hold.
        if (!reader->cache.failed) ObjectRefField_StorePointer(field, id, loadNow, target);
        return;
    }
    int32_t fileId = 0;
    int64_t pathId = 0;
    BinaryStreamReader_Read(reader, &fileId);
    BinaryStreamReader_Read(reader, &pathId);
    if (reader->cache.failed) return;
    // A remapper answers with the object itself, so no instance id is formed and loadNow has no
    // effect on this path. The class check still applies.
    if (reader->remapper != nullptr) {
        ObjectReference reference{fileId, pathId};
        *field = CheckClass(static_cast<EngineObject*>(reader->remapper->ResolveObject(&reference)), target);
        return;
    }
    const int32_t id = LoaderTable_ResolveReference(LoaderTable_Get(), fileId, pathId);
    ObjectRefField_StorePointer(field, id, loadNow, target);
}

// Fixes the class to the entity class, where OwnerRef_BinaryRead takes it from its caller. It does
// not look at the skip-owner flag.
void ObjectRefField_BinaryRead(EngineObject** owner, BinaryStreamReader* reader) {
    ObjectRefField_ReadTyped(owner, reader, GameEntity_Class());
}

void ObjectRefField_BinaryWrite(EngineObject* const* field, BinaryStreamWriter* writer) {
    // Null is written as id 0, which ObjectRefField_StorePointer turns back into null on reading.
    const int32_t id = *field != nullptr ? (*field)->instanceId : 0;
    BinaryStreamWriter_WriteObjectRef(&id, writer);
}

void ObjectRefField_CheckedRead(EngineObject** field, const char* fieldName, CheckedFieldReader* reader,
                                const ClassRecord* target) {
    ConversionRoutine conversion = nullptr;
    const int32_t status = Stream_BeginNamedField(reader, fieldName, kObjectRefTypeName, &conversion, 1);
    // Status 0 leaves the field untouched and returns before the closing Stream_AlignAfterField,
    // which both nonzero outcomes reach.
    if (status == 0) return;
    if (status > 0) {
        int32_t id = 0;
        CheckedFieldReader_ReadObjectRef(&id, reader);
        ObjectRefField_StorePointer(field, id, StreamFlags_Has(reader->flags, kStreamFlagLoadThroughLoader),
                                    target);
    } else if (conversion != nullptr) {
        conversion(field, reader);
    }
    Stream_AlignAfterField(reader);
}

void ObjectRefField_SchemaNodes(const EngineObject* const* field, const char* fieldName,
                                SchemaTreeWriter* writer, uint32_t nodeFlags, uint32_t childFlags) {
    // Memory holds one pointer, not a file id and a path id, so the two child nodes have no member
    // to point at. Static zeros give them addresses that outlive the call.
    static const int32_t kScratchId = 0;
    static const int64_t kScratchPathId = 0;
    Stream_BeginNode(writer, fieldName, kObjectRefTypeName, field, nodeFlags);
    Stream_BeginNode(writer, kObjectRefFileIdName, schema_type::kInt32, &kScratchId, childFlags);
    // The node sizes must match the stored form: 4 bytes here and 8 for the path id make the 12
    // bytes that the binary functions move.
    SchemaTreeWriter_Current(writer).byteSize = 4;
    Stream_EndNode(writer);
    Stream_BeginNode(writer, kObjectRefPathIdName, schema_type::kInt64, &kScratchPathId, childFlags);
    SchemaTreeWriter_Current(writer).byteSize = 8;
    Stream_EndNode(writer);
    Stream_EndNode(writer);
}

void ObjectRefField_Remap(EngineObject** field, RemapContext* context) {
    int32_t id = *field != nullptr ? (*field)->instanceId : 0;
    RemapContext_RemapObjectRef(&id, context);
    // RemapContext_RemapObjectRef clears touched at its start, so the value tested here belongs to
    // this field alone. Without write-back the pointer stays as it was.
    if (context->touched != 0) *field = ResolveInstanceId(&id);
}

void OwnerRef_SchemaNodes(EngineObject* const* owner, SchemaTreeWriter* writer) {
    if (SkipsOwner(writer->flags)) return;
    ObjectRefField_SchemaNodes(owner, kOwnerFieldName, writer, kOwnerRefNodeFlags, kOwnerRefChildFlags);
}

void OwnerRef_CheckedRead(EngineObject** owner, CheckedFieldReader* reader, const ClassRecord* ownerClass) {
    if (SkipsOwner(reader->flags)) return;
    ObjectRefField_CheckedRead(owner, kOwnerFieldName, reader, ownerClass);
}

void OwnerRef_BinaryRead(EngineObject** owner, BinaryStreamReader* reader, const ClassRecord* ownerClass) {
    if (SkipsOwner(reader->flags)) return;
    ObjectRefField_ReadTyped(owner, reader, ownerClass);
}

void OwnerRef_BinaryWrite(EngineObject* const* owner, BinaryStreamWriter* writer) {
    if (SkipsOwner(writer->flags)) return;
    ObjectRefField_BinaryWrite(owner, writer);
}

void OwnerRef_Remap(EngineObject** owner, RemapContext* context) {
    // The skip test comes before the push, so an early return leaves the flags stack balanced. The
    // pop then gives the caller's flags back to the next member.
    if (SkipsOwner(context->flags)) return;
    RemapContext_PushFlags(context, kOwnerRefNodeFlags);
    ObjectRefField_Remap(owner, context);
    RemapContext_PopFlags(context);
}

}  // namespace orrery
