// The pass-state collection as scripts drive it: the collection by its
// variant-facing name, the 128-bit key of one pass variant, the native
// record of a script's switch list, the operations over a target material's
// variant, and the string-keyed variant service the editor side installs.
//
//   PassIndexPair pass{0, 1};
//   PassVariantCollection_AddPassOf(collection, material, pass);
//   PassVariantCollection_IsFinished(collection);
//
// Main thread, like the collection itself.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/strings/short_string.h"
#include "render/catalog/pipeline_state_catalog.h"
#include "scripting/binding_records.h"

namespace orrery {

class Material;

using PassVariantCollection = PassStateCollection;
using PassKey128 = VariantKey;

// A script's switch (keyword) as the engine holds it for one call: the
// keyword space it names, its name and the index the shader gave it (the
// low 16 bits; 0xFFFF names no switch of the space).
using NamedVariantRecord = LocalSwitchArg;

// The key of (shader, sub-shader, pass, variant name): the collection's
// variant key, whose field order stored collections depend on.
inline PassKey128* PassKey128_Build(PassKey128* out, const Shader& shader, int32_t subShader, int32_t pass,
                                    const char* name, size_t nameLength) {
    *out = VariantKey_Compute(shader, subShader, pass, name, nameLength);
    return out;
}

// Live variants, and the sum of their usage counts (0 for an empty table
// without walking it).
uint32_t PassVariantCollection_EntryCount(const PassVariantCollection* collection);
uint64_t PassVariantCollection_ItemSum(const PassVariantCollection* collection);
// Destroys every variant, marks every bucket empty and resets the growth
// budget; the table keeps its storage. A collection without storage only
// has its count and budget reset.
void PassVariantCollection_Clear(PassVariantCollection* collection);

// The variant name of a target material (its shader's switch text with the
// global switches and its own) and the shader it names (the default shader
// when its reference does not resolve).
ShortString* PassVariantName_FromTarget(ShortString* out, const Material* target);

// The variant of the target's (sub-shader, pass) added, looked up or removed.
// A null target answers false and changes nothing.
struct PassIndexPair;
bool PassVariantCollection_AddPassOf(PassVariantCollection* collection, const Material* target,
                                     PassIndexPair pass);
bool PassVariantCollection_ContainsPassOf(PassVariantCollection* collection, const Material* target,
                                          PassIndexPair pass);
bool PassVariantCollection_RemovePassOf(PassVariantCollection* collection, const Material* target,
                                        PassIndexPair pass);
// Every pass of the sub-shader, or of every sub-shader in index order for
// -1; the OR of the insertions.
bool PassVariantCollection_AddSubShaderPassesOf(PassVariantCollection* collection, const Material* target,
                                                int32_t subShader);

// The editor's service that names a variant from a 64-bit value and tests a
// name against that text. Null uninstalls.
struct VariantService {
    void (*textOf)(uint64_t value, ShortString* out);
    bool (*matches)(const char* name, size_t nameLength, const ShortString& text);
};
void VariantService_Install(const VariantService* service);
// The service's answer; without one, a warning (no object) and false.
bool VariantService_Query(uint64_t value, const char* name, size_t nameLength);
inline constexpr char kVariantServiceMissingMessage[] = "No variant service is installed";

}  // namespace orrery
