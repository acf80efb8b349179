// The hooks of a started library: every boundary in the hook registry has
// its required hooks after start-up and none after shutdown, over a second
// start-up too; and what the installed hooks do, seen from a started library.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gfx/registry/instantiation_request.h"
#include "library/checked_in_list_test_support.h"
#include "library/export_table.h"
#include "math/transform_component.h"
#include "objects/entities/entity_hierarchy.h"
#include "objects/identity/instance_id_map.h"
#include "objects/identity/object_id_queries.h"
#include "objects/scenes/scene_data_registry.h"
#include "render/camera/camera.h"
#include "render/overlay/splash_settings.h"
#include "scripting/script_runtime_api.h"
#include "services/hooks/hook_registry.h"
#include "simulation/external_dispatch.h"
#include "simulation/sim_global_settings.h"
#include "simulation/sim_scene_queries.h"

namespace orrery {
namespace {

class StartedHooksTest : public ::testing::Test {
protected:
    const OrreryExportTable* table = orrery_GetExportTable();
    void TearDown() override {
        table->shutdown();
        g_scriptRuntime.ScriptRuntime_RegisterInternalCall = nullptr;
    }
};

// The names of the boundaries whose required hooks are missing (after
// start-up) or that still hold any hook (after shutdown), with the field.
std::vector<std::string> Unwired(bool started) {
    std::vector<std::string> faults;
    for (const HookBoundary* b = HookRegistry_First(); b != nullptr; b = b->Next()) {
        const HookField* fault = started ? b->FirstMissing() : b->FirstSet();
        if (fault != nullptr) faults.push_back(std::string(b->Name()) + "." + fault->name);
        if (started != b->Installed())
            faults.push_back(std::string(b->Name()) + (started ? " not installed" : " still installed"));
    }
    return faults;
}

TEST_F(StartedHooksTest, EveryBoundaryIsWiredAfterStartUpAndClearAfterShutdownTwice) {
    ASSERT_NE(HookRegistry_Find("ObjectIdQueryHooks"), nullptr);
    ASSERT_NE(HookRegistry_Find("InstantiationHierarchyHooks"), nullptr);
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(table->initialise(nullptr), ORRERY_OK);
        EXPECT_EQ(Unwired(true), std::vector<std::string>{}) << "after start-up " << round;
        table->shutdown();
        EXPECT_EQ(Unwired(false), std::vector<std::string>{}) << "after shutdown " << round;
    }
}

// Every field is set by start-up or declared the host's, with the line that
// says what a host gives and what the library does without it. The
// host-side fields are what describe lists.
TEST_F(StartedHooksTest, EveryFieldIsSetByStartUpOrTheHostsAndDescribeListsTheHosts) {
    ASSERT_EQ(table->initialise(nullptr), ORRERY_OK);
    std::vector<std::string> unset, unnoted, hostSide;
    for (const HookBoundary* b = HookRegistry_First(); b != nullptr; b = b->Next())
        for (const HookField& field : b->Fields()) {
            const std::string name = std::string(b->Name()) + "." + field.name;
            if (field.hostNote != nullptr) {
                hostSide.push_back(name);
                if (field.hostNote[0] == '\0') unnoted.push_back(name);
            } else if (!b->FieldSet(field)) {
                unset.push_back(name);
            }
        }
    EXPECT_EQ(unnoted, std::vector<std::string>{}) << "host-side fields without their line";
    EXPECT_EQ(unset, std::vector<std::string>{}) << "fields neither set by start-up nor declared the host's";
    std::string text(table->describe(nullptr, 0), '\0');
    table->describe(text.data(), text.size() + 1);
    for (const std::string& name : hostSide)
        EXPECT_NE(text.find("\nhost hook " + name + ": "), std::string::npos) << name;
}

// Without a host's answers the player's queries answer no: the splash is
// not skipped, no other display owns the screen, the overlay is not hidden;
// a host's answer is what the library then goes by.
TEST_F(StartedHooksTest, WithoutTheHostsPlayerTheSplashAndOverlayQueriesAnswerNo) {
    ASSERT_EQ(table->initialise(nullptr), ORRERY_OK);
    EXPECT_FALSE(Splash_IsSkipped());
    EXPECT_FALSE(Display_IsAlternateActive());
    EXPECT_FALSE(Overlay_IsSuppressedByPlayer());
    ScopedHooks<OverlayPlayerHooks> host(g_overlayPlayerHooks);
    host.Edit().splashSkipped = [] { return true; };
    EXPECT_TRUE(Splash_IsSkipped());
    EXPECT_FALSE(Overlay_IsSuppressedByPlayer());
}

// Named boundaries while started, and gone after shutdown: the 2D physics
// engine steps that scripts reach indirectly are filled by start-up like every
// other one; the boundaries whose other side is a host's or a player's (no
// module of the library implements them) are installed by their owners with
// no hooks, so the calls through them take their neutral course.
TEST_F(StartedHooksTest, NamedBoundariesAreInstalledWhileStarted) {
    struct Case {
        const char* name;
        bool hostSide;
    };
    const Case cases[] = {
        {"SurfaceCombine2DHooks", false},   {"BodyListFlags2DHooks", false}, {"PhysicsSettingsSource2DHooks", false},
        {"ShapeSurface2DHooks", false},     {"CapsuleOverlap2DHooks", false}, {"CameraStepHooks", true},
        {"CameraScriptRenderHooks", true},  {"CameraListSteps", false},       {"OptionalHooks", true},
        {"ScriptRuntimeForwardHooks", true},
    };
    ASSERT_EQ(table->initialise(nullptr), ORRERY_OK);
    for (const Case& c : cases) {
        const HookBoundary* boundary = HookRegistry_Find(c.name);
        ASSERT_NE(boundary, nullptr) << c.name;
        EXPECT_TRUE(boundary->Installed()) << c.name;
        if (c.hostSide)
            EXPECT_EQ(boundary->FirstSet(), nullptr) << c.name << " holds a hook no module has";
        else
            EXPECT_EQ(boundary->FirstMissing(), nullptr) << c.name;
    }
    table->shutdown();
    for (const Case& c : cases) EXPECT_FALSE(HookRegistry_Find(c.name)->Installed()) << c.name;
}

// The shipped library answers the simulation side through its stand-in, so
// a simulation call from a script reaches something; after shutdown the
// dispatch and the service tables are empty again.
TEST_F(StartedHooksTest, SimulationDispatchAndServicesAreSetWhileStarted) {
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(table->initialise(nullptr), ORRERY_OK);
        EXPECT_NE(ExternalDispatchFn->dispatch, nullptr);
        EXPECT_NE(SimScene_Services->byId, nullptr);
        EXPECT_NE(SimQuery_Prepare->prepare, nullptr);
        EXPECT_TRUE(Sim_Send(1, {0, 0}, kSimFamilyGlobal, nullptr));
        table->shutdown();
        EXPECT_EQ(ExternalDispatchFn->dispatch, nullptr);
        EXPECT_EQ(SimScene_Services->byId, nullptr);
        EXPECT_EQ(SimSettings_ObjectServices->first, nullptr);
        EXPECT_EQ(SimQuery_Prepare->prepare, nullptr);
    }
}

