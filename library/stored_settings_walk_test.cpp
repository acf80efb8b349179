// Every class a started library registers keeps what a script sets on it:
// for each concrete class, an instance is made as a script makes it (a
// component added to an entity through the export table, any other object
// through its class factory) and given what a script gives one before some
// setters take a value (stored properties, entries, kernels or geometry read
// from saved data; a started cell animation; the project's order layers and
// settings pairs; the classes of the game's own assembly that its entry
// points look up, as their lines name and lay them out), and every setter
// its instances accept, found
// by the target check each entry point's registration records (members
// reached under another name and inherited ones among them), is given a
// value unlike the fresh instance's (an array a line bounds by a region of
// other arguments holds one element for each cell of a region inside what
// the prior state gave, and data a line bounds by a texture level fills the
// first level the prior state gave). What each getter reads then must be read
// on a copy made with Object_Instantiate and on an instance read back from
// the original's content blob, and every JSON field the setter changed must
// be in the copy's and the loaded instance's text. A setter with no getter is
// held to the JSON fields it changes. A pair of a shape the walk cannot fill
// fails naming it, and a class declared to hold no settings fails when its
// instances accept a setter. The multi-module component's module
// properties, which take an accessor struct in place of the component, and
// the settings profile table's static setters are walked the same way. A
// new class or setter is covered without editing this test.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "library/keyword_test_support.h"
#include "library/script_call_test_support.h"
#include "math/transform_component.h"
#include "objects/entities/component.h"
#include "objects/entities/tag_layer_registry.h"
#include "objects/identity/engine_object.h"
#include "objects/identity/instance_id_map.h"
#include "objects/types/class_declaration.h"
#include "objects/types/class_registry.h"
#include "bindings/components/multi_module/module_binding_frame.h"
#include "bindings/serialize/script_object_json.h"
#include "animation/controller_component.h"
#include "animation/rig_blob_test_builder.h"
#include "audio/audio_emitter.h"
#include "audio/sound_asset.h"
#include "components/properties/property_sheet_component.h"
#include "components/grid/cell_grid.h"
#include "components/grid/grid_area.h"
#include "components/grid/grid_data.h"
#include "components/grid/surface_layer.h"
#include "components/media/media_playback_component.h"
#include "components/sprite.h"
#include "gfx/compute_program.h"
#include "gfx/mesh_like.h"
#include "gfx/named_list_object.h"
#include "gfx/material.h"
#include "gfx/render_target_texture.h"
#include "gfx/shader_resource.h"
#include "gfx/targets/updatable_render_target.h"
#include "gfx/texture_base.h"
#include "gfx/textures/builtin_textures.h"
#include "gfx/textures/array_texture.h"
#include "gfx/textures/cube_array_texture.h"
#include "gfx/textures/texture_pixel_data.h"
#include "services/names/property_names.h"
#include "gfx/registry/settings_profile_table.h"
#include "serialize/json/json_value_writer.h"
#include "serialize/transfer/class_transfer_table.h"
#include "physics2d/static_settings.h"
#include "simulation/sim_body.h"
#include "render/lighting/global_render_settings.h"
#include "scripting/binding_table.h"
#include "scripting/native_object_wrapper.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

// A module value's record holds the script's curves besides its mode and
// constants; the module's stored form keeps the mode and constants only.
constexpr const char* kModuleCurvesLeftOut = "a module value's curves are the script's and are not stored";

// A body's pose and motion are the simulation's, not the component's: a
// copy's body starts at rest at its own entity's pose.
constexpr const char* kBodyStateNotSetting = "the body's state, not a setting of the component";

// A program binds a GPU buffer by its device handle for the run; its stored
// form holds the textures and objects it binds.
constexpr const char* kBufferBindingNotStored =
    "a bound GPU buffer is the run's: the program stores no buffer";

// A render texture stores some of its descriptor's fields only.
constexpr const char* kRenderTextureDescriptorStored =
    "the render texture's stored form holds the size, samples, mips, formats and eight flags of its descriptor";
constexpr const char* kRenderTextureFlagsStored =
    "the render texture's stored form holds eight of its flags, not this one";

// A controller's parameters, layer weights and playback flags are the
// running animation graph's: the component reaches them through the
// graph's controller handles, which only a running graph gives it.
constexpr const char* kRunningGraphState =
    "run-time state of the running animation graph, which the component only reaches: its stored form holds "
    "none, and nothing a script calls here starts a graph";
// An animated body's root and goals live in the body data and goal block a
// running animation attaches to the component.
constexpr const char* kAnimatedBodyState =
    "run-time state of the animated body, which lives in the body data a running animation attaches: the "
    "component's stored form holds none, and nothing a script calls here attaches one";

// What an object of the external simulation holds besides the settings its
// component caches (a pose, live vectors and scalars, link records, counts,
// arrays) is the simulation's: the component sends it on and keeps none.
constexpr const char* kSimulationRunTimeState =
    "run-time state of the external simulation's object, which the component sends on without keeping it";

// Values a class's stored form leaves out, with the reason, keyed by setter.
const std::map<std::string, const char*> kNotStored = {
    {"DirtyTracked_SetDirty",
     "run-time state: the component is marked dirty when its values change, and a load marks it"},
    {"Camera_SetLinkedObject", "the camera's stored form is its 34 given fields"},
    {"DispatchProgram_SetBuffer", kBufferBindingNotStored},
    {"DispatchProgram_SetConstantBuffer", kBufferBindingNotStored},
    {"DispatchProgram_SetBufferHandle", kBufferBindingNotStored},
    {"ComputeProgram_SetBuffer", kBufferBindingNotStored},
    {"ComputeProgram_SetConstantBuffer", kBufferBindingNotStored},
    {"ComputeProgram_SetKernelResource",
     "a kernel resource is bound by its device handle for the run: the program stores none"},
    {"Camera_SetEyeView", "the camera's stored form is its 34 given fields"},
    {"Camera_SetTargetSurface",
     "the camera's stored form is its 34 given fields: the surfaces it draws into are the run's"},
    {"Camera_SetTargetSurfaceArray",
     "the camera's stored form is its 34 given fields: the surfaces it draws into are the run's"},
    {"SimBody_SetAxisBlock",
     "the axis record's last word is reserved: the stored form keeps its seven values"},
    {"Orrery.MultiModuleComponent.MainModule::set_mainValue", kModuleCurvesLeftOut},
    {"Orrery.MultiModuleComponent.MainModule::set_quad", kModuleCurvesLeftOut},
    {"Orrery.MultiModuleComponent.MainModule::set_valueA", kModuleCurvesLeftOut},
    {"Orrery.MultiModuleComponent.MainModule::set_valueB", kModuleCurvesLeftOut},
    {"Orrery.MultiModuleComponent.MainModule::set_valueC0", kModuleCurvesLeftOut},
    {"Orrery.MultiModuleComponent.MainModule::set_valueC1", kModuleCurvesLeftOut},
    {"Orrery.MultiModuleComponent.MainModule::set_valueC2", kModuleCurvesLeftOut},
    {"Orrery.MultiModuleComponent.MainModule::set_valueD0", kModuleCurvesLeftOut},
    {"Orrery.MultiModuleComponent.MainModule::set_valueD1", kModuleCurvesLeftOut},
    {"Orrery.MultiModuleComponent.MainModule::set_valueD2", kModuleCurvesLeftOut},
    {"Orrery.MultiModuleComponent.MainModule::set_valueE", kModuleCurvesLeftOut},
    {"Orrery.MultiModuleComponent.MainModule::set_vector", kModuleCurvesLeftOut},
    {"Orrery.MultiModuleComponent.Module01::set_valueA", kModuleCurvesLeftOut},
    {"Orrery.MultiModuleComponent.Module01::set_valueB", kModuleCurvesLeftOut},
    {"Orrery.MultiModuleComponent.Module02::set_property10", kModuleCurvesLeftOut},
    {"Orrery.MultiModuleComponent.Module02::set_property28", kModuleCurvesLeftOut},
    {"Orrery.MultiModuleComponent.Module02::set_property33", kModuleCurvesLeftOut},
    {"Orrery.MultiModuleComponent.Module03::set_property04", kModuleCurvesLeftOut},
    {"Orrery.MultiModuleComponent.Module03::set_property06", kModuleCurvesLeftOut},
    {"Orrery.MultiModuleComponent.Module03::set_property08", kModuleCurvesLeftOut},
    {"Orrery.MultiModuleComponent.Module05::set_property09", kModuleCurvesLeftOut},
    {"Orrery.MultiModuleComponent.Module05::set_property11", kModuleCurvesLeftOut},
    {"Orrery.MultiModuleComponent.Module06::set_property02", kModuleCurvesLeftOut},
    {"Orrery.MultiModuleComponent.Module06::set_property03", kModuleCurvesLeftOut},
    {"Orrery.MultiModuleComponent.Module06::set_property04", kModuleCurvesLeftOut},
    {"Orrery.MultiModuleComponent.Module06::set_property08", kModuleCurvesLeftOut},
    {"Orrery.MultiModuleComponent.Module06::set_property09", kModuleCurvesLeftOut},
    {"Orrery.MultiModuleComponent.Module06::set_property10", kModuleCurvesLeftOut},
    {"Orrery.MultiModuleComponent.Module06::set_property14", kModuleCurvesLeftOut},
    {"Orrery.MultiModuleComponent.Module06::set_property15", kModuleCurvesLeftOut},
    {"Orrery.MultiModuleComponent.Module06::set_property16", kModuleCurvesLeftOut},
    {"Orrery.MultiModuleComponent.Module06::set_property20", kModuleCurvesLeftOut},
    {"Orrery.MultiModuleComponent.Module06::set_property22", kModuleCurvesLeftOut},
    {"Orrery.MultiModuleComponent.Module07::set_property02", kModuleCurvesLeftOut},
    {"Orrery.MultiModuleComponent.Module07::set_property04", kModuleCurvesLeftOut},
    {"Orrery.MultiModuleComponent.Module07::set_property06", kModuleCurvesLeftOut},
    {"Orrery.MultiModuleComponent.Module07::set_property08", kModuleCurvesLeftOut},
    {"Orrery.MultiModuleComponent.Module07::set_property13", kModuleCurvesLeftOut},
    {"Orrery.MultiModuleComponent.Module08::set_property03", kModuleCurvesLeftOut},
    {"Orrery.MultiModuleComponent.Module09::set_property02", kModuleCurvesLeftOut},
    {"Orrery.MultiModuleComponent.Module10::set_property02", kModuleCurvesLeftOut},
    {"Orrery.MultiModuleComponent.Module10::set_property03", kModuleCurvesLeftOut},
    {"Orrery.MultiModuleComponent.Module10::set_property04", kModuleCurvesLeftOut},
    {"Orrery.MultiModuleComponent.Module11::set_property02", kModuleCurvesLeftOut},
    {"Orrery.MultiModuleComponent.Module12::set_property02", kModuleCurvesLeftOut},
    {"Orrery.MultiModuleComponent.Module13::set_property02", kModuleCurvesLeftOut},
    {"Orrery.MultiModuleComponent.Module13::set_property04", kModuleCurvesLeftOut},
    {"Orrery.MultiModuleComponent.Module13::set_property06", kModuleCurvesLeftOut},
    {"Orrery.MultiModuleComponent.Module14::set_property02", kModuleCurvesLeftOut},
    {"Orrery.MultiModuleComponent.Module14::set_property04", kModuleCurvesLeftOut},
    {"Orrery.MultiModuleComponent.Module14::set_property06", kModuleCurvesLeftOut},
    {"Orrery.MultiModuleComponent.Module15::set_property02", kModuleCurvesLeftOut},
    {"Orrery.MultiModuleComponent.Module15::set_property04", kModuleCurvesLeftOut},
    {"Orrery.MultiModuleComponent.Module15::set_property06", kModuleCurvesLeftOut},
    {"Orrery.MultiModuleComponent.Module16::set_property02", kModuleCurvesLeftOut},
    {"Orrery.MultiModuleComponent.Module16::set_property04", kModuleCurvesLeftOut},
    {"Orrery.MultiModuleComponent.Module16::set_property06", kModuleCurvesLeftOut},
    {"Orrery.MultiModuleComponent.Module17::set_value", kModuleCurvesLeftOut},
    {"Orrery.MultiModuleComponent.Module18::set_property03", kModuleCurvesLeftOut},
    {"Orrery.MultiModuleComponent.Module18::set_property05", kModuleCurvesLeftOut},
    {"Orrery.MultiModuleComponent.Module18::set_property07", kModuleCurvesLeftOut},
    {"Orrery.MultiModuleComponent.Module18::set_property15", kModuleCurvesLeftOut},
    {"Orrery.MultiModuleComponent.Module18::set_property18", kModuleCurvesLeftOut},
    {"Orrery.MultiModuleComponent.Module18::set_property20", kModuleCurvesLeftOut},
    {"Orrery.MultiModuleComponent.Module18::set_property22", kModuleCurvesLeftOut},
    {"Orrery.MultiModuleComponent.Module18::set_property24", kModuleCurvesLeftOut},
    {"Orrery.MultiModuleComponent.Module18::set_property25", kModuleCurvesLeftOut},
    {"Orrery.MultiModuleComponent.Module18::set_property26", kModuleCurvesLeftOut},
    {"Orrery.MultiModuleComponent.Module19::set_property08", kModuleCurvesLeftOut},
    {"Orrery.MultiModuleComponent.Module19::set_property10", kModuleCurvesLeftOut},
    {"Orrery.MultiModuleComponent.Module20::set_property04", kModuleCurvesLeftOut},
    {"Orrery.MultiModuleComponent.Module20::set_property14", kModuleCurvesLeftOut},
    {"Orrery.MultiModuleComponent.Module20::set_property15", kModuleCurvesLeftOut},
    {"Orrery.MultiModuleComponent.Module20::set_property17", kModuleCurvesLeftOut},
    {"Camera_SetAlternateProjection", "the camera's stored form is its 34 given fields"},
    {"Camera_SetAspect", "the camera's stored form is its 34 given fields"},
    {"Camera_SetAxis", "the camera's stored form is its 34 given fields"},
    {"Camera_SetAxisMode", "the camera's stored form is its 34 given fields"},
    {"Camera_SetCullMatrix", "the camera's stored form is its 34 given fields"},
    {"Camera_SetEventFlags", "the camera's stored form is its 34 given fields"},
    {"Camera_SetFlagH", "the camera's stored form is its 34 given fields"},
    {"Camera_SetFlagK", "the camera's stored form is its 34 given fields"},
    {"Camera_SetIntegerB", "the camera's stored form is its 34 given fields"},
    {"Camera_SetIntegerC", "the camera's stored form is its 34 given fields"},
    {"Camera_SetIntegerI", "the camera's stored form is its 34 given fields"},
    {"Camera_SetProjectionMatrix", "the camera's stored form is its 34 given fields"},
    {"Camera_SetViewMatrix", "the camera's stored form is its 34 given fields"},
    {"Camera_SetKeyedValue",
     "the camera's stored form is its 34 given fields; this is a pointer the engine's keyed-record registry "
     "answers for the run"},

    {"BodyComponent2D_SetAngularVelocity", kBodyStateNotSetting},
    {"BodyComponent2D_SetPosition", kBodyStateNotSetting},
    {"BodyComponent2D_SetRotation", kBodyStateNotSetting},
    {"BodyComponent2D_SetTotalForce", kBodyStateNotSetting},
    {"BodyComponent2D_SetTotalTorque", kBodyStateNotSetting},
    {"BodyComponent2D_SetVelocity", kBodyStateNotSetting},
    {"BodyComponent2D_SetVelocityX", kBodyStateNotSetting},
    {"BodyComponent2D_SetVelocityY", kBodyStateNotSetting},
    {"BodyComponent2D_SetKinematicOverride", kBodyStateNotSetting},
    {"BodyComponent2D_SetRotationFromQuaternion", kBodyStateNotSetting},
    {"BodyComponent2D_SetLocalCenterOfMass",
     "the custom centre is stored, but the getter reads the body's centre, and a component read back "
     "into no space has no body"},

    {"Renderer_SetFloatValue", "the renderer's base settings leave it out: a run-time value"},
    {"Renderer_SetSubrange", "the renderer's base settings leave its subrange out"},
    {"Renderer_SetSwitchC",
     "the renderer's base settings leave it out: it mirrors a bit of the renderer's record"},
    {"RenderTexture_SetDescriptor", kRenderTextureDescriptorStored},
    {"RenderTexture_SetFlagBit14", kRenderTextureFlagsStored},
    {"RenderTexture_SetFlagBit16", kRenderTextureFlagsStored},
    {"RenderTexture_SetUsageMode", kRenderTextureDescriptorStored},
    {"RenderTexture_SetSurfaceHintMask", kRenderTextureDescriptorStored},

    {"Controller_SetBool", kRunningGraphState},
    {"Controller_SetFloat", kRunningGraphState},
    {"Controller_SetFloatDamped", kRunningGraphState},
    {"Controller_SetInteger", kRunningGraphState},
    {"Controller_SetTrigger", kRunningGraphState},
    {"Controller_SetLayerWeight", kRunningGraphState},
    {"Controller_SetPlaybackFlag", kRunningGraphState},
    {"Controller_SetLayerCount",
     "run-time state: the layer count goes with the running graph's controller handles, and the getter reads "
     "the running controller's own"},
    {"Body_SetGoalHint", kAnimatedBodyState},
    {"Body_SetGoalPosition", kAnimatedBodyState},
    {"Body_SetGoalPositionWeight", kAnimatedBodyState},
    {"Body_SetGoalRotation", kAnimatedBodyState},
    {"Body_SetGoalRotationWeight", kAnimatedBodyState},
    {"Body_SetGoalRootPosition", kAnimatedBodyState},
    {"Body_SetGoalRootRotation", kAnimatedBodyState},
    {"Body_SetRootPosition", kAnimatedBodyState},
    {"Body_SetRootRotation", kAnimatedBodyState},
    {"SimBody_SetPose", kSimulationRunTimeState},
    {"SimBody_SetLinkRecord", kSimulationRunTimeState},
    {"SimBody_SetLiveScalar", kSimulationRunTimeState},
    {"SimBody_SetLiveVector", kSimulationRunTimeState},
    {"SimBody_SetArray52", kSimulationRunTimeState},
    {"SimBody_SetArray54", kSimulationRunTimeState},
    {"SimBody_SetArray58", kSimulationRunTimeState},
    {"SimBody_SetCountFirst", kSimulationRunTimeState},
    {"SimBody_SetCountSecond", kSimulationRunTimeState},
    {"SimBody_SetLinkScalar2", kSimulationRunTimeState},
    {"SimBody_SetSceneObjectScalar", kSimulationRunTimeState},
    {"SimRigid_SetLiveScalar", kSimulationRunTimeState},
    {"SimRigid_SetCounterFirst", kSimulationRunTimeState},
    {"SimRigid_SetCounterSecond", kSimulationRunTimeState},
    {"SimRigid_SetServiceVector", kSimulationRunTimeState},
    {"SimRigid_SetServiceRotation", kSimulationRunTimeState},
    {"SimRigid_SetAnsweredVector", kSimulationRunTimeState},
    {"SimRigid_SetAnsweredQuad", kSimulationRunTimeState},
    {"Texture_SetPairedProperty",
     "the request to stream a readable texture's mip levels is told to the streaming manager for the run: no "
     "texture's stored form holds it"},
    {"MediaPlaybackComponent_SetBackendBlocked",
     "run-time state: while set, the back end's seeks wait and no output is reported"},
};

