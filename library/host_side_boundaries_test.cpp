// Every boundary with fields that are a host's alone, run in a started
// library with nothing handed in: each path takes the neutral course its
// fields' notes promise and the library goes on. The boundaries come from
// the hook registry; one without a check here fails, unless it is on the
// checked-in list of those still to get one (host_side_boundaries.txt),
// which may only shrink.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "bindings/objects/platform_service_bindings.h"
#include "bindings/gfx/format_script_entry_points.h"
#include "core/hashing/crc32.h"
#include "gfx/render_settings.h"
#include "math/transform_component.h"
#include "objects/app_globals.h"
#include "render/passes/render_registrations.h"
#include "display/interface_layer/per_context_manager.h"
#include "gfx/shader_resource.h"
#include "library/checked_in_list_test_support.h"
#include "library/script_call_test_support.h"
#include "objects/global_settings_record.h"
#include "core/lockfree/lock_free_stack.h"
#include "objects/entities/game_entity.h"
#include "objects/identity/engine_object.h"
#include "objects/identity/instance_id_map.h"
#include "objects/identity/name_hash.h"
#include "objects/native_call_table.h"
#include "render/overlay/splash_settings.h"
#include "render/probes/watched_transform_set.h"
#include "scripting/binding_support.h"
#include "scripting/runtime/script_runtime.h"
#include "scripting/script_callbacks.h"
#include "serialize/cloning/object_cloning.h"
#include "services/hooks/hook_registry.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

class HostSideBoundariesTest : public ScriptCallTest {
protected:
    using Check = void (HostSideBoundariesTest::*)();

