// A command list a script records and attaches to a camera plays in the
// started library's frame, record after record, with what each changes
// reaching the device or the engine state later work reads.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <variant>
#include <vector>

#include "gfx/commands/command_stream.h"
#include "gfx/commands/command_stream_record.h"
#include "gfx/compute_program.h"
#include "gfx/device/recording_device.h"
#include "gfx/material.h"
#include "gfx/mesh_data.h"
#include "gfx/mesh_like.h"
#include "gfx/passes/pass_test_support.h"
#include "gfx/render_target_texture.h"
#include "gfx/shader_resource.h"
#include "gfx/switch_registry.h"
#include "library/script_call_test_support.h"
#include "library/startup.h"
#include "render/passes/camera_step.h"
#include "scripting/managed_arrays.h"

namespace orrery {
namespace {

using CommandListReplayTest = ScriptCallTest;

constexpr double kFrame = 1.0 / 60.0;

// A camera's list with a render-target set-up, a global keyword, an object
// parameter and a draw replays them in recorded order in the frame: the
// target bind comes first, the draw's pass, values, matrix and mesh draw
// after it; the keyword and the parameter are engine state the frame leaves
// changed. The frame's dump reads the same order.
TEST_F(CommandListReplayTest, ACamerasListReplaysItsRecordsInOrder) {
    RecordingGraphicsDevice* device = Library_RecordingDevice();
    ASSERT_NE(device, nullptr);
    std::vector<EngineObject*> made;
    auto* camera = ManagedToNativeObject(
        runtime->Keep(Call<ScriptObject*>("GameEntity_AddComponent", NewEntity(u"eye"), Type("Camera"))));
    ASSERT_NE(camera, nullptr);

    // The target, the draw's material, mesh and the parameter's program.
    ScriptObject* targetWrapper = runtime->Keep(runtime->NewObject(runtime->engineObjectClass()));
    Call<void>("RenderTexture_Create", targetWrapper);
    auto* target = dynamic_cast<RenderTargetTexture*>(ManagedToNativeObject(targetWrapper));
    ASSERT_NE(target, nullptr);
    Call<void>("RenderTexture_SetWidth", target, int32_t{64});
    Call<void>("RenderTexture_SetHeight", target, int32_t{32});
    auto* shader = NewEngineObject<Shader>(made, 58);
    Shader_SetPasses(shader, 1);
    auto* materialWrapper = runtime->Keep(static_cast<ScriptObject*>(host->newObject("Material")));
    Call<void>("Material_CreateFromShader", materialWrapper, Wrap(shader));
    auto* material = dynamic_cast<Material*>(ManagedToNativeObject(materialWrapper));
    ASSERT_NE(material, nullptr);
    made.push_back(material);
    auto* meshWrapper = runtime->Keep(static_cast<ScriptObject*>(host->newObject("Mesh")));
    const std::u16string meshName(u"triangle");
    const ScriptStringView meshView = View(meshName);
    Call<void>("NamedObject_CreateForManaged", meshWrapper, &meshView);
    auto* mesh = static_cast<MeshLike*>(ManagedToNativeObject(meshWrapper));
    ASSERT_NE(mesh, nullptr);
    SharedVertexData_SetVertexCount(mesh->data, 3);
    const float positions[9] = {-1, -1, 0, 1, -1, 0, 0, 1, 0};
    Mesh_SetVertexChannel(mesh->data, kVertexChannelPosition, positions);
    Call<void>("MeshLike_SetSubmeshCount", mesh, int32_t{1});
    uint16_t indices[3] = {0, 1, 2};
    ScriptListRecord indexList{indices, 3, 0, 3};
    Call<void>("MeshLike_SetIndices16", mesh, &indexList, int32_t{0}, uint8_t{0}, int32_t{0});
    auto* program = NewEngineObject<ComputeProgram>(made, 58);

    // The list, recorded through its entry points.
    ScriptObject* list = runtime->Keep(runtime->NewObject(runtime->engineObjectClass()));
    Call<void>("CommandStream_CreateScript", list);
    const TargetIdentifier targetId = TargetIdentifier_FromTexture(target);
    Call<void>("RecordRenderTargetSetupScript", list, &targetId, &targetId, uint8_t{2}, uint8_t{1}, uint8_t{2},
               uint8_t{0}, uint32_t{0}, uint32_t{0}, uint32_t{0});
    const std::u16string keyword(u"_LIST_GLOW");
    const ScriptStringView keywordView = View(keyword);
    Call<void>("RecordGlobalKeywordScript", list, &keywordView, uint8_t{1});
    Call<void>("RecordObjectParameterFloatScript", list, Wrap(program), uint32_t{321}, 0.75f);
    RecordMatrix matrix{};
    for (int i = 0; i < 16; ++i) matrix.m[i] = i % 5 == 0 ? 1.0f : 0.0f;
    matrix.m[14] = 6.0f;
    Call<void>("RecordDrawWithMatrixScript", list, meshWrapper, &matrix, materialWrapper, uint16_t{0},
               uint16_t{0});
    // A pass the shader lacks, and a drawn object that is no mesh: nothing.
    Call<void>("RecordDrawWithMatrixScript", list, meshWrapper, &matrix, materialWrapper, uint16_t{0},
               uint16_t{3});
    Call<void>("RecordDrawWithMatrixScript", list, materialWrapper, &matrix, materialWrapper, uint16_t{0},
               uint16_t{0});
    auto* native = *static_cast<CommandStream**>(ScriptObject_FirstField(list));
    Call<void>("Camera_AttachCommandBuffer", camera, kCameraEventBeforeViewPair, native);

    const uint64_t frame = device->CurrentFrame();
    table->runFrame(kFrame);

    // Where each of the list's calls landed among the frame's calls.
    ASSERT_NE(target->colorSurface.get(), nullptr) << "the set-up did not make the target's surfaces";
    ASSERT_NE(mesh->buffers, nullptr) << "the draw did not reach the mesh's device buffers";
    const TextureHandle color = target->colorSurface->nativeHandle;
    const auto indexStream = DeviceStream_FromBuffer(mesh->buffers->index->handle);
    size_t index = 0, bind = SIZE_MAX, pass = SIZE_MAX, world = SIZE_MAX, draw = SIZE_MAX, draws = 0;
    for (const DeviceRecordEntry& entry : device->Records()) {
        if (entry.frame != frame) continue;
        if (const auto* b = std::get_if<device_call::SetRenderTargets>(&entry.call)) {
            if (b->colorCount == 1 && b->colors[0].texture == color) {
                bind = index;
                EXPECT_EQ(b->colors[0].loadAction, 2);
                EXPECT_EQ(b->colors[0].storeAction, 1);
                EXPECT_EQ(b->depth.texture, target->depthSurface->nativeHandle);
                EXPECT_EQ(b->depth.loadAction, 2);
            }
        }
        if (std::holds_alternative<device_call::ApplyPassState>(entry.call) && bind != SIZE_MAX &&
            pass == SIZE_MAX)
            pass = index;
        if (const auto* w = std::get_if<device_call::SetWorldMatrix>(&entry.call))
            if (std::memcmp(w->matrix, matrix.m, sizeof matrix.m) == 0 && world == SIZE_MAX) world = index;
        if (const auto* d = std::get_if<device_call::DrawStreams>(&entry.call))
            if (d->streams.header == indexStream) {
                if (draw == SIZE_MAX) draw = index;
                ++draws;
            }
        ++index;
    }
    ASSERT_NE(bind, SIZE_MAX) << "the set-up did not bind the render texture";
    ASSERT_NE(pass, SIZE_MAX) << "the draw did not set up the material's pass";
    ASSERT_NE(world, SIZE_MAX) << "the draw did not set its matrix";
    ASSERT_NE(draw, SIZE_MAX) << "the draw did not reach the device";
    EXPECT_LT(bind, pass);
    EXPECT_LT(pass, world);
    EXPECT_LT(world, draw);
    EXPECT_EQ(draws, 1u) << "only the draw with a pass the shader has and a mesh draws";
    const std::string dump = device->DumpFrame(frame);
    const size_t bindLine = dump.find("\nSetRenderTargets");
    const size_t drawLine = dump.rfind("\nDrawStreams");
    ASSERT_NE(bindLine, std::string::npos);
    ASSERT_NE(drawLine, std::string::npos);
    EXPECT_LT(bindLine, drawLine);

    // The keyword is on for later work; the program holds the parameter.
    const int32_t keywordId = KeywordRegistry_Find("_LIST_GLOW");
    ASSERT_GE(keywordId, 0);
    EXPECT_TRUE(GlobalSwitchSet_IsEnabled(SwitchRegistry_Global(), static_cast<uint32_t>(keywordId)));
    ASSERT_EQ(program->params.count(321), 1u);
    float value = 0.0f;
    ASSERT_EQ(program->params.at(321).bytes.size(), sizeof value);
    std::memcpy(&value, program->params.at(321).bytes.data(), sizeof value);
    EXPECT_EQ(value, 0.75f);
    EXPECT_EQ(device->InvalidCallCount(), 0u);

    GlobalSwitchSet_Disable(SwitchRegistry_Global(), static_cast<uint32_t>(keywordId));
    Call<void>("CommandStream_ReleaseScript", list);
    for (EngineObject* object : made) Object_Destroy(object);
}

}  // namespace
}  // namespace orrery