// An emitter's play position is where its playback is: a copy and a load
// start at the beginning of the sound.
constexpr const char* kPlayPositionIsTheRuns =
    "run-time state: the play position is the playback's, which a copy and a load start afresh";

// Values a class's stored form leaves out that a copy and a load start
// afresh: each reads what a new instance reads there, with the reason.
const std::map<std::string, const char*> kResetByACopy = {
    {"Renderer_SetPropertySheet",
     "the renderer's base settings hold no property sheet: a copy starts with none"},
    {"Renderer_SetSlotPropertySheet",
     "the renderer's base settings hold no property sheet: a copy starts with none"},
    {"PropertySheet_SetBuffer",
     "a bound GPU buffer is the run's: a sheet's stored form binds none, and a read leaves its buffers unbound"},
    {"Renderer_SetFlagX", "the renderer's base settings store twelve groups of its flag bits, not this one"},
    {"Camera_SetFlagE", "the camera's stored form is its 34 given fields"},
    {"Camera_SetLayerDistances", "the camera's stored form is its 34 given fields"},
    {"LightLike_SetExtraFloats",
     "the light's stored form is its 28 given fields; the extra values lie outside them"},
    {"LightLike_SetCullingMask", "the light's stored form is its 28 given fields; the masks lie after them"},
    {"LightLike_SetRenderingLayers",
     "the light's stored form is its 28 given fields; the masks lie after them"},
    {"BoxProbe_SetAssignedTexture", "run-time state: the realtime texture follows the probe's stored fields"},
    {"AudioEmitter_SetTime", kPlayPositionIsTheRuns},
    {"AudioEmitter_SetTimeSamples", kPlayPositionIsTheRuns},
    {"Orrery.MultiModuleComponent::set_position",
     "run-time state: the position lies in the runtime state block, which a copy starts afresh"},
};

// Entry points a class's instances accept that act on another object or
// hold no value of the instance.
const std::map<std::string, const char*> kOtherTarget = {
    {"PhysicsWorld2D_SetPairIgnored", "sets whether the world ignores contacts between two shapes"},
    {"SimShapePair_SetIgnored", "sets whether the simulation ignores contacts between two shapes"},
    {"Renderer_SetSortOrder", "sets the order of a draw-order group"},
    {"GridArea_SetDataVector", "sets the vector of the grid data the area references, which stores it"},
    {"MediaPlaybackComponent_SetLoopFlag", "hands the loop flag to the playback's back end, which keeps it"},
    {"PassVariantCollection_SetVariantsReadState",
     "reads the pass states the collection keeps for a shader's variant into the script's array"},
    {"PassVariantCollection_SetObjectVariantLists",
     "reads the variants the collection holds into the script's array"},
    {"TextureStreaming_SetRequestedLevel",
     "sets the level the streaming manager requests for a texture it knows, which its records keep"},
};

// A simulated component stores some settings only while it is live in its
// simulation, and its object there is made by the engine, never by a script.
constexpr const char* kTakenOnlyWhileLive =
    "is stored only while the component is live in its simulation, and nothing a script calls makes its "
    "simulation object";
// Some cached settings of a simulated component are set wholly by the
// simulation's engine service, which stores and pushes them; the stand-in
// the library starts with records the call and stores nothing.
constexpr const char* kKeptByTheSimulationService =
    "the simulation's engine service is the whole setter, and the stand-in the library starts with keeps "
    "nothing it could read back";

// Texture classes whose texels no script writes on the CPU: each pixel
// write refuses them as not readable.
constexpr const char* kBareTextureTexels =
    "a bare texture keeps no CPU copy of its texels: its settings are its sampler block";
constexpr const char* kThirdTextureTexels =
    "this texture class never reports its CPU block readable, and its stored form holds its two sizes and its "
    "sampler block, no texels";
constexpr const char* kStreamTextureTexels =
    "a stream texture's texels are produced by the engine from its source, never written by scripts";
constexpr const char* kRenderTextureTexels =
    "a render texture's texels are its GPU surfaces: it keeps no CPU copy";
constexpr const char* kBuiltinTextureTexels =
    "a built-in texture's texels are made from its kind: its stored form holds only its sampler block, and "
    "nothing a script calls makes one readable";
constexpr const char* kCubeTextureTexels =
    "a cube's CPU image is made only by its script constructor, which makes a new cube, and its stored form "
    "holds no texels (its faces come from its source textures), so no cube made as a load makes one has one";

// The texture classes whose texels no pixel write reaches, with why, and
// the pixel writes.
const std::pair<const char*, const char*> kTexelsNotWritten[] = {
    {"TextureBase", kBareTextureTexels},           {"TextureClassC", kThirdTextureTexels},
    {"StreamTexture", kStreamTextureTexels},       {"RenderTexture", kRenderTextureTexels},
    {"CustomRenderTexture", kRenderTextureTexels}, {"GeneratedTexture", kBuiltinTextureTexels},
    {"CubeTexture", kCubeTextureTexels},
};
constexpr const char* kPixelWrites[] = {"Texture_SetPixelsFace",       "Texture_SetPixelsRegion",
                                        "Texture_SetPixelsSpan",       "Texture_SetPixelData",
                                        "Texture_SetPixelDataChecked", "Texture_SetPixelDataRaw"};

// Setters whose value no instance the walk makes takes, with why: the
// engine alone brings the instance into the state that takes it, another
// side keeps the value, or the walk's values do not meet what the setter
// needs. "Class:Setter" where only that class's instances take none. Each
// is tried all the same, and fails once it takes a value.
const std::map<std::string, const char*> kNotTakenBecause = [] {
    std::map<std::string, const char*> listed = {
        {"MotorJointComponent2D:TwoAnchorJointComponent2D_SetPointA",
         "a motor joint has no anchor point to set"},
        {"GeneratedPathShapeComponent2D_SetFromObject",
         "takes its paths from an object through the engine's step, and the step the library starts with "
         "reads "
         "nothing from one"},
        {"AudioRangeComponent_SetVariantIndex",
         "clamps the index below the variant count the engine's own query answers, which no entry point, "
         "stored "
         "field or asset gives a component (the count is the engine's, never stored), so every index stores "
         "0"},
        {"ShapeComponent2D_SetGuardedMode",
         "no 2D shape class here supports the guarded mode, and each refuses it"},
        {"LevelMask_SetLevel",
         "takes a level only once the component's manager registers it, and nothing here registers one"},
        {"ChainedComponent_SetOverrides",
         "is ignored on an outermost instance, and nothing a script calls nests one in a chain"},
        {"SimBody_SetAxisPair", kTakenOnlyWhileLive},
        {"SimBody_SetSceneObjectFlag", kTakenOnlyWhileLive},
        {"SimBody_SetLinkArray0", kTakenOnlyWhileLive},
        {"SimBody_SetLinkArray1", kTakenOnlyWhileLive},
        {"MultiModule_SetRecordsFromList",
         "writes the elements a trigger list of the component's simulation names, and only the simulation's "
         "own "
         "trigger step enters one in a list: nothing a script calls does"},
        {"SimShape_SetPositiveScalar", kTakenOnlyWhileLive},
        {"SimRigid_SetDirectFlag", kKeptByTheSimulationService},
        {"SimJoint_SetFlag", kKeptByTheSimulationService},
        {"SimLimitJoint_SetLimitVectorA", kKeptByTheSimulationService},
        {"SimLimitJoint_SetLimitVectorB", kKeptByTheSimulationService},
        {"SimLimitJoint_SetLimitVectorC", kKeptByTheSimulationService},
        {"SimLimitJoint_SetLimitVectorD", kKeptByTheSimulationService},
        {"SimSixAxisJoint_SetSharedLimitVector", kKeptByTheSimulationService},
        {"SimSixAxisJoint_SetLowLimitVector0", kKeptByTheSimulationService},
        {"SimSixAxisJoint_SetHighLimitVector0", kKeptByTheSimulationService},
        {"SimSixAxisJoint_SetLimitVector1", kKeptByTheSimulationService},
        {"SimSixAxisJoint_SetLimitVector2", kKeptByTheSimulationService},
        {"SimTwoVectorShape_SetVectorFirst", kKeptByTheSimulationService},
        {"SimTwoVectorShape_SetVectorSecond", kKeptByTheSimulationService},
        {"SimScalarVectorShape_SetScalarFirst", kKeptByTheSimulationService},
        {"SimScalarVectorShape_SetScalarSecond", kKeptByTheSimulationService},
        {"SimScalarVectorShape_SetScalarThird", kKeptByTheSimulationService},
        {"SimScalarVectorShape_SetVectorLast", kKeptByTheSimulationService},
    };
    for (const auto& [textureClass, why] : kTexelsNotWritten)
        for (const char* setter : kPixelWrites) listed.emplace(std::string(textureClass) + ":" + setter, why);
    return listed;
}();

// Whether a setter is listed as taking no value on a fresh instance, for
// every class or ("Class:Setter") for this one.
bool ListedAsNotTaken(const std::string& className, const std::string& setter) {
    for (const std::string& key : {setter, className + ":" + setter})
        if (kNotTakenBecause.count(key) != 0) return true;
    return false;
}

// Classes declared to hold no settings whose instances accept setters that
// keep their values elsewhere, with where.
const std::map<std::string, const char*> kSettersKeptElsewhere = {
    {"ExternalSimElement", "its setters write the external simulation's element, which keeps the values"},
};

// Classes whose instances a script does not make on their own, with the reason.
const std::map<std::string, const char*> kNotMadeAlone = {
};

constexpr size_t kResultBytes = 256;

uint64_t Word(const void* pointer) { return reinterpret_cast<uintptr_t>(pointer); }

// How a pair's arguments are filled. The setter's arguments the getter
// takes at the same place and of the same shape are keys (an index, a cell
// position, a parameter's name): the walk gives each one fixed value, index 0
// or the record it passes first as a value. Every other argument is a value
// the walk varies. The getter leaves what it reads behind an out address (the
// last one that is not a number) or returns it.
struct Layout {
    uint32_t first = 1;  // 0 for entry points with no target
    std::vector<uint32_t> keys;
    std::vector<uint32_t> getKeys;  // where the getter takes each key
    std::vector<uint32_t> values;
    int32_t out = -1;           // the getter's out argument, -1 when it returns what it reads
    const char* why = nullptr;  // why the walk cannot call the pair
    // Addresses of arrays whose count is another argument, as the entry
    // points' lines record them: the setter is given two elements, the
    // getter room for as many as fit the walk's buffer.
    struct Counted {
        uint32_t address, count, elementBytes;
    };
    std::vector<Counted> setCounted, getCounted;
};

std::vector<Layout::Counted> CountedOf(const BindingSignature* s) {
    std::vector<Layout::Counted> counted;
    for (uint32_t k = 0; k < s->counted->size; ++k)
        counted.push_back({s->counted->address[k], s->counted->count[k], s->counted->elementBytes[k]});
    return counted;
}
bool IsCountedPart(const std::vector<Layout::Counted>& counted, uint32_t at) {
    for (const Layout::Counted& c : counted)
        if (c.address == at || c.count == at) return true;
    return false;
}
// The walk passes two elements of a counted array and reads back as many as fit its buffer.
constexpr uint32_t kCountedElements = 2;

// The names of the entries the walk's prior state gives a space (a
// program's keywords, a shader's switches), in their order there, which
// the walk's space records name.
const std::string kSpaceEntryNames[] = {"walked text", "second text"};

bool IsString(const BindingSignature* s, uint32_t at) { return ((s->stringViews >> at) & 1) != 0; }
bool IsAddress(BindingArgKind kind) {
    return kind == BindingArgKind::Pointer || kind == BindingArgKind::Value;
}
bool SameShape(const BindingSignature* a, uint32_t i, const BindingSignature* b, uint32_t j) {
    return a->kinds[i] == b->kinds[j] && a->sizes[i] == b->sizes[j] && IsString(a, i) == IsString(b, j) &&
           a->recordBytes[i] == b->recordBytes[j] && a->heldKinds[i] == b->heldKinds[j];
}

// Which of the entries a line records (its arrays, target-shaped arguments,
// space records, script-class arrays) names argument `at`, -1 when none.
template <class Recorded>
int RecordedAt(const Recorded* recorded, uint32_t at) {
    if (recorded == nullptr) return -1;
    for (uint32_t k = 0; k < recorded->size; ++k)
        if (recorded->argument[k] == at) return static_cast<int>(k);
    return -1;
}
int ArrayAt(const BindingSignature* s, uint32_t at) { return RecordedAt(s->arrays, at); }
int TargetShapedAt(const BindingSignature* s, uint32_t at) { return RecordedAt(s->targetShaped, at); }
int SpaceRecordAt(const BindingSignature* s, uint32_t at) { return RecordedAt(s->spaceRecords, at); }
int ScriptClassAt(const BindingSignature* s, uint32_t at) { return RecordedAt(s->scriptClasses, at); }

// The region the walk fills a region array for: a cell in from the corner,
// two by two, inside every grid and texture the walk's prior state gives.
constexpr int32_t kWalkedRegion[4] = {1, 1, 2, 2};  // x, y, width, height
// Which part of a region the line's region arrays name argument `at` (0 x,
// 1 y, 2 width, 3 height), -1 when none.
int RegionPartAt(const BindingSignature* s, uint32_t at) {
    for (uint32_t k = 0; k < s->regions->size; ++k) {
        const uint8_t parts[4] = {s->regions->x[k], s->regions->y[k], s->regions->width[k],
                                  s->regions->height[k]};
        for (int part = 0; part < 4; ++part)
            if (parts[part] == at) return part;
    }
    return -1;
}
bool IsRegionArray(const BindingSignature* s, uint32_t at) {
    for (uint32_t k = 0; k < s->regions->size; ++k)
        if (s->regions->array[k] == at) return true;
    return false;
}
// Which part of a whole-level write the line's level data names argument
// `at` (kLevelBytes, kLevelStart, ...), -1 when none.
enum LevelPart { kLevelBytes, kLevelStart, kLevelElement, kLevelCount, kLevelIndex, kLevelElementSize };
int LevelPartAt(const BindingSignature* s, uint32_t at) {
    for (uint32_t k = 0; k < s->levels->size; ++k) {
        const uint8_t parts[6] = {s->levels->data[k],  s->levels->x[k],     s->levels->y[k],
                                  s->levels->count[k], s->levels->level[k], s->levels->elementSize[k]};
        for (int part = 0; part < 6; ++part)
            if (parts[part] == at) return part;
    }
    return -1;
}

// The array a getter fills (its last array argument after the target): what
// it reads, whatever it returns beside it; -1 when it fills none.
int32_t FilledArrayOf(const BindingSignature* get, uint32_t first) {
    int32_t filled = -1;
    for (uint32_t i = first; i < get->argumentCount; ++i)
        if (ArrayAt(get, i) >= 0) filled = static_cast<int32_t>(i);
    return filled;
}

// The registered entry point that makes an object of a held kind from
// numbers and records alone (a curve, a gradient, a sheet, a buffer), null
// when none does.
const BindingEntry* MakerOf(const HeldKind* kind) {
    for (size_t t = 0; t < BindingTable_RegisteredCount(); ++t)
        for (const BindingEntry& entry : BindingTable_RegisteredAt(t)) {
            const BindingSignature* s = entry.signature;
            if (s->resultHeldKind != kind || BindingTable_FindRegistered(entry.name) != &entry) continue;
            bool plain = true;
            for (uint32_t i = 0; i < s->argumentCount; ++i)
                plain = plain &&
                        (s->kinds[i] == BindingArgKind::Integer || s->kinds[i] == BindingArgKind::Floating ||
                         (IsAddress(s->kinds[i]) && s->recordBytes[i] <= kResultBytes));
            if (plain) return &entry;
        }
    return nullptr;
}

// Why the walk cannot fill argument `at` as a value, null when it can.
const char* WhyNotMade(const BindingSignature* s, uint32_t at) {
    switch (s->kinds[at]) {
        case BindingArgKind::Integer:
        case BindingArgKind::Floating:
        case BindingArgKind::EngineObject:
        case BindingArgKind::ManagedObject:
            return nullptr;
        case BindingArgKind::Pointer:
        case BindingArgKind::Value:
            if (!IsString(s, at) && s->recordBytes[at] > kResultBytes) return "takes an oversized address";
            return nullptr;
        case BindingArgKind::HeldObject:
            return MakerOf(s->heldKinds[at]) != nullptr ? nullptr
                                                        : "takes a held object no entry point makes";
    }
    return "takes a value of a kind the walk does not make";
}

// The getter's arguments besides what it reads are keys the setter takes at
// the same places.
bool KeysAtTheirPlaces(const BindingSignature* set, const BindingSignature* get, Layout& layout) {
    layout.keys.clear();
    for (uint32_t i = layout.first; i < get->argumentCount; ++i) {
        if (static_cast<int32_t>(i) == layout.out || IsCountedPart(layout.getCounted, i)) continue;
        if (i >= set->argumentCount || !SameShape(set, i, get, i)) return false;
        layout.keys.push_back(i);
    }
    layout.getKeys = layout.keys;
    return true;
}
// Or they are the setter's arguments in its order with the values it sets
// left out (a region's level after the region, where the setter takes the
// colours between them).
bool KeysInTheSettersOrder(const BindingSignature* set, const BindingSignature* get, Layout& layout) {
    layout.keys.clear();
    layout.getKeys.clear();
    uint32_t next = layout.first;
    for (uint32_t i = layout.first; i < get->argumentCount; ++i) {
        if (static_cast<int32_t>(i) == layout.out || IsCountedPart(layout.getCounted, i)) continue;
        while (next < set->argumentCount && !SameShape(set, next, get, i)) ++next;
        if (next >= set->argumentCount) return false;
        layout.keys.push_back(next++);
        layout.getKeys.push_back(i);
    }
    return true;
}

