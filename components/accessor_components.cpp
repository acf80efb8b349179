#include "components/accessor_components.h"

#include <algorithm>
#include <new>

namespace orrery {

float g_accessorGlobalScalar = 0.0f;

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
