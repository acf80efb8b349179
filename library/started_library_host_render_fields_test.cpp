// Render-side hooks that are a host's alone: the started library leaves them
// empty, each declared with the note that says what a host gives and what
// the library does without it. Their paths' neutral ends are run by the
// host-side walk (host_side_boundaries_test.cpp).
#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <string>

#include "bindings/gfx/format_script_entry_points.h"
#include "core/containers/callback_list.h"
#include "core/hashing/crc32.h"
#include "gfx/commands/submesh_draw.h"
#include "gfx/device/recording_device.h"
#include "gfx/render_settings.h"
#include "library/script_call_test_support.h"
#include "library/startup.h"
#include "math/transform_component.h"
#include "render/camera/camera.h"
#include "render/camera/camera_cull.h"
#include "render/culling/per_renderer_lists.h"
#include "render/loop/draw_nodes.h"
#include "render/loop/render_frame_scratch.h"
#include "render/passes/camera_step.h"
#include "render/passes/render_registrations.h"
#include "render/probes/environment_probe.h"
#include "render/probes/probe_selection.h"
#include "scripting/native_object_wrapper.h"
#include "services/hooks/hook_registry.h"

namespace orrery {
namespace {

constexpr double kFrame = 1.0 / 60.0;

const HookField* FindField(const HookBoundary* boundary, const std::string& name) {
    for (const HookField& field : boundary->Fields())
        if (name == field.name) return &field;
    return nullptr;
}

using StartedLibraryHostRenderFieldsTest = ScriptCallTest;

// Each is declared the host's, with its note, and start-up leaves it empty.
TEST_F(StartedLibraryHostRenderFieldsTest, TheHostsRenderFieldsAreDeclaredSoAndLeftEmpty) {
    const struct {
        const char* boundary;
        const char* field;
    } fields[] = {
        {"CameraCullHooks", "finishScratch"},
        {"DrawNodeCallbacks", "callbackDraw32"},
        {"DrawNodeCallbacks", "callbackDraw40"},
        {"DrawNodeCallbacks", "levelSelector"},
        {"RenderWorkLightHooks", "gather"},
        {"RenderWorkLightHooks", "finish"},
        {"CameraStepHooks", "viewRecord"},
        {"CameraStepHooks", "renderViewPair"},
        {"NamedCallbackOwner", "registry"},
        {"NamedCallbackOwner", "registerName"},
        {"LightSideQueryHooks", "query"},
        {"WatchedProbeHooks", "anchorBounds"},
        {"DirectDrawableHooks", "update"},
        {"HandleRegistrySourceHooks", "acquireResource"},
        {"HandleRegistrySourceHooks", "sourceAttribute"},
        {"PerRendererListHooks", "probeSetting"},
    };
    for (const auto& f : fields) {
        SCOPED_TRACE(std::string(f.boundary) + "." + f.field);
        const HookBoundary* boundary = HookRegistry_Find(f.boundary);
        ASSERT_NE(boundary, nullptr);
        EXPECT_TRUE(boundary->Installed());
        const HookField* field = FindField(boundary, f.field);
        ASSERT_NE(field, nullptr);
        ASSERT_NE(field->hostNote, nullptr);
        EXPECT_NE(std::string(field->hostNote).find("; without "), std::string::npos) << field->hostNote;
        EXPECT_FALSE(boundary->FieldSet(*field));
    }
}

}  // namespace
}  // namespace orrery
