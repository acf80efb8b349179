/*
 * Holds a mixed set of small script entry points: a floor function, an object reference kept as an
 * instance id, a view fitted to the screen, bit tests on 32-bit masks and a four-float value with
 * change notification. The functions are independent of each other and meet only in the table at
 * the end. Component state is changed in place.
 */
#include "bindings/script7/capture_bindings.h"

#include <cmath>
#include <cstring>

#include "gfx/targets/screen_manager.h"
#include "objects/identity/instance_id_map.h"
#include "scripting/entry_point_shapes.h"

namespace orrery {
namespace {

// Given to the log call next to __FILE__ as a fixed number, so moving the call does not change
// what is logged.
inline constexpr int32_t kNoViewLine = 0x175;
// Added before truncating a screen size, as the physics constants' rounding
// offset is.
inline constexpr float kScreenRounding = 0.5f;

bool InMaskRange(int32_t index) { return index >= 0 && index < 32; }

}  // namespace

// Rounds towards negative infinity, so -1.5 gives -2 and not -1.
float FloorEntryPoint(float value) { return std::floor(value); }

// Stores an instance id rather than a pointer. The object is looked up again through its id, with
// 0 standing for null, and a lookup that finds nothing clears the target.
void ObjectRefComponent_SetTarget(ObjectRefComponent* component, EngineObject* object) {
    const int32_t id = object != nullptr ? object->instanceId : 0;
    EngineObject* resolved = ResolveInstanceId(&id);
    if (resolved == nullptr) {
        component->target = 0;
        return;
    }
    // An object of an unsuitable class is ignored without an error, and the earlier target stays
    // in place.
    if (!ClassIndexRange_Contains(g_objectRefTargetClassRange, Object_ClassIndex(resolved))) return;
    component->target = resolved->instanceId;
}

bool ObjectRefComponent_IsTarget(ObjectRefComponent* component, EngineObject* object) {
    EngineObject* stored = ResolveInstanceId(&component->target);
    const int32_t id = object != nullptr ? object->instanceId : 0;
    EngineObject* given = ResolveInstanceId(&id);
    // Two sides that both resolve to nothing do not count as a match, so the null tests must stay
    // beside the comparison.
    return stored != nullptr && given != nullptr && stored == given;
}

void ViewComponent_FitScreen(ViewComponent* component) {
    if (component == nullptr) {
        Binding_LogError(__FILE__, kNoViewLine, kLogModeLookup, 0, "There is no view component to fit to the screen.");
        return;
    }
    const ScreenManager* screens = ScreenManager_Get();
    // Only the first screen counts. With no screens the size is 0 by 0, and the view gets an empty
    // rectangle.
    const ScreenSize screen = screens->sizes.empty() ? ScreenSize{0, 0} : screens->sizes.front();
    // The cast truncates, so the added half makes it round to nearest: 1080 becomes 1080.5 and
    // then 1080 again.
    const auto height = static_cast<int32_t>(static_cast<float>(screen.height) + 0.0f + kScreenRounding);
    const auto width = static_cast<int32_t>(static_cast<float>(screen.width) + 0.0f + kScreenRounding);
    component->view.SetPixelRect(0, 0, width, height);
}

// An index of 32 or more, or a negative one, would shift out of the word.
bool MaskBit_TestExcept7(uint32_t mask, int32_t index) {
    // The range test stands first so that the shift is never reached with a bad index. With mask
    // 0x88, bits 3 and 7 are set: index 3 answers true, but index 7 answers false because it is
    // excluded.
    return InMaskRange(index) && index != 7 && ((mask >> index) & 1u) != 0;
}
// For the same mask 0x88 the answers swap: index 7 is true and index 3 is false.
bool MaskBit_TestExcept3And4(uint32_t mask, int32_t index) {
    return InMaskRange(index) && index != 3 && index != 4 && ((mask >> index) & 1u) != 0;
}
// Index 5 gives 32, while 7, -1 and 32 all give 0, an empty mask rather than an error.
uint32_t MaskBit_FromIndexExcept7(int32_t index) { return InMaskRange(index) && index != 7 ? 1u << index : 0u; }
uint32_t MaskBit_FromIndexExcept3And4(int32_t index) {
    return InMaskRange(index) && index != 3 && index != 4 ? 1u << index : 0u;
}

// Copies four floats, so the caller's buffer must have room for 16 bytes.
void Vector4Component_Get(Vector4Component* component, float* out) { std::memcpy(out, component->value, 16); }
// No comparison: every set notifies.
void Vector4Component_Set(Vector4Component* component, const float* value) {
    std::memcpy(component->value, value, 16);
    // Fired after the copy, so that whoever is notified finds the new value in the component.
    ChangeNotify_Fire(component);
}

namespace {
const BindingEntry kBindings[] = {
    ORRERY_ENTRY_POINT(FloorEntryPoint),
    ORRERY_ENTRY_POINT(ObjectRefComponent_SetTarget),
    ORRERY_ENTRY_POINT(ObjectRefComponent_IsTarget),
    ORRERY_ENTRY_POINT(ViewComponent_FitScreen),
    ORRERY_ENTRY_POINT(MaskBit_TestExcept7),
    ORRERY_ENTRY_POINT(MaskBit_TestExcept3And4),
    ORRERY_ENTRY_POINT(MaskBit_FromIndexExcept7),
    ORRERY_ENTRY_POINT(MaskBit_FromIndexExcept3And4),
    ORRERY_ENTRY_POINT(Vector4Component_Get),
    ORRERY_ENTRY_POINT(Vector4Component_Set),
};
}  // namespace

BindingTable CaptureBindings_Bindings() { return kBindings; }
void CaptureBindings_RegisterBindings() { BindingTable_Register(kBindings); }

}  // namespace orrery
