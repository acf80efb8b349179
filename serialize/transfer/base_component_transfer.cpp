#include "serialize/transfer/base_component_transfer.h"

#include "objects/entities/game_entity.h"
#include "serialize/transfer/object_ref_field.h"

namespace orrery {

void OwnerRefCodec::Schema(SchemaTreeWriter* writer, GameEntity* const& owner, const char*, uint32_t) {
    EngineObject* object = owner;
    OwnerRef_SchemaNodes(&object, writer);
}

void OwnerRefCodec::Checked(CheckedFieldReader* reader, GameEntity** owner, const char*) {
    EngineObject* object = *owner;
    OwnerRef_CheckedRead(&object, reader, GameEntity_Class());
    // The class check leaves only entities (or null) here.
    *owner = static_cast<GameEntity*>(object);
}

void OwnerRefCodec::ReadOwner(BinaryStreamReader* reader, GameEntity** owner) {
    EngineObject* object = nullptr;
    OwnerRef_BinaryRead(&object, reader, GameEntity_Class());
    *owner = static_cast<GameEntity*>(object);
}

void OwnerRefCodec::Write(BinaryStreamWriter* writer, GameEntity* const& owner) {
    EngineObject* object = owner;
    OwnerRef_BinaryWrite(&object, writer);
}

void OwnerRefCodec::Remap(RemapContext* context, GameEntity** owner) {
    EngineObject* object = *owner;
    OwnerRef_Remap(&object, context);
    // A remapped owner that is not an entity is dropped, as on reading.
    *owner = object != nullptr && ClassRecord_Contains(GameEntity_Class(), Object_ClassIndex(object))
                 ? static_cast<GameEntity*>(object)
                 : nullptr;
}

void BaseComponent_SchemaTreeTransfer(BaseComponent* component, SchemaTreeWriter* writer) {
    SchemaTransfer t{writer};
    BaseComponent_Transfer(*component, t);
}

void BaseComponent_CheckedReadTransfer(BaseComponent* component, CheckedFieldReader* reader) {
    CheckedReadTransfer t{reader};
    BaseComponent_Transfer(*component, t);
}

void BaseComponent_BinaryReadTransfer(BaseComponent* component, BinaryStreamReader* reader) {
    BinaryReadTransfer t{reader};
    BaseComponent_Transfer(*component, t);
}

void BaseComponent_BinaryWriteTransfer(BaseComponent* component, BinaryStreamWriter* writer) {
    BinaryWriteTransfer t{writer};
    BaseComponent_Transfer(*component, t);
}

void BaseComponent_RemapOwnerTransfer(BaseComponent* component, RemapContext* context) {
    RemapTransfer_Run<BaseComponent, BaseComponent_Transfer>(component, context);
}

}  // namespace orrery
