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
#include "serialize/name_pair_records.h"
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
// The points and per-path counts (laid out as an offset result) as a
// triangle mesh into the result and its counts; an empty mesh for refused
// input. Its two buffers are freed with ShapeGeometry_FreeResult.
void ShapeGeometry_BuildMesh(ShapeMeshResult* out, ShapeMeshCounts* counts, const ScriptArraySpan* points,
                             const ScriptArraySpan* pathCounts, int32_t pathCount);
// A copy of the sprite named `name` (see Sprite_InstantiateFrom), over the
// atlas of the id (0: the source's); null when no sprite has the name.
ScriptObject* Sprite_CreateFromSource(const ScriptStringView* name, int32_t atlasId);
// The same from the source sprite's id; an id that does not resolve to a
// sprite (source or atlas) is reported and gives null.
ScriptObject* Sprite_CreateFromObjects(int32_t sourceId, int32_t atlasId);
// The first live sprite of the name, or null.
ScriptObject* Sprite_FindByName(const ScriptStringView* name);
}  // namespace script

// The channel's values, one element per vertex in the form SetChannel takes
// (12 bytes for positions and normals, 16 for tangents, 4 for colours, 8 for
// texture coordinates, 32 for the skin record), as a new managed byte
// array; empty for a channel the sprite does not have.
ScriptObject* SpriteData_GetChannelArray(Sprite* sprite, int32_t channel);
// The script's name pair records {first name, second name, 40 value bytes}
// written to the stream as NamePairRecords_Write lays them out. A writer
// not lent to scripts (BinaryStreamWriterLoan) is the null-reference error,
// and a record without a first name stops the conversion and raises the
// null-argument error, both before anything is written.
struct ManagedNamePairRecord {
    ScriptObject* first;
    ScriptObject* second;
    uint8_t values[40];
};
static_assert(sizeof(ManagedNamePairRecord) == 56);
void NamePairRecords_Submit(BinaryStreamWriter* writer, ScriptObject* records);
// The sprite's vertex streams into the buffers the wrappers stand for
// (see SpriteData_WriteSkinStreams); a null element skips its stream.
// Answers the number of buffers written.
uint32_t SpriteData_SetSkinBuffers(Sprite* sprite, ScriptObject* buffers);
// Whether the object supplied the sprite's geometry.
bool SpriteData_IsOwnedBy(const Sprite* sprite, const void* owner);
// Completes the sprite unless that already ran; whether it is ready.
bool SpriteData_IsReady(Sprite* sprite);
void SpriteData_Complete(Sprite* sprite);
void SpriteData_ResetGeometry(Sprite* sprite);
// The atlas refresh (flags: kSpriteRefreshNoResolve) and the atlas tag.
void SpriteData_ForwardToEngine(Sprite* sprite, uint32_t flags);
// Whether the project's settings exist and turn their script feature on.
bool RenderSettings_IsFeatureOn();
// The atlas the global registry gives for the sprite the wrapper stands for
// (by its key), or null for a null object, another kind of object or a key
// no atlas packs.
ScriptObject* SpriteRegistry_Find(ScriptObject* object);
// Whether the registry holds an atlas for it.
bool SpriteRegistry_Query(ScriptObject* object);

// The sprite's name as a UTF-16 view (empty for an unnamed sprite).
void Sprite_GetNameUtf16(const Sprite* sprite, ScriptStringView* out);

float SpriteRender_GetGlobalFloat();
void SpriteRender_SetGlobalFloat(float value);

BindingTable SpriteDataBindings();

}  // namespace orrery
