/*
 * Keeps one registry of active volumes and, on each manager update, turns every one of them into a
 * render record. For a volume the path runs from renderer bounds to grid resolution, then to
 * texture format, texture pairs and sampling, and ends in the record. Bounds and resolution come
 * first because they raise refreshDue, which with the refresh mode and the second-set setting
 * decides whether the costly texture work runs. Textures are held as instance ids and looked up
 * again at each use, so a missing one shows as null and leads to a new pair or an empty record.
 */
#include "components/probe_grid_volume.h"

#include "objects/types/class_declaration.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "components/probe_grid_sampling.h"
#include "gfx/id_pointer_map.h"
#include "gfx/texture_base.h"
#include "image/texture_format_table.h"
#include "math/box_utils.h"
#include "math/transform_component.h"
#include "math/transform_tree.h"
#include "objects/identity/instance_id_map.h"
#include "gfx/textures/builtin_resources.h"
#include "core/numeric/power_of_two.h"
#include "gfx/render_settings.h"
#include "gfx/textures/texture_id_pool.h"

namespace orrery {

// Works in place and settles each value on its own: {0, 40, 7} becomes {1, 32, 7}, and a density
// of 3 becomes 1.
void ProbeGridVolume_ValidateGrid(uint32_t custom[3], float* density) {
    for (int i = 0; i < 3; ++i) custom[i] = std::clamp(custom[i], uint32_t{1}, kVolumeGridMaxCells);
    // max first: a NaN density compares false and takes the minimum.
    *density = std::min(1.0f, *density > VolumeDensityMin ? *density : VolumeDensityMin);
}

ProbeGridVolumeManager* ProbeGridVolumeManager_Get() {
    static ProbeGridVolumeManager manager;
    return &manager;
}

// managerIndex doubles as the registered mark, so adding a volume twice leaves a single entry.
void ProbeGridVolumeManager_Add(ProbeGridVolume* volume) {
    ProbeGridVolumeManager* m = ProbeGridVolumeManager_Get();
    if (volume->managerIndex != 0xFFFF) return;
    volume->managerIndex = static_cast<uint16_t>(m->volumes.size());
    m->volumes.push_back(volume);
}

// Searches by pointer and does not rely on managerIndex, so a volume that was never added just
// passes through the loop with nothing removed.
void ProbeGridVolumeManager_Remove(ProbeGridVolume* volume) {
    ProbeGridVolumeManager* m = ProbeGridVolumeManager_Get();
    volume->managerIndex = 0xFFFF;
    for (size_t i = 0; i < m->volumes.size(); ++i) {
        if (m->volumes[i] != volume) continue;
        m->volumes[i] = m->volumes.back();
        m->volumes.pop_back();
        // When the removed volume was itself the last, i now equals the size and no entry has
        // moved. Otherwise the volume that filled the gap must learn its new index.
        if (i < m->volumes.size()) m->volumes[i]->managerIndex = static_cast<uint16_t>(i);
        return;
    }
}

// The manager holds plain pointers, so a volume that is still registered has to leave the list
// before its memory goes.
ProbeGridVolume::~ProbeGridVolume() {
    if (managerIndex != 0xFFFF) ProbeGridVolumeManager_Remove(this);
}

void ProbeGridVolume::Activate() { ProbeGridVolumeManager_Add(this); }

void ProbeGridVolume::Deactivate() { ProbeGridVolumeManager_Remove(this); }

void ProbeGridVolumeManager_MarkAllDirty() {
    for (ProbeGridVolume* v : ProbeGridVolumeManager_Get()->volumes)
        if (v->refreshMode == 0) v->refreshDue = 1;
}

void ProbeGridVolume_Validate(ProbeGridVolume* volume) {
    ProbeGridVolume_ValidateGrid(volume->customGridResolution, &volume->density);
    // The mode is repaired before the custom box is looked at, so a loaded mode of 7 becomes 0 and
    // no box is measured for it.
    if (volume->boundsMode < 0 || volume->boundsMode >= kProbeGridBoundsModeCount) volume->boundsMode = 0;
    ProbeGridVolume_InitCustomBox(volume);
}

// Works on plain values, without a component. All three axes are handled even after one has
// changed, so grid is completely rewritten on each call.
bool ProbeGridVolume_UpdateResolution(const float size[3], int32_t resolutionMode, float density,
                                      const uint32_t custom[3], uint32_t grid[3]) {
    bool changed = false;
    for (int i = 0; i < 3; ++i) {
        uint32_t n;
        if (resolutionMode == 0) {
            // The density is limited here as well because callers may pass one that never went
            // through validation; NaN again ends as the minimum.
            const float d =
                std::clamp(density > VolumeDensityMin ? density : VolumeDensityMin, VolumeDensityMin, 1.0f);
            // The added half makes the later truncation round to nearest. Size 26 at density 0.25
            // gives 7.0, so 7, whose closest power of two is 8; size 12 gives 3.5, so 3, which
            // ties between 2 and 4 and goes up to 4. A NaN size fails both comparisons below and
            // ends as one cell. The limits also keep the float within what the unsigned conversion
            // can hold.
            const float cells = size[i] * d + 0.5f;
            // Sizes beyond the grid's cap need no exact count.
            const uint32_t whole = cells >= 1024.0f ? 1024u
                                   : cells > 0.0f   ? static_cast<uint32_t>(cells)
                                                    : 0u;
            n = std::max(uint32_t{1}, ClosestPowerOfTwo(whole));
        } else {
            n = std::max(uint32_t{1}, custom[i]);
        }
        changed |= n != grid[i];
        grid[i] = std::min(n, kVolumeGridMaxCells);
    }
    return changed;
}

// The capability array is indexed by format number, so it must reach at least past the larger of
// the two candidates, 52.
int32_t ProbeGridVolume_ChooseTextureFormat(bool preferHalf, const uint32_t* formatCapabilities) {
    const int32_t candidates[2] = {preferHalf ? kProbeGridFormatHalf : kProbeGridFormatFloat,
                                   preferHalf ? kProbeGridFormatFloat : kProbeGridFormatHalf};
    // Usage is the outer loop, so the other format with bit 2 wins over the preferred one that has
    // only bit 1.
    for (uint32_t usage : {2u, 1u})
        for (int32_t format : candidates)
            if ((formatCapabilities[format] & usage) == usage) return format;
    return kProbeGridFormatHalf;
}

// ---- the update loop, bounds, matrices and texture pairs ----------------------

namespace {

// The starting value for the accumulate calls, which expect an invalid box and put a fallback box
// in its place if no renderer extends it.
MinMaxBox EmptyBox() {
    MinMaxBox b;
    b.min = {kInvalidBoxMin[0], kInvalidBoxMin[1], kInvalidBoxMin[2]};
    b.max = {kInvalidBoxMax[0], kInvalidBoxMax[1], kInvalidBoxMax[2]};
    return b;
}

TransformComponent* OwnerTransform(const ProbeGridVolume* volume) {
    return volume->owner != nullptr ? GameEntity_TransformComponent(volume->owner) : nullptr;
}

Matrix4x4f Identity() {
    Matrix4x4f m{};
    m.m[0] = m.m[5] = m.m[10] = m.m[15] = 1.0f;
    return m;
}

// One of the owner's matrices, once pending hierarchy writes are done;
// the identity without an owner transform.
Matrix4x4f OwnerMatrix(const ProbeGridVolume* volume, Matrix4x4f* (*read)(TransformHandle, Matrix4x4f*)) {
    Matrix4x4f m = Identity();
    TransformComponent* t = OwnerTransform(volume);
    if (t != nullptr && t->transform.tree != nullptr) {
        // The fence has to complete before the read, or the matrix could miss hierarchy writes
        // that are still under way.
        TransformTree_CompletePendingFence(t->transform.tree);
        read(t->transform, &m);
    }
    return m;
}
Matrix4x4f OwnerWorldMatrix(const ProbeGridVolume* volume) {
    return OwnerMatrix(volume, &TransformTree_WorldMatrix);
}
Matrix4x4f OwnerWorldToLocalMatrix(const ProbeGridVolume* volume) {
    return OwnerMatrix(volume, &TransformTree_WorldToLocalMatrix);
}

// The lengths of the world matrix's three axes.
void OwnerLossyScale(const ProbeGridVolume* volume, float out[3]) {
    const Matrix4x4f m = OwnerWorldMatrix(volume);
    for (int axis = 0; axis < 3; ++axis) {
        // Matrices are stored by columns, so axis k starts at element 4k. A column of (3, 0, 4)
        // gives a scale of 5; the square root drops the sign, so mirrored axes come out positive.
        const float* c = m.m + 4 * axis;
        out[axis] = std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
    }
}

ImageTexture* ResolveTexture(uint32_t id) {
    if (id == 0) return nullptr;
    // The cast gives null both for an id that finds nothing and for one that belongs to another
    // kind of object, so callers need a single null test.
    return dynamic_cast<ImageTexture*>(Object_FindByIdLocked(static_cast<int32_t>(id)));
}

// Maps a format to the way it is stored, so that two format numbers with the same storage compare
// equal. Negative formats share entry 0.
uint32_t StoredLayout(int32_t format) {
    return TextureFormatTable_Entry(format < 0 ? 0u : static_cast<uint32_t>(format)).storageFormat;
}

}  // namespace

void ProbeGridRenderRecord_InitEmpty(ProbeGridRenderRecord* record) {
    record->textureIdA = record->textureIdB = NoTextureId;
    record->textureInfoA = 1.0f;
    // An AABB is a centre followed by extents, so the invalid minimum stands here as the extents,
    // not as a corner.
    record->gridBounds = {{VolumeOriginCenter[0], VolumeOriginCenter[1], VolumeOriginCenter[2]},
                          {kInvalidBoxMin[0], kInvalidBoxMin[1], kInvalidBoxMin[2]}};
    record->worldToVolume = Identity();
    record->isLocal = 1;
    record->renderModeIsOne = 1;
}

// Takes the defaults from a temporary volume, so the member initialisers remain their one source.
// The temporary is never registered, and its destructor leaves the manager alone. Of the run-time
// state only refreshDue is touched; textures, bounds and registration stay as they are.
void ProbeGridVolume_Reset(ProbeGridVolume* volume) {
    const ProbeGridVolume defaults(Object_Label(volume));
    volume->boundsMode = defaults.boundsMode;
    volume->resolutionMode = defaults.resolutionMode;
    volume->refreshMode = defaults.refreshMode;
    volume->renderMode = defaults.renderMode;
    volume->preferHalfFormat = defaults.preferHalfFormat;
    std::memcpy(volume->customGridResolution, defaults.customGridResolution,
                sizeof(volume->customGridResolution));
    volume->density = defaults.density;
    std::memcpy(volume->customSize, VolumeSizeUnset, sizeof(volume->customSize));
    std::memcpy(volume->customCenter, VolumeCenterDefault, sizeof(volume->customCenter));
    volume->samplePlacement = defaults.samplePlacement;
    volume->refreshDue = 1;
}

void ProbeGridVolume_InitCustomBox(ProbeGridVolume* volume) {
    // The size itself records whether the box was measured: all three components must still be
    // exactly -1. Once a measured size is stored, later calls return here and keep the user's box
    // even if the renderers move.
    if (volume->boundsMode != 2 ||
        std::memcmp(volume->customSize, VolumeSizeUnset, sizeof(VolumeSizeUnset)) != 0)
        return;
    TransformComponent* t = OwnerTransform(volume);
    if (t == nullptr) return;
    MinMaxBox box = EmptyBox();
    ProbeGridVolume_AccumulateLocalBounds(t, &box);
    // A box from (-1, 0, 2) to (3, 2, 4) gives centre (1, 1, 3) and size (4, 2, 2).
    volume->customCenter[0] = (box.min.x + box.max.x) * 0.5f;
    volume->customCenter[1] = (box.min.y + box.max.y) * 0.5f;
    volume->customCenter[2] = (box.min.z + box.max.z) * 0.5f;
    volume->customSize[0] = box.max.x - box.min.x;
    volume->customSize[1] = box.max.y - box.min.y;
    volume->customSize[2] = box.max.z - box.min.z;
    // The measurement has just altered stored settings, so listeners are told.
    ChangeNotify_Fire(volume);
}

// Without an owner transform, modes 0 and 1 keep the previous volumeBounds; the world box is still
// computed from them.
void ProbeGridVolume_UpdateBounds(ProbeGridVolume* volume) {
    ProbeGridVolume_InitCustomBox(volume);
    if (volume->boundsMode == 2) {
        // The box is centred on the origin because ProbeGridVolume_LocalToWorldMatrix already adds
        // customCenter; putting it here too would count it twice.
        volume->volumeBounds = {
            {VolumeOriginCenter[0], VolumeOriginCenter[1], VolumeOriginCenter[2]},
            {volume->customSize[0] * 0.5f, volume->customSize[1] * 0.5f, volume->customSize[2] * 0.5f}};
    } else if (TransformComponent* t = OwnerTransform(volume)) {
        MinMaxBox box = EmptyBox();
        if (volume->boundsMode == 1)
            ProbeGridVolume_AccumulateWorldBounds(t, &box);
        else
            ProbeGridVolume_AccumulateLocalBounds(t, &box);
        volume->volumeBounds = {
            {(box.min.x + box.max.x) * 0.5f, (box.min.y + box.max.y) * 0.5f, (box.min.z + box.max.z) * 0.5f},
            {(box.max.x - box.min.x) * 0.5f, (box.max.y - box.min.y) * 0.5f, (box.max.z - box.min.z) * 0.5f}};
    }
    Matrix4x4f toWorld;
    // Comparing in world space lets a moved, turned or scaled owner count as a change even when
    // its local bounds are the same.
    ProbeGridVolume_LocalToWorldMatrix(volume, &toWorld);
    AABB world;
    AABB_TransformCenterExtent(volume->volumeBounds, toWorld, &world);
    const float values[6] = {world.center.x, world.center.y, world.center.z,
                             world.extent.x, world.extent.y, world.extent.z};
    bool changed = false;
    // NaN compares unequal, so it counts as a change.
    for (int i = 0; i < 6; ++i) changed |= !(values[i] == volume->worldBox[i]);
    if (volume->refreshMode == 0 && changed) volume->refreshDue = 1;
    std::memcpy(volume->worldBox, values, sizeof(values));
}

// Reads volumeBounds, so ProbeGridVolume_UpdateBounds must have run first in the same update.
void ProbeGridVolume_UpdateResolution(ProbeGridVolume* volume) {
    const Vector3f& e = volume->volumeBounds.extent;
    float size[3] = {2 * e.x, 2 * e.y, 2 * e.z};
    // Local bounds need the owner's scale to become world lengths, while mode 1 is measured in
    // world space already. An extent of 2 under a scale of 3 gives a size of 12, which at density
    // 0.25 makes 4 cells.
    if (volume->boundsMode == 0 || volume->boundsMode == 2) {
        float scale[3];
        OwnerLossyScale(volume, scale);
        for (int i = 0; i < 3; ++i) size[i] = std::fabs(size[i] * scale[i]);
    }
    const bool changed = ProbeGridVolume_UpdateResolution(
        size, volume->resolutionMode, volume->density, volume->customGridResolution, volume->gridResolution);
    if (volume->refreshMode == 0 && changed) volume->refreshDue = 1;
}

AABB ProbeGridVolume_GetGridBounds(const ProbeGridVolume* volume) {
    AABB bounds = volume->volumeBounds;
    if (volume->samplePlacement != 0) return bounds;
    float* extents[3] = {&bounds.extent.x, &bounds.extent.y, &bounds.extent.z};
    for (int i = 0; i < 3; ++i) {
        // With samples on the faces, n of them span only n - 1 intervals, while n cells centred on
        // them reach half a cell past each face. For n = 8 an extent of 7 becomes 8. One cell
        // keeps its extent, and a resolution of 0 gives extent 0 without dividing by zero.
        const uint32_t n = volume->gridResolution[i];
        *extents[i] *= static_cast<float>(n) / static_cast<float>(std::max<uint32_t>(n == 0 ? 0 : n - 1, 1));
    }
    return bounds;
}

bool ProbeGridVolume_LocalToWorldMatrix(const ProbeGridVolume* volume, Matrix4x4f* out) {
    if (volume->boundsMode == 1) {
        *out = Identity();
        return false;
    }
    Matrix4x4f m = OwnerWorldMatrix(volume);
    // Elements 3, 7, 11 and 15 form the bottom row; fixing them to 0, 0, 0, 1 keeps the matrix
    // affine.
    m.m[3] = m.m[7] = m.m[11] = 0.0f;
    m.m[15] = 1.0f;
    if (volume->boundsMode == 2) {
        const float* c = volume->customCenter;
        // Adds the centre after turning and scaling it by the owner's axes: with a scale of 2
        // along x, a centre of (3, 0, 0) moves the translation by 6.
        for (int r = 0; r < 3; ++r) m.m[12 + r] += m.m[r] * c[0] + m.m[4 + r] * c[1] + m.m[8 + r] * c[2];
    }
    *out = m;
    return true;
}

Matrix4x4f ProbeGridVolume_WorldToVolumeMatrix(const ProbeGridVolume* volume) {
    Matrix4x4f m = OwnerWorldToLocalMatrix(volume);
    // The inverse order of the matrix above: world to owner space first, then the centre is taken
    // off, so the custom box's middle lands on the origin.
    if (volume->boundsMode == 2)
        for (int r = 0; r < 3; ++r) m.m[12 + r] -= volume->customCenter[r];
    return m;
}

bool ProbeGridVolume_NeedsNewTextures(const ProbeGridVolume* volume, const uint32_t pair[2]) {
    const uint32_t* n = volume->gridResolution;
    for (int k = 0; k < 2; ++k) {
        const ImageTexture* t = ResolveTexture(pair[k]);
        if (t == nullptr) return true;
        // Each cell takes four texels along x, so a grid of 8 × 8 × 8 needs a texture of 32 × 8 ×
        // 8.
        if (static_cast<uint32_t>(t->width) != 4 * n[0] || static_cast<uint32_t>(t->height) != n[1] ||
            static_cast<uint32_t>(t->depth) != n[2])
            return true;
        if (StoredLayout(t->format) != StoredLayout(volume->textureFormat)) return true;
    }
    return false;
}

// Overwrites both ids without looking at them, so the old pair must be released first or its
// textures can no longer be reached through the volume.
void ProbeGridVolume_CreatePair(ProbeGridVolume* volume, uint32_t pair[2], const char* name) {
    const uint32_t* n = volume->gridResolution;
    const bool flag =
        (TextureFormatTable_Entry(static_cast<uint32_t>(volume->textureFormat)).flags & 4u) != 0;
    for (int k = 0; k < 2; ++k) {
        auto* texture = static_cast<ImageTexture*>(ImageTexture_Create(kProbeGridTextureLabel, 0));
        // Registration comes before the rest of the set-up because the instance id it assigns is
        // all the volume keeps of the texture.
        Object_RegisterNewInstance(texture);
        if (texture->instanceId == 0) {  // no identity tables: nothing could find it again
            Object_Destroy(texture);
            // An id of 0 makes ProbeGridVolume_NeedsNewTextures answer true, so the next refresh
            // that gets that far tries again.
            pair[k] = 0;
            continue;
        }
        texture->SetUp();
        texture->SetUpWithMode(4);
        texture->SetCreationFlags(61);
        Texture3D_InitStorage(texture, static_cast<int32_t>(4 * n[0]), static_cast<int32_t>(n[1]),
                              static_cast<int32_t>(n[2]), volume->textureFormat, flag, 0, -1, 0, false);
        texture->SetName(name);
        texture->textureHandle = TextureIdPool_Take();
        // The handle is what render records carry, so it is entered in the map under the texture
        // it stands for.
        IdPointerMap_InsertUnique(texture->textureHandle, texture);
        SamplerSettings6& s = texture->sampler;
        s.filterMode = 1;
        s.samplerLevel = 0;
        s.addressModeU = s.addressModeV = s.addressModeW = 1;
        texture->UpdateSampler();
        pair[k] = static_cast<uint32_t>(texture->instanceId);
    }
}

// Zeroing the ids makes a second call on the same pair do nothing.
void ProbeGridVolume_ReleasePair(uint32_t pair[2]) {
    for (int k = 0; k < 2; ++k) {
        if (EngineObject* object = ResolveTexture(pair[k])) Object_Destroy(object);
        pair[k] = 0;
    }
}

void ProbeGridVolume_DestroyTextures(ProbeGridVolume* volume) {
    ProbeGridVolume_ReleasePair(volume->texturesA);
    ProbeGridVolume_ReleasePair(volume->texturesB);
}

ImageTexture* ProbeGridVolume_CurrentTexture(const ProbeGridVolume* volume, const uint32_t pair[2]) {
    // Only the lowest bit counts, so bufferIndex may keep growing: 3 selects entry 1. Both sets
    // share the index and stay in step.
    return ResolveTexture(pair[volume->bufferIndex & 1u]);
}

bool ProbeGridVolume_WantSecondSet() {
    return RenderSettings_Current().probeVolumeSecondSet != 0 && g_capabilityRecord.levelValue > 1;
}

void ProbeGridVolume_Refresh(ProbeGridVolumeManager* manager, bool wantSecondSet, ProbeGridVolume* volume,
                             uint32_t index) {
    volume->managerIndex = static_cast<uint16_t>(index);
    ProbeGridVolume_UpdateBounds(volume);
    ProbeGridVolume_UpdateResolution(volume);
    // Bounds and resolution were brought up to date above even without support, so a change seen
    // meanwhile leaves refreshDue set until textures can be made.
    if (manager->supported == 0) return;
    const bool hasSecond = ProbeGridVolume_CurrentTexture(volume, volume->texturesB) != nullptr;
    // A second set that is present but unwanted, or wanted but absent, forces the work through
    // even when nothing else has changed.
    if (hasSecond == wantSecondSet && volume->refreshMode != 1 && volume->refreshDue == 0) return;
    // The format has to be settled before the texture checks below, which compare each texture's
    // storage with it. In mode 1 an undisturbed volume keeps the format it has.
    if (volume->textureFormat == 0 || volume->refreshDue != 0)
        volume->textureFormat = ProbeGridVolume_ChooseTextureFormat(volume->preferHalfFormat != 0,
                                                                    g_capabilityRecord.formatCapabilities);
    if (ProbeGridVolume_NeedsNewTextures(volume, volume->texturesA)) {
        ProbeGridVolume_ReleasePair(volume->texturesA);
        ProbeGridVolume_CreatePair(volume, volume->texturesA, kProbeGridTextureNameA);
    }
    if (wantSecondSet) {
        if (ProbeGridVolume_NeedsNewTextures(volume, volume->texturesB)) {
            ProbeGridVolume_ReleasePair(volume->texturesB);
            ProbeGridVolume_CreatePair(volume, volume->texturesB, kProbeGridTextureNameB);
        }
    } else {
        ProbeGridVolume_ReleasePair(volume->texturesB);
    }
    VolumeGrid_Step(volume);
    // The current textures are looked up after the step, so the contents applied belong to the
    // entries bufferIndex selects at that moment. The second set is skipped when it was released.
    for (const uint32_t* pair : {volume->texturesA, volume->texturesB}) {
        ImageTexture* texture = ProbeGridVolume_CurrentTexture(volume, pair);
        if (texture == nullptr) continue;
        Texture_ApplyContents(texture, 0, 0);
        if (texture->instanceId != 0) ChangeNotify_Fire(texture);
    }
    // Cleared last, so the flag stays up through every step that reads it.
    volume->refreshDue = 0;
}

void ProbeGridVolume_FillRenderRecord(const ProbeGridVolume* volume, ProbeGridRenderRecord* record) {
    const ImageTexture* first = ProbeGridVolume_CurrentTexture(volume, volume->texturesA);
    // A volume without a usable first texture still yields a complete record, so the list keeps
    // one per volume.
    if (first == nullptr) {
        ProbeGridRenderRecord_InitEmpty(record);
        return;
    }
    record->textureIdA = first->textureHandle;
    const ImageTexture* second = ProbeGridVolume_CurrentTexture(volume, volume->texturesB);
    if (second != nullptr) {
        record->textureIdB = second->textureHandle;
    } else {
        // The second slot gets the built-in texture when the set is absent, and no texture only if
        // that cannot be loaded either.
        const auto* fallback = static_cast<const TextureBase*>(
            BuiltinResources_Load(kProbeGridDefaultTextureName, sizeof(kProbeGridDefaultTextureName) - 1));
        record->textureIdB = fallback != nullptr ? fallback->textureHandle : NoTextureId;
    }
    record->textureInfoA = first->texelSize[0];
    record->gridBounds = ProbeGridVolume_GetGridBounds(volume);
    record->worldToVolume = ProbeGridVolume_WorldToVolumeMatrix(volume);
    record->isLocal = volume->boundsMode == 0 || volume->boundsMode == 2 ? 1 : 0;
    record->renderModeIsOne = volume->renderMode == 1 ? 1 : 0;
}

void ProbeGridVolumeManager_Update(ProbeGridVolumeManager* manager) {
    // Cleared before the early return, so an update with no volumes leaves no records from the
    // previous one.
    manager->records.clear();
    // Set before the loop because ProbeGridVolume_Refresh reads it to decide whether to touch
    // textures.
    manager->supported =
        g_capabilityRecord.volumeTextures != 0 && RenderSettings_Current().probeVolumes != 0 ? 1 : 0;
    if (manager->volumes.empty()) return;
    const bool wantSecondSet = ProbeGridVolume_WantSecondSet();
    for (size_t i = 0; i < manager->volumes.size(); ++i) {
        ProbeGridVolume* volume = manager->volumes[i];
        ProbeGridVolume_Refresh(manager, wantSecondSet, volume, static_cast<uint32_t>(i));
        // Left uninitialised on purpose of the fill: both ways through
        // ProbeGridVolume_FillRenderRecord set each field. Pushing in loop order makes record i
        // belong to volume i.
        ProbeGridRenderRecord record;
        ProbeGridVolume_FillRenderRecord(volume, &record);
        manager->records.push_back(record);
    }
}

ORRERY_ENGINE_CLASS(ProbeGridVolume, BaseComponent_Class(), 3013, kClassStored)

}  // namespace orrery
