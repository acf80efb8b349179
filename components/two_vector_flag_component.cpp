/*
 * Sets the component's defaults and moves its stored fields through one shared template, which the
 * schema, checked, binary and JSON entry points each instantiate with their own transfer type.
 * Field order is therefore decided in one place, and a change there reaches all of these forms
 * together. Construction runs the reset, so the vectors and flag hold defaults before a read
 * replaces them.
 */
#include "components/two_vector_flag_component.h"

#include "objects/types/class_declaration.h"

#include <algorithm>
#include <new>

#include "core/memory/memory_label.h"
#include "serialize/transfer/base_component_transfer.h"
#include "serialize/transfer/transfer.h"
#include "serialize/transfer/value_type_transfer.h"
#include "serialize/json/json_transfer.h"

namespace orrery {
namespace {

// The calls run in stream order, so reordering them changes the binary layout. After a 12-byte
// owner reference the flag falls at 12 + 12 + 12 = 36, and Align fills 37 to 39.
template <class T>
void TwoVectorFlagComponent_Transfer(TwoVectorFlagComponent& c, T& t) {
    t.template With<OwnerRefCodec>("", c.owner);
    t.Field("vector1", c.vector1);
    t.Field("vector2", c.vector2);
    t.Bool("flag", c.flag);
    t.Align();
}

}  // namespace

TwoVectorFlagComponent::TwoVectorFlagComponent(uint16_t label) : Component(label) {
    TwoVectorFlagComponent_Reset(this);
}

const ClassRecord* TwoVectorFlagComponent::ClassDescriptor() const {
    return TwoVectorFlagComponent_GetTypeDescriptor();
}

const ClassRecord* TwoVectorFlagComponent_GetTypeDescriptor() {
    // Built on the first call and kept from then on, so callers get the same address and may
    // compare descriptors by pointer.
    static ClassRecord record = ClassRecord_Declare(kTwoVectorFlagComponentTypeName, Component_Class(),
                                                    &TwoVectorFlagComponent_Create, 3015, kClassStored);
    return &record;
}

EngineObject* TwoVectorFlagComponent_Create(uint16_t label, int) {
    void* block = MemoryLabel_Allocate(sizeof(TwoVectorFlagComponent), 8, label, __FILE__, __LINE__);
    // The object lives in a labelled block, so its owner ends it with an explicit destructor call
    // and a release under the same label.
    return new (block) TwoVectorFlagComponent(label);
}

// Leaves the owner reference as it is.
void TwoVectorFlagComponent_Reset(TwoVectorFlagComponent* c) {
    std::copy(kTwoVectorFlagVector1Default, kTwoVectorFlagVector1Default + 3, c->vector1);
    std::copy(kTwoVectorFlagVector2Default, kTwoVectorFlagVector2Default + 3, c->vector2);
    c->flag = 1;
}

void TwoVectorFlagComponent_TransferSchema(TwoVectorFlagComponent* c, SchemaTreeWriter* writer) {
    SchemaTree_ClassRoot(writer, kTwoVectorFlagComponentTypeName, c, [&] {
        SchemaTransfer t{writer};
        TwoVectorFlagComponent_Transfer(*c, t);
    });
}

void TwoVectorFlagComponent_TransferChecked(TwoVectorFlagComponent* c, CheckedFieldReader* reader) {
    CheckedFieldReader_ClassRoot(reader, kTwoVectorFlagComponentTypeName, c, [&] {
        CheckedReadTransfer t{reader};
        TwoVectorFlagComponent_Transfer(*c, t);
    });
}

void TwoVectorFlagComponent_TransferRead(TwoVectorFlagComponent* c, BinaryStreamReader* reader) {
    BinaryReadTransfer t{reader};
    TwoVectorFlagComponent_Transfer(*c, t);
}

void TwoVectorFlagComponent_TransferWrite(TwoVectorFlagComponent* c, BinaryStreamWriter* writer) {
    BinaryWriteTransfer t{writer};
    TwoVectorFlagComponent_Transfer(*c, t);
}

void TwoVectorFlagComponent_JsonWrite(TwoVectorFlagComponent& object, JsonWriteTransfer& t) {
    TwoVectorFlagComponent_Transfer(object, t);
}

}  // namespace orrery
