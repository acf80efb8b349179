/*
 * Ties the component classes to the rest of the engine, which reaches them through a class table
 * and sets of installed function pointers. The local functions are the targets of some of those
 * pointers: they turn lights, sprites and shader globals into the plain values that the render,
 * sky, splash and marker code asks for. They read the light registry and the current render
 * settings at call time, so they also have to cope with either being absent. Components_Install
 * registers the classes before it installs any hook, and Components_Uninstall gives the classes up
 * last.
 */
#include "components/accessor_component_transfers.h"
#include "components/component_settings_transfers.h"
#include "components/components_module.h"

#include "components/accessor_components.h"
#include "components/colour_source_component.h"
#include "components/capture_components.h"
#include "components/embedded_interface.h"
#include "components/grid/grid_transfers.h"
#include "components/item_source_component.h"
#include "components/light_component.h"
#include "components/media/media_playback_component.h"
#include "components/media/media_player_registry.h"
#include "components/material_projection.h"
#include "components/module_companion_component.h"
#include "components/multi_module_component.h"
#include "components/multi_module_transfer.h"
#include "components/probe_grid_volume.h"
#include "components/properties/property_sheet_transfers.h"
#include "components/properties/property_table_transfers.h"
#include "components/reference_holders.h"
#include "components/strip_transfers.h"
#include "components/two_vector_flag_component.h"
#include "components/named_device_blob.h"
#include "components/gate_box.h"
#include "components/grid/cell_grid.h"
#include "components/grid/cell_layout.h"
#include "components/grid/grid_area.h"
#include "components/grid/grid_data.h"
#include "components/properties/compact_property_table.h"
#include "components/properties/pass_manager.h"
#include "components/properties/property_sheet_asset.h"
#include "components/properties/usage_flag_object.h"
#include "components/grid/layer_range_renderer.h"
#include "components/grid/surface_layer.h"
#include "components/rect_layout.h"
#include "components/weighted_renderer.h"
#include "components/sprite.h"
#include "components/sprite_atlas.h"
#include "components/sprite_atlas_transfer.h"
#include "components/sprite_draw_component.h"
#include "components/point_strip.h"
#include "components/ring_strip.h"
#include "serialize/transfer/class_transfer_table.h"
#include "serialize/transfer/transfer.h"
#include "serialize/json/json_transfer.h"
#include "serialize/engine_classes.h"

#include <cstring>

#include "components/frustum_projector.h"
#include "components/light_registry.h"
#include "components/light_settings.h"
#include "components/multi_module_engine.h"
#include "components/rect_layout_service.h"
#include "components/renderer_flag_floats.h"
#include "gfx/render_settings_asset.h"
#include "math/transform_component.h"
#include "objects/entities/draw_order_group.h"
#include "render/lighting/global_render_settings.h"
#include "render/lighting/render_component_hooks.h"
#include "render/overlay/marker_component.h"
#include "render/overlay/splash_draw.h"
#include "objects/identity/instance_id_map.h"
#include "gfx/texture_base.h"
#include "render/sky/sky_background.h"
#include "render/state/shader_globals.h"

