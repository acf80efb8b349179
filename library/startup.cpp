#include "library/startup.h"

#include "components/components_module.h"
#include "core/ref_string.h"
#include "gfx/gfx_module.h"
#include "image/image_module.h"
#include "math/math_module.h"
#include "objects/native_call_table.h"
#include "objects/objects_module.h"
#include "render/render_module.h"
#include "serialize/json/script_text.h"
#include "serialize/serialize_module.h"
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

// Each module's hooks and registries, bottom-up; shutdown clears them top-down.
bool StartObjectsModule() {
  Objects_Install();
  return true;
}
bool StartSerializeModule() {
  Serialize_Install();
  return true;
}
bool StartMathModule() {
  Math_Install();
  return true;
}

// From here on the export table's lookup also answers from the native
// function table.
bool StartNativeCallTable() { return NativeCallTable_Get() != nullptr; }
void StopNativeCallTable() { NativeCallTable_Shutdown(); }

// The event-service module's script entry points; they leave with the
// entry-point table itself.
bool StartEventServiceEntryPoints() {
  EventServiceModule_RegisterEntryPoints();
  return true;
}
void StopEventServiceEntryPoints() {}

constexpr StartupStep kSteps[] = {
    {"entry points", &StartEntryPoints, &StopEntryPoints},
    {"interned strings", &StartInternedStrings, &StopInternedStrings},
    {"objects module", &StartObjectsModule, &Objects_Uninstall},
    {"serialize module", &StartSerializeModule, &Serialize_Uninstall},
    {"math module", &StartMathModule, &Math_Uninstall},
    {"native function table", &StartNativeCallTable, &StopNativeCallTable},
    {"event service entry points", &StartEventServiceEntryPoints, &StopEventServiceEntryPoints},
    {"image module", &Image_Install, &Image_Uninstall},
    {"gfx module", &Gfx_Install, &Gfx_Uninstall},
    {"render module", &Render_Install, &Render_Uninstall},
    {"components module", &Components_Install, &Components_Uninstall},
};

}  // namespace

std::span<const StartupStep> Library_StartupSteps() { return kSteps; }

}  // namespace orrery
