// The animation controller component: what scripts reach of it. It runs
// its graph through controllers named by versioned handles (the first live
// one answers the layer queries, a weight goes to every live one that has
// the layer), keeps its speed with a direction rule, a root transform and a
// pending target, and names the rig asset it animates with by instance id.
// Main thread.
//
// The layers of a running controller are the engine's, behind
// g_controllerLayerHooks (Animation_Install puts the engine's own in place
// over LayeredController).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "animation/named_parameters.h"
#include "core/containers/labeled_array.h"
#include "core/lockfree/handle_entry_pool.h"
#include "core/numeric/numeric_conversions.h"
#include "core/strings/short_string.h"
#include "objects/identity/engine_object.h"
#include "services/hooks/hook_registry.h"

namespace orrery {

// What the controller plays through: the direction the speed gives and
// where the speed's value is written, and the playback flag last set.
struct PlayableState {
    uint8_t reverse;
    float* speedValue;
    int32_t playbackSelector;
    uint8_t playbackValue;
};

inline constexpr int32_t kSpeedModeUnsigned = 0;  // negative speeds stop
inline constexpr int32_t kSpeedModeSigned = 1;
inline constexpr int32_t kSpeedModeReversible = 2;  // negative speeds play backwards
inline constexpr int32_t kPlaybackSelectorCount = 6;

// A target the controller turns the root towards: composed only while its
// count lies in 2..5.
struct ControllerRootTarget {
    int32_t count;
    Quaternionf rotation;
};

// A target entry of the component's list: the target, and the slot it
// takes (-1 while it takes none).
struct ControllerTargetEntry {
    const void* target;
    int32_t slot;
};
static_assert(sizeof(ControllerTargetEntry) == 16);

class ControllerComponent : public EngineObject {
public:
    explicit ControllerComponent(uint16_t label) : EngineObject(label) {}
    const ClassRecord* ClassDescriptor() const override;
    ~ControllerComponent() override;