namespace orrery {
namespace {

// The context pointer is handed to the visitor untouched, so the caller can carry its own state
// through the walk. Without a registry the visitor is not called at all, which a caller sees as a
// world without lights.
void ForEachRuntimeLight(void* context, RenderComponentHooks::LightVisitor visit) {
    if (g_lightRegistry == nullptr) return;
    // The visitor runs while the registry's container is being iterated, so it must not register
    // or remove runtime lights: that would change the container under the loop.
    for (auto& bucket : g_lightRegistry->runtimeLights) {
        LightComponent* light = bucket.key;
        // A light without an entity has no layer of its own and is reported on layer 0, so a
        // consumer cannot tell it from a light whose entity really is on layer 0.
        const int32_t layer = light->owner != nullptr ? light->owner->layer : 0;
        visit(context, light, light->settings, layer);
    }
}

// A light lights the scenes its owner is in; one not on an entity lights
// every scene.
uint64_t LightOwnerSceneMask(const LightSettings* settings) {
    // The settings hold no pointer back to their light, only an id. Here ownerId names the light
    // component itself, not the entity, which is reached one step later through light->owner. An
    // id that finds nothing, or finds an object of another class, leaves light null.
    auto* light = dynamic_cast<LightComponent*>(Object_FindByIdLocked(static_cast<int32_t>(settings->ownerId)));
    // A light that cannot be found gets the same full mask as one without an entity. With all 64
    // bits set, the mask meets any scene: for a scene mask of 4, ~0 & 4 is still 4.
    if (light == nullptr || light->owner == nullptr) return ~0ull;
    return GameEntity_GetSceneMask(light->owner);
}

// Re-applying the render settings refreshes both registrations of every
// light: the proxy entry (scaled by the light scalar) and the render record.
void RefreshLightRecords() {
    // A refresh can be asked for while no registry exists; there are then no registrations to
    // renew and the call does nothing.
    if (g_lightRegistry == nullptr) return;
    for (auto& bucket : g_lightRegistry->runtimeLights) {
        LightLike_UpdateProxyEntry(bucket.key);
        LightLike_RegisterRenderRecord(bucket.key);
    }
}

// The sun of the current render settings stands for every light mask: one
// settings object is current at a time.
bool SkyMainLight(uint64_t, float colour[4], Quaternionf* rotation) {
    // The three failure checks, for the render settings, the light and its settings, all come
    // before the first write. On false, colour and rotation therefore keep whatever the caller had
    // in them.
    if (g_currentGlobalRenderSettings == nullptr) return false;
    // The search is made with every mask bit set, in line with ignoring the mask parameter. The
    // cast also covers an empty result, because dynamic_cast of a null pointer gives null, and the
    // next check handles both cases.
    auto* light =
        dynamic_cast<LightComponent*>(GlobalRenderSettings_FindSunLight(g_currentGlobalRenderSettings, ~0u));
    if (light == nullptr || light->settings == nullptr) return false;
    // The colour is taken from the light's shader record, the four floats as they stand there. The
    // caller's array must have room for all four.
    std::memcpy(colour, light->settings->shaderRecord.colour, 4 * sizeof(float));
    *rotation = {0.0f, 0.0f, 0.0f, 1.0f};
    // The identity rotation written just before is the fallback. A sun without an entity, or whose
    // entity has no transform component, still returns true with the colour set and the rotation
    // left at (0, 0, 0, 1).
    TransformComponent* transform =
        light->owner != nullptr ? GameEntity_TransformComponent(light->owner) : nullptr;
    // The world rotation is worked out through the transform's tree, so a transform that is not
    // attached to one has to be passed over. It keeps the identity rotation too.
    if (transform != nullptr && transform->transform.tree != nullptr) {
        Float4 r;
        TransformTree_WorldRotation(transform->transform, &r);
        *rotation = {r.x, r.y, r.z, r.w};
    }
    return true;
}

// A splash logo is a sprite: its geometry and device buffers brought up to
// date, its mesh block referenced for the draw.
bool PrepareSplashSprite(const EngineObject* logo, SplashSpriteMesh* out) {
    // The hook receives a const object, but preparing a sprite updates its render data, hence the
    // const_cast. A logo that is null or not a sprite returns false before out is touched.
    auto* sprite = dynamic_cast<Sprite*>(const_cast<EngineObject*>(logo));
    if (sprite == nullptr) return false;
    // This has to come before renderData is read below: the mesh block, buffers and layout copied
    // into out are those left by the preparation, and reading them earlier could pick up stale
    // ones.
    Sprite_PrepareForRender(sprite, true);
    SpriteBounds bounds{};
    Sprite_ComputeLocalBounds(sprite, &bounds, false, false, false);
    const SpriteDrawData& d = sprite->renderData;
    out->mesh = d.meshBlock;
    // The added reference keeps the mesh block alive after this function returns, independently of
    // the sprite. Whoever receives out with a mesh set holds that reference and has to release it
    // after the draw.
    if (out->mesh != nullptr) SharedVertexData_AddRef(out->mesh);
    // The id is copied to a local because ResolveInstanceId takes its address; anything written
    // through that pointer lands in the copy and not in the sprite's data. Id 0 means no texture
    // and is not looked up, and an id of some other kind of object also ends as a null texture.
    int32_t textureId = d.mainTexture;
    out->texture = textureId != 0 ? dynamic_cast<const TextureBase*>(ResolveInstanceId(&textureId)) : nullptr;
    // Only x and y are passed on, since the splash target holds a flat rectangle; the extent is
    // copied in the same way as the centre.
    out->center[0] = bounds.center[0], out->center[1] = bounds.center[1];
    out->extent[0] = bounds.extent[0], out->extent[1] = bounds.extent[1];
    out->vertices = d.vertexBuffers[0];
    // Stream 0 is asked for because the buffer passed on is vertexBuffers[0]; the stride and the
    // buffer have to describe the same stream. Without a mesh the stride is 0 and the function
    // still returns true, so a consumer has to check the mesh itself.
    out->stride = out->mesh != nullptr ? VertexChannelTable_Stream(out->mesh->channelTable, 0).stride : 0;
    out->indices = d.indexBuffer;
    out->layout = d.vertexLayout;
    return true;
}

// The light's proxy entry is its marker entry; retargeting reads its id.
uint32_t LightMarkerEntry(const Component* light) {
    // The static_cast checks nothing, so this may only be called with a light. The light class
    // range installed beside this function gives the marker code the means to tell lights from
    // other components.
    return static_cast<const LightComponent*>(light)->proxyHandle;
}

// These two fetch the shader globals on each call and keep no pointer to them. The sky code can
// thus act on the shared state through plain function pointers, without knowing where it lives.
void SkyResetLightParams() { LightParams_ResetForNoLight(ShaderGlobals_Get()); }
void SkyClearGlobalKeyword(int bit) { KeywordMask_Set(ShaderGlobals_Get(), bit, false); }

}  // namespace

// The checked reader of lower modules finds the components' older field names
// through the field-alias registry; property-driving code finds the
// renderers' float properties in the float-binding registry; the render side
// reaches the area lights' extent through its hook table, the sky its main
// light and the shader globals through its own, and the marker list the
// lights' proxy entries through the light class range.
std::span<const EngineClass> Components_Classes() {
    // Each row pairs a class record with its transfer entries. ORRERY_STORED_CLASS_ENTRIES takes
    // the one transfer template of a class; the longer rows name separate write, read and JSON
    // functions. The WithoutRemap rows supply no remap function, so a class listed that way that
    // gains an object reference needs its row changed, or copies keep the old ids. A null entry
    // registers the class record alone. The const_cast appears where a class accessor returns a
    // const record.
    static const EngineClass kClasses[] = {
        {LightComponent_Class(), &kWithJsonEntryOf<&kCloneEntriesOf<LightComponent, LightComponent_BinaryWrite, LightComponent_BinaryRead, LightComponent_RemapTransfer>, LightComponent, LightComponent_JsonWrite>},
        {FrustumProjector_Class(), &kWithJsonEntryOf<&kCloneEntriesWithoutRemapOf<FrustumProjector, FrustumProjector_BinaryWrite, FrustumProjector_BinaryRead>, FrustumProjector, FrustumProjector_JsonWrite>},
        {MaterialProjectionComponent_Class(), ORRERY_STORED_CLASS_ENTRIES(MaterialProjectionComponent, MaterialProjection_Transfer)},
        {ProbeGridVolume_Class(), &kWithJsonEntryOf<&kCloneEntriesWithoutRemapOf<ProbeGridVolume, ProbeGridVolume_BinaryWrite, ProbeGridVolume_BinaryRead>, ProbeGridVolume, ProbeGridVolume_JsonWrite>},
        {const_cast<ClassRecord*>(SingleReferenceComponent_Class()), &kWithJsonEntryOf<&kCloneEntriesOf<SingleReferenceComponent, SingleReferenceComponent_BinaryWriteTransfer, SingleReferenceComponent_BinaryReadTransfer, RemapTransfer_Run<SingleReferenceComponent, SingleReferenceComponent_Transfer>>, SingleReferenceComponent, SingleReferenceComponent_JsonWrite>},
        {const_cast<ClassRecord*>(ObjectReferenceSet_Class()), &kWithJsonEntryOf<&kCloneEntriesOf<ObjectReferenceSet, ObjectReferenceSet_BinaryWriteTransfer, ObjectReferenceSet_BinaryReadTransfer, RemapTransfer_Run<ObjectReferenceSet, ObjectReferenceSet_Transfer>>, ObjectReferenceSet, ObjectReferenceSet_JsonWrite>},
        {const_cast<ClassRecord*>(TwoVectorFlagComponent_GetTypeDescriptor()), &kWithJsonEntryOf<&kCloneEntriesWithoutRemapOf<TwoVectorFlagComponent, TwoVectorFlagComponent_TransferWrite, TwoVectorFlagComponent_TransferRead>, TwoVectorFlagComponent, TwoVectorFlagComponent_JsonWrite>},
        {RectLayoutComponent_Class(), ORRERY_STORED_CLASS_ENTRIES(RectLayoutComponent, RectLayoutComponent_Transfer)},
        {WeightedRenderer_Class(), ORRERY_STORED_CLASS_ENTRIES(WeightedRenderer, WeightedRenderer_Transfer)},
        {const_cast<ClassRecord*>(GateBox_StaticType()), &kWithJsonEntryOf<&kCloneEntriesWithoutRemapOf<GateBox, GateBox_BinaryWrite, GateBox_BinaryRead>, GateBox, GateBox_JsonWrite>},
        {const_cast<ClassRecord*>(ForwardedTransferClass_Class()), &kWithJsonEntryOf<&kCloneEntriesWithoutRemapOf<ForwardedTransferClass, ForwardedTransferClass_BinaryWriteTransfer, ForwardedTransferClass_BinaryReadTransfer>, ForwardedTransferClass, ForwardedTransferClass_JsonWrite>},
        {Sprite_Class(), &kWithJsonEntryOf<&kCloneEntriesOf<Sprite, Sprite_BinaryWriteEntry, Sprite_BinaryReadEntry, Sprite_RemapTransfer>, Sprite, Sprite_JsonWrite>},
        {SpriteAtlas_Class(), ORRERY_STORED_CLASS_ENTRIES(SpriteAtlas, SpriteAtlas_Transfer)},
        {MultiModuleComponent_Class(), ORRERY_STORED_CLASS_ENTRIES(MultiModuleComponent, MultiModuleComponent_Transfer)},
        {ModuleCompanionComponent_Class(), ORRERY_STORED_CLASS_ENTRIES(ModuleCompanionComponent, ModuleCompanionComponent_Transfer)},
        {MediaPlaybackComponent_Class(), ORRERY_STORED_CLASS_ENTRIES(MediaPlaybackComponent, MediaPlaybackComponent_Transfer)},
        {MediaClip_Class(), ORRERY_STORED_CLASS_ENTRIES(MediaClip, MediaClip_Transfer)},
        {CellGridComponent_Class(), ORRERY_STORED_CLASS_ENTRIES(CellGridComponent, CellGridComponent_Transfer)},
        {GridData_Class(), ORRERY_STORED_CLASS_ENTRIES(GridData, GridData_Transfer)},
        {GridDerivedObject_Class(), nullptr},
        {CellLayout_Class(), ORRERY_STORED_CLASS_ENTRIES(CellLayout, CellLayout_Transfer)},
        {CellGridSettingsComponent_Class(), ORRERY_STORED_CLASS_ENTRIES(CellGridSettingsComponent, CellGridSettingsComponent_Transfer)},
        {CellShapeComponent_Class(), ORRERY_STORED_CLASS_ENTRIES(CellShapeComponent, CellShapeComponent_Transfer)},
        {ColourSourceComponent_Class(), ORRERY_STORED_CLASS_ENTRIES(ColourSourceComponent, ColourSourceComponent_Transfer)},
        {ItemSourceComponent_Class(), ORRERY_STORED_CLASS_ENTRIES(ItemSourceComponent, ItemSourceComponent_Transfer)},
        {EmbeddedInterfaceComponent_Class(), ORRERY_STORED_CLASS_ENTRIES(EmbeddedInterfaceComponent, EmbeddedInterfaceComponent_Transfer)},
        {EmbeddedInterfaceHost_Class(), ORRERY_STORED_CLASS_ENTRIES(EmbeddedInterfaceHost, EmbeddedInterfaceHost_Transfer)},
        {ObjectRefComponent_Class(), ORRERY_STORED_CLASS_ENTRIES(ObjectRefComponent, ObjectRefComponent_Transfer)},
        {ViewComponent_Class(), ORRERY_STORED_CLASS_ENTRIES(ViewComponent, ViewComponent_Transfer)},
        {Vector4Component_Class(), ORRERY_STORED_CLASS_ENTRIES(Vector4Component, Vector4Component_Transfer)},
        {LayerRangeRenderer_Class(), ORRERY_STORED_CLASS_ENTRIES(LayerRangeRenderer, LayerRangeRenderer_Transfer)},
        {PendingRequestComponent_Class(), ORRERY_STORED_CLASS_ENTRIES(PendingRequestComponent, PendingRequestComponent_Transfer)},
        {TintComponent_Class(), ORRERY_STORED_CLASS_ENTRIES(TintComponent, TintComponent_Transfer)},
        {SurfaceLayer_Class(), ORRERY_STORED_CLASS_ENTRIES(SurfaceLayer, SurfaceLayer_Transfer)},
        {GridDataUserComponent_Class(), ORRERY_STORED_CLASS_ENTRIES(GridDataUserComponent, GridDataUserComponent_Transfer)},
        {GridAreaComponent_Class(), ORRERY_STORED_CLASS_ENTRIES(GridAreaComponent, GridAreaComponent_Transfer)},
        {RegisteredRefComponent_Class(), ORRERY_STORED_CLASS_ENTRIES(RegisteredRefComponent, RegisteredRefComponent_Transfer)},
        {GridScatterResource_Class(), ORRERY_STORED_CLASS_ENTRIES(GridScatterResource, GridScatterResource_Transfer)},
        {const_cast<ClassRecord*>(NamedDeviceBlob_Class()), &kWithJsonEntryOf<&kCloneEntriesOf<NamedDeviceBlob, NamedDeviceBlob_TransferBinaryWrite, NamedDeviceBlob_TransferBinaryRead, NamedDeviceBlob_TransferRemap>, NamedDeviceBlob, NamedDeviceBlob_JsonWrite>},
        {PropertySheetComponent_Class(), ORRERY_STORED_CLASS_ENTRIES(PropertySheetComponent, PropertySheetComponent_Transfer)},
        {PropertySheetAsset_Class(), ORRERY_STORED_CLASS_ENTRIES(PropertySheetAsset, PropertySheetAsset_Transfer)},
        {CompactPropertyTable_Class(), ORRERY_STORED_CLASS_ENTRIES(CompactPropertyTable, CompactPropertyTable_Transfer)},
        {UsageFlagObject_Class(), ORRERY_STORED_CLASS_ENTRIES(UsageFlagObject, UsageFlagObject_Transfer)},
        {PassManager_Class(), ORRERY_STORED_CLASS_ENTRIES(PassManager, PassManager_Transfer)},
        {SpriteDrawComponent_Class(), ORRERY_STORED_CLASS_ENTRIES(SpriteDrawComponent, SpriteDrawComponent_Transfer)},
        {RingStrip_Class(), ORRERY_STORED_CLASS_ENTRIES(RingStrip, RingStrip_Transfer)},
        {PointStrip_Class(), ORRERY_STORED_CLASS_ENTRIES(PointStrip, PointStrip_Transfer)},
        {LevelMaskComponent_Class(), ORRERY_STORED_CLASS_ENTRIES(LevelMaskComponent, LevelMaskComponent_Transfer)},
        {ColourComponent_Class(), ORRERY_STORED_CLASS_ENTRIES(ColourComponent, ColourComponent_Transfer)},
        {DirtyTrackedComponent_Class(), ORRERY_STORED_CLASS_ENTRIES(DirtyTrackedComponent, DirtyTrackedComponent_Transfer)},
        {VectorPairComponent_Class(), ORRERY_STORED_CLASS_ENTRIES(VectorPairComponent, VectorPairComponent_Transfer)},
        {FlagWordComponent_Class(), ORRERY_STORED_CLASS_ENTRIES(FlagWordComponent, FlagWordComponent_Transfer)},
        {ReferencingComponent_Class(), ORRERY_STORED_CLASS_ENTRIES(ReferencingComponent, ReferencingComponent_Transfer)},
        {RenderHandleComponent_Class(), ORRERY_STORED_CLASS_ENTRIES(RenderHandleComponent, RenderHandleComponent_Transfer)},
        {AppliedSettingsComponent_Class(), ORRERY_STORED_CLASS_ENTRIES(AppliedSettingsComponent, AppliedSettingsComponent_Transfer)},
        {TransformBackedComponent_Class(), ORRERY_STORED_CLASS_ENTRIES(TransformBackedComponent, TransformBackedComponent_Transfer)},
        {RegisteredComponent_Class(), ORRERY_STORED_CLASS_ENTRIES(RegisteredComponent, RegisteredComponent_Transfer)},
        {ForwardedFlagComponent_Class(), ORRERY_STORED_CLASS_ENTRIES(ForwardedFlagComponent, ForwardedFlagComponent_Transfer)},
        {ReloadingReferenceComponent_Class(), ORRERY_STORED_CLASS_ENTRIES(ReloadingReferenceComponent, ReloadingReferenceComponent_Transfer)},
        {RecordArrayComponent_Class(), ORRERY_STORED_CLASS_ENTRIES(RecordArrayComponent, RecordArrayComponent_Transfer)},
        {ScriptConstructedObject_Class(), nullptr},
        {ScriptConstructedRecord_Class(), nullptr},
    };
    // The array is static, so the span stays valid after the return and every call yields the same
    // rows. Its length comes from the array, so a new class needs only a new row.
    return kClasses;
}

// The classes go in first, so they are already registered while the later steps run. Most hook
// sets are passed as braced lists matched by position, so the order of the functions in them has
// to follow the members of the hook type.
bool Components_Install() {
    EngineClasses_Register(Components_Classes());
    PropertySheet_InitDefaultEventName();
    FrustumProjector_RegisterFieldAliases();
    RendererFlagFloats_Register();
    // The hooks are gathered in a local value and handed over in one call, so every member has to
    // be set before RenderComponent_InstallHooks runs. The three functions from the top of this
    // file sit beside two light settings functions that are passed directly.
    RenderComponentHooks renderHooks;
    renderHooks.lightExtent = LightSettings_EffectiveRange;
    renderHooks.releaseLight = LightSettings_Release;
    renderHooks.forEachLight = ForEachRuntimeLight;
    renderHooks.sceneMask = LightOwnerSceneMask;
    renderHooks.refreshLightRecords = RefreshLightRecords;
    RenderComponent_InstallHooks(renderHooks);
    SkyBackground_InstallHooks({SkyMainLight, SkyResetLightParams, SkyClearGlobalKeyword});
    MarkerLight_InstallHooks({LightMarkerEntry, &g_lightComponentClassRange});
    SplashSprite_InstallHooks({&PrepareSplashSprite});
    // A probe grid volume's automatic bounds cover its hierarchy's renderers.
    ProbeGridRenderer_InstallHooks({&ProbeGridRenderer_Read, &g_renderableClassRange});
    // The render settings' shared byte goes to every light.
    ClassInstances_SetApplyPass(&LightComponents_ApplySharedByte);
    RectLayoutService_InstallHooks({&RectLayoutSystem_Refresh, &RectLayoutSystem_Recompute});
    // The active set of lights that listeners and scripts walk.
    if (g_lightRegistry == nullptr) LightRegistry_Create();
    // The multi-module component's engine side, and what follows a
    // companion's slot changes (what comes before one is a host's).
    MultiModuleEngine_InstallHooks(MultiModuleEngine_Library());
    ModuleCompanion_InstallHooks({nullptr, &ModuleCompanion_RestartSiblings});
    // The one registry of media player back ends scripts open; what an
    // editor adds to the playback component's reactions is a host's.
    MediaPlayerRegistry_Create();
    MediaPlayback_InstallHooks({});
    // None of the steps above feeds into the result, so a return from here is always true.
    return true;
}

// The steps are not the exact reverse of the install: the media player registry goes first. What
// does mirror it is the class table, registered first and given up last, so the classes stay known
// while everything else is taken down.
void Components_Uninstall() {
    MediaPlayerRegistry_Destroy();
    MediaPlayback_UninstallHooks();
    LightRegistry_Destroy();
    FrustumProjector_UnregisterFieldAliases();
    RendererFlagFloats_Unregister();
    RectLayoutService_UninstallHooks();
    MultiModuleEngine_UninstallHooks();
    ModuleCompanion_UninstallHooks();
    RenderComponent_UninstallHooks();
    SkyBackground_UninstallHooks();
    MarkerLight_UninstallHooks();
    SplashSprite_UninstallHooks();
    ProbeGridRenderer_UninstallHooks();
    // Null replaces the light pass set at install, so the class instance code no longer holds a
    // pointer to it.
    ClassInstances_SetApplyPass(nullptr);
    // This passes the same static rows that were registered, so the two calls cannot drift apart
    // when a class is added to the table.
    EngineClasses_Unregister(Components_Classes());
}

}  // namespace orrery
