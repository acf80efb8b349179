/*
 * Passes a component's owner reference and enabled flag through schema description, checked read,
 * binary read, remapping and binary write. Where both are handled the owner comes first, and the
 * binary reader and writer depend on that shared order. The owner travels in an EngineObject
 * pointer local and is cast back to GameEntity when stored.
 */
#include "serialize/base_component_transfer.h"

#include "objects/game_entity.h"
#include "serialize/object_ref_field.h"

namespace orrery {

void BaseComponent_SchemaTreeTransfer(BaseComponent* component, SchemaTreeWriter* writer) {
    EngineObject* owner = component->owner;
    OwnerRef_SchemaNodes(&owner, writer);
    Stream_BeginNode(writer, kEnabledFieldName, schema_type::kBool, &component->enabled, kEnabledNodeFlags);
    // Set between begin and end, while the enabled node is still the current one.
    SchemaTreeWriter_Current(writer).byteSize = 1;
    Stream_EndNode(writer);
    Stream_MarkAligned(writer);
}

void BaseComponent_CheckedReadTransfer(BaseComponent* component, CheckedFieldReader* reader) {
    EngineObject* owner = component->owner;
    OwnerRef_CheckedRead(&owner, reader, GameEntity_Class());
    // The class check leaves only entities (or null) here.
    component->owner = static_cast<GameEntity*>(owner);
    ConversionRoutine conversion = nullptr;
    const int32_t status = Stream_BeginNamedField(reader, kEnabledFieldName, schema_type::kBool, &conversion, 0);
    // Zero leaves enabled as it was and skips the alignment too. A positive status reads the byte
    // directly; a negative one uses the conversion, or keeps the old value if there is none.
    if (status == 0)
        return;
    if (status > 0)
        CheckedFieldReader_ReadDirect1(&component->enabled, reader);
    else if (conversion != nullptr)
        conversion(&component->enabled, reader);
    Stream_AlignAfterField(reader);
}

void BaseComponent_BinaryReadTransfer(BaseComponent* component, BinaryStreamReader* reader) {
    // With the flag set, the component keeps its present owner and reading starts at the enabled
    // byte.
    if (!StreamFlags_Has(reader->flags, kStreamFlagSkipOwner)) {
        EngineObject* owner = nullptr;
        OwnerRef_BinaryRead(&owner, reader, GameEntity_Class());
        component->owner = static_cast<GameEntity*>(owner);
    }
    BinaryStreamReader_Read(reader, &component->enabled);
    BinaryStreamReader_Align(reader);
}

void BaseComponent_RemapOwnerTransfer(BaseComponent* component, RemapContext* context) {
    EngineObject* owner = component->owner;
    OwnerRef_Remap(&owner, context);
    // A remapped owner that is not an entity is dropped, as on reading.
    component->owner = owner != nullptr && ClassRecord_Contains(GameEntity_Class(), Object_ClassIndex(owner))
                           ? static_cast<GameEntity*>(owner)
                           : nullptr;
}

void BaseComponent_BinaryWriteTransfer(BaseComponent* component, BinaryStreamWriter* writer) {
    EngineObject* owner = component->owner;
    OwnerRef_BinaryWrite(&owner, writer);
    BinaryStreamWriter_Write(writer, component->enabled);
    // Pairs with the align that ends the binary read; dropping one of the two would shift whatever
    // follows.
    BinaryStreamWriter_Align(writer);
}

}  // namespace orrery
