// Small engine services the camera render path asks: whether the engine
// renders in its reduced mode, the id of a replacement tag, and the lookup
// of built-in resources by name. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

namespace orrery {

// Set by the player when it renders without the full scene pipeline.
extern uint8_t engineReducedRender;
bool Engine_IsReducedRender();

// The id of a replacement tag: FNV-1a of its characters, 0 for none.
uint32_t ReplacementTag_ToId(uint32_t* out, const char* characters, size_t length);

// Built-in resources by name (the graphics start-up registers them).
void BuiltinResources_Register(const char* name, size_t length, void* resource);
void* BuiltinResources_Find(const char* name, size_t length);
void BuiltinResources_Clear();

}  // namespace orrery