Layout LayoutOf(const BindingEntry* setter, const BindingEntry* getter, uint32_t first) {
    Layout layout;
    const BindingSignature* set = setter->signature;
    layout.first = first;
    const auto fail = [&](const char* why) {
        layout.why = why;
        return layout;
    };
    std::vector<bool> isKey(set->argumentCount, false);
    layout.setCounted = CountedOf(set);
    for (const Layout::Counted& c : layout.setCounted)
        if (c.elementBytes == 0 || c.elementBytes * kCountedElements > kResultBytes)
            return fail("takes an array of elements the walk does not size");
    if (getter != nullptr) {
        const BindingSignature* get = getter->signature;
        layout.getCounted = CountedOf(get);
        // A getter that takes the setter's array and count at their places fills the array.
        for (const Layout::Counted& c : layout.setCounted)
            if (get->counted->size == 0 && c.address < get->argumentCount && c.count < get->argumentCount &&
                SameShape(set, c.address, get, c.address) && SameShape(set, c.count, get, c.count))
                layout.getCounted.push_back(c);
        for (const Layout::Counted& c : layout.getCounted)
            if (c.elementBytes == 0 || c.elementBytes > kResultBytes)
                return fail("its getter answers in a shape the walk does not read");
        layout.out = FilledArrayOf(get, layout.first);
        if (layout.out < 0 && get->resultSize == 0) {
            for (uint32_t i = layout.first; i < get->argumentCount; ++i)
                if (get->kinds[i] != BindingArgKind::Integer && get->kinds[i] != BindingArgKind::Floating &&
                    !IsCountedPart(layout.getCounted, i))
                    layout.out = static_cast<int32_t>(i);
            if (layout.out < 0 && layout.getCounted.empty())
                return fail("its getter answers in a shape the walk does not read");
        }
        if (get->resultSize == 0 && layout.out >= 0 && ArrayAt(get, static_cast<uint32_t>(layout.out)) < 0) {
            const uint32_t out = static_cast<uint32_t>(layout.out);
            const bool readable =
                (IsAddress(get->kinds[out]) &&
                 (IsString(get, out) || get->recordBytes[out] <= kResultBytes)) ||
                (get->kinds[out] == BindingArgKind::HeldObject && MakerOf(get->heldKinds[out]) != nullptr);
            if (!readable) return fail("its getter answers in a shape the walk does not read");
            // An untyped out address is read only beside an untyped value of the same place.
            if (IsAddress(get->kinds[out]) && !IsString(get, out) && get->recordBytes[out] == 0 &&
                (out >= set->argumentCount || !SameShape(set, out, get, out)))
                return fail("its getter answers in a shape the walk does not read");
        } else if (get->resultSize > kResultBytes) {
            return fail("its getter answers in a shape the walk does not read");
        }
        if (!KeysAtTheirPlaces(set, get, layout) && !KeysInTheSettersOrder(set, get, layout))
            return fail("its getter answers in a shape the walk does not read");
        for (uint32_t at : layout.keys) isKey[at] = true;
    }
    for (uint32_t i = layout.first; i < set->argumentCount; ++i) {
        if (isKey[i]) continue;
        if (LevelPartAt(set, i) >= 0) {  // sized by the level the walk writes
            layout.values.push_back(i);
            continue;
        }
        bool countedAddress = false;
        for (const Layout::Counted& c : layout.setCounted) countedAddress = countedAddress || c.address == i;
        if (countedAddress) {
            layout.values.push_back(i);
            continue;
        }
        if (IsCountedPart(layout.setCounted, i)) continue;  // the count: kCountedElements
        if (const char* why = WhyNotMade(set, i)) return fail(why);
        // An untyped address is filled only where the getter reads one back.
        if (IsAddress(set->kinds[i]) && !IsString(set, i) && set->recordBytes[i] == 0 &&
            static_cast<int32_t>(i) != layout.out && TargetShapedAt(set, i) < 0)
            return fail("takes an untyped address");
        layout.values.push_back(i);
    }
    if (layout.values.empty()) return fail("its getter takes every argument the setter takes");
    return layout;
}

struct Pair {
    std::string setter;
    const BindingEntry* set;
    const BindingEntry* get;  // null: the setter is held to the JSON fields it changes
    uint32_t first = 1;       // 0: the entry points take no target
    Layout layout = LayoutOf(set, get, first);
};

// "Class_SetName" beside "Class_GetName", "Type::set_name" beside "Type::get_name".
bool IsSetterName(const std::string& name) {
    return name.find("_Set") != std::string::npos || name.find("::set_") != std::string::npos;
}
std::string GetterNameOf(std::string name) {
    if (const size_t at = name.rfind("::set_"); at != std::string::npos) return name.replace(at, 6, "::get_");
    const size_t at = name.rfind("_Set");
    return name.replace(at, 4, "_Get");
}

// The registered lines (the one a name finds) whose target check accepts the object.
std::vector<const BindingEntry*> EntriesAccepting(const EngineObject* object) {
    std::vector<const BindingEntry*> entries;
    for (size_t t = 0; t < BindingTable_RegisteredCount(); ++t)
        for (const BindingEntry& entry : BindingTable_RegisteredAt(t)) {
            const BindingSignature* s = entry.signature;
            if (BindingTable_FindRegistered(entry.name) != &entry || s->targetIsOfClass == nullptr ||
                !s->targetIsOfClass(object))
                continue;
            entries.push_back(&entry);
        }
    return entries;
}

// Entry points any engine object is accepted by (its name, its registration
// by name) act on the object's identity, which its own tests walk, not on a
// class's settings.
bool ActsOnIdentity(const BindingEntry* entry) {
    static EngineObject* const plain = new EngineObject(kMemoryLabelNewDelete);
    return entry->signature->targetIsOfClass(plain);
}

std::vector<Pair> SettersAccepting(const EngineObject* object) {
    std::vector<Pair> pairs;
    for (const BindingEntry* entry : EntriesAccepting(object)) {
        const std::string name = entry->name;
        if (ActsOnIdentity(entry)) continue;
        if (!IsSetterName(name) || entry->signature->resultSize != 0 || entry->signature->argumentCount < 2)
            continue;
        const BindingEntry* get = BindingTable_FindRegistered(GetterNameOf(name).c_str());
        if (get != nullptr && (get->signature->targetIsOfClass == nullptr || !get->signature->targetIsOfClass(object)))
            get = nullptr;
        pairs.push_back({name, entry, get});
    }
    return pairs;
}

// The pairs reached through an address in place of the object (the
// multi-module component's module properties).
constexpr char kModulePropertyPrefix[] = "Orrery.MultiModuleComponent.";
std::vector<Pair> ModulePropertyPairs() {
    std::vector<Pair> pairs;
    for (size_t t = 0; t < BindingTable_RegisteredCount(); ++t)
        for (const BindingEntry& entry : BindingTable_RegisteredAt(t)) {
            const std::string name = entry.name;
            if (name.rfind(kModulePropertyPrefix, 0) != 0 || name.find("::set_") == std::string::npos) continue;
            pairs.push_back({name, &entry, BindingTable_FindRegistered(GetterNameOf(name).c_str())});
        }
    return pairs;
}

// JSON text flattened to one line per value: "a.b[2]" → the value's text.
class JsonFields {
public:
    explicit JsonFields(const std::string& text) : text_(text) {
        Value("");
    }
    const std::map<std::string, std::string>& fields() const { return fields_; }
    // Keys an object writes more than once: a reader keeps only one of them.
    const std::vector<std::string>& repeated() const { return repeated_; }

private:
    void Skip() {
        while (at_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[at_]))) ++at_;
    }
    std::string String() {
        const size_t begin = at_++;
        while (at_ < text_.size() && text_[at_] != '"') at_ += text_[at_] == '\\' ? 2 : 1;
        ++at_;
        return text_.substr(begin, at_ - begin);
    }
    void Value(const std::string& path) {
        Skip();
        if (at_ >= text_.size()) return;
        const char c = text_[at_];
        if (c == '{' || c == '[') {
            ++at_;
            for (int index = 0;; ++index) {
                Skip();
                if (at_ >= text_.size()) return;
                if (text_[at_] == '}' || text_[at_] == ']') {
                    ++at_;
                    if (index == 0) fields_[path] = c == '{' ? "{}" : "[]";
                    return;
                }
                if (text_[at_] == ',') ++at_, Skip();
                if (c == '{') {
                    const std::string key = String();
                    Skip();
                    ++at_;  // ':'
                    // A key written twice (a base's field and a subclass's of one name) is two fields.
                    std::string member = path + "." + key.substr(1, key.size() - 2);
                    if (seen_.count(member) != 0) repeated_.push_back(member);
                    for (int repeat = 2; seen_.count(member) != 0; ++repeat)
                        member = path + "." + key.substr(1, key.size() - 2) + "#" + std::to_string(repeat);
                    seen_.insert(member);
                    Value(member);
                } else {
                    Value(path + "[" + std::to_string(index) + "]");
                }
            }
        }
        if (c == '"') {
            fields_[path] = String();
            return;
        }
        const size_t begin = at_;
        while (at_ < text_.size() && text_[at_] != ',' && text_[at_] != '}' && text_[at_] != ']') ++at_;
        fields_[path] = text_.substr(begin, at_ - begin);
    }
    const std::string& text_;
    size_t at_ = 0;
    std::map<std::string, std::string> fields_;
    std::set<std::string> seen_;
    std::vector<std::string> repeated_;
};

std::vector<std::string> ChangedFields(const JsonFields& before, const JsonFields& after) {
    std::vector<std::string> changed;
    for (const auto& [path, value] : after.fields()) {
        const auto found = before.fields().find(path);
        if (found == before.fields().end() || found->second != value) changed.push_back(path);
    }
    for (const auto& [path, value] : before.fields())
        if (after.fields().count(path) == 0) changed.push_back(path);
    return changed;
}

std::string Hex(const uint8_t* bytes, size_t size) {
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    for (size_t i = 0; i < size; ++i) {
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 15];
    }
    return text;
}

// One value the walk passes: the word, and what it points at.
struct Made {
    uint64_t word = 0;
    std::vector<uint8_t> record;
    std::u16string text;
    ScriptStringView view{};
    // The instance ids of the objects its reference words name.
    std::vector<int32_t> referenced;
};
Made Scalar(uint64_t word) {
    Made made;
    made.word = word;
    return made;
}

// The numbers round `round` of a setter's values passes, each as a signed
// and an unsigned integer of its width or as its float, a record's as each
// of its words read both ways; none when a value is a text, an array or an
// object, whose JSON fields do not hold what the script passed one to one.
std::vector<double> NumbersSet(const Pair& p, const std::vector<std::vector<Made>>& values, size_t round) {
    const BindingSignature* s = p.set->signature;
    std::vector<double> numbers;
    for (size_t v = 0; v < p.layout.values.size(); ++v) {
        const uint32_t at = p.layout.values[v];
        const Made& made = values[v][round % values[v].size()];
        const uint64_t word = made.word;
        const uint8_t size = s->sizes[at];
        if (ArrayAt(s, at) >= 0 || IsString(s, at)) return {};
        if (IsAddress(s->kinds[at])) {
            const size_t bytes = std::min<size_t>(s->recordBytes[at], made.record.size());
            for (size_t i = 0; i + 4 <= bytes; i += 4) {
                uint32_t bits = 0;
                std::memcpy(&bits, made.record.data() + i, sizeof bits);
                // A record's word of 0 or 1 is no sign of it: a flag beside
                // the value may hold the same.
                if (bits <= 1) continue;
                numbers.push_back(bits);
                numbers.push_back(std::bit_cast<float>(bits));
            }
        } else if (s->kinds[at] == BindingArgKind::Floating) {
            numbers.push_back(size == 8 ? std::bit_cast<double>(word)
                                        : std::bit_cast<float>(static_cast<uint32_t>(word)));
        } else if (s->kinds[at] == BindingArgKind::Integer) {
            const unsigned bits = size >= 8 ? 64u : 8u * size;
            const uint64_t value = bits == 64 ? word : word & ((uint64_t{1} << bits) - 1);
            const bool negative = bits < 64 && (value >> (bits - 1)) != 0;
            numbers.push_back(static_cast<double>(value));
            numbers.push_back(negative ? static_cast<double>(value) - std::ldexp(1.0, static_cast<int>(bits))
                                       : static_cast<double>(static_cast<int64_t>(value)));
        } else {
            return {};
        }
    }
    return numbers;
}

// Whether one of the changed JSON fields holds one of the numbers (a bool
// reads as 0 or 1).
bool HoldsANumberSet(const JsonFields& text, const std::vector<std::string>& changed,
                     const std::vector<double>& numbers) {
    for (const std::string& field : changed) {
        const auto found = text.fields().find(field);
        if (found == text.fields().end()) continue;
        const std::string& value = found->second;
        double number = 0;
        if (value == "true" || value == "false") {
            number = value == "true" ? 1 : 0;
        } else {
            char* end = nullptr;
            number = std::strtod(value.c_str(), &end);
            if (end == value.c_str()) continue;
        }
        for (double set : numbers)
            if (set == number) return true;
    }
    return false;
}

class StoredSettingsWalkTest : public ScriptCallTest {
protected:
    void SetUp() override {
        ScriptCallTest::SetUp();
        GiveProjectOrderLayer();
        GiveProfilePairName();
    }

    // What the getter reads on the target, as text that compares equal on a
    // copy: numbers and records by their bytes, strings by their text,
    // objects by the native object.
    // Calls the getter; it raises no error unless the pair is one listed as
    // taking no value on a fresh instance (an index with nothing there).
    void Get(const Pair& p, const std::vector<uint64_t>& words, void* result) {
        const ScriptObject* raised =
            runtime->CallByName(p.get->name, words, result, result != nullptr ? p.get->signature->resultSize : 0)
                .exception;
        EXPECT_TRUE(raised == nullptr || probing)
            << p.get->name << ": " << StandInRuntime::ExceptionMessage(raised);
    }
    bool probing = false;

    std::string Read(const Pair& p, uint64_t target) {
        const BindingSignature* get = p.get->signature;
        const Layout& layout = p.layout;
        std::vector<uint64_t> words(get->argumentCount, 0);
        if (layout.first == 1) words[0] = target;
        for (size_t k = 0; k < layout.keys.size(); ++k) words[layout.getKeys[k]] = KeyFor(p, layout.keys[k]);
        // Arrays the getter fills: what they hold leads the text.
        std::vector<std::vector<uint8_t>> arrays;
        for (const Layout::Counted& c : layout.getCounted) {
            arrays.emplace_back(kResultBytes, 0);
            words[c.address] = Word(arrays.back().data());
            words[c.count] = kResultBytes / c.elementBytes;
        }
        std::string filled;
        const auto withArrays = [&](std::string text) {
            for (const std::vector<uint8_t>& array : arrays) filled += Hex(array.data(), array.size()) + " ";
            return filled + text;
        };
        if (layout.out < 0 && get->resultSize == 0) {
            Get(p, words, nullptr);
            return withArrays("");
        }
        if (layout.out >= 0) {
            const uint32_t out = static_cast<uint32_t>(layout.out);
            if (ArrayAt(get, out) >= 0) return withArrays(ReadFilledArray(p, words, out));
            if (get->kinds[out] == BindingArgKind::HeldObject) {
                // A held out value is one made afresh that the getter fills.
                const HeldKind* kind = get->heldKinds[out];
                void* value = MakeHeld(kind, -1);
                words[out] = Word(value);
                Get(p, words, nullptr);
                const std::string text = "held " + Describe(kind, value);
                Dispose(kind, value);
                return withArrays(text);
            }
            if (IsString(get, out)) {
                ScriptStringView view{};
                words[out] = Word(&view);
                Get(p, words, nullptr);
                return withArrays("text " + TakeText(&view));
            }
            // An address of one element may stand for several (a matrix as a float*): room for them.
            std::vector<uint8_t> bytes(kResultBytes, 0);
            words[out] = Word(bytes.data());
            Get(p, words, nullptr);
            return withArrays(Hex(bytes.data(), bytes.size()));
        }
        uint8_t out[kResultBytes] = {};
        Get(p, words, out);
        // A getter beside a setter of one text that answers a record the
        // size of a text view answers the text in it.
        if (get->resultKind == BindingArgKind::Value && get->resultSize == sizeof(ScriptStringView) &&
            layout.values.size() == 1 && IsString(p.set->signature, layout.values.front())) {
            ScriptStringView view{};
            std::memcpy(&view, out, sizeof view);
            return withArrays("text " + TakeText(&view));
        }
        if (get->resultKind == BindingArgKind::HeldObject) {
            // A held object a getter returns is the script's copy, described and let go.
            void* value = nullptr;
            std::memcpy(&value, out, sizeof value);
            if (value == nullptr) return withArrays("null");
            const std::string text = "held " + Describe(get->resultHeldKind, value);
            Dispose(get->resultHeldKind, value);
            return withArrays(text);
        }
        if (get->resultKind == BindingArgKind::ManagedObject || get->resultKind == BindingArgKind::EngineObject) {
            uint64_t word = 0;
            std::memcpy(&word, out, sizeof word);
            auto* object = reinterpret_cast<ScriptObject*>(static_cast<uintptr_t>(word));
            if (object == nullptr) return "null";
            if (const std::string named = DescribeNamedEntries(p, object); !named.empty())
                return withArrays(named);
            if (get->resultKind == BindingArgKind::EngineObject)
                return "object " + std::to_string(reinterpret_cast<const EngineObject*>(object)->instanceId);
            return withArrays(DescribeManaged(object));
        }
        return withArrays(Hex(out, get->resultSize));
    }

    // A managed object as text that compares equal on a copy: a string by
    // its text, an engine object's wrapper by the object, an array by its
    // element class and each element.
    std::string DescribeManaged(ScriptObject* object) {
        if (object == nullptr) return "null";
        if (object->klass == runtime->stringClass()) return "text " + StandInRuntime::StringUtf8(object);
        if (scriptAssemblyClasses.count(object->klass) != 0)
            return DescribeScriptRecord(reinterpret_cast<const uint8_t*>(object), object->klass);
        if (object->klass->kind == ScriptTypeKind::Array) {
            ScriptClass* element = object->klass->elementClass;
            const int32_t length = ScriptArray_RawLength(object);
            const std::string kind = "array of " + StandInRuntime::ClassName(element);
            arrayElements[kind] = element;
            std::string text = kind + " [";
            for (int32_t i = 0; i < length; ++i) {
                if (element->IsReference())
                    text += DescribeManaged(*ScriptArray_ReferenceSlot(object, static_cast<size_t>(i)));
                else if (scriptAssemblyClasses.count(element) != 0)
                    text += DescribeScriptRecord(reinterpret_cast<const uint8_t*>(ScriptArray_Data(object)) +
                                                     static_cast<size_t>(i) * element->SlotSize(),
                                                 element);
                else
                    text += Hex(reinterpret_cast<const uint8_t*>(ScriptArray_Data(object)) +
                                    static_cast<size_t>(i) * element->SlotSize(),
                                element->SlotSize());
                text += i + 1 < length ? ", " : "";
            }
            return text + "]";
        }
        const EngineObject* native = ManagedToNativeObject(object);
        return native != nullptr ? "object " + std::to_string(native->instanceId) : "managed object";
    }

