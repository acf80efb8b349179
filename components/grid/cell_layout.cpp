#include "components/grid/cell_layout.h"

#include "objects/types/class_declaration.h"

namespace orrery {

// No stored form yet: copies start from their defaults.
ORRERY_ENGINE_CLASS(CellLayout, Component_Class(), 3673, kClassPlain)
ORRERY_ENGINE_CLASS(CellGridSettingsComponent, Component_Class(), 3674, kClassPlain)
ORRERY_ENGINE_CLASS(CellShapeComponent, Component_Class(), 3675, kClassPlain)

const GameMessage CellLayoutChangedMessage{0x6703, "OnCellLayoutChanged"};

namespace {

// The block whose columns take the unit axes in the order given.
constexpr CellLayoutBlock Axes(int a, int b, int c) {
    CellLayoutBlock block{};
    const int order[3] = {a, b, c};
    for (int column = 0; column < 3; ++column) block.m[column * 4 + order[column]] = 1.0f;
    block.m[15] = 1.0f;
    return block;
}

}  // namespace

const std::array<CellLayoutBlock, 6> CellLayoutTable = {
    Axes(0, 1, 2), Axes(0, 2, 1), Axes(1, 0, 2), Axes(1, 2, 0), Axes(2, 0, 1), Axes(2, 1, 0),
};

void CellLayout_SendChanged(Component* component, uint32_t value) {
    if (component->owner == nullptr) return;
    const CellLayoutMessageRecord record{kCellLayoutMessageType, value, 0};
    GameEntity_SendMessage(component->owner, CellLayoutChangedMessage, &record);
}

CellLayout::CellLayout(uint16_t label) : Component(label) {
    CellLayout_DeriveFromBlock(&ownBlock, &derived);
}

bool CellLayout_VectorOperationA(CellLayout* layout, const CellVector4* size) {
    const float wanted[3] = {size->x, size->y, size->z};
    bool changed = false;
    for (int i = 0; i < 3; ++i) {
        changed |= layout->cellSize[i] != wanted[i];
        layout->cellSize[i] = wanted[i];
    }
    return changed;
}

bool CellLayout_VectorOperationB(CellLayout* layout, const CellVector4* scale) {
    const CellVector4 scaled = {layout->cellSize[0] * scale->x, layout->cellSize[1] * scale->y,
                                layout->cellSize[2] * scale->z, 0};
    return CellLayout_VectorOperationA(layout, &scaled);
}

CellVector4* CellLayout_VectorQuery(const CellLayout* layout, CellVector4* result) {
    *result = {layout->cellSize[0] + layout->cellGap[0], layout->cellSize[1] + layout->cellGap[1],
               layout->cellSize[2] + layout->cellGap[2], 0};
    return result;
}

CellVector4* CellLayout_DeriveFromBlock(const CellLayoutBlock* block, CellVector4* result) {
    *result = {block->m[12], block->m[13], block->m[14], block->m[15]};
    return result;
}

const CellLayoutBlock* CellLayout_ActiveBlock(const CellLayout* layout) {
    const int32_t mode = layout->layoutMode;
    return mode >= 0 && mode < static_cast<int32_t>(CellLayoutTable.size()) ? &CellLayoutTable[mode]
                                                                            : &layout->ownBlock;
}

void CellLayout_ApplyMode(CellLayout* layout, int32_t) {
    CellLayout_DeriveFromBlock(CellLayout_ActiveBlock(layout), &layout->derived);
    ++layout->modeApplications;
}

CellGridSettingsComponent::CellGridSettingsComponent(uint16_t label) : Component(label) {}

void CellGridSettings_ResetToDefaults(CellGridSettingsComponent* s) {
    for (int i = 0; i < 3; ++i) {
        s->cellCounts[i] = 1;
        s->scale[i] = 1.0f;
    }
    for (int32_t& setting : s->settings) setting = 0;
    s->changed = 1;
}

void CellGridSettings_ClearChanged(CellGridSettingsComponent* s) { s->changed = 0; }

void ShapeRecord_Invalidate(ShapeRecord* record) { record->valid = 0; }

CellShapeComponent::CellShapeComponent(uint16_t label) : Component(label) {}

void CellShapeComponent::Rebuild(int32_t) {
    for (ShapeRecord* record : {&outline, &fill})
        if (record->valid == 0) {
            record->valid = 1;
            ++record->builds;
        }
}

void CellShape_Rebuild(CellShapeComponent* shape, int32_t mode) { shape->Rebuild(mode); }

}  // namespace orrery
