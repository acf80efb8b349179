/*
 * Runs the object check over a table of four pointers and expects the return value, the flag and
 * the log count to agree in each case.
 */
#include <gtest/gtest.h>

#include "objects/identity/engine_object.h"
#include "objects/identity/instance_id_map.h"
#include "objects/identity/object_check.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

TEST(ObjectCheckAndReport, OnlyTheLiveObjectOfItsIdPasses) {
    IdentityTables_Init();
    const ObjectCheckRecord check{"after the hooks"};
    EngineObject live(40), stale(40), impostor(40);
    Object_RegisterNewInstance(&live);
    Object_RegisterNewInstance(&stale);
    // The object itself stays in scope, so the check can still read its fields after the map has
    // let go of it.
    Object_UnregisterInstance(&stale);
    impostor.instanceId = live.instanceId;  // same id, not the object the map holds
    struct Case {
        const char* name;
        const EngineObject* object;
        bool valid;
    };
    const Case cases[] = {
        {"registered", &live, true},
        {"unregistered", &stale, false},
        {"id held by another object", &impostor, false},
        {"no object", nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture for each case keeps the expected count at 0 or 1.
        LogCapture log;
        ObjectCheckResult result{};
        EXPECT_EQ(Object_CheckAndReport(c.object, &check, &result), c.valid);
        EXPECT_EQ(result.invalid, c.valid ? 0 : 1);
        ASSERT_EQ(log.Count(), c.valid ? 0u : 1u);
        if (!c.valid) {
            EXPECT_TRUE(log.Contains("after the hooks"));
        }
    }
    // The impostor was never registered, so only this one is left to remove.
    Object_UnregisterInstance(&live);
}

}  // namespace
}  // namespace orrery
