#include "gfx/gfx_module.h"

#include "gfx/commands/submesh_draw.h"
#include "gfx/compute_program.h"
#include "gfx/compute_program_transfer.h"
#include "gfx/material.h"
#include "gfx/material_transfer.h"
#include "gfx/shader_resource.h"
#include "gfx/shader_transfer.h"
#include "gfx/mesh_like.h"
#include "gfx/device/shared_vertex_data.h"
#include "gfx/named_list_object.h"
#include "gfx/mesh_like_transfer.h"
#include "gfx/named_list_object_transfer.h"
#include "gfx/textures/texture_settings_transfers.h"
#include "serialize/transfer/class_transfer_table.h"
#include "serialize/engine_classes.h"

#include <cstring>
#include <iterator>
#include <string>

#include "objects/entities/renderer_component.h"
#include "objects/types/class_registry.h"

#include "gfx/commands/command_stream.h"
#include "gfx/commands/command_stream_forward.h"
#include "gfx/commands/indirect_draw.h"
#include "gfx/passes/blit_variants.h"
#include "gfx/passes/device_adjustment.h"
#include "gfx/passes/device_routines.h"
#include "gfx/passes/slot_record_pool.h"
#include "gfx/passes/mesh_record_draw.h"
#include "gfx/passes/temporary_target_pool.h"
#include "gfx/pooled_buffer_pool.h"
#include "gfx/registry/instantiation_request.h"
#include "gfx/registry/handle_registry.h"
#include "gfx/registry/handle_registry_dispatch.h"
#include "gfx/registry/profile_overrides.h"
#include "gfx/registry/settings_profile_table.h"
#include "gfx/registry/settings_profile_table_transfer.h"
#include "gfx/render_settings_asset.h"
#include "gfx/renderer_component_transfer.h"
#include "serialize/json/json_transfer.h"
#include "gfx/textures/texture_streaming.h"
#include "gfx/render_target_texture.h"
#include "gfx/resource_object.h"
#include "gfx/resource_view_registry.h"
#include "gfx/targets/render_target_surfaces.h"
#include "gfx/targets/cursor_image_cache.h"
#include "gfx/targets/render_target_transfer.h"
#include "gfx/targets/updatable_render_target.h"
#include "gfx/texture_base.h"
#include "gfx/textures/array_texture.h"
#include "gfx/textures/builtin_textures.h"
#include "gfx/textures/cube_array_texture.h"
#include "gfx/textures/stream_texture.h"
#include "gfx/textures/texture_class_c.h"
#include "gfx/textures/texture_transfer.h"
#include "gfx/textures/memory_profiler.h"
#include "gfx/textures/texture_load.h"
#include "objects/async/async_worker.h"
#include "objects/identity/object_lifetime.h"
#include "objects/types/class_registry.h"
#include "objects/trace_manager.h"

