#include "serialize/engine_classes.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "objects/types/class_declaration.h"
#include "objects/types/class_registry.h"
#include "serialize/transfer/class_transfer_table.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

// Start-up installs each module once; finding a module's record already
// registered means an install step ran twice, as a repeated hook install does.
[[noreturn]] void StopRegisteredTwice(const ClassRecord* record) {
    std::fprintf(stderr, "classes %s: registered twice\n", record->name);
    std::abort();
}

}  // namespace

void EngineClasses_Register(std::span<const EngineClass> classes) {
    RuntimeTypeRegistry* registry = RuntimeTypeRegistry_Get();
    for (const EngineClass& engineClass : classes) {
        ClassRecord* record = engineClass.record;
        if (registry != nullptr && RuntimeTypeRegistry_FindRegistered(registry, record->classId) == record)
            StopRegisteredTwice(record);
        if (registry != nullptr) {
            ClassRegistration registration{};
            registration.record = *record;
            registration.record.classIndex = kClassIndexUnassigned;
            registration.record.descendantCount = 0;
            registration.storage = record;
            RuntimeTypeRegistry_Add(registry, registration);
        }
        if (engineClass.entries != nullptr) {
            ClassTransferTable_Register(record, engineClass.entries);
        } else if (ClassRecord_IsStored(record)) {
            const std::string text = std::string("Stored class '") + record->name + "' has no transfer entries";
            LogReport_Simple(text.c_str(), __FILE__, __LINE__);
        }
    }
}

void EngineClasses_Unregister(std::span<const EngineClass> classes) {
    RuntimeTypeRegistry* registry = RuntimeTypeRegistry_Get();
    for (const EngineClass& engineClass : classes) {
        if (engineClass.entries != nullptr) ClassTransferTable_Unregister(engineClass.record);
        if (registry != nullptr) RuntimeTypeRegistry_Remove(registry, engineClass.record);
    }
}

}  // namespace orrery
