// GridAreaComponent: a component that draws and queries a grid data object
// referenced by instance id. Eight of its settings read the current settings
// profile's overrides (SettingsProfileTable::overrides) unless it ignores the
// profile. It keeps two levels whose sum stays within the
// data's block query parameter, four neighbour references, child entries
// that mirror its spread and shared settings, a copy-on-write block of
// shared settings, and a set of 32-bit keys. GridAreaManager tracks every
// instance. Main thread.
#pragma once

#include <cstdint>
#include <vector>

#include "components/grid/grid_data.h"
#include "core/containers/dense_hash.h"
#include "core/memory/ref_counted.h"
#include "math/culling.h"
#include "objects/entities/component.h"
#include "objects/identity/instance_id_ref.h"

namespace orrery {

inline constexpr MemoryLabel kSharedSettingsLabel = 70;
inline constexpr int32_t kSharedSettingsLine = 407;
inline constexpr int32_t kGridAreaSampleLine = 1148;
inline constexpr int32_t kGridAreaSpreadLine = 373;
inline constexpr float kGridAreaDetailLimit = 100.0f;
inline constexpr float kGridAreaDefaultSpread = 1.0f;
// The level cap without data.
inline constexpr int32_t kGridAreaLevelCapWithoutData = 11;
inline constexpr GridVector3 kGridAreaDefaultDataVector = {0, 0, 0};

struct SharedSettingsValues {
    float values[8];
};
// The shared settings block: reference counted, label 70.
class SharedSettingsBlock : public RefCountedObject {
public:
    explicit SharedSettingsBlock(uint16_t label) : RefCountedObject(label) {}
    SharedSettingsValues settings{};
    uint32_t changes = 0;
};
SharedSettingsBlock* SharedSettingsBlock_Construct(void* memory, uint16_t label, const SharedSettingsValues* values);
void SharedSettingsBlock_Assign(SharedSettingsValues* destination, const SharedSettingsValues* source);
void SharedSettingsBlock_Reset(SharedSettingsValues* values, bool defaults);
void SharedSettingsBlock_Changed(SharedSettingsBlock* block);

// A child's objects mirror the spread and the shared block (no reference).
struct GridAreaChildObject {
    float spread = 0.0f;
    SharedSettingsBlock* sharedBlock = nullptr;
    uint32_t refreshes = 0;
};
struct GridAreaChild {
    uint64_t reserved;
    GridAreaChildObject* blockObject;
    GridAreaChildObject* spreadObject;
};
void GridAreaChild_Refresh(GridAreaChildObject* child);

// What an area holds once it has run: its engine object.
struct GridAreaRuntime {
    EngineObject* object = nullptr;
};

class GridAreaComponent : public Component, public GridDataUser {
public:
    explicit GridAreaComponent(uint16_t label);
    ~GridAreaComponent() override;
    const ClassRecord* ClassDescriptor() const override;
    void GridDataChanged(int32_t mode) override { ++dataChanges; (void)mode; }

    uint8_t registered = 0;
    InstanceIdRef data = {0};
    float settingA = 1.0f;
    int32_t lowerLevel = 0, upperLevel = 0;
    float settingB = 1.0f, settingE = 1.0f, settingF = 1.0f, settingG = 1.0f;
    int32_t settingH = 0;
    float settingD = 1.0f, settingC = 1.0f;
    int32_t integer1 = 0;
    uint8_t flag1 = 0, flag2 = 0;
    int32_t queryLimit = 0;
    uint8_t flag3 = 0;
    uint8_t broadcast = 0;
    uint8_t flag4 = 0;
    int32_t integer2 = 0;
    int32_t managerSetting = 0;
    int32_t integer3 = 0;
    uint8_t ignoreProfile = 0;
    InstanceIdRef reference = {0};
    GridAreaRuntime* runtime = nullptr;
    SharedSettingsBlock* sharedBlock = nullptr;
    float vector1[4] = {0, 0, 0, 0};
    float vector2[4] = {0, 0, 0, 0};
    uint16_t indexPair[2] = {0xFFFF, 0xFFFF};
    uint8_t flag5 = 0;
    uint8_t managerFlag = 0;
    float spread = kGridAreaDefaultSpread;
    InstanceIdRef neighbours[4] = {{0}, {0}, {0}, {0}};
    LabeledArray<GridAreaChild> children;
    DenseHashSetU32 keys;
    uint8_t enabledView = 1;

    GridUserNode userNode = {&userNode, &userNode, this};
    uint32_t dataChanges = 0;
    // How often each notification ran.
    uint32_t detailChanges = 0, referenceChanges = 0, vectorChanges[2] = {0, 0}, neighbourChanges = 0;
    uint32_t indexPairWord = 0xFFFFFFFFu;
};
ClassRecord* GridAreaComponent_Class();

// The data object the area refers to, or null.
GridData* GridArea_Data(const GridAreaComponent* area);
void GridArea_DetailChanged(GridAreaComponent* area, float value);
// The area uses the data the reference names (leaving the users of the old).
void GridArea_SetData(GridAreaComponent* area, const InstanceIdRef* data);
void GridArea_ReferenceChanged(GridAreaComponent* area);
int32_t GridArea_ComputeState(GridAreaComponent* area, void* scratch, bool full);
void GridArea_Update(GridAreaComponent* area, int32_t state);
void GridArea_VectorChanged(GridAreaComponent* area, int32_t which);
void GridArea_SetIndexPair(GridAreaComponent* area, uint32_t pair);
void GridArea_NeighboursChanged(GridAreaComponent* area);
// Gives the area a block holding these settings (a new one when it shares
// its block with another holder), or none for null, and points its
// children's block objects at it.
void GridArea_StoreSharedSettings(GridAreaComponent* area, const SharedSettingsValues* values);
// The world position of the owner's transform (the origin without one).
void GridArea_OwnerPosition(const GridAreaComponent* area, float out[3]);
// The box the area covers, into scratch: from the owner's position over the
// data's size ((resolution - 1) x spacing across, spacing.y high); a point at
// the owner's position without data.
const AABB* GridArea_GetWorldBounds(const GridAreaComponent* area, AABB* scratch);
// What the keyed entry point continues into: whether the area's key set
// holds the key.
bool GridArea_KeyedOperation(GridAreaComponent* area, uint32_t key);

// Every grid area, in the order they were made.
class GridAreaManager {
public:
    virtual ~GridAreaManager() = default;
    virtual void SettingsChanged() { ++settingsChanges; }
    // The area drawn last (null before any).
    virtual EngineObject* CurrentObject() const { return current; }
    // How many areas there are and how many have data, as one 8-byte value.
    virtual uint64_t CountValue() const;
    // The area with the instance id (the low 32 bits of the argument), or null.
    virtual EngineObject* FindArea(uint64_t id) const;
    // A script names the current area by its managed object; the manager
    // gets that object's native one (never the managed reference): a grid
    // area becomes current, anything else (null included) leaves none.
    virtual void SetCurrent(EngineObject* object);
    std::vector<GridAreaComponent*> instances;
    EngineObject* current = nullptr;
    uint32_t settingsChanges = 0;
};
GridAreaManager* GridAreaManager_Get();

}  // namespace orrery
