/*
 * Keeps the registered lights on an intrusive circular list and the subset that isn't fully baked
 * in a pointer set. Adding a light links it, marks its owner's transform with the registry's
 * interest bit, copies the owner's matrices and then tells the listeners; removal undoes the list,
 * set and mark. The per-frame style pass in LightRegistry_ProcessMovedLights asks the change
 * service for nodes with that bit and maps them back to lights through a side table. If no bit
 * could be claimed, the list, set and listeners still work, but moves go unnoticed.
 */
#include "components/light_registry.h"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <new>
#include <map>
#include <string>
#include <utility>

#include "core/memory/memory_label.h"
#include "math/matrix_services.h"
#include "math/transform_change_service.h"
#include "services/logging/format_string.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

constexpr uint32_t kInterestBitLimit = 64;
constexpr int32_t kLightKindFullyBaked = 4;
// The name of the registry's bit in the service (24 characters).
constexpr const char kBitName[] = "LightRegistry.MovedLight";
static_assert(sizeof(kBitName) - 1 == 24);

// The light's listLink storage is viewed as a pair of pointers, next first. ActiveSet_IsLinked
// relies on that order when it tests slot 0.
LightRegistryLinks* LinksOf(LightComponent* light) {
    return reinterpret_cast<LightRegistryLinks*>(light->listLink);
}

// A null next means "not linked", which holds because linked nodes form a ring through the
// registry's head and so never have a null neighbour. Clearing both pointers restores that state
// and makes a second call harmless.
void Unlink(LightRegistryLinks* links) {
    if (links->next == nullptr) return;
    links->next->previous = links->previous;
    links->previous->next = links->next;
    links->next = links->previous = nullptr;
}

// Returns a bit number, or -1 after logging when none is free. Callers test for a negative value
// before shifting by it.
int32_t ClaimBit() {
    const int32_t bit =
        TransformChangeBits_Claim(TransformChangeService_Get(), kBitName, sizeof(kBitName) - 1);
    if (bit >= 0) return bit;
    std::string text;
    FormatString(text, "Cannot register the light registry: all %u transform interest bits are in use",
                 kInterestBitLimit);
    LogReport_Simple(text.c_str(), __FILE__, __LINE__);
    return -1;
}

// The lookup accepts a component of any class in the range, so the cast holds only while the range
// covers light classes alone.
LightComponent* LightOfOwner(GameEntity* owner) {
    return static_cast<LightComponent*>(
        GameEntity_FindComponentInClassRange(owner, g_lightComponentClassRange));
}

// The transform component of each hierarchy node that carries the bit; the
// hierarchy itself keeps no component pointers.
std::map<std::pair<const TransformTree*, uint32_t>, TransformComponent*>& MarkedTransforms() {
    // Allocated once and never deleted, so the map can still be used while other static objects
    // are being destroyed at exit.
    static auto* marked = new std::map<std::pair<const TransformTree*, uint32_t>, TransformComponent*>();
    return *marked;
}

TransformComponent* TransformTree_ComponentAt(const TransformTree* tree, uint32_t index) {
    const auto found = MarkedTransforms().find({tree, index});
    return found != MarkedTransforms().end() ? found->second : nullptr;
}

}  // namespace

LightRegistry* g_lightRegistry = nullptr;
int32_t g_lightRegistryBit = -1;
ClassIndexRange g_lightComponentClassRange = {0, 0};

int32_t LightSettings_BakeState(const LightSettings* s) {
    if (s->type == kLightKindFullyBaked) return 2;
    // An invalid record is given mode 4, which matches neither test below. So a stored mode of 2
    // with valid at 0 yields 0, not 2.
    const int32_t m = s->outputRecord.valid != 0 ? s->outputRecord.mode : 4;
    if (m == 2) return 2;
    if (m == 1 && s->outputRecord.modeB == 1) return 1;
    return 0;
}

bool LightSettings_IsFullyBaked(const LightSettings* settings) {
    return LightSettings_BakeState(settings) == 2;
}

