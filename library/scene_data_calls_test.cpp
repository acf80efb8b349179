// The scene data registry in a started library: the classes that play the
// anchor, secondary and collection parts are the engine's own, so a scene's
// load finds them among its roots.
#include <gtest/gtest.h>

#include <vector>

#include "components/light_component.h"
#include "library/script_call_test_support.h"
#include "navigation/nav_scene_queries.h"
#include "objects/scenes/scene_data_registry.h"
#include "objects/types/object_factory.h"
#include "render/lighting/global_render_settings.h"
#include "render/probes/environment_probe.h"

namespace orrery {
namespace {

// Feeds the scene data registry root lists built from real engine objects and checks which object
// it picks for each part. The fixture makes and registers the objects, and the root entries refer
// to them only by instance id. One test loads a scene and looks into the registry's per-scene
// maps, the other collects an additive load's objects into two arrays.
constexpr uint32_t kScene = 7;
constexpr uint16_t kObjectLabel = 58;

class SceneDataCallsTest : public ScriptCallTest {
protected:
    // The objects are destroyed while the library is still running, since the base class shuts it
    // down.
    void TearDown() override {
        for (EngineObject* object : made) Object_Destroy(object);
        ScriptCallTest::TearDown();
    }
    // Registration comes before the object is handed out, because Roots names objects by their
    // instance id.
    template <class T>
    EngineObject* Make() {
        EngineObject* object = ObjectFactory_CreateByClass<T>(kObjectLabel);
        Object_RegisterNewInstance(object);
        made.push_back(object);
        return object;
    }
    // Gives null when the scene has no entry, so a missing one shows up as a failed comparison.
    static EngineObject* Stored(const SceneObjectMap& map, uint32_t scene) {
        auto* bucket = map.Find(scene);
        return bucket == map.End() ? nullptr : static_cast<EngineObject*>(bucket->value);
    }
    static std::vector<SceneRootEntry> Roots(std::initializer_list<EngineObject*> objects) {
        std::vector<SceneRootEntry> roots;
        for (EngineObject* object : objects) roots.push_back({0, 0, object->instanceId, 0});
        return roots;
    }
    std::vector<EngineObject*> made;
};

TEST_F(SceneDataCallsTest, ALoadFindsTheScenesAnchorAndSecondaryAmongItsRoots) {
    EngineObject* light = Make<LightComponent>();
    EngineObject* settings = Make<GlobalRenderSettings>();
    EngineObject* navigation = Make<NavigationSettings>();
    // The light belongs to neither map, and the navigation settings stand before the render
    // settings, so a match by position would fail.
    const std::vector<SceneRootEntry> roots = Roots({light, navigation, settings});
    SceneDataRegistry_OnSceneLoaded(kScene, roots, 0);
    SceneDataRegistry* registry = SceneDataRegistry_Get();
    ASSERT_NE(registry, nullptr);
    EXPECT_EQ(Stored(registry->anchorByScene, kScene), settings);
    EXPECT_EQ(Stored(registry->secondaryByScene, kScene), navigation);
    // The scene is unloaded while its objects still exist; teardown destroys them afterwards.
    SceneDataRegistry_OnSceneUnloaded(kScene);
}

TEST_F(SceneDataCallsTest, AnAdditiveLoadCollectsItsLightsAndItsEnvironmentProbes) {
    EngineObject* light = Make<LightComponent>();
    EngineObject* probe = Make<EnvironmentProbe>();
    EngineObject* settings = Make<GlobalRenderSettings>();
    // The render settings must end up in neither array, and the probe precedes the light although
    // lights go to the first array.
    const std::vector<SceneRootEntry> roots = Roots({settings, probe, light});
    LabeledArray<EngineObject*> first, second;
    LabeledArray_Init(first, 1);
    LabeledArray_Init(second, 1);
    SceneDataRegistry_CollectAdditive(roots, first, second);
    ASSERT_EQ(first.count, 1u);
    EXPECT_EQ(first.data[0], light);
    ASSERT_EQ(second.count, 1u);
    EXPECT_EQ(second.data[0], probe);
    LabeledArray_FreeAndReset(first);
    LabeledArray_FreeAndReset(second);
}

}  // namespace
}  // namespace orrery
