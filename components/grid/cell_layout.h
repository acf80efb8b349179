// The companions of a cell grid:
//   CellLayout                 places cells in space: a cell size, a gap
//                              between cells and a 64-byte layout block, one
//                              of six predefined (CellLayoutTable, modes 0 to
//                              5) or its own (mode 6);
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
struct CellVector4 {
    float x, y, z, w;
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

class CellLayout : public Component {
public:
    explicit CellLayout(uint16_t label);
    const ClassRecord* ClassDescriptor() const override;

    float cellSize[3] = {1, 1, 1};
    float cellGap[3] = {0, 0, 0};
    int32_t layoutMode = 0;
    CellLayoutBlock ownBlock = CellLayoutTable[0];
    CellVector4 derived = {0, 0, 0, 1};
    uint32_t modeApplications = 0;
};
ClassRecord* CellLayout_Class();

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

struct ShapeRecord {
    uint8_t valid;
    uint32_t builds;
};
void ShapeRecord_Invalidate(ShapeRecord* record);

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
    ShapeRecord outline = {0, 0};
    ShapeRecord fill = {0, 0};
    uint8_t extraContent = 0;
};
ClassRecord* CellShapeComponent_Class();
void CellShape_Rebuild(CellShapeComponent* shape, int32_t mode);

}  // namespace orrery