    uintptr_t playable = 0;  // non-zero with an active playable
    const NodeHandle* controllerHandles = nullptr;
    int32_t controllerHandleCount = 0;
    float speed = 1.0f;
    int32_t speedMode = kSpeedModeUnsigned;
    const ControllerRootTarget* activeState = nullptr;
    Quaternionf rootRotation{0, 0, 0, 1};
    float rootPosition[4] = {};
    uint8_t flags[4] = {};
    NodeHandle pendingTarget{};
    int32_t referencedAvatarId = 0;  // the rig asset's instance id, 0 for none
    int32_t layerCount = 0;
    PlayableState* playableState = nullptr;
    // The targets the component follows, as plain pointers or as entries.
    LabeledArray<const void*> targetPointers{};
    LabeledArray<ControllerTargetEntry> targetEntries{};
};
ClassRecord* ControllerComponent_Class();

// Whether the target is among the component's pointers, or (byEntry) among
// its entries that take a slot.
bool Controller_HasTarget(const ControllerComponent* component, const void* target, bool byEntry);

// A second component's list of named, weighted entries (48 bytes each).
struct WeightedEntry {
    ShortString name;
    float weight;
};
static_assert(sizeof(WeightedEntry) == 48);

class WeightedListComponent : public EngineObject {
public:
    explicit WeightedListComponent(uint16_t label);
    const ClassRecord* ClassDescriptor() const override;
    ~WeightedListComponent() override;
    LabeledArray<WeightedEntry> entries;
};
ClassRecord* WeightedListComponent_Class();
WeightedEntry* WeightedList_Entry(WeightedListComponent* component, int32_t index);
float WeightedList_GetWeight(WeightedListComponent* component, int32_t index);
// Stored after the index check; the change notification runs only when the
// value changes.
void WeightedList_SetWeight(WeightedListComponent* component, int32_t index, float weight);
// Stored (and notified) only when the text differs byte for byte.
void WeightedList_SetName(WeightedListComponent* component, int32_t index, const char* text, size_t length);

// A parameter of a running controller as the engine lists it.
struct ControllerParameterRecord {
    ShortString name;
    int32_t nameHash;
    int32_t type;
    float defaultFloat;
    int32_t defaultInt;
    uint8_t defaultBool;
};
static_assert(sizeof(ControllerParameterRecord) == 64);
// Frees the records' names, then the list.
void ControllerParameters_Free(LabeledArray<ControllerParameterRecord>* records);

// The component as the named-parameter operations see it: its first
// controller handle and the counts that gate it.
ParameterComponent ControllerComponent_Parameters(const ControllerComponent* component);

// A layer's state as the engine reports it (current or next).
struct LayerStateInfo {
    int32_t nameHash;
    int32_t pathHash;
    float normalizedTime;
    float length;
    float speed;
    float speedMultiplier;
    int32_t tagHash;
    uint8_t loop;
    uint8_t reserved[3];
    int32_t layer;
};
static_assert(sizeof(LayerStateInfo) == 36);

struct LayerTransitionInfo {
    int32_t nameHash;
    int32_t userNameHash;
    float normalizedTime;
    float duration;
    uint8_t anyState;
    uint8_t reserved[3];
    int32_t durationUnit;
    int32_t pad[2];
};
static_assert(sizeof(LayerTransitionInfo) == 32);

// A clip playing in a layer, by instance id, and its weight.
struct ClipInfoRecord {
    int32_t clipInstanceId;
    float weight;
};
static_assert(sizeof(ClipInfoRecord) == 8);
inline constexpr int32_t kLayerClipSlots = 4;

struct ControllerLayerHooks {
    // The engine's index check: whether the controller has layer i.
    bool (*acceptsLayer)(AnimationController* controller, int32_t layer) = nullptr;
    // The controller's layer weights (null for none).
    float* (*layerWeights)(AnimationController* controller) = nullptr;
    float (*layerWeight)(AnimationController* controller, int32_t layer) = nullptr;
    void (*stateInfo)(AnimationController* controller, int32_t layer, bool next, LayerStateInfo* out) = nullptr;
    void (*transitionInfo)(AnimationController* controller, int32_t layer, LayerTransitionInfo* out) = nullptr;
    int32_t (*transitionFlag)(AnimationController* controller, int32_t layer, bool next) = nullptr;
    int32_t (*layerCount)(AnimationController* controller) = nullptr;
    // The layer's name ("" outside), and the layer of a name (-1 for none).
    const char* (*layerName)(AnimationController* controller, int32_t layer) = nullptr;
    int32_t (*layerIndex)(AnimationController* controller, const char* name, size_t length) = nullptr;
    bool (*inTransition)(AnimationController* controller, int32_t layer) = nullptr;
    // Appends the layer's clips (current or next state) to out.
    void (*clipInfos)(AnimationController* controller, int32_t layer, bool next,
                      LabeledArray<ClipInfoRecord>* out) = nullptr;
    // Appends the controller's parameters (names under the list's label).
    void (*parameters)(AnimationController* controller, LabeledArray<ControllerParameterRecord>* out) = nullptr;
};
extern HookSlot<ControllerLayerHooks> g_controllerLayerHooks;
void ControllerLayer_InstallHooks(const ControllerLayerHooks& hooks);
void ControllerLayer_UninstallHooks();
// The engine's own, over LayeredController: other controllers have no
// layers. A layer outside reads as zeros; the transition flag is 1 while
// the layer's transition (next: its next state) names one.
ControllerLayerHooks ControllerLayer_EngineHooks();

// The engine's least controller with layers: parameters, and per layer a
// weight, its current and next state and its transition.
class LayeredController : public ParameterController {
public:
    explicit LayeredController(uint16_t label, int32_t layers);
    ~LayeredController() override;

