// The companions of a cell grid:
//   CellLayout                 places cells in space and converts integer
//                              cell coordinates to positions and back: a cell
//                              size, a gap between cells and a 64-byte layout
//                              block, one of six predefined (CellLayoutTable,
//                              modes 0 to 5) or its own (mode 6); scripts
//                              reach the conversions through virtual
//                              operations in a fixed order;
//   CellGridSettingsComponent  vector and integer settings stamped with the
//                              frame in which they changed;
//   CellShapeComponent         shape settings whose changes invalidate two
//                              derived records and rebuild them.
// Layout changes are announced to the owner with CellLayoutChangedMessage,
// whose record carries a 32-bit value: 0x8B0006 for the gap, 6 for the mode,
// 2 for a cell grid's colour. Main thread.
#pragma once

#include <array>
#include <cstdint>

#include "components/grid/cell_grid.h"
#include "objects/entities/component.h"

namespace orrery {

struct CellLayoutBlock {
    float m[16];
};
static_assert(sizeof(CellLayoutBlock) == 64);
// The engine's 16-byte vector and its integer twin; scripts pass three lanes.
struct alignas(16) CellVector4 {
    float v[4];
};
struct alignas(16) CellInt4 {
    int32_t v[4];
};
static_assert(sizeof(CellVector4) == 16 && sizeof(CellInt4) == 16);
// A box as its centre and half extent.
struct CellBounds {
    CellVector4 center;
    CellVector4 extent;
};

inline constexpr int32_t kCellLayoutOwnBlockMode = 6;
// The six predefined blocks: the axis orders XYZ, XZY, YXZ, YZX, ZXY, ZYX.
extern const std::array<CellLayoutBlock, 6> CellLayoutTable;

// The record of a layout message: {payload type; value; 0}.
struct CellLayoutMessageRecord {
    const char* payloadType;
    uint64_t value;
    uint64_t zero;
};
extern const GameMessage CellLayoutChangedMessage;
inline constexpr const char kCellLayoutMessageType[] = "CellLayoutChange";
inline constexpr uint32_t kCellLayoutGapChanged = 0x8B0006;
inline constexpr uint32_t kCellLayoutModeChanged = 6;
inline constexpr uint32_t kCellGridColourChanged = 2;
// Sends the message with the value to the component's owner (nothing without one).
void CellLayout_SendChanged(Component* component, uint32_t value);

// Below these the gap (squared distance) and each block float count as unchanged.
inline constexpr float kCellLayoutGapEpsilon = 1e-5f;
inline constexpr float kCellLayoutBlockEpsilon = 1e-6f;
// A float whose exponent bits are all set is infinite or NaN.
inline constexpr uint32_t FiniteMask = 0x7F800000u;
// Below this a stride has no usable reciprocal.
inline constexpr float ReciprocalEpsilon = 1.0e-20f;
// The constants of the two Newton steps r <- r * (k - s * r).
inline constexpr float kReciprocalStepA = 2.0f;
inline constexpr float kReciprocalStepB = 2.0f;

// The plain grid: a cell spans the cell size plus the gap on each axis, its
// position is the cell's lower corner, and the layout sits unrotated at the
// origin of its space.
class CellLayout : public Component {
public:
    explicit CellLayout(uint16_t label);
    const ClassRecord* ClassDescriptor() const override;

    // In slot order. Vector A is the cell size, vector B the gap; mode 1 is
    // the layout mode, mode 2 the mode scripts set with CellLayout_SetMode;
    // vector D is vectorC.
    virtual CellVector4 GetVectorA() const;
    virtual CellVector4 GetVectorB() const;
    virtual int32_t GetMode1() const;
    virtual int32_t GetMode2() const;
    virtual CellVector4 CellToLocal(CellInt4 cell) const;
    virtual CellVector4 CellToWorld(CellInt4 cell) const;
    virtual CellInt4 LocalToCell(CellVector4 position) const;
    virtual CellInt4 WorldToCell(CellVector4 position) const;
    virtual CellVector4 LocalToWorld(CellVector4 position) const;
    virtual CellVector4 WorldToLocal(CellVector4 position) const;
    virtual CellVector4 LocalToInterpolated(CellVector4 position) const;
    virtual CellVector4 InterpolatedToLocal(CellVector4 position) const;
    virtual CellBounds RangeBounds(CellVector4 from, CellVector4 to) const;
    virtual CellBounds CellBoundsOf(CellInt4 cell) const;
    virtual CellVector4 GetVectorD() const;
    // After a stored setting: the layout mode is applied again.
    virtual void Apply();

