/*
 * Keeps one process-wide list of markers and draws them as small textured fans that darken with
 * distance. An activated component takes an entry id and pushes its owner's transform, colour,
 * size and layer into that entry; later changes go the same way. MarkerList_Draw refreshes the
 * positions, culls, copies the remaining entries into fixed-size chunks and has the vertices
 * written from those copies. Holders keep ids and not pointers, because erasing an entry shifts
 * the ones after it.
 */
#include "render/overlay/marker_component.h"

#include "objects/types/class_declaration.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "core/memory/memory_label.h"
#include "core/numeric/numeric_conversions.h"
#include "gfx/device/graphics_device.h"
#include "math/transform_component.h"
#include "math/transform_ops.h"
#include "objects/identity/instance_id_map.h"
#include "render/camera/camera.h"
#include "render/transfers/light_value_transfers.h"
#include "render/loop/render_loop_context.h"
#include "serialize/transfer/base_component_transfer.h"
#include "serialize/transfer/transfer.h"
#include "serialize/transfer/value_type_transfer.h"
#include "core/graphics_settings.h"
#include "gfx/render_settings.h"

namespace orrery {

// Either hook may be unset: without the class range MarkerList_RetargetTransforms skips lights,
// and without markerEntry it treats a light as having no marker.
ORRERY_HOOK_SLOT(MarkerLightHooks, g_markerLightHooks, MarkerLight,
                 ORRERY_HOOK_FIELD(MarkerLightHooks, markerEntry),
                 ORRERY_HOOK_FIELD(MarkerLightHooks, lightClassRange))

namespace {

constexpr const char* kPackedColorTypeName = "ColorRGBA";
constexpr const char* kPackedColorChildName = "rgba";
// Channel scale per whole size of distance beyond twice the size.
constexpr float kMarkerFadeConstant = -0.05f;

// The packed colour as a versioned struct of one 32-bit word.
void PackedColorNodes(SchemaTreeWriter* w, const void* value, const char* name, uint32_t flags) {
    Stream_BeginNode(w, name, kPackedColorTypeName, value, flags);
    SchemaTreeWriter_Current(w).version = kMarkerColorVersion;
    SchemaTree_ValueNode(w, kPackedColorChildName, uint32_t{0}, 0);
    Stream_EndNode(w);
}
void ReadPackedColor(void* value, CheckedFieldReader* r) {
    r->treeCursor->expectedVersion = kMarkerColorVersion;
    CheckedFieldReader_ReadValue(r, kPackedColorChildName, static_cast<uint32_t*>(value));
}
// The schema and checked paths wrap the colour in a struct carrying kMarkerColorVersion, and both
// must use the same version. The binary paths move the bare 32-bit word with no version beside it.
struct PackedColorCodec {
    static void Schema(SchemaTreeWriter* w, const uint32_t& c, const char* name, uint32_t flags) {
        PackedColorNodes(w, &c, name, flags);
    }
    static void Checked(CheckedFieldReader* r, uint32_t* c, const char* name) {
        CheckedFieldReader_ReadNamedStruct(r, name, kPackedColorTypeName, c, ReadPackedColor);
    }
    static void Read(BinaryStreamReader* r, uint32_t* c) { BinaryStreamReader_Read(r, c); }
    static void Write(BinaryStreamWriter* w, const uint32_t& c) { BinaryStreamWriter_Write(w, c); }
};

// All four transfer directions run through this one template, so they cannot disagree on the
// fields. The order of the calls is the order in the binary stream: base data, colour, size.
// Reordering them would make existing binary data read wrongly.
template <class T>
void MarkerComponent_Transfer(MarkerComponent& c, T& t) {
    BaseComponent_Transfer(c, t);
    t.template With<PackedColorCodec>("color", c.color);
    t.Field("size", c.size);
}

MarkerEntry* Find(MarkerList* list, uint32_t id) {
    return const_cast<MarkerEntry*>(MarkerList_Find(list, id));
}

void SetMarkerBit(TransformComponent* target, uint32_t kind, bool on) {
    // The kind check keeps the index into kMarkerBitTable below 2. A missing target or tree is
    // ignored, which lets MarkerList_Set pass a null old or new target.
    if (target == nullptr || target->transform.tree == nullptr || kind >= 2) return;
    TransformTree* tree = target->transform.tree;
    // Pending work on the tree is finished first, so the read-modify-write of the mask word below
    // does not overlap it.
    TransformTree_CompletePendingFence(tree);
    if (tree->systemMasks == nullptr) return;
    uint32_t& word = tree->systemMasks[target->transform.index];
    word = on ? word | kMarkerBitTable[kind] : word & ~kMarkerBitTable[kind];
}

// The transform's world position (its tree settled first), the origin
// without one.
Float4 WorldPosition(TransformComponent* t) {
    Float4 p{0, 0, 0, 1};
    Transform_GetWorldPosition(t, &p.x);
    return p;
}

// Multiplies a point by a column-major matrix: m[12] to m[14] hold the translation, and the
// point's fourth component is taken as 1.
void Transform(const float m[16], const float p[3], float out[3]) {
    for (int r = 0; r < 3; ++r) out[r] = m[r] * p[0] + m[4 + r] * p[1] + m[8 + r] * p[2] + m[12 + r];
}

uint32_t FadedLinearColor(const MarkerEntry& e) {
    const float distance =
        std::sqrt(e.viewPosition[0] * e.viewPosition[0] + e.viewPosition[1] * e.viewPosition[1] +
                  e.viewPosition[2] * e.viewPosition[2]);
    float factor = 1.0f;
    // The fade goes in whole steps of size. At size 2 and distance 10 the factor is floor(5) *
    // -0.05 + 1 = 0.75, so a red of 200 becomes 150 before any colour space change. Up to twice
    // the size there is no fade, and at 20 sizes the factor reaches 0. The size check also keeps a
    // zero size from dividing.
    if (distance > 2.0f * e.size && e.size > 0.0f)
        factor = std::floor(distance / e.size) * kMarkerFadeConstant + 1.0f;
    ColorRGBAf c{};
    float* channels = &c.r;
    for (int i = 0; i < 4; ++i) {
        // Channel i sits in bits 8 * i and up, so red is the lowest byte. Alpha, the fourth, is
        // not faded, and the conversion to linear below leaves it alone too.
        const float byte = static_cast<float>((e.color >> (8 * i)) & 0xFFu) / 255.0f;
        channels[i] = i < 3 ? byte * factor : byte;
    }
    if (GlobalColorSpace() == kColorSpaceLinear)
        for (int i = 0; i < 3; ++i) channels[i] = Srgb_ToLinear(channels[i]);
    ColorRGBA32 bytes{};
    Color_ToBytesClamped(&bytes, &c);
    uint32_t packed = 0;
    std::memcpy(&packed, &bytes, 4);
    return packed;
}

// Seven triangles fanned around the centre; the rim points lie on the edge
// of the unit texture square.
constexpr float kRim[8][2] = {{1.0f, 0.5f}, {1.0f, 1.0f}, {0.5f, 1.0f}, {0.0f, 1.0f},
                              {0.0f, 0.5f}, {0.0f, 0.0f}, {0.5f, 0.0f}, {1.0f, 0.0f}};

// A marker's shape: its centre, its two unit axes and half its size.
struct MarkerShape {
    float centre[3];
    // These default axes are the ones MarkerShape_BuildViewSpace keeps, and what a billboard falls
    // back to when the camera is exactly at the marker.
    float right[3] = {1, 0, 0};
    float up[3] = {0, 1, 0};
    float half;
};

// In world space around the position, facing the camera position (stereo,
// where the screen axes of one eye would not suit the other).
MarkerShape MarkerShape_BuildBillboard(const float position[3], const float cameraPosition[3], float size) {
    MarkerShape shape;
    std::copy_n(position, 3, shape.centre);
    shape.half = size * 0.5f;
    float toCamera[3];
    for (int i = 0; i < 3; ++i) toCamera[i] = cameraPosition[i] - position[i];
    const float len =
        std::sqrt(toCamera[0] * toCamera[0] + toCamera[1] * toCamera[1] + toCamera[2] * toCamera[2]);
    // With no direction to the camera, the division below would be by zero.
    if (len <= 0.0f) return shape;
    for (float& v : toCamera) v /= len;
    float* right = shape.right;
    float* up = shape.up;
    // right = worldUp x toCamera, up = toCamera x right.
    right[0] = toCamera[2];
    right[1] = 0.0f;
    right[2] = -toCamera[0];
    // The length is zero when the camera is straight above or below, where world up and the view
    // direction are parallel. Right is then set to the x axis; for a camera directly above, up
    // comes out as (0, 0, -1).
    const float rl = std::sqrt(right[0] * right[0] + right[2] * right[2]);
    if (rl > 0.0f) {
        right[0] /= rl;
        right[2] /= rl;
    } else {
        right[0] = 1.0f;
    }
    // Both inputs are unit length and perpendicular, so up needs no normalising. A camera along +z
    // gives right (1, 0, 0) and up (0, 1, 0).
    up[0] = toCamera[1] * right[2] - toCamera[2] * right[1];
    up[1] = toCamera[2] * right[0] - toCamera[0] * right[2];
    up[2] = toCamera[0] * right[1] - toCamera[1] * right[0];
    return shape;
}

// In view space around the view position, along the screen axes.
MarkerShape MarkerShape_BuildViewSpace(const float viewPosition[3], float size) {
    MarkerShape shape;
    std::copy_n(viewPosition, 3, shape.centre);
    shape.half = size * 0.5f;
    return shape;
}

}  // namespace

MarkerComponent::MarkerComponent(uint16_t label) : BaseComponent(label) {}

// A component destroyed while registered (a shutdown frees objects without
// deactivating them, its target possibly first) leaves no entry behind; the
// target is not touched.
MarkerComponent::~MarkerComponent() {
    if (entryId != 0) MarkerList_Forget(MarkerList_Get(), entryId);
}

void MarkerComponent::Activate() {
    // A non-zero entryId doubles as the registered flag, so activating twice adds no second entry.
    if (entryId == 0) MarkerComponent_OnEnable(this);
}

void MarkerComponent::Deactivate() {
    if (entryId != 0) MarkerComponent_OnDisable(this);
}

ORRERY_ENGINE_CLASS(MarkerComponent, BaseComponent_Class(), 3033, kClassStored)
const ClassRecord* MarkerComponent_GetTypeRecord() { return MarkerComponent_Class(); }

MarkerComponent* MarkerComponent_Create(uint16_t label) {
    void* memory =
        MemoryLabel_Allocate(sizeof(MarkerComponent), alignof(MarkerComponent), label, __FILE__, __LINE__);
    auto* c = new (memory) MarkerComponent(label);
    c->enabled = 1;
    c->entryId = 0;
    MarkerComponent_Reset(c);
    return c;
}

// Writes only the component's fields. An entry already in the list keeps its old colour and size
// until MarkerComponent_Update runs.
uint32_t MarkerComponent_Reset(MarkerComponent* c) {
    c->color = kMarkerDefaultColor;
    c->size = kMarkerDefaultSize;
    return c->color;
}

void MarkerComponent_OnEnable(MarkerComponent* c) {
    // When the ids are used up this stores 0: the component stays unregistered, and the update
    // below finds no entry and does nothing.
    c->entryId = MarkerList_Add(MarkerList_Get(), 0);
    MarkerComponent_Update(c);
}

void MarkerComponent_OnDisable(MarkerComponent* c) {
    MarkerList_Remove(MarkerList_Get(), c->entryId);
    c->entryId = 0;
}

void MarkerComponent_OnChanged(MarkerComponent* c, uint32_t flags) {
    if ((flags & 1u) == 0 && c->entryId != 0) MarkerComponent_Update(c);
}

void MarkerComponent_Update(MarkerComponent* c) {
    TransformComponent* target = c->owner != nullptr ? GameEntity_TransformComponent(c->owner) : nullptr;
    // Masking to 0..31 keeps the shift below within 32 bits: layer 5 gives mask 32. Without an
    // owner the marker counts as layer 0 and has no target.
    const uint32_t layer = c->owner != nullptr ? static_cast<uint32_t>(c->owner->layer) & 31u : 0u;
    MarkerList_Set(MarkerList_Get(), c->entryId, target, c->color, c->size, 1u << layer);
}

void MarkerComponent_TransferSchema(MarkerComponent* c, SchemaTreeWriter* w) {
    SchemaTransfer t{w};
    MarkerComponent_Transfer(*c, t);
}
void MarkerComponent_TransferBinaryRead(MarkerComponent* c, BinaryStreamReader* r) {
    BinaryReadTransfer t{r};
    MarkerComponent_Transfer(*c, t);
}
void MarkerComponent_TransferBinaryWrite(MarkerComponent* c, BinaryStreamWriter* w) {
    BinaryWriteTransfer t{w};
    MarkerComponent_Transfer(*c, t);
}
void MarkerComponent_TransferChecked(MarkerComponent* c, CheckedFieldReader* r) {
    CheckedReadTransfer t{r};
    MarkerComponent_Transfer(*c, t);
}

MarkerList* MarkerList_Get() {
    // Created on first use and never freed, so a component destroyed late in a shutdown can still
    // reach the list.
    static MarkerList* list = [] {
        auto* l = new MarkerList();
        LabeledArray_Init(l->entries, 1);
        return l;
    }();
    return list;
}

// Ids rise along the list, because entries are appended and erasing keeps their order. If 1, 2 and
// 3 were issued and 3 was removed, the last entry suggests 3 again, and lastIssuedId moves the new
// one to 4. A return of 0 means nothing was added.
uint32_t MarkerList_Add(MarkerList* list, uint32_t kind) {
    uint32_t id = list->entries.count == 0 ? 1u : list->entries.data[list->entries.count - 1].id + 1u;
    // Past the last id the next would be 0, which no owner can name again.
    if (id == 0) return 0;
    // Removing the newest entry would otherwise give its id to the next one,
    // and a stale holder would find the wrong marker.
    if (id <= list->lastIssuedId) {
        if (list->lastIssuedId == UINT32_MAX) return 0;
        id = list->lastIssuedId + 1u;
    }
    list->lastIssuedId = id;
    LabeledArray_PushBack(list->entries,
                          MarkerEntry{nullptr, {0, 0, 0}, {0, 0, 0}, 0xFF000000u, 1.0f, id, 1u, kind});
    return id;
}

const MarkerEntry* MarkerList_Find(const MarkerList* list, uint32_t id) {
    for (const MarkerEntry& e : list->entries)
        if (e.id == id) return &e;
    return nullptr;
}

void MarkerList_Set(MarkerList* list, uint32_t id, TransformComponent* target, uint32_t color, float size,
                    uint32_t layerMask) {
    MarkerEntry* e = Find(list, id);
    if (e == nullptr) return;
    // The mark moves only when the target changes: off the old transform, then onto the new one.
    // The old target is dereferenced here, so it must still be alive or already have been replaced
    // through MarkerList_RetargetTransforms.
    if (e->target != target) {
        SetMarkerBit(e->target, e->kind, false);
        SetMarkerBit(target, e->kind, true);
        e->target = target;
    }
    e->color = color;
    e->size = size;
    e->layerMask = layerMask;
}

namespace {

// The entry must point into this list. Removing index 1 of 5 moves the last three down one place,
// after which the pointer refers to the next entry.
void EraseEntry(MarkerList* list, MarkerEntry* e) {
    const uint64_t at = static_cast<uint64_t>(e - list->entries.data);
    std::memmove(list->entries.data + at, list->entries.data + at + 1,
                 (list->entries.count - at - 1) * sizeof(MarkerEntry));
    --list->entries.count;
}

}  // namespace

void MarkerList_Remove(MarkerList* list, uint32_t id) {
    MarkerEntry* e = Find(list, id);
    if (e == nullptr) return;
    // The mark is cleared first, because erasing overwrites the entry that holds the target and
    // kind.
    SetMarkerBit(e->target, e->kind, false);
    EraseEntry(list, e);
}

void MarkerList_Forget(MarkerList* list, uint32_t id) {
    if (MarkerEntry* e = Find(list, id)) EraseEntry(list, e);
}

// For each node record, finds the transform component now at that node and points the markers of
// its owner at it. Only the target pointers change; the mask words are not written. On each entity
// the first marker component and the first light are considered.
void MarkerList_RetargetTransforms(const TransformNodeRecord* records, uint32_t count) {
    MarkerList* list = MarkerList_Get();
    const ClassRecord* marker = MarkerComponent_Class();
    for (uint32_t i = 0; i < count; ++i) {
        TransformComponent* t = TransformComponent_AtNode(records[i].tree, records[i].index);
        GameEntity* owner = t != nullptr ? t->owner : nullptr;
        if (owner == nullptr) continue;
        bool markerSeen = false, lightSeen = false;
        for (const ComponentEntry& entry : owner->components) {
            // One unsigned comparison tests both ends of the class range. With the marker class at
            // index 40 and a count of 3, indices 40 to 42 pass, while 39 wraps to a huge value and
            // fails. The maximum with 1 keeps the class itself in range when the count is 0.
            if (!markerSeen &&
                entry.classIndex - marker->classIndex < std::max(marker->descendantCount, 1u)) {
                markerSeen = true;
                auto* m = static_cast<MarkerComponent*>(entry.component);
                if (m->entryId != 0)
                    if (MarkerEntry* e = Find(list, m->entryId)) e->target = t;
            }
            const MarkerLightHooks& lights = g_markerLightHooks.Get();
            if (!lightSeen && lights.lightClassRange != nullptr &&
                ClassIndexRange_Contains(*lights.lightClassRange, entry.classIndex)) {
                lightSeen = true;
                const uint32_t id = lights.markerEntry != nullptr ? lights.markerEntry(entry.component) : 0;
                if (id != 0)
                    if (MarkerEntry* e = Find(list, id)) e->target = t;
            }
        }
    }
}

// Writes 21 vertices per entry, seven triangles of three, so the buffer must hold 21 times the
// chunk's count. The entries' positions must already be refreshed: a stereo chunk builds from the
// world position, any other from the view position.
void MarkerChunk_WriteVertices(const MarkerChunk* chunk, MarkerVertex* out) {
    for (uint32_t n = 0; n < chunk->count; ++n) {
        const MarkerEntry& e = chunk->entries[n];
        const uint32_t color = FadedLinearColor(e);
        const MarkerShape shape = chunk->stereo
                                      ? MarkerShape_BuildBillboard(e.position, chunk->cameraPosition, e.size)
                                      : MarkerShape_BuildViewSpace(e.viewPosition, e.size);
        const float* centre = shape.centre;
        const float* right = shape.right;
        const float* up = shape.up;
        const float half = shape.half;
        // Maps texture coordinates to a position, with (0.5, 0.5) at the centre. At size 2, half
        // is 1 and the corner (1, 1) lands one unit along right and one along up.
        auto point = [&](float u, float v, MarkerVertex* vertex) {
            for (int i = 0; i < 3; ++i)
                vertex->position[i] =
                    centre[i] + (u - 0.5f) * 2.0f * half * right[i] + (v - 0.5f) * 2.0f * half * up[i];
            vertex->color = color;
            vertex->uv[0] = u;
            vertex->uv[1] = v;
        };
        for (int tri = 0; tri < 7; ++tri) {
            point(0.5f, 0.5f, out++);
            point(kRim[tri][0], kRim[tri][1], out++);
            point(kRim[tri + 1][0], kRim[tri + 1][1], out++);
        }
    }
}

void MarkerList_Draw(MarkerList* list, const MarkerDrawContext* context, int32_t /*ignored*/,
                     const float view[16]) {
    if (list->entries.count == 0) return;
    if (context != nullptr && context->passSuppression != 0) return;
    int32_t materialId = RenderSettings_Current().markerMaterialId;
    if (InstanceIdMap_Lookup(&materialId) == nullptr) return;
    GraphicsDevice* device = GetGraphicsDevice();
    if (device == nullptr) return;
    auto* camera = dynamic_cast<Camera*>(InstanceIdMap_Lookup(&RenderLoopCurrent.cameraId));
    // Without a current camera no layer is culled, the markers are built in view space and the
    // camera position stays at the origin.
    const uint32_t cullingMask = camera != nullptr ? camera->cullingMask : 0xFFFFFFFFu;
    const bool stereo = camera != nullptr && Camera_IsStereoEnabled(camera, false);
    Float4 cameraPosition{0, 0, 0, 1};
    if (camera != nullptr && camera->owner != nullptr)
        cameraPosition = WorldPosition(GameEntity_TransformComponent(camera->owner));
    std::vector<MarkerChunk> chunks;
    for (MarkerEntry& e : list->entries) {
        const Float4 p = WorldPosition(e.target);
        e.position[0] = p.x;
        e.position[1] = p.y;
        e.position[2] = p.z;
        Transform(view, e.position, e.viewPosition);
        // Visible points have negative z in view space, so this drops a marker that is behind the
        // camera or nearer than its own size. At size 1, z = -0.5 is dropped and z = -3 is kept.
        if (e.viewPosition[2] > -e.size || (e.layerMask & cullingMask) == 0) continue;
        // Every chunk carries its own camera position and stereo flag, so
        // MarkerChunk_WriteVertices needs nothing but the chunk.
        if (chunks.empty() || chunks.back().count == kMarkerChunkEntries) {
            chunks.emplace_back();
            MarkerChunk& c = chunks.back();
            c.cameraPosition[0] = cameraPosition.x;
            c.cameraPosition[1] = cameraPosition.y;
            c.cameraPosition[2] = cameraPosition.z;
            c.count = 0;
            c.stereo = stereo ? 1 : 0;
        }
        // The copy is taken after the positions were refreshed above; copying earlier would draw
        // the marker where it last stood.
        chunks.back().entries[chunks.back().count++] = e;
    }
    if (chunks.empty()) return;
    float savedView[16], savedProjection[16];
    device->GetViewMatrix(savedView);
    device->GetProjectionMatrix(savedProjection);
    for (const MarkerChunk& c : chunks) {
        const uint32_t vertices = c.count * kMarkerVerticesPerEntry;
        auto* out = static_cast<MarkerVertex*>(device->LockDynamicVertices(kMarkerVertexStride, vertices));
        // A failed lock loses only this chunk's markers; the loop goes on and the saved matrices
        // are still put back.
        if (out == nullptr) continue;
        MarkerChunk_WriteVertices(&c, out);
        device->UnlockDynamicVertices(vertices);
        device->DrawDynamicQuad(0);
    }
    device->SetViewMatrix(savedView);
    device->SetProjectionMatrix(savedProjection);
}

}  // namespace orrery
