// Procedural draws and GPU work items as scripts call them on a started
// library: the capability and argument-range checks in front of the device,
// the draw-context word choosing the indirect form, the factories' item flags
// and registration, and the submission queue.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "gfx/device/recording_device.h"
#include "gfx/gpu_buffer_object.h"
#include "gfx/passes/immediate_drawing.h"
#include "library/script_call_test_support.h"
#include "objects/identity/object_lifetime.h"
#include "render/loop/draw_nodes.h"
#include "render/work_items.h"
#include "scripting/managed_arrays.h"
#include "scripting/native_object_wrapper.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

using device_call::DrawProcedural;
using device_call::DrawProceduralIndexed;
using device_call::DrawProceduralIndirect;
using device_call::DrawProceduralIndirectOnContext;

class WorkItemCallsTest : public ScriptCallTest {
protected:
    void SetUp() override {
        ScriptCallTest::SetUp();
        device = dynamic_cast<RecordingGraphicsDevice*>(GetGraphicsDevice());
        ASSERT_NE(device, nullptr);
        device->BeginFrame();
        arguments = GpuBufferObject_New(8, 0, 4, kGpuBufferUsageIndirectArgs);  // 32 bytes
        plain = GpuBufferObject_New(8, 0, 4, 0);
        ASSERT_NE(arguments, nullptr);
        ASSERT_NE(plain, nullptr);
        params = {};
        params.boundsSphere[3] = 1.0f;
    }
    void TearDown() override {
        g_drawContextWord = 0;
        DrawNodeList_Clear(DrawNodeLists_Default());
        GpuBufferObject_Release(arguments);
        GpuBufferObject_Release(plain);
        device->EndFrame();
        for (EngineObject* object : made) Object_Destroy(object);
        EXPECT_EQ(device->InvalidCallCount(), 0u);
        ScriptCallTest::TearDown();
    }
    size_t Draws() const {
        return device->Calls<DrawProcedural>().size() + device->Calls<DrawProceduralIndexed>().size() +
               device->Calls<DrawProceduralIndirect>().size() +
               device->Calls<DrawProceduralIndirectOnContext>().size();
    }
    uint64_t Listed() const { return DrawNodeLists_Default()->entries.count; }

    RecordingGraphicsDevice* device = nullptr;
    GpuBufferObject* arguments = nullptr;
    GpuBufferObject* plain = nullptr;
    ScriptWorkItemParams params{};
    std::vector<EngineObject*> made;
};

TEST_F(WorkItemCallsTest, ProceduralDrawsPassTheirChecksThenReachTheDevice) {
    g_drawContextWord = 0x70000;  // low 16 bits clear: the plain indirect form
    Call<void>("Draw_Procedural", 3, 6, 2);
    ASSERT_EQ(device->Calls<DrawProcedural>().size(), 1u);
    EXPECT_EQ(device->Calls<DrawProcedural>()[0].context, 0x70000u);
    EXPECT_EQ(device->Calls<DrawProcedural>()[0].vertexCount, 6);
    Call<void>("Draw_ProceduralIndexed", 3, static_cast<GpuBufferObject*>(nullptr), 9, 1);
    EXPECT_TRUE(device->Calls<DrawProceduralIndexed>()[0].indices.IsNull()) << "no buffer: handle 0";

    Call<void>("Draw_ProceduralIndirect", 3, arguments, 16);
    ASSERT_EQ(device->Calls<DrawProceduralIndirect>().size(), 1u);
    EXPECT_EQ(device->Calls<DrawProceduralIndirect>()[0].offset, 16u);
    g_drawContextWord = 0x70005;
    Call<void>("Draw_ProceduralIndirect", 3, arguments, 0);
    ASSERT_EQ(device->Calls<DrawProceduralIndirectOnContext>().size(), 1u);
    EXPECT_TRUE(device->Calls<DrawProceduralIndirectOnContext>()[0].indices.IsNull());
    EXPECT_EQ(device->Calls<DrawProceduralIndirectOnContext>()[0].context, 0x70005u);
    Call<void>("Draw_ProceduralIndexedIndirect", 3, plain, arguments, 12);  // 20 bytes from 12: fits
    EXPECT_EQ(device->Calls<DrawProceduralIndirectOnContext>().size(), 2u);

    // Each refusal logs once and draws nothing.
    struct Refusal {
        const char* name;
        GpuBufferObject* buffer;
        int32_t offset;
    };
    for (const Refusal& r : {Refusal{"Draw_ProceduralIndirect", arguments, 20},  // 12 bytes left of 16
                             Refusal{"Draw_ProceduralIndirect", plain, 0},       // not for arguments
                             Refusal{"Draw_ProceduralIndirect", nullptr, 0},
                             Refusal{"Draw_ProceduralIndexedIndirect", arguments, 16}}) {
        SCOPED_TRACE(testing::Message() << r.name << " at " << r.offset);
        const size_t before = Draws();
        LogCapture log;
        if (std::strcmp(r.name, "Draw_ProceduralIndirect") == 0)
            Call<void>(r.name, 3, r.buffer, r.offset);
        else
            Call<void>(r.name, 3, plain, r.buffer, r.offset);
        EXPECT_EQ(log.Count(), 1u);
        EXPECT_EQ(Draws(), before);
    }
    DeviceCapabilities lacking = device->GetCapabilities();
    lacking.featureBits = 0;
    device->SetCapabilities(lacking);
    LogCapture log;
    const size_t before = Draws();
    Call<void>("Draw_Procedural", 3, 6, 2);
    Call<void>("Draw_ProceduralIndirect", 3, arguments, 0);
    EXPECT_EQ(log.Count(), 2u);
    EXPECT_EQ(Draws(), before);
}