namespace orrery {

namespace {

// GPU samples of trace markers go to the device of the calling thread.
void BeginTraceSample(const TraceMarker* marker, int32_t mode) {
    if (GraphicsDevice* device = GetGraphicsDevice())
        device->BeginGpuSample(reinterpret_cast<uintptr_t>(marker), mode);
}
void EndTraceSample(const TraceMarker* marker) {
    if (GraphicsDevice* device = GetGraphicsDevice()) device->EndGpuSample(reinterpret_cast<uintptr_t>(marker));
}

// The built-in textures register with the device being set up, even when
// the calling thread has a device of its own.
void CreateBuiltinsOnDevice(GraphicsDevice* device) {
    GraphicsDevice* previous = SetThreadGraphicsDevice(device);
    BuiltinTextures_CreateAll();
    SetThreadGraphicsDevice(previous);
}

// A renderer's own instance of a slot object: a material becomes a copy
// that the renderer alone draws with; any other object is shared as it is.
EngineObject* MakeOwnSlotInstance(EngineObject* object) {
    if (!ClassIndex_IsDerivedFrom(Object_ClassIndex(object), Material_Class())) return object;
    const auto* source = static_cast<const Material*>(object);
    Material* copy = Material_CreateCopyOf(source, 0);
    const std::string name = std::string(source->GetName()) + " (Instance)";
    copy->SetName(name.c_str());
    return copy;
}

// A worker's pooled buffer is this pool's own handle.
static_assert(sizeof(GlobalPoolHandle) == sizeof(PooledBufferHandle));
void ReleaseWorkerBuffer(GlobalPoolHandle* handle) {
    PooledBufferHandle buffer;
    std::memcpy(&buffer, handle, sizeof(buffer));
    PooledBuffer_Release(PooledBufferPool_Global(), &buffer, 1);
}
}  // namespace

// The graphics module fills the device set-up hook (a device that is set up
// gets the built-in textures); textures, resource queries and render
// settings are called directly. It owns the texture-load
// pools and their read queue, and the table of objects that command lists
// keep alive, the recorders of the forwarded command-list operations and
// the hierarchy walks of asynchronous instantiation;
// uninstall also forgets the copy materials and built-in textures, empties
// the temporary pool, the pooled buffers and the queue of indirect draws,
// takes the handle registries' pipeline listener back and switches the
// memory profiler off.
std::span<const EngineClass> Gfx_Classes() {
    static const EngineClass kClasses[] = {
        {DirectDrawable_Class(), nullptr},
        {ScriptNotifiedRecord_Class(), nullptr},
        // The renderer base's record lies with the object model, its stored form here.
        {RendererComponent_Class(), ORRERY_STORED_CLASS_ENTRIES_WITHOUT_REMAP(RendererComponent, RendererComponent_Transfer)},
        {TextureBase_Class(), ORRERY_STORED_CLASS_ENTRIES(TextureBase, TextureBase_Transfer)},
        {ImageTexture_Class(), ORRERY_STORED_CLASS_ENTRIES(ImageTexture, ImageTexture_Transfer)},
        {GeneratedTexture_Class(), ORRERY_STORED_CLASS_ENTRIES(GeneratedTexture, GeneratedTexture_Transfer)},
        {TextureClassC_Class(), ORRERY_STORED_CLASS_ENTRIES(TextureClassC, TextureClassC_Transfer)},
        {ResourceObject_Class(), ORRERY_STORED_CLASS_ENTRIES(ResourceObject, ResourceObject_Transfer)},
        {PackedSlotObject_Class(), nullptr},
        {ArrayTexture_Class(), &kWithJsonEntryOf<&kCloneEntriesWithoutRemapOf<ArrayTexture, ArrayTexture_TransferWrite, ArrayTexture_TransferRead>, ArrayTexture, ArrayTexture_JsonWrite>},
        {CubeArrayTexture_Class(), &kWithJsonEntryOf<&kCloneEntriesWithoutRemapOf<CubeArrayTexture, CubeArrayTexture_TransferWrite, CubeArrayTexture_TransferRead>, CubeArrayTexture, CubeArrayTexture_JsonWrite>},
        {StreamTexture_Class(), ORRERY_STORED_CLASS_ENTRIES(StreamTexture, StreamTexture_Transfer)},
        {RenderTargetTexture_Class(), &kWithJsonEntryOf<&kCloneEntriesWithoutRemapOf<RenderTargetTexture, RenderTargetTexture_BinaryWrite, RenderTargetTexture_BinaryRead>, RenderTargetTexture, RenderTargetTexture_Transfer<JsonWriteTransfer>>},
        {UpdatableRenderTargetTexture_Class(), &kWithJsonEntryOf<&kCloneEntriesWithoutRemapOf<UpdatableRenderTargetTexture, UpdatableRenderTargetTexture_BinaryWrite, UpdatableRenderTargetTexture_BinaryRead>, UpdatableRenderTargetTexture, UpdatableRenderTargetTexture_JsonWrite>},
        {RenderSettingsAsset_Class(), &kWithJsonEntryOf<&kCloneEntriesOf<RenderSettingsAsset, RenderSettingsAsset_BinaryWrite, RenderSettingsAsset_BinaryRead, RenderSettingsAsset_RemapTransfer>, RenderSettingsAsset, RenderSettingsAsset_JsonWrite>},
        // The device layer's material and shader objects have no install of their own.
        {Shader_Class(), ORRERY_STORED_CLASS_ENTRIES_WITHOUT_REMAP(Shader, Shader_Transfer)},
        {ComputeProgram_Class(), ORRERY_STORED_CLASS_ENTRIES(ComputeProgram, ComputeProgram_Transfer)},
        {DispatchProgram_Class(), ORRERY_STORED_CLASS_ENTRIES(DispatchProgram, DispatchProgram_Transfer)},
        {NamedListObject_Class(), ORRERY_STORED_CLASS_ENTRIES(NamedListObject, NamedListObject_Transfer)},
        {Material_Class(), ORRERY_STORED_CLASS_ENTRIES(Material, Material_Transfer)},
        {MeshLike_Class(), ORRERY_STORED_CLASS_ENTRIES_WITHOUT_REMAP(MeshLike, MeshLike_Transfer)},
        {SettingsProfileTable_Class(), ORRERY_STORED_CLASS_ENTRIES(SettingsProfileTable, SettingsProfileTable_Transfer)},
        {ProfileOverrideObject_Class(), nullptr},
    };
    return kClasses;
}

namespace {

// A render texture destroyed as an asset may still be bound as a target:
// the current targets are bound again before its surfaces go.
void ReleaseRenderTexture(EngineObject* object) {
    RenderTargetTexture_Release(static_cast<RenderTargetTexture*>(object));
}
constexpr PreDestroyInterface kRenderTexturePreDestroy{&ReleaseRenderTexture};
const PreDestroyInterface* RenderTexturePreDestroy(const EngineObject*) { return &kRenderTexturePreDestroy; }
const ClassKeyEntry kRenderTextureKeys[] = {
    {kPreDestroyInterfaceKey, reinterpret_cast<uint64_t>(&RenderTexturePreDestroy)},
};

// A mesh registered as a geometry source is its shared vertex data: the
// entry holds its own reference, so the geometry outlives a mesh that
// replaces or drops it.
void AcquireMeshGeometry(EngineObject* source, GeometryRefEntry* entry) {
    auto* mesh = dynamic_cast<MeshLike*>(source);
    if (mesh == nullptr || mesh->data == nullptr) return;
    SharedVertexData_AddRef(mesh->data);
    entry->vertexData = mesh->data;
}

}  // namespace

bool Gfx_Install() {
    EngineClasses_Register(Gfx_Classes());
    TextureLoadPools_Init();
    RetainedObjectTable_Create();
    CommandStreamForward_InstallHooks(*CommandStream_RecordingForwardHooks());
    ShaderResourceRoutines_InstallHooks({});  // shaders' named operations and objects are a host's
    GraphicsDevice_SetSetupHook(&CreateBuiltinsOnDevice);
    GlobalPool_InstallHooks({&ReleaseWorkerBuffer});
    InstantiationHierarchy_InstallHooks(InstantiationHierarchy_EngineHooks());
    DirectDrawable_InstallHooks({});  // a host's update of direct drawables
    // Meshes give the handle registries their geometry; a native resource
    // is a host's.
    HandleRegistrySourceHooks sourceHooks{};
    sourceHooks.acquireGeometry = &AcquireMeshGeometry;
    HandleRegistrySource_InstallHooks(sourceHooks);
    SettingsProfileTable_CreateGlobal();
    SlotRecordTable_CreateGlobal();
    DeviceAdjustment_CreateGlobal();
    TraceGpu_InstallHooks({&BeginTraceSample, &EndTraceSample});
    RendererSlotInstance_InstallHooks({&MakeOwnSlotInstance});
    // The built-in table keeps its textures until shutdown.
    DestroyGuard_RefuseClass(GeneratedTexture_Class());
    RenderTargetTexture_Class()->keyList = kRenderTextureKeys;
    RenderTargetTexture_Class()->keyCount = std::size(kRenderTextureKeys);
    return true;
}
void Gfx_Uninstall() {
    DestroyGuard_AllowClass(GeneratedTexture_Class());
    RenderTargetTexture_Class()->keyList = nullptr;
    RenderTargetTexture_Class()->keyCount = 0;
    RendererSlotInstance_UninstallHooks();
    TraceGpu_UninstallHooks();
    Material_ReleaseDefaults();
    SettingsProfileTable_DestroyGlobal();
    SlotRecordTable_DestroyGlobal();
    DeviceAdjustment_DestroyGlobal();
    DirectDrawable_UninstallHooks();
    HandleRegistrySource_UninstallHooks();
    InstantiationHierarchy_UninstallHooks();
    GlobalPool_UninstallHooks();
    GraphicsDevice_SetSetupHook(nullptr);
    TemporaryTargetPool_Clear();
    PooledBufferPool_Clear(PooledBufferPool_Global());
    HandleRegistry_UnregisterListener();
    PreparedVariantTable_Reset();
    BuiltinTextures_Reset();
    CursorImageCache_Reset();
    TextureStreamingManager_Reset(TextureStreaming_Manager());
    CommandStreamForward_UninstallHooks();
    ShaderResourceRoutines_UninstallHooks();
    QueuedDraws().clear();
    MemoryProfiler_Reset();
    RetainedObjectTable_Destroy();
    TextureLoadPools_Shutdown();
    ResourceViewRegistry_Shutdown(ResourceViewRegistry_Get());
    EngineClasses_Unregister(Gfx_Classes());
}

}  // namespace orrery
