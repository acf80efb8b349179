/*
 * Creates, describes and serializes the reference-holding classes, and manages one lazily built
 * block of shared lists. Each stored class has a single transfer template that names its fields in
 * order. The schema, checked, binary and JSON routes run that template with different back ends,
 * as does remapping for the two classes with references, so a field added there reaches every
 * route. Schema and checked routes open a class node around the fields; binary ones do not.
 */
#include "components/reference_holders.h"

#include "objects/types/class_declaration.h"

#include <new>

#include "core/memory/memory_label.h"
#include "serialize/transfer/base_component_transfer.h"
#include "serialize/transfer/transfer.h"
#include "services/memory/lazy_global.h"
#include "services/logging/log_report.h"
#include "serialize/json/json_transfer.h"

namespace orrery {
namespace {

constexpr const char* kAreaField = "area";
constexpr const char* kTargetField = "target";
constexpr const char* kPrimaryField = "primaryList";
constexpr const char* kSecondaryField = "secondaryList";
constexpr const char* kSourceField = "source";
// Handed to the element codec for each list entry; in memory the same reference is a 4-byte
// instance id.
constexpr uint32_t kStoredReferenceBytes = 12;

using RefCodec = ValueKindCodec<ValueKind::ObjectRef>;
using RefElement = CodecElement<RefCodec, int32_t>;

constexpr const char* kForwardedValueField = "value";

// One value makes up the whole stored form, and the codec named here decides how it is laid out.
template <class T>
void ForwardedTransferClass_Transfer(ForwardedTransferClass& object, T& t) {
    t.template With<ValueKindCodec<ValueKind::Struct3x4>>(kForwardedValueField, object.value);
}

}  // namespace

// Reads and writes share this order, so moving a line changes the binary layout in both directions
// and data stored earlier no longer lines up. The version goes first because the branch at the end
// depends on the stored one.
template <class T>
void ObjectReferenceSet_Transfer(ObjectReferenceSet& s, T& t) {
    const int16_t stored = t.Version(kObjectReferenceSetVersion);
    t.Field(kAreaField, s.area);
    t.template With<RefCodec>(kTargetField, s.target);
    t.Array(kPrimaryField, schema_type::kVector, LabeledArrayElements<int32_t>{s.primaryList},
            RefElement{kStoredReferenceBytes});
    t.Array(kSecondaryField, schema_type::kVector, LabeledArrayElements<int32_t>{s.secondaryList},
            RefElement{kStoredReferenceBytes});
    // Compiled for the checked read alone; the other back ends handle just the current fields.
    if constexpr (T::kBackEnd == TransferBackEnd::CheckedRead) {
        if (stored <= 1) {
            // The old layout's list has no place in the new one.
            LabeledArray<int32_t> old;
            // A temporary list under the same label as the real ones. It is initialized before the
            // transfer fills it and freed by hand afterwards, whether or not anything was read.
            LabeledArray_Init(old, kReferenceListLabel);
            t.Array(kObjectReferenceSetOldListName, schema_type::kVector, LabeledArrayElements<int32_t>{old},
                    RefElement{kStoredReferenceBytes});
            // Reports only a real loss: a version-1 set with three references logs one message
            // carrying its instance id, while one with an empty list loads silently.
            if (old.count != 0)
                LogReport_Simple("Object reference set: references of the older layout were dropped",
                                 __FILE__, __LINE__, s.instanceId);
            LabeledArray_FreeAndReset(old);
        }
    }
}

// The base fields come before the source, so a change to the base transfer shifts where the source
// sits in a binary stream.
template <class T>
void SingleReferenceComponent_Transfer(SingleReferenceComponent& c, T& t) {
    BaseComponent_Transfer(c, t);
    t.template With<RefCodec>(kSourceField, c.source);
}

// The template bodies are visible only in this translation unit. Remapping is started from outside
// it, so it needs these explicit instantiations; the other back ends are instantiated by the entry
// functions below.
template void ObjectReferenceSet_Transfer(ObjectReferenceSet&, RemapTransfer&);
template void SingleReferenceComponent_Transfer(SingleReferenceComponent&, RemapTransfer&);

// Both lists get their label here, before any transfer can fill them.
ObjectReferenceSet::ObjectReferenceSet(uint16_t label) : EngineObject(label) {
    LabeledArray_Init(primaryList, kReferenceListLabel);
    LabeledArray_Init(secondaryList, kReferenceListLabel);
}

// The lists are released explicitly, matching the two initializations in the constructor.
ObjectReferenceSet::~ObjectReferenceSet() {
    LabeledArray_FreeAndReset(primaryList);
    LabeledArray_FreeAndReset(secondaryList);
}

const ClassRecord* ObjectReferenceSet::ClassDescriptor() const { return ObjectReferenceSet_Class(); }

// The record is a function-local static: it is built on the first call, which also fetches the
// parent's record, and later calls return the same address. This avoids relying on the order in
// which globals are initialized.
const ClassRecord* ObjectReferenceSet_Class() {
    static ClassRecord record = ClassRecord_Declare(kObjectReferenceSetTypeName, RootClassDescriptor_Get(),
                                                    &ObjectReferenceSet_Create, 3016, kClassStored);
    return &record;
}

// The label serves twice, for the allocation and for the object's own header. The second argument
// is ignored. The object is placed in a labeled block, so its memory belongs to that label and not
// to the global heap's operator new.
EngineObject* ObjectReferenceSet_Create(uint16_t label, int) {
    void* block = MemoryLabel_Allocate(sizeof(ObjectReferenceSet), 8, label, __FILE__, __LINE__);
    return new (block) ObjectReferenceSet(label);
}

void ObjectReferenceSet_SchemaTransfer(ObjectReferenceSet* s, SchemaTreeWriter* writer) {
    SchemaTree_ClassRoot(writer, kObjectReferenceSetTypeName, s, [&] {
        SchemaTransfer t{writer};
        ObjectReferenceSet_Transfer(*s, t);
    });
}
void ObjectReferenceSet_CheckedReadTransfer(ObjectReferenceSet* s, CheckedFieldReader* reader) {
    CheckedFieldReader_ClassRoot(reader, kObjectReferenceSetTypeName, s, [&] {
        CheckedReadTransfer t{reader};
        ObjectReferenceSet_Transfer(*s, t);
    });
}
// No class node is opened, so the stream must already stand at the set's first stored byte.
void ObjectReferenceSet_BinaryReadTransfer(ObjectReferenceSet* s, BinaryStreamReader* reader) {
    BinaryReadTransfer t{reader};
    ObjectReferenceSet_Transfer(*s, t);
}
void ObjectReferenceSet_BinaryWriteTransfer(ObjectReferenceSet* s, BinaryStreamWriter* writer) {
    BinaryWriteTransfer t{writer};
    ObjectReferenceSet_Transfer(*s, t);
}

const ClassRecord* SingleReferenceComponent::ClassDescriptor() const {
    return SingleReferenceComponent_Class();
}

// Declared under the base component's record, unlike the reference set, which sits directly under
// the root.
const ClassRecord* SingleReferenceComponent_Class() {
    static ClassRecord record = ClassRecord_Declare(kSingleReferenceComponentTypeName, BaseComponent_Class(),
                                                    &SingleReferenceComponent_Create, 3014, kClassStored);
    return &record;
}

EngineObject* SingleReferenceComponent_Create(uint16_t label, int) {
    void* block = MemoryLabel_Allocate(sizeof(SingleReferenceComponent), 8, label, __FILE__, __LINE__);
    return new (block) SingleReferenceComponent(label);
}

void SingleReferenceComponent_SchemaTransfer(SingleReferenceComponent* c, SchemaTreeWriter* writer) {
    SchemaTree_ClassRoot(writer, kSingleReferenceComponentTypeName, c, [&] {
        SchemaTransfer t{writer};
        SingleReferenceComponent_Transfer(*c, t);
    });
}
void SingleReferenceComponent_CheckedReadTransfer(SingleReferenceComponent* c, CheckedFieldReader* reader) {
    CheckedFieldReader_ClassRoot(reader, kSingleReferenceComponentTypeName, c, [&] {
        CheckedReadTransfer t{reader};
        SingleReferenceComponent_Transfer(*c, t);
    });
}
// Starts directly with the base component's fields, with no type name to check against.
void SingleReferenceComponent_BinaryReadTransfer(SingleReferenceComponent* c, BinaryStreamReader* reader) {
    BinaryReadTransfer t{reader};
    SingleReferenceComponent_Transfer(*c, t);
}
void SingleReferenceComponent_BinaryWriteTransfer(SingleReferenceComponent* c, BinaryStreamWriter* writer) {
    BinaryWriteTransfer t{writer};
    SingleReferenceComponent_Transfer(*c, t);
}

const ClassRecord* SmallRecord::ClassDescriptor() const { return SmallRecord_Class(); }

// Declared without a parent or class number, and the class has no transfers here.
const ClassRecord* SmallRecord_Class() {
    static ClassRecord record = ClassRecord_Unassigned("SmallRecord", &SmallRecord_Create);
    return &record;
}

EngineObject* SmallRecord_Create(uint16_t label, int) {
    void* block = MemoryLabel_Allocate(sizeof(SmallRecord), 8, label, __FILE__, __LINE__);
    return new (block) SmallRecord(label);
}

namespace {

// Null while no block exists; the getter passes its address to the lazy-global helper, and the
// destroy function sets it back to null.
void* g_sharedListBlock = nullptr;

// Runs on raw storage. The three lists need their label set after construction, while the id set
// takes its own from the member initializer.
void SharedListBlock_Construct(void* storage) {
    auto* block = new (storage) SharedListBlock();
    for (LabeledArray<int32_t>& list : block->lists) LabeledArray_Init(list, kReferenceListLabel);
    // Registered during construction, so a block that was never requested adds no teardown entry.
    LazyGlobal_RegisterTeardown([] { SharedListBlock_Get(); }, &SharedListBlock_Destroy);
}

}  // namespace

SharedListBlock* SharedListBlock_Get() {
    return static_cast<SharedListBlock*>(
        LazyGlobal_Create(&g_sharedListBlock, sizeof(SharedListBlock), &SharedListBlock_Construct));
}

// Undoes the construction in order: list storage first, while the lists still exist, then the
// destructor, then the block itself. Returning early on null makes a second call harmless.
void SharedListBlock_Destroy() {
    auto* block = static_cast<SharedListBlock*>(g_sharedListBlock);
    if (block == nullptr) return;
    for (LabeledArray<int32_t>& list : block->lists) LabeledArray_FreeAndReset(list);
    block->~SharedListBlock();  // the set frees its buckets unless they are the shared empty ones
    // The block's storage came from the lazy-global helper, so it goes back under that helper's
    // label, not under the labels of the lists or the id set.
    MemoryLabel_Release(block, kLazyGlobalLabel, __FILE__, __LINE__);
    // Without this the getter would hand out the released block instead of building a new one.
    g_sharedListBlock = nullptr;
}

const ClassRecord* ForwardedTransferClass::ClassDescriptor() const { return ForwardedTransferClass_Class(); }

const ClassRecord* ForwardedTransferClass_Class() {
    static ClassRecord record = ClassRecord_Declare(kForwardedTransferClassTypeName, RootClassDescriptor_Get(),
                                                    &ForwardedTransferClass_Create, 3084, kClassStored);
    return &record;
}

EngineObject* ForwardedTransferClass_Create(uint16_t label, int) {
    void* block = MemoryLabel_Allocate(sizeof(ForwardedTransferClass), 8, label, __FILE__, __LINE__);
    return new (block) ForwardedTransferClass(label);
}

void ForwardedTransferClass_SchemaTransfer(ForwardedTransferClass* object, SchemaTreeWriter* writer) {
    SchemaTree_ClassRoot(writer, kForwardedTransferClassTypeName, object, [&] {
        SchemaTransfer t{writer};
        ForwardedTransferClass_Transfer(*object, t);
    });
}
void ForwardedTransferClass_CheckedReadTransfer(ForwardedTransferClass* object, CheckedFieldReader* reader) {
    CheckedFieldReader_ClassRoot(reader, kForwardedTransferClassTypeName, object, [&] {
        CheckedReadTransfer t{reader};
        ForwardedTransferClass_Transfer(*object, t);
    });
}
// Reads the value alone, so the stream holds nothing that identifies the class.
void ForwardedTransferClass_BinaryReadTransfer(ForwardedTransferClass* object, BinaryStreamReader* reader) {
    BinaryReadTransfer t{reader};
    ForwardedTransferClass_Transfer(*object, t);
}
void ForwardedTransferClass_BinaryWriteTransfer(ForwardedTransferClass* object, BinaryStreamWriter* writer) {
    BinaryWriteTransfer t{writer};
    ForwardedTransferClass_Transfer(*object, t);
}

// The JSON entries take a transfer the caller has already set up, where the other entries build
// their own from a reader or writer. Being ordinary functions, they let callers outside use
// templates whose bodies stay here.
void ForwardedTransferClass_JsonWrite(ForwardedTransferClass& object, JsonWriteTransfer& t) {
    ForwardedTransferClass_Transfer(object, t);
}

void ObjectReferenceSet_JsonWrite(ObjectReferenceSet& object, JsonWriteTransfer& t) {
    ObjectReferenceSet_Transfer(object, t);
}

void SingleReferenceComponent_JsonWrite(SingleReferenceComponent& object, JsonWriteTransfer& t) {
    SingleReferenceComponent_Transfer(object, t);
}

}  // namespace orrery
