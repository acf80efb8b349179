// The frame of every module-property entry point of MultiModuleComponent,
// and one template per getter and setter shape. An entry point receives the
// module's accessor struct by reference, finds the native component through
// the wrapper its first word names, does its work and rewrites that word
// before it returns (or before it raises). A table line is a row over these:
//
//   ORRERY_MODULE_ROW(18, property09, ModuleGet_Float, ModuleSet_FloatClamp, kLower, kUpper),
//   ORRERY_MODULE_VALUE_ROWS(07, property02, property03, &ModuleValue_RaiseToZero),
//
// A field is a small type that names the module block its writes open and
// finds the field in the component; ModuleField<&ModuleBlock18::property09>
// is the one for a member of a module block.
//
// Getters never raise: a null component yields the shape's default. Setters
// raise the null-reference error after the accessor is rewritten, and write
// nothing. Out-of-range values are clamped, never refused; NaN floats pass the
// float clamps. Runs on the thread the runtime calls it on; no lock.
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "components/multi_module_component.h"
#include "scripting/entry_point_shapes.h"
#include "scripting/module_value.h"
#include "scripting/native_object_wrapper.h"
#include "scripting/script_errors.h"
#include "scripting/write_back_guards.h"

namespace orrery {

// The managed accessor struct: its one word is the component's wrapper.
struct ModuleAccessor {
    ScriptObject* component;
};
static_assert(sizeof(ModuleAccessor) == 8);

// The descriptors of the two null-reference errors: a missing component and
// a missing object argument.
inline constexpr ScriptArgDescriptor kModuleComponentArgument = {"self", nullptr, nullptr, nullptr};
inline constexpr ScriptArgDescriptor kModuleObjectArgument = {"object", nullptr, nullptr, nullptr};

// What struct getters yield for a null component.
inline constexpr ManagedModuleValue kNullModuleValue = {0, 1.0f, nullptr, nullptr, 0.0f, 0.0f};

// A member of a module block as a field: its writes open the member's block,
// found in the settings by its type. An array member is its first element.
template <auto kMember>
struct ModuleField;
template <class BlockType, class T, T BlockType::*kMember>
struct ModuleField<kMember> {
    using Block = BlockType;
    static auto* In(MultiModuleComponent* c) {
        T& field = MultiModuleComponent_SettingsBlock<Block>(c->settings)->*kMember;
        if constexpr (std::is_array_v<T>)
            return &field[0];
        else
            return &field;
    }
};

// A property's two table lines, getter first. A shape with several
// template arguments is written in parentheses.
#define ORRERY_MODULE_PROPERTY(prefix, name, getter, setter) \
    Binding(prefix "::get_" name, getter), Binding(prefix "::set_" name, setter)

// A property over one field through a getter shape and a setter shape; what
// follows the setter shape are its further template arguments (limits, the
// step of a module value).
#define ORRERY_MODULE_FIELD_PROPERTY(prefix, name, Field, Get, Set, ...) \
    ORRERY_MODULE_PROPERTY(prefix, name, &Get<Field>, (&Set<Field __VA_OPT__(, ) __VA_ARGS__>))

// A module value and its scalar as two properties, the value first; both
// setters end in the same step.
#define ORRERY_MODULE_VALUE_PROPERTIES(prefix, name, scalarName, Field, ...)                            \
    ORRERY_MODULE_FIELD_PROPERTY(prefix, name, Field, ModuleGet_Mv, ModuleSet_Mv, __VA_ARGS__),         \
        ORRERY_MODULE_FIELD_PROPERTY(prefix, scalarName, Field, ModuleGet_MvScalar, ModuleSet_MvScalar, \
                                     __VA_ARGS__)

// The rows of module block `block` (its number as the names write it: 06,
// 04B): a property named as the member it reaches, a module value's scalar
// under a name of its own, and a value with its scalar.
#define ORRERY_MODULE_BLOCK_PREFIX(block) "Orrery.MultiModuleComponent.Module" #block
#define ORRERY_MODULE_ROW(block, member, Get, Set, ...)                      \
    ORRERY_MODULE_FIELD_PROPERTY(ORRERY_MODULE_BLOCK_PREFIX(block), #member, \
                                 ModuleField<&ModuleBlock##block::member>, Get, Set, __VA_ARGS__)
#define ORRERY_MODULE_SCALAR_ROW(block, name, member, ...)                                     \
    ORRERY_MODULE_FIELD_PROPERTY(ORRERY_MODULE_BLOCK_PREFIX(block), #name,                     \
                                 ModuleField<&ModuleBlock##block::member>, ModuleGet_MvScalar, \
                                 ModuleSet_MvScalar, __VA_ARGS__)
#define ORRERY_MODULE_VALUE_ROWS(block, member, scalarName, ...)                            \
    ORRERY_MODULE_VALUE_PROPERTIES(ORRERY_MODULE_BLOCK_PREFIX(block), #member, #scalarName, \
                                   ModuleField<&ModuleBlock##block::member>, __VA_ARGS__)

// A flag, and every block's first property.
#define ORRERY_MODULE_FLAG(block, member) ORRERY_MODULE_ROW(block, member, ModuleGet_Bool, ModuleSet_Bool)
#define ORRERY_MODULE_ENABLED(block) ORRERY_MODULE_FLAG(block, enabled)

// ---- The frame ----------------------------------------------------------------

// Opens the frame: the accessor's wrapper taken through the barrier, its
// native component (null for a null wrapper, a wrapper without a native
// object, or one of another class).
inline MultiModuleComponent* ModuleFrame_Begin(ScriptSelfRefGuard* guard, ModuleAccessor* accessor) {
    ScriptSelfRef_Begin(guard, accessor != nullptr ? &accessor->component : nullptr);
    auto* component = dynamic_cast<MultiModuleComponent*>(guard->native);
    guard->native = component;
    return component;
}

// The normal exit and the error exit's first step: the accessor names the
// component's wrapper again, or null.
inline void ModuleFrame_End(ScriptSelfRefGuard* guard) { ScriptSelfRef_WriteBack(guard); }

[[noreturn]] inline void ModuleFrame_Raise(ScriptSelfRefGuard* guard, const ScriptError& error) {
    ModuleFrame_End(guard);
    const ScriptError copy = error;
    FatalError(&copy);
}

inline void ModuleFrame_NoCheck(ScriptSelfRefGuard*) {}

// The getter frame around read(component); fallback for a null component.
// An indexed setting's check(guard) runs first.
template <class R, class Check, class Read>
R ModuleFrame_GetChecked(ModuleAccessor* accessor, R fallback, Check check, Read read) {
    ScriptSelfRefGuard guard{};
    MultiModuleComponent* component = ModuleFrame_Begin(&guard, accessor);
    check(&guard);
    const R result = component != nullptr ? read(component) : fallback;
    ModuleFrame_End(&guard);
    return result;
}
template <class R, class Read>
R ModuleFrame_Get(ModuleAccessor* accessor, R fallback, Read read) {
    return ModuleFrame_GetChecked(accessor, fallback, &ModuleFrame_NoCheck, read);
}

// The setter frame around body(component).
template <class Body>
void ModuleFrame_Set(ModuleAccessor* accessor, Body body) {
    ScriptSelfRefGuard guard{};
    MultiModuleComponent* component = ModuleFrame_Begin(&guard, accessor);
    ScriptError error{};
    if (component == nullptr) {
        ScriptError built{};
        Script_MakeNullReferenceError(&built, &kModuleComponentArgument);
        ScriptRefPair_Assign(&error, &built);
        ModuleFrame_Raise(&guard, error);
    }
    body(component);
    ModuleFrame_End(&guard);
}

// Fixed-size indexed settings check their index first, as an unsigned number
// against the largest valid index, before the component is looked at (so a
// null component with a bad index reports the index).
inline void ModuleFrame_CheckIndex(ScriptSelfRefGuard* guard, const ScriptArgDescriptor* argument, int32_t index,
                                   int32_t highest) {
    if (static_cast<uint32_t>(index) <= static_cast<uint32_t>(highest)) return;
    ScriptError error{};
    Script_MakeIndexRangeError(&error, argument, index, highest);
    ModuleFrame_Raise(guard, error);
}

inline void ModuleFrame_RaiseNullComponent(ScriptSelfRefGuard* guard) {
    ScriptError error{};
    Script_MakeNullReferenceError(&error, &kModuleComponentArgument);
    ModuleFrame_Raise(guard, error);
}

// An object argument that must resolve: its instance id, or the
// object-argument error for null, destroyed and never-registered objects.
inline int32_t ModuleFrame_ResolvedObjectId(ScriptSelfRefGuard* guard, ScriptObject* object) {
    const int32_t id = ManagedWrapper_ToInstanceId(object);
    if (ModuleObject_Resolve(id) == nullptr) {
        ScriptError error{};
        Script_MakeNullReferenceError(&error, &kModuleObjectArgument);
        ModuleFrame_Raise(guard, error);
    }
    return id;
}

// A checked list index: within [0, count), else the index error with the
// highest valid index (count - 1, -1 for an empty list).
inline constexpr ScriptArgDescriptor kModuleListIndexArgument = {"index", nullptr, nullptr, nullptr};
inline uint64_t ModuleFrame_CheckListIndex(ScriptSelfRefGuard* guard, uint64_t count, int32_t index) {
    if (!ModuleObjectIdList_InRange(count, index)) {
        ScriptError error{};
        Script_MakeIndexRangeError(&error, &kModuleListIndexArgument, index, static_cast<int64_t>(count) - 1);
        ModuleFrame_Raise(guard, error);
    }
    return static_cast<uint64_t>(index);
}

// A list growth that cannot be made (past the lists' limit, or refused by
// the allocator) leaves the list as it was and raises the index error.
[[noreturn]] inline void ModuleFrame_RaiseListFull(ScriptSelfRefGuard* guard, int64_t index) {
    ScriptError error{};
    Script_MakeIndexRangeError(&error, &kModuleListIndexArgument, static_cast<int32_t>(index),
                               static_cast<int64_t>(kModuleListMaxCount) - 1);
    ModuleFrame_Raise(guard, error);
}

// The setter frame with a check(guard) before the null test (an index of a
// fixed table, an object argument that must resolve). A body that takes the
// guard too may raise through it.
template <class Check, class Body>
void ModuleFrame_SetChecked(ModuleAccessor* accessor, Check check, Body body) {
    ScriptSelfRefGuard guard{};
    MultiModuleComponent* component = ModuleFrame_Begin(&guard, accessor);
    check(&guard);
    if (component == nullptr) ModuleFrame_RaiseNullComponent(&guard);
    if constexpr (std::is_invocable_v<Body, MultiModuleComponent*, ScriptSelfRefGuard*>)
        body(component, &guard);
    else
        body(component);
    ModuleFrame_End(&guard);
}

// ---- Shared setter steps --------------------------------------------------------

template <class Field>
void ModuleField_Open(MultiModuleComponent* component) {
    MultiModuleComponent_OpenSettingsForWrite<typename Field::Block>(component);
}

template <class Field>
constexpr int32_t ModuleField_SyncArgument() {
    if constexpr (requires { Field::Block::kSyncArgument; })
        return Field::Block::kSyncArgument;
    else
        return 0;
}

// The compare-first step: equal values go straight to the live check;
// otherwise optionally synchronise, store, notify after the write, live check.
template <class Field, bool kSync, class T, class Equal, class Store>
void ModuleField_SetIfChanged(MultiModuleComponent* component, const T& value, Equal equal, Store store) {
    if (!equal(*Field::In(component), value)) {
        if constexpr (kSync) MultiModuleComponent_Sync(component, ModuleField_SyncArgument<Field>());
        store(Field::In(component), value);
        MultiModuleComponent_Notify(component);
    }
    MultiModuleComponent_RunLiveCheck(component);
}

// The removal of a checked list (List::In(c) its ModuleObjectIdList): the
// index against the list's count, then the block opened and the element
// removed; no live check.
template <class List>
void ModuleCheckedList_RemoveAt(ModuleAccessor* accessor, int32_t index) {
    ModuleFrame_SetChecked(accessor, &ModuleFrame_NoCheck,
                           [index](MultiModuleComponent* c, ScriptSelfRefGuard* guard) {
                               ModuleFrame_CheckListIndex(guard, List::In(c)->count, index);
                               ModuleField_Open<List>(c);
                               ModuleObjectIdList_RemoveAt(*List::In(c), index);
                           });
}

// Below the lower limit: the lower limit; else the smaller of the upper
// limit and the value. NaN stays NaN and -0.0 is not below 0.0.
inline float ModuleFloat_Clamp(float value, float lower, float upper) {
    if (lower > value) return lower;
    return upper < value ? upper : value;
}
inline int32_t ModuleInt_Clamp(int32_t value, int32_t lower, int32_t upper) {
    if (value < lower) return lower;
    return value > upper ? upper : value;
}

// ---- Getter shapes ----------------------------------------------------------------

template <class Field>
float ModuleGet_Float(ModuleAccessor* accessor) {
    return ModuleFrame_Get(accessor, 0.0f, [](MultiModuleComponent* c) { return *Field::In(c); });
}

template <class Field, int32_t kNullValue = 0>
int32_t ModuleGet_Int(ModuleAccessor* accessor) {
    return ModuleFrame_Get(accessor, kNullValue,
                           [](MultiModuleComponent* c) { return static_cast<int32_t>(*Field::In(c)); });
}

template <class Field>
uint8_t ModuleGet_Bool(ModuleAccessor* accessor) {
    return ModuleFrame_Get(accessor, uint8_t{0}, [](MultiModuleComponent* c) { return *Field::In(c); });
}

template <class Field>
int32_t ModuleGet_EnumBool(ModuleAccessor* accessor) {
    return ModuleFrame_Get(accessor, 0, [](MultiModuleComponent* c) { return *Field::In(c) != 0 ? 1 : 0; });
}

// Truncated toward zero; a float outside the integer range (or NaN) reads as
// 0 rather than as whatever the conversion would leave.
template <class Field>
int32_t ModuleGet_FloatToInt(ModuleAccessor* accessor) {
    return ModuleFrame_Get(accessor, 0, [](MultiModuleComponent* c) {
        const float value = *Field::In(c);
        return value > -2147483904.0f && value < 2147483648.0f ? static_cast<int32_t>(value) : 0;
    });
}

// Two or three consecutive floats into the result buffer (zeros for a null
// component).
template <class Field, int kCount>
void ModuleGet_Vec(ModuleAccessor* accessor, float* result) {
    struct Values {
        float v[kCount];
    };
    const Values read = ModuleFrame_Get(accessor, Values{}, [](MultiModuleComponent* c) {
        Values out{};
        std::memcpy(out.v, Field::In(c), sizeof out.v);
        return out;
    });
    if (result != nullptr) std::memcpy(result, read.v, sizeof read.v);
}
template <class Field>
void ModuleGet_Vec2(ModuleAccessor* accessor, float* result) {
    ModuleGet_Vec<Field, 2>(accessor, result);
}
template <class Field>
void ModuleGet_Vec3(ModuleAccessor* accessor, float* result) {
    ModuleGet_Vec<Field, 3>(accessor, result);
}

template <class Field>
void ModuleGet_Mv(ModuleAccessor* accessor, ManagedModuleValue* result) {
    const ManagedModuleValue value = ModuleFrame_Get(accessor, kNullModuleValue, [](MultiModuleComponent* c) {
        ManagedModuleValue out{};
        ModuleValue_CopyOut(&out, Field::In(c));
        return out;
    });
    if (result != nullptr) *result = value;
}

// The scalar of a module value.
template <class Field>
float ModuleGet_MvScalar(ModuleAccessor* accessor) {
    return ModuleFrame_Get(accessor, 0.0f, [](MultiModuleComponent* c) { return Field::In(c)->second; });
}

template <class Field>
void ModuleGet_MvQuad(ModuleAccessor* accessor, ManagedModuleValueQuad* result) {
    const ManagedModuleValueQuad value =
        ModuleFrame_Get(accessor, ManagedModuleValueQuad{}, [](MultiModuleComponent* c) {
            ManagedModuleValueQuad out{};
            ModuleValueQuad_CopyOut(Field::In(c), &out);
            return out;
        });
    if (result != nullptr) *result = value;
}

// The object an instance-id field names: null for 0, for an id that no
// longer resolves and for a null component. The result is held in a
// barriered slot while the accessor is rewritten.
template <class Field>
ScriptObject* ModuleGet_ObjRef(ModuleAccessor* accessor) {
    ScriptSelfRefGuard guard{};
    MultiModuleComponent* component = ModuleFrame_Begin(&guard, accessor);
    ScriptObject* held = nullptr;
    if (component != nullptr) ScriptSlot_Store(&held, InstanceId_ToManagedWrapper(*Field::In(component)));
    ModuleFrame_End(&guard);
    return held;
}

// ---- Setter shapes ----------------------------------------------------------------

template <class Field, class T>
void ModuleSet_Plain(ModuleAccessor* accessor, T value) {
    ModuleFrame_Set(accessor, [value](MultiModuleComponent* c) {
        ModuleField_Open<Field>(c);
        *Field::In(c) = value;
        MultiModuleComponent_RunLiveCheck(c);
    });
}

template <class Field>
void ModuleSet_Float(ModuleAccessor* accessor, float value) {
    ModuleSet_Plain<Field, float>(accessor, value);
}

template <class Field, float kLower, float kUpper>
void ModuleSet_FloatClamp(ModuleAccessor* accessor, float value) {
    ModuleSet_Plain<Field, float>(accessor, ModuleFloat_Clamp(value, kLower, kUpper));
}

// The greater of the lower limit and the value; NaN stays.
template <class Field, float kLower>
void ModuleSet_FloatMin(ModuleAccessor* accessor, float value) {
    ModuleSet_Plain<Field, float>(accessor, kLower > value ? kLower : value);
}

// kRaise: each float raised to at least 0.0 (NaN stays).
template <class Field, int kCount, bool kRaise = false>
void ModuleSet_Vec(ModuleAccessor* accessor, const float* value) {
    float values[kCount] = {};
    if (value != nullptr) std::memcpy(values, value, sizeof values);
    ModuleFrame_Set(accessor, [&](MultiModuleComponent* c) {
        ModuleField_Open<Field>(c);
        float* field = Field::In(c);
        for (int i = 0; i < kCount; ++i) field[i] = kRaise && 0.0f > values[i] ? 0.0f : values[i];
        MultiModuleComponent_RunLiveCheck(c);
    });
}
template <class Field>
void ModuleSet_Vec2(ModuleAccessor* accessor, const float* value) {
    ModuleSet_Vec<Field, 2>(accessor, value);
}
template <class Field>
void ModuleSet_Vec3(ModuleAccessor* accessor, const float* value) {
    ModuleSet_Vec<Field, 3>(accessor, value);
}
template <class Field>
void ModuleSet_Vec2Min(ModuleAccessor* accessor, const float* value) {
    ModuleSet_Vec<Field, 2, true>(accessor, value);
}

// Stored as given, then each float held to [0, limit C] in the same opening.
template <class Field>
void ModuleSet_Vec3Clamp(ModuleAccessor* accessor, const float* value) {
    float values[3] = {};
    if (value != nullptr) std::memcpy(values, value, sizeof values);
    ModuleFrame_Set(accessor, [&](MultiModuleComponent* c) {
        ModuleField_Open<Field>(c);
        float* field = Field::In(c);
        std::memcpy(field, values, sizeof values);
        Vector3_ClampComponents(field);
        MultiModuleComponent_RunLiveCheck(c);
    });
}

template <class Field>
void ModuleSet_Int(ModuleAccessor* accessor, int32_t value) {
    ModuleSet_Plain<Field, int32_t>(accessor, value);
}

template <class Field, int32_t kLower, int32_t kUpper = INT32_MAX>
void ModuleSet_IntClamp(ModuleAccessor* accessor, int32_t value) {
    ModuleSet_Plain<Field, int32_t>(accessor, ModuleInt_Clamp(value, kLower, kUpper));
}

template <class Field>
void ModuleSet_Bool(ModuleAccessor* accessor, uint32_t value) {
    ModuleSet_Plain<Field, uint8_t>(accessor, Script_NormaliseBool(value));
}

template <class Field>
void ModuleSet_EnumBool(ModuleAccessor* accessor, int32_t value) {
    ModuleSet_Plain<Field, uint8_t>(accessor, value == 1 ? 1 : 0);
}

// Scalar and constant A raised to at least 0.0, the derived flag refreshed
// between the two; NaN stays.
inline void ModuleValue_RaiseToZero(ModuleValue32* v) {
    if (0.0f > v->second) v->second = 0.0f;
    ModuleValue_RefreshDerivedFlag(v);
    if (0.0f > v->first) v->first = 0.0f;
}

// A module value: assign, open the block again, then the step on the value
// (reached again after the second opening). The step is the value's clamp,
// ModuleValue_RaiseToZero, or by default the derived flag's refresh: bit 0
// of the flags word from the derived flag, the other bits kept.
template <class Field, void (*kStep)(ModuleValue32*) = &ModuleValue_RefreshDerivedFlag>
void ModuleSet_Mv(ModuleAccessor* accessor, const ManagedModuleValue* value) {
    const ManagedModuleValue copy = value != nullptr ? *value : kNullModuleValue;
    ModuleFrame_Set(accessor, [&](MultiModuleComponent* c) {
        ModuleField_Open<Field>(c);
        ModuleValue_Assign(Field::In(c), &copy);
        ModuleField_Open<Field>(c);
        kStep(Field::In(c));
        MultiModuleComponent_RunLiveCheck(c);
    });
}

// The scalar alone: store it, refresh the derived flag, open the block
// again, then the step as ModuleSet_Mv takes it.
template <class Field, void (*kStep)(ModuleValue32*) = &ModuleValue_RefreshDerivedFlag>
void ModuleSet_MvScalar(ModuleAccessor* accessor, float value) {
    ModuleFrame_Set(accessor, [&](MultiModuleComponent* c) {
        ModuleField_Open<Field>(c);
        ModuleValue32* v = Field::In(c);
        v->second = value;
        ModuleValue_RefreshDerivedFlag(v);
        ModuleField_Open<Field>(c);
        kStep(Field::In(c));
        MultiModuleComponent_RunLiveCheck(c);
    });
}

template <class Field>
void ModuleSet_MvQuad(ModuleAccessor* accessor, const ManagedModuleValueQuad* value) {
    const ManagedModuleValueQuad copy = value != nullptr ? *value : ManagedModuleValueQuad{};
    ModuleFrame_Set(accessor, [&](MultiModuleComponent* c) {
        ModuleField_Open<Field>(c);
        ModuleValueQuad_Assign(Field::In(c), &copy);
        MultiModuleComponent_RunLiveCheck(c);
    });
}

// The object's instance id (0 for null) into the id field, the live check,
// then the block opened again and the group's resolved-object cache cleared.
// Field::Cache names the cache word.
template <class Field>
void ModuleSet_ObjRef(ModuleAccessor* accessor, ScriptObject* object) {
    const int32_t id = ManagedWrapper_ToInstanceId(object);
    ModuleFrame_Set(accessor, [id](MultiModuleComponent* c) {
        ModuleField_Open<Field>(c);
        *Field::In(c) = id;
        MultiModuleComponent_RunLiveCheck(c);
        ModuleField_Open<Field>(c);
        *Field::Cache(c) = 0;
    });
}

// ---- Compare-first setters ---------------------------------------------------------

inline bool ModuleFloat_Equal(float stored, float value) { return stored == value; }

template <class Field, float kLower, float kUpper, bool kSync>
void ModuleSet_FloatClampEq(ModuleAccessor* accessor, float value) {
    ModuleFrame_Set(accessor, [value](MultiModuleComponent* c) {
        ModuleField_SetIfChanged<Field, kSync>(c, value, &ModuleFloat_Equal, [](float* field, float v) {
            *field = ModuleFloat_Clamp(v, kLower, kUpper);
        });
    });
}

template <class Field, bool kSync>
void ModuleSet_BoolEq(ModuleAccessor* accessor, uint32_t value) {
    const uint8_t normalised = Script_NormaliseBool(value);
    ModuleFrame_Set(accessor, [normalised](MultiModuleComponent* c) {
        ModuleField_SetIfChanged<Field, kSync>(
            c, normalised, [](uint8_t stored, uint8_t v) { return stored == v; },
            [](uint8_t* field, uint8_t v) { *field = v; });
    });
}

// Compares the unclamped argument: an out-of-range value whose clamped form
// equals the stored one is written and notified again.
template <class Field, int32_t kLower, int32_t kUpper, bool kSync>
void ModuleSet_IntClampEq(ModuleAccessor* accessor, int32_t value) {
    ModuleFrame_Set(accessor, [value](MultiModuleComponent* c) {
        ModuleField_SetIfChanged<Field, kSync>(
            c, value, [](int32_t stored, int32_t v) { return stored == v; },
            [](int32_t* field, int32_t v) { *field = ModuleInt_Clamp(v, kLower, kUpper); });
    });
}

}  // namespace orrery
