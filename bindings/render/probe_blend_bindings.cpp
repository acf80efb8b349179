#include "bindings/render/probe_blend_bindings.h"

#include "scripting/native_object_wrapper.h"

namespace orrery {

void ProbeBlendEntry_ToManaged(const ProbeBlendEntry& entry, ScriptObject* owner,
                               ManagedProbeBlendEntry* element) {
    element->weight = entry.weight;
    // Creating the wrapper may collect (the caller keeps the owner rooted);
    // nothing allocates between its creation and its store.
    ScriptObject* wrapper = nullptr;
    NativeToManagedObject(&wrapper, entry.probe);
    GcWriteBarrier(owner, &element->probe, wrapper);
}

}  // namespace orrery
