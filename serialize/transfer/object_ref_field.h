// Reference fields that hold an object pointer in memory, and the owner
// reference every component carries. The class check keeps a field null
// when the stored reference names an object outside the field's class range.
#pragma once

#include "objects/types/class_record.h"
#include "objects/identity/engine_object.h"
#include "serialize/streams/binary_stream_reader.h"
#include "serialize/streams/binary_stream_writer.h"
#include "serialize/streams/checked_field_reader.h"
#include "serialize/transfer/object_reference_transfer.h"
#include "serialize/transfer/schema_tree_writer.h"

namespace orrery {

inline constexpr const char* kOwnerFieldName = "owner";
inline constexpr const char* kObjectRefTypeName = "ObjectRef";
inline constexpr uint32_t kOwnerRefNodeFlags = 0x41;
inline constexpr uint32_t kOwnerRefChildFlags = 1;

// Stores the object of `instanceId` when its ClassIndex lies in the range of
// `target`, else null. loadNow obtains it through the loader.
void ObjectRefField_StorePointer(EngineObject** field, int32_t instanceId, bool loadNow,
                                 const ClassRecord* target);

// Binary read of a pointer field with the class check.
void ObjectRefField_ReadTyped(EngineObject** field, BinaryStreamReader* reader, const ClassRecord* target);
// The owner pointer's binary read: a reference checked against the entity class.
void ObjectRefField_BinaryRead(EngineObject** owner, BinaryStreamReader* reader);
// Binary write of a pointer field: the object's instance id as a reference.
void ObjectRefField_BinaryWrite(EngineObject* const* field, BinaryStreamWriter* writer);
// Checked read of a named pointer field, compound, with the class check.
void ObjectRefField_CheckedRead(EngineObject** field, const char* fieldName, CheckedFieldReader* reader,
                                const ClassRecord* target);
// Schema nodes of a named pointer field: the field node and its two parts.
void ObjectRefField_SchemaNodes(const EngineObject* const* field, const char* fieldName,
                                SchemaTreeWriter* writer, uint32_t nodeFlags, uint32_t childFlags);
// Remap of a pointer field: the id of the object it points to goes through
// the remapper; with write-back the returned id is resolved into the field.
void ObjectRefField_Remap(EngineObject** field, RemapContext* context);

// The owner reference: every one does nothing under the skip-owner flag.
void OwnerRef_SchemaNodes(EngineObject* const* owner, SchemaTreeWriter* writer);
void OwnerRef_CheckedRead(EngineObject** owner, CheckedFieldReader* reader, const ClassRecord* ownerClass);
void OwnerRef_BinaryRead(EngineObject** owner, BinaryStreamReader* reader, const ClassRecord* ownerClass);
void OwnerRef_BinaryWrite(EngineObject* const* owner, BinaryStreamWriter* writer);
// Pushes the owner's remap flags (0x41) around the owner's remap.
void OwnerRef_Remap(EngineObject** owner, RemapContext* context);

}  // namespace orrery
