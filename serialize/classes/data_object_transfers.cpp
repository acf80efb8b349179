/*
 * Names the stored fields of four kinds of object, one function template each, and instantiates
 * them for the schema, checked read, binary read, binary write and remap back ends. The back end
 * decides what a call such as Field does, so reading and writing share a single list. The order of
 * the calls is the stored order, so adding or moving one changes the binary form.
 */
#include "serialize/classes/data_object_transfers.h"

#include "serialize/transfer.h"

namespace orrery {

template <class T>
void SharedDataObject_Transfer(SharedDataObject& o, T& t) {
    t.Version(kDataObjectFormVersion);
    // The block is dereferenced without a check, on reads as well as writes, so the object must
    // already have one before the transfer runs.
    SharedDataObjectBlock& b = *o.block;
    t.Field("values", b.values);
    t.Array("arrayA", "vector", LabeledArrayElements<DataElement16>{b.arrayA},
            CodecElement<ValueKindCodec<ValueKind::Struct4x4>, DataElement16>{sizeof(DataElement16)});
    t.Array("arrayB", "vector", LabeledArrayElements<uint64_t>{b.arrayB},
            CodecElement<ValueKindCodec<ValueKind::Plain>, uint64_t>{sizeof(uint64_t)});
    t.Field("arrayC", b.arrayC);
    // The ids go in as ObjectRef rather than as plain numbers, so that a back end such as the
    // remapper can tell references from data.
    t.template FieldOf<ValueKind::ObjectRef>("idA", o.idA);
    t.template FieldOf<ValueKind::ObjectRef>("idB", o.idB);
}

template <class T>
void ProtectedFlagsObject_Transfer(ProtectedFlagsObject& o, T& t) {
    t.Version(kDataObjectFormVersion);
    t.Bool("flagS", o.flagS);
    t.Bool("flagT", o.flagT);
    t.Bool("flagU", o.flagU);
    t.Bool("flagV", o.flagV);
}

template <class T>
void NamedContainerBase_Transfer(NamedContainerBase& o, T& t) {
    t.Version(kDataObjectFormVersion);
    t.Field("tag", o.tag);
}

template <class T>
void NamedContainerClient_Transfer(NamedContainerClient& o, T& t) {
    t.Version(kDataObjectFormVersion);
    t.Array("names", "vector", LabeledArrayElements<ShortString>{o.names}, CodecElement<StringFieldCodec, ShortString>{4});
    t.template FieldOf<ValueKind::ObjectRef>("container", o.containerId);
}

// The back end is deduced from the second argument, and the line that uses the macro supplies the
// final semicolon.
#define ORRERY_INSTANTIATE_BELOW_JSON(Type, Transfer)                \
    template void Transfer(Type&, ::orrery::SchemaTransfer&);       \
    template void Transfer(Type&, ::orrery::CheckedReadTransfer&);  \
    template void Transfer(Type&, ::orrery::BinaryReadTransfer&);   \
    template void Transfer(Type&, ::orrery::BinaryWriteTransfer&);  \
    template void Transfer(Type&, ::orrery::RemapTransfer&)
ORRERY_INSTANTIATE_BELOW_JSON(SharedDataObject, SharedDataObject_Transfer);
ORRERY_INSTANTIATE_BELOW_JSON(ProtectedFlagsObject, ProtectedFlagsObject_Transfer);
ORRERY_INSTANTIATE_BELOW_JSON(NamedContainerBase, NamedContainerBase_Transfer);
ORRERY_INSTANTIATE_BELOW_JSON(NamedContainerClient, NamedContainerClient_Transfer);
#undef ORRERY_INSTANTIATE_BELOW_JSON

}  // namespace orrery
