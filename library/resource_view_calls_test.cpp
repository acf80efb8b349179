// Data blocks and resource views as scripts create and hold them on a
// started library: the byte range and external-memory checks, the mip
// reduction of views (depth only for volumes), the getters' answers for
// each kind and for stale handles, and release through the device for
// views.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bindings/gfx/resource_view_bindings.h"
#include "gfx/capability_queries.h"
#include "gfx/device/recording_device_testing.h"
#include "gfx/render_target_texture.h"
#include "gfx/texture_base.h"
#include "library/script_call_test_support.h"
#include "objects/identity/instance_id_map.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

// The size queries a view reads, as a texture of any dimension answers them.
class SizedTexture : public TextureBase {
public:
    // The dimension values used below are 2 for a plain texture, 3 for a volume and 5 for an
    // array. Only the array passes a slice count; the others keep 1.
    SizedTexture(int32_t w, int32_t h, int32_t d, int32_t dim, int32_t slices = 1)
        : TextureBase(kMemoryLabelNewDelete), width(w), height(h), depth(d), dimension(dim), elements(slices) {}
    int32_t DataWidth() const override { return width; }
    int32_t DataHeight() const override { return height; }
    int32_t DataDepth() const override { return depth; }
    int32_t TextureDimension() const override { return dimension; }
    int32_t ElementCount() const override { return elements; }
    // A fixed format the tests look for again, as the format of a view's entry and as the index
    // into the device's format capabilities.
    uint32_t StoredFormat() const override { return 4; }
    int32_t width, height, depth, dimension, elements;
};

class ResourceViewCallsTest : public ScriptCallTest {
protected:
    // The tests read back recorded device calls, so any other device is a fatal failure here, and
    // the test body is then not run.
    void SetUp() override {
        ScriptCallTest::SetUp();
        device = dynamic_cast<RecordingGraphicsDevice*>(GetGraphicsDevice());
        ASSERT_NE(device, nullptr);
    }
    // The output starts as a made-up entry and version, so a refused creation passes only if the
    // call itself writes the null handle.
    BlockHandle Block(uint32_t elementSize, uint32_t elementCount, const ExternalMemory* external = nullptr) {
        const DataBlockDescriptor descriptor{elementSize, 0, elementCount, 0, 1};
        BlockHandle out{reinterpret_cast<ResourceViewEntry*>(uintptr_t{0x10}), 77};  // overwritten
        Call<void>("DataBlock_Create", &descriptor, external, &out);
        return out;
    }
    // Count and start are bytes within the 32-byte block, not elements: 16 from 16 is its second
    // half.
    BlockHandle Range(int32_t count, int32_t start) {
        const DataBlockDescriptor descriptor{4, 8, 8, 0, 1};  // 32 bytes
        BlockHandle out{};
        Call<void>("DataBlock_CreateRange", &descriptor, count, start, static_cast<const ExternalMemory*>(nullptr),
                   &out);
        return out;
    }
    // A null source or a negative mip may be passed; the handle then comes back with a null entry.
    BlockHandle View(TextureBase* source, int32_t mip) {
        BlockHandle out{};
        Call<void>("ResourceView_Create", source, mip, static_cast<void*>(nullptr), &out);
        return out;
    }
    // These entry points take the handle by value, so a caller's copy still holds the old entry
    // and version after a release.
    uint32_t Get(const char* name, BlockHandle handle) { return Call<uint32_t>(name, handle); }
    bool Is(const char* name, BlockHandle handle) { return Call<bool>(name, handle); }

    RecordingGraphicsDevice* device = nullptr;
};

TEST_F(ResourceViewCallsTest, EveryEntryPointIsFoundByName) {
    // Compares the table's answer with the listed function's address, so a name that is missing or
    // bound to another function fails and is printed.
    for (const BindingEntry& entry : ResourceViewBindings())
        EXPECT_EQ(table->findEntryPoint(entry.name), entry.function) << entry.name;
}

