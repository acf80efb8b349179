// The four transfers of BaseComponent (owner reference, enabled byte,
// padding to 4), and the class root every class's top-level schema and
// checked-read transfers wrap their fields in.
#pragma once

#include "objects/entities/component.h"
#include "serialize/streams/binary_stream_reader.h"
#include "serialize/streams/binary_stream_writer.h"
#include "serialize/streams/checked_field_reader.h"
#include "serialize/transfer/object_reference_transfer.h"
#include "serialize/transfer/schema_tree_writer.h"
#include "serialize/transfer/transfer.h"

namespace orrery {

inline constexpr const char* kClassRootFieldName = "Base";
inline constexpr const char* kEnabledFieldName = "enabled";
inline constexpr uint32_t kEnabledNodeFlags = 0x101;

// The owner reference in each back end: only entities (or null) are kept on
// reading and on remapping; the binary forms and the remap leave it out
// under the skip-owner flag.
struct OwnerRefCodec {
    static void Schema(SchemaTreeWriter* writer, GameEntity* const& owner, const char*, uint32_t);
    static void Checked(CheckedFieldReader* reader, GameEntity** owner, const char*);
    static void Read(BinaryStreamReader* reader, GameEntity** owner) {
        if (!StreamFlags_Has(reader->flags, kStreamFlagSkipOwner)) ReadOwner(reader, owner);
    }
    static void Write(BinaryStreamWriter* writer, GameEntity* const& owner);
    static void ReadOwner(BinaryStreamReader* reader, GameEntity** owner);
    static void Remap(RemapContext* context, GameEntity** owner);
};

// Owner, enabled byte, padding to 4; every component's transfer runs it first.
template <class T>
void BaseComponent_Transfer(BaseComponent& component, T& transfer) {
    transfer.template With<OwnerRefCodec>("", component.owner);
    transfer.Bool(kEnabledFieldName, component.enabled, kEnabledNodeFlags);
    transfer.Align();
}

// The owner alone: what a component without the enabled byte stores first.
template <class T>
void Component_Transfer(Component& component, T& transfer) {
    transfer.template With<OwnerRefCodec>("", component.owner);
}

void BaseComponent_SchemaTreeTransfer(BaseComponent* component, SchemaTreeWriter* writer);
void BaseComponent_CheckedReadTransfer(BaseComponent* component, CheckedFieldReader* reader);
void BaseComponent_BinaryReadTransfer(BaseComponent* component, BinaryStreamReader* reader);
void BaseComponent_BinaryWriteTransfer(BaseComponent* component, BinaryStreamWriter* writer);
// The remap of the owner reference (under the owner's flags 0x41).
void BaseComponent_RemapOwnerTransfer(BaseComponent* component, RemapContext* context);

// Schema of a class: root node {root name, the class's type name}, the body
// (base transfer first, then the class's fields), end.
template <class Body>
void SchemaTree_ClassRoot(SchemaTreeWriter* writer, const char* typeName, const void* object, Body&& body) {
    Stream_BeginNode(writer, kClassRootFieldName, typeName, object, 0);
    body();
    Stream_EndNode(writer);
}

// Checked read of a class: the root field by name (compound), the body on a
// match, the conversion routine on another type, nothing when absent.
template <class Body>
void CheckedFieldReader_ClassRoot(CheckedFieldReader* reader, const char* typeName, void* object,
                                  Body&& body) {
    ConversionRoutine conversion = nullptr;
    const int32_t status = Stream_BeginNamedField(reader, kClassRootFieldName, typeName, &conversion, 1);
    if (status == 0) return;
    if (status > 0)
        body();
    else if (conversion != nullptr)
        conversion(object, reader);
    Stream_AlignAfterField(reader);
}

}  // namespace orrery
