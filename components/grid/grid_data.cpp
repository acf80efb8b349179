/*
 * Keeps a grid's data in memory and answers edits and queries on it: a square of height samples
 * with a cell mask, sparse per-layer weights and scatter values, and lists of prototypes and
 * placed instances. Region reads and writes test their bounds first and do nothing when the region
 * does not fit. Height edits end in GridHeights_Recompute, which advances a counter, and the
 * derived objects catch up when an update call stamps them with it. Weight edits mark tiles
 * instead. GridData owns its lists and derived objects, while users are merely linked into a ring
 * and are unlinked when the data is destroyed.
 */
#include "components/grid/grid_data.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "core/memory/memory_label.h"
#include "math/transform_component.h"
#include "math/transform_ops.h"
#include "objects/entities/game_entity.h"
#include "objects/identity/change_notification.h"
#include "objects/identity/instance_id_map.h"
#include "objects/identity/object_lifetime.h"
#include "objects/types/class_declaration.h"

namespace orrery {

ORRERY_ENGINE_CLASS(GridData, ::orrery::RootClassDescriptor_Get(), 3671, kClassStored)
ORRERY_ENGINE_CLASS_NO_SETTINGS(GridDerivedObject, ::orrery::RootClassDescriptor_Get(), 3672,
                                "rebuilt from its grid data's samples whenever they change")
ORRERY_ENGINE_CLASS(GridScatterResource, ::orrery::RootClassDescriptor_Get(), 3689, kClassStored)

namespace {

// The factors are widened before multiplying, because a side of 46341 already squares to more than
// 32 signed bits hold. Zero and negative sides count as no samples.
uint64_t SampleCount(int32_t resolution) {
    return resolution > 0 ? static_cast<uint64_t>(resolution) * static_cast<uint64_t>(resolution) : 0;
}

// The sums are taken in 64 bits, so x = 2147483647 with width 1 is refused instead of wrapping to
// a negative number. An empty region passes even at x == side, and the callers' loops then do
// nothing.
bool RegionInside(int32_t x, int32_t y, int32_t width, int32_t height, int64_t side) {
    return x >= 0 && y >= 0 && width >= 0 && height >= 0 && int64_t{x} + width <= side && int64_t{y} + height <= side;
}

// The derived object of the kind, made when missing and rebuilt when the
// samples changed since it was built.
void UpdateDerived(GridHeights* heights, EngineObject** slot, int32_t kind) {
    // The cast relies on the slot holding either null or a GridDerivedObject.
    auto* object = static_cast<GridDerivedObject*>(*slot);
    if (object == nullptr) {
        void* memory = MemoryLabel_Allocate(sizeof(GridDerivedObject), alignof(GridDerivedObject), kGridDataLabel,
                                            __FILE__, __LINE__);
        object = new (memory) GridDerivedObject(kGridDataLabel);
        // The kind is set before registration, so the object is complete when it is registered and
        // when the slot first shows it.
        object->kind = kind;
        Object_RegisterNewInstance(object);
        *slot = object;
    }
    // The stamp ties the object to the current sample state: it is out of date as soon as
    // builtFrom differs from recomputes.
    object->builtFrom = heights->recomputes;
}

// The slot is emptied before the object is destroyed, so anything that looks at the slot during
// destruction finds null and not a dying object.
void DestroyDerived(EngineObject*& object) {
    EngineObject* doomed = object;
    object = nullptr;
    Object_DestroyNow(doomed);
}

// Coordinates beyond the edge read the nearest edge sample, which lets callers ask for i - 1 or i
// + 1 without a test. The grid needs at least one sample, since with r = 0 the clamp range would
// run backwards.
float SampleAt(const GridHeights* heights, int64_t x, int64_t y) {
    const int64_t r = heights->resolution;
    x = std::clamp<int64_t>(x, 0, r - 1);
    y = std::clamp<int64_t>(y, 0, r - 1);
    return heights->samples.data[y * r + x];
}

// Changes the side and sets every sample to zero; old heights are not resampled. Negative sides
// become 0. It does not advance recomputes, so that is left to the caller.
void Resize(GridHeights* heights, int32_t resolution) {
    heights->resolution = resolution < 0 ? 0 : resolution;
    const uint64_t n = SampleCount(heights->resolution);
    LabeledArray_Resize(heights->samples, n, true);
    if (n != 0) std::fill(heights->samples.data, heights->samples.data + n, 0.0f);
    // The mask was laid out for the old number of cells per side, so it is dropped. The next
    // GridHeights_SetCellMask sizes it again and starts it at all ones.
    heights->cellMask.count = 0;
}

}  // namespace

GridData::GridData(uint16_t label) : EngineObject(label) {
    LabeledArray_Init(layers.layerObjects, label);
    LabeledArray_Init(layers.weightTextures, label);
    LabeledArray_Init(layers.tiles, label);
    LabeledArray_Init(layers.descs, label);
    layers.owner = this;
    instances.owner = this;
    LabeledArray_Init(instances.prototypes, label);
    LabeledArray_Init(instances.instances, label);
    LabeledArray_Init(scatter.patches, label);
    LabeledArray_Init(scatter.prototypes, label);
    scatter.owner = this;
    heights.owner = this;
    for (LabeledArray<int32_t>* list :
         {&heights.baseValues, &heights.editedValues, &heights.basePairValues, &heights.editedPairValues})
        LabeledArray_Init(*list, label);
    LabeledArray_Init(heights.cellMask, label);
    LabeledArray_Init(heights.samples, label);
    // The list head is a node without a user that links to itself when the list is empty, so
    // adding and removing need no null tests. These links hold the head's own address, so a
    // GridData must stay where it was built.
    heights.users = {&heights.users, &heights.users, nullptr};
    LabeledArray_Init(objects, label);
    // This comes last because it resizes the samples and empties the mask, and both arrays must
    // have their label by then.
    Resize(&heights, heights.resolution);
}

// The loop ends because GridHeights_RemoveUser moves the head on to the next node each time. Each
// removed node is left linked to itself, so a user that removes itself again later touches only
// its own node.
GridData::~GridData() {
    // Users outlive nothing of ours: unlink them so none points back.
    while (heights.users.next != &heights.users) GridHeights_RemoveUser(heights.users.next);
    for (EngineObject** derived : {&heights.objectA, &heights.objectB, &heights.objectC})
        if (*derived != nullptr) DestroyDerived(*derived);
    LabeledArray_FreeAndReset(layers.layerObjects);
    LabeledArray_FreeAndReset(layers.weightTextures);
    LabeledArray_FreeAndReset(layers.tiles);
    LabeledArray_FreeAndReset(layers.descs);
    LabeledArray_FreeAndReset(instances.prototypes);
    LabeledArray_FreeAndReset(instances.instances);
    LabeledArray_FreeAndReset(scatter.patches);
    // Scatter prototypes are copy-constructed one by one, so this list is cleared by its own
    // function and not by the plain free used for the others.
    LabeledArray_Clear288(&scatter.prototypes);
    for (LabeledArray<int32_t>* list :
         {&heights.baseValues, &heights.editedValues, &heights.basePairValues, &heights.editedPairValues})
        LabeledArray_FreeAndReset(*list);
    LabeledArray_FreeAndReset(heights.cellMask);
    LabeledArray_FreeAndReset(heights.samples);
    LabeledArray_FreeAndReset(objects);
}

GridData* GridData_Construct(void* memory, uint16_t label) { return new (memory) GridData(label); }

namespace {
// Returns false so that a validator can store its message and fail in one statement.
bool Refuse(ShortString* text, const char* message) {
    ShortString_Assign(*text, message, std::strlen(message));
    return false;
}
// Id 0 means no object and is turned down without a lookup. The id is taken by value, so the
// pointer given to the lookup is to a local copy.
bool Resolves(int32_t id) { return id != 0 && ResolveInstanceId(&id) != nullptr; }
}  // namespace

// The text is written only on failure; on success it keeps whatever it held.
bool InstancePrototype_Validate(const InstancePrototype* prototype, ShortString* text) {
    if (!Resolves(prototype->prototypeId)) return Refuse(text, "The instance prototype has no object.");
    // The negated comparison also catches NaN, which compares false with everything. Zero and -1
    // fail here too, and the second test turns away infinity.
    if (!(prototype->floatParameter > 0.0f) || !std::isfinite(prototype->floatParameter))
        return Refuse(text, "The instance prototype's weight must be a positive number.");
    return true;
}

bool ScatterPrototype_Validate(const ScatterPrototype* prototype, ShortString* text) {
    if (!Resolves(prototype->objectAId)) return Refuse(text, "The scatter prototype has no object.");
    const float* c = prototype->vectorC;
    // Equal ends are accepted, so a range may be a single value. Writing the test as a negated <=
    // makes a NaN at either end fail as well.
    if (!(c[0] <= c[1]) || !(c[2] <= c[3])) return Refuse(text, "The scatter prototype's ranges run backwards.");
    return true;
}

// Flags gather until something else clears them: reports of 1 and then 4 leave 5. The report count
// rises on every call, even when the flags add nothing new.
void GridData_NotifyChanged(GridData* data, uint32_t flags) {
    data->changeFlags |= flags;
    ++data->changeReports;
}

// ---- The height grid -----------------------------------------------------------------

bool GridHeights_ValuesRegionInside(const GridHeights* heights, int32_t x, int32_t y, int32_t width, int32_t height) {
    return RegionInside(x, y, width, height, heights->resolution);
}

bool GridHeights_CellRegionInside(const GridHeights* heights, int32_t x, int32_t y, int32_t width, int32_t height) {
    return RegionInside(x, y, width, height, GridHeights_CellsPerSide(heights));
}

// Cells lie between samples, so 5 samples per side make 4 cells. A side of 0 or 1 has no cells,
// and the result never goes negative.
int32_t GridHeights_CellsPerSide(const GridHeights* heights) {
    return heights->resolution > 1 ? heights->resolution - 1 : 0;
}

// Resolution 5 with spacing (2, 10, 2) gives (8, 10, 8). The y value is not multiplied by the
// cells because it is the height of a sample whose value is 1.
GridVector3 GridHeights_Size(const GridHeights* heights) {
    const float cells = static_cast<float>(heights->resolution - 1);
    return {cells * heights->spacing.x, heights->spacing.y, cells * heights->spacing.z};
}

// Links the node in just before the head, which is the end of the list, so users keep the order in
// which they were added. The node must not be in a list already, or its old neighbours would go on
// pointing at it.
void GridHeights_AddUser(GridHeights* heights, GridUserNode* node) {
    node->previous = heights->users.previous;
    node->next = &heights->users;
    heights->users.previous->next = node;
    heights->users.previous = node;
}

void GridHeights_RemoveUser(GridUserNode* node) {
    node->previous->next = node->next;
    node->next->previous = node->previous;
    // Linking the node to itself makes a second removal harmless and leaves it ready to be added
    // again.
    node->previous = node->next = node;
}

void GridHeights_UpdateObjectA(GridHeights* heights) { UpdateDerived(heights, &heights->objectA, 0); }
void GridHeights_UpdateObjectB(GridHeights* heights) { UpdateDerived(heights, &heights->objectB, 1); }
void GridHeights_UpdateObjectC(GridHeights* heights) {
    // The hole texture exists only while the option is on.
    if (heights->optionEnabled != 0) UpdateDerived(heights, &heights->objectC, 2);
}

void GridHeights_OnOptionEnabled(GridHeights* heights, int32_t) { heights->derivedFlag = 1; }

// No derived object is touched here. Each keeps its older stamp until its own update function
// runs, so several edits in a row cost one update.
void GridHeights_Recompute(GridHeights* heights) { ++heights->recomputes; }

// Fills the result for square blocks of the given number of cells. Resolution 65 with parameter 16
// has 64 cells per side, so 4 blocks per side, and halving 16, 8, 4, 2 counts 4 levels. Cells left
// over by the division belong to no counted block. A parameter of 0 or less leaves both at 0.
GridBlockInfo* GridHeights_BlockQuery(GridHeights* heights, GridBlockInfo* result, int32_t, int32_t,
                                      int32_t parameter) {
    *result = {parameter, 0, 0.0f, 0.0f, 0, heights->resolution};
    const int32_t cells = GridHeights_CellsPerSide(heights);
    if (parameter > 0) {
        result->blocksPerSide = cells / parameter;
        for (int32_t size = parameter; size > 1; size /= 2) ++result->levels;
    }
    if (heights->samples.count != 0) {
        // The lowest and highest heights come from the whole grid, not from one block, and are
        // scaled by spacing.y. The scan visits every sample on each call.
        const auto [lo, hi] = std::minmax_element(heights->samples.begin(), heights->samples.end());
        result->minHeight = *lo * heights->spacing.y;
        result->maxHeight = *hi * heights->spacing.y;
    }
    return result;
}

// Copies raw samples, not scaled by spacing.y, row after row without gaps. The output needs room
// for width * height floats and stays untouched when the region does not fit.
void GridHeights_GetValues(const GridHeights* heights, int32_t x, int32_t y, int32_t width, int32_t height, float* out) {
    if (!GridHeights_ValuesRegionInside(heights, x, y, width, height)) return;
    const int64_t r = heights->resolution;
    for (int64_t j = 0; j < height; ++j)
        std::memcpy(out + j * width, heights->samples.data + (y + j) * r + x, sizeof(float) * width);
}

// Writes values[k] * scale + offset, limited to low..high, at first + k * stride. With first 10,
// stride 5 and count 3 it fills samples 10, 15 and 20. A stride of 0 or less counts as 1. The
// caller must keep low <= high, as std::clamp requires.
void GridHeights_SetValues(GridHeights* heights, const float* values, int32_t count, float low, float high,
                           int32_t first, int32_t stride, float scale, float offset) {
    const int64_t n = static_cast<int64_t>(heights->samples.count);
    const int64_t step = stride > 0 ? stride : 1;
    for (int64_t k = 0; k < count; ++k) {
        const int64_t at = int64_t{first} + k * step;
        // The positions only grow, so the first one past the end finishes the loop. A negative
        // first also ends it at once, with nothing written.
        if (at < 0 || at >= n) break;
        heights->samples.data[at] = std::clamp(values[k] * scale + offset, low, high);
    }
    GridHeights_Recompute(heights);
}

void GridHeights_SetValuesFromSpan(GridHeights* heights, int32_t x, int32_t y, int32_t width, int32_t height,
                                   const float* values, int32_t flag) {
    if (!GridHeights_ValuesRegionInside(heights, x, y, width, height)) return;
    const int64_t r = heights->resolution;
    for (int64_t j = 0; j < height; ++j)
        std::memcpy(heights->samples.data + (y + j) * r + x, values + j * width, sizeof(float) * width);
    // A nonzero flag leaves the derived objects looking current, so a caller that writes in
    // several pieces can call GridHeights_Recompute once at the end.
    if (flag == 0) GridHeights_Recompute(heights);
}

void GridHeights_SetCellMask(GridHeights* heights, int32_t x, int32_t y, int32_t width, int32_t height,
                             const uint8_t* mask, int32_t flag) {
    if (!GridHeights_CellRegionInside(heights, x, y, width, height)) return;
    const int64_t side = GridHeights_CellsPerSide(heights);
    // The mask is made on first use and filled with ones, so cells outside the edited region keep
    // the meaning they had without a mask.
    if (heights->cellMask.count == 0) {
        LabeledArray_Resize(heights->cellMask, static_cast<uint64_t>(side * side), true);
        std::fill(heights->cellMask.begin(), heights->cellMask.end(), uint8_t{1});
    }
    // The source rows are packed by width while the mask's rows are side cells long. Any nonzero
    // byte is stored as 1.
    for (int64_t j = 0; j < height; ++j)
        for (int64_t i = 0; i < width; ++i)
            heights->cellMask.data[(y + j) * side + x + i] = mask[j * width + i] != 0 ? 1 : 0;
    if (flag == 0) GridHeights_Recompute(heights);
}

GridVector3* GridHeights_InterpolatedNormal(const GridHeights* heights, GridVector3* result, float x, float y) {
    *result = {0.0f, 1.0f, 0.0f};
    if (heights->resolution < 2 || !std::isfinite(x) || !std::isfinite(y)) return result;
    // Central differences at the nearest sample of (x, y) in [0, 1].
    const float cells = static_cast<float>(heights->resolution - 1);
    // Rounds to the nearest sample, so x = 0.3 at resolution 5 gives 1.2 and picks column 1. The
    // finite test above matters because a NaN would pass through the clamp.
    const int64_t i = std::lround(std::clamp(x, 0.0f, 1.0f) * cells);
    const int64_t j = std::lround(std::clamp(y, 0.0f, 1.0f) * cells);
    const float dx = (SampleAt(heights, i + 1, j) - SampleAt(heights, i - 1, j)) * heights->spacing.y;
    const float dz = (SampleAt(heights, i, j + 1) - SampleAt(heights, i, j - 1)) * heights->spacing.y;
    // The slopes become the normal's sideways parts with the sign turned. With spacing.x 1,
    // spacing.y 10 and neighbours 0.2 and 0.4, dx is 2, so n is (-1, 1, 0) before it is brought to
    // unit length.
    GridVector3 n = {-dx / (2 * heights->spacing.x), 1.0f, -dz / (2 * heights->spacing.z)};
    const float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    // If the length overflows or is NaN, the straight-up normal stored at the start stands.
    if (std::isfinite(length) && length > 0) *result = {n.x / length, n.y / length, n.z / length};
    return result;
}

// Keeps the resolution but zeroes the samples and drops the cell mask. The argument is not read,
// and recomputes does not advance, unlike in GridHeights_Operation2.
void GridHeights_Operation1(GridHeights* heights, int32_t) { Resize(heights, heights->resolution); }

void GridHeights_Operation2(GridHeights* heights, int32_t resolution) {
    Resize(heights, resolution);
    GridHeights_Recompute(heights);
}

// Blends the four samples around (u, w), both given as fractions of the grid from 0 to 1, and
// scales the result by spacing.y.
float GridHeights_Operation3(const GridHeights* heights, float u, float w) {
    if (heights->resolution < 2) return heights->samples.count != 0 ? heights->samples.data[0] : 0.0f;
    // Sample coordinates are clamped to the grid; a NaN reads the first row or column.
    const float cells = static_cast<float>(heights->resolution - 1);
    const float fx = std::isnan(u) ? 0.0f : std::clamp(u, 0.0f, 1.0f) * cells;
    const float fz = std::isnan(w) ? 0.0f : std::clamp(w, 0.0f, 1.0f) * cells;
    // At resolution 5, u = 0.625 gives fx = 2.5, so columns 2 and 3 count half each. At u = 1 the
    // column is 4 with tx = 0, and SampleAt brings column 5 back to 4.
    const int64_t i = static_cast<int64_t>(fx), j = static_cast<int64_t>(fz);
    const float tx = fx - static_cast<float>(i), tz = fz - static_cast<float>(j);
    const float a = SampleAt(heights, i, j), b = SampleAt(heights, i + 1, j);
    const float c = SampleAt(heights, i, j + 1), d = SampleAt(heights, i + 1, j + 1);
    return ((a * (1 - tx) + b * tx) * (1 - tz) + (c * (1 - tx) + d * tx) * tz) * heights->spacing.y;
}

// Returns the stored sample without spacing.y, unlike GridHeights_Operation3. A position outside
// the grid gives 0, which a caller cannot tell from a stored 0.
float GridHeights_Operation4(const GridHeights* heights, int32_t x, int32_t y) {
    if (!GridHeights_ValuesRegionInside(heights, x, y, 1, 1)) return 0.0f;
    return heights->samples.data[int64_t{y} * heights->resolution + x];
}

void GridHeights_Operation5(GridHeights* heights, int32_t x, int32_t y, float value) {
    if (!GridHeights_ValuesRegionInside(heights, x, y, 1, 1)) return;
    heights->samples.data[int64_t{y} * heights->resolution + x] = value;
    GridHeights_Recompute(heights);
}

void GridHeights_Operation6(GridHeights* heights, int32_t parameter) { heights->blockQueryParameter = parameter; }

// With clampAtZero, 0.1 plus -0.3 becomes 0; without it the sample goes to -0.2. There is no upper
// limit in either case.
void GridHeights_Operation7(GridHeights* heights, int32_t x, int32_t y, float delta, bool clampAtZero) {
    if (!GridHeights_ValuesRegionInside(heights, x, y, 1, 1)) return;
    float& sample = heights->samples.data[int64_t{y} * heights->resolution + x];
    sample += delta;
    if (clampAtZero && sample < 0.0f) sample = 0.0f;
    GridHeights_Recompute(heights);
}

void GridHeights_Operation8(GridHeights* heights, int32_t x, int32_t y, int32_t width, int32_t height, bool solid) {
    if (!GridHeights_ValuesRegionInside(heights, x, y, width, height)) return;
    const int64_t r = heights->resolution;
    for (int64_t j = 0; j < height; ++j) std::fill_n(heights->samples.data + (y + j) * r + x, width, 0.0f);
    // There is one cell fewer than samples per side, so the cell loops stop at side. At resolution
    // 5, x = 3 with width 2 clears sample columns 3 and 4 but sets only cell column 3. A missing
    // mask is left missing, since GridHeights_SetCellMask would start it at ones anyway.
    const int64_t side = GridHeights_CellsPerSide(heights);
    if (solid && heights->cellMask.count != 0)
        for (int64_t j = y; j < std::min<int64_t>(int64_t{y} + height, side); ++j)
            for (int64_t i = x; i < std::min<int64_t>(int64_t{x} + width, side); ++i)
                heights->cellMask.data[j * side + i] = 1;
    GridHeights_Recompute(heights);
}

// The value is a raw sample, not scaled by spacing.y, and 0 when there are no samples.
float GridHeights_Operation9(const GridHeights* heights) {
    if (heights->samples.count == 0) return 0.0f;
    return *std::max_element(heights->samples.begin(), heights->samples.end());
}

void GridInstances_Refresh(GridInstances* instances) { ++instances->refreshes; }

void GridInstances_AssignPrototypes(LabeledArray<InstancePrototype>* list, const InstancePrototype* first,
                                    const InstancePrototype* end) {
    LabeledArray_AssignRange(*list, first, end);
}

// Only asks for the check; GridInstances_CheckPending does the comparing when it is next called.
void GridInstances_RefreshPrototypes(GridInstances* instances) { instances->checkPending = 1; }

uint32_t g_gridScatterPrototypeRemovals = 0;

void GridScatter_OnPrototypeRemoved() { ++g_gridScatterPrototypeRemovals; }

// Replaces the list with copies of the range. The old elements are destroyed before anything is
// copied, so the range must not lie inside this list.
void GridScatter_AssignPrototypes(LabeledArray<ScatterPrototype>* list, const ScatterPrototype* first,
                                  const ScatterPrototype* end) {
    LabeledArray_DestroyRange5(list->data, list->count);
    // The count goes to 0 before the storage may grow, so the growing step has no destroyed
    // elements to carry over. It is set again only once all the copies exist.
    list->count = 0;
    const auto n = static_cast<uint64_t>(end - first);
    if (n > list->Capacity()) LabeledArray_Realloc288(list, n);
    for (uint64_t i = 0; i < n; ++i) ScatterPrototype_CopyConstruct(&list->data[i], first[i]);
    list->count = n;
}

void GridScatter_Refresh(GridScatter* scatter) { ++scatter->refreshes; }

// Patches stay in the list and are only marked as not built.
void GridScatter_Rebuild(GridScatter* scatter) {
    for (GridScatterPatch& patch : scatter->patches) patch.built = 0;
    ++scatter->rebuilds;
}

// ---- Layer weights -----------------------------------------------------------------------

bool GridLayers_RegionInside(const GridLayers* layers, int32_t x, int32_t y, int32_t width, int32_t height) {
    return RegionInside(x, y, width, height, layers->weightResolution);
}

// The weights of one cell lie side by side, one for each layer. With width 4 and 3 layers, layer 1
// of the cell at i = 2, j = 1 lands at (4 + 2) * 3 + 1 = 19. The output needs width * height *
// layers floats.
void GridLayers_GetWeights(const GridLayers* layers, int32_t x, int32_t y, int32_t width, int32_t height, float* out) {
    if (!GridLayers_RegionInside(layers, x, y, width, height)) return;
    const auto count = static_cast<int32_t>(layers->layerObjects.count);
    for (int32_t j = 0; j < height; ++j)
        for (int32_t i = 0; i < width; ++i)
            for (int32_t l = 0; l < count; ++l) {
                // The map's key order is layer, row, column. A weight that was never stored reads
                // as 0.
                auto it = layers->weights.find({l, y + j, x + i});
                out[(int64_t{j} * width + i) * count + l] = it != layers->weights.end() ? it->second : 0.0f;
            }
}

// Reads the same layout that GridLayers_GetWeights writes. Zeros are stored as entries too, and
// afterwards every tile is marked, not just those under the region.
void GridLayers_SetWeights(GridLayers* layers, int32_t x, int32_t y, int32_t width, int32_t height,
                           const float* values) {
    if (!GridLayers_RegionInside(layers, x, y, width, height)) return;
    const auto count = static_cast<int32_t>(layers->layerObjects.count);
    for (int32_t j = 0; j < height; ++j)
        for (int32_t i = 0; i < width; ++i)
            for (int32_t l = 0; l < count; ++l)
                layers->weights[{l, y + j, x + i}] = values[(int64_t{j} * width + i) * count + l];
    GridLayers_MarkTiles(layers);
}

// Changing the resolution discards all weights. The tile count per side is rounded up, so a
// resolution one above the tile size gives 2 tiles per side and 4 in all.
void GridLayers_Operation1(GridLayers* layers, int32_t resolution) {
    layers->weightResolution = std::clamp(resolution, 0, kGridWeightResolutionLimit);
    layers->weights.clear();
    const int64_t side = (int64_t{layers->weightResolution} + kGridWeightTileSize - 1) / kGridWeightTileSize;
    LabeledArray_Resize(layers->tiles, static_cast<uint64_t>(side * side), true);
    for (GridWeightTile& tile : layers->tiles) tile = {1, {0, 0, 0}, 0};
}

// Walks the entries of all layers and adds up those of one, so the cost grows with the whole map.
// A layer without entries gives 0.
float GridLayers_Operation2(const GridLayers* layers, int32_t layer) {
    float sum = 0.0f;
    for (const auto& [key, weight] : layers->weights)
        if (std::get<0>(key) == layer) sum += weight;
    return sum;
}

void GridLayers_MarkTiles(GridLayers* layers) {
    for (GridWeightTile& tile : layers->tiles) tile.updateNeeded = 1;
}

// ---- Scatter ------------------------------------------------------------------------------

int32_t GridScatter_Resolution(const GridScatter* scatter) {
    return static_cast<int32_t>(static_cast<uint32_t>(scatter->patchCount) *
                                static_cast<uint32_t>(scatter->resolutionPerPatch));
}

int32_t GridScatter_ValueLimit(const GridScatter* scatter) { return scatter->mode == 0 ? 255 : 16; }

bool GridScatter_RegionInside(const GridScatter* scatter, int32_t x, int32_t y, int32_t width, int32_t height) {
    return RegionInside(x, y, width, height, GridScatter_Resolution(scatter));
}

void GridScatter_ClearPatches(LabeledArray<GridScatterPatch>* patches) { patches->count = 0; }

void GridScatter_ResizePatches(LabeledArray<GridScatterPatch>* patches, int64_t count) {
    const uint64_t n = count > 0 ? static_cast<uint64_t>(count) : 0;
    const uint64_t old = patches->count;
    LabeledArray_Resize(*patches, n, true);
    // Patches that were there before keep their state and only the added ones are set: going from
    // 4 to 6 writes entries 4 and 5. A negative count empties the list.
    for (uint64_t i = old; i < n; ++i) patches->data[i] = {0, {0, 0, 0}};
}

void GridScatter_GetLayerValues(const GridScatter* scatter, int32_t x, int32_t y, int32_t width, int32_t height,
                                int32_t layer, int32_t* out) {
    if (!GridScatter_RegionInside(scatter, x, y, width, height)) return;
    for (int32_t j = 0; j < height; ++j)
        for (int32_t i = 0; i < width; ++i) {
            auto it = scatter->values.find({layer, y + j, x + i});
            out[int64_t{j} * width + i] = it != scatter->values.end() ? it->second : 0;
        }
}

void GridScatter_SetLayerValues(GridScatter* scatter, int32_t x, int32_t y, int32_t width, int32_t height,
                                int32_t layer, const int32_t* values) {
    if (!GridScatter_RegionInside(scatter, x, y, width, height)) return;
    const int32_t limit = GridScatter_ValueLimit(scatter);
    for (int32_t j = 0; j < height; ++j)
        for (int32_t i = 0; i < width; ++i) {
            // In mode 0 an input of 300 is stored as 255, and -3 becomes 0 and removes the entry.
            // Entries written here are therefore above zero, and a missing entry means 0.
            const int32_t v = std::clamp(values[int64_t{j} * width + i], 0, limit);
            if (v == 0)
                scatter->values.erase({layer, y + j, x + i});
            else
                scatter->values[{layer, y + j, x + i}] = v;
        }
}

// Gathers the stored values of all layers in the region, in the map's order. With a null
// destination it only counts, so a caller can size the buffer with a first call and fill it with a
// second.
int32_t GridScatter_CollectValues(const GridScatter* scatter, int32_t x, int32_t y, int32_t width, int32_t height,
                                  int32_t* destination) {
    if (!GridScatter_RegionInside(scatter, x, y, width, height)) return 0;
    int32_t n = 0;
    for (const auto& [key, value] : scatter->values) {
        const auto& [layer, cy, cx] = key;
        // Subtracting after the lower-bound tests cannot overflow, while x + width computed in 32
        // bits might.
        if (cx < x || cy < y || cx - x >= width || cy - y >= height) continue;
        if (destination != nullptr) destination[n] = value;
        ++n;
    }
    return n;
}

// The total covers the whole layer whatever the radius, while matches and hits cover only cells
// within it. Hits are appended, so entries already in the list remain.
GridScatterQueryResult* GridScatter_Query(const GridScatter* scatter, GridScatterQueryResult* result,
                                          LabeledArray<GridScatterHit>* hits, int32_t x, int32_t y, int32_t layer,
                                          float radius) {
    *result = {0, x, y, layer, radius, 0};
    for (const auto& [key, value] : scatter->values) {
        const auto& [l, cy, cx] = key;
        if (l != layer) continue;
        result->total += value;
        // Differences are taken as doubles so that distant int coordinates do not overflow. The
        // limit is inclusive: a cell 3 across and 4 down is at distance 5 and matches radius 5. A
        // NaN radius matches nothing.
        const double dx = static_cast<double>(cx) - x, dy = static_cast<double>(cy) - y;
        const auto distance = static_cast<float>(std::sqrt(dx * dx + dy * dy));
        if (!(distance <= radius)) continue;
        LabeledArray_PushBack(*hits, GridScatterHit{cx, cy, l, value, distance, 0});
        ++result->matches;
    }
    return result;
}

float ScatterPrototype_Value(const ScatterPrototype* record) { return record->f2; }

// Taking the minimum first makes a negative limit give 0: count 20 with limit -1 becomes -1 and
// then 0. std::clamp would not allow a limit below its lower end.
int32_t GridScatter_ResourceValue(int32_t count, int32_t limit) { return std::max(0, std::min(count, limit)); }

namespace {
GridGlobalService* g_gridGlobalService = nullptr;
}  // namespace
GridGlobalService* GridGlobalService_Get() { return g_gridGlobalService; }
// The previous service is handed back to the caller, who then has to delete it or put it back.
GridGlobalService* GridGlobalService_Set(GridGlobalService* service) {
    GridGlobalService* previous = g_gridGlobalService;
    g_gridGlobalService = service;
    return previous;
}
// The new service is in place before the old one is deleted, so GridGlobalService_Get does not
// return a deleted object. On the first install the delete gets null, which does nothing.
void GridGlobalService_Install() { delete GridGlobalService_Set(new GridGlobalService); }
void GridGlobalService_Uninstall() { delete GridGlobalService_Set(nullptr); }

// ---- Placed instances ---------------------------------------------------------------------

void GridInstances_AssignInstances(LabeledArray<PlacedInstance>* list, const PlacedInstance* first,
                                   const PlacedInstance* end) {
    LabeledArray_AssignRange(*list, first, end);
}

void GridInstances_Rebuild(GridInstances* instances) { ++instances->rebuilds; }

// Tells whether a placed instance lies within the radius, measured across the ground: point holds
// x and z, and height is ignored. A negative prototype accepts all of them. Squares are compared,
// so no root is needed.
int32_t GridInstances_Operation(GridInstances* instances, const float* point, float radius, int32_t prototype) {
    for (const PlacedInstance& instance : instances->instances) {
        if (prototype >= 0 && instance.prototypeIndex != prototype) continue;
        const float dx = instance.position[0] - point[0], dz = instance.position[2] - point[1];
        if (dx * dx + dz * dz <= radius * radius) return 1;
    }
    return 0;
}

int32_t GridInstances_Operation2(GridInstances* instances, int32_t prototype) {
    int32_t n = 0;
    for (const PlacedInstance& instance : instances->instances)
        if (prototype < 0 || instance.prototypeIndex == prototype) ++n;
    return n;
}

void GridData_NotifyInstanceChanged(GridData* data, int32_t index) { data->lastInstanceChanged = index; }

// Without a transform the result is the reference vector, which GridInstances_CheckPending then
// sees as no difference.
GridVector3* Component_GetVector3(Component* transform, GridVector3* out) {
    *out = kGridPrototypeReferenceVector;
    if (transform == nullptr) return out;
    Float4 scale;
    TransformOps_GetLocalScale(static_cast<TransformComponent*>(transform), &scale);
    *out = {scale.x, scale.y, scale.z};
    return out;
}

// Looks for a prototype whose local scale differs from the reference vector. Nothing is compared
// unless a check was asked for, and the pending mark stays set afterwards, so later calls compare
// again. Prototypes whose object no longer resolves are skipped.
bool GridInstances_CheckPending(const GridInstances* instances) {
    if (instances->checkPending == 0) return false;
    const ClassRecord* entityClass = GameEntity_Class();
    const ClassRecord* transformClass = TransformComponent_Class();
    for (const InstancePrototype& prototype : instances->prototypes) {
        int32_t id = prototype.prototypeId;
        EngineObject* object = id != 0 ? ResolveInstanceId(&id) : nullptr;
        if (object == nullptr) continue;
        // Only an entity has components to look among.
        Component* transform = nullptr;
        // A class and its descendants hold consecutive indices, so one range test covers them all:
        // index 40 with a count of 5 accepts 40 to 44.
        if (Object_ClassIndex(object) - entityClass->classIndex < entityClass->descendantCount)
            transform = GameEntity_FindComponentInClassRange(static_cast<GameEntity*>(object),
                                                             {transformClass->classIndex, transformClass->descendantCount});
        GridVector3 v;
        Component_GetVector3(transform, &v);
        const GridVector3& r = kGridPrototypeReferenceVector;
        const float dx = v.x - r.x, dy = v.y - r.y, dz = v.z - r.z;
        // The squared distance is compared with the epsilon, which is therefore a limit on the
        // square and absorbs small rounding differences.
        if (dx * dx + dy * dy + dz * dz > kGridPrototypeCheckEpsilon) return true;
    }
    return false;
}

// The result is set up here with the label of the data's own list and then filled with copies, so
// pass an array that holds nothing yet. Later edits to the copy's entries reach the data only
// through GridLayers_SetLayerDescs.
LabeledArray<LayerDesc>* GridLayers_GetLayerDescs(LabeledArray<LayerDesc>* result, const GridData* data) {
    LabeledArray_Init(*result, data->layers.descs.label);
    LabeledArray_AssignRange(*result, data->layers.descs.begin(), data->layers.descs.end());
    return result;
}

// Replaces the whole list. It neither marks tiles nor reports a change, so a caller that needs
// either must do it separately.
void GridLayers_SetLayerDescs(GridLayers* layers, const LabeledArray<LayerDesc>* descs) {
    LabeledArray_AssignRange(layers->descs, descs->begin(), descs->end());
}

}  // namespace orrery
