// Strings across the runtime boundary: string arguments marshalled to UTF-8
// ShortStrings and written back, engine strings turned into managed strings,
// and managed string arrays in both directions. Every managed reference is
// stored through GcWriteBarrier, stack slots included. Runs on the thread that
// called the binding entry point; temporaries use memory label 1.
#pragma once

#include <cstdint>

#include "core/containers/labeled_array.h"
#include "core/strings/short_string.h"
#include "scripting/script_runtime_api.h"
#include "scripting/utf16_text.h"

namespace orrery {

// The marshalled string argument an entry point keeps on its stack. Create it
// with an empty text of label 1 and view pointing at the runtime's argument.
struct ScriptStringArg {
    ShortString text;
    ScriptStringView* view;
};
static_assert(sizeof(ScriptStringArg) == 48);
static_assert(offsetof(ScriptStringArg, view) == 40);

// Kept while a managed string array is passed to the engine and written back.
struct StringArrayBinding {
    LabeledArray<ShortString> strings;  // the engine's working copy
    ScriptObject* managedArray;         // the bound array
    uint64_t reserved;                  // not touched here
    LabeledArray<ShortString> secondStrings;
};
static_assert(offsetof(StringArrayBinding, managedArray) == 32);
static_assert(offsetof(StringArrayBinding, secondStrings) == 48);

// Constant of the library handed to the runtime when it refuses a text.
inline constexpr char kScriptStringFallbackText[] = "";

void ScriptStringArg_Init(ScriptStringArg* arg, ScriptStringView* view);
void ScriptStringArg_Marshal(ScriptStringArg* arg);
void ScriptStringArg_WriteBack(ScriptStringArg* arg);
// The text of a string argument into an engine string, its label kept: what
// marshalling the argument and copying its text in leaves (the same error
// for a negative length, raised before target changes), without the copy.
void ScriptString_AssignArgument(ShortString* target, const ScriptStringView* view);
ScriptObject** ShortString_ToScriptString(ScriptObject** outSlot, const ShortString* s);
// The text of the string a reference field names into target; a null field,
// or one naming no live string, leaves target as it was.
void ShortString_AssignFromScriptString(ShortString* target, ScriptObject* const* slot);
void StringArrayFromManaged(LabeledArray<ShortString>* target, ScriptObject* const* slot);
ScriptObject** StringArrayToManaged(ScriptObject** outSlot, const LabeledArray<ShortString>* strings);
void StringArrayBinding_Finish(StringArrayBinding* binding);

}  // namespace orrery
