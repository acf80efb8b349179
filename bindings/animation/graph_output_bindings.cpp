#include "bindings/animation/graph_output_bindings.h"

#include "bindings/animation/playback_graph_bindings.h"
#include "scripting/entry_point_shapes.h"
#include "scripting/native_object_wrapper.h"

namespace orrery {

using playback::GraphOutput;
using playback::PlaybackNode;

namespace {

constexpr char kSourceNodeMessage[] =
    "The source node handle is not valid: pass a live node of the graph, or the null node handle.";

template <class R, class Body>
R WithOutput(const NodeHandle* handle, R fallback, Body&& body) {
    return PlaybackScript_With<&GraphOutput_CheckHandle>(handle, fallback, std::forward<Body>(body));
}
template <class Body>
void WithOutput(const NodeHandle* handle, Body&& body) {
    PlaybackScript_With<&GraphOutput_CheckHandle>(handle, std::forward<Body>(body));
}

// The engine object a managed object wraps, or null for one of another class.
EngineObject* WrappedEngineObject(ScriptObject* object) {
    if (object == nullptr || ScriptBuiltinClasses == nullptr || ScriptBuiltinClasses->engineObjectClass == nullptr)
        return nullptr;
    ScriptClass* klass = g_scriptRuntime.ScriptRuntime_ObjectClass(object);
    if (klass == nullptr || !g_scriptRuntime.ScriptRuntime_ClassIsSubclassOf(klass, ScriptBuiltinClasses->engineObjectClass))
        return nullptr;
    return ManagedToNativeObject(object);
}

}  // namespace

namespace script {
namespace {

bool GraphOutputHandle_IsNull(const NodeHandle* handle) {
    return handle == nullptr ||
           (handle->entry == kNullOutputHandle.entry && handle->version == kNullOutputHandle.version);
}

ScriptObject* GraphOutput_GetTypeName(const NodeHandle* handle) {
    return WithOutput(handle, static_cast<ScriptObject*>(nullptr), [](GraphOutput* output, ScriptError*) {
        const char* text = output->TypeName();
        return text != nullptr ? ScriptRuntimeApi_NewStringCStr(text) : nullptr;
    });
}

ScriptObject* GraphOutput_GetTarget(const NodeHandle* handle) {
    const int32_t id = WithOutput(handle, 0, [](GraphOutput* output, ScriptError*) { return output->targetId; });
    return Script_ObjectFromId(id);
}

void GraphOutput_SetTarget(const NodeHandle* handle, EngineObject* object) {
    WithOutput(handle, [object](GraphOutput* output, ScriptError*) {
        output->targetId = object != nullptr ? object->instanceId : 0;
    });
}

ScriptObject* GraphOutput_GetUserObject(const NodeHandle* handle) {
    EngineObject* wrapped = WithOutput(handle, static_cast<EngineObject*>(nullptr), [](GraphOutput* output, ScriptError*) {
        return WrappedEngineObject(playback::PlaybackRef_Resolve(output->userRef));
    });
    return wrapped != nullptr ? ObjectResult(wrapped) : nullptr;
}

void GraphOutput_SetUserObject(const NodeHandle* handle, ScriptObject* object) {
    ScriptObject* held = nullptr;
    ScriptText_HoldReference(&held, object);
    WithOutput(handle, [&held](GraphOutput* output, ScriptError*) { playback::GraphOutput_SetUserObject(output, held); });
}

void GraphOutput_GetSourceNode(const NodeHandle* handle, NodeHandle* out) {
    PlaybackScript_WithResult<&GraphOutput_CheckHandle>(handle, out, kNullNodeHandle, [](GraphOutput* output) {
        auto* node = static_cast<PlaybackNode*>(
            playback::HandleNode_Target(output->source, playback::PlaybackObjectKind::Node));
        if (node == nullptr || (node->flags & playback::kNodeProtected) != 0) return kNullNodeHandle;
        return playback::HandleNode_Ensure(node);
    });
}

void GraphOutput_SetSourceNode(const NodeHandle* handle, const NodeHandle* node) {
    WithOutput(handle, [node](GraphOutput* output, ScriptError* error) {
        if (node == nullptr || (node->entry == kNullNodeHandle.entry && node->version == kNullNodeHandle.version)) {
            output->SetSourceNode(nullptr);
            return;
        }
        auto* source = static_cast<PlaybackNode*>(playback::HandleNode_Target(*node, playback::PlaybackObjectKind::Node));
        if (source == nullptr) {
            Script_MakeArgumentError(error, "%s", kSourceNodeMessage);
            return;
        }
        output->SetSourceNode(source);
    });
}

uint32_t GraphOutput_GetPort(const NodeHandle* handle) {
    return WithOutput(handle, 0xFFFFFFFFu, [](GraphOutput* output, ScriptError*) { return output->port; });
}

float GraphOutput_GetWeight(const NodeHandle* handle) {
    return WithOutput(handle, 0.0f, [](GraphOutput* output, ScriptError*) { return output->weight; });
}

void GraphOutput_SetWeight(const NodeHandle* handle, float weight) {
    WithOutput(handle, [weight](GraphOutput* output, ScriptError*) { output->weight = weight; });
}

void GraphOutput_PushNotification(const NodeHandle* handle, const NodeHandle* node, ScriptObject* a, ScriptObject* b) {
    ScriptObject* heldA = nullptr;
    ScriptObject* heldB = nullptr;
    ScriptText_HoldReference(&heldA, a);
    ScriptText_HoldReference(&heldB, b);
    WithOutput(handle, [&](GraphOutput* output, ScriptError*) {
        const NodeHandle from = node != nullptr ? NodeHandle{node->entry, node->version} : kNullNodeHandle;
        playback::GraphOutput_PushNotification(output, from, heldA, heldB);
    });
}

ScriptObject* GraphOutput_GetReceivers(const NodeHandle* handle) {
    return Script_CallWithErrorPair([handle](ScriptError* error) -> ScriptObject* {
        GraphOutput* output = GraphOutput_CheckHandle(handle, error);
        if (output == nullptr) return nullptr;
        ScriptClass* element = ScriptBuiltinClasses != nullptr ? ScriptBuiltinClasses->objectClass : nullptr;
        const auto n = static_cast<uint32_t>(output->receivers.size());
        ScriptObject* array = nullptr;
        ScriptSlot_Store(&array, ScriptRuntimeApi_NewArray(ScriptRuntimeApi_CurrentContext(), element, n));
        if (array == nullptr) return nullptr;
        // Nothing allocates from here on: the receivers' objects stay where they are.
        auto* slots = reinterpret_cast<ScriptObject**>(ScriptArray_Data(array));
        for (uint32_t i = 0; i < n; ++i) ScriptSlot_Store(&slots[i], playback::PlaybackRef_Resolve(output->receivers[i]));
        return array;
    });
}

void GraphOutput_AddReceiver(const NodeHandle* handle, ScriptObject* object) {
    ScriptObject* held = nullptr;
    ScriptText_HoldReference(&held, object);
    WithOutput(handle, [&held](GraphOutput* output, ScriptError*) { playback::GraphOutput_AddReceiverObject(output, held); });
}

void GraphOutput_RemoveReceiver(const NodeHandle* handle, ScriptObject* object) {
    ScriptObject* held = nullptr;
    ScriptText_HoldReference(&held, object);
    WithOutput(handle, [&held](GraphOutput* output, ScriptError*) { playback::GraphOutput_RemoveReceiverObject(output, held); });
}

}  // namespace
}  // namespace script

namespace {

const BindingEntry kBindings[] = {
    ORRERY_SCRIPT_ENTRY(GraphOutputHandle_IsNull),
    ORRERY_SCRIPT_ENTRY(GraphOutput_GetTypeName),
    ORRERY_SCRIPT_ENTRY(GraphOutput_GetTarget),
    ORRERY_SCRIPT_ENTRY(GraphOutput_SetTarget),
    ORRERY_SCRIPT_ENTRY(GraphOutput_GetUserObject),
    ORRERY_SCRIPT_ENTRY(GraphOutput_SetUserObject),
    ORRERY_SCRIPT_ENTRY(GraphOutput_GetSourceNode),
    ORRERY_SCRIPT_ENTRY(GraphOutput_SetSourceNode),
    ORRERY_SCRIPT_ENTRY(GraphOutput_GetPort),
    ORRERY_SCRIPT_ENTRY(GraphOutput_GetWeight),
    ORRERY_SCRIPT_ENTRY(GraphOutput_SetWeight),
    ORRERY_SCRIPT_ENTRY(GraphOutput_PushNotification),
    ORRERY_SCRIPT_ENTRY(GraphOutput_GetReceivers),
    ORRERY_SCRIPT_ENTRY(GraphOutput_AddReceiver),
    ORRERY_SCRIPT_ENTRY(GraphOutput_RemoveReceiver),
};

}  // namespace

BindingTable GraphOutputBindings() { return kBindings; }

}  // namespace orrery
