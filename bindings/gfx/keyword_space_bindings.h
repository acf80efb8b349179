// Script entry points of shader keyword spaces: the engine-wide space
// (counted, searched, added to, named and classified under its reader
// count), the spaces embedded in shaders and in compute and dispatch
// programs, and spaces scripts hold a handle to, whose names, keywords and
// descriptions come back as managed arrays. Script thread.
//
// A shader's keywords are the names it declares for its materials, in the
// order of their indices.
#pragma once

#include <cstddef>
#include <cstdint>

#include "gfx/compute_program.h"
#include "gfx/shader_keywords.h"
#include "gfx/shader_resource.h"
#include "scripting/binding_table.h"
#include "scripting/script_runtime_api.h"

namespace orrery {

// A keyword as scripts hold it: its space, its name and its index (the low
// 16 bits kKeywordIndexNone when the name is not a keyword of the space).
struct KeywordValue {
    const KeywordSpace* space;
    ScriptObject* name;
    uint32_t index;
};
static_assert(sizeof(KeywordValue) == 24);

// A line's argument that is a keyword value, or an array of them: Space
// and Make, where given, are the entry points a script gets one through.
template <size_t Argument, auto Space = nullptr, auto Make = nullptr>
using KeywordValueArgument =
    SpaceRecord<Argument, offsetof(KeywordValue, space), offsetof(KeywordValue, name),
                offsetof(KeywordValue, index), Space, Make>;

// A keyword's description as scripts read it.
struct KeywordDescriptor {
    ScriptObject* name;
    uint32_t value;
    uint8_t builtin;
    uint8_t global;
    uint8_t enabled;
};
static_assert(sizeof(KeywordDescriptor) == 16);

// The records as a new managed array of keyword values, into `out`.
ScriptObject** IdNameArrayToManaged(ScriptObject** out, const LabeledArray<KeywordRecord>& records);

uint64_t GlobalKeyword_Count();
int32_t GlobalKeyword_FindIndex(const ScriptStringView* name);
void GlobalKeyword_Register(const ScriptStringView* name);
// The empty string past the names.
void GlobalKeyword_GetName(uint64_t index, ScriptStringView* out);
uint32_t GlobalKeyword_GetKind(uint32_t index);

// Null owners answer 0 and 0xFFFFFFFF.
uint32_t ShaderKeywordOwner_KeywordCount(Shader* owner);
uint32_t ShaderKeywordOwner_FindKeyword(Shader* owner, const ScriptStringView* name);
uint32_t ComputeProgram_KeywordCount(ComputeProgram* program);
uint32_t ComputeProgram_FindKeyword(ComputeProgram* program, const ScriptStringView* name);
uint32_t DispatchProgram_KeywordCount(DispatchProgram* program);
uint32_t DispatchProgram_FindKeyword(DispatchProgram* program, const ScriptStringView* name);
const KeywordSpace* ComputeProgram_GetKeywordSpace(ComputeProgram* program);
const KeywordSpace* DispatchProgram_GetKeywordSpace(DispatchProgram* program);

// Handles: the space itself. IsValidIndex and GetKind log a null space and
// answer false and a user keyword.
uint32_t KeywordSpace_Count(const KeywordSpace* space);
bool KeywordSpace_IsValidIndex(const KeywordSpace* space, uint32_t index);
uint32_t KeywordSpace_GetKind(const KeywordSpace* space, uint32_t index);
ScriptObject* KeywordSpace_GetNames(const KeywordSpace* space);
void KeywordSpace_GetKeyword(const KeywordSpace* space, const ScriptStringView* name, KeywordValue* out);
ScriptObject* KeywordSpace_GetKeywords(const KeywordSpace* space);
ScriptObject* KeywordSpace_GetDescriptors(const KeywordSpace* space);

BindingTable KeywordSpaceBindings();

}  // namespace orrery
