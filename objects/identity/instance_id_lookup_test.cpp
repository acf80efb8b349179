#include <gtest/gtest.h>

#include "objects/identity/engine_object.h"
#include "objects/identity/instance_id_map.h"

namespace orrery {
namespace {

TEST(InstanceIdMapLookup, AnswersFromTheMapOnlyAndNeverLoads) {
    IdentityTables_Init();
    static int loads = 0;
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
    EXPECT_EQ(loads, 0);
    Object_UnregisterInstance(&object);
    EXPECT_EQ(InstanceIdMap_Lookup(&object.instanceId), nullptr);
}

}  // namespace
}  // namespace orrery
