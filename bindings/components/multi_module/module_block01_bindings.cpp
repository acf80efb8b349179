#include "bindings/components/multi_module/module_block01_bindings.h"

#include <algorithm>

namespace orrery {
namespace {

inline constexpr ScriptArgDescriptor kElementIndexArgument = {"index", nullptr, nullptr, nullptr};
inline constexpr int32_t kLastElement = kModuleElementCount - 1;

void CheckElementIndex(ScriptSelfRefGuard* guard, int32_t index) {
    ModuleFrame_CheckIndex(guard, &kElementIndexArgument, index, kLastElement);
}

// The script's E3 plus one, at least 0; computed wide so that the largest
// integer saturates instead of wrapping to a negative count.
int32_t StoredE3(int32_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t{value} + 1, 0, INT32_MAX));
}

// c minus the script's E5 within [0, c]; NaN stays NaN.
float StoredE5(float value) {
    const float stored = kModuleElementSpan - value;
    if (0.0f > stored) return 0.0f;
    return kModuleElementSpan < stored ? kModuleElementSpan : stored;
}

// In binding order: the element setter before its getter.
const BindingEntry kBindings[] = {
    ORRERY_MODULE_ENABLED(01),
    ORRERY_MODULE_VALUE_ROWS(01, valueA, valueAScalar, kModule01Pair),
    ORRERY_MODULE_VALUE_ROWS(01, valueB, valueBScalar, kModule01Pair),
    Binding(ORRERY_MODULE_BLOCK_PREFIX(01) "::SetElement", &Module01_SetElement),
    Binding(ORRERY_MODULE_BLOCK_PREFIX(01) "::GetElement", &Module01_GetElement),
    ORRERY_MODULE_ROW(01, count, ModuleGet_Int, ModuleSet_IntClamp, 0, kModuleElementCount),
};

}  // namespace

void Module01_SetElement(ModuleAccessor* accessor, int32_t index, const ManagedModuleElement01* element) {
    const ManagedModuleElement01 given = element != nullptr ? *element : ManagedModuleElement01{};
    ModuleFrame_SetChecked(
        accessor, [index](ScriptSelfRefGuard* guard) { CheckElementIndex(guard, index); },
        [&](MultiModuleComponent* c) {
            ModuleElement01& stored =
                MultiModuleComponent_OpenSettingsForWrite<ModuleBlock01>(c)->elements[index];
            stored.e1 = 0.0f > given.e1 ? 0.0f : given.e1;
            stored.e3 = StoredE3(given.e3);
            stored.e4 = ModuleFloat_Clamp(given.e4, kModuleElementE4Lower, kModuleElementE4Upper);
            stored.e5 = StoredE5(given.e5);
            ModuleValue_Assign(&stored.e2, &given.e2);
            ModuleValue_RaiseToZero(&stored.e2);
            MultiModuleComponent_RunLiveCheck(c);
        });
}

void Module01_GetElement(ModuleAccessor* accessor, int32_t index, ManagedModuleElement01* result) {
    ManagedModuleElement01 read{};
    ModuleFrame_SetChecked(
        accessor, [index](ScriptSelfRefGuard* guard) { CheckElementIndex(guard, index); },
        [&](MultiModuleComponent* c) {
            const ModuleBlock01& block = c->settings->block01;
            // Past the last counted element reads that element; no counted
            // element reads the first.
            const int32_t last = std::clamp(block.count - 1, 0, kLastElement);
            const ModuleElement01& element = block.elements[std::min(index, last)];
            read.e1 = element.e1;
            ModuleValue_CopyOut(&read.e2, &element.e2);
            read.e3 = element.e3 - 1;
            read.e4 = element.e4;
            read.e5 = kModuleElementSpan - element.e5;
        });
    if (result != nullptr) *result = read;
}

BindingTable Module01Bindings_Table() { return kBindings; }
void Module01Bindings_Register() { BindingTable_Register(kBindings); }

}  // namespace orrery
