/*
 * Feeds the scene's draw loop from a component that names its sprite by instance id. While the
 * component is active its node is registered as a draw source, and the node's update resolves the
 * sprite, has its geometry built, then derives matrices, boxes, layer and property sheet from it.
 * Drawing, assignment and the script queries all go through the same resolve step, so a destroyed
 * sprite shows up as null at the next use and not as a stale pointer. The stored form covers the
 * sprite id and the settings, but not the cache, the attached sheet or the pending job.
 */
#include "components/sprite_draw_component.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "math/culling.h"
#include "math/box_utils.h"
#include "math/transform_component.h"
#include "objects/entities/game_entity.h"
#include "objects/identity/change_notification.h"
#include "objects/identity/instance_id_map.h"
#include "objects/types/class_declaration.h"
#include "gfx/passes/full_screen_pass.h"
#include "gfx/renderer_component_transfer.h"
#include "serialize/json/json_transfer.h"

namespace orrery {

ORRERY_ENGINE_CLASS(SpriteDrawComponent, RendererComponent_Class(), 3745, kClassStored)

template <class T>
void SpriteDrawComponent_Transfer(SpriteDrawComponent& c, T& t) {
    // The renderer's own references are never remapped (see its transfer).
    if constexpr (T::kBackEnd != TransferBackEnd::Remap) RendererComponent_Transfer(c, t);
    t.Version(kSpriteDrawComponentVersion);
    t.template FieldOf<ValueKind::ObjectRef>("sprite", c.spriteId);
    t.Field("colour", c.colour);
    t.Bool("flagA", c.flagA);
    t.Bool("flagB", c.flagB);
    // Follows the two one-byte flags and precedes the four-byte integerB. Like the order of the
    // fields, the place of this call is part of the stored layout, so moving it changes how
    // existing data is read.
    t.Align();
    t.Field("integerB", c.integerB);
    t.Field("size", c.size);
    t.Field("mode", c.mode);
    t.Field("threshold", c.threshold);
    t.Field("integerC", c.integerC);
    t.Field("flagsWord", c.flagsWord);
}

ORRERY_INSTANTIATE_TRANSFER(SpriteDrawComponent, SpriteDrawComponent_Transfer);

namespace {

// The renderer type of sprite renderers; their draw items draw a shared
// mesh, as mesh renderers' do.
constexpr uint32_t kSpriteDrawRendererType = 5;
constexpr uint16_t kNoLightingIndex = 0xFFFF;
constexpr uint32_t kLayerBits = 31;
// The draw values' sheet; what a texture value's dimension says of the
// sprite's texture.
constexpr uint16_t kSpriteSheetLabel = 58;
constexpr int32_t kTextureDimension2D = 2;

// The box of the mesh's positions in its own frame; false without any.
bool MeshLocalBox(SharedVertexData* mesh, CenterExtentBox* out) {
    uint32_t stride = 0;
    const uint8_t* base = SharedVertexData_ChannelBase(mesh, 0, &stride);
    if (base == nullptr || mesh->vertexCount == 0) return false;
    // The last vertex needs only its three position floats, not a whole stride: 4 vertices at
    // stride 20 span 3 * 20 + 12 = 72 bytes. The product is taken in 64 bits so that a large count
    // cannot wrap past the bounds test below.
    const uint64_t span = uint64_t{mesh->vertexCount - 1} * stride + 3 * sizeof(float);
    const uint64_t end = static_cast<uint64_t>(base - mesh->vertexBytes.data) + span;
    if (mesh->vertexBytes.data == nullptr || end > mesh->vertexBytes.count) return false;
    float lo[3], hi[3];
    for (int a = 0; a < 3; ++a) {
        // The limits start inverted, so the first vertex sets both.
        lo[a] = std::numeric_limits<float>::infinity();
        hi[a] = -std::numeric_limits<float>::infinity();
    }
    for (uint32_t v = 0; v < mesh->vertexCount; ++v) {
        float p[3];
        std::memcpy(p, base + uint64_t{v} * stride, sizeof p);
        for (int a = 0; a < 3; ++a) {
            lo[a] = std::min(lo[a], p[a]);
            hi[a] = std::max(hi[a], p[a]);
        }
    }
    for (int a = 0; a < 3; ++a) {
        // std::min and std::max keep the running value when p is NaN, so a NaN coordinate is
        // passed over. An infinite coordinate fails here, and so does an axis on which every value
        // was NaN, since its limits are still infinite.
        if (!std::isfinite(lo[a]) || !std::isfinite(hi[a])) return false;
        out->center[a] = 0.5f * (lo[a] + hi[a]);
        out->extent[a] = 0.5f * (hi[a] - lo[a]);
    }
    return true;
}

void Identity(Matrix4x4f* m) {
    for (int i = 0; i < 16; ++i) m->m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
}

}  // namespace

bool SpriteDrawNode::SceneDrawSource_Update() {
    SpriteDrawComponent* c = owner_;
    if (!RendererComponent_IsVisible(c)) return false;
    Sprite* sprite = SpriteDraw_ResolveSprite(c);
    if (sprite == nullptr) return false;
    // The build runs before the mesh is fetched: writing geometry unshares the block and may put
    // another one in its place, which would leave an earlier pointer behind.
    Sprite_BuildGeometryIfDirty(sprite);
    SharedVertexData* mesh = SceneDrawSource_Mesh();
    CenterExtentBox local{};
    if (mesh == nullptr || !MeshLocalBox(mesh, &local)) return false;
    RenderNodeData& node = nodeData;
    // Stays in force when the owner has no transform component or its transform belongs to no
    // tree; the sprite is then placed at the world origin.
    Identity(&node.worldMatrix);
    if (TransformComponent* transform = GameEntity_TransformComponent(c->owner))
        if (transform->transform.tree != nullptr) {
            // The tree leaves the fourth row to the caller.
            Matrix4x4f world;
            TransformTree_WorldMatrix(transform->transform, &world);
            Matrix4x4_CompleteAffine(world, &node.worldMatrix);
        }
    node.secondMatrix = node.worldMatrix;
    node.localBox = local;
    const AABB box{{local.center[0], local.center[1], local.center[2]},
                   {local.extent[0], local.extent[1], local.extent[2]}};
    AABB world{};
    AABB_TransformCenterExtent(box, node.worldMatrix, &world);
    node.worldBox = {{world.center.x, world.center.y, world.center.z}, {world.extent.x, world.extent.y, world.extent.z}};
    node.lightingIndexFirst = node.lightingIndexSecond = kNoLightingIndex;
    node.nodeFlags = RendererComponent_Type(c);
    node.layerWord = 0;
    // Keeps the low five bits, so the layer is always 0 to 31; a value of 33 would become 1.
    node.layer = static_cast<uint8_t>(static_cast<uint32_t>(c->owner->layer) & kLayerBits);
    node.matrixKind = kMatrixKindGeneral;
    const auto texture = static_cast<uint32_t>(sprite->renderData.mainTexture);
    // The colour is compared byte by byte: a NaN component equals itself and does not cause a
    // rewrite on every update, while a change from 0 to -0 counts as one.
    if (!sheetWritten_ || texture != sheetTexture_ || std::memcmp(sheetColour_, c->colour, sizeof sheetColour_) != 0) {
        PropertySheet_Clear(&sheet_);
        PropertySheet_SetTexture(&sheet_, kMainTexturePropertyId, texture, kTextureDimension2D, 0);
        PropertySheet_SetVector(&sheet_, kSpriteColourPropertyId, c->colour, 0);
        // A write that could not place both values is made again next time.
        sheetWritten_ = sheet_.names.count == 2;
        sheetTexture_ = texture;
        std::memcpy(sheetColour_, c->colour, sizeof sheetColour_);
    }
    return true;
}

// A script hook between culling and the draw may have destroyed the sprite:
// it is looked up again rather than read through the cache.
SharedVertexData* SpriteDrawNode::SceneDrawSource_Mesh() const {
    Sprite* sprite = SpriteDraw_ResolveSprite(owner_);
    return sprite != nullptr ? sprite->renderData.meshBlock : nullptr;
}

int32_t SpriteDrawNode::SceneDrawSource_InstanceId() const { return owner_->instanceId; }

const RendererComponent* SpriteDrawNode::SceneDrawSource_Renderer() const { return owner_; }

SpriteDrawNode::SpriteDrawNode(SpriteDrawComponent* owner) : owner_(owner), sheet_(kSpriteSheetLabel) {}

SpriteDrawComponent::SpriteDrawComponent(uint16_t label) : RendererComponent(label, kSpriteDrawRendererType) {}

// The scene's list refers to the node embedded in this object, so the node has to leave before the
// memory goes, even if Deactivate was not called. After a Deactivate this is a second removal of
// the same node.
SpriteDrawComponent::~SpriteDrawComponent() { SceneDrawSources_Remove(&node); }

void SpriteDrawComponent::Activate() { SceneDrawSources_Add(&node); }

void SpriteDrawComponent::Deactivate() { SceneDrawSources_Remove(&node); }

Sprite* SpriteDraw_ResolveSprite(SpriteDrawComponent* component) {
    // The sprite may have gone since it was cached: the id decides.
    component->spriteCache = component->spriteId != 0
                                 ? dynamic_cast<Sprite*>(ResolveInstanceId(&component->spriteId))
                                 : nullptr;
    return component->spriteCache;
}

// A null pointer counts as id 0. The id is stored first because the resolve step reads it from the
// component, and it is cleared again if it names no sprite. Only assignment clears it: a plain
// resolve that finds nothing leaves spriteId as it was. The notification is sent even when the
// same sprite is assigned again.
void SpriteDraw_AssignSprite(SpriteDrawComponent* component, const int32_t* spriteId) {
    const int32_t id = spriteId != nullptr ? *spriteId : 0;
    component->spriteId = id;
    SpriteDraw_ResolveSprite(component);
    if (component->spriteCache == nullptr) component->spriteId = 0;
    ChangeNotify_Fire(component);
}

void SpriteDraw_RefreshFlags(SpriteDrawComponent*) {}

void SpriteDraw_RefreshSize(SpriteDrawComponent*) {}

void SpriteDraw_Deform(SpriteDrawComponent*) {}

// The handle is cleared only after the wait, so a second call finds a null job and does not wait
// again.
void SpriteDraw_FinishPendingJob(SpriteDrawComponent* component) {
    if (component->pendingJob.job != nullptr) JobFence_Wait(JobSystem_Global(), component->pendingJob, 1);
    component->pendingJob = JobHandle{};
}

void SpriteDraw_ComputeRecord(SpriteDrawComponent* component, CenterExtentBox* out, int32_t /*argument*/) {
    *out = CenterExtentBox{};
    Sprite* sprite = SpriteDraw_ResolveSprite(component);
    // MeshLocalBox may have written some axes before it answers false, so it fills a local and the
    // caller's record stays all zero on failure.
    CenterExtentBox box{};
    if (sprite != nullptr && sprite->renderData.meshBlock != nullptr && MeshLocalBox(sprite->renderData.meshBlock, &box))
        *out = box;
}

// The pointer leads into the sprite itself, so it must not be kept beyond the sprite's lifetime.
SpriteDrawData* SpriteDraw_GetRenderData(SpriteDrawComponent* component) {
    Sprite* sprite = SpriteDraw_ResolveSprite(component);
    return sprite != nullptr ? &sprite->renderData : nullptr;
}

}  // namespace orrery