    // The values to try for the setter's argument, in order, given what a
    // fresh instance's getter reads (its bytes, when it reads numbers).
    std::vector<Made> Candidates(const BindingSignature* set, uint32_t at, const std::string& fresh) {
        std::vector<Made> made;
        const uint8_t size = set->sizes[at];
        if (const int part = LevelPartAt(set, at); part >= 0) {
            made = LevelDataCandidates(set, at, part);
        } else if (const int part = RegionPartAt(set, at); part >= 0) {
            made.push_back(Scalar(static_cast<uint64_t>(kWalkedRegion[part])));
        } else if (SpaceRecordAt(set, at) >= 0) {
            made = SpaceRecordCandidates(set, at);
        } else if (ScriptClassAt(set, at) >= 0) {
            made = ScriptClassArrayCandidates(set, at);
        } else if (ArrayAt(set, at) >= 0) {
            made = ArrayCandidates(set, at);
        } else if (TargetShapedAt(set, at) >= 0) {
            made.push_back(Scalar(0));  // made by FillTargetShaped once the other words are picked
        } else if (set->kinds[at] == BindingArgKind::Integer) {
            if (const auto given = givenValues.find({set, at}); given != givenValues.end())
                made.push_back(Scalar(given->second));
            uint64_t freshValue = 0;
            for (size_t i = 0; i < size && 2 * i + 1 < fresh.size(); ++i)
                freshValue |= uint64_t{static_cast<uint8_t>(std::stoul(fresh.substr(2 * i, 2), nullptr, 16))} << (8 * i);
            // A bool flipped first: a default of true is set false. Without
            // a getter to read, 0 comes first, as an index may need it.
            if (fresh.empty()) {
                for (uint64_t v : {0, 1, 2, 3}) made.push_back(Scalar(v));
            } else {
                for (uint64_t v :
                     {freshValue ^ 1, freshValue + 1, uint64_t{1}, uint64_t{2}, uint64_t{3}, uint64_t{0}})
                    made.push_back(Scalar(v));
            }
        } else if (set->kinds[at] == BindingArgKind::Floating) {
            // Last a negative one, for a setting that lies below zero.
            for (double v : {0.75, 2.5, 0.25, 1.0, 16.0, 0.0, -0.5}) {
                made.push_back(Scalar(size == 8 ? std::bit_cast<uint64_t>(v)
                                                : uint64_t{std::bit_cast<uint32_t>(static_cast<float>(v))}));
            }
        } else if (((set->stringViews >> at) & 1) != 0) {
            // The walk's own text, then names a started library holds (a
            // layer, a tag) that a setter taking a name may require.
            for (const std::string& text : TextsOfAScript()) {
                Made m;
                m.text.assign(text.begin(), text.end());
                made.push_back(std::move(m));
            }
        } else if (set->kinds[at] == BindingArgKind::EngineObject) {
            if (const auto given = givenObjects.find({set, at}); given != givenObjects.end())
                made.push_back(Scalar(Word(Wrap(given->second))));
            if (EngineObject* like = ObjectLike(fresh, set->argumentIsOfClass[at]))
                made.push_back(Scalar(Word(Wrap(like))));
            if (EngineObject* object = ObjectFor(set->argumentIsOfClass[at])) made.push_back(Scalar(Word(Wrap(object))));
            // Then a component a script holds (an entity's transform), for
            // a setter that takes an object and keeps only components.
            for (ScriptObject* held : HeldByAScript()) {
                EngineObject* native = ManagedToNativeObject(held);
                if (native != nullptr && IsComponent(native->ClassDescriptor()) && set->argumentIsOfClass[at](native))
                    made.push_back(Scalar(Word(held)));
            }
        } else if (set->kinds[at] == BindingArgKind::ManagedObject) {
            // An object a script holds: an entity, a component, or an object
            // of each stored class in turn, until the setter takes one.
            // A getter that answers an array tells the setter takes one of
            // its element class: arrays of two of them.
            const auto array = arrayElements.find(fresh.substr(0, fresh.find(" [")));
            if (array == arrayElements.end()) {
                if (EngineObject* like = ObjectLike(fresh, [](const EngineObject*) { return true; }))
                    made.push_back(Scalar(Word(Wrap(like))));
                for (ScriptObject* object : HeldByAScript()) made.push_back(Scalar(Word(object)));
            } else {
                for (ScriptObject* filled : ArraysOf(array->second)) made.push_back(Scalar(Word(filled)));
            }
        } else if (set->kinds[at] == BindingArgKind::HeldObject) {
            for (int pattern = 0; pattern < 3; ++pattern)
                if (void* value = MakeHeld(set->heldKinds[at], pattern)) made.push_back(Scalar(Word(value)));
        } else {
            uint32_t bytes = set->recordBytes[at];
            for (const Layout::Counted& c : CountedOf(set))
                if (c.address == at) bytes = c.elementBytes * kCountedElements;
            for (int pattern = 0; pattern < 4; ++pattern) {
                Made m;
                m.record.resize(std::max<size_t>(bytes, kResultBytes));
                for (uint32_t i = 0; i + 4 <= m.record.size(); i += 4) {
                    const uint32_t word = pattern == 0   ? 1u
                                          : pattern == 1 ? std::bit_cast<uint32_t>(0.75f)
                                          : pattern == 2 ? std::bit_cast<uint32_t>(2.5f)
                                                         : 2u;
                    std::memcpy(m.record.data() + i, &word, 4);
                }
                if (bytes < 4) std::fill(m.record.begin(), m.record.end(), uint8_t{1});
                PutReferences(set, at, m.record.data(), static_cast<uint32_t>(pattern), false, &m.referenced);
                PutLists(set, at, m.record.data(), static_cast<uint32_t>(pattern));
                made.push_back(std::move(m));
            }
        }
        for (Made& m : made) {
            if (!m.record.empty()) m.word = Word(m.record.data());
            if (!m.text.empty()) {
                m.view = {m.text.data(), static_cast<int32_t>(m.text.size())};
                m.word = Word(&m.view);
            }
        }
        return made;
    }

    // The fixed value of a key argument: index 0, the first record the walk
    // passes as a value, the walk's text, an object of the argument's class.
    uint64_t KeyWord(const BindingSignature* s, uint32_t at) {
        const auto [found, added] = keys.try_emplace({s, at});
        Made& key = found->second;
        if (!added) return key.word;
        switch (s->kinds[at]) {
            case BindingArgKind::Integer:
                if (const int part = RegionPartAt(s, at); part >= 0)
                    key.word = static_cast<uint64_t>(kWalkedRegion[part]);
                break;
            case BindingArgKind::Floating:
                break;
            case BindingArgKind::EngineObject:
                if (EngineObject* object = ObjectFor(s->argumentIsOfClass[at])) key.word = Word(Wrap(object));
                break;
            case BindingArgKind::ManagedObject:
                key.word = Word(HeldByAScript().front());
                break;
            case BindingArgKind::HeldObject:
                key.word = Word(MakeHeld(s->heldKinds[at], -1));
                break;
            case BindingArgKind::Pointer:
            case BindingArgKind::Value:
                if (IsString(s, at)) {
                    key.text = u"walked text";
                    key.view = {key.text.data(), static_cast<int32_t>(key.text.size())};
                    key.word = Word(&key.view);
                } else {
                    // The record the walk passes first where it is a value
                    // (a cell at 1, 1, 1), so a key meets what a setter made there.
                    key.record = std::move(Candidates(s, at, "").front().record);
                    key.word = Word(key.record.data());
                }
                break;
        }
        return key.word;
    }
    std::map<std::pair<const BindingSignature*, uint32_t>, Made> keys;

    // The key a setter's argument takes: one its class's prior state gave
    // it (a property's id), else the walk's fixed one.
    uint64_t KeyFor(const Pair& p, uint32_t at) {
        const auto given = givenKeys.find({p.setter, at});
        return given != givenKeys.end() ? given->second : KeyWord(p.set->signature, at);
    }
    std::map<std::pair<std::string, uint32_t>, uint64_t> givenKeys;
    // Values a class's prior state names for a setter's argument, tried
    // first (a built-in texture's id).
    std::map<std::pair<const BindingSignature*, uint32_t>, uint64_t> givenValues;

    // Some setters take a value only once the instance holds what a script
    // gives it first, the way a script gives it: each class's own step,
    // run on the walked and the fresh instance before any setter.
    void GivePriorState(const ClassRecord* record, EngineObject* instance) {
        if (instance == nullptr) return;
        struct Step {
            ClassRecord* (*record)();
            void (StoredSettingsWalkTest::*give)(EngineObject* instance);
        };
        static const Step kSteps[] = {
            {PropertySheetComponent_Class, &StoredSettingsWalkTest::GiveSheetProperties},
            {WeightedListComponent_Class, &StoredSettingsWalkTest::GiveWeightedEntry},
            {ComputeProgram_Class, &StoredSettingsWalkTest::GiveKernelAndKeywords},
            {DispatchProgram_Class, &StoredSettingsWalkTest::GiveDispatchKeywords},
            {ComputeProgram_Class, &StoredSettingsWalkTest::GiveBuiltinTextureId},
            {DispatchProgram_Class, &StoredSettingsWalkTest::GiveBuiltinTextureId},
            {ComputeProgram_Class, &StoredSettingsWalkTest::GiveRenderTextureToBind},
            {NamedListObject_Class, &StoredSettingsWalkTest::GiveListKeywords},
            {DispatchProgram_Class, &StoredSettingsWalkTest::GiveKeywordRecordClasses},
            {NamedListObject_Class, &StoredSettingsWalkTest::GiveKeywordRecordClasses},
            {Material_Class, &StoredSettingsWalkTest::GiveShaderWithSwitches},
            {RigAsset_Class, &StoredSettingsWalkTest::GiveRigData},
            {MeshLike_Class, &StoredSettingsWalkTest::GiveMeshGeometry},
            {GridData_Class, &StoredSettingsWalkTest::GivePlacedInstance},
            {GridData_Class, &StoredSettingsWalkTest::GiveGridRegions},
            {GridData_Class, &StoredSettingsWalkTest::GiveBaseValues},
            {GridData_Class, &StoredSettingsWalkTest::GiveScatterResolutionWithCells},
            {CellGridComponent_Class, &StoredSettingsWalkTest::GiveCellAnimation},
            {SoundAsset_Class, &StoredSettingsWalkTest::GiveSoundData},
            {AudioEmitter_Class, &StoredSettingsWalkTest::GiveSoundToPlay},
            {GridAreaComponent_Class, &StoredSettingsWalkTest::GiveGridData},
            {SimBodyComponent_Class, &StoredSettingsWalkTest::GiveAxisSettingNumber},
            {RenderTargetTexture_Class, &StoredSettingsWalkTest::GiveVolumeDimension},
            {UpdatableRenderTargetTexture_Class, &StoredSettingsWalkTest::GiveVolumeDimension},
            {ImageTexture_Class, &StoredSettingsWalkTest::GiveTexturePixels},
            {ImageTexture_Class, &StoredSettingsWalkTest::GiveLevelBytes},
            {ArrayTexture_Class, &StoredSettingsWalkTest::GiveArrayTexels},
            {ArrayTexture_Class, &StoredSettingsWalkTest::GiveLevelBytes},
            {CubeArrayTexture_Class, &StoredSettingsWalkTest::GiveCubeArrayTexels},
            {CubeArrayTexture_Class, &StoredSettingsWalkTest::GiveLevelBytes},
            {Sprite_Class, &StoredSettingsWalkTest::GiveOutlinePath},
            {MediaPlaybackComponent_Class, &StoredSettingsWalkTest::GiveExternalTimeMode},
        };
        givenLengths.clear();
        DefineScriptAssemblyClasses(instance);
        givenLevelBytes = 0;
        for (const Step& step : kSteps)
            if (record == step.record()) (this->*step.give)(instance);
    }

    // A sheet's properties come with its stored data (a saved scene, the
    // instance of an asset): no entry point adds one. The instance reads a
    // stored sheet that holds one property of each kind, as a script reading
    // saved data does, and each typed setter is keyed by its property's id.
    void GiveSheetProperties(EngineObject* instance) {
        static const std::pair<const char*, SheetPropertyKind> kTyped[] = {
            {"PropertySheet_SetFloat", SheetPropertyKind::Float},
            {"PropertySheet_SetVector2", SheetPropertyKind::Vector2},
            {"PropertySheet_SetVector3", SheetPropertyKind::Vector3},
            {"PropertySheet_SetVector4", SheetPropertyKind::Vector4},
            {"PropertySheet_SetInt", SheetPropertyKind::Int},
            {"PropertySheet_SetIntB", SheetPropertyKind::IntB},
            {"PropertySheet_SetResource", SheetPropertyKind::Resource2D},
            {"PropertySheet_SetMatrix", SheetPropertyKind::Matrix},
            {"PropertySheet_SetCurve", SheetPropertyKind::Curve},
            {"PropertySheet_SetGradient", SheetPropertyKind::Gradient},
            {"PropertySheet_SetUsageObject", SheetPropertyKind::UsageObject},
            {"PropertySheet_SetBool", SheetPropertyKind::Bool},
            {"PropertySheet_SetBuffer", SheetPropertyKind::Buffer},
            {"PropertySheet_SetObject", SheetPropertyKind::Object},
        };
        PropertySheetComponent* stored = PropertySheetComponent_New();
        for (const auto& [setter, kind] : kTyped) {
            int32_t id = -1;
            NameId_FromText(&id, (std::string("_Walked") + setter).c_str());
            PropertySheetComponent_AddProperty(
                stored, id, kind == SheetPropertyKind::Resource2D ? ResourceKindFor(setter) : SheetKind(kind));
            givenKeys[{setter, 1}] = static_cast<uint32_t>(id);
        }
        ReadStored(stored, instance);
        Object_Destroy(stored);
    }

    // A list's entries come with its stored data: the instance reads a
    // stored list of one entry, which the setters then change.
    void GiveWeightedEntry(EngineObject* instance) {
        GiveStored<WeightedListComponent>(instance, [](WeightedListComponent* stored) {
            WeightedEntry entry{};
            ShortString_Assign(entry.name, "stored entry", 12);
            entry.weight = 0.5f;
            LabeledArray_PushBack(stored->entries, entry);
        });
    }

    // A program's kernels and keywords come with its stored data (the
    // compiled asset): the instance reads a stored program of one kernel
    // whose keywords are the texts the walk passes in an array of names.
    static void AddWalkedKeywords(KeywordSpace* space) {
        for (const std::string& name : kSpaceEntryNames)
            KeywordSpace_Add(space, SwitchName{name.data(), name.size()});
    }
    void GiveKernelAndKeywords(EngineObject* instance) {
        GiveStored<ComputeProgram>(instance, [](ComputeProgram* stored) {
            ComputeKernel kernel{};
            kernel.nameId = PropertyId_FromName("WalkedKernel");
            LabeledArray_PushBack(stored->kernels, kernel);
            stored->kernelStates.resize(stored->kernels.count);
            AddWalkedKeywords(&stored->keywords);
        });
    }
    void GiveDispatchKeywords(EngineObject* instance) {
        GiveStored<DispatchProgram>(instance, [](DispatchProgram* stored) { AddWalkedKeywords(&stored->keywords); });
    }
    void GiveListKeywords(EngineObject* instance) {
        GiveStored<NamedListObject>(instance, [](NamedListObject* stored) { AddWalkedKeywords(&stored->keywords); });
    }

    // The script's own assembly defines the records keyword lists come back in.
    void GiveKeywordRecordClasses(EngineObject*) { DefineKeywordRecordTypes(runtime); }

    // A material's switches are those of its shader's switch space, which
    // the shader reads from its stored data: the script gives the material
    // a shader read from stored data that declares the two switches the
    // walk's space records name.
    void GiveShaderWithSwitches(EngineObject* instance) {
        EngineObject* shader = Object_CreateByClassRecord(Shader_Class(), Shader_Class(), 0, 1, 2);
        ASSERT_NE(shader, nullptr);
        given.push_back(shader);
        GiveStored<Shader>(shader, [](Shader* stored) {
            stored->keywords.clear();
            for (uint16_t index = 0; index < std::size(kSpaceEntryNames); ++index)
                stored->keywords.emplace_back(kSpaceEntryNames[index], index);
            stored->keywordCount = static_cast<int32_t>(std::size(kSpaceEntryNames));
        });
        Call<void>("Material_SetShader", Wrap(instance), Wrap(shader));
    }

    // A rig's description is its baked data, which a rig asset reads from
    // its stored form: the instance reads a stored rig of one bone.
    void GiveRigData(EngineObject* instance) {
        GiveStored<RigAsset>(instance, [](RigAsset* stored) {
            RigBlobSpec spec;
            spec.bones = {{1, RigBone({0, 0, 0, 1}, {0, 0, 0, 1}, {1, 2, 3}, 0.5f)}};
            const std::vector<uint8_t> blob = RigBlob_Build(spec);
            RigAsset_AssignBlob(stored, blob.data(), blob.size());
        });
    }

    // A mesh's vertices, indices and submeshes are its stored geometry: the
    // instance reads a stored mesh of sixteen positions and six indices in two
    // submeshes (so the count the walk then sets, one more, keeps the first,
    // and the indices the walk passes name vertices it has).
    void GiveMeshGeometry(EngineObject* instance) {
        GiveStored<MeshLike>(instance, [](MeshLike* stored) {
            SharedVertexData* data = stored->data;
            ASSERT_NE(data, nullptr);
            const uint16_t indices[] = {0, 1, 2, 2, 1, 0};
            data->indexBuffer.is32Bit = 0;
            LabeledArray_Resize(data->indexBuffer.bytes, sizeof indices);
            std::memcpy(data->indexBuffer.bytes.data, indices, sizeof indices);
            data->channelTable.channels[kVertexChannelPosition] = {0, 0, 0, 3};  // three floats in stream 0
            SharedVertexData_ResizeVertices(data, 16);
            data->subMeshes.count = 0;
            for (uint32_t first : {0u, 3u}) {
                SubMeshRecord submesh{};
                submesh.firstIndex = first * sizeof indices[0];
                submesh.indexCount = 3;
                LabeledArray_PushBack56A4(data->subMeshes, submesh);
            }
        });
    }

