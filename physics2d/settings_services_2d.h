// What the 2D physics module does with its settings: the settings object's
// apply operations (the worlds take the settings), the job-options block's
// normaliser, the second layer-pair operation, the world handle of a
// registry entry, and the module state's transform sync. The module's
// install step puts them behind the settings object's and the module
// state's hooks. Script thread only.
#pragma once

#include <cstdint>

namespace orrery {

class StaticSettingsObject;
struct StaticSettingsBlock;
struct GlobalModuleSettings;

// Every world of the manager takes the settings record of the object (its
// step's iteration counts among them).
void StaticSettings2D_ApplyToWorlds(StaticSettingsObject* settings);
// Every world takes the object's vector setting as its gravity.
void StaticSettings2D_ApplyGravity(StaticSettingsObject* settings);
// The block holds the module's job options: word 0 two switches (bytes 0
// and 1, each stored as 0 or 1; bytes 2 and 3 cleared), words 1 to 15
// counts of work per job and cost factors, each at least 1. Box2D 2.4 steps
// on one thread, so the options are kept, normalised, and not acted on.
void StaticSettings2D_NormalizeJobOptions(StaticSettingsBlock* block);
// Whether the two layers ignore each other: set in both rows (an ignored
// pair clears the bits); layers outside 0..31 change nothing.
void StaticSettings2D_SetLayerPair(StaticSettingsObject* settings, int32_t a, int32_t b, bool ignore);
// The two-argument pair operation: the layers ignore each other.
void StaticSettings2D_IgnoreLayerPair(StaticSettingsObject* settings, int32_t a, int32_t b);

// The engine's registry of objects by id is the instance-id map: the object
// of the id, the entity itself or a component's owner, and the 2D world the
// manager keeps that entity in. False when the id names no live object or
// its entity lies in no world.
bool World2D_HandleOfObject(int32_t id, int32_t* handle);

// The module state's operation: every body of every world that has a body
// component on an entity with a transform is moved to the transform's pose
// (position and the angle about z), and the worlds' broad phases are brought
// up to date. The module state's value counts the bodies moved, over all
// syncs. The apply after a changed flag: a flag turned on syncs at once, and
// while it is on every query first syncs.
void Physics2D_SyncTransforms(GlobalModuleSettings* settings);
void Physics2D_ApplyAutoSync(GlobalModuleSettings* settings);

}  // namespace orrery
