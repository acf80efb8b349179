// Navigation data assets: built data placed in the world as data instances,
// built from collected sources at once or as a queued asynchronous build;
// and the two global tuning values of the manager.
#pragma once

#include <cstdint>

#include "core/containers/labeled_array.h"
#include "core/strings/short_string.h"
#include "navigation/nav_agent_types.h"
#include "navigation/navigation_service.h"
#include "objects/identity/engine_object.h"

namespace orrery {

inline constexpr uint16_t kNavDataAssetLabel = 58;
inline constexpr MemoryLabel kNavBuildOperationLabel = 86;

class NavDataAsset : public EngineObject {
public:
    explicit NavDataAsset(uint16_t label) : EngineObject(label) {}
    const ClassRecord* ClassDescriptor() const override;

    NavBuildSettings buildSettings{};
    void* builtDataA = nullptr;
    void* builtDataB = nullptr;
    float sourceBounds[6] = {};
    float rotation[4] = {0, 0, 0, 1};
    Vector3f position{0, 0, 0};
    int32_t creationValue = 0;
};

ClassRecord* NavDataAsset_Class();
NavDataAsset* NavDataAsset_Construct(void* memory, uint16_t label);

// A queued asynchronous build; reference-counted, count 1 at creation.
struct NavBuildOperation {
    const void* classObject;
    MemoryLabel label;
    int32_t refCount;
    uint64_t headerWords[2];
    NavDataAsset* asset;
    NavBuildSettings settings;
    void* builder;
    float bounds[6];
    uint64_t stateA;
    uint32_t stateB;
    uint16_t stateC;
};

void NavDataAsset_GetSourceBounds(const NavDataAsset* asset, float* out6);
Vector3f NavDataAsset_GetPosition(const NavDataAsset* asset);
void NavDataAsset_SetPosition(NavDataAsset* asset, const Vector3f* value);
void NavDataAsset_GetRotation(const NavDataAsset* asset, float* out4);
void NavDataAsset_SetRotation(NavDataAsset* asset, const float* value4);
bool NavDataAsset_HasData(const NavDataAsset* asset);
void NavDataAsset_GetBuildSettings(const NavDataAsset* asset, NavBuildSettings* out);
// Allocates, constructs and registers the asset, runs its first set-up step,
// stores the value; binding the managed self and the second set-up step are
// the caller's (NavDataAsset_FinishScriptCreation).
NavDataAsset* NavDataAsset_CreateForScript(int32_t value);
void NavDataAsset_FinishScriptCreation(NavDataAsset* asset);

int32_t NavData_AddInstance(NavDataAsset* asset);
int32_t NavData_AddInstanceAt(NavDataAsset* asset, const Vector3f* position, const float* rotation);
void NavData_RemoveInstance(int32_t id);
void Nav_ResetAll();
float Nav_GetTuningScalar();
void Nav_SetTuningScalar(float value);
int32_t Nav_GetTuningCount();
void Nav_SetTuningCount(int32_t value);

// Fills out (label 1) with the collected sources; the caller writes them back
// and frees them.
void Nav_CollectSourcesNative(int32_t scopeValue, const void* scopeBlock, const int32_t* rootId, bool flagA,
                              int32_t valueA, int32_t valueB, bool flagB, const NavBuildMarkup* markups,
                              uint64_t markupCount, bool flagC, LabeledArray<NavBuildSource>* out);
bool NavData_BuildNow(const int32_t* assetId, const NavBuildSettings* settings, const NavBuildSource* sources,
                      int32_t count, const float* bounds);
NavBuildOperation* NavData_BuildAsync(const int32_t* assetId, const NavBuildSettings* settings,
                                      const NavBuildSource* sources, int32_t count, const float* bounds);
void NavData_CancelBuilds(const NavDataAsset* asset);
// The validation messages, in order (label 77); the caller destroys them.
void NavBuild_ValidationMessages(const NavBuildSettings* settings, const float* bounds,
                                 LabeledArray<ShortString>* out);

}  // namespace orrery
