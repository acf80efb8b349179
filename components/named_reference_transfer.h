// Named references (a name and an instance id) as the sprite draw data and
// the sprite atlas store them: records of the reference, then the name,
// padded to 4 after each. A copy remaps each reference without marking the
// record as changed.
#pragma once

#include <cstdint>

#include "core/containers/labeled_array.h"
#include "serialize/transfer/object_reference_transfer.h"
#include "serialize/transfer/transfer.h"
#include "serialize/transfer/transfer_array_helpers.h"
#include "serialize/transfer/value_type_transfer.h"

namespace orrery {

struct NamedReferenceCodec : ValueKindCodec<ValueKind::ObjectRef> {
    static void Remap(RemapContext* c, int32_t* v) {
        RemapContext_RemapObjectRef(v, c);
        c->touched = 0;
    }
};

inline constexpr uint64_t kNamedRefMinimumBytes = 16;  // a reference and an empty string

template <class T>
void NamedReferences_Field(T& t, const char* name, LabeledArray<NamedObjectRef>& references) {
    t.Array(name, schema_type::kVector, LabeledArrayElements<NamedObjectRef>{references},
            MakeRecordElement<NamedObjectRef>(
                "NamedRef", kNamedRefMinimumBytes,
                [](NamedObjectRef& e, auto& r) {
                    r.template With<NamedReferenceCodec>("reference", e.reference);
                    r.Field("name", e.name, 1);
                },
                true));
}

}  // namespace orrery