LightDerivedState LightSettings_Derived(const LightSettings* settings) {
    LightDerivedState state;
    // The state lives as raw bytes in the settings block, so it is copied out rather than accessed
    // through a cast pointer. registryState must be at least as large as LightDerivedState.
    std::memcpy(&state, settings->registryState, sizeof state);
    return state;
}

// Reads the whole state, changes the position and count, and writes it back, so the projection
// values survive. Without a transform in a tree the position becomes the origin, and the count
// still goes up. The block is written in place, so it must belong to one light only.
void LightSettings_RefreshProjection(LightSettings* settings, const TransformComponent* transform) {
    LightDerivedState state = LightSettings_Derived(settings);
    Float4 world{0, 0, 0, 0};
    if (transform != nullptr && transform->transform.tree != nullptr)
        TransformTree_WorldPosition(transform->transform, &world);
    state.worldPosition[0] = world.x;
    state.worldPosition[1] = world.y;
    state.worldPosition[2] = world.z;
    state.refreshCount += 1;
    std::memcpy(settings->registryState, &state, sizeof state);
}

void Projection_FromFieldOfView(LightSettings* settings) {
    LightDerivedState state = LightSettings_Derived(settings);
    // Halves the angle and turns degrees into radians. For a spot angle of 60 the half is 30
    // degrees, its tangent is about 0.577 and the scale about 1.732. An angle of 0 has tangent 0,
    // and the scale is then set to 0 instead of dividing by it.
    const float half = settings->spotAngle * 0.5f * 3.14159265358979f / 180.0f;
    state.projectionInverse = std::tan(half);
    state.projectionScale = state.projectionInverse != 0.0f ? 1.0f / state.projectionInverse : 0.0f;
    std::memcpy(settings->registryState, &state, sizeof state);
}

LightRegistry* LightRegistry_Create() {
    void* block = MemoryLabel_Allocate(sizeof(LightRegistry), 8, kLightRegistryLabel, __FILE__, __LINE__);
    auto* registry = new (block) LightRegistry();
    // The head is a node of its own ring, so an empty list points to itself and linking or
    // unlinking needs no special case for the ends.
    registry->lights.next = registry->lights.previous = &registry->lights;
    LabeledArray_Init(registry->listeners, kLightRegistryListenerLabel);
    g_lightRegistry = registry;
    g_lightRegistryBit = ClaimBit();
    return registry;
}

LightComponent* LightRegistry_LightOf(LightRegistryLinks* links) {
    if (links == nullptr) return nullptr;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
    constexpr size_t kLinkOffset = offsetof(LightComponent, listLink);
#pragma GCC diagnostic pop
    // Steps back from the embedded list node to the light that contains it. The registry's own
    // head is not inside a light and must not be passed here.
    return reinterpret_cast<LightComponent*>(reinterpret_cast<char*>(links) - kLinkOffset);
}

void LightRegistry_ForEachLinked(LightRegistry* registry, void (*visit)(LightComponent* light)) {
    if (registry == nullptr) return;
    // Tracks the last node known to be still linked. With head, A, B: if the visit unlinks A,
    // before stays at the head, whose next is now B; if A stays, before moves to A and its next is
    // B too.
    LightRegistryLinks* before = &registry->lights;
    LightRegistryLinks* node = before->next;
    while (node != nullptr && node != &registry->lights) {
        visit(LightRegistry_LightOf(node));
        // A visit that unlinked its own light cleared the node's links: the
        // list goes on after the node before it.
        if (node->next != nullptr) before = node;
        node = before->next;
    }
}

void LightRegistry_Destroy() {
    LightRegistry* registry = g_lightRegistry;
    if (registry == nullptr) return;
    LabeledArray_FreeAndReset(registry->listeners);
    // The registry was built with placement new in labelled memory, so its destructor is called by
    // hand before the block is released.
    registry->~LightRegistry();
    MemoryLabel_Release(registry, kLightRegistryLabel, __FILE__, __LINE__);
    g_lightRegistry = nullptr;
    MarkedTransforms().clear();
    TransformChangeBits_Release(TransformChangeService_Get(), &g_lightRegistryBit);
}

