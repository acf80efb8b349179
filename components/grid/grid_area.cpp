/*
 * Registers grid areas with one manager and connects each to its GridData, its shared settings
 * block and its children. An area enters the manager's list on construction and leaves it on
 * destruction, so the manager's searches meet no destroyed area. The data is held as an instance
 * id and resolved anew on each use, while the area's user node is linked to that data's heights.
 * Several of the small functions just count the changes reported to them.
 */
#include "components/grid/grid_area.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "math/transform_component.h"
#include "math/transform_ops.h"
#include "objects/entities/game_entity.h"
#include "objects/identity/instance_id_map.h"
#include "objects/types/class_declaration.h"

namespace orrery {

// No stored form yet: a copy starts from its defaults.
ORRERY_ENGINE_CLASS(GridAreaComponent, Component_Class(), 3681, kClassStored)

uint64_t GridAreaManager::CountValue() const {
    uint64_t withData = 0;
    for (const GridAreaComponent* area : instances) withData += GridArea_Data(area) != nullptr ? 1 : 0;
    // The low 32 bits hold the number of areas, the high 32 those with data: three areas, two of
    // them with data, give 0x0000000200000003.
    return static_cast<uint64_t>(instances.size()) | withData << 32;
}

EngineObject* GridAreaManager::FindArea(uint64_t id) const {
    // Only the low 32 bits of the id count, read as a signed number, so 0xFFFFFFFE finds instance
    // -2.
    for (GridAreaComponent* area : instances)
        if (area->instanceId == static_cast<int32_t>(static_cast<uint32_t>(id))) return area;
    return nullptr;
}

void GridAreaManager::SetCurrent(EngineObject* object) {
    const ClassRecord* klass = GridAreaComponent_Class();
    // Accepts an object whose class index falls in the range of GridAreaComponent and its
    // descendants. Anything else clears current instead of leaving the previous area in place.
    current = object != nullptr && Object_ClassIndex(object) - klass->classIndex < klass->descendantCount ? object
                                                                                                       : nullptr;
}

GridAreaManager* GridAreaManager_Get() {
    static GridAreaManager manager;
    return &manager;
}

SharedSettingsBlock* SharedSettingsBlock_Construct(void* memory, uint16_t label, const SharedSettingsValues* values) {
    auto* block = new (memory) SharedSettingsBlock(label);
    SharedSettingsBlock_Assign(&block->settings, values);
    return block;
}
void SharedSettingsBlock_Assign(SharedSettingsValues* destination, const SharedSettingsValues* source) {
    *destination = *source;
}
void SharedSettingsBlock_Reset(SharedSettingsValues* values, bool) { *values = SharedSettingsValues{}; }
void SharedSettingsBlock_Changed(SharedSettingsBlock* block) { ++block->changes; }

void GridAreaChild_Refresh(GridAreaChildObject* child) { ++child->refreshes; }

GridAreaComponent::GridAreaComponent(uint16_t label) : Component(label), keys(label) {
    LabeledArray_Init(children, label);
    GridAreaManager_Get()->instances.push_back(this);
}

GridAreaComponent::~GridAreaComponent() {
    // Unlinks the node while it still exists, so the heights keep no pointer into a destroyed
    // area.
    GridHeights_RemoveUser(&userNode);
    if (sharedBlock != nullptr) RefCounted_Release(&sharedBlock->refHeader);
    LabeledArray_FreeAndReset(children);
    GridAreaManager* manager = GridAreaManager_Get();
    manager->instances.erase(std::remove(manager->instances.begin(), manager->instances.end(), this),
                             manager->instances.end());
    if (manager->current == this) manager->current = nullptr;
}

void GridArea_StoreSharedSettings(GridAreaComponent* area, const SharedSettingsValues* values) {
    if (values == nullptr) {
        if (area->sharedBlock != nullptr) RefCounted_Release(&area->sharedBlock->refHeader);
        area->sharedBlock = nullptr;
    } else {
        // A count of 1 means this area is the only holder, so the block can be overwritten in
        // place. Otherwise a new block is made and the other holders keep the old values.
        if (area->sharedBlock != nullptr && area->sharedBlock->refHeader.count.load() == 1) {
            SharedSettingsBlock_Assign(&area->sharedBlock->settings, values);
        } else {
            void* memory = MemoryLabel_Allocate(sizeof(SharedSettingsBlock), 8, kSharedSettingsLabel, __FILE__,
                                                kSharedSettingsLine);
            SharedSettingsBlock* block = SharedSettingsBlock_Construct(memory, kSharedSettingsLabel, values);
            // The old block is released only after the copy, so values may point into its
            // settings.
            if (area->sharedBlock != nullptr) RefCounted_Release(&area->sharedBlock->refHeader);
            area->sharedBlock = block;
        }
        SharedSettingsBlock_Changed(area->sharedBlock);
    }
    // Runs on every path, null included, because the children would otherwise go on pointing at
    // the block released above.
    for (const GridAreaChild& child : area->children)
        if (child.blockObject != nullptr) child.blockObject->sharedBlock = area->sharedBlock;
}

GridData* GridArea_Data(const GridAreaComponent* area) {
    // The result is null for id 0, for an id that resolves to nothing and for an object of another
    // class.
    int32_t id = area->data.instanceId;
    EngineObject* object = id != 0 ? ResolveInstanceId(&id) : nullptr;
    const ClassRecord* klass = GridData_Class();
    if (object == nullptr || Object_ClassIndex(object) - klass->classIndex >= klass->descendantCount) return nullptr;
    return static_cast<GridData*>(object);
}

void GridArea_DetailChanged(GridAreaComponent* area, float) { ++area->detailChanges; }

void GridArea_SetData(GridAreaComponent* area, const InstanceIdRef* data) {
    if (area->data.instanceId == data->instanceId) return;
    // The node must leave the old heights before it joins the new ones. An id that resolves to no
    // GridData is still stored, with the node left unlinked.
    GridHeights_RemoveUser(&area->userNode);
    area->data = *data;
    if (GridData* now = GridArea_Data(area)) GridHeights_AddUser(&now->heights, &area->userNode);
}

void GridArea_ReferenceChanged(GridAreaComponent* area) { ++area->referenceChanges; }
int32_t GridArea_ComputeState(GridAreaComponent* area, void*, bool) { return area->broadcast != 0 ? 2 : 1; }
void GridArea_Update(GridAreaComponent*, int32_t) {}
void GridArea_VectorChanged(GridAreaComponent* area, int32_t which) { ++area->vectorChanges[which != 0 ? 1 : 0]; }
void GridArea_SetIndexPair(GridAreaComponent* area, uint32_t pair) { area->indexPairWord = pair; }
void GridArea_NeighboursChanged(GridAreaComponent* area) { ++area->neighbourChanges; }

void GridArea_OwnerPosition(const GridAreaComponent* area, float out[3]) {
    Component* transform = nullptr;
    if (area->owner != nullptr) {
        const ClassRecord* klass = TransformComponent_Class();
        // The search goes by class range, so a component of a class derived from
        // TransformComponent is found too.
        transform = GameEntity_FindComponentInClassRange(area->owner, {klass->classIndex, klass->descendantCount});
    }
    Transform_GetWorldPosition(static_cast<TransformComponent*>(transform), out);
}

const AABB* GridArea_GetWorldBounds(const GridAreaComponent* area, AABB* scratch) {
    float origin[3];
    GridArea_OwnerPosition(area, origin);
    const GridData* data = GridArea_Data(area);
    const GridVector3 size = data != nullptr ? GridHeights_Size(&data->heights) : GridVector3{0, 0, 0};
    // The owner's position is a corner of the box, not its centre: size (10, 4, 6) at (1, 0, 2)
    // gives centre (6, 2, 5) and extent (5, 2, 3). Without data the box has no size and sits at
    // that position.
    const float half[3] = {size.x * 0.5f, size.y * 0.5f, size.z * 0.5f};
    scratch->center = {origin[0] + half[0], origin[1] + half[1], origin[2] + half[2]};
    scratch->extent = {std::fabs(half[0]), std::fabs(half[1]), std::fabs(half[2])};
    return scratch;
}

bool GridArea_KeyedOperation(GridAreaComponent* area, uint32_t key) {
    return DenseHashSetU32_Find(area->keys, key) != area->keys.End();
}

}  // namespace orrery
