/*
 * Lets scripts work on animation graph nodes, graph sources and controllers through versioned
 * handles instead of object pointers. A call first has its handle checked, then runs a small body
 * on the object found; OnNode, OnMixer, OnSource and OnController hold that pattern, and the entry
 * points supply the body and a fallback value. Errors are collected in a ScriptError and raised
 * after the body has finished, so native temporaries can be released first. Some operations go
 * directly to engine functions and others through g_graphNodeHooks, which has to be set before
 * those are called. Templates produce the families of similar getters and setters that the table
 * at the end names one by one.
 */
#include "bindings/animation/graph_node_bindings.h"

#include <cstdint>

#include "animation/controller_component.h"
#include "animation/graph_node.h"
#include "bindings/animation/controller_bindings.h"
#include "scripting/entry_point_shapes.h"
#include "scripting/native_object_wrapper.h"
#include "scripting/versioned_handle.h"

namespace orrery {
namespace script {
namespace {

// The node of a valid handle; otherwise the error is filled and null answered.
GraphNode* Target(const NodeHandle* handle, ScriptError* error) {
    // A null pointer is treated as the null handle, so the check below reports it like any other
    // bad handle. Working on a copy means the check and the lookup see the same entry and version.
    const NodeHandle h = handle != nullptr ? *handle : kNullNodeHandle;
    if (!VersionedHandle_Check(&h, error)) return nullptr;
    return Node_FromHandle(h);
}

// Sources have a handle type of their own: its null pair and the name its
// null-reference error gives.
constexpr NodeHandle kNullSourceHandle{nullptr, 0};
// Passed to the handle check so that its error speaks of a source handle rather than a node.
const ScriptArgDescriptor kSourceHandle = {"source handle", nullptr, nullptr, nullptr};

// The source counterpart of OnNode. It calls the check with the handle's parts because the null
// pair and the error name differ from those for nodes.
template <class R, class Body>
R OnSource(const NodeHandle* handle, R fallback, Body&& body) {
    return Script_CallWithErrorPair([&](ScriptError* error) -> R {
        const NodeHandle h = handle != nullptr ? *handle : kNullSourceHandle;
        if (!VersionedHandle_CheckParts(h.entry, h.version, kNullSourceHandle, &kSourceHandle, error)) return fallback;
        GraphSource* source = Source_FromHandle(h);
        // A null source after a passed check gives the fallback with no error set here, so the
        // script receives the fallback as an ordinary result.
        return source != nullptr ? body(source) : fallback;
    });
}

// body(node) runs only on the node of a valid handle; the error is raised
// after it would have, so the call never returns normally on a bad handle.
template <class R, class Body>
R OnNode(const NodeHandle* handle, R fallback, Body&& body) {
    // R is taken from the fallback's type, and the body's result is converted to it. Setters pass
    // 0 merely to give R a type and ignore what comes back.
    return Script_CallWithErrorPair([&](ScriptError* error) -> R {
        GraphNode* node = Target(handle, error);
        return node != nullptr ? body(node) : fallback;
    });
}

// One instantiation per flag member, chosen at compile time by member pointer. Any nonzero byte
// reads as true.
template <uint8_t GraphNode::*Field>
bool GetFlag(const NodeHandle* handle) {
    return OnNode(handle, false, [](GraphNode* node) { return node->*Field != 0; });
}
template <uint8_t GraphNode::*Field>
void SetFlag(const NodeHandle* handle, uint8_t value) {
    // Writes exactly 1 or 0. The assignment's value is returned only because OnNode expects a
    // result.
    OnNode(handle, 0, [&](GraphNode* node) { return (node->*Field = Script_BoolArgument(value) ? 1 : 0); });
}

// The mixer settings exist only on mixer nodes: another node is the
// script's argument error.
constexpr char kNotAMixer[] = "The node is not a mixer node";
template <class R, class Body>
R OnMixer(const NodeHandle* handle, R fallback, Body&& body) {
    // Two failures are kept apart: a bad handle has its error filled by Target, while a valid node
    // of another kind gets the argument error. The body runs in neither case, so nothing is
    // changed.
    return Script_CallWithErrorPair([&](ScriptError* error) -> R {
        GraphNode* node = Target(handle, error);
        if (node == nullptr) return fallback;
        MixerNode* mixer = Node_AsMixer(node);
        if (mixer == nullptr) {
            Script_MakeArgumentError(error, "%s", kNotAMixer);
            return fallback;
        }
        return body(mixer);
    });
}

// Index is fixed at compile time, and the table instantiates 0 to 4, so no range test is made at
// run time.
template <int Index>
bool GetMixFlag(const NodeHandle* handle) {
    return OnMixer(handle, false, [](MixerNode* node) { return node->mixFlags[Index] != 0; });
}
template <int Index>
void SetMixFlag(const NodeHandle* handle, uint8_t value) {
    OnMixer(handle, 0, [&](MixerNode* node) { return (node->mixFlags[Index] = Script_BoolArgument(value) ? 1 : 0); });
}
float Node_GetWeightF(const NodeHandle* handle) {
    return OnMixer(handle, 0.0f, [](MixerNode* node) { return node->weightF; });
}
// Goes through OnMixer like the getter, so writing to a node that is not a mixer raises the error
// instead of being ignored.
void Node_SetWeightF(const NodeHandle* handle, float value) {
    OnMixer(handle, 0.0f, [&](MixerNode* node) { return node->weightF = value; });
}

bool Node_GetSlotEnabled(const NodeHandle* handle, int32_t index) {
    return OnNode(handle, false, [&](GraphNode* node) {
        const GraphNodeSlot* slot = Node_SlotAt(node, index);
        // A null slot answers false, the same as a slot that is present but disabled, so a script
        // cannot tell the two apart from this call.
        return slot != nullptr && slot->slotEnabled != 0;
    });
}
void Node_SetSlotEnabled(const NodeHandle* handle, int32_t index, uint8_t value) {
    OnNode(handle, 0, [&](GraphNode* node) {
        // No slot lookup is made here as in the getter; the index goes to the engine function as
        // given.
        orrery::Node_SetSlotEnabled(node, index, Script_BoolArgument(value));
        return 0;
    });
}

// Selects valueA or valueB by member pointer. The handle must be a source handle, since the lookup
// goes through OnSource.
template <int32_t GraphSource::*Field>
int32_t GetSourceValue(const NodeHandle* handle) {
    return OnSource(handle, 0, [](GraphSource* source) { return source->*Field; });
}
template <int32_t GraphSource::*Field>
void SetSourceValue(const NodeHandle* handle, int32_t value) {
    OnSource(handle, 0, [&](GraphSource* source) { return source->*Field = value; });
}

// A node's object fields come back as the objects' wrappers; a destroyed
// object reads as null.
ScriptObject* Node_GetSource(const NodeHandle* handle) {
    // The cast gives R the type ScriptObject*; a bare nullptr would deduce std::nullptr_t and the
    // body's result could not be converted to it.
    return OnNode(handle, static_cast<ScriptObject*>(nullptr),
                  [](GraphNode* node) { return ObjectResult(orrery::Node_Source(node)); });
}
ScriptObject* Node_GetReferencedObject(const NodeHandle* handle) {
    return OnNode(handle, static_cast<ScriptObject*>(nullptr),
                  [](GraphNode* node) { return ObjectResult(orrery::Node_ReferencedObject(node)); });
}
ScriptObject* Node_GetBoundAsset(const NodeHandle* handle) {
    return OnNode(handle, static_cast<ScriptObject*>(nullptr),
                  [](GraphNode* node) { return ObjectResult(orrery::Node_BoundAsset(node)); });
}

constexpr char kNotASource[] = "The object is not a graph source";
// Accepts null as well as a graph source: a null object skips the type error and is passed on as a
// null source. The node is left unchanged when its handle is bad or the object has another type.
void Node_SetSource(const NodeHandle* handle, ScriptObject* source) {
    Script_CallWithErrorPair([&](ScriptError* error) {
        GraphNode* node = Target(handle, error);
        if (node == nullptr) return;
        EngineObject* object = ManagedToNativeObject(source);
        GraphSource* graphSource = dynamic_cast<GraphSource*>(object);
        // A dynamic_cast gives null both for a null input and for an object of another type, so
        // the original pointer is tested too. Only the second case is an error.
        if (object != nullptr && graphSource == nullptr) {
            Script_MakeArgumentError(error, "%s", kNotASource);
            return;
        }
        orrery::Node_SetSource(node, graphSource);
    });
}

// An object being destroyed is refused as the argument error, and the node
// keeps what it referenced: storing it would leave the node pointing at a
// freed object.
constexpr char kObjectBeingDestroyed[] = "The object is being destroyed and cannot be referenced by a graph node";
constexpr char kNotAClip[] = "The node is not a clip node";
// Shared by the two object setters, with Set as the engine function that stores the object.
// ClipOnly adds the kind test for Node_SetSourceObject. On success out receives a handle to the
// same node; on failure it is left untouched.
template <bool (*Set)(GraphNode*, EngineObject*), bool ClipOnly>
bool SetObject(const NodeHandle* handle, ScriptObject* object, NodeHandle* out) {
    return Script_CallWithErrorPair([&](ScriptError* error) {
        GraphNode* node = Target(handle, error);
        if (node == nullptr) return false;
        // Tested before Set is called, so a node of the wrong kind is refused with its references
        // unchanged.
        if (ClipOnly && node->kind != GraphNodeKind::Clip) {
            Script_MakeArgumentError(error, "%s", kNotAClip);
            return false;
        }
        // False from Set means the object was refused, which is turned into the script's argument
        // error here.
        if (!Set(node, ManagedToNativeObject(object))) {
            Script_MakeArgumentError(error, "%s", kObjectBeingDestroyed);
            return false;
        }
        NodeHandle wrapped{};
        // Wrapped into a local first and then copied, so a null out is allowed and the store still
        // takes place.
        Node_WrapHandle(node, &wrapped);
        if (out != nullptr) *out = wrapped;
        return true;
    });
}

// The engine's owners of the node, as handles; false when there is none.
bool Node_GetOwnerHandle(const NodeHandle* handle, NodeHandle* out) {
    return OnNode(handle, false, [&](GraphNode* node) {
        NodeHandle wrapped{};
        // A node without an owner is an ordinary false with no error, and out keeps its earlier
        // contents. Scripts should read out only after true.
        if (!Node_WrapHandle(g_graphNodeHooks->ownerNode(node), &wrapped)) return false;
        if (out != nullptr) *out = wrapped;
        return true;
    });
}
bool Node_GetOwnerSourceHandle(const NodeHandle* handle, NodeHandle* out) {
    return OnNode(handle, false, [&](GraphNode* node) {
        NodeHandle wrapped{};
        // Same contract as the node form, but the owner is a source, so the result has to be used
        // with the Source_ entry points.
        if (!Source_WrapHandle(g_graphNodeHooks->ownerSource(node), &wrapped)) return false;
        if (out != nullptr) *out = wrapped;
        return true;
    });
}

// The result passes through OnNode by value, so out is written only after the call has returned
// normally.
void Node_GetPosition(const NodeHandle* handle, Vector3f* out) {
    *out = OnNode(handle, Vector3f{0, 0, 0}, [](GraphNode* node) { return node->position; });
}
void Node_SetPosition(const NodeHandle* handle, const Vector3f* value) {
    OnNode(handle, 0, [&](GraphNode* node) {
        node->position = *value;
        return 0;
    });
}
void Node_GetRotation(const NodeHandle* handle, Quaternionf* out) {
    *out = OnNode(handle, QuaternionFallback, [](GraphNode* node) {
        // The engine function fills its result through a pointer, so a local carries it back as
        // the value OnNode expects.
        Quaternionf q;
        orrery::Node_GetRotation(node, &q);
        return q;
    });
}
void Node_SetRotation(const NodeHandle* handle, const Quaternionf* value) {
    OnNode(handle, 0, [&](GraphNode* node) {
        orrery::Node_SetRotation(node, value);
        return 0;
    });
}

// The settings record's first word is the setting.
struct NodeModeSettings {
    int32_t setting;
};
void Node_SetModes(const NodeHandle* handle, const NodeModeSettings* settings) {
    OnNode(handle, 0, [&](GraphNode* node) {
        // A null settings record counts as setting 0, so the modes are still applied instead of
        // the call being skipped.
        orrery::Node_SetModes(node, settings != nullptr ? settings->setting : 0);
        return 0;
    });
}

int32_t Node_CountConnectedInputs(const NodeHandle* handle) {
    // The fallback is -1 rather than 0, because 0 is a genuine answer for a node with no connected
    // inputs.
    return OnNode(handle, -1, [](GraphNode* node) { return orrery::Node_CountConnectedInputs(node); });
}
// Here n is passed to the connected-input lookup, not used as a raw slot index. Pairs with
// Node_CountConnectedInputs for walking the inputs.
bool Node_GetConnectedInput(const NodeHandle* handle, int32_t n, NodeHandle* out) {
    return OnNode(handle, false, [&](GraphNode* node) {
        NodeInput* input = Node_ConnectedInputAt(node, n);
        NodeHandle wrapped{};
        // The null test has to come first, since the wrap reads input->node. Either failure
        // answers false and leaves out as it was.
        if (input == nullptr || !Node_WrapHandle(input->node, &wrapped)) return false;
        if (out != nullptr) *out = wrapped;
        return true;
    });
}

void GraphNode_SetDone(const NodeHandle* handle, uint8_t done) {
    OnNode(handle, 0, [&](GraphNode* node) {
        g_graphNodeHooks->setDone(node, Script_BoolArgument(done));
        return 0;
    });
}
void GraphNode_SetCallback(const NodeHandle* handle, const NodeCallbackRecord* record, int32_t index) {
    OnNode(handle, 0, [&](GraphNode* node) {
        // The record pointer and index go to the hook exactly as received, with no check or copy
        // made here.
        g_graphNodeHooks->setCallback(node, record, index);
        return 0;
    });
}
uint32_t GraphNode_GetDataCount(const NodeHandle* handle) {
    return OnNode(handle, 0u, [](GraphNode* node) { return Node_DataCount(node); });
}
void GraphNode_SetBoundAsset(const NodeHandle* handle, ScriptObject* asset) {
    OnNode(handle, 0, [&](GraphNode* node) {
        // Uses the storeAsset hook directly and reports no result, whereas SetObject turns a
        // refused object into an argument error.
        g_graphNodeHooks->storeAsset(node, ManagedToNativeObject(asset));
        return 0;
    });
}

// The engine's texts cross as managed strings (copied through a label-1
// temporary).
ScriptObject* EngineText(const char* engineText) {
    ShortString copy;
    ShortString_InitWithLabel(copy, kBindingTempLabel);
    // A null engine text becomes an empty string, so scripts get a string rather than null for a
    // node whose text is missing.
    ShortString_AssignCString(copy, engineText != nullptr ? engineText : "");
    ScriptObject* text = nullptr;
    StringResult(&text, copy);
    // Destroyed after StringResult has made the managed string, which does not refer back to the
    // temporary.
    ShortString_Destroy(copy);
    return text;
}
ScriptObject* GraphNode_GetName(const NodeHandle* handle) {
    return OnNode(handle, static_cast<ScriptObject*>(nullptr),
                  [](GraphNode* node) { return EngineText(g_graphNodeHooks->name(node)); });
}
ScriptObject* GraphNode_GetKindName(const NodeHandle* handle) {
    return OnNode(handle, static_cast<ScriptObject*>(nullptr),
                  [](GraphNode* node) { return EngineText(g_graphNodeHooks->kindName(node)); });
}
void GraphNode_SetName(const NodeHandle* handle, const ScriptStringView* name) {
    OnNode(handle, 0, [&](GraphNode* node) {
        // Built inside the body, so the name is not converted at all when the handle is bad. It
        // lives until the hook returns, which keeps the pointer valid for the call.
        ScriptTextArg text(name);
        g_graphNodeHooks->setName(node, text.c_str(), text.size());
        return 0;
    });
}

// The plain operations: a failure the engine reports is the argument error.
template <const char* (*GraphNodeHooks::*Operation)(GraphNode*)>
void PlainCall(const NodeHandle* handle) {
    Script_CallWithErrorPair([&](ScriptError* error) {
        GraphNode* node = Target(handle, error);
        if (node == nullptr) return;
        // The hook returns null for success or a message for failure. The explicit operator->()
        // yields the plain hooks pointer that ->* needs in order to pick the member. The message
        // is passed as an argument to "%s", so any percent signs in it are not read as format
        // codes.
        if (const char* failure = (g_graphNodeHooks.operator->()->*Operation)(node)) Script_MakeArgumentError(error, "%s", failure);
    });
}

// A controller held by handle: the same layer operations as the component's,
// on the controller the handle names.
template <class R, class Body>
R OnController(const NodeHandle* handle, R fallback, Body&& body) {
    return Script_CallWithErrorPair([&](ScriptError* error) -> R {
        const NodeHandle h = handle != nullptr ? *handle : kNullNodeHandle;
        if (!VersionedHandle_Check(&h, error)) return fallback;
        // The acquire load makes whatever was written before a matching release store of the
        // target visible to the code that uses the controller. The pointer is read once, so the
        // null test and the body see the same value.
        auto* controller = static_cast<AnimationController*>(h.entry->target.load(std::memory_order_acquire));
        return controller != nullptr ? body(controller) : fallback;
    });
}
float ControllerHandle_GetLayerWeight(const NodeHandle* handle, int32_t layer) {
    // The fallback is the default layer weight rather than zero, so a handle whose controller is
    // gone reads as that default.
    return OnController(handle, kDefaultLayerWeight,
                        [&](AnimationController* c) { return Controller_LayerWeight(c, layer); });
}
void ControllerHandle_SetLayerWeight(const NodeHandle* handle, int32_t layer, float weight) {
    // The store's bool result is dropped: a layer the controller does not accept is not reported
    // to the script.
    OnController(handle, false, [&](AnimationController* c) { return Controller_StoreLayerWeight(c, layer, weight); });
}
template <bool Next>
void StateInfo(const NodeHandle* handle, int32_t layer, LayerStateInfo* out) {
    // The body fills out itself, so out is not written when there is no controller. Next picks the
    // next state over the current one at compile time.
    OnController(handle, 0, [&](AnimationController* c) {
        Controller_StateInfo(c, layer, Next, out);
        return 0;
    });
}
void ControllerHandle_GetTransitionInfo(const NodeHandle* handle, int32_t layer, LayerTransitionInfo* out) {
    OnController(handle, 0, [&](AnimationController* c) {
        Controller_TransitionInfo(c, layer, out);
        return 0;
    });
}
int32_t ControllerHandle_GetTransitionFlag(const NodeHandle* handle, int32_t layer, uint8_t next) {
    return OnController(handle, 0, [&](AnimationController* c) {
        // The byte is normalised to a bool before it selects between the current and next state.
        return Controller_TransitionFlag(c, layer, Script_BoolArgument(next));
    });
}

// The clip lists of a handle's controller, as the component forms give them.
ScriptObject* HandleClipInfo(const NodeHandle* handle, int32_t layer, bool next) {
    // Looked up before the list is made, so a missing class is raised with nothing to free.
    ScriptClass* klass = ClipInfo_Class();
    LabeledArray<ClipInfoRecord> clips;
    LabeledArray_Init(clips, kBindingTempLabel);
    // The error is held locally instead of through Script_CallWithErrorPair because the clip list
    // has to be freed before anything is raised.
    ScriptError error{};
    const NodeHandle h = handle != nullptr ? *handle : kNullNodeHandle;
    ScriptObject* array = nullptr;
    // A valid handle whose controller is null still converts the empty list, so the script gets an
    // empty array. A bad handle skips the conversion and leaves the array null for the raise
    // below.
    if (VersionedHandle_Check(&h, &error)) {
        if (auto* controller = static_cast<AnimationController*>(h.entry->target.load(std::memory_order_acquire)))
            Controller_ClipInfos(controller, layer, next, &clips);
        ScriptSlot_Store(&array, ClipInfos_ToManaged(klass, clips));
    }
    LabeledArray_FreeAndReset(clips);
    // Kept after the free, since raising leaves the function and the list would otherwise not be
    // released. With no error pending the array is returned.
    Script_RaiseIfPending(error);
    return array;
}
ScriptObject* ControllerHandle_GetCurrentClipInfo(const NodeHandle* handle, int32_t layer) {
    return HandleClipInfo(handle, layer, false);
}
ScriptObject* ControllerHandle_GetNextClipInfo(const NodeHandle* handle, int32_t layer) {
    return HandleClipInfo(handle, layer, true);
}
ScriptObject* ControllerHandle_GetClipInfo(const NodeHandle* handle, int32_t layer, uint8_t next) {
    return HandleClipInfo(handle, layer, Script_BoolArgument(next));
}

// Kind is fixed per table entry, giving one entry point each for mixer, clip and layer mixer
// children. The handle passed in is the parent's.
template <GraphNodeKind Kind>
bool CreateChild(const NodeHandle* parent, NodeHandle* out) {
    return OnNode(parent, false, [&](GraphNode* node) {
        NodeHandle child{};
        const bool made = orrery::Node_CreateChild(node, Kind, &child);
        // Written whether or not a child was made, unlike in the owner queries. The local starts
        // zeroed, so the returned bool, not the handle, tells the script if there is a child.
        if (out != nullptr) *out = child;
        return made;
    });
}

}  // namespace
}  // namespace script

namespace {

using script::GetFlag;
using script::GetMixFlag;
using script::SetFlag;
using script::SetMixFlag;

// Template instantiations are given their script names by hand, because one template serves
// several entries. Each string has to agree with the member or index beside it, since nothing
// checks that a getter and its setter name the same field.
const BindingEntry kBindings[] = {
    Binding("Node_GetFlagA", &GetFlag<&GraphNode::flagA>),
    Binding("Node_SetFlagA", &SetFlag<&GraphNode::flagA>),
    Binding("Node_GetFlagB", &GetFlag<&GraphNode::flagB>),
    Binding("Node_SetFlagB", &SetFlag<&GraphNode::flagB>),
    Binding("Node_GetFlagC", &GetFlag<&GraphNode::flagC>),
    Binding("Node_SetFlagC", &SetFlag<&GraphNode::flagC>),
    Binding("Node_GetFlagD", &GetFlag<&GraphNode::flagD>),
    Binding("Node_SetFlagD", &SetFlag<&GraphNode::flagD>),
    Binding("Node_GetFlagE", &GetFlag<&GraphNode::flagE>),
    Binding("Node_SetFlagE", &SetFlag<&GraphNode::flagE>),
    Binding("Node_GetMixFlag0", &GetMixFlag<0>),
    Binding("Node_SetMixFlag0", &SetMixFlag<0>),
    Binding("Node_GetMixFlag1", &GetMixFlag<1>),
    Binding("Node_SetMixFlag1", &SetMixFlag<1>),
    Binding("Node_GetMixFlag2", &GetMixFlag<2>),
    Binding("Node_SetMixFlag2", &SetMixFlag<2>),
    Binding("Node_GetMixFlag3", &GetMixFlag<3>),
    Binding("Node_SetMixFlag3", &SetMixFlag<3>),
    Binding("Node_GetMixFlag4", &GetMixFlag<4>),
    Binding("Node_SetMixFlag4", &SetMixFlag<4>),
    ORRERY_SCRIPT_ENTRY(Node_GetWeightF),
    ORRERY_SCRIPT_ENTRY(Node_SetWeightF),
    ORRERY_SCRIPT_ENTRY(Node_GetSlotEnabled),
    ORRERY_SCRIPT_ENTRY(Node_SetSlotEnabled),
    ORRERY_SCRIPT_ENTRY(Node_GetPosition),
    ORRERY_SCRIPT_ENTRY(Node_SetPosition),
    ORRERY_SCRIPT_ENTRY(Node_GetRotation),
    ORRERY_SCRIPT_ENTRY(Node_SetRotation),
    ORRERY_SCRIPT_ENTRY(Node_SetModes),
    ORRERY_SCRIPT_ENTRY(Node_CountConnectedInputs),
    ORRERY_SCRIPT_ENTRY(Node_GetConnectedInput),
    Binding("Node_CreateMixerChild", &script::CreateChild<GraphNodeKind::Mixer>),
    Binding("Node_CreateClipChild", &script::CreateChild<GraphNodeKind::Clip>),
    Binding("Node_CreateLayerMixerChild", &script::CreateChild<GraphNodeKind::LayerMixer>),
    Binding("Source_GetValueA", &script::GetSourceValue<&GraphSource::valueA>),
    Binding("Source_SetValueA", &script::SetSourceValue<&GraphSource::valueA>),
    Binding("Source_GetValueB", &script::GetSourceValue<&GraphSource::valueB>),
    Binding("Source_SetValueB", &script::SetSourceValue<&GraphSource::valueB>),
    ORRERY_SCRIPT_ENTRY(Node_GetSource),
    ORRERY_SCRIPT_ENTRY(Node_GetReferencedObject),
    ORRERY_SCRIPT_ENTRY(Node_GetBoundAsset),
    ORRERY_SCRIPT_ENTRY(Node_SetSource),
    Binding("Node_SetReferencedObject", &script::SetObject<&orrery::Node_SetReferencedObject, false>),
    Binding("Node_SetSourceObject", &script::SetObject<&orrery::Node_SetSourceObject, true>),
    ORRERY_SCRIPT_ENTRY(Node_GetOwnerHandle),
    ORRERY_SCRIPT_ENTRY(Node_GetOwnerSourceHandle),
    ORRERY_SCRIPT_ENTRY(GraphNode_SetDone),
    ORRERY_SCRIPT_ENTRY(GraphNode_SetCallback),
    ORRERY_SCRIPT_ENTRY(GraphNode_GetDataCount),
    ORRERY_SCRIPT_ENTRY(GraphNode_SetBoundAsset),
    ORRERY_SCRIPT_ENTRY(GraphNode_GetName),
    ORRERY_SCRIPT_ENTRY(GraphNode_GetKindName),
    ORRERY_SCRIPT_ENTRY(GraphNode_SetName),
    Binding("GraphNode_Play", &script::PlainCall<&GraphNodeHooks::play>),
    Binding("GraphNode_Pause", &script::PlainCall<&GraphNodeHooks::pause>),
    Binding("GraphNode_Prepare", &script::PlainCall<&GraphNodeHooks::prepare>),
    Binding("GraphNode_Destroy", &script::PlainCall<&GraphNodeHooks::destroy>),
    ORRERY_SCRIPT_ENTRY(ControllerHandle_GetLayerWeight),
    ORRERY_SCRIPT_ENTRY(ControllerHandle_SetLayerWeight),
    Binding("ControllerHandle_GetStateInfo", &script::StateInfo<false>),
    Binding("ControllerHandle_GetNextStateInfo", &script::StateInfo<true>),
    ORRERY_SCRIPT_ENTRY(ControllerHandle_GetTransitionInfo),
    ORRERY_SCRIPT_ENTRY(ControllerHandle_GetTransitionFlag),
    ORRERY_SCRIPT_ENTRY(ControllerHandle_GetCurrentClipInfo),
    ORRERY_SCRIPT_ENTRY(ControllerHandle_GetNextClipInfo),
    ORRERY_SCRIPT_ENTRY(ControllerHandle_GetClipInfo),
};

}  // namespace

// Gives out the same static table that GraphNodeBindings_Register registers, so a new entry point
// needs adding in one place only.
BindingTable GraphNodeBindings_Table() { return kBindings; }

void GraphNodeBindings_Register() { BindingTable_Register(kBindings); }

}  // namespace orrery