    // A grid's placed instances are its stored data, and a script may change
    // one only where it keeps its prototype and position: the instance
    // reads a stored grid of one placed instance at the prototype and the
    // position the walk's first record names (every word 1).
    void GivePlacedInstance(EngineObject* instance) {
        GiveStored<GridData>(instance, [](GridData* stored) {
            PlacedInstance placed{};
            const uint32_t one = 1;
            for (float& coordinate : placed.position) std::memcpy(&coordinate, &one, sizeof one);
            placed.prototypeIndex = 1;
            LabeledArray_PushBack(stored->instances.instances, placed);
        });
    }

    // The size of a grid's scatter and weight maps, and its surface layers,
    // are its stored data: on top of what it holds, the instance reads a
    // scatter of two patches of four cells and a weight map of four cells
    // per side for one surface layer, so that the walk's region lies inside
    // each (the heights keep their 33 samples per side).
    void GiveGridRegions(EngineObject* instance) {
        EngineObject* layer = ObjectFor(
            [](const EngineObject* object) { return dynamic_cast<const SurfaceLayer*>(object) != nullptr; });
        ASSERT_NE(layer, nullptr) << "no surface layer is made";
        GiveStoredOnTop<GridData>(instance, [&](GridData* stored) {
            stored->scatter.patchCount = 2;
            stored->scatter.resolutionPerPatch = 4;
            stored->layers.weightResolution = 4;
            LabeledArray_PushBack(stored->layers.layerObjects, layer->instanceId);
        });
    }

    // A grid's base lists are its stored data, and a script's edited list
    // is taken only at the length of its base list: on top of what it
    // holds, the instance reads a base list of two values and one of two
    // pairs, the length of the first array the walk passes.
    void GiveBaseValues(EngineObject* instance) {
        GiveStoredOnTop<GridData>(instance, [](GridData* stored) {
            for (int32_t value : {5, 6}) LabeledArray_PushBack(stored->heights.baseValues, value);
            for (int32_t value : {5, 6, 7, 8}) LabeledArray_PushBack(stored->heights.basePairValues, value);
        });
    }

    // The scatter's cells are its patch count times its cells per patch,
    // which one setter sets together: the walk's first values for it give
    // three patches of four cells, unlike the stored two of four, so that
    // the walk's region still lies inside the scatter once it has run.
    void GiveScatterResolutionWithCells(EngineObject*) {
        if (const BindingEntry* entry = BindingTable_FindRegistered("GridData_SetScatterResolution")) {
            givenValues[{entry->signature, 1}] = 3;
            givenValues[{entry->signature, 2}] = 4;
        }
    }

    // A texture's size, format and pixels are its stored data (an imported
    // image): the instance reads a readable texture of 4 by 8 texels of four
    // bytes each in one level, so that the walk's region lies inside, and an
    // array of a whole level holds its 32 texels. The script's own assembly
    // defines the colours pixel reads answer.
    void GiveTexturePixels(EngineObject* instance) {
        constexpr int32_t kFourBytesATexel = 8;
        givenLengths = {4 * 8};
        DefineColorTypes();
        GiveStored<ImageTexture>(instance, [](ImageTexture* stored) {
            ASSERT_TRUE(stored->Reinitialize(4, 8, kFourBytesATexel, false, false));
            stored->readableFlag = 1;
        });
    }

    // An array's slices and a cube array's faces are their stored data
    // too: the instance reads a readable array of one slice, or cube array
    // of one cube, of 4 by 4 texels of four bytes each in one level, so that
    // the walk's region lies inside a slice or face and an array of a whole
    // level holds its 16 texels.
    static constexpr int32_t kLayeredSize = 4;
    void GiveArrayTexels(EngineObject* instance) {
        constexpr int32_t kFourBytesATexel = 8;
        givenLengths = {kLayeredSize * kLayeredSize};
        DefineColorTypes();
        GiveStored<ArrayTexture>(instance, [](ArrayTexture* stored) {
            ASSERT_TRUE(ArrayTexture_Init(stored, kLayeredSize, kLayeredSize, 1, kFourBytesATexel, 0, 0, 0, 0));
            stored->readable = 1;
        });
    }
    void GiveCubeArrayTexels(EngineObject* instance) {
        constexpr int32_t kFourBytesATexel = 8;
        givenLengths = {kLayeredSize * kLayeredSize};
        DefineColorTypes();
        GiveStored<CubeArrayTexture>(instance, [](CubeArrayTexture* stored) {
            ASSERT_TRUE(CubeArrayTexture_Init(stored, kLayeredSize, 1, kFourBytesATexel, 0, 0, false));
            stored->readable = 1;
        });
    }

    // A whole-level write fills the first level of what the texture's
    // stored data made it, from its first element: the level's bytes.
    void GiveLevelBytes(EngineObject* instance) {
        givenLevelBytes = Texture_MipSpan(static_cast<TextureBase*>(instance), 0).size;
    }

    // A sprite's outline is its stored data (an imported sprite): the
    // instance reads a stored sprite of two outline paths, triangles (so
    // that the path count the walk then sets, three, keeps the first).
    void GiveOutlinePath(EngineObject* instance) {
        GiveStored<Sprite>(instance, [](Sprite* stored) {
            const SpritePoint triangle[] = {{0, 0}, {1, 0}, {0, 1}};
            LabeledArrayOfArrays_Resize(stored->outlines, 2);
            for (int64_t path = 0; path < 2; ++path) Sprite_StoreOutlinePath(stored, triangle, 3, path);
        });
    }

    // A cell's animation is what a script starts there: the walk starts one
    // of two frames at the cell the walk's first record names (1, 1, 1).
    void GiveCellAnimation(EngineObject* instance) {
        const CellPosition cell{1, 1, 1};
        Call<void>("CellGrid_SetAnimation", instance, &cell, int32_t{2}, 1.0f);
    }

    // A sound's rate and channels are its stored data: the instance reads a
    // stored sound of one channel at 8000 samples a second.
    void GiveSoundData(EngineObject* instance) {
        GiveStored<SoundAsset>(instance, [](SoundAsset* stored) {
            stored->channels = 1;
            stored->storedFrequency = 8000;
        });
    }

    // An emitter's play position moves only while it has a sound to play:
    // the script gives it a sound read from its stored data.
    void GiveSoundToPlay(EngineObject* instance) {
        EngineObject* sound = Object_CreateByClassRecord(SoundAsset_Class(), SoundAsset_Class(), 0, 1, 2);
        ASSERT_NE(sound, nullptr);
        GivePriorState(SoundAsset_Class(), sound);
        given.push_back(sound);
        Call<void>("AudioEmitter_SetAsset", Wrap(instance), Wrap(sound));
    }

    // An area draws and queries the grid data it references, and mirrors
    // its broadcast flag only while it has one: the script gives it one.
    void GiveGridData(EngineObject* instance) {
        EngineObject* data = Object_CreateByClassRecord(GridData_Class(), GridData_Class(), 0, 1, 2);
        ASSERT_NE(data, nullptr);
        given.push_back(data);
        Call<void>("GridArea_SetData", Wrap(instance), Wrap(data));
    }

    // A body's six axis settings are numbered from 1: the pair is keyed by
    // the first.
    void GiveAxisSettingNumber(EngineObject*) { givenKeys[{"SimBody_SetAxisSetting", 1}] = 1; }

    // Only a 2D or 2D-array render texture binds its multi-sampled surfaces,
    // and the walk flips the dimension from the fresh instance's: the
    // instance reads a stored volume texture (dimension 3), whose flip is 2D.
    void GiveVolumeDimension(EngineObject* instance) {
        GiveStored<RenderTargetTexture>(instance,
                                        [](RenderTargetTexture* stored) { stored->desc.dimension = 3; });
    }

    // A script names a built-in texture by its id, which no small number
    // is: the setters that bind one by id are given the first built-in's.
    void GiveBuiltinTextureId(EngineObject*) {
        for (const char* setter : {"ComputeProgram_SetBuiltinTexture", "DispatchProgram_SetBuiltinTexture"})
            if (const BindingEntry* entry = BindingTable_FindRegistered(setter))
                givenValues[{entry->signature, entry->signature->argumentCount - 1}] =
                    kBuiltinTexturePropertyBase;
    }

    // A playback takes an external time only in the external time mode,
    // which a script sets first: the mode setter, which has no getter to
    // flip and leaves any other mode's time at 0, is given that mode first.
    void GiveExternalTimeMode(EngineObject*) {
        if (const BindingEntry* entry = BindingTable_FindRegistered("MediaPlaybackComponent_SetTimeMode"))
            givenValues[{entry->signature, 1}] = static_cast<uint64_t>(kMediaTimeModeExternal);
    }

    // A program binds the surface of a render texture's element: the setter
    // that binds one is given a render texture, made as a load makes one,
    // to bind in the round with the program's kernel.
    void GiveRenderTextureToBind(EngineObject*) {
        const BindingEntry* entry = BindingTable_FindRegistered("ComputeProgram_SetTextureElement");
        if (entry == nullptr) return;
        EngineObject* texture =
            Object_CreateByClassRecord(RenderTargetTexture_Class(), RenderTargetTexture_Class(), 0, 1, 2);
        ASSERT_NE(texture, nullptr);
        given.push_back(texture);
        for (uint32_t at = 0; at < entry->signature->argumentCount; ++at)
            if (entry->signature->kinds[at] == BindingArgKind::EngineObject && at != 0)
                givenObjects[{entry->signature, at}] = texture;
    }
    // Objects a class's prior state names for a setter's argument, tried first.
    std::map<std::pair<const BindingSignature*, uint32_t>, EngineObject*> givenObjects;

    // An object of the instance's class, made as a load makes one and
    // filled as its stored data holds it, read into the instance.
    template <class T, class Fill>
    void GiveStored(EngineObject* instance, Fill fill) {
        const ClassRecord* record = instance->ClassDescriptor();
        auto* stored = dynamic_cast<T*>(Object_CreateByClassRecord(record, record, 0, 1, 2));
        ASSERT_NE(stored, nullptr) << record->name;
        fill(stored);
        ReadStored(stored, instance);
        Object_Destroy(stored);
    }

    // The same, the object read from the instance's own stored data first,
    // so that what earlier steps gave it stays.
    template <class T, class Fill>
    void GiveStoredOnTop(EngineObject* instance, Fill fill) {
        const ClassRecord* record = instance->ClassDescriptor();
        auto* stored = dynamic_cast<T*>(Object_CreateByClassRecord(record, record, 0, 1, 2));
        ASSERT_NE(stored, nullptr) << record->name;
        ReadStored(instance, stored);
        fill(stored);
        ReadStored(stored, instance);
        Object_Destroy(stored);
    }

    // Order layers past the default one are the project's settings, which
    // the layer table reads from its stored data: the started library's
    // table reads its own data with one order layer more (id 1, a value the
    // walk passes), so that setters taking an order layer's id or name take
    // one. Shutdown drops the table.
    void GiveProjectOrderLayer() {
        TagLayerRegistry* global = TagLayerRegistry_Get();
        ASSERT_NE(global, nullptr);
        TagLayerRegistry* stored = TagLayerRegistry_Create(kMemoryLabelNewDelete);
        ReadStored(global, stored);
        OrderLayer* layer = LabeledArray_EmplaceBack(stored->orderLayers);
        ShortString_InitWithLabel(layer->name, kMemoryLabelString);
        ShortString_Assign(layer->name, "Walked Layer", 12);
        layer->id = 1;
        layer->flag = false;
        ReadStored(stored, global);
        TagLayerRegistry_Destroy(stored, 1);
    }

    // The names of the settings profiles' pairs are the project's settings
    // too: the global profile table reads its own data with one pair more,
    // named as the text the walk passes.
    void GiveProfilePairName() {
        SettingsProfileTable* global = SettingsProfileTable_Global();
        ASSERT_NE(global, nullptr);
        const ClassRecord* record = global->ClassDescriptor();
        auto* stored = static_cast<SettingsProfileTable*>(Object_CreateByClassRecord(record, record, 0, 1, 2));
        ASSERT_NE(stored, nullptr);
        ReadStored(global, stored);
        SettingsProfileTable_AddPairKey(stored, "walked text");
        ReadStored(stored, global);
        Object_Destroy(stored);
    }

    // The instance reads the stored data of an object the walk filled as
    // saved data holds it, through the entry points a script reads a blob with.
    void ReadStored(EngineObject* stored, EngineObject* instance) {
        std::vector<uint8_t> blob(1 << 16);
        const int32_t used =
            Call<int32_t>("ContentBlob_Write", stored, blob.data(), static_cast<int32_t>(blob.size()));
        EXPECT_TRUE(Call<bool>("ContentBlob_Read", instance, blob.data(), used))
            << stored->ClassDescriptor()->name << ": stored data is not read";
    }

    // The resource kind whose dimension the texture the walk passes to the
    // setter reports, so the setter takes it.
    int32_t ResourceKindFor(const char* setter) {
        const BindingEntry* entry = BindingTable_FindRegistered(setter);
        EngineObject* texture = entry != nullptr ? ObjectFor(entry->signature->argumentIsOfClass[2]) : nullptr;
        const int32_t dimension = texture != nullptr ? static_cast<TextureBase*>(texture)->TextureDimension() : 2;
        for (int32_t kind = SheetKind(SheetPropertyKind::Resource2D);
             kind <= SheetKind(SheetPropertyKind::ResourceCubeArray); ++kind)
            if (PropertyKind_ToDimension(kind) == dimension) return kind;
        return SheetKind(SheetPropertyKind::Resource2DOrArray);
    }

    // The entry points of a held kind that take the object alone, as the
    // kind's own lines record them.
    static std::vector<const BindingEntry*> OwnEntries(const HeldKind* kind) {
        std::vector<const BindingEntry*> entries;
        for (size_t t = 0; t < BindingTable_RegisteredCount(); ++t)
            for (const BindingEntry& entry : BindingTable_RegisteredAt(t)) {
                const BindingSignature* s = entry.signature;
                if (BindingTable_FindRegistered(entry.name) == &entry && s->argumentCount > 0 &&
                    s->kinds[0] == BindingArgKind::HeldObject && s->heldKinds[0] == kind)
                    entries.push_back(&entry);
            }
        return entries;
    }

    // An object of a held kind made by the entry point that makes one;
    // pattern 0, 1, 2: then changed by each of its setters that takes numbers
    // (a key added, a mode set), each pattern to other numbers; -1: as made.
    // The walk lets go of it at the end.
    void* MakeHeld(const HeldKind* kind, int pattern) {
        const BindingEntry* maker = MakerOf(kind);
        if (maker == nullptr) return nullptr;
        const BindingSignature* s = maker->signature;
        std::vector<std::vector<uint8_t>> records(s->argumentCount);
        std::vector<uint64_t> words(s->argumentCount, 0);
        for (uint32_t i = 0; i < s->argumentCount; ++i) {
            if (IsAddress(s->kinds[i])) {
                records[i].assign(kResultBytes, 0);
                words[i] = Word(records[i].data());
            } else if (s->kinds[i] == BindingArgKind::Floating) {
                words[i] = std::bit_cast<uint32_t>(1.0f);
            } else {
                words[i] = 4;  // a count, a stride: small and even
            }
        }
        void* made = nullptr;
        if (runtime->CallByName(maker->name, words, &made, sizeof made).exception != nullptr ||
            made == nullptr)
            return nullptr;
        madeHeld.push_back({kind, made});
        if (pattern < 0) return made;
        for (const BindingEntry* entry : OwnEntries(kind)) {
            const BindingSignature* e = entry->signature;
            const std::string name = entry->name;
            if (name.find("_Set") == std::string::npos && name.find("_Add") == std::string::npos) continue;
            if (e->argumentCount < 2) continue;
            std::vector<uint64_t> arguments = {Word(made)};
            for (uint32_t i = 1; i < e->argumentCount; ++i) {
                if (e->kinds[i] == BindingArgKind::Integer)
                    arguments.push_back(static_cast<uint64_t>(pattern + 1));
                else if (e->kinds[i] == BindingArgKind::Floating)
                    arguments.push_back(std::bit_cast<uint32_t>(0.25f + static_cast<float>(pattern)));
                else
                    break;
            }
            if (arguments.size() != e->argumentCount) continue;
            uint8_t result[kResultBytes] = {};
            (void)runtime->CallByName(entry->name, arguments, result, e->resultSize);
        }
        return made;
    }
    std::vector<std::pair<const HeldKind*, void*>> madeHeld;

    // What a held object's own getters read (its key count, hash, modes), as
    // text that compares equal for equal objects.
    std::string Describe(const HeldKind* kind, void* value) {
        std::string text;
        for (const BindingEntry* entry : OwnEntries(kind)) {
            const BindingSignature* e = entry->signature;
            const std::string name = entry->name;
            if (e->argumentCount != 1 || e->resultSize == 0 || e->resultSize > 8 ||
                (e->resultKind != BindingArgKind::Integer && e->resultKind != BindingArgKind::Floating) ||
                (name.find("_Get") == std::string::npos && name.find("_Is") == std::string::npos))
                continue;
            uint8_t out[8] = {};
            const uint64_t words[1] = {Word(value)};
            (void)runtime->CallByName(entry->name, words, out, e->resultSize);
            text += name + "=" + Hex(out, e->resultSize) + " ";
        }
        return text;
    }

    // Lets go of a held object as a script does: the kind's entry point that
    // releases, destroys or deletes one.
    void Dispose(const HeldKind* kind, void* value) {
        const std::vector<const BindingEntry*> entries = OwnEntries(kind);
        for (const char* ending : {"_Release", "_Destroy", "_Delete"})
            for (const BindingEntry* entry : entries) {
                const std::string name = entry->name;
                if (entry->signature->argumentCount != 1 || entry->signature->resultSize != 0 ||
                    name.size() < std::strlen(ending) ||
                    name.compare(name.size() - std::strlen(ending), std::string::npos, ending) != 0)
                    continue;
                const uint64_t words[1] = {Word(value)};
                (void)runtime->CallByName(entry->name, words, nullptr, 0);
                return;
            }
    }
    void TearDown() override {
        for (const auto& [kind, value] : madeHeld) Dispose(kind, value);
        madeHeld.clear();
        ScriptCallTest::TearDown();
    }

