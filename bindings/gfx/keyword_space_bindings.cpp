/*
 * Answers script queries about shader keywords in the global space, in a shader's own list and in
 * the spaces held by compute and dispatch programs. Names come in as string views and are turned
 * into text for the search; results go out as indices, managed strings or managed arrays of
 * structs. The array functions first collect native records, then fill the managed array from them
 * and free the records. Null is handled in several ways: counts answer 0, the finders answer a
 * marker value, and functions that return a space or its contents raise an error.
 */
#include "bindings/gfx/keyword_space_bindings.h"

#include <cstring>
#include <string_view>

#include "scripting/entry_point_shapes.h"
#include "scripting/managed_arrays.h"
#include "scripting/managed_strings.h"
#include "scripting/script_errors.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

// What the finders answer for a null shader or program, with all 32 bits set. A shader keyword
// that is merely not found gives kKeywordIndexNone instead.
constexpr uint32_t kNullOwnerIndex = 0xFFFFFFFFu;

// Built from the argument's own buffer, so the text must outlive the use of the name. The
// non-const reference keeps a temporary from being passed.
SwitchName NameOf(ScriptTextArg& text) { return {text.c_str(), text.size()}; }

// True means the space is null and the caller should stop. The logged file and line are those of
// this helper, not of its caller.
bool NullSpace(const KeywordSpace* space) {
    if (space != nullptr) return false;
    LogReport_Simple("The keyword space is null", __FILE__, __LINE__);
    return true;
}

// A managed array of `count` elements of the struct class, rooted in `slot`.
uint8_t* NewStructArray(ScriptObject** slot, const char* className, uint64_t count) {
    // A managed array's length is limited to a signed 32-bit value here: 2147483647 passes and
    // 2147483648 raises the error, before the cast below could cut it down.
    if (count > uint64_t(INT32_MAX)) Script_RaiseArgumentError("%llu keywords do not fit a managed array",
                                                               static_cast<unsigned long long>(count));
    ScriptClass* klass = ManagedClass_Require("Orrery", "Orrery", className);
    ScriptSlot_Store(slot, ScriptRuntimeApi_NewArray(ScriptRuntimeApi_CurrentContext(), klass, uint32_t(count)));
    // The address points into the array held by the slot, so it is good only while the slot holds
    // it. Without an array the answer is null and callers skip the filling.
    return *slot != nullptr ? reinterpret_cast<uint8_t*>(ScriptArray_Data(*slot)) : nullptr;
}

// Stores a managed string made from the text into the slot of an element.
void StoreName(ScriptObject** field, const ShortString& text) {
    // The new string is held in a local slot first, and the element's field is then set with
    // ScriptSlot_Store, not by plain assignment as the number fields are.
    ScriptObject* name = nullptr;
    ShortString_ToScriptString(&name, &text);
    ScriptSlot_Store(field, name);
}

}  // namespace

uint64_t GlobalKeyword_Count() { return GlobalKeywordSpace_Count(); }

int32_t GlobalKeyword_FindIndex(const ScriptStringView* name) {
    ScriptTextArg text(name);
    return GlobalKeywordSpace_Find(NameOf(text));
}

void GlobalKeyword_Register(const ScriptStringView* name) {
    ScriptTextArg text(name);
    GlobalKeywordSpace_Register(NameOf(text));
}

void GlobalKeyword_GetName(uint64_t index, ScriptStringView* out) {
    // The count and the name are read under two holds of the reader count.
    ShortString copy;
    // An index past the end gives an empty string and no error. Both branches must set up the
    // copy, as it is read and destroyed afterwards either way.
    if (index >= GlobalKeywordSpace_Count())
        ShortString_InitWithLabel(copy, kKeywordNameLabel);
    else
        GlobalKeywordSpace_CopyName(index, &copy);
    ScriptText_SetResult(out, copy);
    ShortString_Destroy(copy);
}

// The index is passed on without a range check, unlike in GlobalKeyword_GetName.
uint32_t GlobalKeyword_GetKind(uint32_t index) { return GlobalKeyword_Kind(index); }

uint32_t ShaderKeywordOwner_KeywordCount(Shader* owner) {
    return owner != nullptr ? uint32_t(owner->keywords.size()) : 0;
}

