// Sprite: a rectangle of a texture for 2D drawing with its generated render
// data, outlines, bones and reference lists; construction, destruction and
// the four transfer bodies with their class-level entries.
//
//   Sprite* s = Sprite_Create(label);        // empty, pixelsToUnits 100
//   Sprite_BinaryRead(s, reader);
//   Sprite_Destroy(s);                       // listeners told, then detached
//
// Main thread.
#pragma once

#include <cstdint>

#include "components/sprite_render_data_transfer.h"
#include "core/containers/labeled_array.h"
#include "core/strings/ref_string.h"
#include "core/strings/short_string.h"
#include "objects/identity/engine_object.h"
#include "objects/entities/sprite_key.h"
#include "serialize/transfer/object_reference_transfer.h"
#include "serialize/transfer/transfer_array_helpers.h"

namespace orrery {

struct ScriptObject;
class TextureBase;
struct ScriptError;
class Sprite;
inline constexpr MemoryLabel kSpriteListLabel = 77;
inline constexpr float kSpriteDefaultPixelsToUnits = 100.0f;
inline constexpr StreamFlags kSpriteRebuildStreamFlags = 0x4000;

struct SpritePoint {
    float x;
    float y;
};
static_assert(sizeof(SpritePoint) == 8 && alignof(SpritePoint) == 4);

// Told when a sprite goes away.
class SpriteListener {
public:
    virtual void OnSpriteDestroyed(Sprite* sprite) = 0;

protected:
    ~SpriteListener() = default;
};

struct SpriteListenerNode {
    SpriteListenerNode* next = nullptr;
    SpriteListenerNode* prev = nullptr;
    SpriteListener* listener = nullptr;
};

class Sprite : public EngineObject {
public:
    explicit Sprite(uint16_t label);
    ~Sprite() override;
    const ClassRecord* ClassDescriptor() const override;

