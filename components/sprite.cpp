/*
 * Creates, fills, queries and destroys sprites and keeps their render data in step with rect,
 * pivot and texture. A creation path stores the inputs first, then either builds a mesh at once or
 * sets the dirty flags, and Sprite_PrepareForRender later builds what is lacking and refreshes
 * texture coordinates. Meshes come from a plain quad, from caller geometry or from a trace of the
 * texture, the last two through ReplaceMesh. Mesh blocks are shared between holders, so they are
 * made private before a write. Atlas data replaces the texture fields as a whole and marks the
 * mesh for another refresh.
 */
#include "components/sprite.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "core/memory/memory_label.h"
#include "gfx/texture_base.h"
#include "components/sprite_atlas.h"
#include "image/outline/alpha_outline.h"
#include "components/sprite_atlas_tag.h"
#include "objects/identity/change_notification.h"
#include "scripting/script_runtime_api.h"
#include "objects/identity/instance_id_map.h"
#include "objects/identity/object_lookup.h"
#include "serialize/cloning/object_cloning.h"
#include "objects/types/class_declaration.h"
#include "services/logging/log_report.h"

namespace orrery {

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(sizeof(Sprite) == 528);
static_assert(offsetof(Sprite, renderData) == 40);
#pragma GCC diagnostic pop

namespace {
// The low 24 bits of a table entry hold the link to the next free slot; the top 8 bits are kept
// when a slot is freed. Freeing a slot whose entry is 0x05000003 while the free head is 9 leaves
// 0x05000009.
constexpr uint32_t kSlotLinkMask = 0x00FFFFFFu;
}  // namespace

SpriteSlotTable* SpriteSlotTable_Get() {
    // Built on the first call and shared by the whole process. The language makes the
    // initialization run once even with several threads, but later changes to the table have no
    // lock here.
    static SpriteSlotTable table = [] {
        SpriteSlotTable t{};
        LabeledArray_Init(t.entries, kSpriteListLabel);
        return t;
    }();
    return &table;
}

ORRERY_ENGINE_CLASS(Sprite, ::orrery::RootClassDescriptor_Get(), 3080, kClassStored)

Sprite::Sprite(uint16_t label)
    : EngineObject(label),
      name{nullptr},
      rect{},
      offset{},
      border{},
      pixelsToUnits(kSpriteDefaultPixelsToUnits),
      pivot{},
      extrude(0),
      isPolygon(0),
      renderKey{},
      atlasRef(0),
      geometryDirty{0, 0},
      slotHandle(0),
      renderUpToDate(0),
      outlineFromMesh(0),
      atlasTag(0),
      geometryOwner(nullptr),
      geometrySlot(-1),
      geometryFlags(0),
      completionState(0),
      runtimeSpare(0),
      runtimeState{} {
    SpriteDrawData_Construct(&renderData, label);
    // The list is circular with this head as its sentinel: an empty list points to itself, so
    // linking a node needs no null checks.
    listeners.next = &listeners;
    listeners.prev = &listeners;
    LabeledArray_Init(tagNames, label);
    LabeledArray_Init(outlines, kSpriteListLabel);
    LabeledArray_Init(bones, kSpriteListLabel);
    LabeledArray_Init(extraRefs, kSpriteListLabel);
}

Sprite::~Sprite() {
    // Runs before the members are freed, so listeners told of the destruction can still read the
    // name, outlines and bones.
    Sprite_Destroy(this);
    RefString_Release(&name);
    OwningArray_Destroy(tagNames);
    // Each outline owns its points, so these go before the outer array that holds them.
    for (LabeledArray<SpritePoint>& outline : outlines) LabeledArray_FreeAndReset(outline);
    LabeledArray_FreeAndReset(outlines);
    OwningArray_Destroy(bones);
    LabeledArray_FreeAndReset(extraRefs);
}

void Sprite_Construct(void* memory, uint16_t label) { new (memory) Sprite(label); }

// Only allocates and constructs. The object is neither registered nor set up, which
// Sprite_CreateForScripts does in addition.
Sprite* Sprite_Create(uint16_t label) {
    void* memory = MemoryLabel_Allocate(sizeof(Sprite), 8, label, __FILE__, __LINE__);
    Sprite_Construct(memory, label);
    return static_cast<Sprite*>(memory);
}

Sprite* Sprite_CreateForScripts(uint16_t label) {
    void* memory = MemoryLabel_Allocate(sizeof(Sprite), 8, label, __FILE__, __LINE__);
    Sprite_Construct(memory, label);
    auto* sprite = static_cast<Sprite*>(memory);
    Object_RegisterNewInstance(sprite);
    EngineObject_SetUp(sprite);
    EngineObject_SetUpWithMode(sprite, kSpriteScriptSetUpMode);
    return sprite;
}

MemoryLabel g_spriteScriptLabel = kMemoryLabelNewDelete;
float g_spriteRenderGlobalFloat = 0.0f;

// The distance in pixels from the rect's centre to the pivot. The origin cancels out: with origin
// 10, size 64, pivot 0.25 and a centre of 0.5 this is (10 + 16) - (10 + 32) = -16.
void Sprite_PivotOffsetFromRect(Sprite* sprite) {
    for (int axis = 0; axis < 2; ++axis) {
        const float origin = sprite->rect[axis], size = sprite->rect[2 + axis];
        sprite->offset[axis] = (origin + sprite->pivot[axis] * size) - (origin + size * kSpritePivotCentre);
    }
}

Sprite* Sprite_CreateQuick(MemoryLabel label, const float rect[4], const float pivot[2], float pixelsPerUnit,
                           int32_t texture) {
    Sprite* sprite = Sprite_CreateForScripts(label);
    std::copy(pivot, pivot + 2, sprite->pivot);
    std::copy(rect, rect + 4, sprite->rect);
    // Needs the rect and pivot just copied in, as it derives the offset from both.
    Sprite_PivotOffsetFromRect(sprite);
    // A NaN fails the test too and keeps the default.
    if (pixelsPerUnit > 0.0f) sprite->pixelsToUnits = pixelsPerUnit;
    SpriteDrawData& data = sprite->renderData;
    data.mainTexture = texture;
    if (texture == 0)
        data.renderFlags |= kSpriteFlagBuildWithoutTexture;
    else
        data.renderFlags &= ~kSpriteFlagBuildWithoutTexture;
    data.renderFlags |= kSpriteFlagOutlineMesh;
    // Unsharing may put another block into the field, so the pointer is read only afterwards.
    // Without it the sub-mesh change would show in every sprite that holds the same block.
    SharedVertexData_Unshare(&data.meshBlock);
    SharedVertexData* mesh = data.meshBlock;
    // This extra reference keeps the block alive for the length of the change.
    SharedVertexData_AddRef(mesh);
    SharedVertexData_SetSingleSubMesh(mesh, 0, 0);
    SharedVertexData_Release(mesh);
    // CreateForScripts already ran this set-up on a sprite with default values; it runs again now
    // that the fields are filled.
    EngineObject_SetUpWithMode(sprite, kSpriteScriptSetUpMode);
    return sprite;
}

// Only stores the inputs. The offset and the quad are derived later by
// Sprite_BuildGeometryIfDirty, which the first dirty flag set at the end lets through.
void Sprite_InitFromArguments(Sprite* sprite, const SpriteScriptArguments* arguments,
                              const LabeledArray<NamedObjectRef>* namedRefs) {
    sprite->renderData.mainTexture = arguments->texture;
    std::copy(arguments->rect, arguments->rect + 4, sprite->rect);
    std::copy(arguments->pivot, arguments->pivot + 2, sprite->pivot);
    std::copy(arguments->border, arguments->border + 4, sprite->border);
    // As every creation path: 0, a negative value or NaN keeps the default
    // (the bounds and the physics shapes divide by it).
    if (arguments->pixelsToUnits > 0.0f) sprite->pixelsToUnits = arguments->pixelsToUnits;
    sprite->extrude = arguments->extrude;
    sprite->isPolygon = arguments->meshType == 1 ? 1 : 0;
    LabeledArray<NamedObjectRef>& refs = sprite->renderData.namedReferences;
    // Cleared first, so that null namedRefs leaves an empty list and not the previous one.
    OwningArray_Clear(refs);
    if (namedRefs != nullptr)
        OwningArray_AssignRange(refs, namedRefs->data, namedRefs->data + namedRefs->count);
    sprite->geometryDirty[0] = 1;
    sprite->geometryDirty[1] = 1;
}

// Links the node in front of the sentinel, that is at the tail, so listeners are told in the order
// they attached. The sprite stores only the pointer: the caller owns the node, and it must not be
// in a list already.
void SpriteListener_Attach(Sprite* sprite, SpriteListenerNode* node, SpriteListener* listener) {
    node->listener = listener;
    node->prev = sprite->listeners.prev;
    node->next = &sprite->listeners;
    sprite->listeners.prev->next = node;
    sprite->listeners.prev = node;
}

void Sprite_Destroy(Sprite* sprite) {
    SpriteListenerNode* head = &sprite->listeners;
    // The first pass tells every listener while the list is whole, the second unlinks. The next
    // link is read after the callback returns, so a listener must leave its node linked and alive
    // during the call.
    for (SpriteListenerNode* n = head->next; n != head; n = n->next) n->listener->OnSpriteDestroyed(sprite);
    for (SpriteListenerNode* n = head->next; n != head;) {
        // Saved before the node's links are cleared, or the walk would end at null.
        SpriteListenerNode* next = n->next;
        n->next = nullptr;
        n->prev = nullptr;
        n = next;
    }
    head->next = head;
    head->prev = head;
    SpriteDrawData_Destroy(&sprite->renderData);
    // Handle 0 means that the sprite has no slot.
    if (sprite->slotHandle != 0) {
        SpriteSlotTable* table = SpriteSlotTable_Get();
        const uint32_t handle = sprite->slotHandle;
        if (handle < table->entries.count) {
            // Pushes the slot on the free list: the entry takes the old head as its link and then
            // becomes the head itself.
            uint32_t& entry = table->entries[handle];
            entry = (entry & ~kSlotLinkMask) | (table->freeHead & kSlotLinkMask);
            table->freeHead = handle;
        }
        // With the handle cleared, a second call cannot put the same slot on the free list twice.
        sprite->slotHandle = 0;
    }
}

// ---- geometry and queries ----------------------------------------------------

namespace {

// Mesh indices are 16 bits wide. The checks refuse this count itself, so a mesh has at most 65535
// vertices and its highest index is 65534.
constexpr uint32_t kSpriteMaxVertices = 65536;

// The format must consume exactly two %lld values; the parameters widen whatever integers the
// callers pass. Text beyond 159 characters is cut off.
void LogSpriteError(const Sprite* sprite, const char* format, long long a, long long b) {
    char message[160];
    std::snprintf(message, sizeof message, format, a, b);
    LogReport_Simple(message, __FILE__, __LINE__, sprite->instanceId);
}

// Null when no texture is set, when the id resolves to nothing, or when the object found is not a
// texture.
TextureBase* SpriteTexture(const Sprite* sprite) {
    const int32_t id = sprite->renderData.mainTexture;
    return id != 0 ? dynamic_cast<TextureBase*>(ResolveInstanceId(&id)) : nullptr;
}

}  // namespace

void Sprite_ComputeLocalBounds(const Sprite* sprite, SpriteBounds* out, bool flipX, bool flipY,
                               bool symmetric) {
    const float ppu = sprite->pixelsToUnits;
    float offset[2] = {sprite->offset[0] / ppu, sprite->offset[1] / ppu};
    float half[2] = {0.5f, 0.5f};
    if (symmetric) {
        for (int a = 0; a < 2; ++a) {
            // Widens the box until it is centred on the pivot and still covers the sprite. Pivot
            // 0.25 gives 0.75, so the width of 2 units above spans -1.5 to 1.5, and flipping no
            // longer changes it.
            half[a] = std::fabs(sprite->pivot[a] - 0.5f) + 0.5f;
            offset[a] = 0.0f;
        }
    }
    const bool flip[2] = {flipX, flipY};
    for (int a = 0; a < 2; ++a) {
        const float size = sprite->rect[2 + a] / ppu;
        float hi = size * half[a] - offset[a], lo = -size * half[a] - offset[a];
        // Mirroring about the pivot swaps the ends and their signs: -0.5 to 1.5 becomes -1.5 to
        // 0.5. The old hi is kept because it is overwritten before lo needs it.
        if (flip[a]) {
            const float h = hi;
            hi = -lo;
            lo = -h;
        }
        out->center[a] = (hi + lo) * 0.5f;
        out->extent[a] = (hi - lo) * 0.5f;
    }
    out->center[2] = 0.0f;
    out->extent[2] = 0.0f;
}

// Both checks come before the first write to out, so a false return leaves the caller's array as
// it was.
bool Sprite_GetPhysicsShape(const Sprite* sprite, LabeledArray<SpritePoint>* out, int32_t index) {
    const uint64_t count = sprite->outlines.count;
    // A negative index from a script is as much out of range as one past the end.
    if (index < 0 || static_cast<uint64_t>(index) >= count) {
        LogSpriteError(sprite, "Physics shape index %lld is out of range (%lld shapes)", index,
                       static_cast<long long>(count));
        return false;
    }
    const LabeledArray<SpritePoint>& shape = sprite->outlines.data[index];
    if (shape.count < 3) {
        LogSpriteError(sprite, "Physics shape %lld has %lld points; at least 3 are needed", index,
                       static_cast<long long>(shape.count));
        return false;
    }
    const float px = sprite->rect[2] * sprite->pivot[0], py = sprite->rect[3] * sprite->pivot[1];
    const float s = 1.0f / sprite->pixelsToUnits;
    // Storage grows only when it is too small, so a caller can pass the same array for one shape
    // after another.
    if (out->Capacity() < shape.count) LabeledArray_Reserve(*out, shape.count, true);
    out->count = shape.count;
    for (uint64_t i = 0; i < shape.count; ++i)
        out->data[i] = {(shape.data[i].x - px) * s, (shape.data[i].y - py) * s};
    return true;
}

// Replaces a path that already exists; it never adds one. Points come in pixels from the rect's
// corner and are stored in units about the pivot: x = 64 in a rect 64 wide with pivot 0.5 and 100
// pixels per unit becomes (64 - 32) / 100 = 0.32. A count of 0 empties the path, and points may
// then be null.
void Sprite_StoreOutlinePath(Sprite* sprite, const SpritePoint* points, int64_t count, int64_t index) {
    const uint64_t paths = sprite->outlines.count;
    if (index < 0 || static_cast<uint64_t>(index) >= paths) {
        LogSpriteError(sprite, "Outline path index %lld is out of range (%lld paths)", index,
                       static_cast<long long>(paths));
        return;
    }
    if (count < 0 || (count > 0 && points == nullptr)) {
        LogSpriteError(sprite, "Outline path %lld was given %lld points", index, count);
        return;
    }
    const float px = sprite->rect[2] * sprite->pivot[0], py = sprite->rect[3] * sprite->pivot[1];
    const float s = 1.0f / sprite->pixelsToUnits;
    LabeledArray<SpritePoint>& path = sprite->outlines.data[index];
    const auto n = static_cast<uint64_t>(count);
    if (path.Capacity() < n) LabeledArray_Reserve(path, n, true);
    path.count = n;
    for (uint64_t i = 0; i < n; ++i) path.data[i] = {(points[i].x - px) * s, (points[i].y - py) * s};
    ChangeNotify_Fire(sprite);
}

bool Sprite_AddObject(Sprite* sprite, int32_t id) {
    LabeledArray<int32_t>& list = sprite->extraRefs;
    // The list holds an id once at most. A duplicate returns false and fires no change notice.
    if (std::find(list.begin(), list.end(), id) != list.end()) return false;
    *LabeledArray_EmplaceBack(list) = id;
    ChangeNotify_Fire(sprite);
    return true;
}

bool Sprite_RemoveObjectAt(Sprite* sprite, uint32_t index) {
    LabeledArray<int32_t>& list = sprite->extraRefs;
    if (index >= list.count) return false;
    // Closes the gap and keeps the order; the ranges overlap, which memcpy would not allow.
    // Removing index 1 of three moves one id, removing the last moves none.
    std::memmove(list.data + index, list.data + index + 1, (list.count - index - 1) * sizeof(int32_t));
    --list.count;
    ChangeNotify_Fire(sprite);
    return true;
}

bool Sprite_SetObjectAt(Sprite* sprite, uint32_t index, int32_t id) {
    LabeledArray<int32_t>& list = sprite->extraRefs;
    if (index >= list.count) return false;
    // The search includes the slot being set, so writing the id it already holds also returns
    // false and notifies nobody.
    if (std::find(list.begin(), list.end(), id) != list.end()) return false;
    list.data[index] = id;
    ChangeNotify_Fire(sprite);
    return true;
}

namespace {
// The mesh becomes the n pixel vertices and m 16-bit indices; texture
// coordinates map through the secondary offset, or the pivot offset when
// that is (0, 0).
void ReplaceMesh(Sprite* sprite, const SpritePoint* vertices, uint32_t n, const uint16_t* triangles,
                 uint32_t m) {
    SpriteDrawData& d = sprite->renderData;
    const float* o =
        (d.secondaryOffset[0] != 0.0f || d.secondaryOffset[1] != 0.0f) ? d.secondaryOffset : sprite->offset;
    const float ppu = sprite->pixelsToUnits;
    d.texCoordMapping[0] = ppu;
    // The bias is the pivot's pixel in the texture when o is the pivot offset: rect x 10, width 64
    // and pivot 0.25 give 10 + 32 - 16 = 26, the same as 10 + 64 * 0.25.
    d.texCoordMapping[1] = sprite->rect[0] + 0.5f * sprite->rect[2] + o[0];
    d.texCoordMapping[2] = ppu;
    d.texCoordMapping[3] = sprite->rect[1] + 0.5f * sprite->rect[3] + o[1];
    const float size[2] = {sprite->rect[2], sprite->rect[3]};
    SpriteDrawData_SetPositions(&d, reinterpret_cast<const float*>(vertices), n, size, sprite->pivot, ppu);
    SharedVertexData* block = d.meshBlock;  // private after SetPositions
    LabeledArray<uint8_t>& indices = block->indexBuffer.bytes;
    // Widened before the multiplication, since twice a large 32-bit count would wrap.
    const uint64_t bytes = uint64_t{m} * 2;
    if (indices.Capacity() < bytes) LabeledArray_Reserve(indices, bytes, true);
    indices.count = bytes;
    if (bytes) std::memcpy(indices.data, triangles, bytes);
    block->indexBuffer.is32Bit = 0;
    // A block without sub-meshes gets one, because the index count is stored in the first record.
    if (block->subMeshes.count == 0) {
        SubMeshRecord record{};
        record.vertexCount = n;
        LabeledArray_PushBack56A4(block->subMeshes, record);
    }
    block->subMeshes[0].indexCount = m;
    d.uploadNeeded = 1;
    d.renderFlags |= kSpriteFlagOutlineMesh;
}
}  // namespace

// Every check runs before ReplaceMesh, so a refused mesh leaves the sprite's geometry untouched.
// Vertices are pixels from the rect's corner. Zero indices pass, as 0 is a multiple of 3.
bool Sprite_OverrideGeometry(Sprite* sprite, const SpritePoint* vertices, uint32_t n,
                             const uint16_t* triangles, uint32_t m) {
    if (n >= kSpriteMaxVertices) {
        LogSpriteError(sprite, "Too many vertices: %lld (at most %lld)", n, kSpriteMaxVertices - 1);
        return false;
    }
    if (m % 3 != 0) {
        LogSpriteError(sprite, "Triangle index count %lld is not a multiple of %lld", m, 3);
        return false;
    }
    for (uint32_t i = 0; i < m; ++i)
        if (triangles[i] >= n) {
            LogSpriteError(sprite, "Triangle index %lld is not below the vertex count %lld", triangles[i], n);
            return false;
        }
    for (uint32_t i = 0; i < n; ++i) {
        const SpritePoint& v = vertices[i];
        // Written as a negated range test so that a NaN coordinate, for which each comparison is
        // false, is refused as well.
        if (!(v.x >= 0.0f && v.x <= sprite->rect[2] && v.y >= 0.0f && v.y <= sprite->rect[3])) {
            LogSpriteError(sprite, "Vertex %lld lies outside the sprite's rect (of %lld vertices)", i, n);
            return false;
        }
    }
    ReplaceMesh(sprite, vertices, n, triangles, m);
    return true;
}

namespace {
// The texel size times the coordinate scale; false (out zeroed) without a
// texture.
bool TexelScale(const Sprite* sprite, float out[4], float* su, float* sv) {
    const TextureBase* texture = SpriteTexture(sprite);
    if (texture == nullptr) {
        // Callers return straight away on false, so these zeros are their result; su and sv stay
        // unset.
        std::memset(out, 0, 4 * sizeof(float));
        return false;
    }
    *su = texture->texelSize[0] * sprite->renderData.texCoordScale;
    *sv = texture->texelSize[1] * sprite->renderData.texCoordScale;
    return true;
}
}  // namespace

// The edges of the pixel rect as left, bottom, right, top. For x 32 and width 64 in a texture 256
// wide with coordinate scale 1, left is 32 / 256 = 0.125 and right is 96 / 256 = 0.375.
void Sprite_GetOuterTexCoords(const Sprite* sprite, float out[4]) {
    float su, sv;
    if (!TexelScale(sprite, out, &su, &sv)) return;
    const float* r = sprite->renderData.pixelRect;
    out[0] = r[0] * su;
    out[1] = r[1] * sv;
    out[2] = (r[0] + r[2]) * su;
    out[3] = (r[1] + r[3]) * sv;
}

void Sprite_GetInnerTexCoords(const Sprite* sprite, float out[4]) {
    float su, sv;
    if (!TexelScale(sprite, out, &su, &sv)) return;
    const SpriteDrawData& d = sprite->renderData;
    const float* r = d.pixelRect;
    const float* b = sprite->border;  // left, bottom, right, top
    // Borders are measured from the full rect, while pixelRect may be a trimmed part of it. A left
    // border of 8 with 3 pixels trimmed there reaches only 5 pixels into the trimmed rect.
    out[0] = (r[0] + b[0] - d.rectOffset[0]) * su;
    out[1] = (r[1] + b[1] - d.rectOffset[1]) * sv;
    // The trim on the far side has to be derived: a full width of 64 with offset 3 and trimmed
    // width 56 leaves 64 - 59 = 5 trimmed on the right, so a border of 8 moves the edge in by 3.
    out[2] = (r[0] + r[2] - (b[2] - (sprite->rect[2] - (d.rectOffset[0] + r[2])))) * su;
    out[3] = (r[1] + r[3] - (b[3] - (sprite->rect[3] - (d.rectOffset[1] + r[3])))) * sv;
}

void Sprite_BuildGeometryIfDirty(Sprite* sprite) {
    SpriteDrawData& d = sprite->renderData;
    // Geometry taken from an owner is never replaced by a quad here.
    if (sprite->geometryDirty[0] == 0 || (sprite->geometryFlags & kSpriteGeometryFromOwner) != 0) return;
    // A mesh that already has vertices is kept, and the dirty flag then stays set.
    if (d.meshBlock != nullptr && d.meshBlock->vertexCount != 0) return;
    Sprite_PivotOffsetFromRect(sprite);
    SpriteDrawData_BuildQuad(&d, sprite->rect, sprite->offset, sprite->pixelsToUnits);
    sprite->geometryDirty[0] = 0;
}

bool Sprite_PrepareForRender(Sprite* sprite, bool upload) {
    Sprite_BuildGeometryIfDirty(sprite);
    SpriteDrawData& d = sprite->renderData;
    // Without a texture a sprite counts as ready only if it was flagged to build without one. The
    // quad above is built in either case.
    const bool ready =
        SpriteTexture(sprite) != nullptr || (d.renderFlags & kSpriteFlagBuildWithoutTexture) != 0;
    if (!ready) return false;
    if (!(sprite->renderUpToDate != 0 && d.meshDirty == 0 && d.uploadNeeded == 0)) {
        SpriteDrawData_UpdateTexCoords(&d, sprite->pivot, sprite->rect);
        if (upload) SpriteDrawData_Upload(&d);
    }
    // The mark is good for one call: unless it is set again, the next call refreshes the
    // coordinates even when nothing is dirty. The early return for a sprite that is not ready
    // leaves it alone.
    sprite->renderUpToDate = 0;
    return true;
}

void SpriteShape_RebuildIfDirty(Sprite* sprite, bool force) {
    if (force) sprite->renderData.meshDirty = 1;
    // Passes no upload, so the GPU buffers wait for a call that asks for it.
    if (sprite->renderData.meshDirty != 0) Sprite_PrepareForRender(sprite, false);
}

void Sprite_Complete(Sprite* sprite, uint32_t options) {
    (void)options;
    const bool prepared = Sprite_PrepareForRender(sprite, false);
    // Completed is set whatever the outcome; only the ready bit follows the result, and it is
    // taken back when a sprite that was ready has lost its texture.
    sprite->completionState |= kSpriteStateCompleted;
    if (prepared)
        sprite->completionState |= kSpriteStateReady;
    else
        sprite->completionState &= ~kSpriteStateReady;
}

void Sprite_ResetGeometry(Sprite* sprite) {
    // The owner link goes first: while this flag is set, Sprite_BuildGeometryIfDirty refuses to
    // build geometry for the sprite.
    sprite->geometryFlags &= ~kSpriteGeometryFromOwner;
    sprite->geometrySlot = -1;
    sprite->geometryOwner = nullptr;
    SpriteDrawData& d = sprite->renderData;
    SpriteDrawData_ResetBuffers(&d);
    SpriteDrawData_BuildQuad(&d, sprite->rect, sprite->offset, sprite->pixelsToUnits);
    sprite->geometryDirty[0] = sprite->geometryDirty[1] = 1;
    sprite->completionState = 0;
}

Sprite* Sprite_InstantiateFrom(Sprite* source, int32_t atlasId) {
    if (source == nullptr) return nullptr;
    auto* copy = dynamic_cast<Sprite*>(ObjectGraph_Instantiate(source));
    if (copy == nullptr) return nullptr;
    // Set before the refresh, which looks the atlas up through this id. An atlasId of 0 keeps the
    // reference that came with the clone.
    if (atlasId != 0) copy->atlasRef = atlasId;
    Sprite_RefreshAtlasData(copy, true);
    copy->geometryOwner = source;
    // From here on the copy builds no quad of its own, until Sprite_ResetGeometry cuts the link.
    copy->geometryFlags |= kSpriteGeometryFromOwner;
    return copy;
}

// The name is given by length and needs no terminator; a null or empty one finds nothing. When
// several sprites share a name, the first in the order of the query wins.
Sprite* Sprite_FindByName(const char* name, size_t length) {
    if (name == nullptr || length == 0) return nullptr;
    LabeledArray<EngineObject*> sprites;
    LabeledArray_Init(sprites, kMemoryLabelTemp);
    Object_ListQuery(Sprite_Class(), kObjectListAll, 0, 1, &sprites);
    Sprite* found = nullptr;
    for (EngineObject* object : sprites) {
        auto* sprite = static_cast<Sprite*>(object);
        const char* text = sprite->name.chars;
        if (text != nullptr && std::strlen(text) == length && std::memcmp(text, name, length) == 0) {
            found = sprite;
            break;
        }
    }
    // The temporary list holds only pointers, so freeing it leaves the found sprite valid.
    LabeledArray_FreeAndReset(sprites);
    return found;
}

uint64_t Sprite_GetGpuMemorySize(const Sprite* sprite) {
    const SpriteDrawData& d = sprite->renderData;
    // Byte counts are added only for buffers that exist; a size left beside a null handle does not
    // count.
    uint64_t total = d.indexBuffer.IsNull() ? 0 : d.indexBufferBytes;
    for (int s = 0; s < kVertexStreamCount; ++s)
        if (!d.vertexBuffers[s].IsNull()) total += d.vertexBufferBytes[s];
    return total;
}

namespace {

const OutlineTexture* ReadableTexture(const TextureBase* texture) {
    // A null texture gives null as well, which Sprite_Initialize relies on when it is called
    // without one.
    return dynamic_cast<const OutlineTexture*>(texture);
}

void IntRect(const float rect[4], int32_t out[4]) {
    // Fractions are dropped toward zero, so 10.9 becomes 10.
    for (int i = 0; i < 4; ++i) out[i] = static_cast<int32_t>(rect[i]);
}

// Frees the points of each shape but keeps the outer storage, so that later appends can use it
// again.
void ClearShapes(LabeledArray<LabeledArray<SpritePoint>>* shapes) {
    for (LabeledArray<SpritePoint>& shape : *shapes) LabeledArray_FreeAndReset(shape);
    shapes->count = 0;
}

void AppendShape(LabeledArray<LabeledArray<SpritePoint>>* shapes, const std::vector<OutlinePoint>& points,
                 float scale) {
    LabeledArrayOfArrays_Resize(*shapes, shapes->count + 1);
    // Taken after the resize, which may move the outer array and leave an earlier reference
    // dangling.
    LabeledArray<SpritePoint>& shape = shapes->data[shapes->count - 1];
    LabeledArray_Resize(shape, points.size(), true);
    for (size_t i = 0; i < points.size(); ++i) shape.data[i] = {points[i].x * scale, points[i].y * scale};
}

// The outline-fitted mesh of the texture's opaque pixels; false when the
// trace yields no triangles.
bool BuildOutlineMesh(Sprite* sprite, const OutlineTexture& texture, uint8_t tolerance) {
    int32_t rect[4];
    IntRect(sprite->rect, rect);
    SpriteOutlineMesh mesh;
    std::vector<Outline> outlines;
    const float ppu = sprite->pixelsToUnits;
    // All conditions are tested before ReplaceMesh, so on false the caller still has its old mesh
    // and can fall back to a quad. The vertex limit is the one that 16-bit indices need.
    if (!Sprite_GenerateOutlineFromTexture(texture, ppu, rect, sprite->pivot, kSpriteAutomaticDetail,
                                           tolerance, false, &outlines, &mesh) ||
        mesh.indexCount <= 0 || mesh.vertexCount <= 0 ||
        mesh.vertexCount >= static_cast<int32_t>(kSpriteMaxVertices))
        return false;
    // The mesh comes in units about the pivot; the rect-local pixels the
    // position writer takes are rebuilt from it.
    std::vector<SpritePoint> pixels(static_cast<size_t>(mesh.vertexCount));
    // Positions are three floats per vertex, of which z is skipped. An x of -0.32 at 100 pixels
    // per unit, in a rect 64 wide with pivot 0.5, gives -32 + 32 = 0, the left edge.
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = {mesh.positions[3 * i] * ppu + sprite->rect[2] * sprite->pivot[0],
                     mesh.positions[3 * i + 1] * ppu + sprite->rect[3] * sprite->pivot[1]};
    ReplaceMesh(sprite, pixels.data(), static_cast<uint32_t>(pixels.size()), mesh.indices.data(),
                static_cast<uint32_t>(mesh.indexCount));
    return true;
}

}  // namespace

void Sprite_Initialize(Sprite* sprite, TextureBase* texture, const float rect[4], const float pivot[2],
                       float pixelsPerUnit, uint32_t extrude, int32_t meshType, const float border[4],
                       uint8_t outlineTolerance, bool generatePhysicsShape,
                       const LabeledArray<NamedObjectRef>* namedRefs) {
    std::copy(rect, rect + 4, sprite->rect);
    std::copy(pivot, pivot + 2, sprite->pivot);
    // Rect, pivot, offset and scale have to be in place before any mesh is built, because both the
    // quad and the outline mesh are derived from them.
    sprite->offset[0] = rect[2] * (pivot[0] - 0.5f);
    sprite->offset[1] = rect[3] * (pivot[1] - 0.5f);
    if (pixelsPerUnit > 0.0f) sprite->pixelsToUnits = pixelsPerUnit;
    sprite->extrude = extrude;
    std::copy(border, border + 4, sprite->border);
    SpriteDrawData& d = sprite->renderData;
    d.mainTexture = texture != nullptr ? texture->instanceId : 0;
    sprite->outlineFromMesh = 0;
    sprite->isPolygon = meshType == 1 ? 1 : 0;
    const OutlineTexture* readable = ReadableTexture(texture);
    bool fitted = false;
    // The trace needs a texture it can read and a rect without negative sizes; everything else
    // gets the quad below.
    if (meshType == 1 && rect[2] >= 0.0f && rect[3] >= 0.0f && readable != nullptr) {
        SharedVertexData_Unshare(&d.meshBlock);
        fitted = BuildOutlineMesh(sprite, *readable, outlineTolerance);
        if (!fitted) {
            // Records of the earlier mesh are dropped, so that none of them describes the quad
            // that takes its place.
            d.meshBlock->subMeshes.count = 0;
            SpriteDrawData_BuildQuad(&d, sprite->rect, sprite->offset, sprite->pixelsToUnits);
        }
        d.meshDirty = 1;
        d.uploadNeeded = 1;
        d.renderFlags |= kSpriteFlagOutlineMesh;
    } else {
        SpriteDrawData_BuildQuad(&d, sprite->rect, sprite->offset, sprite->pixelsToUnits);
        // The outline flag follows the requested type, not the result: type 1 without a readable
        // texture gets a quad and still carries the flag.
        d.renderFlags =
            (d.renderFlags & ~kSpriteFlagOutlineMesh) | ((meshType & 1) != 0 ? kSpriteFlagOutlineMesh : 0);
    }
    // The pixel rect starts as the full rect, which makes both offsets 0, meaning nothing is
    // trimmed. Atlas data may replace them later.
    std::copy(rect, rect + 4, d.pixelRect);
    d.rectOffset[0] = d.pixelRect[0] - rect[0];
    d.rectOffset[1] = d.pixelRect[1] - rect[1];
    // Null keeps the references the sprite already has, whereas Sprite_InitFromArguments empties
    // the list.
    if (namedRefs != nullptr)
        OwningArray_AssignRange(d.namedReferences, namedRefs->data, namedRefs->data + namedRefs->count);
    // This comes late because the generator reads the texture id, rect, pivot and scale from the
    // sprite. Old shapes go even when the texture cannot be read, and a failed trace leaves none.
    if (generatePhysicsShape) {
        ClearShapes(&sprite->outlines);
        if (readable != nullptr)
            Sprite_GeneratePhysicsShape(sprite, 0.0f, kSpritePhysicsAlphaTolerance, true, &sprite->outlines,
                                        -1, false);
    }
    ChangeNotify_Fire(sprite);
}

bool Sprite_GeneratePhysicsShape(Sprite* sprite, float detail, uint8_t alphaTolerance, bool holeDetection,
                                 LabeledArray<LabeledArray<SpritePoint>>* out, int32_t extrude,
                                 bool useMesh) {
    (void)extrude;  // the tracer grows no border of its own
    (void)useMesh;
    // Cleared before any check, so a false return leaves out empty.
    ClearShapes(out);
    if (sprite->outlineFromMesh != 0) {
        const SharedVertexData* block = sprite->renderData.meshBlock;
        const LabeledArray<uint8_t>& bytes = block->indexBuffer.bytes;
        // The boundary walk reads 16-bit indices, so a 32-bit or empty index buffer cannot be
        // used. Half the byte count is the number of indices.
        if (block->indexBuffer.is32Bit != 0 || bytes.count == 0) return false;
        uint32_t stride = 0;
        const uint8_t* positions =
            SharedVertexData_ChannelBase(const_cast<SharedVertexData*>(block), 0, &stride);
        std::vector<OutlinePoint> points;
        if (positions == nullptr || !MeshBoundary_ToOutline(reinterpret_cast<const uint16_t*>(bytes.data),
                                                            static_cast<int32_t>(bytes.count / 2), positions,
                                                            static_cast<int32_t>(block->vertexCount),
                                                            static_cast<int32_t>(stride), &points))
            return false;
        // The mesh boundary gives one shape, whose points are taken over unscaled.
        AppendShape(out, points, 1.0f);
        return true;
    }
    const OutlineTexture* texture = ReadableTexture(SpriteTexture(sprite));
    if (texture == nullptr) return false;
    int32_t rect[4];
    IntRect(sprite->rect, rect);
    std::vector<Outline> outlines;
    if (!Sprite_GenerateOutlineFromTexture(*texture, sprite->pixelsToUnits, rect, sprite->pivot, detail,
                                           alphaTolerance, holeDetection, &outlines, nullptr))
        return false;
    // Traced points are divided by the pixels per unit: at 100, a coordinate of 50 is stored as
    // 0.5.
    const float scale = 1.0f / sprite->pixelsToUnits;
    for (const Outline& outline : outlines) AppendShape(out, outline.points, scale);
    return true;
}

void Sprite_RefreshAtlasData(Sprite* sprite, bool resolve) {
    auto resolveAtlas = [sprite] {
        return sprite->atlasRef != 0 ? dynamic_cast<SpriteAtlas*>(ResolveInstanceId(&sprite->atlasRef))
                                     : nullptr;
    };
    SpriteAtlas* atlas = resolveAtlas();
    // The render key is the second way to an atlas, tried only when the stored id gives none. A
    // hit is stored in atlasRef, so the next refresh finds it by id.
    if (resolve && atlas == nullptr && SpriteKey_IsSet(sprite->renderKey)) {
        atlas = SpriteAtlasRegistry_Find(SpriteAtlasRegistry_Global(), sprite->renderKey);
        if (atlas != nullptr) sprite->atlasRef = atlas->instanceId;
    }
    const SpriteAtlasEntry* entry = SpriteAtlas_FindEntry(atlas, sprite);
    // Without an entry for this sprite its texture, rects and mesh marks all stay as they were.
    if (entry == nullptr) return;
    SpriteDrawData& d = sprite->renderData;
    d.mainTexture = entry->mainTexture;
    d.secondTexture = entry->secondTexture;
    std::copy(entry->pixelRect, entry->pixelRect + 4, d.pixelRect);
    std::copy(entry->rectOffset, entry->rectOffset + 2, d.rectOffset);
    std::copy(entry->secondaryOffset, entry->secondaryOffset + 2, d.secondaryOffset);
    std::copy(entry->texCoordMapping, entry->texCoordMapping + 4, d.texCoordMapping);
    d.texCoordScale = entry->texCoordScale;
    // The flags are replaced and not merged, so bits set by a creation path last only if the entry
    // has them too.
    d.renderFlags = entry->renderFlags;
    OwningArray_AssignRange(d.namedReferences, entry->namedReferences.data,
                            entry->namedReferences.data + entry->namedReferences.count);
    // Both marks make the next Sprite_PrepareForRender recompute the texture coordinates, and
    // upload them if asked to.
    d.meshDirty = 1;
    d.uploadNeeded = 1;
}

void Sprite_RefreshAtlasDataAndTag(Sprite* sprite, uint32_t flags) {
    Sprite_RefreshAtlasData(sprite, (flags & kSpriteRefreshNoResolve) == 0);
    // A tag of 0 means none yet. It is drawn once, whether or not an atlas entry was found, and
    // later refreshes keep it.
    if (sprite->atlasTag == 0) sprite->atlasTag = SpriteAtlasTag_Next(SpriteAtlasTagService_Global());
}

void NamedRecord_ToScript(const SpriteBone* record, NamedRecordScript* out) {
    // The strings are new managed objects, so their references are stored through the write
    // barrier for the collector to see them; the plain numbers below need none.
    GcWriteBarrier(nullptr, &out->name, ScriptRuntimeApi_NewStringCStr(ShortString_CStr(record->name)));
    GcWriteBarrier(nullptr, &out->parentName,
                   ScriptRuntimeApi_NewStringCStr(ShortString_CStr(record->parentName)));
    std::copy(record->position, record->position + 3, out->position);
    std::copy(record->rotation, record->rotation + 4, out->rotation);
    out->length = record->length;
    out->parentId = record->parentId;
    out->color = record->color;
}

}  // namespace orrery