// A null shader and an empty name are answered before any search.
uint32_t ShaderKeywordOwner_FindKeyword(Shader* owner, const ScriptStringView* name) {
    if (owner == nullptr) return kNullOwnerIndex;
    ScriptTextArg text(name);
    const std::string_view wanted(text.c_str(), text.size());
    if (wanted.empty()) return kKeywordIndexNone;
    // A linear search for an exact match. The answer is the index stored with the keyword, not its
    // position in the list.
    for (const auto& [keyword, index] : owner->keywords)
        if (keyword == wanted) return index;
    return kKeywordIndexNone;
}

uint32_t ComputeProgram_KeywordCount(ComputeProgram* program) {
    return program != nullptr ? KeywordSpace_NameCount(&program->keywords) : 0;
}
// The text lives until the function returns, which covers the search that reads it.
uint32_t ComputeProgram_FindKeyword(ComputeProgram* program, const ScriptStringView* name) {
    if (program == nullptr) return kNullOwnerIndex;
    ScriptTextArg text(name);
    return KeywordSpace_Find(&program->keywords, NameOf(text));
}
uint32_t DispatchProgram_KeywordCount(DispatchProgram* program) {
    return program != nullptr ? KeywordSpace_NameCount(&program->keywords) : 0;
}
uint32_t DispatchProgram_FindKeyword(DispatchProgram* program, const ScriptStringView* name) {
    if (program == nullptr) return kNullOwnerIndex;
    ScriptTextArg text(name);
    return KeywordSpace_Find(&program->keywords, NameOf(text));
}
// The space is a member of the program, so the pointer is good only as long as the program is.
// Null has to be refused first, because the address of a member of a null program would not itself
// look null.
const KeywordSpace* ComputeProgram_GetKeywordSpace(ComputeProgram* program) {
    Script_RequireObject(program, "program");
    return &program->keywords;
}
const KeywordSpace* DispatchProgram_GetKeywordSpace(DispatchProgram* program) {
    Script_RequireObject(program, "program");
    return &program->keywords;
}

// A null space is quietly 0 here, while KeywordSpace_IsValidIndex logs it and answers false.
uint32_t KeywordSpace_Count(const KeywordSpace* space) {
    return space != nullptr ? KeywordSpace_NameCount(space) : 0;
}

bool KeywordSpace_IsValidIndex(const KeywordSpace* space, uint32_t index) {
    if (NullSpace(space)) return false;
    return index < KeywordSpace_NameCount(space);
}

// Neither the space nor the index is tested here; both go to KeywordSpace_KindOf as they are.
uint32_t KeywordSpace_GetKind(const KeywordSpace* space, uint32_t index) {
    return KeywordSpace_KindOf(space, index);
}

ScriptObject* KeywordSpace_GetNames(const KeywordSpace* space) {
    Script_RequireObject(space, "space");
    LabeledArray<ShortString> names;
    LabeledArray_Init(names, kMemoryLabelTemp);
    // Each copy is handed to the array and not destroyed in the loop; OwningArray_Destroy frees
    // the names once the managed strings exist.
    for (const ShortString& name : space->names) {
        ShortString copy;
        ShortString_CopyConstructWithLabel(copy, name, kMemoryLabelTemp);
        LabeledArray_PushBack(names, copy);
    }
    ScriptObject* result = nullptr;
    StringArrayToManaged(&result, &names);
    OwningArray_Destroy(names);
    return result;
}

// A name that is not in the space raises no error: space and name are still filled in, and index
// carries whatever the search answered.
void KeywordSpace_GetKeyword(const KeywordSpace* space, const ScriptStringView* name, KeywordValue* out) {
    Script_RequireObject(space, "space");
    ScriptTextArg text(name);
    const uint16_t index = KeywordSpace_Find(space, NameOf(text));
    ShortString copy;
    ShortString_ConstructFromBuffer(copy, text.c_str(), text.size(), kKeywordNameLabel);
    out->space = space;
    StoreName(&out->name, copy);
    out->index = index;
    ShortString_Destroy(copy);
}

