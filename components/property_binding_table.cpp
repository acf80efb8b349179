/*
 * Keeps named float properties in parallel arrays and lets callers find, read, write and list
 * them. Register fills one index in all the arrays. A caller then turns a name into a CRC with
 * Find, turns the CRC into an index with ResolveBinding, stores that index and the target in the
 * binding, and only then calls GetFloat or SetFloat. Enumerate lists the entries as records whose
 * strings PropertyRecordList_Destroy frees.
 */
#include "components/property_binding_table.h"

#include <cstring>

#include "core/hashing/crc32.h"
#include "objects/types/class_registry.h"
#include "objects/identity/engine_object.h"

namespace orrery {

const PropertyValueType kPropertyValueFloat{"float"};
const PropertyValueType kPropertyValueBool{"bool"};

// Only the hash and the flag are filled in; entryIndex is left for the caller to set from
// ResolveBinding. When the result is false the binding is unchanged. Names are compared by CRC
// alone, so two names with the same CRC count as one.
template <uint32_t N>
bool PropertyBindingTable_Find(const PropertyBindingTableN<N>* table, const ShortString& name, bool reject,
                               PropertyBinding* binding) {
    const uint32_t hash = Crc32_Hash(ShortString_CStr(name), ShortString_Size(name));
    if (reject) return false;
    for (uint32_t i = 0; i < table->count; ++i) {
        if (table->nameHashes[i] != hash) continue;
        binding->nameHash = hash;
        binding->entryFlag = table->entryFlags[i];
        return true;
    }
    return false;
}

template <uint32_t N>
const void* PropertyBindingTable_ResolveBinding(const PropertyBindingTableN<N>* table, const void*,
                                                const PropertyBinding* binding, uint32_t* outIndex) {
    for (uint32_t i = 0; i < table->count; ++i) {
        if (table->nameHashes[i] != binding->nameHash) continue;
        if (binding->unusable != 0) return nullptr;
        *outIndex = i;
        // This is null too for an entry registered with null data, but then *outIndex has been
        // set, which the other null results do not do.
        return table->entryData[i];
    }
    return nullptr;
}

const ClassRecord* ClassDescriptorOf(const EngineObject* object) {
    const RuntimeTypeRegistry* registry = RuntimeTypeRegistry_Get();
    if (object == nullptr || registry == nullptr || registry->table == nullptr) return nullptr;
    const uint32_t index = Object_ClassIndex(object);
    return index < kMaxClassIndices ? registry->table->records[index] : nullptr;
}

template <uint32_t N>
void PropertyBindingTable_Enumerate(const PropertyBindingTableN<N>* table, const EngineObject* object,
                                    PropertyRecordList& list) {
    // An empty table needs no class lookup. A null object is allowed and gives records with a null
    // descriptor.
    const ClassRecord* descriptor = table->count != 0 ? ClassDescriptorOf(object) : nullptr;
    for (uint32_t i = 0; i < table->count; ++i) {
        PropertyRecord* record = PropertyRecordList_Append(list, "", descriptor, 0, table->names[i]);
        // Append leaves kindFlags at 0, so exactly one bit ends up set: 1 for a set flag, 16 for a
        // clear one.
        record->kindFlags |= table->entryFlags[i] != 0 ? kPropertyKindFirst : kPropertyKindOther;
    }
}

PropertyRecord* PropertyRecordList_Append(PropertyRecordList& list, const char* prefix,
                                          const ClassRecord* classDescriptor, int32_t value,
                                          const char* name) {
    // Room is made before the slot's address is taken, because growing may move the records. For
    // the same reason a returned pointer is good only until the next append.
    if (list.count + 1 > list.Capacity()) LabeledArray_Grow(list);
    PropertyRecord* record = list.data + list.count++;
    // The new slot holds no valid string yet, so each one is initialised with the list's label
    // before it is assigned.
    ShortString_InitWithLabel(record->prefix, list.label);
    ShortString_Assign(record->prefix, prefix, std::strlen(prefix));
    ShortString_InitWithLabel(record->name, list.label);
    ShortString_Assign(record->name, name, std::strlen(name));
    record->classDescriptor = classDescriptor;
    record->value = value;
    record->kindFlags = 0;
    return record;
}

void PropertyRecordList_Destroy(PropertyRecordList& list) {
    for (PropertyRecord& record : list) {
        ShortString_Destroy(record.prefix);
        ShortString_Destroy(record.name);
    }
    LabeledArray_FreeAndReset(list);
}

// A full table is refused before anything is written. Duplicate names are not refused: the second
// takes a slot and is listed, but lookups stop at the first.
template <uint32_t N>
bool PropertyBindingTable_Register(PropertyBindingTableN<N>& table, const char* name, PropertyGetter getter,
                                   PropertySetter setter, const void* data, uint8_t flag) {
    if (table.count >= N) return false;
    const uint32_t i = table.count++;
    table.nameHashes[i] = Crc32_Hash(name, std::strlen(name));
    table.getters[i] = getter;
    table.setters[i] = setter;
    table.entryData[i] = data;
    table.entryFlags[i] = flag;
    // The pointer is kept, not the text, so the name must outlive the table.
    table.names[i] = name;
    return true;
}
template <uint32_t N>
float PropertyBindingTable_GetFloat(const PropertyBindingTableN<N>* table, const PropertyBinding* binding) {
    // The index must come from ResolveBinding on this same table, and the target must be of the
    // type the getter expects.
    return table->getters[binding->entryIndex](binding->target, binding);
}

template <uint32_t N>
void PropertyBindingTable_SetFloat(const PropertyBindingTableN<N>* table, const PropertyBinding* binding,
                                   float value) {
    table->setters[binding->entryIndex](binding->target, value);
}

// The two table sizes share every operation.
#define ORRERY_PROPERTY_TABLE_FORMS(N)                                                                     \
    template bool PropertyBindingTable_Register(PropertyBindingTableN<N>&, const char*, PropertyGetter,    \
                                                PropertySetter, const void*, uint8_t);                     \
    template bool PropertyBindingTable_Find(const PropertyBindingTableN<N>*, const ShortString&, bool,     \
                                            PropertyBinding*);                                             \
    template const void* PropertyBindingTable_ResolveBinding(const PropertyBindingTableN<N>*, const void*, \
                                                             const PropertyBinding*, uint32_t*);           \
    template float PropertyBindingTable_GetFloat(const PropertyBindingTableN<N>*, const PropertyBinding*); \
    template void PropertyBindingTable_SetFloat(const PropertyBindingTableN<N>*, const PropertyBinding*,   \
                                                float);                                                    \
    template void PropertyBindingTable_Enumerate(const PropertyBindingTableN<N>*, const EngineObject*,     \
                                                 PropertyRecordList&);
// The templates are defined in this file, so other files can link only against the two sizes
// instantiated here.
ORRERY_PROPERTY_TABLE_FORMS(16)
ORRERY_PROPERTY_TABLE_FORMS(32)
#undef ORRERY_PROPERTY_TABLE_FORMS

}  // namespace orrery