void ActiveSet_TrackLight(LightComponent* light) {
    if (light->owner == nullptr) return;
    TransformComponent* transform = GameEntity_TransformComponent(light->owner);
    if (transform == nullptr) return;
    TransformTree* tree = transform->transform.tree;
    if (tree == nullptr) return;
    // Without a bit the marking is skipped, but the matrices are still copied below.
    if (g_lightRegistryBit >= 0) {
        TransformTree_CompletePendingFence(tree);
        // The mask has 64 bits, so the shifted one has to be 64 bits wide as well; bit 40, for
        // example, would overflow an int.
        tree->interestMasks[transform->transform.index] |= uint64_t{1} << g_lightRegistryBit;
        // Recorded under the same tree and index as the mask bit, so that a changed node reported
        // by the service can be traced back to its component.
        MarkedTransforms()[{tree, transform->transform.index}] = transform;
    }
    LightComponent_CopyOwnerMatrices(light);
}

void LightComponent_CopyOwnerMatrices(LightComponent* light) {
    if (light->owner == nullptr) return;
    TransformComponent* transform = GameEntity_TransformComponent(light->owner);
    if (transform == nullptr || transform->transform.tree == nullptr) return;
    // The block may be shared with other lights that have other owners, so this light needs its
    // own copy before its matrices go in. If that fails, nothing is written.
    if (light->settings == nullptr || !SharedSettings_MakeUnique(light)) return;
    Matrix4x4f world;
    TransformTree_WorldMatrix(transform->transform, &world);
    // Read only after the block was made unique, because that step can replace the pointer.
    LightSettings* s = light->settings;
    std::memcpy(s->localToWorld, world.m, sizeof(world.m));
    Matrix_InvertAffine(s->localToWorld, s->worldToLocal);  // transforms are affine
}

void LightRegistry_Add(LightRegistry* registry, LightComponent* light) {
    LightRegistryLinks* links = LinksOf(light);
    // Takes the light off the list first, so adding it twice moves it to the front instead of
    // linking it twice.
    Unlink(links);
    // New lights go in right after the head, so walking the list forward meets the latest one
    // first.
    links->next = registry->lights.next;
    links->previous = &registry->lights;
    registry->lights.next->previous = links;
    registry->lights.next = links;
    if (!LightSettings_IsFullyBaked(light->settings)) registry->runtimeLights.FindOrInsert(light);
    ActiveSet_TrackLight(light);
    // Listeners come last and find the light already linked, sorted into the set and tracked.
    for (LightRegistryListener* listener : registry->listeners) listener->OnLightAdded(light);
}

bool ActiveSet_IsLinked(const LightComponent* light) { return light->listLink[0] != nullptr; }

void ActiveSet_RemoveLight(LightRegistry* registry, LightComponent* light) {
    LightRegistryLinks* links = LinksOf(light);
    if (links->next == nullptr) return;
    Unlink(links);
    auto* bucket = registry->runtimeLights.Find(light);
    // A fully baked light isn't in the set, so finding no bucket is normal here.
    if (bucket != registry->runtimeLights.End()) registry->runtimeLights.EraseBucket(bucket);
    TransformComponent* transform =
        light->owner != nullptr ? GameEntity_TransformComponent(light->owner) : nullptr;
    if (transform != nullptr && transform->transform.tree != nullptr && g_lightRegistryBit >= 0) {
        TransformTree* tree = transform->transform.tree;
        TransformTree_CompletePendingFence(tree);
        const uint64_t bit = uint64_t{1} << g_lightRegistryBit;
        tree->interestMasks[transform->transform.index] &= ~bit;
        // The pending change is dropped along with the interest, so a move made just before
        // removal isn't left flagged under this bit.
        tree->changedMasks[transform->transform.index] &= ~bit;
        MarkedTransforms().erase({tree, transform->transform.index});
    }
    // By now the light is off the list and out of the set. The owner had to be still attached
    // above for its transform's mark to be cleared.
    for (LightRegistryListener* listener : registry->listeners) listener->OnLightRemoved(light);
}