ScriptObject** IdNameArrayToManaged(ScriptObject** out, const LabeledArray<KeywordRecord>& records) {
    // Cleared first, so that out does not keep an earlier array if no new one is made.
    ScriptSlot_Store(out, nullptr);
    if (uint8_t* data = NewStructArray(out, "ShaderKeyword", records.count)) {
        for (uint64_t i = 0; i < records.count; ++i) {
            // Elements lie inline, one struct after another, so element 2 starts at data + 2 *
            // sizeof(KeywordValue). The native struct must therefore match the layout of the
            // managed ShaderKeyword.
            auto* element = reinterpret_cast<KeywordValue*>(data + i * sizeof(KeywordValue));
            element->space = records.data[i].space;
            StoreName(&element->name, records.data[i].name);
            element->index = uint32_t(records.data[i].index);
        }
    }
    return out;
}

ScriptObject* KeywordSpace_GetKeywords(const KeywordSpace* space) {
    Script_RequireObject(space, "space");
    LabeledArray<KeywordRecord> records;
    KeywordSpace_ListKeywords(&records, space);
    ScriptObject* result = nullptr;
    IdNameArrayToManaged(&result, records);
    // Freed only after the managed array has its own strings made from the names.
    OwningArray_Destroy(records);
    return result;
}

ScriptObject* KeywordSpace_GetDescriptors(const KeywordSpace* space) {
    Script_RequireObject(space, "space");
    LabeledArray<KeywordDescriptorRecord> records;
    KeywordSpace_ListDescriptors(&records, space);
    ScriptObject* result = nullptr;
    // Same filling scheme as IdNameArrayToManaged, with KeywordDescriptor as the stride, so that
    // struct has to match its managed class too.
    if (uint8_t* data = NewStructArray(&result, "ShaderKeywordDescriptor", records.count)) {
        for (uint64_t i = 0; i < records.count; ++i) {
            auto* element = reinterpret_cast<KeywordDescriptor*>(data + i * sizeof(KeywordDescriptor));
            StoreName(&element->name, records.data[i].name);
            element->value = records.data[i].value;
            // The three flags are told apart by position alone: 0 builtin, 1 global, 2 enabled.
            // Any nonzero value counts as true.
            element->builtin = records.data[i].flags[0] != 0;
            element->global = records.data[i].flags[1] != 0;
            element->enabled = records.data[i].flags[2] != 0;
        }
    }
    OwningArray_Destroy(records);
    return result;
}

BindingTable KeywordSpaceBindings() {
    // The count and find functions of shaders and programs are listed with the null-target form,
    // in line with their own answers for null. The two GetKeywordSpace functions use the plain
    // form and raise an error instead.
    static const BindingEntry kTable[] = {
        ORRERY_ENTRY_POINT(GlobalKeyword_Count),
        ORRERY_ENTRY_POINT(GlobalKeyword_FindIndex),
        ORRERY_ENTRY_POINT(GlobalKeyword_Register),
        ORRERY_ENTRY_POINT(GlobalKeyword_GetName),
        ORRERY_ENTRY_POINT(GlobalKeyword_GetKind),
        ORRERY_ENTRY_POINT_NULL_TARGET(ShaderKeywordOwner_KeywordCount),
        ORRERY_ENTRY_POINT_NULL_TARGET(ShaderKeywordOwner_FindKeyword),
        ORRERY_ENTRY_POINT_NULL_TARGET(ComputeProgram_KeywordCount),
        ORRERY_ENTRY_POINT_NULL_TARGET(ComputeProgram_FindKeyword),
        ORRERY_ENTRY_POINT_NULL_TARGET(DispatchProgram_KeywordCount),
        ORRERY_ENTRY_POINT_NULL_TARGET(DispatchProgram_FindKeyword),
        ORRERY_ENTRY_POINT(ComputeProgram_GetKeywordSpace),
        ORRERY_ENTRY_POINT(DispatchProgram_GetKeywordSpace),
        ORRERY_ENTRY_POINT(KeywordSpace_Count),
        ORRERY_ENTRY_POINT_NULL_TARGET(KeywordSpace_IsValidIndex),
        ORRERY_ENTRY_POINT_NULL_TARGET(KeywordSpace_GetKind),
        ORRERY_ENTRY_POINT(KeywordSpace_GetNames),
        ORRERY_ENTRY_POINT(KeywordSpace_GetKeyword),
        ORRERY_ENTRY_POINT(KeywordSpace_GetKeywords),
        ORRERY_ENTRY_POINT(KeywordSpace_GetDescriptors),
    };
    return kTable;
}

}  // namespace orrery