    void Overlay() {
        EXPECT_FALSE(Splash_IsSkipped());
        EXPECT_FALSE(Display_IsAlternateActive());
        EXPECT_FALSE(Overlay_IsSuppressedByPlayer());
    }
    void NameHashes() {
        EngineObject* named = ManagedToNativeObject(NewEntity(u"panel"));
        const char* error = nullptr;
        EXPECT_EQ(Name_Hash32(named, NameKey{3, 4}, &error), Name_Hash32(named, NameKey{1, 0}, &error))
            << "every key names the object's own name";
        EXPECT_NE(Name_Hash32(named, NameKey{3, 4}, &error), 0u);
        EXPECT_EQ(error, nullptr);
    }
    void GlobalSettings() {
        Call<void>("Orrery.GlobalSettings::set_captureEnabled", 1u);
        Call<void>("Orrery.GlobalSettings::set_captureEnabled", 0u);
        EXPECT_EQ(Call<uint8_t>("Orrery.GlobalSettings::get_captureEnabled"), 0);
        const std::u16string text = u"quality=2";
        ScriptStringView view = View(text);
        Call<void>("Orrery.GlobalSettings::Apply", &view);
    }
    void ContextCallbacks() {
        Call<void>("PerContextManager_SetActive", 6);
        EXPECT_EQ(PerContextManager_Get()->idCounter->activeId, 6);
        Call<void>("PerContextManager_SetActive", 0);
        EXPECT_EQ(PerContextManager_Get()->idCounter->activeId, 0);
    }
    void ShaderRoutines() {
        auto* native = static_cast<Shader*>(Shader_Class()->factory(kCloneObjectLabel, 0));
        ASSERT_NE(native, nullptr);
        Object_RegisterNewInstance(native);
        ScriptObject* shader = Wrap(native);
        const std::u16string name = u"_Glow";
        const ScriptStringView view = View(name);
        Call<void>("ShaderResource_RunNamedOperation", &view);
        EXPECT_EQ(Call<ScriptObject*>("ShaderResource_FindNamedObject", shader, &view), nullptr);
        Object_Destroy(native);
    }
    void PlatformLists() {
        uint64_t managed[4] = {};
        for (int list = 0; list < 3; ++list) {
            BindingArrayOut record{managed, 4, 0, 0};
            if (list == 0) Call<void>("DeviceList_ToManaged", &record);
            if (list == 1) Call<void>("FrameList_ToManaged", &record);
            if (list == 2) Call<void>("IntList_ToManaged", 1, 2, &record);
            EXPECT_EQ(record.status, kBindingArrayEmpty) << list;
        }
    }
    void RecordPairs() {
        ScriptObject* a = runtime->Keep(runtime->NewObject(runtime->objectClass()));
        for (const char* convert : {"RecordPair_Convert", "RecordPair_ConvertB"})
            EXPECT_EQ(Raised(convert, a, a, 1), "The operation is not available.") << convert;
    }
    void DeviceResources() {
        PooledDeviceResource resource{nullptr, 1, 6, 0xABC};
        PooledDeviceResource_Release(&resource, 1, 2);
        EXPECT_EQ(resource.deviceHandle, 0u);
        EXPECT_EQ(LockFreeStack_Pop(DeviceResourcePool_Get(6)), &resource);
    }
    void PlatformForwarders() {
        int native = 0;
        void* object = &native;
        ScriptObject* reference = runtime->Keep(runtime->NewObject(runtime->objectClass()));
        EXPECT_EQ(Call<int64_t>("ServiceContext_Forward", int64_t{7}), 0);
        EXPECT_EQ(Call<int64_t>("PlatformChannel_ForwardB", object, int64_t{7}), 0);
        EXPECT_EQ(Call<int32_t>("ManagedRefCall_C", object, reference, 1, 2), 0);
        Call<void>("ManagedRefCall_A", object, reference);
    }
    void Selection() {
        Call<void>("CyclingSelection_BeginTrue");
        Call<void>("CyclingSelection_Step", 1);
        Call<void>("CyclingSelection_SetSetting", 9u);
        EXPECT_EQ(Call<uint32_t>("CyclingSelection_GetSetting"), 0u);
    }
    void Capture() {
        LogCapture log;
        EXPECT_EQ(Call<void*>("PlatformCapture_Create", true, static_cast<ScriptObject*>(nullptr)), nullptr);
        EXPECT_TRUE(log.Contains("not available"));
    }
    void ProbeBounds() {
        auto* owner = static_cast<GameEntity*>(ManagedToNativeObject(NewEntity(u"anchor")));
        const float position[3] = {1, 2, 3};
        AABB out{};
        EXPECT_FALSE(WatchedProbe_AnchorBounds(owner, position, &out)) << "an item keeps its own extents";
    }
    void Destroyed() {
        EngineObject* object = ManagedToNativeObject(NewEntity(u"gone"));
        int32_t id = object->instanceId;
        Object_Destroy(object);
        EXPECT_EQ(InstanceIdMap_Lookup(&id), nullptr);
    }
    void Forwarders() {
        Call<void>("OptionalHook_Call");
        Call<void>("ScriptRuntime_Forward");
        int a = 1, b = 2, c = 3;
        EXPECT_EQ(NativeCall_ForwardWithHandle(&a, &b, &c), nullptr);
    }
    void Application() {
        for (const char* produced : {"AppInfo_QueryTextA", "AppInfo_QueryTextC", "AppInfo_QueryTextE"}) {
            ScriptStringView out{};
            Call<void>(produced, &out);
            EXPECT_EQ(TakeText(&out), "") << produced;
        }
        const std::u16string text = u"query";
        const ScriptStringView view = View(text);
        EXPECT_FALSE(Call<bool>("TextQuery_Test", &view));
        EXPECT_FALSE(Call<bool>("TextQuery_TestView", &view));
        ScriptStringView out{};
        Call<void>("TextQuery_Transform", &view, &out);
        EXPECT_EQ(TakeText(&out), "query") << "no transform: the text itself";
        Call<void>("TextCommand_Run", &view);
        ValueManager_Get()->active = 1;
        Call<void>("ManagerValue_Set", int32_t{4});
        EXPECT_EQ(Call<int32_t>("ManagerValue_Get"), 4) << "the value is kept without an apply";
        Call<void>("ValueManager_Forward");
        Call<void>("EngineOperation_Invoke");
    }
    void ScriptForwards() {
        ScriptObject* self = runtime->Keep(NewEntity(u"self"));
        for (const char* name : {"WrappedObject_ForwardFirst", "WrappedObject_ForwardSecond", "WrappedObject_ForwardThird"})
            EXPECT_EQ(Call<int32_t>(name, self, 7), 0) << name;
        for (const char* name : {"DeviceSetting_ForwardFirst", "DeviceSetting_ForwardSecond"})
            EXPECT_EQ(Call<int32_t>(name, 3, 4), 0) << name;
        const std::u16string text = u"dropped";
        ScriptStringView view = View(text);
        LogCapture log;
        Call<void>("WrappedObject_ForwardText", self, &view);
        Call<void>("DeviceSetting_ForwardWithMode", 1, true);
        EXPECT_EQ(log.Count(), 0u);
    }
    void LightSide() {
        RenderSettingsRecord settings{1};
        RenderSettingsRecord* saved = g_globalRenderSettings;
        g_globalRenderSettings = &settings;
        EXPECT_EQ(DeviceTable_Lookup(2, true), 0) << "a zero entry in mode 1 stays zero";
        EXPECT_EQ(DeviceTable_Lookup(1, true), 5);
        g_globalRenderSettings = saved;
    }
    void IdResolve() {
        int32_t unknown = 0x3FFFFFF1;
        EXPECT_EQ(InstanceIdMap_Lookup(&unknown), nullptr) << "the loader knows no such id";
        EngineObject* live = ManagedToNativeObject(NewEntity(u"known"));
        int32_t id = live->instanceId;
        EXPECT_EQ(InstanceIdMap_Lookup(&id), live);
    }
    void Copies() {
        ScriptObject* original = NewEntity(u"original");
        ScriptObject* copy = Call<ScriptObject*>("Object_InstantiateWithPoseA", original, 5);
        ASSERT_NE(copy, nullptr);
        auto* entity = static_cast<GameEntity*>(ManagedToNativeObject(copy));
        ASSERT_NE(entity, nullptr);
        EXPECT_NE(static_cast<EngineObject*>(entity), ManagedToNativeObject(original));
        EXPECT_EQ(GameEntity_TransformComponent(entity)->parent, nullptr) << "no scene transform: the copy is a root";
        EXPECT_TRUE(Call<bool>("GameEntity_GetActiveSelf", copy)) << "the copy is woken as the library does";
    }
    void NamedCallbacks() {
        NamedCallbackTable_Register({"OnHostlessName", nullptr, nullptr, nullptr});
        EXPECT_EQ(NamedCallbackTable_Get(), nullptr) << "no owning registry: no table is kept";
        EXPECT_LT(NamedCallbackTable_Find(Crc32_Hash("OnHostlessName", 14)), 0);
    }
    void Activated() {
        ScriptObject* entity = NewEntity(u"toggled");
        Call<void>("GameEntity_SetActive", entity, false);
        EXPECT_FALSE(Call<bool>("GameEntity_GetActiveSelf", entity));
        Call<void>("GameEntity_SetActive", entity, true);
        EXPECT_TRUE(Call<bool>("GameEntity_GetActiveSelf", entity));
    }

