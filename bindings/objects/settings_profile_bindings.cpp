/*
 * Gives scripts static entry points over the global settings profile table. A getter or setter
 * made from ProfileField fetches the current profile anew on each call; the setter converts its
 * argument and hands it to StoreByRule, which skips equal values and otherwise stores and runs the
 * side effects that the field's rule names. Fields that do not fit this shape, such as the
 * three-part V1, the float view of I20 and the named pairs, have handwritten functions, and I7
 * goes through a checked store in the table. The entry points are gathered in kBindings, which is
 * returned or registered at the end of the file.
 */
#include "bindings/objects/settings_profile_bindings.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "core/strings/short_string_range.h"
#include "gfx/registry/settings_profile_table.h"
#include "objects/global_settings_record.h"
#include "objects/identity/instance_id_map.h"
#include "scripting/entry_point_shapes.h"

namespace orrery {
namespace {

// The entry points are static: they reach the table through its global
// pointer. Before the engine made the table, or while its current index names
// no profile, getters answer zero and setters change nothing.

// What a setter does once its value differs from the stored one.
enum class Rule : uint8_t {
    Plain,        // store, notify
    Hook,         // store, OnSettingsChanged, notify
    HookApply,    // store, OnSettingsChanged, notify, apply (also with tracking off)
    Apply,        // store, notify, apply
    HookRefresh,  // store, OnSettingsChanged, notify, refresh
    NotifyFirst,  // notify, store
};

// Ordered equality: a NaN never equals the stored value, so it always stores.
template <Rule R, class T>
void StoreByRule(SettingsProfileTable* table, T& field, T value) {
    // The early return keeps repeated writes cheap: setting I8 twice to the same value runs the
    // hook, the notification and the apply step once. Negative and positive zero count as equal
    // here.
    if (field == value) return;
    if constexpr (R == Rule::NotifyFirst) {
        // While the notification runs the field still holds the old value, which is the one thing
        // that sets this rule apart from Plain.
        ChangeNotify_Fire(table);
        field = value;
    } else {
        field = value;
        // The rule is a template argument, so an instantiation contains just the steps of its own
        // rule. The hook takes no arguments and comes after the store, so the new value is already
        // in the profile when it runs.
        if constexpr (R == Rule::Hook || R == Rule::HookApply || R == Rule::HookRefresh)
            table->OnSettingsChanged();
        ChangeNotify_Fire(table);
        // Apply and refresh come last, once the value is stored and the notification has gone out.
        if constexpr (R == Rule::HookApply || R == Rule::Apply) SettingsProfileTable_ApplyCurrent(table, -1, 0);
        if constexpr (R == Rule::HookRefresh) SettingsProfileTable_RefreshI10(table);
    }
}

// The table pointer is passed on unchecked. A null result covers both a missing table and an index
// that names no profile, so callers test only the profile.
SettingsProfileEntry* CurrentProfile() { return SettingsProfileTable_Current(SettingsProfileTable_Global()); }

// body(table, current profile) when there is a current profile.
template <class Body>
void WithCurrentProfile(Body&& body) {
    // The table is fetched once, so the profile that the body changes and the table that it
    // notifies belong together.
    SettingsProfileTable* table = SettingsProfileTable_Global();
    if (SettingsProfileEntry* profile = SettingsProfileTable_Current(table)) body(table, *profile);
}

// The conversions a setter applies before it compares.
template <class T>
T Unchanged(T value) {
    // The default conversion. With it ProfileField can call Convert for every field and needs no
    // separate path for fields that take any value.
    return value;
}
// Folding to 0 or 1 before the comparison matters: with 1 stored, an incoming 2 becomes 1,
// compares equal and triggers nothing.
uint8_t BoolByte(uint8_t value) { return value != 0 ? 1 : 0; }
template <int32_t Lo, int32_t Hi>
int32_t ClampInt(int32_t value) {
    // Both bounds are inclusive. With ClampInt<0, 2>, -1 becomes 0 and 7 becomes 2; if 2 is
    // already stored, setting 7 therefore changes nothing and notifies nobody.
    if (value < Lo) return Lo;
    return value > Hi ? Hi : value;
}
int32_t Pow2Choice(int32_t value) {
    // The result is 1, 2 or 4: 0 gives 1, 3 goes down to 2, and 9 gives 4.
    if (value < 1) return 1;
    if (value > 4) return 4;
    return value == 3 ? 2 : value;
}
// Written so that only values below zero are replaced. A NaN fails the comparison and comes back
// as it is.
float NonNegative(float value) { return 0.0f > value ? 0.0f : value; }
// Used for F3 and for each component of V1, so these share one upper bound.
float UnitClamp(float value) { return SetterBounds_Clamp(SetterBounds<float>{0.0f, kSettingsUnitBound}, value); }
float RangeClamp(float value) {
    return SetterBounds_Clamp(SetterBounds<float>{kSettingsLowBound, kSettingsHighBound}, value);
}

// Takes the value type out of the pointer to member, so the getter's result and the setter's
// argument follow the field's declaration when that changes.
template <auto Field>
using FieldType = typename entry_point_shapes_internal::MemberOf<decltype(Field)>::Type;

// A field of the current profile: its getter and its setter under one rule,
// with the conversion applied to the argument first.
template <auto Field, Rule R, auto Convert = &Unchanged<FieldType<Field>>>
struct ProfileField {
    using T = FieldType<Field>;
    static T Get() {
        const SettingsProfileEntry* profile = CurrentProfile();
        // T{} is the zero of the field's own type, which is the answer while there is no current
        // profile.
        return profile != nullptr ? profile->*Field : T{};
    }
    static void Set(T value) {
        WithCurrentProfile([&](SettingsProfileTable* table, SettingsProfileEntry& profile) {
            // Converting first means that the comparison is made with the value that would really
            // be stored. StoreByRule deduces T from the field and from the value, so Convert must
            // return exactly the field's type; another type does not compile.
            StoreByRule<R>(table, profile.*Field, Convert(value));
        });
    }
};

// Each use makes an alias for the field's ProfileField and two references to its static functions,
// named SettingsProfile_Get and SettingsProfile_Set plus the field, so that the binding list can
// name them like handwritten functions. __VA_OPT__ adds the comma only when a conversion is given.
#define ORRERY_PROFILE_FIELD(field, rule, ...)                                                            \
    using Field_##field = ProfileField<&SettingsProfileEntry::field, Rule::rule __VA_OPT__(, ) __VA_ARGS__>; \
    constexpr auto& SettingsProfile_Get##field = Field_##field::Get;                                      \
    constexpr auto& SettingsProfile_Set##field = Field_##field::Set;

// Fields without a third argument store the value as it comes. As an example of a full line,
// SettingsProfile_SetI17(40) clamps to 33 and, unless 33 is already stored, notifies first and
// then stores 33.
ORRERY_PROFILE_FIELD(I1, Plain)
ORRERY_PROFILE_FIELD(I2, Plain, &ClampInt<0, 2>)
ORRERY_PROFILE_FIELD(I3, Plain, &ClampInt<0, 3>)
ORRERY_PROFILE_FIELD(I4, Plain, &ClampInt<0, 1>)
ORRERY_PROFILE_FIELD(I5, Plain, &Pow2Choice)
ORRERY_PROFILE_FIELD(F1, Plain, &NonNegative)
ORRERY_PROFILE_FIELD(F2, Plain, &NonNegative)
ORRERY_PROFILE_FIELD(F3, Plain, &UnitClamp)
ORRERY_PROFILE_FIELD(I6, Plain, &ClampInt<0, 1>)
ORRERY_PROFILE_FIELD(I8, HookApply)
ORRERY_PROFILE_FIELD(I9, Hook)
ORRERY_PROFILE_FIELD(I10, HookRefresh)
ORRERY_PROFILE_FIELD(I11, Plain)
ORRERY_PROFILE_FIELD(B1, Plain, &BoolByte)
ORRERY_PROFILE_FIELD(B2, Plain, &BoolByte)
ORRERY_PROFILE_FIELD(B3, Plain, &BoolByte)
ORRERY_PROFILE_FIELD(B4, Plain, &BoolByte)
ORRERY_PROFILE_FIELD(B5, Plain, &BoolByte)
ORRERY_PROFILE_FIELD(F4, HookApply)
ORRERY_PROFILE_FIELD(I12, HookApply)
ORRERY_PROFILE_FIELD(B6, Apply, &BoolByte)
ORRERY_PROFILE_FIELD(F5, HookApply)
ORRERY_PROFILE_FIELD(I13, HookApply)
ORRERY_PROFILE_FIELD(B7, HookApply, &BoolByte)
ORRERY_PROFILE_FIELD(B8, Hook, &BoolByte)
ORRERY_PROFILE_FIELD(F6, HookApply)
ORRERY_PROFILE_FIELD(I14, HookApply)
ORRERY_PROFILE_FIELD(I15, Hook)
ORRERY_PROFILE_FIELD(I16, Hook)
ORRERY_PROFILE_FIELD(I17, NotifyFirst, &ClampInt<1, 33>)
ORRERY_PROFILE_FIELD(I18, NotifyFirst, &ClampInt<2, 2047>)
ORRERY_PROFILE_FIELD(B9, NotifyFirst, &BoolByte)
ORRERY_PROFILE_FIELD(F7, Plain, &RangeClamp)
ORRERY_PROFILE_FIELD(I19, Plain)
ORRERY_PROFILE_FIELD(F8, Plain)
ORRERY_PROFILE_FIELD(F9, Plain)
ORRERY_PROFILE_FIELD(F10, Plain)
ORRERY_PROFILE_FIELD(F11, Plain)
ORRERY_PROFILE_FIELD(F12, Plain)
ORRERY_PROFILE_FIELD(F13, Plain)
ORRERY_PROFILE_FIELD(F14, Plain)

#undef ORRERY_PROFILE_FIELD

// I7 is stored by the table itself, which refuses what it cannot hold.
constexpr auto& SettingsProfile_GetI7 = ProfileField<&SettingsProfileEntry::I7, Rule::Plain>::Get;

void SettingsProfile_SetI7(int32_t value) {
    ErrorSlotCall([&](ScriptError* slot) {
        // The checked store answers null on success and a message on refusal, so an error is built
        // only when there is text for it.
        if (const char* failure = SettingsProfileTable_SetI7Checked(SettingsProfileTable_Global(), value)) {
            ScriptError built{};
            // The message goes through "%s" so that a percent sign in it is not read as a format
            // directive.
            ScriptRefPair_Assign(slot, Script_MakeArgumentError(&built, "%s", failure));
        }
    });
}

void SettingsProfile_GetV1(float* out) {
    const SettingsProfileEntry* profile = CurrentProfile();
    // The three floats are written in either case, so the script never reads an unset vector; out
    // must have room for three.
    for (int i = 0; i < 3; ++i) out[i] = profile != nullptr ? profile->V1[i] : 0.0f;
}

void SettingsProfile_SetV1(const float* value) {
    WithCurrentProfile([&](SettingsProfileTable* table, SettingsProfileEntry& profile) {
        // Clamped into a local array first, so that the comparison below sees the values that
        // would be stored.
        const float clamped[3] = {UnitClamp(value[0]), UnitClamp(value[1]), UnitClamp(value[2])};
        // The vector is compared as a whole. One differing component stores all three and sends a
        // single notification; with {0.5, 0, 0} stored, setting {0.5, -2, 0} clamps to the same
        // vector and does nothing.
        if (profile.V1[0] == clamped[0] && profile.V1[1] == clamped[1] && profile.V1[2] == clamped[2]) return;
        for (int i = 0; i < 3; ++i) profile.V1[i] = clamped[i];
        ChangeNotify_Fire(table);
    });
}

float SettingsProfile_GetI20() {
    const SettingsProfileEntry* profile = CurrentProfile();
    // The field is an integer that scripts see as a float. Above 16777216 a float cannot hold each
    // integer, so a stored 16777217 reads back as 16777216.
    return profile != nullptr ? static_cast<float>(profile->I20) : 0.0f;
}

// Truncated toward zero; a value no 32-bit integer holds (NaN among them)
// becomes the lowest integer, as the processor's truncating conversion gives.
int32_t TruncateToInt(float value) {
    // In C++ an out-of-range float to integer cast is undefined, so the range is tested first.
    // -2147483904 is the next float below the lowest 32-bit integer, so the strict comparison
    // still lets -2147483648 through, while 2147483648 is already one too many. The test is
    // negated so that NaN, which fails both comparisons, takes this branch.
    if (!(value > -2147483904.0f && value < 2147483648.0f)) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

void SettingsProfile_SetI20(float value) {
    WithCurrentProfile([&](SettingsProfileTable* table, SettingsProfileEntry& profile) {
        // Truncated before comparing: with 3 stored, setting 3.9 gives 3 again and no notification
        // goes out.
        StoreByRule<Rule::Plain>(table, profile.I20, TruncateToInt(value));
    });
}

ScriptObject* SettingsProfile_GetOverrideObject() {
    const SettingsProfileEntry* profile = CurrentProfile();
    // The profile holds an instance id and no pointer, so the object is looked up anew on each
    // read.
    return profile != nullptr ? ObjectReferenceProperty::Get(profile->overrideObjectId) : nullptr;
}

void SettingsProfile_SetOverrideObject(EngineObject* object) {
    WithCurrentProfile([&](SettingsProfileTable* table, SettingsProfileEntry& profile) {
        // Null is stored as id 0, the value that SettingsProfile_GetObjectAt treats as no object.
        StoreByRule<Rule::Plain>(table, profile.overrideObjectId, object != nullptr ? object->instanceId : 0);
    });
}

// Changes both fields with one hook call and one apply. Calling the separate setters of F4 and
// I12, which both follow HookApply, would run those steps once per changed field.
void SettingsProfile_SetF4AndI12(float f, int32_t i, uint8_t notify) {
    WithCurrentProfile([&](SettingsProfileTable* table, SettingsProfileEntry& profile) {
        // Returns only when both values match, so a change in one of them is enough to run the
        // steps below.
        if (profile.F4 == f && profile.I12 == i) return;
        profile.F4 = f;
        profile.I12 = i;
        table->OnSettingsChanged();
        // The flag silences only the notification; the hook above and the apply step below run
        // regardless.
        if (notify != 0) ChangeNotify_Fire(table);
        SettingsProfileTable_ApplyCurrent(table, -1, 0);
    });
}

// The position of the name among the table's pair names, -1 when absent.
int64_t PairPosition(const SettingsProfileTable* table, const ShortString& name) {
    // The names belong to the table, while each profile has its own namedPairs array. The two run
    // in parallel, so the position found here is the index into any profile's pairs.
    const ShortString* found = ShortStringRange_Find(table->pairKeys.begin(), table->pairKeys.end(), &name);
    return found != table->pairKeys.end() ? found - table->pairKeys.begin() : -1;
}

ScriptError* UnknownPairName(ScriptError* out, const ScriptTextArg& name) {
    return Script_MakeArgumentError(out, "No settings pair is named '%s'.", name.c_str());
}

void SettingsProfile_SetNamedPair(const ScriptStringView* name, const NamedPair* pair) {
    // The error is kept in a local and raised after the inner block, so the converted name is
    // already destroyed when control may leave through the raise.
    ScriptError error{};
    {
        ScriptTextArg text(name);
        SettingsProfileTable* table = SettingsProfileTable_Global();
        SettingsProfileEntry* profile = SettingsProfileTable_Current(table);
        if (profile != nullptr) {
            const int64_t k = PairPosition(table, text.text());
            // A profile may hold fewer pairs than the table has names. With five names and three
            // pairs, the name at position 3 exists but has no pair here, and it is reported like
            // an unknown name.
            if (k < 0 || static_cast<uint64_t>(k) >= profile->namedPairs.count) {
                ScriptError built{};
                ScriptRefPair_Assign(&error, UnknownPairName(&built, text));
            } else if (NamedPair& stored = profile->namedPairs.data[k];
                       stored.first != pair->first || stored.second != pair->second) {
                // From here the order is that of HookApply: store, hook, notify, apply. It runs
                // when either half of the pair differs.
                stored = *pair;
                table->OnSettingsChanged();
                ChangeNotify_Fire(table);
                SettingsProfileTable_ApplyCurrent(table, -1, 0);
            }
        }
    }
    Script_RaiseIfPending(error);
}

void SettingsProfile_GetNamedPair(const ScriptStringView* name, NamedPair* out) {
    ScriptError error{};
    {
        ScriptTextArg text(name);
        // This pair is what the script receives when there is no current profile or when the name
        // is not found; in the second case it is written to out before the error is raised.
        NamedPair result{-1, -1};
        SettingsProfileTable* table = SettingsProfileTable_Global();
        if (const SettingsProfileEntry* profile = SettingsProfileTable_Current(table); profile != nullptr) {
            const int64_t k = PairPosition(table, text.text());
            if (k < 0 || static_cast<uint64_t>(k) >= profile->namedPairs.count) {
                ScriptError built{};
                ScriptRefPair_Assign(&error, UnknownPairName(&built, text));
            } else {
                // A copy, so the adjustment below changes only what is returned and never the
                // profile's own pair.
                result = profile->namedPairs.data[k];
                const GlobalSettingsRecord* settings = GlobalSettingsRecord_Get();
                if (settings != nullptr && settings->namedValueSwitch != 0) {
                    // The looked-up value is a lower limit for the second half of the result. Say
                    // the stored pair is {0, 2}, the lookup gives 5 and the table's queried
                    // integer is 1: the limit is 5 - 1 = 4 and the result {0, 4}. With {1, 2}
                    // stored nothing is subtracted, and the result is {1, 5}.
                    const int32_t x = GlobalSettings_LookupNamedValue(settings, text.text());
                    // The difference wraps as 32-bit arithmetic does.
                    const int32_t bound = result.first == 1
                                              ? x
                                              : static_cast<int32_t>(static_cast<uint32_t>(x) -
                                                                     static_cast<uint32_t>(
                                                                         SettingsProfileTable_QueryInt(table)));
                    if (bound > result.second) result.second = bound;
                }
            }
        }
        *out = result;
    }
    Script_RaiseIfPending(error);
}

int32_t SettingsProfile_GetCount() {
    const SettingsProfileTable* table = SettingsProfileTable_Global();
    return table != nullptr ? static_cast<int32_t>(table->profiles.count) : 0;
}

ScriptObject* SettingsProfile_GetNames() {
    const SettingsProfileTable* table = SettingsProfileTable_Global();
    LabeledArray<ShortString> names;
    LabeledArray_Init(names, kSettingsProfileLabel);
    // Without a table or profiles the list stays empty and still goes through the conversion
    // below.
    if (table != nullptr && table->profiles.count != 0) {
        LabeledArray_Reserve(names, table->profiles.count, true);
        for (const SettingsProfileEntry& profile : table->profiles) {
            ShortString copy;
            // The copy takes the array's own label, so its characters are accounted for together
            // with the array that holds them.
            ShortString_CopyConstructWithLabel(copy, profile.name, names.label);
            LabeledArray_PushBack(names, copy);
        }
    }
    ScriptObject* result = nullptr;
    StringArrayToManaged(&result, &names);
    // The native copies are needed only until the managed array is built, and the strings are
    // destroyed together with their array.
    OwningArray_Destroy(names);
    return result;
}

int32_t SettingsProfile_GetCurrentIndex() {
    const SettingsProfileTable* table = SettingsProfileTable_Global();
    // A missing table also gives 0, so 0 alone does not show that a first profile exists.
    return table != nullptr ? table->currentIndex : 0;
}

void SettingsProfile_SelectProfile(int32_t index, uint8_t applyExpensiveChanges) {
    SettingsProfileTable_SelectProfile(SettingsProfileTable_Global(), index, applyExpensiveChanges != 0);
}

ScriptObject* SettingsProfile_GetObjectAt(int32_t index) {
    const SettingsProfileTable* table = SettingsProfileTable_Global();
    int32_t id = 0;
    // The sign is tested before the cast to unsigned. An index outside the list gives null and
    // raises no error.
    if (table != nullptr && index >= 0 && static_cast<uint64_t>(index) < table->profiles.count) {
        SettingsProfileEntry copy;
        SettingsProfileEntry_Copy(&copy, table->profiles.data[index]);
        // Only the id is needed from the copy. It is taken out before the copy, which has its own
        // contents to release, is destroyed.
        id = copy.overrideObjectId;
        LabeledArrayElement_Destroy(copy);
    }
    return id != 0 ? ObjectResult(ResolveInstanceId(&id)) : nullptr;
}

int32_t SettingsProfile_GetTableInt() {
    const SettingsProfileTable* table = SettingsProfileTable_Global();
    return table != nullptr ? table->tableInt : 0;
}

void SettingsProfile_SetTableInt(int32_t value) {
    // This value belongs to the table and not to a profile, so it is stored directly, with no
    // comparison, hook or notification.
    if (SettingsProfileTable* table = SettingsProfileTable_Global()) table->tableInt = value;
}

ScriptObject* SettingsProfile_GetTable() { return ObjectResult(SettingsProfileTable_Global()); }

// The same query supplies the amount that SettingsProfile_GetNamedPair subtracts from its lower
// limit.
int32_t SettingsProfile_QueryDerivedInt() { return SettingsProfileTable_QueryInt(SettingsProfileTable_Global()); }

void SettingsProfile_SetDerivedInt(int32_t value) {
    SettingsProfileTable_SetDerivedInt(SettingsProfileTable_Global(), value);
}

// Expands to two entries and needs both functions under these exact names. V1, I7 and I20 fit in
// because their handwritten functions follow the same naming.
#define ORRERY_PROFILE_PAIR(field) \
    ORRERY_ENTRY_POINT(SettingsProfile_Get##field), ORRERY_ENTRY_POINT(SettingsProfile_Set##field)

// Declaring a field above only creates its functions; a script reaches them through an entry in
// this list.
const BindingEntry kBindings[] = {
    ORRERY_PROFILE_PAIR(I1),  ORRERY_PROFILE_PAIR(I2),  ORRERY_PROFILE_PAIR(I3),  ORRERY_PROFILE_PAIR(I4),
    ORRERY_PROFILE_PAIR(I5),  ORRERY_PROFILE_PAIR(F1),  ORRERY_PROFILE_PAIR(F2),  ORRERY_PROFILE_PAIR(F3),
    ORRERY_PROFILE_PAIR(V1),  ORRERY_PROFILE_PAIR(I6),  ORRERY_PROFILE_PAIR(I7),  ORRERY_PROFILE_PAIR(I8),
    ORRERY_PROFILE_PAIR(I9),  ORRERY_PROFILE_PAIR(I10), ORRERY_PROFILE_PAIR(I11), ORRERY_PROFILE_PAIR(B1),
    ORRERY_PROFILE_PAIR(B2),  ORRERY_PROFILE_PAIR(B3),  ORRERY_PROFILE_PAIR(B4),  ORRERY_PROFILE_PAIR(B5),
    ORRERY_PROFILE_PAIR(F4),  ORRERY_PROFILE_PAIR(I12), ORRERY_PROFILE_PAIR(B6),  ORRERY_PROFILE_PAIR(F5),
    ORRERY_PROFILE_PAIR(I13), ORRERY_PROFILE_PAIR(B7),  ORRERY_PROFILE_PAIR(B8),  ORRERY_PROFILE_PAIR(F6),
    ORRERY_PROFILE_PAIR(I14), ORRERY_PROFILE_PAIR(I15), ORRERY_PROFILE_PAIR(I16), ORRERY_PROFILE_PAIR(I17),
    ORRERY_PROFILE_PAIR(I18), ORRERY_PROFILE_PAIR(B9),  ORRERY_PROFILE_PAIR(F7),  ORRERY_PROFILE_PAIR(I19),
    ORRERY_PROFILE_PAIR(F8),  ORRERY_PROFILE_PAIR(F9),  ORRERY_PROFILE_PAIR(F10), ORRERY_PROFILE_PAIR(F11),
    ORRERY_PROFILE_PAIR(F12), ORRERY_PROFILE_PAIR(F13), ORRERY_PROFILE_PAIR(F14), ORRERY_PROFILE_PAIR(I20),
    ORRERY_ENTRY_POINT(SettingsProfile_GetOverrideObject),
    ORRERY_ENTRY_POINT_NULL_TARGET(SettingsProfile_SetOverrideObject),  // the object or null
    ORRERY_ENTRY_POINT(SettingsProfile_SetF4AndI12),
    ORRERY_ENTRY_POINT(SettingsProfile_SetNamedPair),
    ORRERY_ENTRY_POINT(SettingsProfile_GetNamedPair),
    ORRERY_ENTRY_POINT(SettingsProfile_GetCount),
    ORRERY_ENTRY_POINT(SettingsProfile_GetNames),
    ORRERY_ENTRY_POINT(SettingsProfile_GetCurrentIndex),
    ORRERY_ENTRY_POINT(SettingsProfile_SelectProfile),
    ORRERY_ENTRY_POINT(SettingsProfile_GetObjectAt),
    ORRERY_ENTRY_POINT(SettingsProfile_GetTableInt),
    ORRERY_ENTRY_POINT(SettingsProfile_SetTableInt),
    ORRERY_ENTRY_POINT(SettingsProfile_GetTable),
    ORRERY_ENTRY_POINT(SettingsProfile_QueryDerivedInt),
    ORRERY_ENTRY_POINT(SettingsProfile_SetDerivedInt),
};

#undef ORRERY_PROFILE_PAIR

}  // namespace

BindingTable SettingsProfile_Bindings() { return kBindings; }

void SettingsProfile_RegisterBindings() { BindingTable_Register(kBindings); }

}  // namespace orrery