TEST_F(ResourceViewCallsTest, DataBlockIsElementSizedStorageOfItsBytes) {
    const BlockHandle block = Block(4, 8);
    ASSERT_NE(block.entry, nullptr);
    EXPECT_NE(block.version, 0u);
    // For a data block these answer the element size 4, the element count 8 and the total of 4 * 8
    // = 32 bytes. For a view the same getters answer width, height and depth.
    EXPECT_EQ(Get("BlockHandle_GetA", block), 4u);
    EXPECT_EQ(Get("BlockHandle_GetB", block), 8u);
    EXPECT_EQ(Get("BlockHandle_GetC", block), 32u);
    EXPECT_EQ(Get("BlockHandle_GetC2", block), 32u);
    EXPECT_EQ(Call<uint64_t>("BlockHandle_GetStride", block), 4u);
    EXPECT_TRUE(Is("BlockHandle_IsNotView", block));
    EXPECT_FALSE(Is("BlockHandle_IsNone", block));

    auto* first = static_cast<uint8_t*>(Call<void*>("BlockHandle_ElementPointer", block, 0u));
    ASSERT_NE(first, nullptr);
    // Index 7 is the last element, at 7 * 4 = 28 bytes. Index 8 would begin at byte 32, just past
    // the storage.
    EXPECT_EQ(Call<void*>("BlockHandle_ElementPointer", block, 7u), first + 28);
    // Storage handed to a script starts zeroed; no element lies past it.
    EXPECT_EQ(std::vector<uint8_t>(first, first + 32), std::vector<uint8_t>(32, 0));
    EXPECT_EQ(Call<void*>("BlockHandle_ElementPointer", block, 8u), nullptr);
    // At the largest index the end offset, (index + 1) * 4, would wrap to 0 in 32-bit arithmetic;
    // the answer must still be null.
    EXPECT_EQ(Call<void*>("BlockHandle_ElementPointer", block, 0xFFFFFFFFu), nullptr);

    EXPECT_FALSE(Is("BlockHandle_GetFlag", block));
    Call<void>("BlockHandle_SetFlag", block, true);
    EXPECT_TRUE(Is("BlockHandle_GetFlag", block));
    Call<void>("BlockHandle_Release", block);
}

TEST_F(ResourceViewCallsTest, ExternalMemoryBecomesTheStorageWhenLargeEnough) {
    // Filled with a non-zero byte so that clearing it, as is done for the block's own storage,
    // would be noticed.
    std::vector<uint8_t> memory(64, 0xAB);
    const ExternalMemory roomy{memory.data(), 64};
    const BlockHandle block = Block(4, 8, &roomy);
    ASSERT_NE(block.entry, nullptr);
    // Element 2 lies 2 * 4 = 8 bytes into the lent memory itself, which shows that nothing was
    // copied.
    EXPECT_EQ(Call<void*>("BlockHandle_ElementPointer", block, 2u), memory.data() + 8);
    EXPECT_EQ(memory[0], 0xAB);  // lent memory is the script's: left as it was
    Call<void>("BlockHandle_Release", block);

    // The block needs 4 * 8 = 32 bytes, so 16 is too few. A capacity of -1 must be compared as
    // signed, since as an unsigned number it would look huge.
    const struct {
        const char* name;
        int64_t capacity;
    } refused[] = {{"smaller than the data", 16}, {"negative", -1}};
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        const ExternalMemory small{memory.data(), c.capacity};
        const BlockHandle none = Block(4, 8, &small);
        EXPECT_EQ(none.entry, nullptr);
        EXPECT_EQ(none.version, 0u);
        ASSERT_EQ(log.Count(), 1u);
        EXPECT_EQ(log.Entries()[0].kind, kLogKindError);
        // The message has to give the 32 bytes needed, a number that neither refused capacity
        // contains.
        EXPECT_TRUE(log.Contains("32")) << log.Entries()[0].message;
    }
}

