// Script entry points on the names of tags, layers and numbered slots: a
// slot's name and the slots in use, name and id lookups, an entity's tag
// set and compared by name, and the active entities listed under a tag.
// Names arrive as managed strings; names go back as UTF-16 views. Main
// thread.
#pragma once

#include <cstdint>

#include "objects/entities/game_entity.h"
#include "scripting/binding_table.h"
#include "scripting/managed_arrays.h"
#include "scripting/script_runtime_api.h"

namespace orrery {

inline constexpr char kEmptyTagMessage[] = "Tag name must not be empty";
inline constexpr char kUndefinedTagMessage[] = "Tag: %s is not defined.";
inline constexpr char kLayerIndexMessage[] = "Layer index out of range 0..31";
inline constexpr char kNullResultsListMessage[] = "The list for the results is null";
inline constexpr MemoryLabel kSlotNamesLabel = 77;

void SlotNames_NameAt(uint32_t index, ScriptStringView* out);
int32_t NameRegistry_FindIndex(const ScriptStringView* name);
int32_t SlotNames_CountUsed();
int32_t NameRegistry_LastUsed();
uint32_t SlotNames_UsedMask();
void SlotNames_UsedBits(ScriptOutArray* out);
ScriptObject* SlotNames_AllUsedNames();
int32_t SlotNames_Count();
void Layer_NameForIndex(uint32_t index, ScriptStringView* out);
int32_t NameRegistry_IdForName(const ScriptStringView* name);
void NameRegistry_NameForId(uint32_t id, ScriptStringView* out);

int32_t Tag_IdForName(const ScriptStringView* name);
void GameEntity_SetTagByName(GameEntity* entity, const ScriptStringView* name);
bool GameEntity_CompareTagName(GameEntity* entity, const ScriptStringView* name);
bool GameEntity_CompareTagId(GameEntity* entity, const int32_t* id);
ScriptObject* Tag_FindFirstEntity(const ScriptStringView* name);
ScriptObject* Tag_FindAllEntities(const ScriptStringView* name);
void Tag_FindAllEntitiesIntoList(const ScriptStringView* name, ScriptObject* list);

BindingTable TagLayerBindings();

}  // namespace orrery
