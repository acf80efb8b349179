/*
 * Binds a block's fixed-size arrays to scripts, one setter and one getter for each array. Every
 * accessor passes the frame an index check and a body, and the body indexes its array directly,
 * relying on that check. Setters open the block, write, and then run the live check; getters copy
 * out of the settings and hand the frame a fallback value. The public functions are thin wrappers
 * for the integer pairs, while the table and the quads have their own bodies.
 */
#include "bindings/components/multi_module/module_block21_bindings.h"

namespace orrery {
namespace {

inline constexpr ScriptArgDescriptor kPairIndexArgument = {"index", nullptr, nullptr, nullptr};
inline constexpr ScriptArgDescriptor kRowArgument = {"row", nullptr, nullptr, nullptr};
inline constexpr ScriptArgDescriptor kColumnArgument = {"column", nullptr, nullptr, nullptr};

// Captures the index by value, so the returned check does not depend on this call's parameter. The
// last argument is the largest valid index, not the size: 0 and 1 pass, and -1 fails because it
// reads as 4294967295.
auto PairIndex(int32_t index) {
    return
        [index](ScriptSelfRefGuard* guard) { ModuleFrame_CheckIndex(guard, &kPairIndexArgument, index, 1); };
}
auto TableIndex(int32_t row, int32_t column) {
    return [row, column](ScriptSelfRefGuard* guard) {
        // Row and column are tested separately because the flat index would hide a bad column: row
        // 0, column 4 gives 4, which is the entry of row 1, column 0.
        ModuleFrame_CheckIndex(guard, &kRowArgument, row, kModuleTableRows - 1);
        ModuleFrame_CheckIndex(guard, &kColumnArgument, column, kModuleTableColumns - 1);
    };
}

ModuleBlock21* Open(MultiModuleComponent* c) {
    return MultiModuleComponent_OpenSettingsForWrite<ModuleBlock21>(c);
}

// An element of one of the integer pairs, clamped to the pair's range.
template <auto kPair, int32_t kLower, int32_t kUpper>
void SetPairAt(ModuleAccessor* accessor, int32_t index, int32_t value) {
    // A bad index is an error, but a bad value is only clamped.
    ModuleFrame_SetChecked(accessor, PairIndex(index), [&](MultiModuleComponent* c) {
        (Open(c)->*kPair)[index] = ModuleInt_Clamp(value, kLower, kUpper);
        MultiModuleComponent_RunLiveCheck(c);
    });
}

template <auto kPair>
int32_t GetPairAt(ModuleAccessor* accessor, int32_t index) {
    return ModuleFrame_GetChecked(accessor, 0, PairIndex(index), [index](MultiModuleComponent* c) {
        // kPair is a pointer to member, so one template serves both pairs.
        return (c->settings->block21.*kPair)[index];
    });
}

}  // namespace

// Values are held to 0..2: 5 is stored as 2 and -3 as 0.
void Module21_SetFirstPairAt(ModuleAccessor* accessor, int32_t index, int32_t value) {
    SetPairAt<&ModuleBlock21::firstPair, 0, 2>(accessor, index, value);
}
int32_t Module21_GetFirstPairAt(ModuleAccessor* accessor, int32_t index) {
    return GetPairAt<&ModuleBlock21::firstPair>(accessor, index);
}
// Values are held to 1..4, so 0 is stored as 1 and 9 as 4.
void Module21_SetSecondPairAt(ModuleAccessor* accessor, int32_t index, int32_t value) {
    SetPairAt<&ModuleBlock21::secondPair, 1, 4>(accessor, index, value);
}
int32_t Module21_GetSecondPairAt(ModuleAccessor* accessor, int32_t index) {
    return GetPairAt<&ModuleBlock21::secondPair>(accessor, index);
}

void Module21_SetValueAt(ModuleAccessor* accessor, int32_t row, int32_t column,
                         const ManagedModuleValue* value) {
    // A null pointer stands for kNullModuleValue and still writes the entry; the body works from
    // this local copy.
    const ManagedModuleValue copy = value != nullptr ? *value : kNullModuleValue;
    ModuleFrame_SetChecked(accessor, TableIndex(row, column), [&](MultiModuleComponent* c) {
        // Rows lie one after another: row 1, column 2 is 1 * 4 + 2 = 6.
        const int32_t at = row * kModuleTableColumns + column;
        ModuleValue_Assign(&Open(c)->values[at], &copy);
        // Works on the entry just assigned, so it must follow the assignment and precede the live
        // check.
        ModuleValue_RefreshDerivedFlag(&Open(c)->values[at]);
        MultiModuleComponent_RunLiveCheck(c);
    });
}

void Module21_GetValueAt(ModuleAccessor* accessor, int32_t row, int32_t column, ManagedModuleValue* result) {
    const ManagedModuleValue read = ModuleFrame_GetChecked(
        accessor, kNullModuleValue, TableIndex(row, column), [&](MultiModuleComponent* c) {
            ManagedModuleValue out{};
            ModuleValue_CopyOut(&out, &c->settings->block21.values[row * kModuleTableColumns + column]);
            return out;
        });
    // A null result pointer drops only the copy; the index check has already run.
    if (result != nullptr) *result = read;
}

void Module21_SetQuadAt(ModuleAccessor* accessor, int32_t index, const ManagedModuleValueQuad* value) {
    // Null means a value-initialised quad here, not one built from kNullModuleValue.
    const ManagedModuleValueQuad copy = value != nullptr ? *value : ManagedModuleValueQuad{};
    ModuleFrame_SetChecked(accessor, PairIndex(index), [&](MultiModuleComponent* c) {
        ModuleValueQuad_Assign(&Open(c)->quads[index], &copy);
        MultiModuleComponent_RunLiveCheck(c);
    });
}

void Module21_GetQuadAt(ModuleAccessor* accessor, int32_t index, ManagedModuleValueQuad* result) {
    const ManagedModuleValueQuad read = ModuleFrame_GetChecked(
        accessor, ManagedModuleValueQuad{}, PairIndex(index), [index](MultiModuleComponent* c) {
            ManagedModuleValueQuad out{};
            // The source comes first and the destination second, the reverse of
            // ModuleValue_CopyOut above.
            ModuleValueQuad_CopyOut(&c->settings->block21.quads[index], &out);
            return out;
        });
    if (result != nullptr) *result = read;
}

namespace {

#define ORRERY_MODULE21 ORRERY_MODULE_BLOCK_PREFIX(21)

// In binding order.
const BindingEntry kBindings[] = {
    ORRERY_MODULE_ENABLED(21),
    Binding(ORRERY_MODULE21 "::SetFirstPairAt", &Module21_SetFirstPairAt),
    Binding(ORRERY_MODULE21 "::GetFirstPairAt", &Module21_GetFirstPairAt),
    Binding(ORRERY_MODULE21 "::SetSecondPairAt", &Module21_SetSecondPairAt),
    Binding(ORRERY_MODULE21 "::GetSecondPairAt", &Module21_GetSecondPairAt),
    Binding(ORRERY_MODULE21 "::SetValueAt", &Module21_SetValueAt),
    Binding(ORRERY_MODULE21 "::GetValueAt", &Module21_GetValueAt),
    Binding(ORRERY_MODULE21 "::SetQuadAt", &Module21_SetQuadAt),
    Binding(ORRERY_MODULE21 "::GetQuadAt", &Module21_GetQuadAt),
};

#undef ORRERY_MODULE21

}  // namespace

BindingTable Module21Bindings_Table() { return kBindings; }
void Module21Bindings_Register() { BindingTable_Register(kBindings); }

}  // namespace orrery
