// DrawOrderGroup: a component that makes every renderable of its entity
// subtree draw as one consecutive block, ordered inside by DrawOrderKey.
// Live groups hold a dense slot in the DrawOrderGroupRegistry; renderables
// and child groups name their group by slot, never by pointer.
//
// Changes never re-order at once: they queue the group, and the registry's
// next update rebuilds each affected tree once, from its root. Main thread
// only; nothing here locks.
#pragma once

#include <cstdint>

#include "core/containers/labeled_array.h"
#include "core/strings/short_string.h"
#include "objects/identity/change_notification.h"
#include "objects/entities/component.h"
#include "objects/entities/game_entity.h"

namespace orrery {

inline constexpr uint32_t kDrawOrderNoSlot = 0xFFFFF;
inline constexpr uint32_t kDrawOrderLimit = 4095;
inline constexpr uint32_t kDrawOrderNumberMask = 0xFFF;

// Order-layer value first, then order in layer, both ascending from -32768.
inline constexpr uint32_t DrawOrderKey(int16_t orderLayerValue, int16_t orderInLayer) {
    return (static_cast<uint32_t>(orderLayerValue + 0x8000) << 16) |
           static_cast<uint32_t>(orderInLayer + 0x8000);
}

// What renderable components show to groups. The item count may change
// between calls; callers read it again after every item.
class GroupedRenderable {
public:
    virtual ~GroupedRenderable() = default;
    virtual uint32_t ItemCount() = 0;
    virtual uint32_t GetItemGroup(uint32_t item) = 0;
    virtual void SetItemGroup(uint32_t slot, uint32_t item) = 0;
    virtual void ReservedOperation() {}
    virtual void SetItemOrder(uint32_t order, uint32_t item) = 0;
    virtual uint32_t GetItemKey(uint32_t item) = 0;
};

// Classes whose components implement GroupedRenderable; the renderer module
// sets the range at start-up.
extern ClassIndexRange g_renderableClassRange;

class DrawOrderGroup;

// Intrusive node of the registry's dirty list; owner is the group itself.
struct DrawOrderDirtyLink {
    DrawOrderDirtyLink* next = nullptr;
    DrawOrderDirtyLink* prev = nullptr;
    DrawOrderGroup* owner = nullptr;
};

class DrawOrderGroup : public BaseComponent {
public:
    explicit DrawOrderGroup(uint16_t label);
    ~DrawOrderGroup() override;
    const ClassRecord* ClassDescriptor() const override;
    void Activate() override;    // the enable handler
    void Deactivate() override;  // the disable handler

    uint32_t ParentSlot() const { return orderWord & kDrawOrderNoSlot; }
    void SetParentSlot(uint32_t slot) {
        orderWord = (orderWord & ~kDrawOrderNoSlot) | (slot & kDrawOrderNoSlot);
    }
    uint32_t OrderNumber() const { return orderWord >> 20; }
    void SetOrderNumber(uint32_t number) {
        orderWord = (orderWord & kDrawOrderNoSlot) | ((number & 0xFFF) << 20);
    }
    uint32_t Key() const { return DrawOrderKey(orderLayerValue, orderInLayer); }

    // Persistent.
    int32_t storedValue = 0;
    int16_t orderLayerValue = 0;  // position in the order layers minus the default's
    int16_t orderInLayer = 0;
    uint8_t sortAsRoot = 0;
    // Run time only.
    uint8_t dirty = 0;
    // Persistent.
    uint8_t storedFlag = 0;
    // Run time only: parent slot (bits 0-19), order number (bits 20-31).
    uint32_t orderWord = kDrawOrderNoSlot;
    uint32_t slot = kDrawOrderNoSlot;
    DrawOrderDirtyLink dirtyLink;
};

// The group's class record; its class index range is the group class range.
ClassRecord* DrawOrderGroup_Class();
ClassIndexRange DrawOrderGroup_ClassRange();

// Factory for the class registry: a fresh, unregistered group.
EngineObject* DrawOrderGroup_Create(uint16_t label, int mode);

// Switched on, active and holding a slot.
bool DrawOrderGroup_IsLive(const DrawOrderGroup* group);

void DrawOrderGroup_Queue(DrawOrderGroup* group);
void DrawOrderGroup_Refresh(DrawOrderGroup* group);
void DrawOrderGroup_OnEnable(DrawOrderGroup* group);
void DrawOrderGroup_OnDisable(DrawOrderGroup* group);
void DrawOrderGroup_Teardown(DrawOrderGroup* group);
void DrawOrderGroup_Reset(DrawOrderGroup* group);
void DrawOrderGroup_OnLoaded(DrawOrderGroup* group, int32_t mode);
void DrawOrderGroup_SwitchOffAndRefresh(DrawOrderGroup* group);
void DrawOrderGroup_ProcessDirty(DrawOrderGroup* group);
void DrawOrderGroup_Rebuild(DrawOrderGroup* group);
void DrawOrderGroup_AssignMembers(DrawOrderGroup* group);
// The nearest live group at or above the transform's entity.
DrawOrderGroup* DrawOrderGroup_FindLiveAncestor(Component* transform);
// Pre-order lists of a tree's groups and renderables.
void DrawOrderGroup_CollectTree(GameEntity* entity, LabeledArray<DrawOrderGroup*>& groups,
                                LabeledArray<Component*>& renderables);
// Orders the members of `parent` from `next` on; returns the next free number.
uint32_t DrawOrderGroup_AssignOrder(uint32_t next, uint32_t root, uint32_t parent,
                                    const LabeledArray<Component*>& renderables,
                                    const LabeledArray<DrawOrderGroup*>& groups);

// Property setters of the script layer: store, refresh and notify when the
// value changes; an equal value changes nothing.
void DrawOrderGroup_SetOrderInLayer(DrawOrderGroup* group, int16_t value);
void DrawOrderGroup_SetSortAsRoot(DrawOrderGroup* group, bool value);

// Order layers of the tag and layer registry. The id of the group's order
// layer (0 when its value lies outside the order layers); setting by id
// stores the layer's position minus the default layer's, refreshes and
// notifies (an unknown id is reported and changes nothing); setting by name
// takes the id of the named layer (0 for an unknown or empty name).
int32_t DrawOrderGroup_GetOrderLayerId(const DrawOrderGroup* group);
void DrawOrderGroup_SetOrderLayerById(DrawOrderGroup* group, int32_t id);
void DrawOrderGroup_SetOrderLayerByName(DrawOrderGroup* group, const ShortString& name);

// The interest bits the transform-change handlers were given (-1: none);
// the handlers live with the transforms (math/draw_order_group_handlers.h).
void DrawOrderGroup_SetInterestBits(int32_t refreshBit, int32_t dirtyBit);
// The group on the entity itself (not its parents), or null.
DrawOrderGroup* DrawOrderGroup_OnEntity(GameEntity* entity);

// A renderable whose key or group membership changed.
void DrawOrderGroup_OnRenderableChanged(Component* renderable);
void GroupedRenderable_ClearGroup(Component* renderable);

}  // namespace orrery
