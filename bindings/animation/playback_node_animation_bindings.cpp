/*
 * Lets scripts read and change one playback node through its handle. Functions with logic of their
 * own give a small body to WithNode, which runs it only for a handle that passed the check and
 * otherwise answers the fallback; an error is raised after the body has ended. Plain members and
 * flag bits need no body: they are instantiations of Get, Set, GetBit, BitClear and SetFlag, named
 * through function references so the table can list them like ordinary functions. Node and graph
 * handles come back through an out parameter, which is written even when the check fails.
 */
#include "bindings/animation/playback_node_animation_bindings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "bindings/animation/playback_graph_bindings.h"
#include "scripting/entry_point_shapes.h"
#include "services/logging/log_report.h"

namespace orrery {

using playback::PlaybackNode;

namespace {

constexpr char kNegativeCountMessage[] = "The count must not be negative (%d given).";
constexpr char kWeightsLockedMessage[] = "Cannot set input weights of a playback node whose weights are locked.";
constexpr char kNegativeSpeedScaleFormat[] = "A playback node's speed scale cannot be negative (%g given); 0 is used.";

// The fallback's type fixes the return type: -1 gives int32_t, 0u gives uint32_t, and a null
// object has to be cast to ScriptObject*, since a bare nullptr would deduce nullptr_t. The body's
// result is converted to that type.
template <class R, class Body>
R WithNode(const NodeHandle* handle, R fallback, Body&& body) {
    return PlaybackScript_With<&PlaybackNode_CheckHandle>(handle, fallback, std::forward<Body>(body));
}
template <class Body>
void WithNode(const NodeHandle* handle, Body&& body) {
    PlaybackScript_With<&PlaybackNode_CheckHandle>(handle, std::forward<Body>(body));
}

// T is the member's own type, so a refused handle answers its zero value. A script can tell that
// 0.0 from a stored 0.0 only by the raised error.
template <auto Field>
auto Get(const NodeHandle* handle) {
    using T = std::remove_reference_t<decltype(std::declval<PlaybackNode&>().*Field)>;
    return WithNode(handle, T{}, [](PlaybackNode* node, ScriptError*) { return node->*Field; });
}
// Stores the value with no range test, so it suits only members that accept every value; delay and
// speedScale have setters of their own because they clamp.
template <auto Field, class T>
void Set(const NodeHandle* handle, T value) {
    WithNode(handle, [value](PlaybackNode* node, ScriptError*) { node->*Field = value; });
}

template <uint32_t PlaybackNode::*Word, uint32_t Bit>
bool GetBit(const NodeHandle* handle) {
    return WithNode(handle, false, [](PlaybackNode* node, ScriptError*) { return (node->*Word & Bit) != 0; });
}
// Not simply the opposite of GetBit: both answer false for a refused handle, so a permission built
// on this one is denied when the node cannot be read.
template <uint32_t PlaybackNode::*Word, uint32_t Bit>
bool BitClear(const NodeHandle* handle) {
    return WithNode(handle, false, [](PlaybackNode* node, ScriptError*) { return (node->*Word & Bit) == 0; });
}
// Changes Bit and leaves the other flags alone: with Bit 4, flags 5 becomes 1 for off and stays 5
// for on.
template <uint32_t Bit>
void SetFlag(const NodeHandle* handle, uint8_t on) {
    WithNode(handle, [on](PlaybackNode* node, ScriptError*) {
        node->flags = Script_BoolArgument(on) ? node->flags | Bit : node->flags & ~Bit;
    });
}

// Null text gives a null object, not an empty string.
ScriptObject* StringResultOf(const char* text) {
    return text != nullptr ? ScriptRuntimeApi_NewStringCStr(text) : nullptr;
}

// max(value, 0), NaN giving 0.
template <class T>
T NotBelowZero(T value) {
    // NaN fails this comparison and so takes the zero branch; std::max(value, T{0}) would return
    // the NaN.
    return value > T{0} ? value : T{0};
}

// A node handle result for the node (index checked, null skipped).
void NodeResult(const NodeHandle* handle, NodeHandle* out, PlaybackNode* (*pick)(PlaybackNode*, int32_t),
                int32_t index) {
    // The null handle has two sources: the fallback after a failed check, which also raises, and a
    // pick that found no node, which raises nothing.
    PlaybackScript_WithResult<&PlaybackNode_CheckHandle>(handle, out, kNullNodeHandle,
                   [pick, index](PlaybackNode* node) { return PlaybackNode_HandleOrNull(pick(node, index)); });
}

// Null means either an index out of range or a port with no node connected. With 2 inputs, indices
// 0 and 1 are read, while -1 and 2 give null.
PlaybackNode* InputAt(PlaybackNode* node, int32_t index) {
    const auto& inputs = node->ports.inputs;
    return index >= 0 && static_cast<size_t>(index) < inputs.size() ? inputs[static_cast<size_t>(index)].node : nullptr;
}
PlaybackNode* OutputAt(PlaybackNode* node, int32_t index) {
    const auto& outputs = node->ports.outputs;
    return index >= 0 && static_cast<size_t>(index) < outputs.size() ? outputs[static_cast<size_t>(index)] : nullptr;
}

// True means the count was refused and the error filled; the caller must then leave the node
// alone, and the error is raised once its body returns. Zero is accepted.
bool RefuseNegative(int32_t count, ScriptError* error) {
    if (count >= 0) return false;
    Script_MakeArgumentError(error, kNegativeCountMessage, count);
    return true;
}

}  // namespace

namespace script {
namespace {

ScriptObject* PlaybackNode_GetTypeName(const NodeHandle* handle) {
    return WithNode(handle, static_cast<ScriptObject*>(nullptr),
                    [](PlaybackNode* node, ScriptError*) { return StringResultOf(node->TypeName()); });
}

ScriptObject* PlaybackNode_GetName(const NodeHandle* handle) {
    return WithNode(handle, static_cast<ScriptObject*>(nullptr), [](PlaybackNode* node, ScriptError*) {
        return node->name ? StringResultOf(node->name->c_str()) : nullptr;
    });
}

void PlaybackNode_SetAsset(const NodeHandle* handle, ScriptObject* object) {
    ScriptObject* held = nullptr;
    // The object goes into a local reference before the handle is checked. The body reads that
    // slot by reference, so held has to outlive the WithNode call.
    ScriptText_HoldReference(&held, object);
    WithNode(handle, [&held](PlaybackNode* node, ScriptError*) { playback::PlaybackNode_SetAssetObject(node, held); });
}

ScriptObject* PlaybackNode_GetAsset(const NodeHandle* handle) {
    return WithNode(handle, static_cast<ScriptObject*>(nullptr),
                    [](PlaybackNode* node, ScriptError*) { return playback::PlaybackRef_Resolve(node->assetRef); });
}

// A set lock bit means refusal, so permission is the clear bit. These names are references to
// template instantiations: they add no wrapper, and the table takes the instantiation's address
// through them.
constexpr auto& PlaybackNode_CanConnect = BitClear<&PlaybackNode::lockFlags, playback::kNodeLocked>;
constexpr auto& PlaybackNode_CanSetWeights = BitClear<&PlaybackNode::lockFlags, playback::kNodeWeightsLocked>;
constexpr auto& PlaybackNode_CanThird = BitClear<&PlaybackNode::lockFlags, playback::kNodeThirdLock>;

uint32_t PlaybackNode_GetPlayState(const NodeHandle* handle) {
    // A pending delay hides the stored state: playState 1 with delay 0.5 answers 2, and with delay
    // 0 it answers 1. A refused handle answers 0, the value Pause stores.
    return WithNode(handle, 0u, [](PlaybackNode* node, ScriptError*) { return node->delay > 0.0 ? 2u : node->playState; });
}

void PlaybackNode_Play(const NodeHandle* handle) {
    WithNode(handle, [](PlaybackNode* node, ScriptError*) {
        node->playState = 1;
        // Without this, a positive delay would keep PlaybackNode_GetPlayState answering 2 after
        // the call.
        node->delay = 0.0;
    });
}

void PlaybackNode_Pause(const NodeHandle* handle) {
    WithNode(handle, [](PlaybackNode* node, ScriptError*) {
        node->playState = 0;
        node->delay = 0.0;
    });
}

constexpr auto& PlaybackNode_GetSpeed = Get<&PlaybackNode::speed>;
constexpr auto& PlaybackNode_SetSpeed = Set<&PlaybackNode::speed, double>;
constexpr auto& PlaybackNode_GetTime = Get<&PlaybackNode::time>;

void PlaybackNode_SetTime(const NodeHandle* handle, double value) {
    // Goes through the node's SetTime, unlike speed and duration, whose setters write the member
    // directly.
    WithNode(handle, [value](PlaybackNode* node, ScriptError*) { node->SetTime(value); });
}

bool PlaybackNode_IsDone(const NodeHandle* handle) {
    // Asks the playback module rather than testing kNodeDone, the bit PlaybackNode_SetDone writes.
    return WithNode(handle, false, [](PlaybackNode* node, ScriptError*) { return playback::PlaybackNode_IsDone(node); });
}

constexpr auto& PlaybackNode_SetDone = SetFlag<playback::kNodeDone>;
constexpr auto& PlaybackNode_GetDuration = Get<&PlaybackNode::duration>;
constexpr auto& PlaybackNode_SetDuration = Set<&PlaybackNode::duration, double>;
constexpr auto& PlaybackNode_GetFlag3 = GetBit<&PlaybackNode::flags, playback::kNodeFlag3>;
constexpr auto& PlaybackNode_SetFlag3 = SetFlag<playback::kNodeFlag3>;
constexpr auto& PlaybackNode_GetFlag11 = GetBit<&PlaybackNode::flags, playback::kNodeFlag11>;
constexpr auto& PlaybackNode_SetFlag11 = SetFlag<playback::kNodeFlag11>;

void PlaybackNode_GetGraph(const NodeHandle* handle, NodeHandle* out) {
    // A graph handle: all 16 bytes.
    Script_CallWithErrorPair([&](ScriptError* error) {
        // Starting from the null handle covers both a failed check and a node without a graph, so
        // out is written on each path. PlaybackScript_WithResult does not fit here, because its
        // Script_WriteResult writes only the 12 bytes of a node handle.
        NodeHandle graph = kNullGraphHandle;
        if (PlaybackNode_Check(handle, error)) {
            PlaybackNode* node = PlaybackNode_Of(handle);
            if (node->graph != nullptr) playback::PlaybackGraph_GetHandle(node->graph, &graph);
        }
        *out = graph;
    });
}

int32_t PlaybackNode_GetInputCount(const NodeHandle* handle) {
    return WithNode(handle, 0, [](PlaybackNode* node, ScriptError*) { return static_cast<int32_t>(node->ports.inputs.size()); });
}

int32_t PlaybackNode_GetInputSourcePort(const NodeHandle* handle, int32_t index) {
    return WithNode(handle, -1, [index](PlaybackNode* node, ScriptError*) {
        // A non-null answer also proves the index is in range, which the unchecked lookup below
        // relies on. An empty port answers -1, like a bad index.
        if (InputAt(node, index) == nullptr) return -1;
        return node->ports.inputs[static_cast<size_t>(index)].sourcePort;
    });
}

int32_t PlaybackNode_GetOutputPortAt(const NodeHandle* handle, int32_t index) {
    return WithNode(handle, -1, [index](PlaybackNode* node, ScriptError*) {
        // The connection is read from its far side: take the node fed by this output, then find
        // this node among its inputs. If output 0 feeds input 2 of another node, index 0 answers
        // 2.
        const PlaybackNode* fed = OutputAt(node, index);
        return fed != nullptr ? playback::PlaybackNode_InputIndexOf(fed, node) : -1;
    });
}

void PlaybackNode_SetInputCount(const NodeHandle* handle, int32_t count) {
    WithNode(handle, [count](PlaybackNode* node, ScriptError* error) {
        if (!RefuseNegative(count, error)) node->SetInputCount(count);
    });
}

int32_t PlaybackNode_GetOutputCount(const NodeHandle* handle) {
    return WithNode(handle, 0, [](PlaybackNode* node, ScriptError*) { return static_cast<int32_t>(node->ports.outputs.size()); });
}

void PlaybackNode_SetOutputCount(const NodeHandle* handle, int32_t count) {
    WithNode(handle, [count](PlaybackNode* node, ScriptError* error) {
        if (!RefuseNegative(count, error)) playback::PlaybackNode_ResizeOutputs(node, count);
    });
}

void PlaybackNode_SetInputWeightByNode(const NodeHandle* handle, const NodeHandle* input, float weight) {
    WithNode(handle, [input, weight](PlaybackNode* node, ScriptError* error) {
        // WithNode has checked only the first handle, so the second needs its own check before
        // PlaybackNode_Of may be used on it.
        if (!PlaybackNode_Check(input, error)) return;
        const int32_t index = playback::PlaybackNode_InputIndexOf(node, PlaybackNode_Of(input));
        // A node that is not among the inputs has a negative index; the call then ends with no
        // change and no error.
        if (index >= 0) node->SetInputWeight(index, weight);
    });
}

void PlaybackNode_SetInputWeight(const NodeHandle* handle, int32_t port, float weight) {
    WithNode(handle, [port, weight](PlaybackNode* node, ScriptError*) {
        // A locked node is reported in the log and not as a script error, so the script carries on
        // and the weight stays as it was.
        if ((node->lockFlags & playback::kNodeWeightsLocked) != 0) {
            PlaybackScript_Log(kWeightsLockedMessage, kPlaybackWeightsLockedLine, kLogKindError);
            return;
        }
        node->SetInputWeight(port, weight);
    });
}

float PlaybackNode_GetInputWeight(const NodeHandle* handle, int32_t index) {
    return WithNode(handle, 0.0f, [index](PlaybackNode* node, ScriptError*) {
        const auto& inputs = node->ports.inputs;
        // The cast lets one comparison cover both ends: -1 becomes 4294967295 and fails it. A
        // missing port answers kDefaultInputWeight, a refused handle 0, and an existing port its
        // stored weight even with no node connected.
        return static_cast<uint32_t>(index) < inputs.size() ? inputs[static_cast<uint32_t>(index)].weight
                                                           : playback::kDefaultInputWeight;
    });
}

void PlaybackNode_SetDelay(const NodeHandle* handle, double value) {
    // Negative and NaN delays become 0 without a log line. playState is not touched, so the stored
    // state shows again once the delay is no longer positive.
    WithNode(handle, [value](PlaybackNode* node, ScriptError*) { node->delay = NotBelowZero(value); });
}

constexpr auto& PlaybackNode_GetDelay = Get<&PlaybackNode::delay>;

bool PlaybackNode_IsDelayed(const NodeHandle* handle) {
    // Has to stay the same test as in PlaybackNode_GetPlayState, so that true here goes with state
    // 2 there.
    return WithNode(handle, false, [](PlaybackNode* node, ScriptError*) { return node->delay > 0.0; });
}

constexpr auto& PlaybackNode_GetTimeB = Get<&PlaybackNode::timeB>;

void PlaybackNode_SetSpeedScale(const NodeHandle* handle, float value) {
    WithNode(handle, [value](PlaybackNode* node, ScriptError*) {
        // Only the report depends on this test; the clamp below runs for every value. -0.5 is
        // logged and stored as 0, while NaN fails the comparison and is stored as 0 unreported.
        if (value < 0.0f) {
            char message[128];
            std::snprintf(message, sizeof message, kNegativeSpeedScaleFormat, static_cast<double>(value));
            PlaybackScript_Log(message, kPlaybackNegativeSpeedScaleLine, kLogKindValueWarning);
        }
        node->speedScale = NotBelowZero(value);
    });
}

constexpr auto& PlaybackNode_GetSpeedScale = Get<&PlaybackNode::speedScale>;
constexpr auto& PlaybackNode_GetU32 = Get<&PlaybackNode::u32Field>;
constexpr auto& PlaybackNode_SetU32 = Set<&PlaybackNode::u32Field, uint32_t>;
constexpr auto& PlaybackNode_GetUserValue = Get<&PlaybackNode::userValue>;

void PlaybackNode_GetInput(const NodeHandle* handle, int32_t index, NodeHandle* out) {
    NodeResult(handle, out, &InputAt, index);
}

void PlaybackNode_GetOutput(const NodeHandle* handle, int32_t index, NodeHandle* out) {
    NodeResult(handle, out, &OutputAt, index);
}

}  // namespace
}  // namespace script

namespace {

// The script name is built from the function's identifier, so renaming a function also changes the
// name scripts bind to.
#define ORRERY_ANIMATION_ENTRY(function) \
    ::orrery::Binding("Orrery.Animation::" #function, &::orrery::script::function)

const BindingEntry kBindings[] = {
    ORRERY_SCRIPT_ENTRY(PlaybackNode_GetTypeName),
    ORRERY_SCRIPT_ENTRY(PlaybackNode_GetName),
    ORRERY_SCRIPT_ENTRY(PlaybackNode_SetAsset),
    ORRERY_SCRIPT_ENTRY(PlaybackNode_CanConnect),
    ORRERY_SCRIPT_ENTRY(PlaybackNode_CanSetWeights),
    ORRERY_SCRIPT_ENTRY(PlaybackNode_CanThird),
    ORRERY_SCRIPT_ENTRY(PlaybackNode_GetPlayState),
    ORRERY_SCRIPT_ENTRY(PlaybackNode_Play),
    ORRERY_SCRIPT_ENTRY(PlaybackNode_Pause),
    ORRERY_SCRIPT_ENTRY(PlaybackNode_GetSpeed),
    ORRERY_SCRIPT_ENTRY(PlaybackNode_SetSpeed),
    ORRERY_ANIMATION_ENTRY(PlaybackNode_GetTime),
    ORRERY_SCRIPT_ENTRY(PlaybackNode_SetTime),
    ORRERY_SCRIPT_ENTRY(PlaybackNode_IsDone),
    ORRERY_SCRIPT_ENTRY(PlaybackNode_SetDone),
    ORRERY_SCRIPT_ENTRY(PlaybackNode_GetDuration),
    ORRERY_SCRIPT_ENTRY(PlaybackNode_SetDuration),
    ORRERY_SCRIPT_ENTRY(PlaybackNode_GetFlag3),
    ORRERY_SCRIPT_ENTRY(PlaybackNode_SetFlag3),
    ORRERY_SCRIPT_ENTRY(PlaybackNode_GetFlag11),
    ORRERY_SCRIPT_ENTRY(PlaybackNode_SetFlag11),
    ORRERY_SCRIPT_ENTRY(PlaybackNode_GetGraph),
    ORRERY_SCRIPT_ENTRY(PlaybackNode_GetInputCount),
    ORRERY_SCRIPT_ENTRY(PlaybackNode_GetInputSourcePort),
    ORRERY_SCRIPT_ENTRY(PlaybackNode_GetOutputPortAt),
    ORRERY_SCRIPT_ENTRY(PlaybackNode_SetInputCount),
    ORRERY_SCRIPT_ENTRY(PlaybackNode_GetOutputCount),
    ORRERY_SCRIPT_ENTRY(PlaybackNode_SetOutputCount),
    ORRERY_SCRIPT_ENTRY(PlaybackNode_SetInputWeightByNode),
    ORRERY_SCRIPT_ENTRY(PlaybackNode_SetInputWeight),
    ORRERY_SCRIPT_ENTRY(PlaybackNode_GetInputWeight),
    ORRERY_SCRIPT_ENTRY(PlaybackNode_SetDelay),
    ORRERY_SCRIPT_ENTRY(PlaybackNode_GetDelay),
    ORRERY_SCRIPT_ENTRY(PlaybackNode_IsDelayed),
    ORRERY_ANIMATION_ENTRY(PlaybackNode_GetTimeB),
    ORRERY_SCRIPT_ENTRY(PlaybackNode_SetSpeedScale),
    ORRERY_SCRIPT_ENTRY(PlaybackNode_GetSpeedScale),
    ORRERY_SCRIPT_ENTRY(PlaybackNode_GetU32),
    ORRERY_SCRIPT_ENTRY(PlaybackNode_SetU32),
    ORRERY_SCRIPT_ENTRY(PlaybackNode_GetUserValue),
    ORRERY_ANIMATION_ENTRY(PlaybackNode_GetAsset),
    ORRERY_SCRIPT_ENTRY(PlaybackNode_GetInput),
    ORRERY_SCRIPT_ENTRY(PlaybackNode_GetOutput),
};

#undef ORRERY_ANIMATION_ENTRY

}  // namespace

BindingTable PlaybackNodeAnimationBindings() { return kBindings; }

}  // namespace orrery
