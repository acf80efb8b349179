/*
 * Binds a renderer's flag bit and sorting order to float getters and setters that are found by
 * name hash. Register builds one shared table and publishes it with the two value types;
 * Unregister withdraws all three before freeing the table. The setters write the component first
 * and fire the change notification last.
 */
#include "components/renderer_flag_floats.h"

#include <new>

#include "core/memory/memory_label.h"
#include "objects/identity/change_notification.h"
#include "objects/entities/renderer_component.h"
#include "components/float_bindings.h"

namespace orrery {

namespace {

constexpr MemoryLabel kTableLabel = 30;
constexpr uint32_t kFlagBit8 = 0x100;

PropertyBindingTable16* g_table = nullptr;
const PropertyValueType kFlagType{"RendererFlag"};
const PropertyValueType kSortType{"RendererSortingOrder"};

float GetFlag(void*, const PropertyBinding*) { return 0.0f; }
void SetFlag(void* target, float value) {
    auto* r = static_cast<RendererComponent*>(target);
    // Anything but zero sets the bit, so 0.5 and -1 both do. The notification goes out even when
    // the bit already had that state.
    if (value != 0.0f)
        r->rendererFlags |= kFlagBit8;
    else
        r->rendererFlags &= ~kFlagBit8;
    ChangeNotify_Fire(r);
}

float GetSort(void* target, const PropertyBinding*) {
    return float(static_cast<RendererComponent*>(target)->sortValueLow);
}
void SetSort(void* target, float value) {
    auto* r = static_cast<RendererComponent*>(target);
    // Cut towards zero, then to 16 bits: -3.7 gives -3 and 70000 gives 70000 - 65536 = 4464.
    const auto order = int16_t(int32_t(value));
    if (order == r->sortValueLow) return;
    r->sortValueLow = order;
    // The sort key follows the order just stored, and it is brought up to date before the
    // notification goes out.
    RendererComponent_SetSortKey(r, false);
    ChangeNotify_Fire(r);
}

}  // namespace

PropertyBindingTable16* RendererFlagFloats_Register() {
    if (g_table != nullptr) return g_table;
    FloatBindings_Register(kRendererFlagTypeKind, &kFlagType);
    FloatBindings_Register(kRendererSortTypeKind, &kSortType);
    void* memory = MemoryLabel_Allocate(sizeof(PropertyBindingTable16), 8, kTableLabel, __FILE__, __LINE__);
    g_table = new (memory) PropertyBindingTable16{};
    PropertyBindingTable_Register(*g_table, kRendererFlagFloatName, GetFlag, SetFlag, &kFlagType, 0);
    PropertyBindingTable_Register(*g_table, kRendererSortFloatName, GetSort, SetSort, &kSortType, 0);
    FloatBindings_Register(kRendererFloatTableKind, g_table);
    return g_table;
}

void RendererFlagFloats_Unregister() {
    if (g_table == nullptr) return;
    // Lookups must stop answering the table before its memory goes.
    for (int32_t kind : {kRendererFlagTypeKind, kRendererSortTypeKind, kRendererFloatTableKind})
        FloatBindings_Register(kind, nullptr);
    MemoryLabel_Release(g_table, kTableLabel, __FILE__, __LINE__);
    g_table = nullptr;
}

}  // namespace orrery
