// The lists of the global callback block that the modules join: each one
// event, so that raising one never runs the callbacks of another.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "bindings/objects/app_info_bindings.h"
#include "core/containers/callback_list.h"
#include "core/threading/striped_counter_block.h"
#include "objects/scenes/scene_data_registry.h"
#include "render/camera/camera_render_path.h"
#include "render/lighting/light_setup.h"
#include "render/loop/render_loop_services.h"
#include "render/overlay/splash_sequence.h"
#include "render/passes/render_registrations.h"
#include "render/probes/environment_probe_manager.h"
#include "render/shadows/render_callback_list.h"
#include "serialize/classes/probe_change_event.h"

namespace orrery {
namespace {

// Only the constants listed in this table are compared, so a newly added list index is covered
// once it has a row here.
TEST(GlobalCallbackListsTest, EachEventHasAListOfItsOwn) {
    const struct {
        const char* event;
        size_t index;
    } kLists[] = {
        {"extra light providers", kExtraLightProviderListIndex},
        {"shadowed lights", kShadowedLightCallbackListIndex},
        {"script renders", kScriptRenderCallbackListIndex},
        {"striped counters: no-op", static_cast<size_t>(kStripedCounterNoOpList)},
        {"striped counters: report", static_cast<size_t>(kStripedCounterReportList)},
        {"striped counters: reset", static_cast<size_t>(kStripedCounterResetList)},
        {"probe change", kProbeChangeListIndex},
        {"scene unloaded", kSceneUnloadedListIndex},
        {"scene loaded", kSceneLoadedListIndex},
        {"objects merged", kObjectsMergedListIndex},
        {"scene data reset", kSceneDataResetListIndex},
        {"named callback reset", kNamedCallbackResetListIndex},
        {"release resources", kReleaseResourcesListIndex},
        {"splash state", kSplashStateListIndex},
        {"graphics mode", kGraphicsModeListIndex},
        {"script globals", kScriptGlobalCallbackListIndex},
    };
    // Keyed by index, so the first event to claim a list stays on record and a later claimant can
    // be reported against it by name.
    std::map<size_t, std::string> owners;
    for (const auto& list : kLists) {
        SCOPED_TRACE(list.event);
        // The count itself is already out of range, since valid indexes run from 0 to the count
        // minus one. The check does not stop the loop, so one run reports each bad row.
        EXPECT_LT(list.index, kGlobalCallbackListCount);
        // When the key is taken, emplace changes nothing and returns the entry already there. If
        // two rows both held 5, the second would get added == false and at->second would name the
        // first row's event.
        const auto [at, added] = owners.emplace(list.index, list.event);
        EXPECT_TRUE(added) << "list " << list.index << " is also " << at->second;
    }
}

}  // namespace
}  // namespace orrery