TEST_F(ResourceViewCallsTest, RefusedRangesGiveTheNullHandleWithOneError) {
    struct Case {
        const char* name;
        int32_t count, start;
        bool created;
    };
    // Each case gives count, then start, against 32 bytes. 16 + 16 ends exactly at 32 and is
    // allowed; 30 + 8 ends at 38 and is refused. An empty range is refused even though it lies
    // inside.
    const Case cases[] = {
        {"second half", 16, 16, true}, {"whole", 32, 0, true},       {"past the end", 8, 30, false},
        {"empty", 0, 0, false},        {"negative count", -4, 0, false}, {"negative start", 4, -4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture for each case keeps one case's error out of the next one's count.
        LogCapture log;
        const BlockHandle block = Range(c.count, c.start);
        EXPECT_EQ(block.entry != nullptr, c.created);
        EXPECT_EQ(log.Count(), c.created ? 0u : 1u);
        if (c.created) {
            // The size stays that of the whole block, 32, even when the range covers only half of
            // it.
            EXPECT_EQ(Get("BlockHandle_GetC", block), 32u);
            Call<void>("BlockHandle_Release", block);
        }
    }
    // No elements: one error from the range check, nothing more.
    LogCapture log;
    EXPECT_EQ(Block(4, 0).entry, nullptr);
    EXPECT_EQ(log.Count(), 1u);
}

TEST_F(ResourceViewCallsTest, ViewsReduceTheirSizeByMipAndDepthOnlyForVolumes) {
    SizedTexture volume(64, 32, 8, 3);
    SizedTexture array(64, 32, 1, 5, 6);
    SizedTexture plain(64, 32, 1, 2);
    struct Case {
        const char* name;
        TextureBase* source;
        int32_t mip;
        uint32_t width, height, depth;
    };
    // Each mip halves the size and stops at 1. For the volume at mip 2, 64, 32 and 8 become 16, 8
    // and 2; at mip 4 the depth would be 8 >> 4 = 0 and is raised to 1. The array's 6 comes from
    // its element count and is not reduced. Mip 40 exceeds the width of a 32-bit integer, where a
    // plain shift would be undefined.
    const Case cases[] = {
        {"volume at mip 2", &volume, 2, 16, 8, 2},
        {"volume past its depth", &volume, 4, 4, 2, 1},
        {"array keeps its slices", &array, 2, 16, 8, 6},
        {"past the size", &plain, 12, 1, 1, 1},
        {"far past the size", &plain, 40, 1, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BlockHandle view = View(c.source, c.mip);
        ASSERT_NE(view.entry, nullptr);
        EXPECT_EQ(Get("BlockHandle_GetA", view), c.width);
        EXPECT_EQ(Get("BlockHandle_GetB", view), c.height);
        EXPECT_EQ(Get("BlockHandle_GetC", view), c.depth);
        EXPECT_FALSE(Is("BlockHandle_IsNotView", view));
        EXPECT_FALSE(Is("BlockHandle_IsNone", view));
        // A view has no bytes a script can reach, so the stride is 0 and the element pointer null
        // although the handle is valid.
        EXPECT_EQ(Call<uint64_t>("BlockHandle_GetStride", view), 0u);
        EXPECT_EQ(Call<void*>("BlockHandle_ElementPointer", view, 0u), nullptr);
        EXPECT_EQ(view.entry->format, 4u);
        Call<void>("BlockHandle_Release", view);
    }

    BlockHandle region{};
    // The region is taken as given: x 2 with width 10, y 3 with height 5, and format 9 in place of
    // the texture's own 4. Mip 1 does not halve these numbers.
    Call<void>("ResourceView_CreateExplicit", static_cast<TextureBase*>(&plain), 1, 2u, 10u, 3u, 5u, 0u, 1u, 9u,
               static_cast<void*>(nullptr), &region);
    ASSERT_NE(region.entry, nullptr);
    EXPECT_EQ(Get("BlockHandle_GetA", region), 10u);
    EXPECT_EQ(Get("BlockHandle_GetB", region), 5u);
    EXPECT_EQ(region.entry->x, 2u);
    EXPECT_EQ(region.entry->y, 3u);
    EXPECT_EQ(region.entry->format, 9u);
    Call<void>("BlockHandle_Release", region);

    // No source, or a mip that names no level: the null handle.
    EXPECT_EQ(View(nullptr, 0).entry, nullptr);
    // A negative mip is refused, whereas one past the last level is accepted and held at size 1,
    // as the cases above show.
    EXPECT_EQ(View(&plain, -1).entry, nullptr);
}

TEST_F(ResourceViewCallsTest, ReleaseGoesThroughTheDeviceForViewsAndLeavesHandlesStale) {
    SizedTexture plain(8, 8, 1, 2);
    const BlockHandle view = View(&plain, 0);
    // A second view of the same texture, released through the other entry point; the device sees
    // the difference in the keep argument, 0 or 1.
    const BlockHandle kept = View(&plain, 0);
    const BlockHandle block = Block(4, 4);
    Call<void>("BlockHandle_Release", view);
    Call<void>("BlockHandle_ReleaseKeep", kept);
    ExpectCallCount<device_call::ReleaseResourceView>(*device, 2);
    // The device knows a view by its handle's version, so that number must reach it unchanged.
    EXPECT_EQ(ExpectCall<device_call::ReleaseResourceView>(*device, 0).viewId, view.version);
    EXPECT_EQ(ExpectCall<device_call::ReleaseResourceView>(*device, 0).keep, 0);
    EXPECT_EQ(ExpectCall<device_call::ReleaseResourceView>(*device, 1).keep, 1);
    // Set just before the release so that an entry reused with its old flag would be caught by the
    // check on the new block.
    Call<void>("BlockHandle_SetFlag", block, true);
    Call<void>("BlockHandle_Release", block);
    ExpectCallCount<device_call::ReleaseResourceView>(*device, 2);  // a data block is not the device's

    // The pooled entry is reused after a collect; the old handles stay stale.
    Call<void>("ResourceViewRegistry_Collect");
    // This block stays live through the loop below, so a stale call that got past the version
    // check would have a live entry to damage.
    const BlockHandle reused = Block(4, 4);
    for (const BlockHandle& stale : {view, kept, block}) {
        for (const char* getter : {"BlockHandle_GetA", "BlockHandle_GetB", "BlockHandle_GetC", "BlockHandle_GetC2"})
            EXPECT_EQ(Get(getter, stale), 0u) << getter;
        EXPECT_EQ(Call<uint64_t>("BlockHandle_GetStride", stale), 0u);
        // A stale handle answers true here just as a data block does, so this getter alone does
        // not prove that a block exists; BlockHandle_IsNone tells the two apart.
        EXPECT_TRUE(Is("BlockHandle_IsNotView", stale));
        EXPECT_TRUE(Is("BlockHandle_IsNone", stale));
        EXPECT_FALSE(Is("BlockHandle_GetFlag", stale));
        EXPECT_EQ(Call<void*>("BlockHandle_ElementPointer", stale, 0u), nullptr);
        Call<void>("BlockHandle_SetFlag", stale, true);
        Call<void>("BlockHandle_Release", stale);  // a second release does nothing
    }
    EXPECT_FALSE(Is("BlockHandle_GetFlag", reused));  // no stale write reached it
    // Still 4 * 4 = 16 bytes: the stale releases above did not free the new block.
    EXPECT_EQ(Get("BlockHandle_GetC", reused), 16u);
    // The count has not moved from 2, so releasing the stale views again never reached the device.
    ExpectCallCount<device_call::ReleaseResourceView>(*device, 2);

    // The null handle reads as invalid everywhere.
    EXPECT_TRUE(Is("BlockHandle_IsNone", BlockHandle{}));
    EXPECT_EQ(Get("BlockHandle_GetA", BlockHandle{}), 0u);
    Call<void>("BlockHandle_Release", reused);
}

TEST_F(ResourceViewCallsTest, AnAssignedObjectIsHeldByTheSlotItWasStoredIn) {
    ScriptObject* slot = nullptr;
    // The runtime is given the address of this local, so the root has to be removed before the
    // test returns.
    runtime->AddRoot(&slot);
    ScriptObject* text = runtime->Keep(runtime->NewString(u"kept"));
    Call<void>("ScriptObject_Assign", &slot, text);
    // The string must survive this collection and still be reachable through the slot.
    runtime->Collect();
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(StandInRuntime::StringUtf8(slot), "kept");
    Call<void>("ScriptObject_Assign", &slot, static_cast<ScriptObject*>(nullptr));
    EXPECT_EQ(slot, nullptr);
    // A null slot is accepted and nothing is written.
    Call<void>("ScriptObject_Assign", static_cast<ScriptObject**>(nullptr), static_cast<ScriptObject*>(nullptr));
    runtime->RemoveRoot(&slot);
}

TEST_F(ResourceViewCallsTest, DeviceAccessors) {
    EXPECT_FALSE(Call<bool>("GraphicsDevice_QueryFalse"));
    // Compared by address: scripts get the engine's own device and surface record, not copies.
    EXPECT_EQ(Call<GraphicsDevice*>("GraphicsDevice_Get"), GetGraphicsDevice());
    EXPECT_EQ(Call<DeviceSurfaceRecord*>("Surface_GetDefault"), device->GetDefaultColorSurface());
}

TEST_F(ResourceViewCallsTest, BindWithoutTargetRebindsTheCurrentSurfacesTakingTheirActions) {
    DeviceSurfaceRecord* color = device->GetCurrentColorSurface();
    DeviceSurfaceRecord* depth = device->GetCurrentDepthSurface();
    ASSERT_NE(color, nullptr);
    ASSERT_NE(depth, nullptr);
    // The surfaces belong to the device and both cases change their flags, so the original values
    // are saved here and put back at the end.
    const uint32_t colorFlags = color->flags;
    const uint32_t depthFlags = depth->flags;
    struct Case {
        const char* name;
        bool transient;
    };
    for (const Case& c : {Case{"kept surfaces", false}, Case{"transient surfaces", true}}) {
        SCOPED_TRACE(c.name);
        // Only the transient bit changes; the surface's other flags stay as the device set them.
        color->flags = c.transient ? (colorFlags | kSurfaceFlagTransient) : (colorFlags & ~kSurfaceFlagTransient);
        depth->flags = c.transient ? (depthFlags | kSurfaceFlagTransient) : (depthFlags & ~kSurfaceFlagTransient);
        color->pendingLoadAction = kLoadActionDontCare;
        color->pendingStoreAction = kStoreActionDontCare;  // what a transient surface can honour
        depth->pendingLoadAction = kLoadActionDontCare;
        depth->pendingStoreAction = kStoreActionDontCare;
        // Clears earlier calls so that the last recorded bind can only be the one made below.
        device->ClearRecords();
        Call<void>("RenderTarget_Bind", static_cast<RenderTargetTexture*>(nullptr));
        const auto bound = ExpectLastCall<device_call::SetRenderTargets>(*device);
        EXPECT_EQ(bound.colorCount, 1);
        // The actions were left pending on the surfaces, not passed to the call, so finding them
        // in the bind shows that it picked them up.
        EXPECT_EQ(bound.colors[0].loadAction, kLoadActionDontCare);
        EXPECT_EQ(bound.colors[0].storeAction, kStoreActionDontCare);
        EXPECT_EQ(bound.depth.storeAction, kStoreActionDontCare);
        EXPECT_EQ(bound.mip, 0);
        EXPECT_EQ(device->GetCurrentColorSurface(), color);
        // The actions are consumed, but a transient surface keeps its own.
        EXPECT_EQ(color->pendingLoadAction, c.transient ? kLoadActionDontCare : 0);
        // Consumed means reset to 0, as happens for kept surfaces. A transient one still has its
        // don't-care actions for the next bind.
        EXPECT_EQ(depth->pendingStoreAction, c.transient ? kStoreActionDontCare : 0);
    }
    color->flags = colorFlags;
    depth->flags = depthFlags;
    // Needed by hand because the transient case, which runs last, leaves the actions pending.
    color->pendingLoadAction = color->pendingStoreAction = 0;
    depth->pendingLoadAction = depth->pendingStoreAction = 0;
}

TEST_F(ResourceViewCallsTest, BindOfATextureBindsItsOwnSurfaces) {
    auto texture = std::make_unique<RenderTargetTexture>(kMemoryLabelNewDelete);
    // The size is set before the bind; 64 by 32 then shows up in the bound colour surface and in
    // the viewport, which covers the whole texture.
    texture->desc.width = 64;
    texture->desc.height = 32;
    Object_RegisterNewInstance(texture.get());
    device->ClearRecords();
    Call<void>("RenderTarget_Bind", texture.get());
    const auto bound = ExpectLastCall<device_call::SetRenderTargets>(*device);
    EXPECT_EQ(bound.colorCount, 1);
    ASSERT_NE(device->GetCurrentColorSurface(), nullptr);
    EXPECT_NE(device->GetCurrentColorSurface(), device->GetDefaultColorSurface());
    EXPECT_EQ(device->GetCurrentColorSurface()->width, 64);
    EXPECT_EQ(device->GetViewport(), (DeviceViewport{0, 0, 64, 32}));
    // The display again, before the texture and its surfaces go.
    Call<void>("RenderTarget_Bind", static_cast<RenderTargetTexture*>(nullptr));
    // Unregistered while the object still exists, since the unique_ptr destroys it on return.
    Object_UnregisterInstance(texture.get());
}

TEST_F(ResourceViewCallsTest, AResourceAnswersForItsFormatAndContentVersion) {
    // Unlike the textures on the stack in other tests, this one is ended by Object_Destroy, so its
    // memory comes from the labelled allocator.
    auto* texture = new (MemoryLabel_Allocate(sizeof(SizedTexture), alignof(SizedTexture), kMemoryLabelNewDelete,
                                              __FILE__, __LINE__)) SizedTexture(8, 8, 1, 2);
    Object_RegisterNewInstance(texture);
    texture->contentVersion = 41;
    ScriptObject* wrapper = nullptr;
    // The slot is a root before the wrapper is stored in it, so the wrapper is held from the
    // start.
    runtime->AddRoot(&wrapper);
    NativeToManagedObject(&wrapper, texture);
    std::vector<EngineObject*> made;
    // Wraps a different engine object, for which the calls below answer false and 0 instead of
    // raising.
    ScriptObject* plain = NewWrappedObject(made, kMemoryLabelNewDelete);

    // This is a copy: an edit takes effect only when it is handed back through SetCapabilities.
    // Index 4 is the format that SizedTexture reports.
    DeviceCapabilities caps = device->GetCapabilities();
    caps.formatCaps[4] |= kFormatUsageSampled;
    device->SetCapabilities(caps);
    EXPECT_TRUE(Call<bool>("Resource_IsSupported", wrapper));
    caps.formatCaps[4] &= ~kFormatUsageSampled;
    device->SetCapabilities(caps);
    EXPECT_FALSE(Call<bool>("Resource_IsSupported", wrapper));
    EXPECT_FALSE(Call<bool>("Resource_IsSupported", plain));
    EXPECT_FALSE(Call<bool>("Resource_IsSupported", static_cast<ScriptObject*>(nullptr)));

    EXPECT_EQ(Call<uint32_t>("Resource_GetU32", wrapper), 41u);
    EXPECT_EQ(Call<uint32_t>("Resource_GetU32", plain), 0u);
    // Null is treated differently by the two calls: the support query answers false, while this
    // one raises.
    EXPECT_EQ(RaisedClass<uint32_t>("Resource_GetU32", static_cast<ScriptObject*>(nullptr)),
              "System.NullReferenceException");
    runtime->RemoveRoot(&wrapper);
    Object_Destroy(texture);
    // The native objects behind the extra wrappers are collected in this list and have to be
    // destroyed by the test.
    for (EngineObject* o : made) Object_Destroy(o);
}

TEST_F(ResourceViewCallsTest, ARequestsStatusFollowsItsStateAndItsResultNeedsOne) {
    struct Case {
        int32_t state, status;
        bool hasResult;
    };
    // States 1 to 3 share status 1, 4 gives 2, 5 gives 3, and 6 or an unknown state such as 99
    // gives 4. Only states 3 and 4 have a result, so the status alone does not tell: 1 covers
    // states with and without one.
    const Case cases[] = {{0, 0, false}, {1, 1, false}, {2, 1, false}, {3, 1, true},
                          {4, 2, true},  {5, 3, false}, {6, 4, false}, {99, 4, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        DeviceRequest request{c.state, {}, 0xBEEF};
        // Two marks far apart, at index 0 and 31, so that a copy cut short would be noticed.
        request.result[0] = 7;
        request.result[31] = 9;
        EXPECT_EQ(Call<int32_t>("DeviceRequest_GetStatus", static_cast<const DeviceRequest*>(&request)), c.status);
        DeviceRequestResult out{};
        const std::string raised = RaisedClass("DeviceRequest_GetResult", static_cast<const DeviceRequest*>(&request), &out);
        // An empty class name means that nothing was raised.
        EXPECT_EQ(raised, c.hasResult ? "" : "System.ArgumentException");
        // Copied either way.
        EXPECT_EQ(out.result[0], 7);
        EXPECT_EQ(out.result[31], 9);
        // The result word travels with the array and is filled in even when the call raises, so a
        // script has to rely on the exception, not on the output.
        EXPECT_EQ(out.resultWord, 0xBEEFu);
    }
    // A typed null, so the call is made with the right argument type; a missing request raises a
    // different exception from one without a result.
    const DeviceRequest* none = nullptr;
    DeviceRequestResult out{};
    EXPECT_EQ(RaisedClass<int32_t>("DeviceRequest_GetStatus", none), "System.NullReferenceException");
    EXPECT_EQ(RaisedClass("DeviceRequest_GetResult", none, &out), "System.NullReferenceException");
}

}  // namespace
}  // namespace orrery
