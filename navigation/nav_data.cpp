/*
 * Manages navigation data assets: creates them, places them through the global manager, and builds
 * their data from collected sources. An immediate build runs the builder from creation to
 * destruction in one call, while an asynchronous one stores the builder in an operation and queues
 * it. Work that needs the manager goes through one global pointer, which the tuning, reset and
 * cancel functions accept as null. Script creation has two steps, with the second left to the
 * caller.
 */
#include "navigation/nav_data.h"

#include "objects/types/class_declaration.h"

#include <cmath>
#include <cstring>
#include <new>

#include "navigation/nav_component_support.h"
#include "objects/identity/instance_id_map.h"

namespace orrery {
namespace {

// The local record both build paths hand on: build defaults, then validated.
NavBuildSettings Validated(const NavBuildSettings* settings, const float* bounds) {
    NavBuildSettings local = kNavBuildDefaults;
    // Null stands where the message list would go, so an immediate build does not collect
    // messages; NavBuild_ValidationMessages makes the same call with a list.
    NavBuild_ValidateSettings(&local, nullptr, settings, bounds);
    return local;
}

// Gives null for id 0, an unknown id or an object of another class. The class check is what makes
// the cast at the end valid.
NavDataAsset* ResolveAsset(const int32_t* id) {
    if (*id == 0) return nullptr;
    EngineObject* object = ResolveInstanceId(id);
    if (object == nullptr || !ClassRecord_Contains(NavDataAsset_Class(), Object_ClassIndex(object)))
        return nullptr;
    return static_cast<NavDataAsset*>(object);
}

// Used for its address, which each operation made by NavData_BuildAsync carries in classObject.
const NavBuildOperation kOperationClass{};

}  // namespace

ORRERY_ENGINE_CLASS(NavDataAsset, ::orrery::RootClassDescriptor_Get(), 3063, kClassStored)

NavDataAsset* NavDataAsset_Construct(void* memory, uint16_t label) {
    return new (memory) NavDataAsset(label);
}

void NavDataAsset_GetSourceBounds(const NavDataAsset* asset, float* out6) {
    std::memcpy(out6, asset->sourceBounds, sizeof(asset->sourceBounds));
}
Vector3f NavDataAsset_GetPosition(const NavDataAsset* asset) { return asset->position; }
void NavDataAsset_SetPosition(NavDataAsset* asset, const Vector3f* value) { asset->position = *value; }
void NavDataAsset_GetRotation(const NavDataAsset* asset, float* out4) {
    std::memcpy(out4, asset->rotation, sizeof(asset->rotation));
}
void NavDataAsset_SetRotation(NavDataAsset* asset, const float* value4) {
    std::memcpy(asset->rotation, value4, sizeof(asset->rotation));
}
// Either pointer is enough, so an asset holding just one of the two counts as having data.
bool NavDataAsset_HasData(const NavDataAsset* asset) {
    return asset->builtDataB != nullptr || asset->builtDataA != nullptr;
}
void NavDataAsset_GetBuildSettings(const NavDataAsset* asset, NavBuildSettings* out) {
    *out = asset->buildSettings;
}

NavDataAsset* NavDataAsset_CreateForScript(int32_t value) {
    void* memory = MemoryLabel_Allocate(sizeof(NavDataAsset), 8, kNavDataAssetLabel, __FILE__, __LINE__);
    NavDataAsset* asset = NavDataAsset_Construct(memory, kNavDataAssetLabel);
    // Registration comes before the first set-up step, and the creation value is stored after it.
    // The asset is returned before its second step, which NavDataAsset_FinishScriptCreation runs.
    Object_RegisterNewInstance(asset);
    EngineObject_SetUp(asset);
    asset->creationValue = value;
    return asset;
}

void NavDataAsset_FinishScriptCreation(NavDataAsset* asset) { EngineObject_SetUpWithMode(asset, 4); }

int32_t NavData_AddInstance(NavDataAsset* asset) {
    // Places the asset at its own stored position and rotation; NavData_AddInstanceAt takes both
    // from the caller and leaves the stored ones alone.
    return NavigationManager_AddData(g_navigationManager, asset, &asset->position, asset->rotation);
}
int32_t NavData_AddInstanceAt(NavDataAsset* asset, const Vector3f* position, const float* rotation) {
    return NavigationManager_AddData(g_navigationManager, asset, position, rotation);
}
void NavData_RemoveInstance(int32_t id) { NavigationManager_RemoveData(g_navigationManager, id); }

void Nav_ResetAll() {
    NavigationManager* manager = g_navigationManager;
    if (manager == nullptr) return;
    // The auxiliary object is optional and is cleared before the manager itself is reset.
    if (manager->auxiliary != nullptr) NavigationManager_ClearAuxiliary(manager->auxiliary);
    NavigationManager_Reset(manager);
}

float Nav_GetTuningScalar() { return g_navigationManager ? g_navigationManager->tuningScalar : 0; }
void Nav_SetTuningScalar(float value) {
    NavigationManager* manager = g_navigationManager;
    if (manager == nullptr) return;
    const float stored = value > 0 ? value : 0;  // NaN stores 0
    manager->tuningScalar = stored;
    // The crowd keeps its own copy of the value, so both must be written together or they would
    // disagree. Without a crowd the manager's copy is the only one.
    if (manager->crowd != nullptr) manager->crowd->tuningScalarMirror = stored;
}

int32_t Nav_GetTuningCount() { return g_navigationManager ? g_navigationManager->tuningCount : 0; }
void Nav_SetTuningCount(int32_t value) {
    NavigationManager* manager = g_navigationManager;
    if (manager == nullptr) return;
    // Negative counts are stored as 0: -5 becomes 0, and 4 stays 4.
    const int32_t stored = value > 0 ? value : 0;
    manager->tuningCount = stored;
    if (manager->crowd != nullptr) manager->crowd->tuningCountMirror = stored;
}

void Nav_CollectSourcesNative(int32_t scopeValue, const void* scopeBlock, const int32_t* rootId, bool flagA,
                              int32_t valueA, int32_t valueB, bool flagB, const NavBuildMarkup* markups,
                              uint64_t markupCount, bool flagC, LabeledArray<NavBuildSource>* out) {
    LabeledArray_Init(*out, 1);
    // A null pointer, id 0 and an id that does not resolve all lead to a null root, and collection
    // still runs with it. No class check is made on the root.
    EngineObject* root = rootId != nullptr && *rootId != 0 ? ResolveInstanceId(rootId) : nullptr;
    NavBuild_CollectSources(scopeValue, scopeBlock, root, flagA, valueA, valueB, flagB, markups, markupCount,
                            flagC, 0, out);
}

bool NavData_BuildNow(const int32_t* assetId, const NavBuildSettings* settings, const NavBuildSource* sources,
                      int32_t count, const float* bounds) {
    NavDataAsset* asset = ResolveAsset(assetId);
    if (asset == nullptr) return true;  // nothing to build into; building reports nothing
    // A local copy is validated, so the caller's record stays unchanged. It must live until
    // NavBuilder_Build returns, since the builder receives its address.
    const NavBuildSettings validated = Validated(settings, bounds);
    void* builder = NavBuilder_Create();
    // Sources go in before the build, together with the asset's current placement. A negative
    // count is passed as 0, so -1 adds no sources.
    NavBuilder_AddSources(builder, sources, count < 0 ? 0 : count, &asset->position, asset->rotation, bounds);
    NavBuilder_Build(asset, builder, &validated, bounds);
    NavBuilder_Finish(asset, builder, bounds);
    NavBuilder_Destroy(builder);
    return true;
}

NavBuildOperation* NavData_BuildAsync(const int32_t* assetId, const NavBuildSettings* settings,
                                      const NavBuildSource* sources, int32_t count, const float* bounds) {
    NavDataAsset* asset = ResolveAsset(assetId);
    if (asset == nullptr) return nullptr;
    void* memory = NavBuildOperation_Allocate(sizeof(NavBuildOperation));
    if (memory == nullptr) return nullptr;
    auto* operation = static_cast<NavBuildOperation*>(memory);
    // The memory is raw, so it is cleared first; the header words and state fields are not set
    // below and rely on this to start at zero.
    std::memset(static_cast<void*>(operation), 0, sizeof(NavBuildOperation));
    operation->classObject = &kOperationClass;
    operation->label = kNavBuildOperationLabel;
    operation->refCount = 1;
    operation->asset = asset;
    operation->settings = kNavBuildDefaults;
    // The record is copied whole, all 64 bytes, and the bounds after it, so the queued operation
    // does not point into the caller's memory for either.
    std::memcpy(&operation->settings, settings, sizeof(NavBuildSettings));
    std::memcpy(operation->bounds, bounds, sizeof(operation->bounds));
    operation->builder = NavBuilder_Create();
    // Sources are added now, during the call, with the position and rotation the asset has at this
    // moment. The operation joins the queue only after its builder and fields are filled in.
    NavBuilder_AddSources(operation->builder, sources, count < 0 ? 0 : count, &asset->position,
                          asset->rotation, bounds);
    NavBuildQueue_Add(g_navigationManager ? g_navigationManager->buildQueue : nullptr, operation);
    return operation;
}

// Matches operations by asset pointer and does not stop at the first, because one asset may have
// several builds queued. Without a manager or a queue there is nothing to cancel.
void NavData_CancelBuilds(const NavDataAsset* asset) {
    NavigationManager* manager = g_navigationManager;
    if (manager == nullptr || manager->buildQueue == nullptr) return;
    for (NavBuildOperation* operation : manager->buildQueue->operations)
        if (operation->asset == asset) NavBuildOperation_Cancel(operation);
}

void NavBuild_ValidationMessages(const NavBuildSettings* settings, const float* bounds,
                                 LabeledArray<ShortString>* out) {
    LabeledArray_Init(*out, 77);
    // Validation needs a record to write to, but only the messages are wanted, so this one is
    // dropped on return.
    NavBuildSettings local = kNavBuildDefaults;
    NavBuild_ValidateSettings(&local, out, settings, bounds);
}

}  // namespace orrery
