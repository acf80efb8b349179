#include "library/startup.h"

#include "core/ref_string.h"
#include "objects/native_call_table.h"
#include "services/entry_points.h"

namespace orrery {
namespace {

bool StartEntryPoints() { return true; }
void StopEntryPoints() { EntryPoints_Clear(); }

bool StartInternedStrings() {
  InternedStringTable_Create();
  return true;
}
void StopInternedStrings() { InternedStringTable_Destroy(); }

// From here on the export table's lookup also answers from the native
// function table.
bool StartNativeCallTable() { return NativeCallTable_Get() != nullptr; }
void StopNativeCallTable() { NativeCallTable_Shutdown(); }

constexpr StartupStep kSteps[] = {
    {"entry points", &StartEntryPoints, &StopEntryPoints},
    {"interned strings", &StartInternedStrings, &StopInternedStrings},
    {"native function table", &StartNativeCallTable, &StopNativeCallTable},
};

}  // namespace

std::span<const StartupStep> Library_StartupSteps() { return kSteps; }

}  // namespace orrery