// Bits 15 to 17 carry the low three bits of the kind, the others stay as the
// state block has them; kind 2 names its object.
TEST_F(WorkItemCallsTest, TheKindGoesIntoTheItemFlags) {
    ScriptObject* object = NewWrappedObject(made, 27);
    struct Case {
        int32_t kind;
        bool withObject;
        uint32_t kindBits;
        int32_t kindObjectId;
    };
    const int32_t objectId = ManagedToNativeObject(object)->instanceId;
    auto* reference = Call<WorkItem*>("WorkItem_CreateC", &params, 1, 2, 3);
    ASSERT_NE(reference, nullptr);
    for (const Case& c : {Case{7, false, 0x38000, 0}, Case{8, false, 0, 0}, Case{2, false, 0x10000, 0},
                          Case{2, true, 0x10000, objectId}, Case{3, true, 0x18000, 0}}) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << (c.withObject ? " with object" : ""));
        params.kind = c.kind;
        params.kindObject = nullptr;
        if (c.withObject) ScriptSlot_Store(&params.kindObject, object);
        const uint64_t before = Listed();
        auto* item = Call<WorkItem*>("WorkItem_CreateC", &params, 1, 2, 3);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(Listed(), before + 1) << "registered in the default list";
        EXPECT_EQ(item->flags & kWorkItemKindMask, c.kindBits);
        EXPECT_EQ(item->flags & ~kWorkItemKindMask, reference->flags & ~kWorkItemKindMask);
        EXPECT_EQ(item->kindObjectId, c.kindObjectId);
        EXPECT_EQ(item->valueC, 3);
    }
    params.kindObject = nullptr;
}

// Argument buffers are checked for count × stride bytes before an item is
// taken; a refused buffer makes nothing.
TEST_F(WorkItemCallsTest, FactoriesWithArgumentBuffersCheckTheirRange) {
    const int32_t live = Call<int32_t>("WorkItem_ForwardC");
    auto* empty = Call<WorkItem*>("WorkItem_CreateE", &params, 4, arguments, 32, 0);  // 0 bytes at the end
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->byteSize, 0u);
    auto* a = Call<WorkItem*>("WorkItem_CreateA", &params, 4, arguments, 12, 1);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->byteSize, 20u);
    EXPECT_EQ(a->argumentBuffer, arguments->device->handle);
    auto* f = Call<WorkItem*>("WorkItem_CreateF", &params, 4, plain, arguments, 0, 1);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->indexBuffer, plain->device->handle);
    EXPECT_EQ(Call<int32_t>("WorkItem_ForwardC"), live + 3);

    struct Refusal {
        const char* name;
        GpuBufferObject* buffer;
        int32_t offset, count;
    };
    for (const Refusal& r : {Refusal{"WorkItem_CreateA", arguments, 16, 1}, Refusal{"WorkItem_CreateE", arguments, 0, 3},
                             Refusal{"WorkItem_CreateE", plain, 0, 1}}) {
        SCOPED_TRACE(testing::Message() << r.name << " " << r.offset << " x" << r.count);
        LogCapture log;
        EXPECT_EQ(Call<WorkItem*>(r.name, &params, 4, r.buffer, r.offset, r.count), nullptr);
        EXPECT_EQ(log.Count(), 1u);
    }
    EXPECT_EQ(Call<int32_t>("WorkItem_ForwardC"), live + 3) << "nothing taken for a refusal";
}

