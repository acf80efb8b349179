/*
 * Declares the class records of the accessor components and defines the small operations that
 * follow a store to their fields. The update functions and the two managers only count calls and
 * remember the latest arguments, so their effect can be read back from the component or the global
 * manager. The colour and dirty helpers are pure functions that decide what gets stored and
 * whether it counts as a change.
 */
#include "components/accessor_components.h"

#include <algorithm>
#include <new>

#include "objects/types/class_declaration.h"

namespace orrery {

ORRERY_ENGINE_CLASS(LevelMaskComponent, BaseComponent_Class(), 3720, kClassStored)
ORRERY_ENGINE_CLASS(ColourComponent, BaseComponent_Class(), 3721, kClassStored)
ORRERY_ENGINE_CLASS(DirtyTrackedComponent, BaseComponent_Class(), 3722, kClassStored)
ORRERY_ENGINE_CLASS(VectorPairComponent, BaseComponent_Class(), 3723, kClassStored)
ORRERY_ENGINE_CLASS(FlagWordComponent, BaseComponent_Class(), 3724, kClassStored)
ORRERY_ENGINE_CLASS(ReferencingComponent, BaseComponent_Class(), 3725, kClassStored)
ORRERY_ENGINE_CLASS(RenderHandleComponent, BaseComponent_Class(), 3726, kClassStored)
ORRERY_ENGINE_CLASS(AppliedSettingsComponent, BaseComponent_Class(), 3727, kClassStored)
ORRERY_ENGINE_CLASS(TransformBackedComponent, BaseComponent_Class(), 3728, kClassStored)
ORRERY_ENGINE_CLASS(RegisteredComponent, BaseComponent_Class(), 3729, kClassStored)
ORRERY_ENGINE_CLASS(ForwardedFlagComponent, BaseComponent_Class(), 3730, kClassStored)
ORRERY_ENGINE_CLASS(ReloadingReferenceComponent, BaseComponent_Class(), 3731, kClassStored)
ORRERY_ENGINE_CLASS(RecordArrayComponent, BaseComponent_Class(), 3732, kClassStored)
ORRERY_ENGINE_CLASS_NO_SETTINGS(ScriptConstructedObject, RootClassDescriptor_Get(), 3733,
                                "counts the set-up steps of its construction from scripts")
ORRERY_ENGINE_CLASS_NO_SETTINGS(ScriptConstructedRecord, ScriptConstructedObject_Class(), 3734,
                                "made by a script, which keeps its state in the managed object")

float g_accessorGlobalScalar = 0.0f;
// Shared by all callers and changed without a lock, so they belong to the main thread.
ComponentManager g_componentManager;
ExternalManager g_externalManager;

void RenderRecord_Update(RenderHandleComponent* component) { ++component->recordUpdates; }
void TransformLike_Update(TransformBackedComponent* component) { ++component->transformUpdates; }

// Overwrites the details of the previous call and keeps no list. The component's own managerSlot,
// key and priority aren't touched; the caller has to set them.
void ComponentManager_Reregister(ComponentManager* manager, int32_t slot, RegisteredComponent* component,
                                 uint32_t key, int32_t priority) {
    ++manager->reregistrations;
    manager->lastSlot = slot;
    manager->lastComponent = component;
    manager->lastKey = key;
    manager->lastPriority = priority;
}

// The two handles take no part in the result; only the component handle and the effective flag are
// kept.
void ExternalManager_SetFlag(ExternalManager* manager, uint64_t /*handleA*/, uint64_t /*handleB*/,
                             int32_t componentHandle, uint8_t effective) {
    ++manager->calls;
    manager->lastComponentHandle = componentHandle;
    manager->lastEffective = effective;
}

uint8_t Colour_ChannelToByte(float channel) {
    // NaN clamps to 0 with the comparisons written this way round.
    const float clamped = channel > 0.0f ? std::min(channel, kColourUpper) : 0.0f;
    // Adding a half before the cast, which truncates, rounds to the nearest byte: 0.5 gives 127.5
    // + 0.5 = 128. The upper clamp keeps 1.0 at 255.5, which truncates to 255 and still fits.
    return static_cast<uint8_t>(clamped * kColourScale + kColourRounding);
}

// Zero and negative zero compare equal, so swapping one for the other is no change.
bool DirtyTracked_Differs(float stored, float value) { return !(stored == value); }

void RenderList_UpdateComponent(ColourComponent* component) { ++component->renderUpdates; }

// Placement new allocates nothing: the caller supplies suitably aligned memory, keeps ownership of
// it and must run the destructor before releasing it.
ScriptConstructedRecord* NativeObject_Construct(void* memory, uint16_t label) {
    return new (memory) ScriptConstructedRecord(label);
}

}  // namespace orrery
