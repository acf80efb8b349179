/*
 * Exposes the main module of MultiModuleComponent to scripts as named getter and setter rows, and
 * implements the accessors whose steps differ from the shared templates. Small field types tell a
 * template where a value lives, kBindings pairs each script name with an instantiated template or
 * a MainModule_ function, and registration hands over that table. A call then runs inside a getter
 * or setter frame, which resolves the component and restores the accessor. The state behind it is
 * split between the main block, the settings block and, for the vector, a runtime mirror. Setter
 * bodies written here finish with the live check, after their writes.
 */
#include "bindings/components/multi_module/main_module_bindings.h"

namespace orrery {
namespace {

// Fields of the main module: the main block and the main module's part of
// the settings block; both open the main module for writing.
#define ORRERY_MAIN_FIELD(Name, Type, expression)                           \
    struct Name {                                                           \
        using Block = MainModuleBlock;                                      \
        static Type* In(MultiModuleComponent* c) { return &(expression); } \
    };

// In works out the address from the component on each call, so a template can ask again after
// opening or synchronising instead of keeping an old pointer. Range names only element 0, and
// ModuleGet_Vec2 copies two consecutive floats from there. The settings-block fields use setters
// that open the block and store without comparing, except Count, whose setter compares first and
// goes through Sync and Notify like the main-block ones.
ORRERY_MAIN_FIELD(WrapLength, float, c->mainBlock->wrapLength)
ORRERY_MAIN_FIELD(WrapAround, uint8_t, c->mainBlock->wrapAround)
ORRERY_MAIN_FIELD(MainFlagA, uint8_t, c->mainBlock->flagA)
ORRERY_MAIN_FIELD(MainValue, ModuleValue32, c->mainBlock->mainValue)
ORRERY_MAIN_FIELD(ValueA, ModuleValue32, c->settings->main.valueA)
ORRERY_MAIN_FIELD(ValueB, ModuleValue32, c->settings->main.valueB)
ORRERY_MAIN_FIELD(SwitchA, uint8_t, c->settings->main.flagA)
ORRERY_MAIN_FIELD(ValueC0, ModuleValue32, c->settings->main.valueC[0])
ORRERY_MAIN_FIELD(ValueC1, ModuleValue32, c->settings->main.valueC[1])
ORRERY_MAIN_FIELD(ValueC2, ModuleValue32, c->settings->main.valueC[2])
ORRERY_MAIN_FIELD(SwitchB, uint8_t, c->settings->main.flagB)
ORRERY_MAIN_FIELD(ValueD0, ModuleValue32, c->settings->main.valueD[0])
ORRERY_MAIN_FIELD(ValueD1, ModuleValue32, c->settings->main.valueD[1])
ORRERY_MAIN_FIELD(ValueD2, ModuleValue32, c->settings->main.valueD[2])
ORRERY_MAIN_FIELD(Rate, float, c->settings->main.rate)
ORRERY_MAIN_FIELD(Quad, ModuleValueQuad, c->settings->main.quad)
ORRERY_MAIN_FIELD(Choice, int32_t, c->settings->main.choice)
ORRERY_MAIN_FIELD(ValueE, ModuleValue32, c->settings->main.valueE)
ORRERY_MAIN_FIELD(ModeC, int32_t, c->mainBlock->modeC)
ORRERY_MAIN_FIELD(ObjectId, int32_t, c->mainBlock->objectId)
ORRERY_MAIN_FIELD(FloatSetting, float, c->mainBlock->floatSetting)
ORRERY_MAIN_FIELD(MainFlagB, uint8_t, c->mainBlock->flagB)
ORRERY_MAIN_FIELD(ModeD, int32_t, c->mainBlock->modeD)
ORRERY_MAIN_FIELD(HierarchyFlag, uint8_t, c->mainBlock->hierarchyFlag)
ORRERY_MAIN_FIELD(Count, int32_t, c->settings->main.count)
ORRERY_MAIN_FIELD(VectorSource, int32_t, c->mainBlock->vectorSource)
ORRERY_MAIN_FIELD(ModeA, int32_t, c->mainBlock->modeA)
ORRERY_MAIN_FIELD(ModeE, int32_t, c->mainBlock->modeE)
ORRERY_MAIN_FIELD(Range, float, c->mainBlock->range[0])
ORRERY_MAIN_FIELD(ModeB, int32_t, c->mainBlock->modeB)

#undef ORRERY_MAIN_FIELD

struct Vector3 {
    // The array is wrapped in a struct because a lambda cannot return a bare array, and
    // ModuleFrame_Get needs one copyable type for both its fallback and its result.
    float v[3];
};

// Kept apart from ORRERY_MAIN because ORRERY_MODULE_VALUE_PROPERTIES takes the bare prefix and
// adds "::get_" or "::set_" itself.
#define ORRERY_MAIN_PREFIX "Orrery.MultiModuleComponent.MainModule"
// Relies on the joining of adjacent literals, so name must be a string literal: "get_rate" gives
// "Orrery.MultiModuleComponent.MainModule::get_rate".
#define ORRERY_MAIN(name) ORRERY_MAIN_PREFIX "::" name

// In binding order.
const BindingEntry kBindings[] = {
    Binding(ORRERY_MAIN("get_vector"), &MainModule_GetVector),
    Binding(ORRERY_MAIN("set_vector"), &MainModule_SetVector),
    Binding(ORRERY_MAIN("get_wrapLength"), &ModuleGet_Float<WrapLength>),
    Binding(ORRERY_MAIN("set_wrapLength"),
            &ModuleSet_FloatClampEq<WrapLength, kWrapLengthLower, kWrapLengthUpper, false>),
    Binding(ORRERY_MAIN("get_wrapAround"), &ModuleGet_Bool<WrapAround>),
    Binding(ORRERY_MAIN("set_wrapAround"), &ModuleSet_BoolEq<WrapAround, true>),
    Binding(ORRERY_MAIN("get_flagA"), &ModuleGet_Bool<MainFlagA>),
    Binding(ORRERY_MAIN("set_flagA"), &ModuleSet_BoolEq<MainFlagA, false>),
    Binding(ORRERY_MAIN("get_mainValue"), &ModuleGet_Mv<MainValue>),
    Binding(ORRERY_MAIN("set_mainValue"), &MainModule_SetMainValue),
    Binding(ORRERY_MAIN("get_mainValueScalar"), &ModuleGet_MvScalar<MainValue>),
    Binding(ORRERY_MAIN("set_mainValueScalar"), &MainModule_SetMainValueScalar),
    ORRERY_MODULE_VALUE_PROPERTIES(ORRERY_MAIN_PREFIX, "valueA", "valueAScalar", ValueA, kMainPairA),
    ORRERY_MODULE_VALUE_PROPERTIES(ORRERY_MAIN_PREFIX, "valueB", "valueBScalar", ValueB, kMainPairB),
    Binding(ORRERY_MAIN("get_switchA"), &ModuleGet_Bool<SwitchA>),
    Binding(ORRERY_MAIN("set_switchA"), &ModuleSet_Bool<SwitchA>),
    ORRERY_MODULE_VALUE_PROPERTIES(ORRERY_MAIN_PREFIX, "valueC0", "valueC0Scalar", ValueC0, kMainPairC),
    ORRERY_MODULE_VALUE_PROPERTIES(ORRERY_MAIN_PREFIX, "valueC1", "valueC1Scalar", ValueC1, kMainPairC),
    ORRERY_MODULE_VALUE_PROPERTIES(ORRERY_MAIN_PREFIX, "valueC2", "valueC2Scalar", ValueC2, kMainPairC),
    Binding(ORRERY_MAIN("get_switchB"), &ModuleGet_Bool<SwitchB>),
    Binding(ORRERY_MAIN("set_switchB"), &ModuleSet_Bool<SwitchB>),
    ORRERY_MODULE_VALUE_PROPERTIES(ORRERY_MAIN_PREFIX, "valueD2", "valueD2Scalar", ValueD2, kMainPairD),
    ORRERY_MODULE_VALUE_PROPERTIES(ORRERY_MAIN_PREFIX, "valueD0", "valueD0Scalar", ValueD0, kMainPairD),
    ORRERY_MODULE_VALUE_PROPERTIES(ORRERY_MAIN_PREFIX, "valueD1", "valueD1Scalar", ValueD1, kMainPairD),
    Binding(ORRERY_MAIN("get_rate"), &ModuleGet_Float<Rate>),
    Binding(ORRERY_MAIN("set_rate"), &ModuleSet_FloatClamp<Rate, 0.0f, kRateUpper>),
    Binding(ORRERY_MAIN("get_quad"), &ModuleGet_MvQuad<Quad>),
    Binding(ORRERY_MAIN("set_quad"), &ModuleSet_MvQuad<Quad>),
    Binding(ORRERY_MAIN("get_choice"), &ModuleGet_Int<Choice>),
    Binding(ORRERY_MAIN("set_choice"), &ModuleSet_IntClamp<Choice, 0, 1>),
    ORRERY_MODULE_VALUE_PROPERTIES(ORRERY_MAIN_PREFIX, "valueE", "valueEScalar", ValueE, kMainPairB),
    Binding(ORRERY_MAIN("get_modeC"), &ModuleGet_Int<ModeC>),
    Binding(ORRERY_MAIN("set_modeC"), &ModuleSet_IntClampEq<ModeC, 0, 2, true>),
    Binding(ORRERY_MAIN("get_object"), &ModuleGet_ObjRef<ObjectId>),
    Binding(ORRERY_MAIN("set_object"), &MainModule_SetObject),
    Binding(ORRERY_MAIN("get_floatSetting"), &ModuleGet_Float<FloatSetting>),
    Binding(ORRERY_MAIN("set_floatSetting"), &MainModule_SetFloatSetting),
    Binding(ORRERY_MAIN("get_flagB"), &ModuleGet_Bool<MainFlagB>),
    Binding(ORRERY_MAIN("set_flagB"), &ModuleSet_BoolEq<MainFlagB, true>),
    Binding(ORRERY_MAIN("get_modeD"), &ModuleGet_Int<ModeD>),
    Binding(ORRERY_MAIN("set_modeD"), &ModuleSet_IntClampEq<ModeD, 0, 2, true>),
    Binding(ORRERY_MAIN("get_hierarchyFlag"), &ModuleGet_Bool<HierarchyFlag>),
    Binding(ORRERY_MAIN("set_hierarchyFlag"), &MainModule_SetHierarchyFlag),
    Binding(ORRERY_MAIN("get_count"), &ModuleGet_Int<Count>),
    Binding(ORRERY_MAIN("set_count"), &ModuleSet_IntClampEq<Count, 0, INT32_MAX, true>),
    Binding(ORRERY_MAIN("get_vectorSource"), &ModuleGet_Int<VectorSource>),
    Binding(ORRERY_MAIN("set_vectorSource"), &ModuleSet_IntClampEq<VectorSource, 0, 2, true>),
    Binding(ORRERY_MAIN("get_modeA"), &ModuleGet_Int<ModeA>),
    Binding(ORRERY_MAIN("set_modeA"), &ModuleSet_IntClampEq<ModeA, 0, 3, true>),
    Binding(ORRERY_MAIN("get_modeE"), &ModuleGet_Int<ModeE>),
    Binding(ORRERY_MAIN("set_modeE"), &ModuleSet_IntClampEq<ModeE, 0, 2, true>),
    Binding(ORRERY_MAIN("get_range"), &ModuleGet_Vec2<Range>),
    Binding(ORRERY_MAIN("set_range"), &MainModule_SetRange),
    Binding(ORRERY_MAIN("get_modeB"), &MainModule_GetModeB),
    Binding(ORRERY_MAIN("set_modeB"), &MainModule_SetModeB),
};

#undef ORRERY_MAIN
#undef ORRERY_MAIN_PREFIX

}  // namespace

// Reads into a local inside the frame and copies to the caller only after the accessor has been
// rewritten. A null component gives three zeros; a null result pointer drops the copy, though the
// read and any synchronising still happen.
void MainModule_GetVector(ModuleAccessor* accessor, float* result) {
    const Vector3 vector = ModuleFrame_Get(accessor, Vector3{}, [](MultiModuleComponent* c) {
        Vector3 out{};
        if (c->mainBlock->vectorSource == kVectorSourceStored) {
            std::memcpy(out.v, c->settings->main.storedVector, sizeof out.v);
        } else {
            // Only the mirror needs this step before it is read, so this getter can do more than a
            // plain read when the source is not the stored one.
            MultiModuleComponent_Sync(c, 0);
            std::memcpy(out.v, c->runtimeState->vectorMirror, sizeof out.v);
        }
        return out;
    });
    if (result != nullptr) std::memcpy(result, vector.v, sizeof vector.v);
}

// Makes the vector explicit: after setting (1, 2, 3), the stored vector and the mirror both hold
// it and the source selects the stored one, so the next get returns (1, 2, 3) whichever source was
// active before. A null pointer sets zeros. Nothing is compared, so an equal vector is still
// written and notified.
void MainModule_SetVector(ModuleAccessor* accessor, const float* value) {
    Vector3 vector{};
    if (value != nullptr) std::memcpy(vector.v, value, sizeof vector.v);
    ModuleFrame_Set(accessor, [&](MultiModuleComponent* c) {
        MultiModuleComponent_Sync(c, 0);
        std::memcpy(c->settings->main.storedVector, vector.v, sizeof vector.v);
        // Without this switch a component on another source would keep answering from the mirror,
        // and the stored vector would be ignored.
        c->mainBlock->vectorSource = kVectorSourceStored;
        std::memcpy(c->runtimeState->vectorMirror, vector.v, sizeof vector.v);
        // Comes after all three writes, so the notification never sees the source changed but the
        // mirror still old.
        MultiModuleComponent_Notify(c);
        MultiModuleComponent_RunLiveCheck(c);
    });
}

void MainModule_SetMainValue(ModuleAccessor* accessor, const ManagedModuleValue* value) {
    // Copied before the frame opens; a null pointer assigns kNullModuleValue rather than raising
    // an error.
    const ManagedModuleValue copy = value != nullptr ? *value : kNullModuleValue;
    ModuleFrame_Set(accessor, [&](MultiModuleComponent* c) {
        // The order is the reverse of ModuleField_SetIfChanged, which notifies after its write.
        // Here the notification runs while the old value is still in place, and MainValueChanged
        // follows once the new one is stored.
        MultiModuleComponent_Notify(c);
        ModuleValue_Assign(&c->mainBlock->mainValue, &copy);
        MultiModuleComponent_MainValueChanged(c);
        MultiModuleComponent_RunLiveCheck(c);
    });
}

// Replaces only the scalar and keeps the other parts of the main value. No limit is applied,
// unlike the valueA to valueE scalars, whose setters end in a clamp step.
void MainModule_SetMainValueScalar(ModuleAccessor* accessor, float value) {
    ModuleFrame_Set(accessor, [value](MultiModuleComponent* c) {
        MultiModuleComponent_Notify(c);
        c->mainBlock->mainValue.second = value;
        // The scalar is written directly, not through ModuleValue_Assign, so the derived flag has
        // to be refreshed here, before MainValueChanged runs on the value.
        ModuleValue_RefreshDerivedFlag(&c->mainBlock->mainValue);
        MultiModuleComponent_MainValueChanged(c);
        MultiModuleComponent_RunLiveCheck(c);
    });
}

// Stored as an instance id; nothing is cached for this field.
void MainModule_SetObject(ModuleAccessor* accessor, ScriptObject* object) {
    // Converted before the frame opens, so the lambda captures a plain integer and holds no
    // managed reference.
    const int32_t id = ManagedWrapper_ToInstanceId(object);
    ModuleFrame_Set(accessor, [id](MultiModuleComponent* c) {
        // Compares ids, so setting the object already stored skips the synchronise, the write and
        // the notification and goes straight to the live check. ModuleSet_ObjRef does not fit,
        // because it needs a Field::Cache that ObjectId lacks.
        ModuleField_SetIfChanged<ObjectId, true>(
            c, id, [](int32_t stored, int32_t v) { return stored == v; },
            [](int32_t* field, int32_t v) { *field = v; });
    });
}

void MainModule_SetFloatSetting(ModuleAccessor* accessor, float value) {
    ModuleFrame_Set(accessor, [value](MultiModuleComponent* c) {
        // The value is passed on as received, with no comparison or clamp at this level, and the
        // field is not written here; get_floatSetting reads it from the main block.
        MultiModuleComponent_FloatOperation(c, value);
        MultiModuleComponent_RunLiveCheck(c);
    });
}

void MainModule_SetHierarchyFlag(ModuleAccessor* accessor, uint32_t value) {
    const bool flag = Script_NormaliseBool(value) != 0;
    ModuleFrame_Set(accessor, [flag](MultiModuleComponent* c) {
        // The flag goes to the component that HierarchyTarget picks, while the live check below
        // runs on the component the script addressed.
        MultiModuleComponent_HierarchyApply(MultiModuleComponent_HierarchyTarget(c), flag);
        MultiModuleComponent_RunLiveCheck(c);
    });
}

// Compares the unclamped pair with the stored one. With (0, 1000) stored, setting (0, 1500)
// differs, so it synchronises, stores (0, 1000) again and notifies. A NaN never compares equal, so
// it takes the write path each time and passes the clamp unchanged. A null pointer means (0, 0).
void MainModule_SetRange(ModuleAccessor* accessor, const float* value) {
    float range[2] = {};
    if (value != nullptr) std::memcpy(range, value, sizeof range);
    ModuleFrame_Set(accessor, [&](MultiModuleComponent* c) {
        float* stored = c->mainBlock->range;
        if (!(stored[0] == range[0] && stored[1] == range[1])) {
            MultiModuleComponent_Sync(c, 0);
            // Fetched again so that the writes do not depend on a pointer taken before Sync.
            stored = c->mainBlock->range;
            // Each element is clamped alone and the two are not ordered: (5, 2) is stored as (5,
            // 2).
            for (int i = 0; i < 2; ++i) stored[i] = ModuleFloat_Clamp(range[i], 0.0f, kRangeUpper);
            MultiModuleComponent_Notify(c);
        }
        MultiModuleComponent_RunLiveCheck(c);
    });
}

// The second template argument makes a null component read as 1, where the other integer getters
// here give 0.
int32_t MainModule_GetModeB(ModuleAccessor* accessor) { return ModuleGet_Int<ModeB, 1>(accessor); }

// Entering mode 3 runs the mode-3 hook; any other value is clamped to
// [0, 3] without it (so a value above 3 stores 3 without the hook).
void MainModule_SetModeB(ModuleAccessor* accessor, int32_t value) {
    // Synchronises and notifies even when the mode does not change. From mode 1, setting 3 runs
    // the hook; setting 3 again takes the else branch and stores 3 without it.
    ModuleFrame_Set(accessor, [value](MultiModuleComponent* c) {
        MultiModuleComponent_Sync(c, 0);
        int32_t& mode = c->mainBlock->modeB;
        if (value == kModeWithHook && mode != kModeWithHook) {
            // Stored before the hook is called, so the hook finds the component already in mode 3.
            mode = kModeWithHook;
            MultiModuleComponent_ModeHook(c);
        } else {
            c->mainBlock->modeB = ModuleInt_Clamp(value, 0, kModeWithHook);
        }
        MultiModuleComponent_Notify(c);
        MultiModuleComponent_RunLiveCheck(c);
    });
}

// The table has static storage, so what is returned here can refer to its rows for the life of the
// program.
BindingTable MainModuleBindings_Table() { return kBindings; }
void MainModuleBindings_Register() { BindingTable_Register(kBindings); }

}  // namespace orrery
