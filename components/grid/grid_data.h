// GridData: an engine object describing an area sampled on a square grid.
// Four parts, in order: the surface layers with their per-cell weights
// (GridLayers), the placed instances (GridInstances), the scatter patches
// (GridScatter) and the height grid with its cell mask (GridHeights). Each
// part keeps a pointer back to its GridData, which receives the change
// notifications.
//
//   GridData* data = GridData_Construct(memory, kGridDataLabel);
//   GridHeights_SetResolution(&data->heights, 257);
//   GridHeights_Size(&data->heights);   // ((r - 1) * spacing.x, spacing.y, (r - 1) * spacing.z)
//
// The height grid has resolution x resolution samples (row-major, row y at
// y * resolution) and (resolution - 1)^2 cells, whose mask bytes lie in rows
// of resolution - 1; an empty mask means every cell is solid. Regions are
// {x, y, width, height} and must lie inside the samples (values) or the cells
// (mask); the operations taking regions do nothing for one that leaves them.
// Main thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <tuple>

#include "components/grid/grid_records.h"
#include "core/containers/labeled_array.h"
#include "core/strings/short_string.h"
#include "objects/entities/component.h"
#include "objects/identity/engine_object.h"

namespace orrery {

class GridData;

inline constexpr MemoryLabel kGridDataLabel = 58;
// A new grid data object starts with the smallest resolution of the valid ones.
inline constexpr int32_t kGridDataDefaultResolution = 33;

struct GridWeightTile {
    uint8_t updateNeeded;
    uint8_t reserved[3];
    int32_t layer;
};

struct GridLayers {
    LabeledArray<int32_t> layerObjects;    // instance ids of the layers; count = layers
    LabeledArray<int32_t> weightTextures;  // instance ids of the weight textures
    int32_t weightResolution = 0;
    int32_t secondResolution = 0;
    GridData* owner = nullptr;
    int32_t dirtyRect[4] = {0, 0, 0, 0};
    uint32_t dirtyLayerMask = 0;
    LabeledArray<GridWeightTile> tiles;
    LabeledArray<LayerDesc> descs;  // what the layers are built from
    // The weights of the cells that have one: key (layer, y, x).
    std::map<std::tuple<int32_t, int32_t, int32_t>, float> weights;
};
// The largest weight resolution (samples per side).
inline constexpr int32_t kGridWeightResolutionLimit = 4097;
inline constexpr int32_t kGridWeightTileSize = 64;

struct GridInstances {
    GridData* owner = nullptr;
    LabeledArray<InstancePrototype> prototypes;
    LabeledArray<PlacedInstance> instances;
    uint8_t checkPending = 0;
    uint32_t refreshes = 0;
    uint32_t rebuilds = 0;
};

struct GridScatterPatch {
    uint8_t built;
    uint8_t reserved[3];
};

// What a scatter part draws its scattered objects from: a set of variants,
// of which at most variantLimit are used.
class GridScatterResource : public EngineObject {
public:
    explicit GridScatterResource(uint16_t label) : EngineObject(label) {}
    const ClassRecord* ClassDescriptor() const override;
    virtual int32_t VariantCount() const { return variantCount; }
    int32_t variantCount = 0;
    int32_t variantLimit = 0;
};
ClassRecord* GridScatterResource_Class();

struct GridScatter {
    LabeledArray<GridScatterPatch> patches;
    LabeledArray<ScatterPrototype> prototypes;
    GridData* owner = nullptr;
    int32_t patchCount = 0;
    int32_t resolutionPerPatch = 0;
    GridScatterResource* resource = nullptr;
    int32_t mode = 0;
    float tint[4] = {1, 1, 1, 1};
    float settings[3] = {0, 0, 0};
    uint32_t refreshes = 0;
    uint32_t rebuilds = 0;
    // The per-cell values of the layers that have one: key (layer, y, x).
    std::map<std::tuple<int32_t, int32_t, int32_t>, int32_t> values;
};

// What a scatter query answers (24 bytes), and the records it lists.
struct GridScatterQueryResult {
    int32_t matches;
    int32_t x, y, layer;
    float radius;
    int32_t total;
};
static_assert(sizeof(GridScatterQueryResult) == 24);
struct GridScatterHit {
    int32_t x, y, layer, value;
    float distance;
    int32_t reserved;
};
static_assert(sizeof(GridScatterHit) == 24);

// The components that use a GridData hear of changes to it through this.
class GridDataUser {
public:
    virtual ~GridDataUser() = default;
    virtual void GridDataChanged(int32_t mode) = 0;
};
struct GridUserNode {
    GridUserNode* previous;
    GridUserNode* next;
    GridDataUser* object;
};

struct GridVector3 {
    float x, y, z;
};
static_assert(sizeof(GridVector3) == 12);

// What the block query answers: 24 bytes.
struct GridBlockInfo {
    int32_t blockSize;      // the query parameter
    int32_t blocksPerSide;  // cells per side / block size (0 for a block size below 1)
    float minHeight;
    float maxHeight;
    int32_t levels;  // halvings of the block size down to 1
    int32_t resolution;
};
static_assert(sizeof(GridBlockInfo) == 24);

struct GridHeights {
    GridData* owner = nullptr;
    LabeledArray<int32_t> baseValues;
    LabeledArray<int32_t> editedValues;
    LabeledArray<int32_t> basePairValues;
    LabeledArray<int32_t> editedPairValues;
    LabeledArray<uint8_t> cellMask;
    uint8_t optionEnabled = 0;
    GridUserNode users;  // sentinel
    EngineObject* objectA = nullptr;
    EngineObject* objectB = nullptr;
    EngineObject* objectC = nullptr;
    int32_t resolution = kGridDataDefaultResolution;
    int32_t blockQueryParameter = 16;
    GridVector3 spacing = {1, 1, 1};
    uint8_t derivedFlag = 0;
    // The samples (resolution x resolution heights, in spacing.y units).
    LabeledArray<float> samples;
    uint32_t recomputes = 0;
};

// The grid module's global service: the requests scripts hand it, each a
// 32-bit value with a 64-bit argument. Start-up installs one; it keeps the
// last request and counts them (what serves them is not built yet).
class GridGlobalService {
public:
    virtual ~GridGlobalService() = default;
    virtual void Operation(int32_t value, uint64_t argument) {
        lastValue = value;
        lastArgument = argument;
        ++requests;
    }
    int32_t lastValue = 0;
    uint64_t lastArgument = 0;
    uint32_t requests = 0;
};
// Null until start-up installed one; Set returns the previous service.
GridGlobalService* GridGlobalService_Get();
GridGlobalService* GridGlobalService_Set(GridGlobalService* service);
// Start-up's service, made fresh; Uninstall destroys it (nothing when none).
void GridGlobalService_Install();
void GridGlobalService_Uninstall();

class GridData : public EngineObject {
public:
    explicit GridData(uint16_t label);
    ~GridData() override;
    const ClassRecord* ClassDescriptor() const override;