    // The texts a setter that takes one is tried with: one of the walk's own,
    // the first named layer past the default one, the first order layer past
    // the default one and the first tag past the untagged one.
    static std::vector<std::string> TextsOfAScript() {
        std::vector<std::string> texts = {"walked text"};
        const TagLayerRegistry* registry = TagLayerRegistry_Get();
        if (registry == nullptr) return texts;
        for (uint32_t index = 1; index < 32; ++index) {
            const ShortString& name = TagLayerRegistry_LayerName(registry, index);
            if (ShortString_Size(name) == 0) continue;
            texts.emplace_back(ShortString_CStr(name), ShortString_Size(name));
            break;
        }
        for (const OrderLayer& layer : registry->orderLayers) {
            if (layer.id == 0) continue;
            texts.emplace_back(ShortString_CStr(layer.name), ShortString_Size(layer.name));
            break;
        }
        for (uint32_t id = 1; id < 64; ++id) {
            std::string name = TagLayerRegistry_TagName(registry, id);
            if (name.empty()) continue;
            texts.push_back(std::move(name));
            break;
        }
        return texts;
    }

    // Wrappers of objects of different kinds, made once: an entity, its
    // transform, and one object of each stored class with a factory.
    const std::vector<ScriptObject*>& HeldByAScript() {
        if (!heldByAScript.empty()) return heldByAScript;
        ScriptObject* entity = runtime->Keep(NewEntity(u"referenced"));
        heldByAScript.push_back(entity);
        heldByAScript.push_back(runtime->Keep(Call<ScriptObject*>("GameEntity_GetTransform", entity)));
        ObjectFor([](const EngineObject*) { return false; });  // every stored class's object
        for (EngineObject* object : pool) heldByAScript.push_back(Wrap(object));
        return heldByAScript;
    }
    std::vector<ScriptObject*> heldByAScript;

    // The element classes of the arrays getters answered, by their text.
    std::map<std::string, ScriptClass*> arrayElements;

    // Managed arrays of two elements of the class, as a script fills them:
    // numbers, texts, or objects a script holds that are of the class, each
    // array unlike the others.
    std::vector<ScriptObject*> ArraysOf(ScriptClass* element) {
        std::vector<ScriptObject*> arrays;
        const auto make = [&](auto fill) {
            ScriptObject* array = runtime->Keep(runtime->NewArray(element, 2));
            for (uint32_t i = 0; i < 2; ++i) fill(array, i);
            arrays.push_back(array);
        };
        if (!element->IsReference()) {
            for (uint8_t pattern = 1; pattern <= 2; ++pattern)
                make([&](ScriptObject* array, uint32_t i) {
                    uint8_t* at =
                        reinterpret_cast<uint8_t*>(ScriptArray_Data(array)) + i * element->SlotSize();
                    if (element == runtime->singleClass()) {
                        const float value = 0.75f * static_cast<float>(pattern + i);
                        std::memcpy(at, &value, sizeof value);
                    } else {
                        at[0] = static_cast<uint8_t>(pattern + i);
                    }
                });
        } else if (element == runtime->stringClass()) {
            make([&](ScriptObject* array, uint32_t i) {
                ScriptSlot_Store(ScriptArray_ReferenceSlot(array, i),
                                 runtime->NewString(i == 0 ? u"walked text" : u"second text"));
            });
        } else {
            std::vector<ScriptObject*> fitting;
            for (ScriptObject* object : HeldByAScript())
                if (StandInRuntime::IsSubclassOf(object->klass, element)) fitting.push_back(object);
            for (size_t k = 0; k < fitting.size(); ++k)
                make([&](ScriptObject* array, uint32_t i) {
                    ScriptSlot_Store(ScriptArray_ReferenceSlot(array, i), fitting[(k + i) % fitting.size()]);
                });
        }
        return arrays;
    }

    // The runtime's class of an array argument's elements: its own for
    // strings, engine objects and the numbers it has, a value type of the
    // element's size for any other.
    ScriptClass* ElementClassOf(const BindingElementShape& element) {
        switch (element.kind) {
            case BindingElementKind::String:
                return runtime->stringClass();
            case BindingElementKind::Object:
                return runtime->engineObjectClass();
            case BindingElementKind::Integer:
                if (element.bytes == 1) return runtime->byteClass();
                if (element.bytes == 2) return runtime->int16Class();
                if (element.bytes == 4) return runtime->int32Class();
                if (element.bytes == 8) return runtime->int64Class();
                break;
            case BindingElementKind::Floating:
                if (element.bytes == 4) return runtime->singleClass();
                break;
            case BindingElementKind::Record:
                break;
        }
        ScriptClass*& klass = valueTypes[element.bytes];
        if (klass == nullptr) {
            const uint32_t alignment = element.bytes % 8 == 0 ? 8 : element.bytes % 4 == 0 ? 4 : 1;
            klass = runtime->DefineValueType("Walk", "Walk", "Element" + std::to_string(element.bytes),
                                             element.bytes, alignment);
        }
        return klass;
    }
    std::map<uint32_t, ScriptClass*> valueTypes;

    // A managed array of `length` elements, each unlike the others and the
    // arrays of other patterns: numbers that grow along the array, records
    // of floats no three of which lie on a line (a polygon's points) or of
    // small integers, texts, or the object of the element class a script holds.
    ScriptObject* ShapedArray(const BindingElementShape& element, uint32_t length, uint32_t pattern) {
        ScriptObject* array = runtime->Keep(runtime->NewArray(ElementClassOf(element), length));
        auto* data = reinterpret_cast<uint8_t*>(ScriptArray_Data(array));
        for (uint32_t i = 0; i < length; ++i) {
            uint8_t* at = data + static_cast<size_t>(i) * element.bytes;
            const uint64_t n = pattern + i + 1;
            switch (element.kind) {
                case BindingElementKind::Integer:
                    if (element.bytes == 1) {
                        // Bytes may be flags (a cell mask's holes): 0 and 1 in turn.
                        *at = static_cast<uint8_t>(n % 2);
                    } else {
                        std::memcpy(at, &n, element.bytes);
                    }
                    break;
                case BindingElementKind::Floating: {
                    const double value = 0.75 * static_cast<double>(n);
                    const float single = static_cast<float>(value);
                    if (element.bytes == 8)
                        std::memcpy(at, &value, 8);
                    else
                        std::memcpy(at, &single, 4);
                    break;
                }
                case BindingElementKind::Record:
                    for (uint32_t w = 0; w + 4 <= element.bytes; w += 4) {
                        const uint32_t k = i * (element.bytes / 4) + w / 4;
                        const uint32_t word =
                            pattern % 2 == 0
                                ? std::bit_cast<uint32_t>(0.25f * static_cast<float>(k * k + pattern + 1))
                                : k % 4 + 1;
                        std::memcpy(at + w, &word, 4);
                    }
                    break;
                case BindingElementKind::String: {
                    const std::u16string text =
                        u"walked text " + std::u16string(1, static_cast<char16_t>(u'a' + n % 26));
                    ScriptSlot_Store(ScriptArray_ReferenceSlot(array, i), runtime->NewString(text));
                    break;
                }
                case BindingElementKind::Object:
                    if (EngineObject* object = ObjectFor(element.isOfClass))
                        ScriptSlot_Store(ScriptArray_ReferenceSlot(array, i), Wrap(object));
                    break;
            }
        }
        return array;
    }

    // Lengths the class's prior state says an array of the whole takes.
    std::vector<uint32_t> givenLengths;

    // The arrays tried for an array argument, made through the runtime as a
    // script makes them and handed as the array itself or in the record its
    // line names: two elements, then three (a path needs them), four, and 32
    // (a setter may take only its fixed count), each of its own pattern. An
    // array of a region's cells holds one element for each cell of the
    // walk's region, in two patterns; a length the class's prior state gives
    // (a texture level's texels) is tried first.
    std::vector<Made> ArrayCandidates(const BindingSignature* s, uint32_t at) {
        const BindingArrayArguments& arrays = *s->arrays;
        const int k = ArrayAt(s, at);
        std::vector<Made> made;
        // A list's patterns follow an array's, so a list setter beside an
        // array setter of the same value (a path from a list, from an array)
        // changes what the other set.
        uint32_t pattern = arrays.list[k] ? 4 : 0;
        const uint32_t cells = static_cast<uint32_t>(kWalkedRegion[2] * kWalkedRegion[3]);
        std::vector<uint32_t> lengths = givenLengths;
        if (IsRegionArray(s, at))
            lengths = {cells, cells};
        else
            lengths.insert(lengths.end(), {2u, 3u, 4u, 32u});
        for (uint32_t length : lengths) {
            ScriptObject* array = ShapedArray(arrays.element[k], length, pattern);
            Made m;
            for (uint32_t i = 0; i < length; ++i)
                PutReferences(s, at,
                              reinterpret_cast<uint8_t*>(ScriptArray_Data(array)) +
                                  static_cast<size_t>(i) * arrays.element[k].bytes,
                              pattern + i, true, &m.referenced);
            ++pattern;
            if (!arrays.inRecord[k]) {
                m.word = Word(arrays.list[k] ? ListOver(array, length) : array);
            } else {
                m.record = ArrayRecord(s, at, k, array, length);
            }
            made.push_back(std::move(m));
        }
        return made;
    }

    // The record an array argument the line passes in one of the runtime's
    // array records gets: the address of the array's elements and their
    // count (a list buffer's count too) where the line says they lie.
    static std::vector<uint8_t> ArrayRecord(const BindingSignature* s, uint32_t at, int k,
                                            ScriptObject* array, uint32_t length) {
        const BindingArrayArguments& arrays = *s->arrays;
        std::vector<uint8_t> record(std::max<size_t>(s->recordBytes[at], sizeof(BindingArrayOut)), 0);
        const uint64_t elements = Word(ScriptArray_Data(array));
        const auto count = static_cast<int32_t>(length);
        std::memcpy(record.data() + arrays.elementsAt[k], &elements, sizeof elements);
        std::memcpy(record.data() + arrays.lengthAt[k], &count, sizeof count);
        if (arrays.list[k]) std::memcpy(record.data() + arrays.countAt[k], &count, sizeof count);
        return record;
    }

    // The instance whose space the walk's space records name (the one SetAll walks).
    uint64_t recordsTarget = 0;

    // The entry point a line names by its function's address, null when none is registered.
    static const BindingEntry* EntryOfFunction(void* (*address)()) {
        if (address == nullptr) return nullptr;
        for (size_t t = 0; t < BindingTable_RegisteredCount(); ++t)
            for (const BindingEntry& entry : BindingTable_RegisteredAt(t))
                if (entry.function == address() && BindingTable_FindRegistered(entry.name) == &entry)
                    return &entry;
        return nullptr;
    }

    // A record naming entry `index` of the target's space (kSpaceEntryNames,
    // which the class's prior state gave the space in that order), `bytes`
    // long. Where the line names them it is made as a script makes one: the
    // space asked of the target and the record filled for the name by the
    // space's own entry point. Otherwise the setter reads the entry by its
    // index alone: the record holds the walk's name and index, and a space
    // word that only needs to name something.
    std::vector<uint8_t> SpaceRecordFor(const BindingSignature* s, int k, uint32_t index, size_t bytes) {
        const BindingSpaceRecords& records = *s->spaceRecords;
        std::vector<uint8_t> record(bytes, 0);
        const std::string& name = kSpaceEntryNames[index];
        const BindingEntry* space = EntryOfFunction(records.space[k]);
        const BindingEntry* make = EntryOfFunction(records.make[k]);
        if (records.space[k] != nullptr && (space == nullptr || make == nullptr)) {
            ADD_FAILURE() << "an entry point a space record names is not registered";
            return record;
        }
        if (space == nullptr) {
            static const char kAnySpace = 0;
            const uint64_t spaceWord = Word(&kAnySpace);
            ScriptObject* text = runtime->Keep(runtime->NewStringFromUtf8(name));
            std::memcpy(record.data() + records.spaceAt[k], &spaceWord, sizeof spaceWord);
            std::memcpy(record.data() + records.nameAt[k], &text, sizeof text);
            std::memcpy(record.data() + records.indexAt[k], &index, sizeof index);
            return record;
        }
        uint64_t spaceWord = 0;
        const std::vector<uint64_t> target = {recordsTarget};
        EXPECT_EQ(runtime->CallByName(space->name, target, &spaceWord, sizeof spaceWord).exception, nullptr)
            << space->name;
        const BindingSignature* m = make->signature;
        const std::u16string text(name.begin(), name.end());
        ScriptStringView view{text.data(), static_cast<int32_t>(text.size())};
        std::vector<uint64_t> words(m->argumentCount, 0);
        words[0] = spaceWord;
        for (uint32_t i = 1; i < m->argumentCount; ++i)
            words[i] = IsString(m, i) ? Word(&view) : Word(record.data());
        EXPECT_EQ(runtime->CallByName(make->name, words, nullptr, 0).exception, nullptr) << make->name;
        ScriptObject* madeName = nullptr;
        std::memcpy(&madeName, record.data() + records.nameAt[k], sizeof madeName);
        if (madeName != nullptr) runtime->Keep(madeName);
        return record;
    }

    // What a setter that takes space records is given: a record of each
    // entry in turn or, for an array, an array of the second entry and one
    // of both, its elements of a value type that holds the name as a reference.
    std::vector<Made> SpaceRecordCandidates(const BindingSignature* s, uint32_t at) {
        const int k = SpaceRecordAt(s, at);
        std::vector<Made> made;
        const int array = ArrayAt(s, at);
        if (array < 0 && !IsAddress(s->kinds[at])) {
            ADD_FAILURE() << "a space record argument that is neither a record nor a recorded array";
            return made;
        }
        if (array < 0) {
            for (uint32_t index = 0; index < std::size(kSpaceEntryNames); ++index) {
                Made m;
                m.record = SpaceRecordFor(s, k, index, std::max<size_t>(s->recordBytes[at], kResultBytes));
                m.word = Word(m.record.data());
                made.push_back(std::move(m));
            }
            return made;
        }
        EXPECT_FALSE(s->arrays->inRecord[array]) << "an array record of space records the walk does not make";
        const BindingSpaceRecords& records = *s->spaceRecords;
        const uint32_t bytes = s->arrays->element[array].bytes;
        ScriptClass*& klass = spaceRecordTypes[bytes];
        if (klass == nullptr) {
            klass = runtime->DefineValueType("Walk", "Walk", "SpaceRecord" + std::to_string(bytes), bytes, 8);
            runtime->AddFieldAt(klass, "name", runtime->stringClass(), records.nameAt[k]);
        }
        for (const std::vector<uint32_t>& entries : {std::vector<uint32_t>{1}, std::vector<uint32_t>{0, 1}}) {
            ScriptObject* elements =
                runtime->Keep(runtime->NewArray(klass, static_cast<uint32_t>(entries.size())));
            for (size_t i = 0; i < entries.size(); ++i) {
                const std::vector<uint8_t> record = SpaceRecordFor(s, k, entries[i], bytes);
                uint8_t* element = reinterpret_cast<uint8_t*>(ScriptArray_Data(elements)) + i * bytes;
                std::memcpy(element, record.data(), bytes);
                ScriptObject* name = nullptr;
                std::memcpy(&name, record.data() + records.nameAt[k], sizeof name);
                ScriptSlot_Store(reinterpret_cast<ScriptObject**>(element + records.nameAt[k]), name);
            }
            made.push_back(Scalar(Word(elements)));
        }
        return made;
    }
    std::map<uint32_t, ScriptClass*> spaceRecordTypes;

    // An array of space records a getter answers beside a setter of them,
    // by what each names (its name and index): the space's address is the
    // instance's own, which a copy's differs from. Empty when the setter
    // takes no array of them.
    static std::string DescribeNamedEntries(const Pair& p, ScriptObject* object) {
        const BindingSignature* s = p.set->signature;
        for (uint32_t at : p.layout.values) {
            const int k = SpaceRecordAt(s, at);
            if (k < 0 || ArrayAt(s, at) < 0) continue;
            if (object->klass->kind != ScriptTypeKind::Array || object->klass->elementClass->IsReference())
                return "no array of space records";
            const BindingSpaceRecords& records = *s->spaceRecords;
            const uint32_t bytes = object->klass->elementClass->SlotSize();
            const int32_t length = ScriptArray_RawLength(object);
            const auto* data = reinterpret_cast<const uint8_t*>(ScriptArray_Data(object));
            std::string text = "entries [";
            for (int32_t i = 0; i < length; ++i) {
                const uint8_t* element = data + static_cast<size_t>(i) * bytes;
                const ScriptObject* name = nullptr;
                uint32_t index = 0;
                std::memcpy(&name, element + records.nameAt[k], sizeof name);
                std::memcpy(&index, element + records.indexAt[k], sizeof index);
                text += (name != nullptr ? StandInRuntime::StringUtf8(name) : std::string("(no name)")) +
                        " #" + std::to_string(index) + (i + 1 < length ? ", " : "");
            }
            return text + "]";
        }
        return {};
    }

    // Bytes of the level the class's prior state gave (0: none).
    uint64_t givenLevelBytes = 0;

    // The values of a whole-level write, as a script fills the first level
    // of a texture: from element 0 of face or slice 0, data of exactly the
    // level's bytes in elements of the array's size (bytes for an address),
    // in two patterns, the count and the element size to match.
    std::vector<Made> LevelDataCandidates(const BindingSignature* s, uint32_t at, int part) {
        const int k = ArrayAt(s, s->levels->data[0]);
        const BindingElementShape element =
            k >= 0 ? s->arrays->element[k] : BindingElementShape{BindingElementKind::Integer, 1, nullptr};
        const uint32_t elements = static_cast<uint32_t>(givenLevelBytes / std::max<uint32_t>(element.bytes, 1));
        switch (part) {
            case kLevelCount:
                return {Scalar(elements)};
            case kLevelElementSize:
                return {Scalar(element.bytes)};
            case kLevelBytes:
                break;
            default:
                return {Scalar(0)};
        }
        std::vector<Made> made;
        for (uint32_t pattern = 0; pattern < 2; ++pattern) {
            ScriptObject* array = ShapedArray(element, elements, pattern);
            Made m;
            if (k < 0) {
                m.word = Word(ScriptArray_Data(array));  // the address of a script's pinned bytes
            } else if (!s->arrays->inRecord[k]) {
                m.word = Word(array);
            } else {
                m.record = ArrayRecord(s, at, k, array, elements);
            }
            made.push_back(std::move(m));
        }
        return made;
    }

    // A list of the runtime's list class over the array, holding all of its
    // elements, as a script's list does once it has added them.
    ScriptObject* ListOver(ScriptObject* items, uint32_t count) {
        ScriptObject* list = runtime->Keep(runtime->NewObject(runtime->listClass()));
        ManagedListItems* fields = ManagedList_Items(list);
        ScriptSlot_Store(&fields->items, items);
        fields->size = static_cast<int32_t>(count);
        return list;
    }

