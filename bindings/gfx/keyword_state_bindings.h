// Script entry points that turn shader keywords on and off and test them:
// in the sets embedded in compute and dispatch programs (by name or by a
// keyword value, a value from another space being reported and still
// used), in the engine-wide set, and in the sets a keyword state reference
// reaches. An index outside the space or the set never touches the set.
// Script thread.
//
// A keyword state reference through a shader owner is refused as invalid:
// shaders keep their keywords as names for their materials, without a
// local keyword space of their own. For the same reason a shader holds no
// on/off set: one of its keywords is on for the shader when the engine-wide
// keyword of the same name is on.
#pragma once

#include <cstdint>

#include "bindings/gfx/keyword_space_bindings.h"
#include "gfx/compute_program.h"
#include "gfx/shader_keywords.h"
#include "scripting/binding_table.h"
#include "scripting/script_runtime_api.h"

namespace orrery {

// The sets of an owner's passes as scripts reach one of them.
struct KeywordStateRef {
    KeywordStateSet* sets;
    Shader* shaderOwner;      // whose space it is, when not null
    ComputeProgram* program;  // whose space it is otherwise
    int32_t element;
};

void ComputeProgram_EnableKeywordByName(ComputeProgram* program, const ScriptStringView* name);
void ComputeProgram_DisableKeywordByName(ComputeProgram* program, const ScriptStringView* name);
bool ComputeProgram_IsKeywordEnabledByName(ComputeProgram* program, const ScriptStringView* name);
void DispatchProgram_EnableKeywordByName(DispatchProgram* program, const ScriptStringView* name);
void DispatchProgram_DisableKeywordByName(DispatchProgram* program, const ScriptStringView* name);
bool DispatchProgram_IsKeywordEnabledByName(DispatchProgram* program, const ScriptStringView* name);

void ComputeProgram_EnableKeyword(ComputeProgram* program, const KeywordValue* keyword);
void ComputeProgram_DisableKeyword(ComputeProgram* program, const KeywordValue* keyword);
void ComputeProgram_SetKeyword(ComputeProgram* program, const KeywordValue* keyword, bool on);
bool ComputeProgram_IsKeywordEnabled(ComputeProgram* program, const KeywordValue* keyword);
void DispatchProgram_EnableKeyword(DispatchProgram* program, const KeywordValue* keyword);
void DispatchProgram_DisableKeyword(DispatchProgram* program, const KeywordValue* keyword);
void DispatchProgram_SetKeyword(DispatchProgram* program, const KeywordValue* keyword, bool on);
bool DispatchProgram_IsKeywordEnabled(DispatchProgram* program, const KeywordValue* keyword);

// The enabled keywords of a space's set moved to and from managed arrays,
// for every owner that embeds a space and a set: the names (a managed
// string array), and the keyword values (each element checked first, a
// keyword without a space raising with nothing changed, then the set
// cleared and each keyword turned on). A null array is empty.
ScriptObject* KeywordList_GetEnabledNames(const KeywordSpace* space, const KeywordStateSet* set);
void KeywordList_SetEnabledNames(const KeywordSpace* space, KeywordStateSet* set, ScriptObject* names);
ScriptObject* KeywordList_GetEnabled(const KeywordSpace* space, const KeywordStateSet* set);
void KeywordList_SetEnabled(const KeywordSpace* space, KeywordStateSet* set, ScriptObject* keywords);

ScriptObject* DispatchProgram_GetEnabledKeywordNames(DispatchProgram* program);
// Exactly the named keywords on afterwards; a null array turns all off.
void DispatchProgram_SetEnabledKeywordNames(DispatchProgram* program, ScriptObject* names);
ScriptObject* DispatchProgram_GetEnabledKeywords(DispatchProgram* program);
// Every element is checked first (a keyword without a space raises and
// changes nothing); then the set is cleared and each keyword turned on.
void DispatchProgram_SetEnabledKeywords(DispatchProgram* program, ScriptObject* keywords);

bool GlobalKeyword_IsEnabled(const KeywordValue* keyword);
// The keyword value's first field is the shader, its index one of the
// shader's keyword indices. A null shader is logged and answers false, as
// do index 0xFFFF and an index the shader does not declare.
bool ShaderKeywordOwner_IsKeywordEnabled(const KeywordValue* keyword);

bool KeywordStateRef_IsValid(const KeywordStateRef* ref);
bool KeywordStateRef_IsEnabledGlobalIndex(const KeywordStateRef* ref, uint32_t globalIndex);
bool KeywordStateRef_IsEnabledByIndex(const KeywordStateRef* ref, uint16_t index);
bool KeywordStateRef_IsEnabledByName(const KeywordStateRef* ref, const ScriptStringView* name);
void KeywordStateRef_EnableGlobalIndex(const KeywordStateRef* ref, uint32_t globalIndex);
void KeywordStateRef_EnableByName(const KeywordStateRef* ref, const ScriptStringView* name);
void KeywordStateRef_DisableGlobalIndex(const KeywordStateRef* ref, uint32_t globalIndex);
void KeywordStateRef_DisableByName(const KeywordStateRef* ref, const ScriptStringView* name);

BindingTable KeywordStateBindings();

}  // namespace orrery
