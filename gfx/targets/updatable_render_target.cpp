/*
 * Keeps the state of render textures that materials update zone by zone, and transfers their
 * stored fields. Sanitize and the zone setter mark the zones dirty and enter the texture in two
 * process-wide lists according to its modes. Update then builds the working state: surfaces,
 * flattened zone arrays, the second buffer and, when a material version changes, the links between
 * textures that read one another. UpdateChain walks those links, so they are as fresh as each
 * texture's last Update. One field list serves the schema, binary, checked and JSON transfers.
 */
#include "gfx/targets/updatable_render_target.h"

#include "objects/types/class_declaration.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "core/memory/memory_label.h"
#include "gfx/material.h"
#include "gfx/gfx_report.h"
#include "gfx/targets/render_target_transfer.h"
#include "image/texture_format_table.h"
#include "objects/identity/change_notification.h"
#include "objects/identity/instance_id_map.h"
#include "objects/types/object_factory.h"
#include "serialize/transfer/base_component_transfer.h"
#include "services/logging/log_report.h"
#include "services/logging/profiler_scope.h"
#include "serialize/json/json_transfer.h"

namespace orrery {

namespace {

// The zone used when none is given: the whole texture, in normalised space.
constexpr UpdateZone kDefaultZone = {{0.5f, 0.5f, 0.5f}, {1.0f, 1.0f, 1.0f}, 0.0f, -1, 0};
// A zone crosses an edge when its centre lies within this share of its
// size's length of it.
constexpr float kWrapRadiusScale = 0.5f;

// The function-local static is built on first use. The lists hold plain pointers and own nothing,
// which is why the destructor has to take the texture out of both.
std::vector<UpdatableRenderTargetTexture*>& List(int list) {
    static std::vector<UpdatableRenderTargetTexture*> lists[2];
    return lists[list];
}
void ListAdd(int list, UpdatableRenderTargetTexture* t) {
    if (!UpdatableRenderTargetList_Contains(list, t)) List(list).push_back(t);
}
void ListRemove(int list, UpdatableRenderTargetTexture* t) { std::erase(List(list), t); }

void Notify(UpdatableRenderTargetTexture* t) {
    if (t->instanceId != 0 && ChangeTrackingEnabled != 0) ChangeNotify_Fire(t);
}

// The size is raised to at least 1 so that Scale can divide by it.
float Extent(const UpdatableRenderTargetTexture* t, int axis) {
    const int32_t v = axis == 0 ? t->desc.width : axis == 1 ? t->desc.height : t->desc.volumeDepth;
    return float(std::max(v, 1));
}

// A centre of 0.5 on a 256 wide texture becomes 128, and 128 goes back to 0.5; rotation is left
// alone.
void Scale(UpdatableRenderTargetTexture* t, UpdateZone& zone, bool toPixels) {
    for (int axis = 0; axis < 3; ++axis) {
        const float e = Extent(t, axis);
        zone.center[axis] = toPixels ? zone.center[axis] * e : zone.center[axis] / e;
        zone.size[axis] = toPixels ? zone.size[axis] * e : zone.size[axis] / e;
    }
}

// Pass -1 stands for the texture's own pass: with shaderPass 2, the values -1 and 2 match each
// other, but neither matches 3.
bool SamePass(const UpdatableRenderTargetTexture* t, int32_t a, int32_t b) {
    const auto plain = [&](int32_t p) { return p == -1 || p == t->shaderPass; };
    return a == b || (plain(a) && plain(b));
}

// The first three arrays grow in step, with the rotation carried in the fourth component of the
// size. Groups are runs of neighbouring zones: a zone joins the last group unless it asks for a
// swap, its pass differs or the group is full. Three zones of one pass with a swap on the second
// give groups of 1 and 2, if the limit allows.
void Append(UpdatableRenderTargetTexture* t, const UpdateZone& zone, float index) {
    *LabeledArray_EmplaceBack(t->zoneCenters) =
        ZoneVector4{{zone.center[0], zone.center[1], zone.center[2], 0}};
    *LabeledArray_EmplaceBack(t->zoneSizes) =
        ZoneVector4{{zone.size[0], zone.size[1], zone.size[2], zone.rotation}};
    *LabeledArray_EmplaceBack(t->zoneIndices) = index;
    ZoneGroup* last = t->zoneGroups.count != 0 ? &t->zoneGroups.data[t->zoneGroups.count - 1] : nullptr;
    if (last != nullptr && zone.swap == 0 && last->count < kZoneGroupLimit &&
        SamePass(t, last->pass, zone.pass))
        ++last->count;
    else
        *LabeledArray_EmplaceBack(t->zoneGroups) = ZoneGroup{zone.pass, 1, zone.swap};
}

Material* ResolveMaterial(int32_t id) {
    return id != 0 ? dynamic_cast<Material*>(ResolveInstanceId(&id)) : nullptr;
}

// Decides whether EnsureSecondBuffer keeps the buffer it has; a difference in any one of these
// properties makes it build a new one. The two mip flags are compared through one mask, so other
// flag bits play no part.
bool SameShape(const RenderTargetTexture* a, const RenderTargetTexture* b) {
    const auto srgb = [](const RenderTargetTexture* t) {
        return (TextureFormatTable_Entry(uint32_t(t->GetResolvedColorFormat())).flags &
                kFormatFlagSrgbVariant) != 0;
    };
    return a->desc.width == b->desc.width && a->desc.height == b->desc.height &&
           a->desc.volumeDepth == b->desc.volumeDepth &&
           a->GetResolvedColorFormat() == b->GetResolvedColorFormat() &&
           a->desc.dimension == b->desc.dimension && srgb(a) == srgb(b) &&
           (a->desc.flags & (kRtFlagMipmapped | kRtFlagAutoMips)) ==
               (b->desc.flags & (kRtFlagMipmapped | kRtFlagAutoMips)) &&
           a->desc.depthFormat == b->desc.depthFormat;
}

}  // namespace

ORRERY_ENGINE_CLASS_NAMED(UpdatableRenderTargetTexture, "CustomRenderTexture", RenderTargetTexture_Class(), 3075,
                          kClassStored)

UpdatableRenderTargetTexture::UpdatableRenderTargetTexture(uint16_t label) : RenderTargetTexture(label) {
    LabeledArray_Init(zoneGroups, kUpdatableZoneLabel);
    LabeledArray_Init(zones, kUpdatableZoneLabel);
    LabeledArray_Init(zoneCenters, kUpdatableZoneLabel);
    LabeledArray_Init(zoneSizes, kUpdatableZoneLabel);
    LabeledArray_Init(zoneIndices, kUpdatableZoneLabel);
}

// The second buffer is owned and goes with the texture. Links to other textures are undone in
// CleanupAfterUnregistration, not here.
UpdatableRenderTargetTexture::~UpdatableRenderTargetTexture() {
    ListRemove(kUpdatableInitList, this);
    ListRemove(kUpdatableUpdateList, this);
    if (secondBuffer != nullptr) Object_DeleteVirtual(secondBuffer);
    LabeledArray_FreeAndReset(zoneGroups);
    LabeledArray_FreeAndReset(zones);
    LabeledArray_FreeAndReset(zoneCenters);
    LabeledArray_FreeAndReset(zoneSizes);
    LabeledArray_FreeAndReset(zoneIndices);
}

UpdatableRenderTargetTexture* UpdatableRenderTargetTexture_Construct(void* memory, uint16_t label) {
    return new (memory) UpdatableRenderTargetTexture(label);
}

void UpdatableRenderTargetTexture_Destroy(UpdatableRenderTargetTexture* texture) {
    texture->~UpdatableRenderTargetTexture();
}

EngineObject* UpdatableRenderTargetTexture_Create(uint16_t label, int) {
    void* memory = MemoryLabel_Allocate(sizeof(UpdatableRenderTargetTexture), 8, label, __FILE__, __LINE__);
    return UpdatableRenderTargetTexture_Construct(memory, label);
}

bool UpdatableRenderTargetList_Contains(int list, const UpdatableRenderTargetTexture* texture) {
    const auto& l = List(list);
    return std::find(l.begin(), l.end(), texture) != l.end();
}

// Adds to both lists and then removes where the mode is 0, so the texture ends up listed exactly
// where its mode is non-zero, whatever the lists held before. Calling it again after a mode change
// corrects them.
void UpdatableRenderTargetTexture_Register(UpdatableRenderTargetTexture* t) {
    Notify(t);
    ListAdd(kUpdatableInitList, t);
    ListAdd(kUpdatableUpdateList, t);
    if (t->updateMode == 0) ListRemove(kUpdatableUpdateList, t);
    if (t->initMode == 0) ListRemove(kUpdatableInitList, t);
}

void UpdatableRenderTargetTexture_Sanitize(UpdatableRenderTargetTexture* t) {
    RenderTargetTexture_Sanitize(t);
    UpdatableRenderTargetTexture_Register(t);
    t->updatePeriod = std::max(t->updatePeriod, 0.0f);
    t->zonesDirty = 1;
    if (t->storedZoneSpace != t->zoneSpace) {
        // Zones given in pixels are kept normalised to the texture's size.
        for (UpdateZone& zone : t->zones) Scale(t, zone, t->zoneSpace != 1);
        t->storedZoneSpace = t->zoneSpace;
    }
}

// rect holds centre x, centre y, size x and size y. Zone 0 alone is edited, and its third
// components, rotation and pass stay as they were; with no zone yet, the default one supplies
// them.
void UpdatableRenderTargetTexture_SetZoneRect(UpdatableRenderTargetTexture* t, const float* rect) {
    if (t->zones.count == 0) *LabeledArray_EmplaceBack(t->zones) = kDefaultZone;
    UpdateZone& zone = t->zones.data[0];
    if (zone.center[0] == rect[0] && zone.center[1] == rect[1] && zone.size[0] == rect[2] &&
        zone.size[1] == rect[3])
        return;
    zone.center[0] = rect[0];
    zone.center[1] = rect[1];
    zone.size[0] = rect[2];
    zone.size[1] = rect[3];
    t->zonesDirty = 1;
    UpdatableRenderTargetTexture_Register(t);
}

void UpdatableRenderTargetTexture_SetShaderPass(UpdatableRenderTargetTexture* t, int32_t pass) {
    if (pass == t->shaderPass) return;
    const Material* material = ResolveMaterial(t->materialRef);
    if (material != nullptr && Material_Shader(material)->passes.count < pass) {
        Gfx_Report(kLogKindWarning, t->instanceId,
                   "Shader pass " + std::to_string(pass) + " of material " + Gfx_ObjectName(material) +
                       " (id " + std::to_string(material->instanceId) + ") does not exist; using pass 0");
        t->shaderPass = 0;
    } else {
        t->shaderPass = pass;
    }
    Notify(t);
}

void UpdatableRenderTargetTexture_GenerateZones(UpdatableRenderTargetTexture* t) {
    if (t->zonesDirty == 0) return;
    t->zoneCenters.count = t->zoneSizes.count = t->zoneIndices.count = t->zoneGroups.count = 0;
    const bool pixels = t->zoneSpace == 1;
    // The default is normalised, so for pixel zones it is scaled first: 256x128 gives centre (128,
    // 64). The loop below then has nothing to visit, so the default zone gets no wrapped copies.
    if (t->zones.count == 0) {
        UpdateZone zone = kDefaultZone;
        if (pixels) Scale(t, zone, true);
        Append(t, zone, 0);
    }
    for (uint64_t i = 0; i < t->zones.count; ++i) {
        const UpdateZone& zone = t->zones.data[i];
        Append(t, zone, float(i));
        if (t->wrapZones == 0) continue;
        // Crossing is judged in normalised space; copies move by one texture.
        UpdateZone unit = zone;
        if (pixels) Scale(t, unit, false);
        // Half the diagonal reaches the corners at any rotation. A zone at 0.1 sized 0.2 by 0.2
        // has radius 0.141, and 0.1 - 0.141 is below 0, so dx is 1 and the copy sits at 1.1. The
        // lower edge is tested first, so an axis yields at most one step.
        const float radius = std::hypot(unit.size[0], unit.size[1]) * kWrapRadiusScale;
        const int dx = unit.center[0] - radius < 0 ? 1 : unit.center[0] + radius > 1 ? -1 : 0;
        const int dy = unit.center[1] - radius < 0 ? 1 : unit.center[1] + radius > 1 ? -1 : 0;
        const float stepX = pixels ? Extent(t, 0) : 1.0f, stepY = pixels ? Extent(t, 1) : 1.0f;
        // Copies across the crossed side edges, and the corner copy when both are crossed.
        std::pair<int, int> shifts[3];
        int shiftCount = 0;
        if (dx != 0) shifts[shiftCount++] = {dx, 0};
        if (dy != 0) shifts[shiftCount++] = {0, dy};
        // With the centre at (0.05, 0.95) and the same size, the steps are 1 and -1: copies go to
        // (1.05, 0.95), (0.05, -0.05) and, for the corner, (1.05, -0.05).
        if (dx != 0 && dy != 0) shifts[shiftCount++] = {dx, dy};
        for (int k = 0; k < shiftCount; ++k) {
            const auto [sx, sy] = shifts[k];
            UpdateZone copy = zone;
            copy.center[0] += float(sx) * stepX;
            copy.center[1] += float(sy) * stepY;
            // The source zone has already asked for the swap. Clearing it here keeps that to one
            // per zone and lets the copy join the group just started.
            copy.swap = 0;
            Append(t, copy, float(i));
        }
    }
    t->zonesDirty = 0;
}

void UpdatableRenderTargetTexture_EnsureSecondBuffer(UpdatableRenderTargetTexture* t) {
    if (t->doubleBuffered == 0) {
        if (t->secondBuffer != nullptr) Object_DeleteVirtual(t->secondBuffer);
        t->secondBuffer = nullptr;
        return;
    }
    if (t->secondBuffer != nullptr && SameShape(t, t->secondBuffer)) return;
    if (t->secondBuffer != nullptr) Object_DeleteVirtual(t->secondBuffer);
    t->secondBuffer = UpdatableRenderTargetTexture_CreateSecondBuffer(t);
}

// The result is a plain render texture with no zones or links of its own, and the caller owns it.
// It takes the resolved colour format because that is the one SameShape compares.
RenderTargetTexture* UpdatableRenderTargetTexture_CreateSecondBuffer(const UpdatableRenderTargetTexture* t) {
    auto* buffer = static_cast<RenderTargetTexture*>(RenderTargetTexture_Create(Object_Label(t), 0));
    RenderTargetTexture_SetSampleCount(buffer, t->desc.sampleCount);
    RenderTargetTexture_SetColorFormat(buffer, t->GetResolvedColorFormat());
    RenderTargetTexture_SetWidth(buffer, t->desc.width);
    RenderTargetTexture_SetHeight(buffer, t->desc.height);
    RenderTargetTexture_SetVolumeDepth(buffer, t->desc.volumeDepth);
    RenderTargetTexture_SetMipmapped(buffer, (t->desc.flags & kRtFlagMipmapped) != 0);
    RenderTargetTexture_SetDescFlagBit1(buffer, (t->desc.flags & kRtFlagAutoMips) != 0);
    RenderTargetTexture_SetDepthFormat(buffer, t->desc.depthFormat);
    RenderTargetTexture_SetDimension(buffer, t->desc.dimension);
    RenderTargetTexture_CreateSurfaces(buffer);
    return buffer;
}

namespace {

UpdatableRenderTargetTexture* ResolveUpdatable(int32_t id) {
    return id != 0 ? dynamic_cast<UpdatableRenderTargetTexture*>(ResolveInstanceId(&id)) : nullptr;
}

// No material counts as version 0, so losing one whose version was not 0 is noticed as a change.
int32_t VersionOf(const Material* material) {
    return material != nullptr ? int32_t(Material_GetVersion(material)) : 0;
}

void Unlink(UpdatableRenderTargetTexture* t) {
    for (const int32_t id : t->dependencies)
        if (UpdatableRenderTargetTexture* other = ResolveUpdatable(id))
            other->dependents.erase(t->instanceId);
    t->dependencies.clear();
}

// Old links go first, so a texture the materials no longer use loses its back link. If a material
// of t holds other, other's id enters t's dependencies and t's id enters other's dependents; the
// two sets must change together. A texture held by its own material is left out.
void RebuildDependencies(UpdatableRenderTargetTexture* t, const Material* update, const Material* init) {
    Unlink(t);
    for (const Material* material : {update, init}) {
        if (material == nullptr) continue;
        for (const auto& [property, id] : material->textures) {
            UpdatableRenderTargetTexture* other = ResolveUpdatable(id);
            if (other == nullptr || other == t) continue;
            t->dependencies.insert(id);
            other->dependents.insert(t->instanceId);
        }
    }
}

// Depth first, with each texture added after what it reads: if A reads B and B reads C, the chain
// of A is C, B.
void CollectChain(const UpdatableRenderTargetTexture* t, const UpdatableRenderTargetTexture* root,
                  std::set<const UpdatableRenderTargetTexture*>& seen,
                  std::vector<UpdatableRenderTargetTexture*>& out) {
    for (const int32_t id : t->dependencies) {
        UpdatableRenderTargetTexture* other = ResolveUpdatable(id);
        // Marked as seen before the descent, so a cycle ends and a texture reached by two paths is
        // listed once.
        if (other == nullptr || other == root || !seen.insert(other).second) continue;
        CollectChain(other, root, seen, out);
        out.push_back(other);
    }
}

}  // namespace

void UpdatableRenderTargetTexture::CleanupAfterUnregistration() {
    Unlink(this);
    // Unlink covered what this texture reads; here its id is taken out of the textures that read
    // it, so instanceId must still be the value they stored.
    for (const int32_t id : dependents)
        if (UpdatableRenderTargetTexture* other = ResolveUpdatable(id)) other->dependencies.erase(instanceId);
    dependents.clear();
}

void UpdatableRenderTargetTexture_Update(UpdatableRenderTargetTexture* t) {
    if (!t->HasSurfaces()) RenderTargetTexture_CreateSurfaces(t);
    UpdatableRenderTargetTexture_GenerateZones(t);
    UpdatableRenderTargetTexture_EnsureSecondBuffer(t);
    const Material* material = ResolveMaterial(t->materialRef);
    const Material* init = ResolveMaterial(t->initMaterialRef);
    // Surfaces, zones and second buffer are checked on every call; what follows runs when either
    // material's version differs from the recorded one.
    if (VersionOf(material) == t->materialVersion && VersionOf(init) == t->initMaterialVersion) return;
    if (material != nullptr && t->shaderPass >= Material_Shader(material)->passes.count) {
        Gfx_Report(kLogKindWarning, t->instanceId,
                   "Shader pass " + std::to_string(t->shaderPass) + " is not below the " +
                       std::to_string(Material_Shader(material)->passes.count) + " passes of material " +
                       Gfx_ObjectName(material) + "; using pass 0");
        t->shaderPass = 0;
    }
    t->materialVersion = VersionOf(material);
    t->initMaterialVersion = VersionOf(init);
    RebuildDependencies(t, material, init);
}

void RenderTargetTexture_ProfiledUpdate(UpdatableRenderTargetTexture* texture) {
    ProfilerScope scope;
    ProfilerScope_Begin(&scope, 1);
    UpdatableRenderTargetTexture_Update(texture);
    ProfilerScope_End(&scope);
}

// The texture itself is left out of the result, even when a cycle leads back to it. The links come
// from earlier Update calls, so a texture not yet updated contributes none of its own.
std::vector<UpdatableRenderTargetTexture*> UpdatableRenderTargetTexture_UpdateChain(
    const UpdatableRenderTargetTexture* t) {
    std::vector<UpdatableRenderTargetTexture*> chain;
    std::set<const UpdatableRenderTargetTexture*> seen;
    CollectChain(t, t, seen, chain);
    return chain;
}

namespace {

constexpr uint64_t kZoneMinimumBytes = 36;  // seven floats, the pass and the padded swap byte

// The lambda is generic, so reading and writing share one field order. The minimum of 36 is 7 x 4
// for the floats, 4 for the pass and 4 for the padded byte.
const auto kZoneElement = MakeRecordElement<UpdateZone>(
    "UpdateZone", kZoneMinimumBytes,
    [](UpdateZone& z, auto& t) {
        t.Field("updateZoneCenter", z.center);
        t.Field("updateZoneSize", z.size);
        t.Field("rotation", z.rotation);
        t.Field("passIndex", z.pass);
        t.Bool("needSwap", z.swap);
    },
    true);

// The order here is the stream's order for reading and writing alike, so a change moves whatever
// comes after it. The working arrays are not transferred, and reading does not mark the zones
// dirty; Sanitize does that.
template <class T>
void Updatable_Transfer(UpdatableRenderTargetTexture& u, T& t) {
    RenderTargetTexture_Transfer(u, t);
    t.template FieldOf<ValueKind::ObjectRef>("m_Material", u.materialRef);
    t.Field("m_InitSource", u.initSource);
    t.template FieldOf<ValueKind::ObjectRef>("m_InitMaterial", u.initMaterialRef);
    t.Field("m_InitColor", u.initColor);
    t.template FieldOf<ValueKind::ObjectRef>("m_InitTexture", u.initTextureRef);
    t.Field("m_InitializationMode", u.initMode);
    t.Field("m_UpdateMode", u.updateMode);
    t.Field("m_UpdateZoneSpace", u.zoneSpace);
    t.Field("m_CurrentUpdateZoneSpace", u.storedZoneSpace);
    t.Array("m_UpdateZones", schema_type::kVector, LabeledArrayElements<UpdateZone>{u.zones}, kZoneElement);
    t.Field("m_UpdatePeriod", u.updatePeriod);
    t.Align();
    t.Field("m_ShaderPass", u.shaderPass);
    t.Field("m_CubemapFaceMask", u.updatePass);
    t.Bool("m_DoubleBuffered", u.doubleBuffered);
    // Each flag gets its own alignment, so the two do not share one padded block; dropping this
    // call would shift the next flag in the binary form.
    t.Align();
    t.Bool("m_WrapUpdateZones", u.wrapZones);
    t.Align();
}

constexpr const char* kUpdatableTypeName = "CustomRenderTexture";

}  // namespace

void UpdatableRenderTargetTexture_SchemaTransfer(UpdatableRenderTargetTexture* texture,
                                                 SchemaTreeWriter* writer) {
    SchemaTree_ClassRoot(writer, kUpdatableTypeName, texture, [&] {
        SchemaTransfer t{writer};
        Updatable_Transfer(*texture, t);
    });
}
// The binary forms go straight to the fields, without the class root that the schema and checked
// forms open.
void UpdatableRenderTargetTexture_BinaryWrite(UpdatableRenderTargetTexture* texture,
                                              BinaryStreamWriter* writer) {
    BinaryWriteTransfer t{writer};
    Updatable_Transfer(*texture, t);
}
void UpdatableRenderTargetTexture_BinaryRead(UpdatableRenderTargetTexture* texture,
                                             BinaryStreamReader* reader) {
    BinaryReadTransfer t{reader};
    Updatable_Transfer(*texture, t);
}
void UpdatableRenderTargetTexture_CheckedRead(UpdatableRenderTargetTexture* texture,
                                              CheckedFieldReader* reader) {
    CheckedFieldReader_ClassRoot(reader, kUpdatableTypeName, texture, [&] {
        CheckedReadTransfer t{reader};
        Updatable_Transfer(*texture, t);
    });
}

void UpdatableRenderTargetTexture_JsonWrite(UpdatableRenderTargetTexture& object, JsonWriteTransfer& t) {
    Updatable_Transfer(object, t);
}

}  // namespace orrery