    // The classes a game's own assembly defines that the lines of the
    // instance's entry points name (the records a grid's prototype lists
    // hold, the zones of a texture), defined once as the assembly does:
    // under the line's name, the record's words as 32-bit fields and its
    // reference words as references to engine objects.
    void DefineScriptAssemblyClasses(EngineObject* instance) {
        for (const BindingEntry* entry : EntriesAccepting(instance)) {
            const BindingSignature* s = entry->signature;
            for (uint32_t k = 0; k < s->scriptClasses->size; ++k) DefineScriptAssemblyClass(s, k);
        }
    }
    void DefineScriptAssemblyClass(const BindingSignature* s, uint32_t k) {
        const BindingScriptClassArrays& classes = *s->scriptClasses;
        if (ScriptClass* defined = runtime->FindClass(classes.image[k], classes.nameSpace[k], classes.name[k])) {
            scriptAssemblyClasses.insert(defined);
            return;
        }
        std::set<uint32_t> references;
        for (uint32_t r = 0; r < s->references->size; ++r)
            if (s->references->argument[r] == classes.argument[k]) references.insert(s->references->offset[r]);
        ScriptClass* klass = nullptr;
        if (classes.objects[k]) {
            klass = runtime->DefineClass(classes.image[k], classes.nameSpace[k], classes.name[k],
                                         runtime->objectClass());
            for (uint32_t at = 0; at + 4 <= classes.bytes[k];) {
                const bool reference = references.count(at) != 0;
                runtime->AddField(klass, "field" + std::to_string(at),
                                  reference ? runtime->engineObjectClass() : runtime->int32Class());
                at += reference ? sizeof(ScriptObject*) : 4;
            }
        } else {
            klass = runtime->DefineValueType(classes.image[k], classes.nameSpace[k], classes.name[k],
                                             classes.bytes[k], classes.alignment[k]);
            for (uint32_t at : references)
                runtime->AddFieldAt(klass, "field" + std::to_string(at), runtime->engineObjectClass(), at);
        }
        scriptAssemblyClasses.insert(klass);
    }
    std::set<const ScriptClass*> scriptAssemblyClasses;

    // A value or an object of a script-assembly class as text that compares
    // equal on a copy: its words, each reference field by the object it names.
    std::string DescribeScriptRecord(const uint8_t* start, const ScriptClass* klass) {
        std::map<uint32_t, const ScriptField*> references;
        for (const auto& field : klass->fields)
            if (!field->isStatic && field->type->IsReference()) references[field->offset] = field.get();
        std::string text = "{";
        for (uint32_t at = klass->IsReference() ? kScriptObjectHeaderSize : 0; at < klass->instanceSize;) {
            if (references.count(at) != 0) {
                ScriptObject* referenced = nullptr;
                std::memcpy(static_cast<void*>(&referenced), start + at, sizeof referenced);
                text += "(" + DescribeManaged(referenced) + ")";
                at += sizeof(ScriptObject*);
            } else {
                const uint32_t bytes = std::min<uint32_t>(4, klass->instanceSize - at);
                text += Hex(start + at, bytes) + " ";
                at += bytes;
            }
        }
        return text + "}";
    }

    // The arrays tried for an array of a script-assembly class, made through
    // the runtime as the script makes them: two, then three elements, each
    // (a value, or a new object of the class) holding numbers unlike the
    // other array's and a wrapper a script holds in each reference word; handed as
    // the array itself or in the record its line names.
    std::vector<Made> ScriptClassArrayCandidates(const BindingSignature* s, uint32_t at) {
        const BindingScriptClassArrays& classes = *s->scriptClasses;
        const int k = ScriptClassAt(s, at);
        DefineScriptAssemblyClass(s, static_cast<uint32_t>(k));
        ScriptClass* klass = runtime->FindClass(classes.image[k], classes.nameSpace[k], classes.name[k]);
        std::vector<Made> made;
        for (uint32_t pattern = 0; pattern < 2; ++pattern) {
            const uint32_t length = pattern + 2;
            ScriptObject* array = runtime->Keep(runtime->NewArray(klass, length));
            Made m;
            for (uint32_t i = 0; i < length; ++i) {
                uint8_t* fields = reinterpret_cast<uint8_t*>(ScriptArray_Data(array)) +
                                  static_cast<size_t>(i) * klass->SlotSize();
                if (classes.objects[k]) {
                    ScriptSlot_Store(ScriptArray_ReferenceSlot(array, i), runtime->NewObject(klass));
                    fields = static_cast<uint8_t*>(ScriptObject_FirstField(*ScriptArray_ReferenceSlot(array, i)));
                }
                // Small numbers in the low byte of each word: a word may be
                // a byte field and its padding, which no stored form keeps.
                for (uint32_t w = 0; w + 4 <= classes.bytes[k]; w += 4) {
                    const uint32_t word = (i * (classes.bytes[k] / 4) + w / 4) % 4 + 1 + 4 * pattern;
                    std::memcpy(fields + w, &word, 4);
                }
                PutReferences(s, at, fields, pattern + i, true, &m.referenced);
            }
            if (const int a = ArrayAt(s, at); a >= 0 && s->arrays->inRecord[a]) {
                m.record = ArrayRecord(s, at, a, array, length);
            } else {
                m.word = Word(array);
            }
            made.push_back(std::move(m));
        }
        return made;
    }

    // The reference words the line records for argument `at` (in its record,
    // or in each element of its array) get a wrapper a script holds of an
    // object of the word's class, another one for each pattern; a managed
    // element's word is stored as the runtime stores references.
    void PutReferences(const BindingSignature* s, uint32_t at, uint8_t* bytes, uint32_t pattern, bool managed,
                       std::vector<int32_t>* referenced) {
        for (uint32_t r = 0; r < s->references->size; ++r) {
            if (s->references->argument[r] != at) continue;
            std::vector<ScriptObject*> fitting;
            for (ScriptObject* held : HeldByAScript()) {
                const EngineObject* native = ManagedToNativeObject(held);
                if (native != nullptr && s->references->isOfClass[r](native)) fitting.push_back(held);
            }
            ScriptObject* object = fitting.empty() ? nullptr : fitting[(pattern + r) % fitting.size()];
            if (object != nullptr) referenced->push_back(ManagedToNativeObject(object)->instanceId);
            auto* slot = reinterpret_cast<ScriptObject**>(bytes + s->references->offset[r]);
            if (managed)
                ScriptSlot_Store(slot, object);
            else
                std::memcpy(static_cast<void*>(slot), &object, sizeof object);
        }
    }

    // The list words the line records for record argument `at` get a list of
    // their elements as a script fills one: first every word of each
    // element 1, as the walk's first record is (a shape record of a kind
    // that names no points, beside points the group holds), then the walk's
    // array patterns.
    void PutLists(const BindingSignature* s, uint32_t at, uint8_t* bytes, uint32_t pattern) {
        const BindingListWords& lists = *s->listWords;
        for (uint32_t k = 0; k < lists.size; ++k) {
            if (lists.argument[k] != at) continue;
            const BindingElementShape& element = lists.element[k];
            ScriptObject* items = ShapedArray(element, kCountedElements, pattern);
            if (pattern == 0) {
                auto* data = reinterpret_cast<uint8_t*>(ScriptArray_Data(items));
                for (uint32_t w = 0; w + 4 <= kCountedElements * element.bytes; w += 4) {
                    const uint32_t one = 1;
                    std::memcpy(data + w, &one, sizeof one);
                }
            }
            ScriptObject* list = ListOver(items, kCountedElements);
            std::memcpy(bytes + lists.offset[k], &list, sizeof list);
        }
    }

    // What a getter leaves in the array it fills: it is given room for as
    // many elements as fit the walk's buffer in a managed array, as the
    // array itself or in its record, and what the record then says (copied
    // in place, a new length, native elements, a handed-over buffer) is read
    // back as the runtime reads it, after what the getter returns.
    std::string ReadFilledArray(const Pair& p, std::vector<uint64_t>& words, uint32_t out) {
        const BindingSignature* get = p.get->signature;
        const BindingArrayArguments& arrays = *get->arrays;
        const int k = ArrayAt(get, out);
        const BindingElementShape& element = arrays.element[k];
        ScriptClass* klass = ElementClassOf(element);
        const uint32_t room = std::max<uint32_t>(1, kResultBytes / std::max<uint32_t>(element.bytes, 1));
        ScriptObject* array = runtime->Keep(runtime->NewArray(klass, room));
        uint8_t result[kResultBytes] = {};
        if (!arrays.inRecord[k]) {
            words[out] = Word(array);
            Get(p, words, result);
            return Hex(result, get->resultSize) + " " + DescribeManaged(array);
        }
        BindingArrayOut record{};
        EXPECT_LE(get->recordBytes[out], sizeof record)
            << p.get->name << ": an array record the walk does not know";
        const uint64_t elements = Word(ScriptArray_Data(array));
        const auto length = static_cast<int32_t>(room);
        auto* bytes = reinterpret_cast<uint8_t*>(&record);
        std::memcpy(bytes + arrays.elementsAt[k], &elements, sizeof elements);
        std::memcpy(bytes + arrays.lengthAt[k], &length, sizeof length);
        words[out] = Word(&record);
        Get(p, words, result);
        std::memcpy(&record.data, bytes + arrays.elementsAt[k], sizeof record.data);
        std::memcpy(&record.length, bytes + arrays.lengthAt[k], sizeof record.length);
        if (record.length < 0) return Hex(result, get->resultSize) + " negative length";
        return Hex(result, get->resultSize) + " " +
               DescribeManaged(runtime->Keep(runtime->ReceiveArray(array, klass, &record)));
    }

    // Another object of the class of the one a fresh instance's getter reads
    // ("object <id>", given as prior state: a sound to play), made as a load
    // makes one and given its class's prior state, so that a setter that
    // takes any object leaves the instance holding one of the kind it uses;
    // null when the getter reads none.
    EngineObject* ObjectLike(const std::string& fresh, bool (*isOfClass)(const EngineObject*)) {
        constexpr std::string_view kObject = "object ";
        if (fresh.rfind(kObject, 0) != 0) return nullptr;
        const int32_t id = std::atoi(fresh.c_str() + kObject.size());
        const EngineObject* held = ResolveInstanceId(&id);
        if (held == nullptr) return nullptr;
        const ClassRecord* record = held->ClassDescriptor();
        if (record->factory == nullptr || IsComponent(record)) return nullptr;
        EngineObject* like = Object_CreateByClassRecord(record, record, 0, 1, 2);
        if (like == nullptr) return nullptr;
        given.push_back(like);
        GivePriorState(record, like);
        return isOfClass(like) ? like : nullptr;
    }
    // The objects prior state made, apart from the pool the walk passes.
    std::vector<EngineObject*> given;

    // An object the class check accepts: one already made, or one of the
    // first registered class with a factory whose fresh instance it accepts.
    EngineObject* ObjectFor(bool (*isOfClass)(const EngineObject*)) {
        for (EngineObject* object : pool)
            if (isOfClass(object)) return object;
        const RuntimeTypeRegistry* registry = RuntimeTypeRegistry_Get();
        for (uint32_t i = 0; i < registry->table->classCount; ++i) {
            const ClassRecord* record = registry->table->records[i];
            if (record == nullptr || record->factory == nullptr || !ClassRecord_IsStored(record)) continue;
            if (IsComponent(record)) continue;
            EngineObject* object = Object_CreateByClassRecord(record, record, 0, 1, 2);
            if (object == nullptr) continue;
            pool.push_back(object);
            if (isOfClass(object)) return object;
        }
        return nullptr;
    }

    static bool IsComponent(const ClassRecord* record) {
        for (const ClassRecord* r = record; r != nullptr; r = r->parent)
            if (r == Component_Class()) return true;
        return false;
    }

    // Calls the setter with its keys and round `round` of the values the
    // walk tries for each of its value arguments.
    void Set(const Pair& p, uint64_t target, const std::vector<std::vector<Made>>& values, size_t round) {
        const BindingSignature* s = p.set->signature;
        std::vector<uint64_t> words(s->argumentCount, 0);
        if (p.layout.first == 1) words[0] = target;
        for (uint32_t at : p.layout.keys) words[at] = KeyFor(p, at);
        for (size_t v = 0; v < p.layout.values.size(); ++v)
            words[p.layout.values[v]] = values[v][round % values[v].size()].word;
        for (const Layout::Counted& c : p.layout.setCounted) words[c.count] = kCountedElements;
        FillTargetShaped(s, target, words, round);
        const ScriptObject* raised = runtime->CallByName(p.set->name, words, nullptr, 0).exception;
        (void)raised;  // a refused value is tried with the next one
    }
    // An argument whose elements the target shapes is made once the other
    // words are picked, as a script sizes it from what the object tells it
    // (a mesh's index format, a sprite's vertex count): the elements the
    // call reads, of the round's pattern, in a managed array passed itself
    // or by the address of its elements.
    void FillTargetShaped(const BindingSignature* s, uint64_t target, std::vector<uint64_t>& words, size_t round) {
        const BindingTargetShapedArguments& shaped = *s->targetShaped;
        if (shaped.size == 0) return;
        const EngineObject* native = ManagedToNativeObject(reinterpret_cast<ScriptObject*>(target));
        for (uint32_t k = 0; k < shaped.size; ++k) {
            const BindingElementExtent extent = shaped.extentOf[k](native, words.data());
            // Nothing a script could make: the word stays null, which the call refuses.
            if (extent.element.bytes == 0 || extent.count > kResultBytes) continue;
            ScriptObject* array =
                ShapedArray(extent.element, static_cast<uint32_t>(extent.count), static_cast<uint32_t>(round));
            const uint32_t at = shaped.argument[k];
            words[at] = s->kinds[at] == BindingArgKind::ManagedObject ? Word(array) : Word(ScriptArray_Data(array));
        }
    }

    // The values tried for each value argument (the first told what a fresh
    // instance reads), and how many rounds of them; 0 when one has none.
    size_t ValuesFor(const Pair& p, const std::string& fresh, std::vector<std::vector<Made>>& values) {
        size_t rounds = 0;
        for (uint32_t at : p.layout.values) {
            values.push_back(Candidates(p.set->signature, at, at == p.layout.values.front() ? fresh : ""));
            if (values.back().empty()) return 0;
            rounds = std::max(rounds, values.back().size());
        }
        return rounds;
    }

    std::string Json(ScriptObject* object) {
        auto* text = Call<ScriptObject*>("ScriptObject_ToJsonText", object, false);
        return text != nullptr ? StandInRuntime::StringUtf8(text) : std::string();
    }

    // One walked setter: the value its getter reads once every setter has
    // run, and the JSON fields it changed.
    struct Walked {
        const Pair* pair;
        std::string expected;
        std::vector<std::string> fields;
        // Left out of the stored form: the copy and the loaded instance read
        // what a new instance reads.
        bool leftOut = false;
    };

    // Sets every pair on the instance a value unlike the fresh one's, reading
    // what each getter reads once all have run (a later setter may change
    // what an earlier one set). A pair that cannot be set fails here.
    std::vector<Walked> SetAll(const std::string& className, const std::vector<Pair>& pairs, uint64_t target,
                               ScriptObject* object, uint64_t freshTarget) {
        std::vector<Walked> walked;
        recordsTarget = target;
        const JsonFields text(Json(object));
        for (const std::string& key : text.repeated())
            ADD_FAILURE() << className << ": its JSON text writes the key " << key
                          << " more than once, and a reader keeps one of the values";
        // A setter no value changes is tried again once the others have run:
        // it may need what they set (a mode, a count, a cell).
        std::vector<const Pair*> pending;
        for (const Pair& p : pairs) pending.push_back(&p);
        for (int pass = 0; pass < 2; ++pass) {
            std::vector<const Pair*> retry;
            for (const Pair* each : pending) {
                const Pair& p = *each;
                const bool leftOut = kResetByACopy.count(p.setter) != 0;
                if (leftOut && (p.get == nullptr || p.layout.why != nullptr)) continue;
                // Tried all the same: one that takes a value now is walked instead.
                const bool notTaken = ListedAsNotTaken(className, p.setter);
                const bool listedNotTaken = notTaken && p.layout.why == nullptr;
                probing = listedNotTaken;
                if (kNotStored.count(p.setter) != 0 || kOtherTarget.count(p.setter) != 0 ||
                    (notTaken && !listedNotTaken))
                    continue;
                if (const char* why = p.layout.why) {
                    ADD_FAILURE() << className << ": the walk cannot call " << p.setter << ": it " << why;
                    continue;
                }
                const std::string fresh = p.get != nullptr ? Read(p, freshTarget) : std::string();
                const std::string current = p.get != nullptr ? Read(p, target) : std::string();
                const JsonFields before(Json(object));
                bool changed = false;
                std::vector<std::vector<Made>> values;
                const size_t rounds = ValuesFor(p, fresh, values);
                if (rounds == 0) {
                    ADD_FAILURE() << className << ": the walk has no value for an argument of " << p.setter;
                    continue;
                }
                size_t round = 0;
                for (; round < rounds; ++round) {
                    Set(p, target, values, round);
                    if (p.get == nullptr) {
                        changed = !ChangedFields(before, JsonFields(Json(object))).empty();
                    } else {
                        const std::string now = Read(p, target);
                        // A getter that moves back to a fresh instance's
                        // value (a bool an earlier setter flipped) is walked
                        // through the JSON field it changed. One that reads
                        // a derived value (the setting as the device allows
                        // it) may not move at all: the JSON field the setter
                        // wrote is walked then, but only a field that holds
                        // the number set, never a flag beside it that the
                        // setter raised without storing the value.
                        const JsonFields after(Json(object));
                        const std::vector<std::string> fields = ChangedFields(before, after);
                        changed = (now != fresh && now != current) || (now != current && !fields.empty()) ||
                                  HoldsANumberSet(after, fields, NumbersSet(p, values, round));
                    }
                    if (changed) break;
                }
                probing = false;
                if (!changed && pass == 0) {
                    retry.push_back(each);
                    continue;
                }
                if (listedNotTaken) {
                    if (changed)
                        ADD_FAILURE()
                            << className << ": " << p.setter
                            << " is listed as taking no value on a fresh instance, yet takes one: walk it";
                    continue;
                }
                if (!changed) {
                    if (leftOut) continue;
                    ADD_FAILURE() << className << ": no value the walk passes to " << p.setter << " changes "
                                  << (p.get != nullptr ? std::string(p.get->name)
                                                       : std::string("the JSON text"));
                    continue;
                }
                if (leftOut) {
                    walked.push_back({&p, fresh, {}, true});
                    continue;
                }
                walked.push_back({&p, {}, ChangedFields(before, JsonFields(Json(object)))});
                if (walked.back().fields.empty())
                    ADD_FAILURE() << className << ": " << p.setter << " leaves the JSON text unchanged";
                ExpectReferencesInText(className, p, values, round, JsonFields(Json(object)), walked.back().fields);
            }
            pending = std::move(retry);
        }
        for (Walked& w : walked)
            if (w.pair->get != nullptr && !w.leftOut) w.expected = Read(*w.pair, target);
        return walked;
    }

