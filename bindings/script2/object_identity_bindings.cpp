/*
 * Copies object graphs and schedules delayed destruction for scripts, resolving managed wrappers
 * to native objects first.
 */
#include "bindings/script2/object_identity_bindings.h"

#include "bindings/script2/script2_native.h"
#include "objects/identity/instance_id_map.h"
#include "objects/scheduling/timed_callback_queue.h"
#include "serialize/object_cloning.h"

namespace orrery {

ScriptObject* Object_Instantiate(ScriptObject* original) {
    EngineObject* native = Script2_Native<EngineObject>(original, RootClassDescriptor_Get(), "original");
    return Script2_Wrap(ObjectGraph_Instantiate(native));
}

void Object_DestroyDelayed(ScriptObject* object, float seconds) {
    EngineObject* native = ManagedToNativeObject(object);
    Script_RequireObject(native, "obj");
    // Resolved again by id: only a live object is queued.
    int32_t id = native->instanceId;
    // An id of 0 skips the lookup and counts as not live.
    EngineObject* live = id != 0 ? ResolveInstanceId(&id) : nullptr;
    if (live == nullptr) return;
    // Negative delays become 0, and so does NaN, since its comparison with 0 is false.
    TimedQueue_ScheduleDestroy(live, seconds > 0.0f ? seconds : 0.0f);
}

BindingTable ObjectIdentityBindings() {
    static const BindingEntry kTable[] = {
        ORRERY_ENTRY_POINT(Object_Instantiate),
        ORRERY_ENTRY_POINT(Object_DestroyDelayed),
    };
    return kTable;
}

}  // namespace orrery
