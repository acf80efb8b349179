// CellGridComponent: a component that keeps, for each cell of an integer grid,
// an index into shared object lists and value palettes, a flags word and,
// for animated cells, an animation record. Scripts change cells one by one
// or in batches; while a batch runs, per-cell refreshes and region updates
// wait for CellGrid_EndBatch.
//
//   CellGridComponent* grid = ...;
//   const CellPosition at{2, 3, 0};
//   InstanceIdRef tile{object->instanceId};
//   CellGrid_SetObjectIdAt(grid, &at, &tile);
//   CellGridEntry* cell = CellGrid_FindCell(grid, &at);
//
// Cell flags: bits 0 to 27 belong to scripts (bit 0 locks the colour, bit 1
// the matrix), bit 29 selects the alternate object list, bits 30 and 31 are
// the cell mode. Changes of matrix, colour, flags and mode are announced to
// the owning entity before and after, as CellChangeNotice payloads.
// Main thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>

#include "core/containers/dense_hash.h"
#include "core/containers/labeled_array.h"
#include "objects/entities/component.h"
#include "objects/entities/game_entity.h"
#include "objects/identity/instance_id_ref.h"

namespace orrery {

struct CellPosition {
    int32_t x, y, z;
    bool operator==(const CellPosition&) const = default;
};
static_assert(sizeof(CellPosition) == 12);

// Maps keyed by position order by y, then x, then z.
struct CellPositionLess {
    bool operator()(const CellPosition& a, const CellPosition& b) const {
        if (a.y != b.y) return a.y < b.y;
        if (a.x != b.x) return a.x < b.x;
        return a.z < b.z;
    }
};

// The 16-byte form engine operations take a position in: {x, y, z, 0}.
struct CellPosition4 {
    int32_t x, y, z, w;
};
inline CellPosition4 CellPosition_Widen(const CellPosition& p) { return {p.x, p.y, p.z, 0}; }

struct CellObjectUse {
    uint32_t useCount;
    int32_t instanceId;
};
static_assert(sizeof(CellObjectUse) == 8);

// No entry: an index that no list reaches.
inline constexpr uint32_t kCellNoObject = 0xFFFFFFFFu;
inline constexpr uint16_t kCellNoPaletteEntry = 0xFFFF;

struct CellGridEntry {
    uint32_t stamp;  // bumped on every change of the cell
    uint32_t objectIndex;
    uint16_t matrixIndex;
    uint16_t colourIndex;
    uint16_t thirdIndex;
    uint32_t flags;
    uint32_t altIndex;
};

inline constexpr uint32_t kCellFlagColourLocked = 1u << 0;
inline constexpr uint32_t kCellFlagMatrixLocked = 1u << 1;
inline constexpr uint32_t kCellFlagAlternateList = 1u << 29;
inline constexpr uint32_t kCellScriptFlagsMask = 0x0FFFFFFFu;
inline constexpr uint32_t kCellFlagsMask = 0x3FFFFFFFu;
inline constexpr uint32_t kCellModeMask = 0xC0000000u;

struct CellMatrix {
    float m[16];
};
struct CellColour {
    float rgba[4];
};
struct CellMatrixEntry {
    uint32_t useCount;
    CellMatrix value;
};
struct CellColourEntry {
    uint32_t useCount;
    CellColour value;
};
// What a cell reads when its palette index reaches no entry.
inline constexpr CellMatrix kCellDefaultMatrix = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
inline constexpr CellColour kCellDefaultColour = {{1, 1, 1, 1}};

// Animation flags: bit 0 pauses the cell's animation.
inline constexpr uint32_t kCellAnimationPaused = 1u << 0;
inline constexpr uint32_t kCellAnimationRestart = 1u << 4;

struct CellAnimation {
    LabeledArray<int32_t> frames;
    float speed;
    uint32_t flags;
    double startTime;
    float timeOffset;
    int32_t value;
};

// The engine record a batch's native change records come in: 96 bytes, no
// pointers.
struct CellChangeRecord {
    CellPosition position;
    int32_t instanceId;
    uint32_t valueWord;
    float values[3];
    uint8_t block[64];
};
static_assert(sizeof(CellChangeRecord) == 96 && alignof(CellChangeRecord) == 4);
static_assert(offsetof(CellChangeRecord, instanceId) == 12);
static_assert(offsetof(CellChangeRecord, block) == 32);

// Change kinds of the cell messages.
inline constexpr uint32_t kCellChangeMatrix = 0x80000;
inline constexpr uint32_t kCellChangeColour = 0x100000;
inline constexpr uint32_t kCellChangeFlags = 0x200000;
inline constexpr uint32_t kCellChangeMode = 0x800000;

struct CellChangeNotice {
    CellPosition position;
    uint32_t kind;
};
// The message record a cell message carries: {payload type; payload; 0}.
struct CellChangeMessageRecord {
    const char* payloadType;
    const CellChangeNotice* payload;
    uint64_t zero;
};
extern const GameMessage CellWillChangeMessage;
extern const GameMessage CellChangedMessage;
inline constexpr const char kCellChangeNoticeType[] = "CellChangeNotice";

// The per-axis amount the inclusive upper corner lies below origin + size.
inline constexpr CellPosition kCellBoundsInclusiveStep = {1, 1, 1};
// A box fill covers at most this many cells; a larger box fills nothing.
inline constexpr int64_t kCellBoxFillLimit = int64_t{1} << 22;
// Added to a set frame's time offset when rounding left its product with the
// frame rate below the frame.
inline constexpr float kCellFrameNudge = 1e-5f;

struct CellPositionHash {
    static uint32_t Hash(const CellPosition& p) {
        uint32_t h = static_cast<uint32_t>(p.x) * 0x9E3779B1u;
        h ^= static_cast<uint32_t>(p.y) * 0x85EBCA77u + (h << 6) + (h >> 2);
        h ^= static_cast<uint32_t>(p.z) * 0xC2B2AE3Du + (h << 6) + (h >> 2);
        return h;
    }
};
using ChangedCellSet = DenseHashTable<DenseHashTraits<DenseSetBucket<CellPosition>, 16, CellPositionHash>>;
static_assert(sizeof(DenseSetBucket<CellPosition>) == 16);

class CellGridComponent : public Component {
public:
    explicit CellGridComponent(uint16_t label);
    ~CellGridComponent() override;
    const ClassRecord* ClassDescriptor() const override;
    // Local bounds of the cell box with this origin and size ({x, y, z, 0}
    // each, in cells): out receives {minimum, 0, maximum, 0}.
    virtual float* ConvertBounds(float* out, const float* origin, const float* size) const;