    // An object reference the setter took is a value of the instance too:
    // one of the fields it changed names each object its reference words
    // named, so a copy and a load, which keep those fields, keep it.
    static void ExpectReferencesInText(const std::string& className, const Pair& p,
                                       const std::vector<std::vector<Made>>& values, size_t round,
                                       const JsonFields& text, const std::vector<std::string>& changed) {
        for (const std::vector<Made>& candidates : values)
            for (const int32_t id : candidates[round % candidates.size()].referenced) {
                bool named = false;
                for (const std::string& field : changed) {
                    const auto found = text.fields().find(field);
                    named = named || (found != text.fields().end() && found->second == std::to_string(id));
                }
                EXPECT_TRUE(named) << className << ": " << p.setter << " takes a reference to object " << id
                                   << ", which no JSON field it changes names";
            }
    }

    // What each walked getter reads on the other instance, and every field a
    // setter changed in the original's JSON text, in the other's.
    void ExpectKept(const std::string& className, const std::vector<Walked>& walked, ScriptObject* original,
                    uint64_t otherTarget, ScriptObject* other, const char* how) {
        const JsonFields originalText(Json(original)), otherText(Json(other));
        for (const Walked& w : walked) {
            if (w.pair->get != nullptr) {
                EXPECT_EQ(Read(*w.pair, otherTarget), w.expected)
                    << className << ": " << w.pair->setter
                    << (w.leftOut ? " is not stored, yet reads unlike a new instance after " : " is not kept by ")
                    << how;
            }
            for (const std::string& field : w.fields) {
                const auto want = originalText.fields().find(field);
                const auto got = otherText.fields().find(field);
                const std::string wanted = want != originalText.fields().end() ? want->second : "(none)";
                const std::string found = got != otherText.fields().end() ? got->second : "(none)";
                EXPECT_EQ(found, wanted) << className << ": the JSON field " << field << " that " << w.pair->setter
                                         << " writes is not kept by " << how;
            }
        }
    }

    std::vector<EngineObject*> pool;
};

// A class declared to hold no settings whose instances accept a setter
// would come out of every copy at that setter's default.
void ExpectNoSetters(const ClassRecord* record, const std::vector<Pair>& pairs) {
    if (kSettersKeptElsewhere.count(record->name) != 0) return;
    for (const Pair& p : pairs)
        if (kOtherTarget.count(p.setter) == 0)
            ADD_FAILURE() << record->name << " is declared to hold no settings, yet its instances accept " << p.setter;
}

// The concrete classes a started library registers.
std::vector<const ClassRecord*> ConcreteClasses() {
    std::vector<const ClassRecord*> classes;
    const RuntimeTypeRegistry* registry = RuntimeTypeRegistry_Get();
    if (registry == nullptr) return classes;
    for (uint32_t i = 0; i < registry->table->classCount; ++i) {
        const ClassRecord* record = registry->table->records[i];
        if (record != nullptr && record->factory != nullptr) classes.push_back(record);
    }
    return classes;
}

TEST_F(StoredSettingsWalkTest, EverySetterOfAComponentSurvivesACopyABlobAndJsonText) {
    LogCapture refusals;  // values a setter refuses are reported, and the next is tried
    size_t walked = 0;
    for (const ClassRecord* record : ConcreteClasses()) {
        if (!IsComponent(record) || kNotMadeAlone.count(record->name) != 0) continue;
        SCOPED_TRACE(record->name);
        const bool isTransform = record == TransformComponent_Class();
        const auto make = [&](const char16_t* name) {
            ScriptObject* entity = runtime->Keep(NewEntity(name));
            ScriptObject* component =
                isTransform ? Call<ScriptObject*>("GameEntity_GetTransform", entity)
                            : Call<ScriptObject*>("GameEntity_AddComponent", entity, Type(record->name));
            return std::pair{entity, component != nullptr ? runtime->Keep(component) : nullptr};
        };
        const auto [entity, component] = make(u"walked");
        if (component == nullptr) {
            ADD_FAILURE() << record->name << " cannot be added through the export table";
            continue;
        }
        const std::vector<Pair> pairs = SettersAccepting(ManagedToNativeObject(component));
        if (ClassRecord_HoldsNoSettings(record)) {
            ExpectNoSetters(record, pairs);
            continue;
        }
        GivePriorState(record, ManagedToNativeObject(component));
        ScriptObject* fresh = make(u"fresh").second;
        GivePriorState(record, ManagedToNativeObject(fresh));
        const std::vector<Walked> set =
            SetAll(record->name, pairs, Word(component), component, Word(fresh));
        if (set.empty()) continue;
        ++walked;

        ScriptObject* copyEntity = runtime->Keep(Call<ScriptObject*>("Object_Instantiate", entity));
        ASSERT_NE(copyEntity, nullptr);
        ScriptObject* copy = runtime->Keep(
            isTransform ? Call<ScriptObject*>("GameEntity_GetTransform", copyEntity)
                        : Call<ScriptObject*>("GameEntity_GetComponent", copyEntity, Type(record->name)));
        ASSERT_NE(copy, nullptr);
        ExpectKept(record->name, set, component, Word(copy), copy, "a copy");

        std::vector<uint8_t> blob(1 << 16);
        const int32_t used = Call<int32_t>("ContentBlob_Write", ManagedToNativeObject(component), blob.data(),
                                           static_cast<int32_t>(blob.size()));
        ScriptObject* loaded = make(u"loaded").second;
        ASSERT_NE(loaded, nullptr);
        EXPECT_TRUE(Call<bool>("ContentBlob_Read", ManagedToNativeObject(loaded), blob.data(), used));
        ExpectKept(record->name, set, component, Word(loaded), loaded, "a save and a load");
    }
    EXPECT_GT(walked, 0u);
}

// The same for the classes that are no components: one is made through its
// class factory, as a load makes it, and copied on its own.
TEST_F(StoredSettingsWalkTest, EverySetterOfAnObjectSurvivesACopyABlobAndJsonText) {
    LogCapture refusals;  // values a setter refuses are reported, and the next is tried
    size_t walked = 0;
    for (const ClassRecord* record : ConcreteClasses()) {
        if (IsComponent(record) || kNotMadeAlone.count(record->name) != 0) continue;
        SCOPED_TRACE(record->name);
        EngineObject* made = Object_CreateByClassRecord(record, record, 0, 1, 2);
        if (made == nullptr) continue;  // made only by its own operations
        ScriptObject* object = Wrap(made);
        const std::vector<Pair> pairs = SettersAccepting(made);
        if (ClassRecord_HoldsNoSettings(record)) {
            ExpectNoSetters(record, pairs);
            Call<void>("Object_DestroyImmediate", object);
            continue;
        }
        GivePriorState(record, made);
        ScriptObject* fresh = Wrap(Object_CreateByClassRecord(record, record, 0, 1, 2));
        GivePriorState(record, ManagedToNativeObject(fresh));
        const std::vector<Walked> set = SetAll(record->name, pairs, Word(object), object, Word(fresh));
        std::vector<ScriptObject*> done = {object, fresh};
        if (!set.empty()) {
            ++walked;
            ScriptObject* copy = runtime->Keep(Call<ScriptObject*>("Object_Instantiate", object));
            ASSERT_NE(copy, nullptr);
            ExpectKept(record->name, set, object, Word(copy), copy, "a copy");
            std::vector<uint8_t> blob(1 << 16);
            const int32_t used =
                Call<int32_t>("ContentBlob_Write", made, blob.data(), static_cast<int32_t>(blob.size()));
            EngineObject* loadedObject = Object_CreateByClassRecord(record, record, 0, 1, 2);
            ScriptObject* loaded = Wrap(loadedObject);
            EXPECT_TRUE(Call<bool>("ContentBlob_Read", loadedObject, blob.data(), used));
            ExpectKept(record->name, set, object, Word(loaded), loaded, "a save and a load");
            done.push_back(copy);
            done.push_back(loaded);
        }
        for (ScriptObject* gone : done) Call<void>("Object_DestroyImmediate", gone);
    }
    EXPECT_GT(walked, 0u);
}

// The same for the multi-module component's module properties, reached
// through the module's accessor struct in place of the component.
TEST_F(StoredSettingsWalkTest, EveryModulePropertySurvivesACopyABlobAndJsonText) {
    LogCapture refusals;  // values a setter refuses are reported, and the next is tried
    const auto make = [&](const char16_t* name) {
        return runtime->Keep(Call<ScriptObject*>("GameEntity_AddComponent", runtime->Keep(NewEntity(name)),
                                                 Type("MultiModuleComponent")));
    };
    ScriptObject* component = make(u"walked");
    ASSERT_NE(component, nullptr);
    ScriptObject* fresh = make(u"fresh");
    ModuleAccessor accessor{component}, freshAccessor{fresh};
    const std::vector<Pair> pairs = ModulePropertyPairs();
    ASSERT_GT(pairs.size(), 100u) << "the module properties were not found";
    const std::vector<Walked> set =
        SetAll("MultiModuleComponent", pairs, Word(&accessor), component, Word(&freshAccessor));

    ScriptObject* entity = runtime->Keep(Call<ScriptObject*>("Component_GetOwner", component));
    ScriptObject* copyEntity = runtime->Keep(Call<ScriptObject*>("Object_Instantiate", entity));
    ASSERT_NE(copyEntity, nullptr);
    ScriptObject* copy =
        runtime->Keep(Call<ScriptObject*>("GameEntity_GetComponent", copyEntity, Type("MultiModuleComponent")));
    ASSERT_NE(copy, nullptr);
    ModuleAccessor copyAccessor{copy};
    ExpectKept("MultiModuleComponent", set, component, Word(&copyAccessor), copy, "a copy");

    std::vector<uint8_t> blob(1 << 16);
    const int32_t used = Call<int32_t>("ContentBlob_Write", ManagedToNativeObject(component), blob.data(),
                                       static_cast<int32_t>(blob.size()));
    ScriptObject* loaded = make(u"loaded");
    EXPECT_TRUE(Call<bool>("ContentBlob_Read", ManagedToNativeObject(loaded), blob.data(), used));
    ModuleAccessor loadedAccessor{loaded};
    ExpectKept("MultiModuleComponent", set, component, Word(&loadedAccessor), loaded, "a save and a load");
}

// The JSON text of an object's stored fields, as a script reads it, for an
// object that need not be registered (a global block made at start-up).
std::string StoredJson(EngineObject* object) {
    const CloneTransferEntries* entries = ClassTransferTable_Find(object->ClassDescriptor());
    if (entries == nullptr || entries->json == nullptr) return "{}";
    ValueWriter writer;
    ValueWriter_Init(writer, kScriptObjectJsonFlags, kMemoryLabelTemp);
    entries->json(object, &writer);
    ShortString text;
    std::string result = ValueWriter_ToText(writer, false, text) ? ShortString_CStr(text) : "";
    ValueWriter_Destroy(writer);
    ShortString_Destroy(text);
    return result;
}

// The settings blocks static entry points set: each is a stored object the
// engine keeps as the global one, and its entry points' names share a prefix.
struct StaticBlock {
    const char* prefix;
    EngineObject* (*global)();
    void (*makeGlobal)(EngineObject* block);
};
const StaticBlock kStaticBlocks[] = {
    {"StaticSettings_", [] { return static_cast<EngineObject*>(g_staticSettingsObject); },
     [](EngineObject* block) { g_staticSettingsObject = static_cast<StaticSettingsObject*>(block); }},
    {"GlobalRenderSettings_", [] { return static_cast<EngineObject*>(g_currentGlobalRenderSettings); },
     [](EngineObject* block) { g_currentGlobalRenderSettings = static_cast<GlobalRenderSettings*>(block); }},
    {"SettingsProfile_", [] { return static_cast<EngineObject*>(SettingsProfileTable_Global()); },
     [](EngineObject* block) { SettingsProfileTable_SetGlobal(static_cast<SettingsProfileTable*>(block)); }},
};

// Each static setter of a block beside its getter is walked on the global
// block, then a copy of the block and one loaded from its content blob are
// each made the global one and read; every JSON field a setter changed must
// be in the copy's text.
TEST_F(StoredSettingsWalkTest, EveryStaticSettingOfAGlobalBlockSurvivesACopyABlobAndJsonText) {
    LogCapture refusals;  // values a setter refuses are reported, and the next is tried
    for (const StaticBlock& block : kStaticBlocks) {
        SCOPED_TRACE(block.prefix);
        EngineObject* global = block.global();
        ASSERT_NE(global, nullptr) << "start-up made no global block";
        const std::string prefix = block.prefix;

        struct Static {
            Pair pair;
            std::string expected;
            std::vector<std::string> fields;
        };
        std::vector<Static> walked;
        for (size_t t = 0; t < BindingTable_RegisteredCount(); ++t)
            for (const BindingEntry& entry : BindingTable_RegisteredAt(t)) {
                const std::string name = entry.name;
                if (name.rfind(prefix + "Set", 0) != 0 || BindingTable_FindRegistered(entry.name) != &entry ||
                    kOtherTarget.count(name) != 0 || kNotStored.count(name) != 0 ||
                    entry.signature->resultSize != 0)
                    continue;
                // A setter without a getter is held to the JSON fields it changes.
                const Pair p{name, &entry, BindingTable_FindRegistered(GetterNameOf(name).c_str()), 0};
                if (p.layout.why != nullptr) {
                    ADD_FAILURE() << prefix << ": the walk cannot call " << name << ": it " << p.layout.why;
                    continue;
                }
                // Tried all the same: one that takes a value now is walked instead.
                const bool notTaken = ListedAsNotTaken("", name);
                probing = notTaken;
                const std::string fresh = p.get != nullptr ? Read(p, 0) : std::string();
                const JsonFields before(StoredJson(global));
                std::vector<std::vector<Made>> values;
                const size_t rounds = ValuesFor(p, fresh, values);
                bool changed = false;
                for (size_t round = 0; round < rounds && !changed; ++round) {
                    Set(p, 0, values, round);
                    changed = p.get != nullptr
                                  ? Read(p, 0) != fresh
                                  : !ChangedFields(before, JsonFields(StoredJson(global))).empty();
                }
                probing = false;
                if (notTaken) {
                    if (changed)
                        ADD_FAILURE()
                            << prefix << ": " << name
                            << " is listed as taking no value on a fresh block, yet takes one: walk it";
                    continue;
                }
                if (!changed) {
                    ADD_FAILURE() << prefix << ": no value the walk passes to " << name << " changes "
                                  << (p.get != nullptr ? p.get->name : "the JSON text");
                    continue;
                }
                walked.push_back({p, {}, ChangedFields(before, JsonFields(StoredJson(global)))});
                if (walked.back().fields.empty())
                    ADD_FAILURE() << prefix << ": " << name << " leaves the JSON text unchanged";
            }
        ASSERT_FALSE(walked.empty()) << "no static setter of " << prefix << " was found";
        for (Static& w : walked)
            if (w.pair.get != nullptr) w.expected = Read(w.pair, 0);
        const JsonFields originalText(StoredJson(global));

        // A block start-up made without registering it is no scene object a
        // script copies: its stored form is walked through a save and a load.
        std::vector<std::pair<EngineObject*, const char*>> others;
        if (global->instanceId != 0) {
            ScriptObject* copy = runtime->Keep(Call<ScriptObject*>("Object_Instantiate", Wrap(global)));
            ASSERT_NE(copy, nullptr);
            others.push_back({ManagedToNativeObject(copy), "a copy"});
        }
        std::vector<uint8_t> blob(1 << 16);
        const int32_t used =
            Call<int32_t>("ContentBlob_Write", global, blob.data(), static_cast<int32_t>(blob.size()));
        const ClassRecord* record = global->ClassDescriptor();
        EngineObject* loaded = Object_CreateByClassRecord(record, record, 0, 1, 2);
        ASSERT_NE(loaded, nullptr);
        EXPECT_TRUE(Call<bool>("ContentBlob_Read", loaded, blob.data(), used));
        others.push_back({loaded, "a save and a load"});
        for (const auto& [other, how] : others) {
            const JsonFields otherText(StoredJson(other));
            block.makeGlobal(other);
            for (const Static& w : walked) {
                if (w.pair.get != nullptr) {
                    EXPECT_EQ(Read(w.pair, 0), w.expected)
                        << prefix << ": " << w.pair.setter << " is not kept by " << how;
                }
                for (const std::string& field : w.fields) {
                    const auto want = originalText.fields().find(field);
                    const auto got = otherText.fields().find(field);
                    EXPECT_TRUE(got != otherText.fields().end() && got->second == want->second)
                        << prefix << ": the JSON field " << field << " that " << w.pair.setter
                        << " writes is not kept by " << how;
                }
            }
        }
        block.makeGlobal(global);
        for (const auto& [other, how] : others) Call<void>("Object_DestroyImmediate", Wrap(other));
    }
}

// Every line of the lists names a registered entry point or class, so a
// renamed or removed one does not leave a stale line behind.
TEST_F(StoredSettingsWalkTest, EveryListedSetterAndClassIsRegistered) {
    std::vector<std::string> setters;
    for (const auto* list : {&kNotStored, &kResetByACopy, &kOtherTarget})
        for (const auto& [name, reason] : *list) setters.push_back(name);
    for (const auto& [name, reason] : kNotTakenBecause) setters.push_back(name);
    for (std::string name : setters) {
        // "Class:Setter": the setter after the one colon that is no "::".
        for (size_t at = name.find(':'); at != std::string::npos; at = name.find(':', at + 2)) {
            if (name.compare(at, 2, "::") == 0) continue;
            name = name.substr(at + 1);
            break;
        }
        EXPECT_NE(BindingTable_FindRegistered(name.c_str()), nullptr) << name << " is listed but not registered";
    }
    std::set<std::string> classes;
    for (const ClassRecord* record : ConcreteClasses()) classes.insert(record->name);
    for (const auto* list : {&kSettersKeptElsewhere, &kNotMadeAlone})
        for (const auto& [name, reason] : *list)
            EXPECT_EQ(classes.count(name), 1u) << name << " is listed but is no concrete registered class";
}

}  // namespace
}  // namespace orrery