    const std::map<std::string, Check> checks_ = {
        {"OverlayPlayerHooks", &HostSideBoundariesTest::Overlay},
        {"NameHashServices", &HostSideBoundariesTest::NameHashes},
        {"GlobalSettingsServices", &HostSideBoundariesTest::GlobalSettings},
        {"ScriptCallbacks", &HostSideBoundariesTest::ContextCallbacks},
        {"ShaderResourceRoutines", &HostSideBoundariesTest::ShaderRoutines},
        {"PlatformListOperations", &HostSideBoundariesTest::PlatformLists},
        {"RecordPairOperations", &HostSideBoundariesTest::RecordPairs},
        {"DeviceResourceHooks", &HostSideBoundariesTest::DeviceResources},
        {"PlatformServiceRoutines", &HostSideBoundariesTest::PlatformForwarders},
        {"ManagedRefRoutines", &HostSideBoundariesTest::PlatformForwarders},
        {"SelectionModuleOperations", &HostSideBoundariesTest::Selection},
        {"PlatformCaptureFunctions", &HostSideBoundariesTest::Capture},
        {"WatchedProbeHooks", &HostSideBoundariesTest::ProbeBounds},
        {"InstanceDestroyedHooks", &HostSideBoundariesTest::Destroyed},
        {"EntityActivatedHooks", &HostSideBoundariesTest::Activated},
        {"AppRoutines", &HostSideBoundariesTest::Application},
        {"ScriptForwardTarget", &HostSideBoundariesTest::ScriptForwards},
        {"LightSideQueryHooks", &HostSideBoundariesTest::LightSide},
        {"InstanceIdResolveHookSlot", &HostSideBoundariesTest::IdResolve},
        {"ObjectGraphSceneHooks", &HostSideBoundariesTest::Copies},
        {"ObjectGraphAfterLoadHooks", &HostSideBoundariesTest::Copies},
        {"NamedCallbackOwner", &HostSideBoundariesTest::NamedCallbacks},
        {"OptionalHooks", &HostSideBoundariesTest::Forwarders},
        {"ScriptRuntimeForwardHooks", &HostSideBoundariesTest::Forwarders},
        {"NativeCallForwardHooks", &HostSideBoundariesTest::Forwarders},
    };
};

TEST_F(HostSideBoundariesTest, EachHostSideBoundaryTakesItsNeutralCourseWithNothingHandedIn) {
    std::vector<std::string> unchecked;
    for (const HookBoundary* b = HookRegistry_First(); b != nullptr; b = b->Next()) {
        bool hostSide = false;
        for (const HookField& field : b->Fields()) hostSide = hostSide || field.hostNote != nullptr;
        if (!hostSide) continue;
        SCOPED_TRACE(b->Name());
        for (const HookField& field : b->Fields()) {
            if (field.hostNote == nullptr) continue;
            EXPECT_FALSE(b->FieldSet(field)) << field.name << " is set with no host";
        }
        const auto check = checks_.find(b->Name());
        if (check == checks_.end()) {
            unchecked.push_back(b->Name());
            continue;
        }
        (this->*check->second)();
    }
    ExpectCheckedInList(unchecked, "host_side_boundaries.txt",
                        "Boundaries with host-side fields whose neutral course this walk does not run yet (some "
                        "have tests of their own elsewhere, to be brought here).",
                        "ORRERY_WRITE_HOST_SIDE_BOUNDARIES", "host-side boundaries without a neutral check",
                        "these have a check now: take them off the list");
}

}  // namespace
}  // namespace orrery
