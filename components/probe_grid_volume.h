// ProbeGridVolume: samples the light probes at the cells of a regular grid
// over a box and keeps the result in 3-D textures. Here: its stored fields
// and their four transfers (the stream order differs from the order in
// memory), the validation of the stored settings and the grid resolution
// they give for a volume size. Main thread.
#pragma once

#include <cstdint>
#include <vector>

#include "math/culling.h"
#include "math/vector_types.h"
#include "objects/entities/component.h"
#include "objects/identity/change_notification.h"
#include "objects/value_operations.h"
#include "serialize/streams/binary_stream_reader.h"
#include "serialize/streams/binary_stream_writer.h"
#include "serialize/streams/checked_field_reader.h"
#include "serialize/transfer/schema_tree_writer.h"
#include "services/hooks/hook_registry.h"

namespace orrery {

class ProbeGridVolume : public BaseComponent {
public:
    const ClassRecord* ClassDescriptor() const override;
    explicit ProbeGridVolume(uint16_t label) : BaseComponent(label) {}
    ~ProbeGridVolume() override;
    // An active volume is one of the manager's: the frame's update samples it.
    void Activate() override;
    void Deactivate() override;
    int32_t boundsMode = 0;      // 0 local renderer box, 1 world renderer box, 2 the custom box
    int32_t resolutionMode = 0;  // 0 grid size from density, else customGridResolution
    int32_t refreshMode = 0;     // 0 when changed, 1 every update, else when marked dirty
    int32_t renderMode = 1;
    int32_t preferHalfFormat = 1;
    uint32_t customGridResolution[3] = {2, 2, 2};
    float density = 0.25f;
    float customSize[3] = {-1, -1, -1};  // VolumeSizeUnset: measured from the renderers once
    float customCenter[3] = {0, 0, 0};
    int32_t samplePlacement = 0;  // 0 outer samples on the faces, else at cell centres
    // Run time, never stored.
    AABB volumeBounds{};                     // centre and extents, in the space of the bounds mode
    float worldBox[6] = {0, 0, 0, 0, 0, 0};  // the bounds in world space, to notice changes
    uint32_t gridResolution[3] = {0, 0, 0};
    uint16_t managerIndex = 0xFFFF;  // 0xFFFF: not registered
    uint8_t refreshDue = 1;
    int32_t textureFormat = 0;  // 0: not chosen yet
    uint32_t texturesA[2] = {0, 0};
    uint32_t texturesB[2] = {0, 0};
    uint32_t bufferIndex = 0;
};
ClassRecord* ProbeGridVolume_Class();

inline constexpr float VolumeSizeUnset[3] = {-1, -1, -1};
inline constexpr float VolumeCenterDefault[3] = {0, 0, 0};
inline constexpr float VolumeOriginCenter[3] = {0, 0, 0};
inline constexpr uint32_t NoTextureId = 0;
inline constexpr MemoryLabel kProbeGridTextureLabel = 58;
inline constexpr char kProbeGridTextureNameA[] = "ProbeGridVolume Texture A";
inline constexpr char kProbeGridTextureNameB[] = "ProbeGridVolume Texture B";
// The built-in texture the second set falls back to in render records.
inline constexpr char kProbeGridDefaultTextureName[] = "DefaultVolumeTexture";

// What the render passes bind for one volume.
struct ProbeGridRenderRecord {
    uint32_t textureIdA;
    uint32_t textureIdB;
    float textureInfoA;
    AABB gridBounds;
    Matrix4x4f worldToVolume;
    uint8_t isLocal;
    uint8_t renderModeIsOne;
};
// Both ids none, info 1, an empty box at the origin, identity, both flags set.
void ProbeGridRenderRecord_InitEmpty(ProbeGridRenderRecord* record);

// The live volumes, in update order, and what the last update made of them.
struct ProbeGridVolumeManager {
    std::vector<ProbeGridVolume*> volumes;
    std::vector<ProbeGridRenderRecord> records;
    uint8_t supported = 1;
};
ProbeGridVolumeManager* ProbeGridVolumeManager_Get();
void ProbeGridVolumeManager_Add(ProbeGridVolume* volume);
// The last volume takes the removed one's place (order not kept).
void ProbeGridVolumeManager_Remove(ProbeGridVolume* volume);
// Refresh due on every volume that refreshes when something changed.
void ProbeGridVolumeManager_MarkAllDirty();
// Once per update: bounds, resolution, textures and grid of every volume,
// then one render record per volume.
void ProbeGridVolumeManager_Update(ProbeGridVolumeManager* manager);
// Whether the second texture set is wanted: the render settings ask for it
// and the capability level is above 1.
bool ProbeGridVolume_WantSecondSet();

// The defaults of every field.
void ProbeGridVolume_Reset(ProbeGridVolume* volume);
void ProbeGridVolume_Refresh(ProbeGridVolumeManager* manager, bool wantSecondSet, ProbeGridVolume* volume,
                             uint32_t index);
// Bounds mode 2 with the size still unset: the custom box is measured once
// from the renderers.
void ProbeGridVolume_InitCustomBox(ProbeGridVolume* volume);
void ProbeGridVolume_UpdateBounds(ProbeGridVolume* volume);
// The component form: size from volumeBounds (scaled by the owner's lossy
// scale in the local modes); a changed grid raises refreshDue in mode 0.
void ProbeGridVolume_UpdateResolution(ProbeGridVolume* volume);
// volumeBounds, with the extents widened by n / max(n − 1, 1) per axis when
// the outer samples lie on the faces.
AABB ProbeGridVolume_GetGridBounds(const ProbeGridVolume* volume);
// Identity and false in world mode; else the owner's world matrix (bottom
// row 0, 0, 0, 1), then the custom centre in mode 2; true.
bool ProbeGridVolume_LocalToWorldMatrix(const ProbeGridVolume* volume, Matrix4x4f* out);
Matrix4x4f ProbeGridVolume_WorldToVolumeMatrix(const ProbeGridVolume* volume);

// Whether a pair must be made again: a texture missing, of another size
// than 4·W × H × D, or of a format stored differently from textureFormat.
bool ProbeGridVolume_NeedsNewTextures(const ProbeGridVolume* volume, const uint32_t pair[2]);
void ProbeGridVolume_CreatePair(ProbeGridVolume* volume, uint32_t pair[2], const char* name);
// Destroys the textures of the pair; the ids become 0.
void ProbeGridVolume_ReleasePair(uint32_t pair[2]);
void ProbeGridVolume_DestroyTextures(ProbeGridVolume* volume);
// The current texture of a pair (the bufferIndex member), null when none.
class ImageTexture;
ImageTexture* ProbeGridVolume_CurrentTexture(const ProbeGridVolume* volume, const uint32_t pair[2]);
void ProbeGridVolume_FillRenderRecord(const ProbeGridVolume* volume, ProbeGridRenderRecord* record);

inline constexpr uint32_t kProbeVolumeEnumNodeFlags = 0x800000;
inline constexpr int32_t kProbeGridBoundsModeCount = 3;

void ProbeGridVolume_SchemaTransfer(ProbeGridVolume* volume, SchemaTreeWriter* writer);
void ProbeGridVolume_BinaryRead(ProbeGridVolume* volume, BinaryStreamReader* reader);
void ProbeGridVolume_BinaryWrite(ProbeGridVolume* volume, BinaryStreamWriter* writer);
// The stored fields as members of a JSON value, over the one transfer.
struct JsonWriteTransfer;
void ProbeGridVolume_JsonWrite(ProbeGridVolume& object, JsonWriteTransfer& t);
void ProbeGridVolume_CheckedRead(ProbeGridVolume* volume, CheckedFieldReader* reader);

inline constexpr float VolumeDensityMin = 0.01f;
inline constexpr uint32_t kVolumeGridMaxCells = 32;

// customGridResolution into [1, 32] per axis; density into [min, 1] (NaN:
// the minimum).
void ProbeGridVolume_ValidateGrid(uint32_t customGridResolution[3], float* density);
// Cells per axis: from the density (mode 0: the closest power of two to
// size × density, rounded) or the custom resolution, at least 1, at most 32.
// Answers whether any axis, before the cap, differs from the resolution held in
// gridResolution (a refresh is due in refresh mode 0).
// After loading: the grid settings as above, and a bounds mode outside
// 0..2 (which no bounds update handles) becomes 0.
void ProbeGridVolume_Validate(ProbeGridVolume* volume);
bool ProbeGridVolume_UpdateResolution(const float size[3], int32_t resolutionMode, float density,
                                      const uint32_t customGridResolution[3], uint32_t gridResolution[3]);

inline constexpr int32_t kProbeGridFormatHalf = 52;   // four 16-bit floats per texel
inline constexpr int32_t kProbeGridFormatFloat = 48;  // four 32-bit floats per texel
// The texture format of the grid: the first of (preferred, other) whose
// capability word has usage bit 2, else the first with bit 1, else half.
int32_t ProbeGridVolume_ChooseTextureFormat(bool preferHalf, const uint32_t* formatCapabilities);

// ---- renderer bounds and the cell hint ----------------------------------------

class TransformComponent;

// What the bounds walk reads of a renderer.
struct ProbeGridRendererData {
    uint32_t state;  // qualifies when state & 0x38000 == 0x10000
    AABB worldBounds;
    AABB localBounds;
    Matrix4x4f localToWorld;
    int32_t probeCellIndex;
};
inline constexpr uint32_t kProbeGridRendererStateMask = 0x38000;
inline constexpr uint32_t kProbeGridRendererStateDrawn = 0x10000;
inline constexpr float MinBoundsExtentSq = 1e-10f;
inline constexpr float LocalFallbackCenter[3] = {0.0f, 0.0f, 0.0f};
inline constexpr float LocalFallbackExtents[3] = {0.5f, 0.5f, 0.5f};

// The reader of a renderer's data (false: nothing to read) and the renderer
// class range (the class registry's own, so it follows the numbering of a
// later start-up); the components module installs both.
struct ProbeGridRendererHooks {
    bool (*read)(Component* renderer, ProbeGridRendererData* out);
    const ClassIndexRange* rendererClasses;
};
extern HookSlot<ProbeGridRendererHooks> g_probeGridRendererHooks;
void ProbeGridRenderer_InstallHooks(const ProbeGridRendererHooks& hooks);
void ProbeGridRenderer_UninstallHooks();
// What the walk reads of a renderer component: its drawn state, its two
// bounds blocks brought up to date through the renderer type table, its
// local-to-world matrix and its cached probe cell. False for a renderer
// without a transform hierarchy, whose bounds cannot be brought up to date.
bool ProbeGridRenderer_Read(Component* renderer, ProbeGridRendererData* out);

// The box starts invalid (kInvalidBoxMin / kInvalidBoxMax). Renderers of
// active owners whose world extents are not negligible extend it, children
// after their parent; a box still empty gets the unit box about the
// transform's world position.
void ProbeGridVolume_AccumulateWorldBounds(TransformComponent* transform, MinMaxBox* box);
// The same in the transform's local space: the eight corners of each local
// box through world-to-local × the renderer's local-to-world; an empty box
// gets the local fallback box.
void ProbeGridVolume_AccumulateLocalBounds(TransformComponent* transform, MinMaxBox* box);
// Depth first: the cached probe cell of the first renderer found; a hint
// other than -1 is kept.
void ProbeGridVolume_FindCellHint(TransformComponent* transform, int32_t* hint);

}  // namespace orrery
