#include "library/startup.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>

#include "animation/animation_module.h"
#include "audio/audio_context.h"
#include "audio/audio_module.h"
#include "audio/memory_audio_backend.h"
#include "components/components_module.h"
#include "components/capture_components.h"
#include "components/embedded_interface.h"
#include "components/grid/grid_data.h"
#include "components/light_component.h"
#include "components/light_registry.h"
#include "components/module_companion_component.h"
#include "components/multi_module_component.h"
#include "display/display_module.h"
#include "services/hooks/hook_registry.h"
#include "nodes/nodes_module.h"
#include "components/properties/pass_manager.h"
#include "objects/entities/component.h"
#include "objects/entities/renderer_component.h"
#include "objects/identity/change_notification.h"
#include "objects/identity/engine_object.h"
#include "scripting/script_methods.h"
#include "bindings/objects/object_value_registry.h"
#include "scripting/component_lookup.h"
#include "core/allocation_tracking.h"
#include "core/strings/ref_string.h"
#include "gfx/textures/builtin_textures.h"
#include "gfx/commands/submesh_draw.h"
#include "gfx/device/recording_device.h"
#include "gfx/readback_request_list.h"
#include "gfx/gfx_module.h"
#include "image/image_module.h"
#include "library/binding_folders.h"
#include "library/export_table.h"
#include "library/frame_loop.h"
#include "math/draw_order_group_handlers.h"
#include "math/math_module.h"
#include "math/transform_component.h"
#include "navigation/nav_scene_queries.h"
#include "navigation/navigation_module.h"
#include "net/net_module.h"
#include "net/result_loader.h"
#include "nodes/nodes_module.h"
#include "display/display_module.h"
#include "objects/types/class_declaration.h"
#include "objects/types/class_registry.h"
#include "objects/entities/draw_order_group.h"
#include "objects/named_containers/named_container.h"
#include "objects/native_call_table.h"
#include "objects/objects_module.h"
#include "objects/scenes/scene_data_registry.h"
#include "physics2d/physics2d_module.h"
#include "render/camera/camera.h"
#include "render/render_module.h"
#include "render/lighting/global_render_settings.h"
#include "render/lighting/lighting_module.h"
#include "render/probes/environment_probe.h"
#include "render/passes/passes_module.h"
#include "render/textures/textures_module.h"
#include "scripting/binding_table.h"
#include "scripting/marshal_test/marshal_test_registration.h"
#include "scripting/named_string_table.h"
#include "scripting/native_object_wrapper.h"
#include "scripting/script_runtime_api.h"
#include "scripting/scripting_module.h"
#include "serialize/transfer/class_transfer_table.h"
#include "serialize/json/serialize_json_module.h"
#include "serialize/serialize_module.h"
#include "simulation/external/external_simulation_standin.h"
#include "simulation/simulation_module.h"
#include "text/text_module.h"
#include "services/logging/log_report.h"
#include "services/names/entry_points.h"

