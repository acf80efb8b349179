#include <gtest/gtest.h>

#include "objects/identity/engine_object.h"
#include "objects/identity/instance_id_map.h"
#include "objects/identity/instance_id_ref.h"

namespace orrery {
namespace {

// Both forms (the id and the InstanceIdRef one): id 0 answers before any
// lock, ids never seen (stored or negative run-time ones) and a bucket
// holding null give null, and nothing is loaded.
TEST(InstanceIdMapLookup, AnswersFromTheMapOnlyAndNeverLoads) {
    IdentityTables_Init();
    static int loads;
    loads = 0;
    ScopedHooks<InstanceIdResolveHookSlot> resolve(InstanceIdResolveHook);
    resolve.Edit().function = [](int32_t, void*) -> EngineObject* {
        ++loads;
        return nullptr;
    };
    EngineObject object(40);
    Object_RegisterNewInstance(&object);
    EXPECT_EQ(InstanceIdMap_Lookup(&object.instanceId), &object);
    const int32_t zero = 0, unknown = 123456;
    EXPECT_EQ(InstanceIdMap_Lookup(&zero), nullptr);
    EXPECT_EQ(InstanceIdMap_Lookup(&unknown), nullptr);
    const InstanceIdRef live{object.instanceId};
    EXPECT_EQ(FindObjectByInstanceId(&live), &object);
    const InstanceIdRef none{0}, unseenRuntime{-999998}, unknownStored{77777};
    EXPECT_EQ(FindObjectByInstanceId(&none), nullptr);
    EXPECT_EQ(FindObjectByInstanceId(&unseenRuntime), nullptr);
    EXPECT_EQ(FindObjectByInstanceId(&unknownStored), nullptr);
    InstanceIdMap_Insert(InstanceIdMap_Get(), 424242, nullptr);
    const InstanceIdRef nullBucket{424242};
    EXPECT_EQ(FindObjectByInstanceId(&nullBucket), nullptr);
    InstanceIdMap_Get()->Erase(424242);
    Object_UnregisterInstance(&object);
    EXPECT_EQ(InstanceIdMap_Lookup(&object.instanceId), nullptr);
    EXPECT_EQ(FindObjectByInstanceId(&live), nullptr);
    EXPECT_EQ(loads, 0);
}

}  // namespace
}  // namespace orrery