    std::map<CellPosition, CellAnimation, CellPositionLess> animations;
    LabeledArray<CellObjectUse> firstObjects;
    LabeledArray<CellObjectUse> secondObjects;
    LabeledArray<CellMatrixEntry> matrixPalette;
    LabeledArray<CellColourEntry> colourPalette;
    LabeledArray<CellObjectUse> thirdObjects;
    float frameRate = 0.0f;
    float colour[4] = {1, 1, 1, 1};
    CellPosition boundsOrigin{};
    CellPosition boundsSize{};
    LabeledArray<uint64_t> regionQueue;
    ChangedCellSet changedCells;
    std::map<CellPosition, int32_t, CellPositionLess> placedObjects;
    LabeledArray<CellObjectUse> alternateObjects;
    EngineObject* linkedObject = nullptr;  // the object the grid draws its cells with, if any
    uint8_t deferralCounter = 0;
    uint8_t refreshSuppression = 0;

    std::map<CellPosition, CellGridEntry, CellPositionLess> cells;
    // The regions the last updates covered and how many ran; the count of
    // changed-cell rebuilds.
    uint64_t lastRegion = 0;
    uint32_t regionUpdates = 0;
    uint32_t rebuiltCells = 0;
};

ClassRecord* CellGridComponent_Class();

// ---- Cells and their objects ---------------------------------------------------

CellGridEntry* CellGrid_FindCell(CellGridComponent* grid, const CellPosition* position);
// The cell's object id: from the alternate list when bit 29 is set and its
// index reaches an entry, else from the second list; 0 when none.
int32_t CellGrid_CellObjectId(const CellGridComponent* grid, const CellGridEntry& cell);
int32_t CellGrid_ThirdObjectId(const CellGridComponent* grid, const CellGridEntry& cell);
InstanceIdRef* CellGrid_GetObjectIdAt(CellGridComponent* grid, InstanceIdRef* result, const CellPosition* position);
// Makes the cell (when missing) hold the object; id 0 leaves it without one.
void CellGrid_SetObjectIdAt(CellGridComponent* grid, const CellPosition* position, const InstanceIdRef* ref);
// Lowers both batch counters; when the deferral counter reaches 0 the queued
// region updates run, in order.
void CellGrid_EndBatch(CellGridComponent* grid);
// Writes the ids into the third object list from index `first` on (the list
// grows to hold them); a nonzero `clear` empties the list first.
void CellGrid_ObjectIdsOperation(CellGridComponent* grid, uint64_t first, uint64_t clear,
                                 const LabeledArray<int32_t>* ids);
// Every record: the object, flags := value word, matrix := block, colour :=
// the three floats with alpha 1. The Alt form changes existing cells only.
void CellGrid_ApplyChanges(CellGridComponent* grid, const LabeledArray<CellChangeRecord>* records);
void CellGrid_ApplyChangesAlt(CellGridComponent* grid, const LabeledArray<CellChangeRecord>* records);
// Appends the non-zero object ids of the cells in the box between a and b
// (both corners included, in map order).
void CellGrid_CollectObjectIds(CellGridComponent* grid, LabeledArray<int32_t>* ids, const CellPosition4* a,
                               const CellPosition4* b);

// ---- Palettes ---------------------------------------------------------------------

// Index of the live entry holding the value, or the palette count.
uint32_t CellMatrixPalette_Find(const LabeledArray<CellMatrixEntry>* palette, const CellMatrix* value,
                                void* scratch);
uint16_t CellMatrixPalette_Acquire(LabeledArray<CellMatrixEntry>* palette, const CellMatrix* value);
void CellMatrixPalette_Release(CellMatrixEntry* entry);
void CellGrid_SetCellColour(CellGridComponent* grid, CellGridEntry* cell, const CellColour* value);

// ---- Change announcements and refresh -----------------------------------------------

void CellGrid_BeforeCellChange(CellGridComponent* grid, const CellPosition* position, uint32_t kind);
void CellGrid_AfterCellChange(CellGridComponent* grid, const CellPosition* position, uint32_t kind);
// Marks the cell for the next rebuild of changed cells.
void CellGrid_RefreshCell(CellGridComponent* grid, CellPosition position);
void CellGrid_RefreshCells(CellGridComponent* grid, const CellPosition* positions, int32_t count);
void CellGrid_CollectChanges(CellGridComponent* grid, uint8_t* a, uint8_t* b, uint8_t* c);
void CellGrid_ApplyChangedCells(CellGridComponent* grid, ChangedCellSet* set);
void CellGrid_ApplyChangedCellsB(CellGridComponent* grid, ChangedCellSet* set);
// Empties the set without releasing its buckets: every hash word empty
// (unless it is the shared empty table), count 0, budget 2/3 of the buckets.
void ChangedCellSet_Clear(ChangedCellSet* set);

// ---- Animation ------------------------------------------------------------------------

using CellAnimationMap = std::map<CellPosition, CellAnimation, CellPositionLess>;
CellAnimationMap::iterator CellGrid_FindAnimation(CellAnimationMap* animations, const CellPosition* position);
// Makes (or replaces) the cell's animation record: frameCount frames, speed.
// False when the heap refused the frames (the count may come from a
// script): the cell's record as it was.
bool CellGrid_SetAnimation(CellGridComponent* grid, const CellPosition* position, int32_t frameCount,
                           float speed);
double CellAnimation_Now(const CellAnimation* record);
bool CellAnimation_IsPlaying(const CellAnimation* record, float frameRate);
void CellAnimation_FlagsChanging(CellAnimation* record, uint32_t flags);
void CellGrid_AnimationChanged(CellGridComponent* grid, const CellPosition* position);
void CellGrid_AnimationRestart(CellGridComponent* grid, CellAnimation* record);

// ---- Boxes, regions and pairs -----------------------------------------------------------

// Bounds := the smallest box holding every cell (origin and size 0 when none).
void CellGrid_CompressBounds(CellGridComponent* grid);
// Every cell (x, y, position.z) with x0 <= x <= x1 and y0 <= y <= y1 gets the object.
void CellGrid_BoxFill(CellGridComponent* grid, const CellPosition* position, const InstanceIdRef* ref, int32_t x0,
                      int32_t y0, int32_t x1, int32_t y1);
void RegionQueue_Add(LabeledArray<uint64_t>* queue, void* scratch, uint64_t region);
void CellGrid_UpdateRegion(CellGridComponent* grid, uint64_t region);
// Swaps the contents of the two cells (a missing cell moves as a missing one).
void CellGrid_TwoPositionOperation(CellGridComponent* grid, const CellPosition4* a, const CellPosition4* b);
// Writes into the span the object ids of the box's cells (all of them, or
// only those holding filterId when it is not 0), at most count; answers the
// number of matching cells.
int32_t CellGrid_BoxSpanOperation(CellGridComponent* grid, const CellPosition4* a, const CellPosition4* b,
                                  int32_t* span, uint64_t count, int32_t filterId);
// Every cell holding object a holds object b instead.
void CellGrid_ReplaceObject(CellGridComponent* grid, InstanceIdRef a, InstanceIdRef b);
void CellGrid_ClearCell(CellGridComponent* grid, const CellPosition* position);
void CellGrid_ClearAll(CellGridComponent* grid);
void CellGrid_PlaceObject(CellGridComponent* grid, const CellPosition* position, const InstanceIdRef* ref);
void CellGrid_SetThirdObjectAt(CellGridComponent* grid, const CellPosition* position, uint32_t index);
// Marks every cell for the next rebuild; with `alternate` nonzero, the
// cells of the alternate list only.
void CellGrid_RefreshAll(CellGridComponent* grid, uint8_t alternate);

}  // namespace orrery
