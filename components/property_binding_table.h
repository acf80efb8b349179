// Tables of the float properties of one class that other systems read and
// write by name: per entry the CRC-32 of the name, the name, a getter, a
// setter, a data pointer and a flag byte. One template serves the 16- and
// 32-entry forms. Filled at start-up by the class's registration; read-only
// afterwards.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/containers/labeled_array.h"
#include "core/strings/short_string.h"

namespace orrery {

struct ClassRecord;
struct PropertyBinding;

using PropertyGetter = float (*)(void* target, const PropertyBinding* binding);
using PropertySetter = void (*)(void* target, float value);

template <uint32_t N>
struct PropertyBindingTableN {
    uint64_t header;
    uint32_t nameHashes[N];
    PropertyGetter getters[N];
    PropertySetter setters[N];
    const void* entryData[N];  // the value's type descriptor
    uint8_t entryFlags[N];
    const char* names[N];
    uint32_t count;
};
using PropertyBindingTable16 = PropertyBindingTableN<16>;
using PropertyBindingTable = PropertyBindingTableN<32>;
static_assert(offsetof(PropertyBindingTable16, nameHashes) == 8);
static_assert(offsetof(PropertyBindingTable16, getters) == 72);
static_assert(offsetof(PropertyBindingTable16, entryFlags) == 456);
static_assert(offsetof(PropertyBindingTable16, names) == 472);
static_assert(offsetof(PropertyBindingTable16, count) == 600);

// The caller's record of one bound property.
struct PropertyBinding {
    uint32_t entryIndex;
    uint32_t nameHash;
    uint8_t unusable;
    uint8_t entryFlag;
    void* target;
};

// One listed property: prefix, name, class descriptor, value, kind flags.
struct PropertyRecord {
    ShortString prefix;
    ShortString name;
    const ClassRecord* classDescriptor;
    int32_t value;
    uint32_t kindFlags;
};
static_assert(sizeof(PropertyRecord) == 96);
using PropertyRecordList = LabeledArray<PropertyRecord>;

inline constexpr uint32_t kPropertyKindFirst = 0x1;
inline constexpr uint32_t kPropertyKindOther = 0x10;

PropertyRecord* PropertyRecordList_Append(PropertyRecordList& list, const char* prefix,
                                          const ClassRecord* classDescriptor, int32_t value,
                                          const char* name);
void PropertyRecordList_Destroy(PropertyRecordList& list);

// Type descriptors of bound values.
struct PropertyValueType {
    const char* name;
};
extern const PropertyValueType kPropertyValueFloat;
extern const PropertyValueType kPropertyValueBool;  // a boolean read and written as a float

class EngineObject;

// The class record of the object's class index; null without one.
const ClassRecord* ClassDescriptorOf(const EngineObject* object);

// Operations of both table sizes (16 and 32 entries).
// Adds an entry; false when the table is full.
template <uint32_t N>
bool PropertyBindingTable_Register(PropertyBindingTableN<N>& table, const char* name, PropertyGetter getter,
                                   PropertySetter setter, const void* data, uint8_t flag);
// The first entry whose name CRC-32 matches: the binding gets the CRC and the
// entry's flag. Reference bindings (reject) and unknown names: false.
template <uint32_t N>
bool PropertyBindingTable_Find(const PropertyBindingTableN<N>* table, const ShortString& name, bool reject,
                               PropertyBinding* binding);
// The entry of the binding's CRC: its index goes to *outIndex and its value
// type is returned; null when unknown or the binding is unusable.
template <uint32_t N>
const void* PropertyBindingTable_ResolveBinding(const PropertyBindingTableN<N>* table, const void* unused,
                                                const PropertyBinding* binding, uint32_t* outIndex);
template <uint32_t N>
float PropertyBindingTable_GetFloat(const PropertyBindingTableN<N>* table, const PropertyBinding* binding);
template <uint32_t N>
void PropertyBindingTable_SetFloat(const PropertyBindingTableN<N>* table, const PropertyBinding* binding,
                                   float value);
// One record per entry, flags 1 when the entry's flag is set, else 16.
template <uint32_t N>
void PropertyBindingTable_Enumerate(const PropertyBindingTableN<N>* table, const EngineObject* object,
                                    PropertyRecordList& list);

}  // namespace orrery