    float cellSize[3] = {1, 1, 1};
    float cellGap[3] = {0, 0, 0};
    int32_t layoutMode = 0;
    CellLayoutBlock ownBlock = CellLayoutTable[0];
    CellVector4 derived = {{0, 0, 0, 1}};
    float vectorC[3] = {0, 0, 0};
    int32_t mode = 0;
    uint32_t modeApplications = 0;
};
ClassRecord* CellLayout_Class();

// Stored only when all three are finite; negatives become 0; notified, applied.
void CellLayout_SetVectorC(CellLayout* layout, const float value[3]);
// Stores the second mode unchecked; notified, applied.
void CellLayout_SetMode(CellLayout* layout, int32_t mode);
// 1 / (A + B) per component: the estimate refined twice, the estimate where
// that is NaN, 0 where |A + B| is below ReciprocalEpsilon.
void CellLayout_GetInverseStride(const CellLayout* layout, float out[3]);

// Sets the cell size when it differs; true when it changed.
bool CellLayout_VectorOperationA(CellLayout* layout, const CellVector4* size);
// Scales the cell size component by component; true when it changed.
bool CellLayout_VectorOperationB(CellLayout* layout, const CellVector4* scale);
// The distance from one cell to the next: size plus gap, {x, y, z, 0}.
CellVector4* CellLayout_VectorQuery(const CellLayout* layout, CellVector4* result);
// The block's translation column.
CellVector4* CellLayout_DeriveFromBlock(const CellLayoutBlock* block, CellVector4* result);
// The block the mode selects (the table for 0 to 5, else the own block).
const CellLayoutBlock* CellLayout_ActiveBlock(const CellLayout* layout);
// Makes the mode's block the one in use: the derived value from it.
void CellLayout_ApplyMode(CellLayout* layout, int32_t mode);

class CellGridSettingsComponent : public Component {
public:
    explicit CellGridSettingsComponent(uint16_t label);
    const ClassRecord* ClassDescriptor() const override;
    virtual void SettingsChanged() { ++settingsChanges; }

    int32_t cellCounts[3] = {1, 1, 1};
    float scale[3] = {1, 1, 1};
    int32_t settings[5] = {0, 0, 0, 0, 0};
    uint32_t frameStamp = 0;
    uint8_t changed = 0;
    uint32_t settingsChanges = 0;
};
ClassRecord* CellGridSettingsComponent_Class();
void CellGridSettings_ResetToDefaults(CellGridSettingsComponent* settings);
void CellGridSettings_ClearChanged(CellGridSettingsComponent* settings);

struct CellShapeRecord {
    uint8_t valid;
    uint32_t builds;
};
void ShapeRecord_Invalidate(CellShapeRecord* record);

class CellShapeComponent : public Component {
public:
    explicit CellShapeComponent(uint16_t label);
    const ClassRecord* ClassDescriptor() const override;
    // Builds whichever derived record is invalid.
    virtual void Rebuild(int32_t mode);

    int32_t sides = 4;
    float roundness = 0.0f;
    uint8_t flag = 0;
    uint64_t elementCount = 0;
    CellShapeRecord outline = {0, 0};
    CellShapeRecord fill = {0, 0};
    uint8_t extraContent = 0;
};
ClassRecord* CellShapeComponent_Class();
void CellShape_Rebuild(CellShapeComponent* shape, int32_t mode);

}  // namespace orrery