// The material and mesh factories take the caller's shared block unless the
// item holds one with its key, and mark a layer object.
TEST_F(WorkItemCallsTest, MaterialAndMeshItemsTakeTheSharedBlockAndTheLayerObject) {
    auto* block = new (MemoryLabel_Allocate(sizeof(SharedBlock256), 8, kWorkItemBlockLabel, __FILE__, __LINE__))
        SharedBlock256(kWorkItemBlockLabel);
    block->keyWord = 0x1234;
    block->values[5] = 9;
    EngineObject* layer = ManagedToNativeObject(NewWrappedObject(made, 27));
    EngineObject* owner = ManagedToNativeObject(NewWrappedObject(made, 27));
    auto* item = Call<WorkItem*>("WorkItem_CreateMaterialItem", &params, owner, 7, static_cast<const SharedBlock256*>(block),
                                 layer, static_cast<EngineObject*>(nullptr));
    ASSERT_NE(item, nullptr);
    ASSERT_NE(item->propertyBlock, nullptr);
    EXPECT_NE(item->propertyBlock, block) << "a copy of the caller's block";
    EXPECT_EQ(item->propertyBlock->keyWord, 0x1234u);
    EXPECT_EQ(item->propertyBlock->values[5], 9);
    EXPECT_EQ(item->flags & kWorkItemLayerObjectBits, kWorkItemLayerObjectBits);
    EXPECT_EQ(item->layerObjectId, layer->instanceId);
    EXPECT_EQ(item->ownerId, static_cast<uint32_t>(owner->instanceId));

    auto* mesh = Call<WorkItem*>("WorkItem_CreateMeshItemB", &params, owner, 7,
                                 static_cast<const SharedBlock256*>(nullptr), static_cast<EngineObject*>(nullptr),
                                 layer, 3);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->propertyBlock, nullptr);
    EXPECT_EQ(mesh->flags & kWorkItemLayerObjectBits, 0u);
    EXPECT_EQ(mesh->objectId, layer->instanceId);
    EXPECT_EQ(mesh->valueB, 3);
    RefCounted_Release(&block->refHeader);
}

TEST_F(WorkItemCallsTest, ListsAreBorrowedAndSubmissionsQueue) {
    std::vector<uint8_t> records(3 * 64, 0xAB);
    ScriptArrayRecord list{records.data(), 3, 0};
    auto* item = Call<WorkItem*>("WorkItem_CreateFromList", 0, 5, &list, 1);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->count, 3u);
    EXPECT_EQ(records, std::vector<uint8_t>(3 * 64, 0xAB)) << "the script's storage is left alone";
    ScriptArrayRecord none{nullptr, -4, 0};
    EXPECT_EQ(Call<WorkItem*>("WorkItem_CreateFromList", 0, 5, &none, 1)->count, 0u);

    Call<void>("WorkItem_ForwardB");
    struct SubmitRecord {
        float position[3];
        ScriptObject* object;
    } submit{{1, 2, 3}, nullptr};
    ScriptObject* object = NewWrappedObject(made, 27);
    ScriptSlot_Store(&submit.object, object);
    Call<void>("WorkItem_Submit", 4, 5, &submit);
    Call<void>("WorkItem_SubmitImmediate", 4, 5, &submit);
    ScriptWorkItemRecord record{};
    const float position[3] = {7, 8, 9};
    std::memcpy(record.payload, position, sizeof(position));
    record.payload[100] = 0x3C;
    ScriptSlot_Store(&record.objectA, object);
    Call<void>("WorkItem_SubmitRecord", &record);
    EXPECT_EQ(record.objectA, object) << "written back through the barrier";
    EXPECT_EQ(record.objectB, nullptr);
    EXPECT_EQ(record.payload[100], 0x3C);
    EXPECT_TRUE(runtime->UnbarrieredReferenceSlots().empty());

    ASSERT_EQ(Call<int32_t>("WorkItem_ForwardA"), 3);
    const auto& queued = WorkItem_Submissions();
    const int32_t id = ManagedToNativeObject(object)->instanceId;
    EXPECT_EQ(queued[0].immediate, 0);
    EXPECT_EQ(queued[1].immediate, 1);
    EXPECT_EQ(queued[1].objectId, id);
    EXPECT_EQ(queued[2].position[2], 9.0f);
    EXPECT_EQ(queued[2].objectId, id);
    Call<void>("WorkItem_ForwardB");
    EXPECT_EQ(Call<int32_t>("WorkItem_ForwardA"), 0);
}

}  // namespace
}  // namespace orrery
