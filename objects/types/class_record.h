// ClassRecord: what the object model knows of one runtime class: its
// factory, its names and ids, and its ClassIndex range. A class with index f
// and descendant count n owns f .. f + n - 1, so "is of this class or derived
// from it" is one unsigned range test:
//
//   if (ClassRecord_Contains(record, Object_ClassIndex(object))) { ... }
//
// The runtime class registry fills and owns the records.
#pragma once

#include <cstddef>
#include <cstdint>

namespace orrery {

class EngineObject;

// Creates an instance under the memory label; mode as Object_CreateByClassRecord.
using ClassFactory = EngineObject* (*)(uint16_t label, int mode);

inline constexpr uint32_t kClassIndexUnassigned = 0x80000000u;

struct ClassRecord {
    const ClassRecord* parent;
    ClassFactory factory;
    const char* name;
    const char* commonText;
    const char* namespaceText;
    int32_t classId;
    int32_t relatedId;
    uint32_t classIndex;       // first index of the range; kClassIndexUnassigned until given
    uint32_t descendantCount;  // indices in the range, the class itself included
    uint8_t settings[4];       // settings[3] nonzero: hidden from name lookup
    uint8_t reserved[4];
    const void* keyList;
    uint64_t keyCount;
};
static_assert(sizeof(ClassRecord) == 80);
static_assert(offsetof(ClassRecord, classId) == 40);
static_assert(offsetof(ClassRecord, classIndex) == 48);
static_assert(offsetof(ClassRecord, keyList) == 64);

// The record of a class that has a factory and a name and no index yet.
inline ClassRecord ClassRecord_Unassigned(const char* name, ClassFactory factory) {
    ClassRecord record{};
    record.factory = factory;
    record.name = name;
    record.commonText = "";
    record.namespaceText = "";
    record.classIndex = kClassIndexUnassigned;
    return record;
}

inline bool ClassRecord_Contains(const ClassRecord* record, uint32_t classIndex) {
    return classIndex - record->classIndex < record->descendantCount;
}

}  // namespace orrery