    struct Layer {
        LayerStateInfo current;
        LayerStateInfo next;
        LayerTransitionInfo transition;
        ClipInfoRecord clips[2][kLayerClipSlots];  // current, next
        int32_t clipCounts[2];
    };
    LabeledArray<Layer> layers;
    LabeledArray<float> weights;
    std::vector<std::string> layerNames;  // one per layer, "" when unnamed
};

// What the getters answer without a live controller.
inline constexpr float kDefaultLayerWeight = 0.0f;

// The controller of the first valid handle, or null.
AnimationController* ControllerComponent_FirstController(const ControllerComponent* component);

// The layer operations on one controller (the handle forms) ...
float Controller_LayerWeight(AnimationController* controller, int32_t layer);
// Stored when the controller has the layer; answers whether it had.
bool Controller_StoreLayerWeight(AnimationController* controller, int32_t layer, float weight);
void Controller_StateInfo(AnimationController* controller, int32_t layer, bool next, LayerStateInfo* out);
void Controller_TransitionInfo(AnimationController* controller, int32_t layer, LayerTransitionInfo* out);
int32_t Controller_TransitionFlag(AnimationController* controller, int32_t layer, bool next);
void Controller_ClipInfos(AnimationController* controller, int32_t layer, bool next,
                          LabeledArray<ClipInfoRecord>* out);

// ... and their component forms: the first valid handle answers (nothing
// written, or the default, without one); a weight goes to every valid
// handle whose controller has the layer, and only with an active playable.
float Controller_GetLayerWeight(const ControllerComponent* component, int32_t layer);
void Controller_SetLayerWeight(const ControllerComponent* component, int32_t layer, float weight);
void Controller_GetStateInfo(const ControllerComponent* component, int32_t layer, LayerStateInfo* out);
void Controller_GetNextStateInfo(const ControllerComponent* component, int32_t layer, LayerStateInfo* out);
void Controller_GetTransitionInfo(const ControllerComponent* component, int32_t layer, LayerTransitionInfo* out);
int32_t Controller_GetTransitionFlag(const ControllerComponent* component, int32_t layer, bool next);
// Further layer queries of the first live controller; without one: 0, "",
// -1 and false.
int32_t Controller_GetLayerCount(const ControllerComponent* component);
const char* Controller_LayerName(const ControllerComponent* component, int32_t layer);
int32_t Controller_LayerIndex(const ControllerComponent* component, const char* name, size_t length);
bool Controller_IsInTransition(const ControllerComponent* component, int32_t layer);

// The first live controller's parameters; nothing appended without one.
void Controller_GetParameterRecords(const ControllerComponent* component,
                                    LabeledArray<ControllerParameterRecord>* out);
// Nothing appended without a live controller.
void Controller_GetClipInfos(const ControllerComponent* component, int32_t layer, bool next,
                             LabeledArray<ClipInfoRecord>* out);

// x = value when the mode is signed or reversible or the value positive,
// else 0; with an active playable the playable's direction and speed follow.
void Controller_SetSpeed(ControllerComponent* component, float value);
// Mode 2 stays; otherwise mode 1 (the first form) or mode 0 with the speed
// clamped to >= 0 (the second); then the playable's direction follows.
void Controller_SetSpeedMode(ControllerComponent* component);
void Controller_SetSpeedModeUnsigned(ControllerComponent* component);
// Tracked setters: stored, then the change notification.
void Controller_SetRootPosition(ControllerComponent* component, const Vector3f* value);
// Bits 0..2 of the first flags byte; the other bits are kept.
void Controller_SetFlagBits(ControllerComponent* component, uint8_t bits);
void Controller_SetAvatarId(ControllerComponent* component, int32_t instanceId);
void Controller_SetLayerCount(ControllerComponent* component, int32_t count);
inline constexpr uint8_t kControllerFlagBits = 0x7;

// The root rotation, turned by the active target's normalised rotation
// while that target's count lies in 2..5.
void Controller_GetTargetRotation(const ControllerComponent* component, Quaternionf* out);
// The pending target while its handle is valid, else zeros.
void Controller_GetPendingTarget(const ControllerComponent* component, NodeHandle* out);
// With an active playable, a selector in 0..5 and its value are stored;
// anything else stores nothing.
void Controller_SetPlaybackFlag(ControllerComponent* component, int32_t selector, bool value);

}  // namespace orrery
