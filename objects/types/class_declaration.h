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

// Record flags of a declaration. Every class is to say one of the first two:
// a class with settings and no transfer would come out of every copy, save
// and JSON text at its defaults. A class without settings is declared with
// ORRERY_ENGINE_CLASS_NO_SETTINGS, which takes the reason.
inline constexpr uint8_t kClassStored = 1;      // copied and loaded through transfer entries
inline constexpr uint8_t kClassNoSettings = 2;  // nothing to keep: a copy at its defaults is the copy
inline constexpr uint8_t kClassPlain = 0;       // not yet said; copies report it

inline bool ClassRecord_IsStored(const ClassRecord* record) { return (record->settings[0] & kClassStored) != 0; }
inline bool ClassRecord_HoldsNoSettings(const ClassRecord* record) {
    return (record->settings[0] & kClassNoSettings) != 0;
}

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
    record.settings[0] = flags & (kClassStored | kClassNoSettings);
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

// A class that holds no settings, with the one-line reason why:
//
//   ORRERY_ENGINE_CLASS_NO_SETTINGS(JointComponent2D, BaseComponent_Class(), 3100,
//                                   "abstract base: each joint kind stores its own settings")
#define ORRERY_ENGINE_CLASS_NO_SETTINGS_NAMED(Type, nameText, parentRecord, classIdValue, reason)    \
    static_assert(sizeof(reason) > 8, "a class without settings says why");                     \
    ORRERY_ENGINE_CLASS_NAMED(Type, nameText, parentRecord, classIdValue, ::orrery::kClassNoSettings)

#define ORRERY_ENGINE_CLASS_NO_SETTINGS(Type, parentRecord, classIdValue, reason) \
    ORRERY_ENGINE_CLASS_NO_SETTINGS_NAMED(Type, #Type, parentRecord, classIdValue, reason)
