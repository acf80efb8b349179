// The classes' binary and remap entries by class record: what cloning runs
// on each copied object. A class registers its entries at start-up; the
// table then answers the copies' entries lookup.
//
//   ClassTransferTable_Register(DrawOrderGroup_Class(),
//       &kCloneEntriesOf<DrawOrderGroup, DrawOrderGroup_BinaryWriteTransfer,
//                        DrawOrderGroup_BinaryReadTransfer, DrawOrderGroup_RemapTransfer>);
//   ClassTransferTable_Install();
//
// Main thread, at start-up and shutdown.
#pragma once

#include <vector>

#include "serialize/cloning/object_cloning.h"
#include "serialize/transfer/transfer.h"

namespace orrery {

// The entries of one class, over its typed transfer routines.
template <class Object, void (*Write)(Object*, BinaryStreamWriter*),
          void (*Read)(Object*, BinaryStreamReader*), void (*Remap)(Object*, RemapContext*)>
inline constexpr CloneTransferEntries kCloneEntriesOf{
    [](EngineObject* object, BinaryStreamWriter* writer) { Write(static_cast<Object*>(object), writer); },
    [](EngineObject* object, BinaryStreamReader* reader) { Read(static_cast<Object*>(object), reader); },
    [](EngineObject* object, RemapContext* context) { Remap(static_cast<Object*>(object), context); },
};

// The entries of a class whose stored fields hold no references.
template <class Object, void (*Write)(Object*, BinaryStreamWriter*), void (*Read)(Object*, BinaryStreamReader*)>
inline constexpr CloneTransferEntries kCloneEntriesWithoutRemapOf{
    [](EngineObject* object, BinaryStreamWriter* writer) { Write(static_cast<Object*>(object), writer); },
    [](EngineObject* object, BinaryStreamReader* reader) { Read(static_cast<Object*>(object), reader); },
    nullptr,
};

namespace transfer_entry_detail {

template <class Object, void (*Write)(Object&, BinaryWriteTransfer&)>
void WriteEntry(EngineObject* object, BinaryStreamWriter* writer) {
    BinaryWriteTransfer t{writer};
    Write(*static_cast<Object*>(object), t);
}
template <class Object, void (*Read)(Object&, BinaryReadTransfer&)>
void ReadEntry(EngineObject* object, BinaryStreamReader* reader) {
    BinaryReadTransfer t{reader};
    Read(*static_cast<Object*>(object), t);
}
template <class Object, void (*Remap)(Object&, RemapTransfer&)>
void RemapEntry(EngineObject* object, RemapContext* context) {
    RemapTransfer_Run<Object, Remap>(static_cast<Object*>(object), context);
}
template <class Object, void (*Schema)(Object&, SchemaTransfer&)>
void SchemaEntry(EngineObject* object, SchemaTreeWriter* writer) {
    SchemaTransfer t{writer};
    Schema(*static_cast<Object*>(object), t);
}
template <class Object, void (*Checked)(Object&, CheckedReadTransfer&)>
void CheckedEntry(EngineObject* object, CheckedFieldReader* reader) {
    CheckedReadTransfer t{reader};
    Checked(*static_cast<Object*>(object), t);
}

}  // namespace transfer_entry_detail

// The copy and remap entries of a class over its one transfer, for the
// classes below the JSON back end (ORRERY_STORED_CLASS_ENTRIES adds JSON).
template <class Object, void (*Transfer)(Object&, BinaryWriteTransfer&),
          void (*Read)(Object&, BinaryReadTransfer&), void (*Remap)(Object&, RemapTransfer&)>
inline constexpr CloneTransferEntries kOneTransferEntriesOf{
    &transfer_entry_detail::WriteEntry<Object, Transfer>,
    &transfer_entry_detail::ReadEntry<Object, Read>,
    &transfer_entry_detail::RemapEntry<Object, Remap>,
};

// Registers (or replaces) the entries of exactly this class; derived
// classes register their own.
void ClassTransferTable_Register(const ClassRecord* record, const CloneTransferEntries* entries);
void ClassTransferTable_Unregister(const ClassRecord* record);
const CloneTransferEntries* ClassTransferTable_Find(const ClassRecord* record);
// Every registered class, in no particular order.
std::vector<const ClassRecord*> ClassTransferTable_Records();
// Makes cloning look its entries up here.
void ClassTransferTable_Install();

}  // namespace orrery

#define ORRERY_ONE_TRANSFER_ENTRIES(Type, Transfer)                                                      \
    (&::orrery::kOneTransferEntriesOf<Type, &Transfer<::orrery::BinaryWriteTransfer>,                   \
                                      &Transfer<::orrery::BinaryReadTransfer>, &Transfer<::orrery::RemapTransfer>>)
