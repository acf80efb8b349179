/*
 * Ties a light's life cycle to the structures that frames work from: the registry's active-light
 * set, the proxy entry and the render slot. Activation and movement enter or refresh the light
 * there, while deactivation and destruction take it out through the same three removal steps. Its
 * settings sit in a counted block that other lights may share, so activation and movement call
 * SharedSettings_MakeUnique before they touch the block and stop early when that fails. The global
 * registry may be null, and each use here tests it first.
 */
#include "components/light_component.h"

#include "objects/types/class_declaration.h"

#include <cmath>
#include <atomic>
#include <cstring>
#include <new>

#include "components/light_registry.h"
#include "components/light_settings.h"
#include "gfx/texture_base.h"
#include "objects/entities/game_entity.h"
#include "objects/types/class_instance_table.h"
#include "render/lighting/light_render_table.h"
#include "core/memory/memory_label.h"
#include "services/memory/allocator_hub.h"
#include "services/logging/log_report.h"

namespace orrery {

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
// Pins the layout: a member added or moved so that the size or the place of settings changes stops
// the build here.
static_assert(sizeof(LightComponent) == 88);
static_assert(offsetof(LightComponent, settings) == 72);
#pragma GCC diagnostic pop

namespace {
// An absolute tolerance, not a relative one. From 16 upwards neighbouring floats lie further apart
// than this, so there only equal values pass.
constexpr float kFloat4Epsilon = 1e-6f;
}  // namespace

LightComponent::LightComponent(uint16_t label) : BaseComponent(label) { settings = LightSettings_New(label); }

LightComponent::~LightComponent() {
    // A light destroyed while still registered would leave the proxy list,
    // the render table and the active-light set pointing at freed memory.
    if (g_lightRegistry != nullptr) ActiveSet_RemoveLight(g_lightRegistry, this);
    LightComponent_RemoveProxyEntry(this);
    LightComponent_FreeRenderSlot(this);
    // Gives up this light's count only; other lights may still hold the block.
    if (settings != nullptr) LightSettings_Release(settings);
    settings = nullptr;
}

void LightComponent::OnActivation(int32_t mode) { LightComponent_OnActivate(this, mode); }

// Becoming active (added to an active entity, switched on again, its owner
// activated) is when a light joins the registry that frames collect lights
// from; waiting for its first move would leave a light that never moves out
// of every frame.
void LightComponent::Activate() {
    // The linked test keeps a light that is already in the set from being added a second time.
    if (g_lightRegistry != nullptr && !ActiveSet_IsLinked(this)) LightRegistry_Add(g_lightRegistry, this);
}

void LightComponent::Deactivate() { LightComponent_OnDeactivate(this); }

void LightComponent::SetUp() { LightSettings_Reset(this); }

void LightComponent_OnActivate(LightComponent* light, int32_t flags) {
    Component_UpdateActiveState(light, flags);
    // The active state is updated before this exit, so it is current even when no private block
    // could be had.
    if (!SharedSettings_MakeUnique(light)) return;
    // Needs the private block: in a shared one this id would show up in every light holding it.
    light->settings->ownerId = static_cast<uint32_t>(light->instanceId);
    // Bit 0 of flags skips the matrix copy. The owner's null test has to stay ahead of the query
    // on the owner.
    if ((flags & 1) == 0 && Component_IsActiveAndEnabled(light) && light->owner != nullptr &&
        GameEntity_IsActiveCached(light->owner))
        LightComponent_CopyOwnerMatrices(light);
    LightComponent_FullRefresh(light);
    LightSettings_FillLinkedInfo(light->settings);
    // Comes last, so the registry is told of a light whose settings are already refreshed.
    if (g_lightRegistry != nullptr) LightRegistry_UpdateAndNotify(g_lightRegistry, light);
}

void LightComponent_OnTransformChanged(LightComponent* light) {
    if (!SharedSettings_MakeUnique(light)) return;
    LightComponent_CopyOwnerMatrices(light);
    if (g_lightRegistry != nullptr && !ActiveSet_IsLinked(light)) LightRegistry_Add(g_lightRegistry, light);
    LightLike_UpdateProxyEntry(light);
    LightLike_RegisterRenderRecord(light);
}

void LightComponent_OnDeactivate(LightComponent* light) {
    if (g_lightRegistry != nullptr) ActiveSet_RemoveLight(g_lightRegistry, light);
    LightComponent_RemoveProxyEntry(light);
    LightComponent_FreeRenderSlot(light);
}

LightComponent* LightComponent_Create(uint16_t label) {
    // The object is built in place in labelled memory, so it is ended by an explicit destructor
    // call and MemoryLabel_Release, not by delete.
    void* memory = MemoryLabel_Allocate(sizeof(LightComponent), 8, label, __FILE__, __LINE__);
    return new (memory) LightComponent(label);
}

bool SharedSettings_MakeUnique(LightComponent* component) {
    LightSettings* block = component->settings;
    // A count of 1 means no other holder, so the block can be written in place. The acquire load
    // keeps later accesses to the block from moving ahead of this check.
    if (block->header.count.load(std::memory_order_acquire) == 1) return true;
    // Not the fatal allocation: a failed copy keeps the shared block, which
    // must never be left null.
    void* memory = AllocLabeled(LabelledAllocator_Instance(), sizeof(LightSettings), alignof(LightSettings),
                                Object_Label(component), 0, __FILE__, __LINE__);
    if (memory == nullptr) {
        // One flag for all lights: exchange returns the old value, so only the first failure gets
        // false and logs.
        static std::atomic<bool> logged{false};
        if (!logged.exchange(true))
            LogReport_Simple("Could not copy shared light settings: the setting is left unchanged", __FILE__,
                             __LINE__, component->instanceId);
        return false;
    }
    auto* copy = static_cast<LightSettings*>(memory);
    // Copy first, release second: giving up the count earlier could free the block while it is
    // still the source.
    LightSettings_CopyConstruct(copy, block);
    LightSettings_Release(block);
    component->settings = copy;
    return true;
}

void LightComponents_ApplySharedByte(uint8_t value) {
    LabeledArray<EngineObject*> lights;
    LabeledArray_Init(lights, 1);
    ClassInstances_CollectAll(LightComponent_Class(), lights);
    for (EngineObject* object : lights) {
        auto* light = static_cast<LightComponent*>(object);
        SharedSettings_MakeUnique(light);
        if (LightRenderRecord* record = LightRenderTable_At(LightRenderTable_Global(), light->renderSlot))
            RenderRecord_ApplyByte(record, value);
    }
    LabeledArray_FreeAndReset(lights);
}

// The test is a negated <=, so a NaN on either side makes the result false; a plain > would let it
// through.
bool Float4_ApproxEqual(const float* a, const float* b) {
    for (int i = 0; i < 4; ++i)
        if (!(std::fabs(a[i] - b[i]) <= kFloat4Epsilon)) return false;
    return true;
}

ORRERY_ENGINE_CLASS(LightComponent, BaseComponent_Class(), 3010, kClassStored)

}  // namespace orrery