void LightLike_RefreshTransformTracking(LightComponent* light) {
    if (g_lightRegistry == nullptr) return;
    if (!ActiveSet_IsLinked(light)) {
        LightRegistry_Add(g_lightRegistry, light);
        return;
    }
    TransformComponent* transform =
        light->owner != nullptr ? GameEntity_TransformComponent(light->owner) : nullptr;
    if (transform == nullptr || transform->transform.tree == nullptr || g_lightRegistryBit < 0) return;
    const uint64_t bit = uint64_t{1} << g_lightRegistryBit;
    // An interest bit that is still set means tracking is intact, so the matrix copy is avoided.
    // If it is missing, tracking the light again sets it and refreshes the matrices.
    if ((transform->transform.tree->interestMasks[transform->transform.index] & bit) == 0)
        ActiveSet_TrackLight(light);
}

// Keeps the set equal to the linked lights that aren't fully baked. It has to be called after a
// change that alters the bake state; when membership is already right, nothing happens.
void LightRegistry_Update(LightRegistry* registry, LightComponent* light) {
    if (LinksOf(light)->next == nullptr) return;
    auto* bucket = registry->runtimeLights.Find(light);
    const bool inSet = bucket != registry->runtimeLights.End();
    const bool baked = LightSettings_IsFullyBaked(light->settings);
    if (baked && inSet) {
        registry->runtimeLights.EraseBucket(bucket);
    } else if (!baked && !inSet) {
        registry->runtimeLights.FindOrInsert(light);
    }
}

void LightRegistry_UpdateAndNotify(LightRegistry* registry, LightComponent* light) {
    LightRegistry_Update(registry, light);
    // Listeners are told even when the set didn't change, since other settings may have.
    for (LightRegistryListener* listener : registry->listeners) listener->OnLightChanged(light);
}

void ActiveSet_CollectByKindAndLayer(const LightRegistry* registry, int32_t kind, int32_t layer,
                                     LabeledArray<LightComponent*>* out) {
    // Rejected before the shift, which is undefined for a negative count or one above 31. Layer 5
    // gives the mask 32.
    if (layer < 0 || layer > 31) return;
    const uint32_t bit = 1u << layer;
    for (const LightRegistryLinks* links = registry->lights.next; links != &registry->lights;
         links = links->next) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
        auto* light = reinterpret_cast<LightComponent*>(
            reinterpret_cast<char*>(const_cast<LightRegistryLinks*>(links)) - offsetof(LightComponent, listLink));
#pragma GCC diagnostic pop
        const LightSettings* s = light->settings;
        // Matches are appended, so whatever the caller already had in the array stays.
        if (s != nullptr && s->type == kind && (s->cullingMask & bit) != 0) LabeledArray_PushBack(*out, light);
    }
}

void LightRegistry_ProcessMovedLights() {
    if (g_lightRegistry == nullptr || g_lightRegistryBit < 0) return;
    LabeledArray<ChangedTransformNode> changed;
    LabeledArray_Init(changed, kMemoryLabelTemp);
    TransformChangeBits_CollectChanged(TransformChangeService_Get(), g_lightRegistryBit, &changed);
    for (const ChangedTransformNode& node : changed) {
        // Nodes that have no entry in the side table are skipped, as there is no component to
        // reach the light through.
        TransformComponent* transform = TransformTree_ComponentAt(node.hierarchy, node.nodeIndex);
        if (transform == nullptr || transform->owner == nullptr) continue;
        // A light removed after its transform was marked leaves none.
        LightComponent* light = LightOfOwner(transform->owner);
        if (light == nullptr || light->settings == nullptr) continue;
        SharedSettings_MakeUnique(light);
        LightSettings_RefreshProjection(light->settings, GameEntity_TransformComponent(light->owner));
        Projection_FromFieldOfView(light->settings);
        // Called after the position and projection are stored, so the light's own handler sees the
        // new values.
        LightComponent_OnTransformChanged(light);
    }
    LabeledArray_FreeAndReset(changed);
}

}  // namespace orrery