    RefString name;
    SpriteDrawData renderData;
    float rect[4];
    float offset[2];
    float border[4];
    float pixelsToUnits;
    float pivot[2];
    uint32_t extrude;
    uint8_t isPolygon;
    SpriteKey renderKey;
    LabeledArray<ShortString> tagNames;
    int32_t atlasRef;
    LabeledArray<LabeledArray<SpritePoint>> outlines;
    LabeledArray<SpriteBone> bones;
    LabeledArray<int32_t> extraRefs;
    SpriteListenerNode listeners;  // list head, linked to itself when empty
    uint8_t geometryDirty[2];
    uint32_t slotHandle;       // 0: none
    uint8_t renderUpToDate;    // set when the render data was refreshed from outside
    uint8_t outlineFromMesh;   // physics shapes are traced from the mesh
    uint32_t atlasTag;         // assigned once from the tag service, 0: none
    // Run-time state, never stored. Geometry another object supplied: the
    // object (compared, never read), the sprite's slot in its geometry (-1:
    // none) and kSpriteGeometryFromOwner.
    const void* geometryOwner;
    int32_t geometrySlot;
    uint32_t geometryFlags;
    // kSpriteStateCompleted once completion ran, kSpriteStateReady when it
    // left the render data prepared.
    uint32_t completionState;
    uint32_t runtimeSpare;
    uint64_t runtimeState[2];  // drawing caches
};

inline constexpr uint32_t kSpriteGeometryFromOwner = 0x10000000;
inline constexpr uint32_t kSpriteStateReady = 1u << 2;
inline constexpr uint32_t kSpriteStateCompleted = 0x20;

ClassRecord* Sprite_Class();
Sprite* Sprite_Create(uint16_t label);
void Sprite_Construct(void* memory, uint16_t label);
// A sprite made at run time: registered under a new instance id, then set
// up as scripts expect (plain set-up, then set-up with mode 4).
inline constexpr int32_t kSpriteScriptSetUpMode = 4;
Sprite* Sprite_CreateForScripts(uint16_t label);

// A sprite made at run time over a texture id (0: none): rect and
// normalised pivot stored, the pivot offset taken from the rect's centre,
// pixels per unit kept at the default unless the argument is above 0,
// flags bit 6 set and bit 8 set exactly when there is no texture, the mesh
// made private with one empty sub-mesh; then set up with mode 4 again.
inline constexpr float kSpritePivotCentre = 0.5f;
Sprite* Sprite_CreateQuick(MemoryLabel label, const float rect[4], const float pivot[2], float pixelsPerUnit,
                           int32_t texture);

// What a script passes to create a sprite.
struct SpriteScriptArguments {
    int32_t texture;  // instance id, 0: none
    float rect[4];
    float pivot[2];
    float pixelsToUnits;
    uint32_t extrude;
    int32_t meshType;  // 1: polygon outline, else a full rectangle
    float border[4];
};
// Fills a new sprite from the arguments and copies the named references
// (null: none); the geometry is rebuilt on first use.
void Sprite_InitFromArguments(Sprite* sprite, const SpriteScriptArguments* arguments,
                              const LabeledArray<NamedObjectRef>* namedRefs);
// The label scripts' sprites are made with.
extern MemoryLabel g_spriteScriptLabel;
// The one float setting of sprite rendering that scripts read and write
// (nothing in this build's drawing reads it yet).
extern float g_spriteRenderGlobalFloat;
// Notifies every listener in order, detaches them, frees the render data
// and gives the slot back.
void Sprite_Destroy(Sprite* sprite);
void SpriteListener_Attach(Sprite* sprite, SpriteListenerNode* node, SpriteListener* listener);

// The global slot table behind the handles: each entry's low 24 bits link
// the free list; the upper 8 bits belong to the entry.
struct SpriteSlotTable {
    LabeledArray<uint32_t> entries;
    uint32_t freeHead;
};
SpriteSlotTable* SpriteSlotTable_Get();

void Sprite_SchemaTransfer(Sprite* sprite, SchemaTreeWriter* writer);
void Sprite_BinaryRead(Sprite* sprite, BinaryStreamReader* reader);
void Sprite_BinaryWrite(Sprite* sprite, BinaryStreamWriter* writer);
void Sprite_CheckedRead(Sprite* sprite, CheckedFieldReader* reader);
void Sprite_RemapTransfer(Sprite* sprite, RemapContext* context);

// Class-level entries (the object node around the bodies).
extern const char* g_spriteTypeName;
void Sprite_SchemaEntry(Sprite* sprite, SchemaTreeWriter* writer);
void Sprite_CheckedEntry(Sprite* sprite, CheckedFieldReader* reader);
void Sprite_BinaryReadEntry(Sprite* sprite, BinaryStreamReader* reader);
void Sprite_BinaryWriteEntry(Sprite* sprite, BinaryStreamWriter* writer);
// The stored fields as members of a JSON value, over the one transfer.
struct JsonWriteTransfer;
void Sprite_JsonWrite(Sprite& object, JsonWriteTransfer& t);

// Pieces of the sprite's stored form.
void SpriteOutlines_SchemaNodes(SchemaTreeWriter* writer,
                                const LabeledArray<LabeledArray<SpritePoint>>* outlines);
void SpriteOutlines_BinaryRead(BinaryStreamReader* reader, LabeledArray<LabeledArray<SpritePoint>>& outlines);
void SpriteOutlines_BinaryWrite(BinaryStreamWriter* writer,
                                const LabeledArray<LabeledArray<SpritePoint>>& outlines);
void SpriteOutlines_CheckedRead(CheckedFieldReader* reader,
                                LabeledArray<LabeledArray<SpritePoint>>& outlines);
void SpriteBone_SchemaNodes(SchemaTreeWriter* writer, const SpriteBone* bone);
void SpriteBone_CheckedRead(SpriteBone* bone, CheckedFieldReader* reader);
void SpriteBones_BinaryRead(BinaryStreamReader* reader, LabeledArray<SpriteBone>& bones);
void SpriteBones_BinaryWrite(BinaryStreamWriter* writer, const LabeledArray<SpriteBone>& bones);
void SpriteBones_CheckedRead(CheckedFieldReader* reader, LabeledArray<SpriteBone>& bones);
void SpriteBones_Resize(LabeledArray<SpriteBone>& bones, int64_t n);
void RotationField_SchemaNodes(SchemaTreeWriter* writer, const float* value, const char* name,
                               uint32_t flags);
void RotationField_CheckedRead(CheckedFieldReader* reader, float* value, const char* name);

// ---- geometry and queries ----------------------------------------------------

struct SpriteBounds {
    float center[3];
    float extent[3];
};
// Local bounds about the pivot; symmetric: about the rect centre, grown by
// the pivot's distance from it. A flipped axis mirrors.
void Sprite_ComputeLocalBounds(const Sprite* sprite, SpriteBounds* out, bool flipX, bool flipY,
                               bool symmetric);
// Shape `index` relative to the pivot in units. False (logged, out
// untouched) for an index outside 0..count - 1 or fewer than 3 points.
bool Sprite_GetPhysicsShape(const Sprite* sprite, LabeledArray<SpritePoint>* out, int32_t index);
// Replaces the mesh by n vertices (pixels within the rect) and m 16-bit
// indices. Fails (logged, nothing changed) for n >= 65536, m not a multiple
// of 3, an index >= n or a vertex outside the rect.
bool Sprite_OverrideGeometry(Sprite* sprite, const SpritePoint* vertices, uint32_t n,
                             const uint16_t* triangles, uint32_t m);
// Stores the count points (pixels of the sprite) as path `index`, relative
// to the pivot in units: (point - rect size x pivot) / pixels per unit. An
// index that is not below the path count, or a negative count, is logged
// and changes nothing.
void Sprite_StoreOutlinePath(Sprite* sprite, const SpritePoint* points, int64_t count, int64_t index);
// The unique object list (instance ids, 0 for a null object at most once).
// Each answers whether it changed the list; a change notifies.
bool Sprite_AddObject(Sprite* sprite, int32_t id);
bool Sprite_RemoveObjectAt(Sprite* sprite, uint32_t index);
bool Sprite_SetObjectAt(Sprite* sprite, uint32_t index, int32_t id);
// {u min, v min, u max, v max} of the pixel rect, or of its border inset;
// zero without a texture.
void Sprite_GetOuterTexCoords(const Sprite* sprite, float out[4]);
void Sprite_GetInnerTexCoords(const Sprite* sprite, float out[4]);
// Texture coordinates (and with `upload` the device buffers) brought up to
// date; false when there is no texture and flag 8 does not allow that.
// Builds the geometry first (Sprite_BuildGeometryIfDirty).
bool Sprite_PrepareForRender(Sprite* sprite, bool upload);
// A sprite made from script arguments keeps only its rect and pivot until
// it is first drawn: then, while its geometry is marked for a rebuild and
// its mesh holds no vertices, the quad of its whole rect about the pivot
// is built. Geometry a script wrote or another object supplies is kept.
void Sprite_BuildGeometryIfDirty(Sprite* sprite);
// The pivot's offset from the rect's centre, in pixels.
void Sprite_PivotOffsetFromRect(Sprite* sprite);
// The generated texture coordinates brought up to date (no device upload)
// when the mesh is dirty, or with `force` in any case; a sprite whose
// coordinates its script wrote keeps them.
void SpriteShape_RebuildIfDirty(Sprite* sprite, bool force);
// Completes the sprite: its render data prepared as for drawing (no device
// upload); marks it completed, and ready when that succeeded. No options
// are defined yet: 0 is the only value.
void Sprite_Complete(Sprite* sprite, uint32_t options);
// Detaches the sprite from the object that supplied its geometry (owner,
// slot and flag cleared), drops its device buffers and gives it the
// rectangle of its rect again; completion must run anew.
void Sprite_ResetGeometry(Sprite* sprite);
// A copy of the source sprite (its geometry supplied by the source, which
// becomes its owner) over the atlas when one is given (0: the source's),
// with the atlas's render fields; null when the copy could not be made.
Sprite* Sprite_InstantiateFrom(Sprite* source, int32_t atlasId);
// The first live sprite of that name; null for none or an empty name.
Sprite* Sprite_FindByName(const char* name, size_t length);
// Bytes of the index buffer and the vertex buffers that exist.
uint64_t Sprite_GetGpuMemorySize(const Sprite* sprite);

inline constexpr float kSpriteAutomaticDetail = -1.0f;
inline constexpr uint8_t kSpritePhysicsAlphaTolerance = 200;
// Sets the sprite up over the texture: rect, pivot and pivot offset, pixels
// per unit (a non-positive value keeps the old one), extrude, border. Mesh
// type 1 over a texture whose pixels can be read gets the outline-fitted
// mesh (the quad when the trace yields none) and flag bit 6; otherwise the
// quad, with bit 6 the mesh type's low bit. Named references, when given,
// replace the render data's. With generatePhysicsShape the shapes are
// cleared and traced again from a readable texture. Ends with the change
// notification.
void Sprite_Initialize(Sprite* sprite, TextureBase* texture, const float rect[4], const float pivot[2],
                       float pixelsPerUnit, uint32_t extrude, int32_t meshType, const float border[4],
                       uint8_t outlineTolerance, bool generatePhysicsShape,
                       const LabeledArray<NamedObjectRef>* namedRefs);
// Shapes into out (cleared first): the mesh's boundary when outlineFromMesh
// is set, else the outlines of the texture's opaque pixels in units about
// the pivot. False when nothing could be traced.
bool Sprite_GeneratePhysicsShape(Sprite* sprite, float detail, uint8_t alphaTolerance, bool holeDetection,
                                 LabeledArray<LabeledArray<SpritePoint>>* out, int32_t extrude, bool useMesh);

// The packed atlas's render fields for the sprite into its draw data (both
// dirty bytes set). With `resolve`, an atlas reference that does not
// resolve is looked up by the sprite's key in the global registry first.
void Sprite_RefreshAtlasData(Sprite* sprite, bool resolve);
inline constexpr uint32_t kSpriteRefreshNoResolve = 1u << 2;
// Refreshes (resolving unless flag bit 2), then gives the sprite a tag when
// it has none.
void Sprite_RefreshAtlasDataAndTag(Sprite* sprite, uint32_t flags);

// The script form of a named record: both names as script strings stored
// through the write barrier.
struct NamedRecordScript {
    ScriptObject* name;
    ScriptObject* parentName;
    float position[3];
    float rotation[4];
    float length;
    int32_t parentId;
    uint32_t color;
};
static_assert(sizeof(NamedRecordScript) == 56);
void NamedRecord_ToScript(const SpriteBone* record, NamedRecordScript* out);

}  // namespace orrery
