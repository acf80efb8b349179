// A module's engine classes: each class's declared record and, for a stored
// class, its transfer entries. The module's install step registers its list
// (records to the class registry, entries to the class transfer table) and
// its uninstall takes it back; start-up numbers what was registered.
//
//   std::span<const EngineClass> Components_Classes();   // one list per module
//   EngineClasses_Register(Components_Classes());        // in Components_Install
//
// Main thread, at start-up and shutdown.
#pragma once

#include <span>

#include "objects/types/class_record.h"
#include "serialize/cloning/object_cloning.h"

namespace orrery {

struct EngineClass {
    ClassRecord* record;
    const CloneTransferEntries* entries;  // null for a class that is never stored
};

// Adds the records to the class registry (when there is one) unnumbered, and
// the entries of every stored class to the class transfer table. A stored
// class without entries, or an id already taken, is reported; registering a
// record that is already registered stops the process (an install ran twice).
void EngineClasses_Register(std::span<const EngineClass> classes);
void EngineClasses_Unregister(std::span<const EngineClass> classes);

}  // namespace orrery
