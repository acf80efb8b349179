// The stored forms of the shared and protected-flags data objects and of the
// named-container base and client, the project's own: the fields their
// setters write, in declaration order, version 1; objects as references. A
// shared object stores the values of its block; the copy's block is its own.
// Defined here, so that every back end, JSON included, runs the same fields.
#pragma once

#include "objects/named_containers/named_container_registry.h"
#include "objects/shared_data_object.h"
#include "serialize/transfer/transfer.h"

namespace orrery {

inline constexpr int16_t kDataObjectFormVersion = 1;

template <class T>
void SharedDataObject_Transfer(SharedDataObject& o, T& t) {
    t.Version(kDataObjectFormVersion);
    SharedDataObjectBlock& b = *o.block;
    t.Field("values", b.values);
    t.Array("arrayA", "vector", LabeledArrayElements<DataElement16>{b.arrayA},
            CodecElement<ValueKindCodec<ValueKind::Struct4x4>, DataElement16>{sizeof(DataElement16)});
    t.Array("arrayB", "vector", LabeledArrayElements<uint64_t>{b.arrayB},
            CodecElement<ValueKindCodec<ValueKind::Plain>, uint64_t>{sizeof(uint64_t)});
    t.Field("arrayC", b.arrayC);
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
    t.Array("names", "vector", LabeledArrayElements<ShortString>{o.names},
            CodecElement<StringFieldCodec, ShortString>{4});
    t.template FieldOf<ValueKind::ObjectRef>("container", o.containerId);
}

}  // namespace orrery