EngineObject* Register(EngineObject* object) {
    Object_RegisterNewInstance(object);
    return object;
}

TEST_F(StartedHooksTest, IdsOrderByTheirCamerasOrderingValue) {
    ASSERT_EQ(table->initialise(nullptr), ORRERY_OK);
    auto* late = static_cast<Camera*>(Register(Camera_Class()->factory(58, 0)));
    auto* early = static_cast<Camera*>(Register(Camera_Class()->factory(58, 0)));
    late->orderValue = 2.0f;
    early->orderValue = -1.0f;
    EXPECT_TRUE(IdOrder_Less(early->instanceId, late->instanceId));
    EXPECT_FALSE(IdOrder_Less(late->instanceId, early->instanceId));
    const int32_t id = late->instanceId;
    EXPECT_EQ(ObjectById_GetSlotIndex(&id), -1);  // a camera holds no probe slot
    Object_Destroy(late);
    Object_Destroy(early);
}

GameEntity* EntityWithTransform(const char* name, TransformComponent* parent) {
    auto* entity = static_cast<GameEntity*>(Register(GameEntity_Class()->factory(58, 0)));
    auto* transform = static_cast<TransformComponent*>(Register(TransformComponent_Class()->factory(58, 0)));
    entity->SetName(name);
    GameEntity_AddComponent(entity, transform);
    if (parent != nullptr) TransformComponent_SetParent(transform, parent);
    return entity;
}

TEST_F(StartedHooksTest, AsynchronousCopyOfAThreeLevelHierarchyHasThreeLevels) {
    ASSERT_EQ(table->initialise(nullptr), ORRERY_OK);
    GameEntity* root = EntityWithTransform("Root", nullptr);
    GameEntity* middle = EntityWithTransform("Middle", GameEntity_TransformComponent(root));
    EntityWithTransform("Leaf", GameEntity_TransformComponent(middle));

    InstantiationRequest* request = InstantiationRequest_Construct(1, root, {});
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request->objectsPerCopy, 3);
    std::vector<int32_t> roots;
    ASSERT_TRUE(InstantiationRequest_Integrate(request, &roots));
    ASSERT_EQ(roots.size(), 1u);
    auto* copy = dynamic_cast<GameEntity*>(ResolveInstanceId(&roots[0]));
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, root);

    std::vector<std::string> names;
    for (TransformComponent* at = GameEntity_TransformComponent(copy); at != nullptr;) {
        names.push_back(at->owner->GetName());
        EXPECT_TRUE(at->owner != root && at->owner != middle) << "a copy links to its own parts";
        ASSERT_LE(at->children.count, 1u);
        at = at->children.count == 1 ? at->children[0] : nullptr;
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Root (Copy)", "Middle", "Leaf"}));
    EXPECT_EQ(GameEntity_TransformComponent(middle)->children.count, 1u) << "the source keeps its children";
    InstantiationRequest_Free(request);
}

}  // namespace
}  // namespace orrery
