// Stored classes that hold object references: a set of one target and two
// reference lists with an area, and a component with one source reference.
// Each has its four transfers; a copy remaps them with the one transfer:
//   RemapTransfer_Run<ObjectReferenceSet, ObjectReferenceSet_Transfer>(set, context);
// Main thread.
#pragma once

#include <cstdint>

#include "core/containers/dense_hash.h"
#include "core/containers/labeled_array.h"
#include "math/vector_types.h"
#include "objects/entities/component.h"
#include "serialize/streams/binary_stream_reader.h"
#include "serialize/streams/binary_stream_writer.h"
#include "serialize/streams/checked_field_reader.h"
#include "serialize/transfer/object_reference_transfer.h"
#include "serialize/transfer/schema_tree_writer.h"
#include "serialize/transfer/transfer.h"

namespace orrery {

inline constexpr const char* kObjectReferenceSetTypeName = "ObjectReferenceSet";
inline constexpr const char* kSingleReferenceComponentTypeName = "SingleReferenceComponent";
inline constexpr int16_t kObjectReferenceSetVersion = 2;
inline constexpr MemoryLabel kReferenceListLabel = 77;
// The one list of the version-1 layout, dropped on reading.
inline constexpr const char* kObjectReferenceSetOldListName = "references";

class ObjectReferenceSet : public EngineObject {
public:
    explicit ObjectReferenceSet(uint16_t label);
    ~ObjectReferenceSet() override;
    const ClassRecord* ClassDescriptor() const override;

    int32_t target = 0;  // instance id
    LabeledArray<int32_t> primaryList;
    LabeledArray<int32_t> secondaryList;
    float area[4] = {0, 0, 0, 0};
};

const ClassRecord* ObjectReferenceSet_Class();
// Header (label & 0xFFF) | 0xFFE00000, id 0, every field cleared, both lists
// empty under label 77.
EngineObject* ObjectReferenceSet_Create(uint16_t label, int mode);

// Stored in the order area, target, primaryList, secondaryList, each list
// aligned after it.
void ObjectReferenceSet_SchemaTransfer(ObjectReferenceSet* set, SchemaTreeWriter* writer);
void ObjectReferenceSet_CheckedReadTransfer(ObjectReferenceSet* set, CheckedFieldReader* reader);
void ObjectReferenceSet_BinaryReadTransfer(ObjectReferenceSet* set, BinaryStreamReader* reader);
void ObjectReferenceSet_BinaryWriteTransfer(ObjectReferenceSet* set, BinaryStreamWriter* writer);
// The stored fields as members of a JSON value, over the one transfer.
struct JsonWriteTransfer;
void ObjectReferenceSet_JsonWrite(ObjectReferenceSet& object, JsonWriteTransfer& t);
// The set's one transfer; instantiated for the remap back end.
template <class T>
void ObjectReferenceSet_Transfer(ObjectReferenceSet& set, T& transfer);
extern template void ObjectReferenceSet_Transfer(ObjectReferenceSet&, RemapTransfer&);

class SingleReferenceComponent : public BaseComponent {
public:
    explicit SingleReferenceComponent(uint16_t label) : BaseComponent(label) {}
    const ClassRecord* ClassDescriptor() const override;

    int32_t source = 0;  // instance id
};

const ClassRecord* SingleReferenceComponent_Class();
EngineObject* SingleReferenceComponent_Create(uint16_t label, int mode);
void SingleReferenceComponent_SchemaTransfer(SingleReferenceComponent* c, SchemaTreeWriter* writer);
void SingleReferenceComponent_CheckedReadTransfer(SingleReferenceComponent* c, CheckedFieldReader* reader);
void SingleReferenceComponent_BinaryReadTransfer(SingleReferenceComponent* c, BinaryStreamReader* reader);
void SingleReferenceComponent_BinaryWriteTransfer(SingleReferenceComponent* c, BinaryStreamWriter* writer);
// The stored fields as members of a JSON value, over the one transfer.
struct JsonWriteTransfer;
void SingleReferenceComponent_JsonWrite(SingleReferenceComponent& object, JsonWriteTransfer& t);
template <class T>
void SingleReferenceComponent_Transfer(SingleReferenceComponent& c, T& transfer);
extern template void SingleReferenceComponent_Transfer(SingleReferenceComponent&, RemapTransfer&);

// A class stored as one three-float value whose binary entries forward to
// the value's own read and write, while the schema and checked entries open
// the class node around it. No references, so nothing to remap.
inline constexpr const char* kForwardedTransferClassTypeName = "ForwardedTransferClass";
class ForwardedTransferClass : public EngineObject {
public:
    explicit ForwardedTransferClass(uint16_t label) : EngineObject(label) {}
    const ClassRecord* ClassDescriptor() const override;

    Vector3f value{0.0f, 0.0f, 0.0f};
};

const ClassRecord* ForwardedTransferClass_Class();
EngineObject* ForwardedTransferClass_Create(uint16_t label, int mode);
void ForwardedTransferClass_SchemaTransfer(ForwardedTransferClass* object, SchemaTreeWriter* writer);
void ForwardedTransferClass_CheckedReadTransfer(ForwardedTransferClass* object, CheckedFieldReader* reader);
void ForwardedTransferClass_BinaryReadTransfer(ForwardedTransferClass* object, BinaryStreamReader* reader);
void ForwardedTransferClass_BinaryWriteTransfer(ForwardedTransferClass* object, BinaryStreamWriter* writer);
// The stored fields as members of a JSON value, over the one transfer.
struct JsonWriteTransfer;
void ForwardedTransferClass_JsonWrite(ForwardedTransferClass& object, JsonWriteTransfer& t);

// A small engine object made like the set above: every field cleared but
// its use count, which starts at 1.
class SmallRecord : public EngineObject {
public:
    explicit SmallRecord(uint16_t label) : EngineObject(label) {}
    const ClassRecord* ClassDescriptor() const override;

    uint64_t value = 0;
    uint32_t flags = 0;
    uint16_t useCount = 1;
};

const ClassRecord* SmallRecord_Class();
EngineObject* SmallRecord_Create(uint16_t label, int mode);

// Three reference lists (label 77) and an id set (label 78) shared by the
// render side, created on first use and torn down at shutdown.
inline constexpr MemoryLabel kSharedListSetLabel = 78;
struct SharedListBlock {
    LabeledArray<int32_t> lists[3];
    DenseHashSetU32 ids{kSharedListSetLabel};  // the shared empty buckets until first insert
};

SharedListBlock* SharedListBlock_Get();
// Frees the set's buckets, the three lists and the block; the next
// SharedListBlock_Get makes a new one. Harmless when none exists.
void SharedListBlock_Destroy();

}  // namespace orrery
