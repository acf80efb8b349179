// Script entry points on a sprite's geometry (the native sprite is the first
// argument): its vertex count, channels, indices and 64-byte records as
// strided views and as writes with copy-on-write, and the offset of 2D
// shape paths with the release of its result arrays.
//
// Counts from scripts are checked before anything is reserved: a negative
// count is an argument error, a null source with a positive count a
// null-argument error.
#pragma once

#include <cstdint>

#include "components/polygon_clip_bridge.h"
#include "components/sprite.h"
#include "components/sprite_draw_data.h"
#include "scripting/binding_table.h"
#include "scripting/managed_arrays.h"
#include "scripting/script_runtime_api.h"

namespace orrery {

namespace script {
void SpriteData_SetIndices(Sprite* sprite, const uint16_t* indices, int32_t count);
void SpriteData_SetRecords(Sprite* sprite, const void* records, int32_t count);
void SpriteData_SetVertexCount(Sprite* sprite, int32_t count);
// The points (float pairs), the per-path counts and the per-path {join, end}
// records as the script's arrays: a path count past either array is an
// argument error. Refused input gives empty results.
void ShapeGeometry_OffsetPaths(PolygonClipResult* out, const ScriptArraySpan* points,
                               const ScriptArraySpan* pathCounts, const ScriptArraySpan* pathTypes,
                               int32_t pathCount, float offset, float miterLimit, float arcTolerance,
                               float arcToleranceOverride, float scale, bool round);
}  // namespace script

// The sprite's name as a UTF-16 view (empty for an unnamed sprite).
void Sprite_GetNameUtf16(const Sprite* sprite, ScriptStringView* out);

float SpriteRender_GetGlobalFloat();
void SpriteRender_SetGlobalFloat(float value);

BindingTable SpriteDataBindings();

}  // namespace orrery
