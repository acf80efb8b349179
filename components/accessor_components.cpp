#include "components/accessor_components.h"

#include <algorithm>
#include <new>

namespace orrery {

float g_accessorGlobalScalar = 0.0f;
ComponentManager g_componentManager;
ExternalManager g_externalManager;

void RenderRecord_Update(RenderHandleComponent* component) { ++component->recordUpdates; }
void TransformLike_Update(TransformBackedComponent* component) { ++component->transformUpdates; }

void ComponentManager_Reregister(ComponentManager* manager, int32_t slot, RegisteredComponent* component,
                                 uint32_t key, int32_t priority) {
    ++manager->reregistrations;
    manager->lastSlot = slot;
    manager->lastComponent = component;
    manager->lastKey = key;
    manager->lastPriority = priority;
}

void ExternalManager_SetFlag(ExternalManager* manager, uint64_t /*handleA*/, uint64_t /*handleB*/,
                             int32_t componentHandle, uint8_t effective) {
    ++manager->calls;
    manager->lastComponentHandle = componentHandle;
    manager->lastEffective = effective;
}

uint8_t Colour_ChannelToByte(float channel) {
    // NaN clamps to 0 with the comparisons written this way round.
    const float clamped = channel > 0.0f ? std::min(channel, kColourUpper) : 0.0f;
    return static_cast<uint8_t>(clamped * kColourScale + kColourRounding);
}

bool DirtyTracked_Differs(float stored, float value) { return !(stored == value); }

void RenderList_UpdateComponent(ColourComponent* component) { ++component->renderUpdates; }

ScriptConstructedRecord* NativeObject_Construct(void* memory, uint16_t label) {
    return new (memory) ScriptConstructedRecord(label);
}

}  // namespace orrery
