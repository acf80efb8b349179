// The typed values that property sheets and compact rows both hold, with
// their has, set and get entry points written once over a store. A store
// names its Target and gives, for the kinds Accept takes: Has<Accept>(target,
// id); Read<Accept>(target, id, words), the value words or null;
// Write<Accept>(target, id, value, words), which stores nothing for a missing
// property; and SetFlag(target, id, byte), each store's own way of keeping a
// flag (the low byte of its word). Script thread.
#pragma once

#include <cstdint>
#include <cstring>

#include "components/properties/property_lookup.h"
#include "scripting/binding_table.h"

namespace orrery {

template <class Accept>
struct TypedPropertyHas {
    template <class Store>
    static bool Has(typename Store::Target* target, int32_t id) {
        return Store::template Has<Accept>(target, id);
    }
};

// A flag: any nonzero byte sets it; a missing one reads as false.
struct TypedPropertyFlag : TypedPropertyHas<KindIs<19>> {
    template <class Store>
    static void Set(typename Store::Target* target, int32_t id, uint8_t value) {
        Store::SetFlag(target, id, value);
    }
    template <class Store>
    static bool Get(typename Store::Target* target, int32_t id) {
        const uint32_t* word = Store::template Read<KindIs<19>>(target, id, 1);
        return word != nullptr && (*word & 0xFFu) != 0;
    }
};

// One word as T; a missing one reads as zero.
template <int32_t kKind, class T>
struct TypedPropertyScalar : TypedPropertyHas<KindIs<kKind>> {
    static_assert(sizeof(T) == sizeof(uint32_t));
    template <class Store>
    static void Set(typename Store::Target* target, int32_t id, T value) {
        Store::template Write<KindIs<kKind>>(target, id, &value, 1);
    }
    template <class Store>
    static T Get(typename Store::Target* target, int32_t id) {
        const uint32_t* word = Store::template Read<KindIs<kKind>>(target, id, 1);
        T value{};
        if (word != nullptr) std::memcpy(&value, word, sizeof value);
        return value;
    }
};

// kWords floats through the caller's buffer; a missing one reads as kMissing.
template <int32_t kKind, uint32_t kWords, const float* kMissing>
struct TypedPropertyFloats : TypedPropertyHas<KindIs<kKind>> {
    template <class Store>
    static void Set(typename Store::Target* target, int32_t id, const float* value) {
        Store::template Write<KindIs<kKind>>(target, id, value, kWords);
    }
    template <class Store>
    static void Get(typename Store::Target* target, int32_t id, float* out) {
        const uint32_t* words = Store::template Read<KindIs<kKind>>(target, id, kWords);
        std::memcpy(out, words != nullptr ? static_cast<const void*>(words) : kMissing,
                    kWords * sizeof(float));
    }
};

using TypedPropertyInt = TypedPropertyScalar<5, int32_t>;
using TypedPropertyIntB = TypedPropertyScalar<6, int32_t>;
using TypedPropertyFloat = TypedPropertyScalar<1, float>;
using TypedPropertyVector2 = TypedPropertyFloats<2, 2, kSheetDefaultVector>;
using TypedPropertyVector3 = TypedPropertyFloats<3, 3, kSheetDefaultVector>;
using TypedPropertyVector4 = TypedPropertyFloats<4, 4, kSheetDefaultVector>;
using TypedPropertyMatrix = TypedPropertyFloats<14, 16, kSheetIdentityMatrix>;

// One operation (Has, Set or Get) of every typed value, in the order both
// tables register them, each named prefix + operation + value:
// "PropertySheet_" Get Matrix is PropertySheet_GetMatrix.
#define ORRERY_TYPED_PROPERTY_ENTRIES(prefix, operation, Store)                        \
    Binding(prefix #operation "Bool", &TypedPropertyFlag::operation<Store>),           \
        Binding(prefix #operation "Int", &TypedPropertyInt::operation<Store>),         \
        Binding(prefix #operation "IntB", &TypedPropertyIntB::operation<Store>),       \
        Binding(prefix #operation "Float", &TypedPropertyFloat::operation<Store>),     \
        Binding(prefix #operation "Vector2", &TypedPropertyVector2::operation<Store>), \
        Binding(prefix #operation "Vector3", &TypedPropertyVector3::operation<Store>), \
        Binding(prefix #operation "Vector4", &TypedPropertyVector4::operation<Store>), \
        Binding(prefix #operation "Matrix", &TypedPropertyMatrix::operation<Store>)

}  // namespace orrery
