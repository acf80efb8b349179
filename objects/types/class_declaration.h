// One engine class's record, declared once beside the class, in its .cpp:
//
//   ORRERY_ENGINE_CLASS(LightComponent, BaseComponent_Class(), 2010, kClassStored)
//
// defines LightComponent_Class() (the record's permanent home) and
// LightComponent::ClassDescriptor(); the header declares both. The factory
// is the class's own for a concrete class constructible from a memory
// label, none otherwise. The module's class list hands the record, with its
// transfer entries, to the registry at install; start-up numbers it.
#pragma once

#include <type_traits>

#include "objects/types/class_record.h"
#include "objects/types/object_factory.h"

namespace orrery {

// Record flags of a declaration.
inline constexpr uint8_t kClassStored = 1;  // copied and loaded through transfer entries
inline constexpr uint8_t kClassPlain = 0;

inline bool ClassRecord_IsStored(const ClassRecord* record) { return record->settings[0] != 0; }

template <class T>
constexpr ClassFactory ClassFactory_Of() {
    if constexpr (std::is_abstract_v<T> || !std::is_constructible_v<T, uint16_t>)
        return nullptr;
    else
        return &ObjectFactory_ForClass<T>;
}

inline ClassRecord ClassRecord_Declare(const char* name, const ClassRecord* parent, ClassFactory factory,
                                       int32_t classId, uint8_t flags) {
    ClassRecord record = ClassRecord_Unassigned(name, factory);
    record.parent = parent;
    record.classId = classId;
    record.settings[0] = flags & kClassStored;
    return record;
}

}  // namespace orrery

// A class whose record carries a name other than its C++ name (the name its
// stored form and scripts know it by) declares it with the _NAMED form.
#define ORRERY_ENGINE_CLASS_NAMED(Type, nameText, parentRecord, classIdValue, flags)                \
    ::orrery::ClassRecord* Type##_Class() {                                                          \
        static ::orrery::ClassRecord record = ::orrery::ClassRecord_Declare(                          \
            nameText, parentRecord, ::orrery::ClassFactory_Of<Type>(), classIdValue, flags);         \
        return &record;                                                                              \
    }                                                                                                \
    const ::orrery::ClassRecord* Type::ClassDescriptor() const { return Type##_Class(); }

#define ORRERY_ENGINE_CLASS(Type, parentRecord, classIdValue, flags) \
    ORRERY_ENGINE_CLASS_NAMED(Type, #Type, parentRecord, classIdValue, flags)
