// The rendering entry-point tables as a started library publishes them: a
// script finds every entry point by its name, bound to the function the
// table names (a name registered twice or left out of start-up would not be).
#include <gtest/gtest.h>

#include "bindings/gfx/display_settings_bindings.h"
#include "bindings/render/environment_bindings.h"
#include "bindings/gfx/global_property_bindings.h"
#include "bindings/gfx/global_switch_bindings.h"
#include "bindings/render/probe_query_bindings.h"
#include "bindings/gfx/property_block_bindings.h"
#include "bindings/render/render_settings_bindings.h"
#include "bindings/objects/settings_profile_bindings.h"
#include "library/script_call_test_support.h"

namespace orrery {
namespace {

using RenderBindingTablesTest = ScriptCallTest;

TEST_F(RenderBindingTablesTest, EveryEntryPointIsFoundByName) {
    struct Area {
        const char* name;
        BindingTable (*entries)();
    };
    const Area areas[] = {
        {"settings profiles", SettingsProfile_Bindings}, {"display", DisplaySettings_Bindings},
        {"global switches", GlobalSwitch_Bindings},      {"global properties", GlobalProperty_Bindings},
        {"render settings", RenderSettings_Bindings},    {"property blocks", PropertyBlock_Bindings},
        {"environment", Environment_Bindings},           {"probe queries", ProbeQueryScript_Bindings},
    };
    for (const Area& area : areas) {
        SCOPED_TRACE(area.name);
        EXPECT_FALSE(area.entries().empty());
        for (const BindingEntry& entry : area.entries())
            EXPECT_EQ(table->findEntryPoint(entry.name), entry.function) << entry.name;
    }
}

}  // namespace
}  // namespace orrery
