/*
 * Switches shader keywords on and off and tests them for scripts, in bit sets that programs embed
 * or that a reference points to. The per-keyword program entry points are thin wrappers over
 * shared templates, which check the program first and then resolve a name or bound a keyword
 * value's index. The KeywordList functions move whole sets to and from managed arrays, and the
 * dispatch program's list entry points delegate to them. The reference entry points pass
 * KeywordStateRef_IsValid before they reach a space or a set. Global and shader keywords are only
 * tested, against the engine-wide switch set.
 */
#include "bindings/gfx/keyword_state_bindings.h"

#include "gfx/shader_resource.h"
#include "objects/types/class_instance_table.h"
#include "scripting/binding_support.h"
#include "scripting/entry_point_shapes.h"
#include "scripting/managed_arrays.h"
#include "scripting/managed_strings.h"
#include "scripting/script_errors.h"

namespace orrery {
namespace {

// Callers keep `text` as a named local until the keyword call returns, so the characters behind
// the name stay valid throughout it.
SwitchName NameOf(ScriptTextArg& text) { return {text.c_str(), text.size()}; }

// Hands the program back so that the check can sit inside an argument: Assign and Test write
// LocalIndex(Required(program), keyword), which puts the program's check ahead of the keyword's.
template <class Program>
Program* Required(Program* program) {
    Script_RequireObject(program, "program");
    return program;
}

// The keyword's index in the program's own space: a keyword of another
// space is reported (and its index still used).
template <class Program>
uint16_t LocalIndex(Program* program, const KeywordValue* keyword) {
    Script_RequireObject(keyword, "keyword");
    NamedValueRecord record{reinterpret_cast<int64_t>(keyword->space), {}};
    // The string is set up before the null test because it is destroyed below in either case; a
    // keyword without a name simply leaves it empty.
    ShortString_InitWithLabel(record.name, kKeywordNameLabel);
    if (keyword->name != nullptr) ShortString_AssignFromScriptString(&record.name, &keyword->name);
    CheckObjectArgument(reinterpret_cast<int64_t>(&program->keywords), &record);
    ShortString_Destroy(record.name);
    // Only the low 16 bits are the index, so 0x00020005 gives 5. The result is not yet bounded:
    // callers pass it through InRange before they touch the set.
    return uint16_t(keyword->index & 0xFFFF);
}

// The space and the set have sizes of their own, so both limits apply. With ten names and a set of
// eight bits, index 7 passes, while 8 and 9 name keywords but have no bit to touch.
template <class Program>
bool InRange(const Program* program, uint16_t index) {
    return index < KeywordSpace_NameCount(&program->keywords) && index < program->enabledKeywords.bitCount;
}

// An index out of range is dropped here without raising, so the script sees no change in the set.
template <class Program>
void Assign(Program* program, const KeywordValue* keyword, bool on) {
    const uint16_t index = LocalIndex(Required(program), keyword);
    if (InRange(program, index)) KeywordStateSet_Assign(&program->enabledKeywords, index, on);
}

// An index out of range reads as off, and the && keeps the bit test from running with it.
template <class Program>
bool Test(Program* program, const KeywordValue* keyword) {
    const uint16_t index = LocalIndex(Required(program), keyword);
    return InRange(program, index) && KeywordStateSet_Test(&program->enabledKeywords, index);
}

// No index passes through here: the name is looked up in the program's own space, so neither
// LocalIndex nor InRange takes part.
template <class Program>
void ByName(Program* program, const ScriptStringView* name, bool on) {
    Required(program);
    ScriptTextArg text(name);
    if (on)
        KeywordState_EnableByName(&program->keywords, NameOf(text), &program->enabledKeywords);
    else
        KeywordState_DisableByName(&program->keywords, NameOf(text), &program->enabledKeywords);
}

template <class Program>
bool TestByName(Program* program, const ScriptStringView* name) {
    Required(program);
    ScriptTextArg text(name);
    return KeywordState_IsEnabledByName(&program->keywords, NameOf(text), &program->enabledKeywords);
}

// Neither this helper nor SetOf checks anything. Call them only after KeywordStateRef_IsValid has
// accepted the reference, since both go through pointers that it tests for null.
const KeywordSpace* SpaceOf(const KeywordStateRef* ref) { return &ref->program->keywords; }
// `element` counts from 0, so 2 picks the third set of the array.
KeywordStateSet* SetOf(const KeywordStateRef* ref) { return &ref->sets[ref->element]; }

}  // namespace

void ComputeProgram_EnableKeywordByName(ComputeProgram* p, const ScriptStringView* n) { ByName(p, n, true); }
void ComputeProgram_DisableKeywordByName(ComputeProgram* p, const ScriptStringView* n) { ByName(p, n, false); }
bool ComputeProgram_IsKeywordEnabledByName(ComputeProgram* p, const ScriptStringView* n) { return TestByName(p, n); }
void DispatchProgram_EnableKeywordByName(DispatchProgram* p, const ScriptStringView* n) { ByName(p, n, true); }
void DispatchProgram_DisableKeywordByName(DispatchProgram* p, const ScriptStringView* n) { ByName(p, n, false); }
bool DispatchProgram_IsKeywordEnabledByName(DispatchProgram* p, const ScriptStringView* n) {
    return TestByName(p, n);
}

void ComputeProgram_EnableKeyword(ComputeProgram* p, const KeywordValue* k) { Assign(p, k, true); }
void ComputeProgram_DisableKeyword(ComputeProgram* p, const KeywordValue* k) { Assign(p, k, false); }
void ComputeProgram_SetKeyword(ComputeProgram* p, const KeywordValue* k, bool on) { Assign(p, k, on); }
bool ComputeProgram_IsKeywordEnabled(ComputeProgram* p, const KeywordValue* k) { return Test(p, k); }
void DispatchProgram_EnableKeyword(DispatchProgram* p, const KeywordValue* k) { Assign(p, k, true); }
void DispatchProgram_DisableKeyword(DispatchProgram* p, const KeywordValue* k) { Assign(p, k, false); }
void DispatchProgram_SetKeyword(DispatchProgram* p, const KeywordValue* k, bool on) { Assign(p, k, on); }
bool DispatchProgram_IsKeywordEnabled(DispatchProgram* p, const KeywordValue* k) { return Test(p, k); }

ScriptObject* KeywordList_GetEnabledNames(const KeywordSpace* space, const KeywordStateSet* set) {
    LabeledArray<ShortString> names;
    // The native names are a stopover between the bit set and the managed array. They are freed by
    // hand, so an early return added before OwningArray_Destroy would leak them.
    KeywordStateSet_CollectNames(set, space->names, &names);
    ScriptObject* result = nullptr;
    StringArrayToManaged(&result, &names);
    OwningArray_Destroy(names);
    return result;
}

void KeywordList_SetEnabledNames(const KeywordSpace* space, KeywordStateSet* set, ScriptObject* managed) {
    ScriptObject* array = nullptr;
    // The slot keeps the array rooted while its strings are converted; from here on read it
    // through `array`, not `managed`.
    ScriptSlot_Store(&array, managed);
    LabeledArray<ShortString> names;
    // Initialised even when the array is null, because the list is then passed on empty, and an
    // empty list turns every keyword off.
    LabeledArray_Init(names, kMemoryLabelTemp);
    if (array != nullptr) StringArrayFromManaged(&names, &array);
    KeywordState_SetEnabledByNames(space, names, set);
    OwningArray_Destroy(names);
}

ScriptObject* KeywordList_GetEnabled(const KeywordSpace* space, const KeywordStateSet* set) {
    LabeledArray<KeywordRecord> records;
    KeywordState_ListEnabled(&records, space, set);
    ScriptObject* result = nullptr;
    IdNameArrayToManaged(&result, records);
    OwningArray_Destroy(records);
    return result;
}

void KeywordList_SetEnabled(const KeywordSpace* space, KeywordStateSet* set, ScriptObject* managed) {
    ScriptObject* array = nullptr;
    ScriptSlot_Store(&array, managed);
    // A null array counts as length 0, so both loops are skipped and the set is only cleared. The
    // element size goes into the length check because the data is read below as 24-byte
    // KeywordValue elements.
    const uint32_t length = array != nullptr ? ManagedArray_CheckedLength(array, sizeof(KeywordValue)) : 0;
    const auto* elements = length != 0 ? reinterpret_cast<const KeywordValue*>(ScriptArray_Data(array)) : nullptr;
    // The whole array is checked before the set is touched. If element 3 had no space, a single
    // loop would already have cleared the set and turned on elements 0 to 2 by the time it raised.
    for (uint32_t i = 0; i < length; ++i)
        if (elements[i].space == nullptr)
            Script_RaiseArgumentError("Keyword %u of the array has no keyword space", i);
    KeywordStateSet_Clear(set);
    // The indices are applied in `space`, and a keyword listed twice has no further effect.
    for (uint32_t i = 0; i < length; ++i) KeywordState_EnableIndex(space, uint16_t(elements[i].index & 0xFFFF), set);
}

ScriptObject* DispatchProgram_GetEnabledKeywordNames(DispatchProgram* program) {
    Required(program);
    return KeywordList_GetEnabledNames(&program->keywords, &program->enabledKeywords);
}

void DispatchProgram_SetEnabledKeywordNames(DispatchProgram* program, ScriptObject* managed) {
    Required(program);
    KeywordList_SetEnabledNames(&program->keywords, &program->enabledKeywords, managed);
}

ScriptObject* DispatchProgram_GetEnabledKeywords(DispatchProgram* program) {
    Required(program);
    return KeywordList_GetEnabled(&program->keywords, &program->enabledKeywords);
}

void DispatchProgram_SetEnabledKeywords(DispatchProgram* program, ScriptObject* managed) {
    Required(program);
    KeywordList_SetEnabled(&program->keywords, &program->enabledKeywords, managed);
}

bool GlobalKeyword_IsEnabled(const KeywordValue* keyword) {
    Script_RequireObject(keyword, "keyword");
    // The none marker fills only the low 16 bits, so the mask comes before the comparison:
    // 0x0003FFFF also counts as no keyword.
    const uint32_t index = keyword->index & 0xFFFF;
    if (index == kKeywordIndexNone) return false;
    return GlobalSwitchSet_IsEnabled(SwitchRegistry_Global(), keyword->index);
}

bool ShaderKeywordOwner_IsKeywordEnabled(const KeywordValue* keyword) {
    Script_RequireObject(keyword, "keyword");
    // A shader's keyword value carries the shader where a space would be.
    // The word is script data until it names a live shader: a forged or
    // destroyed one is no shader, never read through.
    const void* word = keyword->space;
    const auto* owner = ClassInstances_Contains(Shader_Class(), word) ? static_cast<const Shader*>(word) : nullptr;
    if (owner == nullptr) {
        Binding_LogError(__FILE__, __LINE__, kLogModeLookup, -1, "A shader keyword was tested without its shader");
        return false;
    }
    const uint32_t index = keyword->index & 0xFFFF;
    if (index == kKeywordIndexNone) return false;
    // The pairs are searched by index to recover the name, which is what links the shader to the
    // engine-wide space. Suppose FOG has index 2 in the shader and 17 engine-wide: a value with
    // index 2 stops at FOG, finds 17 by name and answers with switch 17. Index 2 itself must not
    // reach the global set, where it may belong to another keyword.
    for (const auto& [name, at] : owner->keywords) {
        if (at != index) continue;
        const int32_t global = GlobalKeywordSpace_Find({name.data(), name.size()});
        // A name the engine-wide space lacks gives a negative result. Testing the sign first
        // matters, since the cast would turn -1 into 4294967295.
        return global >= 0 && GlobalSwitchSet_IsEnabled(SwitchRegistry_Global(), uint32_t(global));
    }
    return false;
}

bool KeywordStateRef_IsValid(const KeywordStateRef* ref) {
    // `ref` comes first because the other tests read through it. The program is required because
    // the space is taken from it, and a negative element would reach before the start of `sets`.
    return ref != nullptr && ref->sets != nullptr && ref->shaderOwner == nullptr && ref->program != nullptr &&
           ref->element >= 0;
}

bool KeywordStateRef_IsEnabledGlobalIndex(const KeywordStateRef* ref, uint32_t globalIndex) {
    // `globalIndex` counts in the engine-wide space, whereas KeywordStateRef_IsEnabledByIndex
    // takes an index in the program's own space; the two numbers for one keyword can differ.
    return KeywordStateRef_IsValid(ref) && KeywordState_IsEnabledGlobalIndex(SpaceOf(ref), globalIndex, SetOf(ref));
}

bool KeywordStateRef_IsEnabledByIndex(const KeywordStateRef* ref, uint16_t index) {
    // The validity test stands left of the || because SpaceOf reads through the reference. In a
    // space of three names, index 3 answers false.
    if (!KeywordStateRef_IsValid(ref) || index >= KeywordSpace_NameCount(SpaceOf(ref))) return false;
    return KeywordStateSet_Test(SetOf(ref), index);
}

bool KeywordStateRef_IsEnabledByName(const KeywordStateRef* ref, const ScriptStringView* name) {
    if (!KeywordStateRef_IsValid(ref)) return false;
    ScriptTextArg text(name);
    return KeywordState_IsEnabledByName(SpaceOf(ref), NameOf(text), SetOf(ref));
}

void KeywordStateRef_EnableGlobalIndex(const KeywordStateRef* ref, uint32_t globalIndex) {
    // The setters ignore an invalid reference and return nothing, so a script that needs to know
    // must ask KeywordStateRef_IsValid.
    if (KeywordStateRef_IsValid(ref)) KeywordState_EnableGlobalIndex(SpaceOf(ref), globalIndex, SetOf(ref));
}

void KeywordStateRef_EnableByName(const KeywordStateRef* ref, const ScriptStringView* name) {
    if (!KeywordStateRef_IsValid(ref)) return;
    ScriptTextArg text(name);
    KeywordState_EnableByName(SpaceOf(ref), NameOf(text), SetOf(ref));
}

void KeywordStateRef_DisableGlobalIndex(const KeywordStateRef* ref, uint32_t globalIndex) {
    if (KeywordStateRef_IsValid(ref)) KeywordState_DisableGlobalIndex(SpaceOf(ref), globalIndex, SetOf(ref));
}

void KeywordStateRef_DisableByName(const KeywordStateRef* ref, const ScriptStringView* name) {
    if (!KeywordStateRef_IsValid(ref)) return;
    ScriptTextArg text(name);
    KeywordState_DisableByName(SpaceOf(ref), NameOf(text), SetOf(ref));
}

// Argument numbers start at 0: KeywordValueArgument<1, ...> describes the second parameter, which
// is the keyword of the SetKeyword entries and the array of DispatchProgram_SetEnabledKeywords.
// Inserting a parameter before it means changing the number too.
BindingTable KeywordStateBindings() {
    static const BindingEntry kTable[] = {
        ORRERY_ENTRY_POINT(ComputeProgram_EnableKeywordByName),
        ORRERY_ENTRY_POINT(ComputeProgram_DisableKeywordByName),
        ORRERY_ENTRY_POINT(ComputeProgram_IsKeywordEnabledByName),
        ORRERY_ENTRY_POINT(DispatchProgram_EnableKeywordByName),
        ORRERY_ENTRY_POINT(DispatchProgram_DisableKeywordByName),
        ORRERY_ENTRY_POINT(DispatchProgram_IsKeywordEnabledByName),
        ORRERY_ENTRY_POINT(ComputeProgram_EnableKeyword),
        ORRERY_ENTRY_POINT(ComputeProgram_DisableKeyword),
        ORRERY_ENTRY_POINT_WITH(
            ComputeProgram_SetKeyword,
            KeywordValueArgument<1, &ComputeProgram_GetKeywordSpace, &KeywordSpace_GetKeyword>{}),
        ORRERY_ENTRY_POINT(ComputeProgram_IsKeywordEnabled),
        ORRERY_ENTRY_POINT(DispatchProgram_EnableKeyword),
        ORRERY_ENTRY_POINT(DispatchProgram_DisableKeyword),
        ORRERY_ENTRY_POINT_WITH(
            DispatchProgram_SetKeyword,
            KeywordValueArgument<1, &DispatchProgram_GetKeywordSpace, &KeywordSpace_GetKeyword>{}),
        ORRERY_ENTRY_POINT(DispatchProgram_IsKeywordEnabled),
        ORRERY_ENTRY_POINT(DispatchProgram_GetEnabledKeywordNames),
        ORRERY_ENTRY_POINT(DispatchProgram_SetEnabledKeywordNames),
        ORRERY_ENTRY_POINT(DispatchProgram_GetEnabledKeywords),
        ORRERY_ENTRY_POINT_WITH(
            DispatchProgram_SetEnabledKeywords, ArrayArgument<1, KeywordValue>{},
            KeywordValueArgument<1, &DispatchProgram_GetKeywordSpace, &KeywordSpace_GetKeyword>{}),
        ORRERY_ENTRY_POINT(GlobalKeyword_IsEnabled),
        ORRERY_ENTRY_POINT(ShaderKeywordOwner_IsKeywordEnabled),
        ORRERY_ENTRY_POINT(KeywordStateRef_IsEnabledGlobalIndex),
        ORRERY_ENTRY_POINT(KeywordStateRef_IsEnabledByIndex),
        ORRERY_ENTRY_POINT(KeywordStateRef_IsEnabledByName),
        ORRERY_ENTRY_POINT(KeywordStateRef_EnableGlobalIndex),
        ORRERY_ENTRY_POINT(KeywordStateRef_EnableByName),
        ORRERY_ENTRY_POINT(KeywordStateRef_DisableGlobalIndex),
        ORRERY_ENTRY_POINT(KeywordStateRef_DisableByName),
    };
    return kTable;
}

}  // namespace orrery
