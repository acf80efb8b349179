// What scene loading does with the probe data holder: clear it when a scene
// replaces the loaded ones, and add an object's contribution (or one more use
// of it) when a scene that uses the object is loaded. The object's records
// come from the contribution source that the owner of the object's class
// installs.
//
// Main thread.
#pragma once

#include "objects/identity/engine_object.h"
#include "objects/scenes/probe_contribution_store.h"
#include "services/hooks/hook_registry.h"

namespace orrery {

// Fills `out` (constructed empty) with the object's contribution; false when
// the object has none.
using ProbeContributionSource = bool (*)(const EngineObject* object, ProbeContribution* out);
struct ProbeContributionHooks {
    ProbeContributionSource source = nullptr;
};
extern HookSlot<ProbeContributionHooks> g_probeContributionHooks;
void ProbeContribution_InstallHooks(const ProbeContributionHooks& hooks);
void ProbeContribution_UninstallHooks();

// Resets the use counts, makes the block unique and empties its arrays, and
// empties the store (ids, slices, map, totals).
void ProbeDataHolder_Clear(ProbeDataHolder* holder);

// A new object gets use count 1 and its contribution under its instance id:
// the id, a slice after the others (A coefficient sets, B point records,
// C positions) and the records. A known object gets one use more. Either way
// the data are rebuilt (as a job when `async` is non-zero). A null object, or
// one without a contribution, changes nothing.
void ProbeDataHolder_AddObject(ProbeDataHolder* holder, const EngineObject* object, int async);

}  // namespace orrery