    GridLayers layers;
    GridInstances instances;
    GridScatter scatter;
    GridHeights heights;
    LabeledArray<EngineObject*> objects;
    GridVector3 dataVector = {0, 0, 0};
    // Every change flag reported since the last read, and how many reports.
    uint32_t changeFlags = 0;
    uint32_t changeReports = 0;
    int32_t lastInstanceChanged = -1;
};

ClassRecord* GridData_Class();

// The objects a height grid derives from its samples: A the height texture,
// B the normal texture, C the hole texture (only while the option is on).
class GridDerivedObject : public EngineObject {
public:
    explicit GridDerivedObject(uint16_t label) : EngineObject(label) {}
    const ClassRecord* ClassDescriptor() const override;
    int32_t kind = 0;
    uint32_t builtFrom = 0;  // the recompute count it was built at
};
ClassRecord* GridDerivedObject_Class();

GridData* GridData_Construct(void* memory, uint16_t label);
// The source line creation allocates with.
inline constexpr int32_t kGridDataCreateLine = 15;
// Checks before a prototype is used: true when it can be placed; otherwise
// the text says what is wrong.
bool InstancePrototype_Validate(const InstancePrototype* prototype, ShortString* text);
bool ScatterPrototype_Validate(const ScatterPrototype* prototype, ShortString* text);
void GridData_NotifyChanged(GridData* data, uint32_t flags);

// ---- The height grid -----------------------------------------------------------------

bool GridHeights_ValuesRegionInside(const GridHeights* heights, int32_t x, int32_t y, int32_t width, int32_t height);
bool GridHeights_CellRegionInside(const GridHeights* heights, int32_t x, int32_t y, int32_t width, int32_t height);
int32_t GridHeights_CellsPerSide(const GridHeights* heights);
GridVector3 GridHeights_Size(const GridHeights* heights);
void GridHeights_AddUser(GridHeights* heights, GridUserNode* node);
void GridHeights_RemoveUser(GridUserNode* node);

void GridHeights_UpdateObjectA(GridHeights* heights);
void GridHeights_UpdateObjectB(GridHeights* heights);
void GridHeights_UpdateObjectC(GridHeights* heights);
void GridHeights_OnOptionEnabled(GridHeights* heights, int32_t mode);
void GridHeights_Recompute(GridHeights* heights);
GridBlockInfo* GridHeights_BlockQuery(GridHeights* heights, GridBlockInfo* result, int32_t, int32_t,
                                      int32_t parameter);
void GridHeights_GetValues(const GridHeights* heights, int32_t x, int32_t y, int32_t width, int32_t height, float* out);
// Writes count values from `values` (the span element the entry point
// picked) into the samples from sample `first` on, clamped to [low, high]
// and scaled; the rest of the arguments shape the write (see the source).
void GridHeights_SetValues(GridHeights* heights, const float* values, int32_t count, float low, float high,
                           int32_t first, int32_t stride, float scale, float offset);
// The region's samples from row-major 32-bit floats; flag 1 defers the recompute.
void GridHeights_SetValuesFromSpan(GridHeights* heights, int32_t x, int32_t y, int32_t width, int32_t height,
                                   const float* values, int32_t flag);
// The region's mask bytes; an empty mask is first made all solid. Flag 1
// defers the refresh of what the mask changes.
void GridHeights_SetCellMask(GridHeights* heights, int32_t x, int32_t y, int32_t width, int32_t height,
                             const uint8_t* mask, int32_t flag);
GridVector3* GridHeights_InterpolatedNormal(const GridHeights* heights, GridVector3* result, float x, float y);

// The further height-grid operations the forwarders reach.
void GridHeights_Operation1(GridHeights* heights, int32_t keepResolution);  // flat heights
void GridHeights_Operation2(GridHeights* heights, int32_t resolution);      // new resolution, flat
float GridHeights_Operation3(const GridHeights* heights, float u, float w);  // height at (u, w) in [0, 1]
float GridHeights_Operation4(const GridHeights* heights, int32_t x, int32_t y);  // sample (0 outside)
void GridHeights_Operation5(GridHeights* heights, int32_t x, int32_t y, float value);
void GridHeights_Operation6(GridHeights* heights, int32_t parameter);  // block query parameter
// Adds delta to sample (x, y); with clampAtZero set, no sample goes below 0.
void GridHeights_Operation7(GridHeights* heights, int32_t x, int32_t y, float delta, bool clampAtZero);
// Flattens the region to 0; with solid set, its cells become solid.
void GridHeights_Operation8(GridHeights* heights, int32_t x, int32_t y, int32_t width, int32_t height, bool solid);
float GridHeights_Operation9(const GridHeights* heights);  // highest sample

void GridInstances_Refresh(GridInstances* instances);
// The list holds copies of [first, end).
void GridInstances_AssignPrototypes(LabeledArray<InstancePrototype>* list, const InstancePrototype* first,
                                    const InstancePrototype* end);
// Placed instances are checked against the new prototypes on the next update.
void GridInstances_RefreshPrototypes(GridInstances* instances);

// ---- Scatter and layers ------------------------------------------------------------------

// Scatter prototypes removed from any grid since start-up.
extern uint32_t g_gridScatterPrototypeRemovals;
void GridScatter_OnPrototypeRemoved();
// The list's records destroyed, then copies of [first, end) made.
void GridScatter_AssignPrototypes(LabeledArray<ScatterPrototype>* list, const ScatterPrototype* first,
                                  const ScatterPrototype* end);
void GridScatter_Refresh(GridScatter* scatter);
// Every patch is built again.
void GridScatter_Rebuild(GridScatter* scatter);
// ---- Layer weights -----------------------------------------------------------------------

bool GridLayers_RegionInside(const GridLayers* layers, int32_t x, int32_t y, int32_t width, int32_t height);
// Weights of the region as [height][width][layers].
void GridLayers_GetWeights(const GridLayers* layers, int32_t x, int32_t y, int32_t width, int32_t height, float* out);
void GridLayers_SetWeights(GridLayers* layers, int32_t x, int32_t y, int32_t width, int32_t height,
                           const float* values);
// New weight resolution (clamped to [0, limit]): weights cleared, tiles remade.
void GridLayers_Operation1(GridLayers* layers, int32_t resolution);
// The summed weight of the layer.
float GridLayers_Operation2(const GridLayers* layers, int32_t layer);
void GridLayers_MarkTiles(GridLayers* layers);

// ---- Scatter ------------------------------------------------------------------------------

// Patch count x resolution per patch, wrapped to 32 bits.
int32_t GridScatter_Resolution(const GridScatter* scatter);
int32_t GridScatter_ValueLimit(const GridScatter* scatter);
bool GridScatter_RegionInside(const GridScatter* scatter, int32_t x, int32_t y, int32_t width, int32_t height);
void GridScatter_ClearPatches(LabeledArray<GridScatterPatch>* patches);
void GridScatter_ResizePatches(LabeledArray<GridScatterPatch>* patches, int64_t count);
void GridScatter_GetLayerValues(const GridScatter* scatter, int32_t x, int32_t y, int32_t width, int32_t height,
                                int32_t layer, int32_t* out);
// Values are clamped to [0, value limit].
void GridScatter_SetLayerValues(GridScatter* scatter, int32_t x, int32_t y, int32_t width, int32_t height,
                                int32_t layer, const int32_t* values);
// The nonzero values of the region, every layer, in key order; a null
// destination only counts them.
int32_t GridScatter_CollectValues(const GridScatter* scatter, int32_t x, int32_t y, int32_t width, int32_t height,
                                  int32_t* destination);
// The cells of the layer within radius of (x, y), listed into hits.
GridScatterQueryResult* GridScatter_Query(const GridScatter* scatter, GridScatterQueryResult* result,
                                          LabeledArray<GridScatterHit>* hits, int32_t x, int32_t y, int32_t layer,
                                          float radius);
// The prototype's density.
float ScatterPrototype_Value(const ScatterPrototype* record);
// The variants a scatter uses of a resource offering count of them, at most
// limit: min(count, limit), never below 0.
int32_t GridScatter_ResourceValue(int32_t count, int32_t limit);

// ---- Placed instances ---------------------------------------------------------------------

void GridInstances_AssignInstances(LabeledArray<PlacedInstance>* list, const PlacedInstance* first,
                                   const PlacedInstance* end);
void GridInstances_Rebuild(GridInstances* instances);
// Nonzero when an instance lies within the radius of the point (two floats).
int32_t GridInstances_Operation(GridInstances* instances, const float* point, float radius, int32_t prototype);
// The number of instances of the prototype (every instance for -1).
int32_t GridInstances_Operation2(GridInstances* instances, int32_t prototype);
void GridData_NotifyInstanceChanged(GridData* data, int32_t index);
// The vector a prototype's placement is checked by: the local scale of a
// transform component, (1, 1, 1) for none.
GridVector3* Component_GetVector3(Component* transform, GridVector3* out);
// A prototype needs a check when its vector lies farther than this (squared) from (1, 1, 1).
inline constexpr GridVector3 kGridPrototypeReferenceVector = {1, 1, 1};
inline constexpr float kGridPrototypeCheckEpsilon = 1e-6f;
// Whether a check is pending and a prototype object's transform calls for it.
bool GridInstances_CheckPending(const GridInstances* instances);

LabeledArray<LayerDesc>* GridLayers_GetLayerDescs(LabeledArray<LayerDesc>* result, const GridData* data);
void GridLayers_SetLayerDescs(GridLayers* layers, const LabeledArray<LayerDesc>* descs);

}  // namespace orrery