namespace orrery {
namespace {

// The host's choices for the current start-up; all zero: the defaults.
OrreryConfiguration g_configuration{};

bool StartEntryPoints() { return true; }
void StopEntryPoints() { EntryPoints_Clear(); }

bool StartInternedStrings() {
    InternedStringTable_Create();
    return true;
}
void StopInternedStrings() { InternedStringTable_Destroy(); }

// Each module's hooks and registries, bottom-up; shutdown clears them top-down.
bool StartObjectsModule() {
    Objects_Install();
    return true;
}
bool StartSerializeModule() {
    Serialize_Install();
    return true;
}
bool StartSerializeJsonModule() {
    SerializeJson_Install();
    return true;
}
// Every module's install step has registered its classes; the registry now
// numbers them once, and the class ranges the modules test components
// against are taken from the numbered records. Shutdown takes the numbering
// back, so the records read as before start-up.
ClassIndexRange RangeOf(const ClassRecord* record) { return {record->classIndex, record->descendantCount}; }

// A class with settings but no transfer would come out of every copy, save
// and JSON text at its defaults without a word: each class says it is
// stored (and has its transfer) or that it holds none. Every class that
// does neither is named before start-up stops.
bool EveryClassDeclaresItsSettings(const RuntimeTypeRegistry* registry) {
    bool declared = true;
    for (const auto& bucket : registry->idMap) {
        const ClassRecord* record = bucket.value;
        const char* fault = nullptr;
        if (ClassRecord_IsStored(record) && ClassTransferTable_Find(record) == nullptr)
            fault = "' is declared stored but has no transfer entries";
        else if (!ClassRecord_IsStored(record) && !ClassRecord_HoldsNoSettings(record))
            fault = "' is declared neither stored nor without settings";
        if (fault == nullptr) continue;
        const std::string text = std::string("Engine class '") + record->name + fault;
        LogReport_Simple(text.c_str(), __FILE__, __LINE__);
        declared = false;
    }
    return declared;
}

bool StartEngineClasses() {
    RuntimeTypeRegistry* registry = RuntimeTypeRegistry_Get();
    if (registry == nullptr || !EveryClassDeclaresItsSettings(registry)) return false;
    RuntimeTypeRegistry_AssignClassIndices(registry);
    Object_RenumberLiveInstances();
    TransformClassRange = RangeOf(TransformComponent_Class());
    // Renderers implement the draw-order groups' renderable interface, and
    // are the component the probe records, a probe grid volume's bounds walk
    // and the bindings' second family look for; every component's changes go to the change listeners.
    g_renderableClassRange = RangeOf(RendererComponent_Class());
    g_fixedComponentClassRange = RangeOf(RendererComponent_Class());
    g_componentFamilyB = RangeOf(RendererComponent_Class());
    ChangeTrackedClassRange = RangeOf(Component_Class());
    g_lightComponentClassRange = RangeOf(LightComponent_Class());
    g_multiModuleClassRange = RangeOf(MultiModuleComponent_Class());
    g_moduleCompanionClassRange = RangeOf(ModuleCompanionComponent_Class());
    g_embeddedInterfaceClassRange = RangeOf(EmbeddedInterfaceComponent_Class());
    g_objectRefTargetClassRange = RangeOf(Component_Class());
    g_resultClassRange = RangeOf(ResultObject_Class());
    // A scene's anchor is its render settings (the scene-wide settings that
    // name its lighting data); its secondary object, its navigation settings.
    // An additive load merges its lights and its environment probes, and an
    // unload hands the lights still live to the settings and the probes to
    // the environment listener.
    g_sceneDataClasses.anchor = RangeOf(GlobalRenderSettings_Class());
    g_sceneDataClasses.secondary = RangeOf(NavigationSettings_Class());
    g_sceneDataClasses.collectFirst = RangeOf(LightComponent_Class());
    g_sceneDataClasses.collectSecond = RangeOf(EnvironmentProbe_Class());
    g_sceneDataClasses.unloadSetFirst = LightComponent_Class();
    g_sceneDataClasses.unloadSetSecond = EnvironmentProbe_Class();
    return true;
}
void StopEngineClasses() {
    for (ClassIndexRange* range :
         {&TransformClassRange, &g_renderableClassRange, &g_fixedComponentClassRange, &g_componentFamilyB,
          &ChangeTrackedClassRange, &g_lightComponentClassRange, &g_multiModuleClassRange,
          &g_moduleCompanionClassRange, &g_embeddedInterfaceClassRange, &g_objectRefTargetClassRange,
          &g_resultClassRange})
        *range = {0, 0};
    g_sceneDataClasses = SceneDataClassRanges{};
    if (RuntimeTypeRegistry* registry = RuntimeTypeRegistry_Get()) {
        for (auto& bucket : registry->idMap) {
            bucket.value->classIndex = kClassIndexUnassigned;
            bucket.value->descendantCount = 0;
        }
        registry->table->classCount = 0;
    }
    auto* root = const_cast<ClassRecord*>(RootClassDescriptor_Get());
    root->classIndex = 0;
    root->descendantCount = 1;
}

bool StartMathModule() {
    Math_Install();
    return true;
}

// Draw-order groups follow the transform changes of their entities.
bool StartDrawOrderHandlers() {
    DrawOrderGroup_RegisterChangeHandlers();
    return true;
}

// From here on the export table's lookup also answers from the native
// function table. No runtime takes the built-in forwarder's calls yet.
bool StartNativeCallTable() {
    if (NativeCallTable_Get() == nullptr) return false;
    NativeCallForward_InstallHooks({});
    return true;
}
void StopNativeCallTable() {
    NativeCallTable_Shutdown();
    NativeCallForward_UninstallHooks();
}

// The binding folders' hooks into the engine modules.
bool StartBindingModules() {
    for (const BindingFolder& folder : Library_BindingFolders())
        if (folder.install != nullptr) folder.install();
    return true;
}
void StopBindingModules() {
    const std::span<const BindingFolder> folders = Library_BindingFolders();
    for (auto folder = folders.rbegin(); folder != folders.rend(); ++folder)
        if (folder->uninstall != nullptr) folder->uninstall();
}

// Every registered binding reaches, in this order, the entry-point map the
// export table answers from and the native function table.
bool StartBindingHooks() {
    BindingHookList_Append(&EntryPoints_RecordBinding);
    BindingHookList_Append(&NativeCall_Register);
    return true;
}
void StopBindingHooks() {
    BindingHookList_Clear();
    BindingTable_ForgetRegistered();
}

// Every binding table, in one fixed order: the marshalling self-test's, the
// named strings', then each binding folder's; their names leave with the
// entry-point table and the native function table.
bool StartBindingTables() {
    MarshalTest_RegisterBindings();
    BindingRegistration_Init();
    for (const BindingFolder& folder : Library_BindingFolders()) folder.registerTables();
    return true;
}
void StopBindingTables() {}

// The global pass manager, once the engine classes are numbered; gone
// before they are forgotten.
bool StartPassManager() {
    PassManager_CreateGlobal();
    return true;
}

// The engine draws through the host's device when it gave one, else through
// the in-memory device. It is set up once the graphics module is installed,
// so the set-up creates the built-in textures on it; it goes before the
// graphics module does.
RecordingGraphicsDevice* g_startupDevice = nullptr;
GraphicsDevice* g_activeDevice = nullptr;
bool StartGraphicsDevice() {
    g_activeDevice = static_cast<GraphicsDevice*>(g_configuration.graphicsDevice);
    if (g_activeDevice == nullptr) {
        if (g_startupDevice == nullptr) {
            RecordingDeviceConfig configuration;
            configuration.keptFrames = kRecordingDeviceShippedKeptFrames;
            g_startupDevice = new RecordingGraphicsDevice(configuration);
        }
        g_activeDevice = g_startupDevice;
    }
    GraphicsDevice_Setup(g_activeDevice);
    return true;
}
void StopGraphicsDevice() {
    // Readbacks still in flight finish on the device before it goes.
    ReadbackRequestList_Shutdown();
    if (g_activeDevice != nullptr) BuiltinTextures_ReleaseDeviceTextures(g_activeDevice);
    if (g_activeDevice != nullptr && GetGraphicsDevice() == g_activeDevice) GraphicsDevice_Setup(nullptr);
    g_activeDevice = nullptr;
    delete g_startupDevice;
    g_startupDevice = nullptr;
}

// The host's log sink sees everything from the first step to the last.
LogHandlerSlot g_replacedLogHandler{};
bool g_logSinkInstalled = false;
void ForwardLogReport(const LogRecord& record, void* user) {
    const auto* configuration = static_cast<const OrreryConfiguration*>(user);
    configuration->logSink(configuration->logContext, record.kind, record.message, record.file, record.line);
}
bool StartLogSink() {
    if (g_configuration.logSink == nullptr) return true;
    g_replacedLogHandler = LogReport_SetHandler(&ForwardLogReport, &g_configuration);
    g_logSinkInstalled = true;
    return true;
}
void StopLogSink() {
    if (!g_logSinkInstalled) return;
    LogReport_SetHandler(g_replacedLogHandler.handler, g_replacedLogHandler.user);
    g_replacedLogHandler = {};
    g_logSinkInstalled = false;
}

// A host's own managed runtime is installed once every table is registered,
// and every entry point is bound with it at once.
bool g_hostRuntimeInstalled = false;
bool StartHostScriptRuntime() {
    if (g_configuration.scriptRuntime == nullptr) return true;
    g_scriptRuntime = *static_cast<const ScriptRuntimeApi*>(g_configuration.scriptRuntime);
    GcWriteBarrier = reinterpret_cast<GcWriteBarrierFn>(g_configuration.scriptWriteBarrier);
    g_hostRuntimeInstalled = true;
    BindingTable_AttachRuntime();
    ScriptMethods_Resolve();
    return true;
}
void StopHostScriptRuntime() {
    if (!g_hostRuntimeInstalled) return;
    ScriptMethods_Clear();
    ObjectValueRegistry_Clear();
    g_scriptRuntime = ScriptRuntimeApi{};
    WrapperClassMemo_Forget();
    GcWriteBarrier = nullptr;
    g_hostRuntimeInstalled = false;
}

// The simulation side answers through the in-memory stand-in unless a host
// installed its own simulation first; shutdown takes the stand-in back
// before the simulation module clears the hooks.
ExternalSimStandIn* g_startupSimulation = nullptr;
bool StartSimulationStandIn() {
    if (ExternalDispatchFn.Installed() || g_startupSimulation != nullptr) return true;
    ExternalSimStandIn_InstallHooks();
    g_startupSimulation = new ExternalSimStandIn();
    return true;
}
void StopSimulationStandIn() {
    delete g_startupSimulation;
    g_startupSimulation = nullptr;
}

// Audio plays through the in-memory back end: this build has no sound
// device. It is attached once the audio module has put its context in place
// and taken back before the module goes. A back end that fails to start
// leaves the context without a system, which every audio operation answers
// with its neutral result; start-up goes on.
MemoryAudioBackend* g_startupAudioBackend = nullptr;
bool StartAudioBackend() {
    if (g_startupAudioBackend == nullptr) g_startupAudioBackend = new MemoryAudioBackend();
    AudioContext_AttachBackend(AudioContext_Get(), g_startupAudioBackend);
    return true;
}
void StopAudioBackend() {
    if (AudioContext* context = AudioContext_Get()) AudioContext_AttachBackend(context, nullptr);
    delete g_startupAudioBackend;
    g_startupAudioBackend = nullptr;
}

bool StartAllocationTracking() {
    AllocationTracking_CreateTable();
    return true;
}

// The host's hooks go in once every module has installed its own, so they
// replace the stand-ins' and fill what the library leaves to a host.
bool StartHostHooks() {
    if (g_configuration.hooks == nullptr) return true;
    for (size_t i = 0; i < g_configuration.hookCount; ++i) {
        const OrreryHook& hook = g_configuration.hooks[i];
        const char* boundary = hook.boundary != nullptr ? hook.boundary : "";
        const char* field = hook.field != nullptr ? hook.field : "";
        const char* refusal = nullptr;
        switch (HookRegistry_SetHostField(boundary, field, hook.value)) {
            case HostHookResult::kSet: continue;
            case HostHookResult::kUnknownBoundary: refusal = "there is no hook boundary of that name"; break;
            case HostHookResult::kUnknownField: refusal = "the boundary has no field of that name"; break;
            case HostHookResult::kNotReplaceable: refusal = "the library implements it itself"; break;
        }
        char message[320];
        std::snprintf(message, sizeof message, "The host's hook %.100s.%.100s is refused: %s.", boundary, field,
                      refusal);
        LogReport_OfKind(message, __FILE__, __LINE__, kLogKindError, 0);
        return false;
    }
    return true;
}

constexpr StartupStep kSteps[] = {
    {"log sink", &StartLogSink, &StopLogSink},
    {"entry points", &StartEntryPoints, &StopEntryPoints},
    {"interned strings", &StartInternedStrings, &StopInternedStrings},
    {"allocation tracking", &StartAllocationTracking, &AllocationTracking_DestroyTable},
    {"objects module", &StartObjectsModule, &Objects_Uninstall},
    {"serialize module", &StartSerializeModule, &Serialize_Uninstall},
    {"serialize JSON module", &StartSerializeJsonModule, &SerializeJson_Uninstall},
    {"math module", &StartMathModule, &Math_Uninstall},
    {"draw-order change handlers", &StartDrawOrderHandlers, &DrawOrderGroup_UnregisterChangeHandlers},
    {"frame clock", &FrameClock_Start, &FrameClock_Stop},
    {"native function table", &StartNativeCallTable, &StopNativeCallTable},
    {"scripting module", &Scripting_Install, &Scripting_Uninstall},
    {"image module", &Image_Install, &Image_Uninstall},
    {"gfx module", &Gfx_Install, &Gfx_Uninstall},
    {"graphics device", &StartGraphicsDevice, &StopGraphicsDevice},
    {"render module", &Render_Install, &Render_Uninstall},
    {"render lighting module", &Lighting_Install, &Lighting_Uninstall},
    {"render passes module", &Passes_Install, &Passes_Uninstall},
    {"render textures module", &Textures_Install, &Textures_Uninstall},
    {"components module", &Components_Install, &Components_Uninstall},
    {"physics2d module", &Physics2D_Install, &Physics2D_Uninstall},
    {"navigation module", &Navigation_Install, &Navigation_Uninstall},
    {"simulation module", &Simulation_Install, &Simulation_Uninstall},
    {"animation module", &Animation_Install, &Animation_Uninstall},
    {"net module", &Net_Install, &Net_Uninstall},
    {"audio module", &Audio_Install, &Audio_Uninstall},
    {"audio back end", &StartAudioBackend, &StopAudioBackend},
    {"text module", &Text_Install, &Text_Uninstall},
    {"nodes module", &Nodes_Install, &Nodes_Uninstall},
    {"display module", &Display_Install, &Display_Uninstall},
    {"engine classes", &StartEngineClasses, &StopEngineClasses},
    {"pass manager", &StartPassManager, &PassManager_DestroyGlobal},
    {"external simulation", &StartSimulationStandIn, &StopSimulationStandIn},
    {"binding modules", &StartBindingModules, &StopBindingModules},
    {"binding hooks", &StartBindingHooks, &StopBindingHooks},
    {"binding tables", &StartBindingTables, &StopBindingTables},
    {"host hooks", &StartHostHooks, nullptr},
    {"host script runtime", &StartHostScriptRuntime, &StopHostScriptRuntime},
};

}  // namespace

RecordingGraphicsDevice* Library_RecordingDevice() {
    return g_activeDevice != nullptr && g_activeDevice == g_startupDevice ? g_startupDevice : nullptr;
}

std::span<const StartupStep> Library_StartupSteps() { return kSteps; }

void Library_SetConfiguration(const OrreryConfiguration* configuration) {
    g_configuration = OrreryConfiguration{};
    if (configuration == nullptr) return;
    // Fields past the host's size are the defaults a smaller table means.
    const size_t bytes = std::min<size_t>(configuration->size, sizeof(OrreryConfiguration));
    std::memcpy(&g_configuration, configuration, bytes);
    g_configuration.size = sizeof(OrreryConfiguration);
}

bool Library_HostScriptRuntimeConfigured() { return g_configuration.scriptRuntime != nullptr; }

}  // namespace orrery
