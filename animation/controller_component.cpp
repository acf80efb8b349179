/*
 * Answers layer, state, transition, clip and parameter queries on a controller component, and
 * applies its speed, playback and root settings. A component reaches its controllers through node
 * handles that can go stale; most queries take the first handle that still resolves and pass it to
 * g_controllerLayerHooks. The engine's own hooks, defined here, read a LayeredController or
 * ParameterController directly and give defaults for other kinds or for layers out of range. Speed
 * and playback changes are copied into the playable state when there is one. The weighted list at
 * the end is a separate component with named, weighted entries.
 */
#include "animation/controller_component.h"

#include <cstring>
#include <string_view>

#include "math/matrix_services.h"
#include "objects/identity/change_notification.h"
#include "objects/types/class_declaration.h"

namespace orrery {

ORRERY_ENGINE_CLASS(ControllerComponent, RootClassDescriptor_Get(), 3751, kClassStored)
ORRERY_ENGINE_CLASS(WeightedListComponent, RootClassDescriptor_Get(), 3752, kClassStored)

ORRERY_HOOK_SLOT(ControllerLayerHooks, g_controllerLayerHooks, ControllerLayer,
                 ORRERY_HOOK_FIELD(ControllerLayerHooks, acceptsLayer),
                 ORRERY_HOOK_FIELD(ControllerLayerHooks, layerWeights),
                 ORRERY_HOOK_FIELD(ControllerLayerHooks, layerWeight), ORRERY_HOOK_FIELD(ControllerLayerHooks, stateInfo),
                 ORRERY_HOOK_FIELD(ControllerLayerHooks, transitionInfo),
                 ORRERY_HOOK_FIELD(ControllerLayerHooks, transitionFlag),
                 ORRERY_HOOK_FIELD(ControllerLayerHooks, layerCount), ORRERY_HOOK_FIELD(ControllerLayerHooks, layerName),
                 ORRERY_HOOK_FIELD(ControllerLayerHooks, layerIndex),
                 ORRERY_HOOK_FIELD(ControllerLayerHooks, inTransition),
                 ORRERY_HOOK_FIELD(ControllerLayerHooks, clipInfos),
                 ORRERY_HOOK_FIELD(ControllerLayerHooks, parameters))

namespace {

// The layer of a layered controller, or null.
LayeredController::Layer* LayerOf(AnimationController* controller, int32_t layer) {
    // The cast gives null for a null controller or one without layers, so a non-null result proves
    // both the type and the index. The negative test has to come before the unsigned cast. The
    // result points into the layer array and holds only while that array is not resized.
    auto* layered = dynamic_cast<LayeredController*>(controller);
    if (layered == nullptr || layer < 0 || static_cast<uint64_t>(layer) >= layered->layers.count) return nullptr;
    return &layered->layers.data[layer];
}

bool EngineAcceptsLayer(AnimationController* controller, int32_t layer) {
    return LayerOf(controller, layer) != nullptr;
}
float* EngineLayerWeights(AnimationController* controller) {
    auto* layered = dynamic_cast<LayeredController*>(controller);
    return layered != nullptr ? layered->weights.data : nullptr;
}
float EngineLayerWeight(AnimationController* controller, int32_t layer) {
    // Indexing the weights with a layer index relies on both arrays having the same length, as the
    // constructor sets them.
    return LayerOf(controller, layer) != nullptr ? EngineLayerWeights(controller)[layer] : kDefaultLayerWeight;
}
void EngineStateInfo(AnimationController* controller, int32_t layer, bool next, LayerStateInfo* out) {
    // A layer that is not found still overwrites the output with a default record, so no old
    // values remain.
    const LayeredController::Layer* found = LayerOf(controller, layer);
    *out = found != nullptr ? (next ? found->next : found->current) : LayerStateInfo{};
}
void EngineTransitionInfo(AnimationController* controller, int32_t layer, LayerTransitionInfo* out) {
    const LayeredController::Layer* found = LayerOf(controller, layer);
    *out = found != nullptr ? found->transition : LayerTransitionInfo{};
}
int32_t EngineTransitionFlag(AnimationController* controller, int32_t layer, bool next) {
    const LayeredController::Layer* found = LayerOf(controller, layer);
    if (found == nullptr) return 0;
    // A name hash of 0 means there is none. The next flag asks for a next state; without it the
    // layer's transition is asked for.
    return (next ? found->next.nameHash : found->transition.nameHash) != 0 ? 1 : 0;
}

void EngineClipInfos(AnimationController* controller, int32_t layer, bool next, LabeledArray<ClipInfoRecord>* out) {
    const LayeredController::Layer* found = LayerOf(controller, layer);
    if (found == nullptr) return;
    const int32_t count = found->clipCounts[next ? 1 : 0];
    // Row 0 holds the current state's clips and row 1 the next state's. The stored count is capped
    // by the slots, so a larger count cannot read past the row. Records are added to whatever the
    // list already holds.
    for (int32_t i = 0; i < count && i < kLayerClipSlots; ++i) LabeledArray_PushBack(*out, found->clips[next ? 1 : 0][i]);
}

int32_t EngineLayerCount(AnimationController* controller) {
    auto* layered = dynamic_cast<LayeredController*>(controller);
    return layered != nullptr ? static_cast<int32_t>(layered->layers.count) : 0;
}
const char* EngineLayerName(AnimationController* controller, int32_t layer) {
    auto* layered = dynamic_cast<LayeredController*>(controller);
    // The name list can be shorter than the layer list, so it has its own bound. layered is used
    // only after LayerOf has answered, which proves the cast worked.
    if (LayerOf(controller, layer) == nullptr || static_cast<size_t>(layer) >= layered->layerNames.size()) return "";
    return layered->layerNames[layer].c_str();
}
int32_t EngineLayerIndex(AnimationController* controller, const char* name, size_t length) {
    auto* layered = dynamic_cast<LayeredController*>(controller);
    if (layered == nullptr) return -1;
    const std::string_view wanted(name, length);
    // Names beyond the layer count are skipped, so a found index is a valid layer; with duplicate
    // names the lowest index wins. The name is compared by length and needs no terminator.
    for (size_t i = 0; i < layered->layerNames.size() && i < layered->layers.count; ++i)
        if (layered->layerNames[i] == wanted) return static_cast<int32_t>(i);
    return -1;
}
bool EngineInTransition(AnimationController* controller, int32_t layer) {
    return EngineTransitionFlag(controller, layer, false) != 0;
}

void EngineParameters(AnimationController* controller, LabeledArray<ControllerParameterRecord>* out) {
    // Any ParameterController will do here, layered or not.
    auto* parameters = dynamic_cast<ParameterController*>(controller);
    if (parameters == nullptr) return;
    for (uint64_t i = 0; i < parameters->slots.count; ++i) {
        const ParameterSlot& slot = parameters->slots.data[i];
        ControllerParameterRecord record{};
        // The string has to be initialised before it is assigned, and it uses the list's label. A
        // slot without a name keeps it empty. The caller releases the strings with
        // ControllerParameters_Free.
        ShortString_InitWithLabel(record.name, out->label);
        if (i < parameters->names.size())
            ShortString_Assign(record.name, parameters->names[i].data(), parameters->names[i].size());
        record.nameHash = slot.id;
        record.type = static_cast<int32_t>(slot.type);
        record.defaultFloat = slot.floatValue;
        record.defaultInt = slot.intValue;
        // A bool parameter has no field of its own in the slot: it is read from the integer, where
        // any nonzero value is true.
        record.defaultBool = slot.intValue != 0 ? 1 : 0;
        LabeledArray_PushBack(*out, record);
    }
}

AnimationController* ControllerOf(const NodeHandle& handle) {
    // Validity is tested before entry is followed. The static cast checks nothing, so these
    // handles must refer to animation controllers.
    if (!NodeHandle_IsValid(handle)) return nullptr;
    return static_cast<AnimationController*>(handle.entry->target.load(std::memory_order_acquire));
}

bool Active(const ControllerComponent* component) { return component->playable != 0; }

void UpdateReverse(ControllerComponent* component) {
    if (component->playableState == nullptr) return;
    // Reverse is set only for a negative speed in reversible mode; in any other mode this clears
    // it.
    component->playableState->reverse =
        component->speedMode == kSpeedModeReversible && component->speed < 0.0f ? 1 : 0;
}

}  // namespace

ControllerLayerHooks ControllerLayer_EngineHooks() {
    // The order must match the fields of ControllerLayerHooks. EngineAcceptsLayer and
    // EngineInTransition have the same signature, so swapping those two would still compile.
    return {&EngineAcceptsLayer,   &EngineLayerWeights,   &EngineLayerWeight, &EngineStateInfo,
            &EngineTransitionInfo, &EngineTransitionFlag, &EngineLayerCount,  &EngineLayerName,
            &EngineLayerIndex,     &EngineInTransition,   &EngineClipInfos,   &EngineParameters};
}

LayeredController::LayeredController(uint16_t label, int32_t layerCount) : ParameterController(label) {
    LabeledArray_Init(layers, label);
    LabeledArray_Init(weights, label);
    // A zero or negative count gives a controller without layers instead of wrapping to a huge
    // unsigned size. Weights start at 0.
    const uint64_t n = layerCount > 0 ? static_cast<uint64_t>(layerCount) : 0;
    LabeledArray_ResizeFill(layers, n, Layer{});
    LabeledArray_ResizeFill(weights, n, 0.0f);
}

LayeredController::~LayeredController() {
    LabeledArray_FreeAndReset(layers);
    LabeledArray_FreeAndReset(weights);
}

// The handle pointer is borrowed from the component and is null when there are no handles, so the
// result must not outlive the component.
ParameterComponent ControllerComponent_Parameters(const ControllerComponent* component) {
    return {component->controllerHandleCount, component->layerCount,
            component->controllerHandleCount > 0 ? component->controllerHandles : nullptr};
}

// Skips handles that no longer resolve, so the answer may come from a later one; null means that
// none did.
AnimationController* ControllerComponent_FirstController(const ControllerComponent* component) {
    for (int32_t i = 0; i < component->controllerHandleCount; ++i) {
        if (AnimationController* controller = ControllerOf(component->controllerHandles[i])) return controller;
    }
    return nullptr;
}

float Controller_LayerWeight(AnimationController* controller, int32_t layer) {
    return g_controllerLayerHooks->layerWeight(controller, layer);
}
bool Controller_StoreLayerWeight(AnimationController* controller, int32_t layer, float weight) {
    // The layer must be accepted before the weights are indexed, since the store below has no
    // bound of its own. False means that nothing was written.
    if (!g_controllerLayerHooks->acceptsLayer(controller, layer)) return false;
    float* weights = g_controllerLayerHooks->layerWeights(controller);
    if (weights == nullptr) return false;
    weights[layer] = weight;
    return true;
}
void Controller_StateInfo(AnimationController* controller, int32_t layer, bool next, LayerStateInfo* out) {
    g_controllerLayerHooks->stateInfo(controller, layer, next, out);
}
void Controller_TransitionInfo(AnimationController* controller, int32_t layer, LayerTransitionInfo* out) {
    g_controllerLayerHooks->transitionInfo(controller, layer, out);
}
int32_t Controller_TransitionFlag(AnimationController* controller, int32_t layer, bool next) {
    return g_controllerLayerHooks->transitionFlag(controller, layer, next);
}

void Controller_ClipInfos(AnimationController* controller, int32_t layer, bool next,
                          LabeledArray<ClipInfoRecord>* out) {
    g_controllerLayerHooks->clipInfos(controller, layer, next, out);
}
void Controller_GetClipInfos(const ControllerComponent* component, int32_t layer, bool next,
                             LabeledArray<ClipInfoRecord>* out) {
    // Without a controller the list is left as it came in, neither cleared nor filled.
    if (AnimationController* controller = ControllerComponent_FirstController(component))
        Controller_ClipInfos(controller, layer, next, out);
}

float Controller_GetLayerWeight(const ControllerComponent* component, int32_t layer) {
    if (!Active(component) || component->controllerHandleCount == 0) return kDefaultLayerWeight;
    // Only handle 0 is asked: if it is stale the answer is the default weight, even when a later
    // handle still resolves.
    AnimationController* first = ControllerOf(component->controllerHandles[0]);
    return first != nullptr ? Controller_LayerWeight(first, layer) : kDefaultLayerWeight;
}

void Controller_SetLayerWeight(const ControllerComponent* component, int32_t layer, float weight) {
    if (!Active(component)) return;
    // The weight goes to every controller that resolves, while the getter reads one. A controller
    // that refuses the layer is passed over and the rest still get the weight.
    for (int32_t i = 0; i < component->controllerHandleCount; ++i) {
        if (AnimationController* controller = ControllerOf(component->controllerHandles[i]))
            Controller_StoreLayerWeight(controller, layer, weight);
    }
}

void Controller_GetStateInfo(const ControllerComponent* component, int32_t layer, LayerStateInfo* out) {
    // With no controller the output is not touched, so the caller should give it a value first.
    // The same holds for the next state and the transition below.
    if (AnimationController* controller = ControllerComponent_FirstController(component))
        Controller_StateInfo(controller, layer, false, out);
}
void Controller_GetNextStateInfo(const ControllerComponent* component, int32_t layer, LayerStateInfo* out) {
    if (AnimationController* controller = ControllerComponent_FirstController(component))
        Controller_StateInfo(controller, layer, true, out);
}
void Controller_GetTransitionInfo(const ControllerComponent* component, int32_t layer, LayerTransitionInfo* out) {
    if (AnimationController* controller = ControllerComponent_FirstController(component))
        Controller_TransitionInfo(controller, layer, out);
}
int32_t Controller_GetTransitionFlag(const ControllerComponent* component, int32_t layer, bool next) {
    AnimationController* controller = ControllerComponent_FirstController(component);
    return controller != nullptr ? Controller_TransitionFlag(controller, layer, next) : 0;
}

void Controller_SetSpeed(ControllerComponent* component, float value) {
    // In unsigned mode -2 is stored as 0, and so is NaN, because it fails the comparison. The
    // other modes keep the value as given.
    const float x = component->speedMode != kSpeedModeUnsigned || value > 0.0f ? value : 0.0f;
    component->speed = x;
    PlayableState* state = component->playableState;
    // The speed has already been stored on the component, so it is kept even when there is no
    // active playable to receive it.
    if (!Active(component) || state == nullptr) return;
    state->reverse = component->speedMode == kSpeedModeReversible && x < 0.0f ? 1 : 0;
    if (state->speedValue != nullptr) *state->speedValue = x;
}

void Controller_SetSpeedMode(ControllerComponent* component) {
    // Reversible mode is kept: neither this setter nor the unsigned one below can leave it.
    if (component->speedMode == kSpeedModeReversible) return;
    component->speedMode = kSpeedModeSigned;
    UpdateReverse(component);
}

void Controller_SetSpeedModeUnsigned(ControllerComponent* component) {
    if (component->speedMode == kSpeedModeReversible) return;
    component->speedMode = kSpeedModeUnsigned;
    // Applies the rule of Controller_SetSpeed to the speed already stored: -1.5 becomes 0 when the
    // mode turns unsigned.
    if (component->speed < 0.0f) component->speed = 0.0f;
    UpdateReverse(component);
}

void Controller_GetTargetRotation(const ControllerComponent* component, Quaternionf* out) {
    const ControllerRootTarget* target = component->activeState;
    // The target takes part only for counts 2 to 5; otherwise the result is the plain root
    // rotation.
    if (target == nullptr || target->count <= 1 || target->count > 5) {
        *out = component->rootRotation;
        return;
    }
    Quaternionf unit;
    // Only the target's rotation is normalised. The product is written as it comes, so it is of
    // unit length only if the root rotation is.
    Quaternion_Normalize(&unit, &target->rotation);
    const float a[4] = {component->rootRotation.x, component->rootRotation.y, component->rootRotation.z,
                        component->rootRotation.w};
    const float b[4] = {unit.x, unit.y, unit.z, unit.w};
    float product[4];
    Quaternion_Multiply(a, b, product);
    *out = {product[0], product[1], product[2], product[3]};
}

void Controller_GetPendingTarget(const ControllerComponent* component, NodeHandle* out) {
    *out = NodeHandle_IsValid(component->pendingTarget) ? component->pendingTarget : NodeHandle{};
}

void Controller_SetPlaybackFlag(ControllerComponent* component, int32_t selector, bool value) {
    if (!Active(component) || component->playableState == nullptr) return;
    if (selector < 0 || selector >= kPlaybackSelectorCount) return;
    // There is one selector and value pair, so a second call replaces the first even when it names
    // another selector.
    component->playableState->playbackSelector = selector;
    component->playableState->playbackValue = value ? 1 : 0;
}

int32_t Controller_GetLayerCount(const ControllerComponent* component) {
    AnimationController* controller = ControllerComponent_FirstController(component);
    return controller != nullptr ? g_controllerLayerHooks->layerCount(controller) : 0;
}
const char* Controller_LayerName(const ControllerComponent* component, int32_t layer) {
    AnimationController* controller = ControllerComponent_FirstController(component);
    const char* name = controller != nullptr ? g_controllerLayerHooks->layerName(controller, layer) : nullptr;
    // Null from the hook and a missing controller both become an empty string, so callers can use
    // the result without a null test.
    return name != nullptr ? name : "";
}
int32_t Controller_LayerIndex(const ControllerComponent* component, const char* name, size_t length) {
    AnimationController* controller = ControllerComponent_FirstController(component);
    return controller != nullptr ? g_controllerLayerHooks->layerIndex(controller, name, length) : -1;
}
bool Controller_IsInTransition(const ControllerComponent* component, int32_t layer) {
    AnimationController* controller = ControllerComponent_FirstController(component);
    return controller != nullptr && g_controllerLayerHooks->inTransition(controller, layer);
}

void Controller_GetParameterRecords(const ControllerComponent* component,
                                    LabeledArray<ControllerParameterRecord>* out) {
    if (AnimationController* controller = ControllerComponent_FirstController(component))
        g_controllerLayerHooks->parameters(controller, out);
}

void ControllerParameters_Free(LabeledArray<ControllerParameterRecord>* records) {
    // The strings are reached through the array, so they have to go before it is freed.
    for (uint64_t i = 0; i < records->count; ++i) ShortString_Destroy(records->data[i].name);
    LabeledArray_FreeAndReset(*records);
}

ControllerComponent::~ControllerComponent() {
    LabeledArray_FreeAndReset(targetPointers);
    LabeledArray_FreeAndReset(targetEntries);
}

bool Controller_HasTarget(const ControllerComponent* component, const void* target, bool byEntry) {
    if (byEntry) {
        for (uint64_t i = 0; i < component->targetEntries.count; ++i) {
            const ControllerTargetEntry& entry = component->targetEntries.data[i];
            // An entry with slot -1 does not count, but the search goes on, so a later entry for
            // the same target can still match. The pointer list below has no such condition.
            if (entry.target == target && entry.slot != -1) return true;
        }
        return false;
    }
    for (uint64_t i = 0; i < component->targetPointers.count; ++i)
        if (component->targetPointers.data[i] == target) return true;
    return false;
}

void Controller_SetRootPosition(ControllerComponent* component, const Vector3f* value) {
    component->rootPosition[0] = value->x;
    component->rootPosition[1] = value->y;
    component->rootPosition[2] = value->z;
    // Fired after all three parts are stored, so a listener does not see a half-written position.
    // This setter and the three below fire even if the value is unchanged.
    ChangeNotify_Fire(component);
}
void Controller_SetFlagBits(ControllerComponent* component, uint8_t bits) {
    // Replaces only the bits in kControllerFlagBits: the others in the byte keep their value, and
    // stray bits in the argument are dropped.
    component->flags[0] = static_cast<uint8_t>((component->flags[0] & ~kControllerFlagBits) | (bits & kControllerFlagBits));
    ChangeNotify_Fire(component);
}
void Controller_SetAvatarId(ControllerComponent* component, int32_t instanceId) {
    component->referencedAvatarId = instanceId;
    ChangeNotify_Fire(component);
}
void Controller_SetLayerCount(ControllerComponent* component, int32_t count) {
    component->layerCount = count;
    ChangeNotify_Fire(component);
}

WeightedListComponent::WeightedListComponent(uint16_t label) : EngineObject(label) { LabeledArray_Init(entries, label); }

WeightedListComponent::~WeightedListComponent() {
    // The entries own their name strings, which must be destroyed while the array still exists.
    for (uint64_t i = 0; i < entries.count; ++i) ShortString_Destroy(entries.data[i].name);
    LabeledArray_FreeAndReset(entries);
}

// The pointer leads into the entry array, so it should not be kept across a change to the list.
// Null stands for an index out of range.
WeightedEntry* WeightedList_Entry(WeightedListComponent* component, int32_t index) {
    if (index < 0 || static_cast<uint64_t>(index) >= component->entries.count) return nullptr;
    return &component->entries.data[index];
}

float WeightedList_GetWeight(WeightedListComponent* component, int32_t index) {
    const WeightedEntry* entry = WeightedList_Entry(component, index);
    return entry != nullptr ? entry->weight : 0.0f;
}

void WeightedList_SetWeight(WeightedListComponent* component, int32_t index, float weight) {
    WeightedEntry* entry = WeightedList_Entry(component, index);
    // An equal weight is not stored and sends no notification, unlike the controller setters
    // above. NaN is not equal to itself, so it is stored and notified on each call.
    if (entry == nullptr || entry->weight == weight) return;
    entry->weight = weight;
    ChangeNotify_Fire(component);
}

void WeightedList_SetName(WeightedListComponent* component, int32_t index, const char* text, size_t length) {
    WeightedEntry* entry = WeightedList_Entry(component, index);
    if (entry == nullptr) return;
    // The lengths are compared first, so memcmp runs only on names of equal size and stays within
    // the stored one.
    if (ShortString_Size(entry->name) == length && std::memcmp(ShortString_CStr(entry->name), text, length) == 0) return;
    ShortString_Assign(entry->name, text, length);
    ChangeNotify_Fire(component);
}

}  // namespace orrery
