/*
 * Tests array growth, the zero-size allocation and the class filters of the id lookups. The lookup
 * test registers one link component and one data asset, then passes each id to resolvers that
 * should accept or refuse it.
 */
#include "navigation/nav_binding_utils.h"

#include <gtest/gtest.h>

#include <new>

#include "navigation/nav_test_support.h"

namespace orrery {
namespace {

TEST(NavBindingUtilsTest, Reserve8DoublesUnlessExact) {
    struct Case {
        int exact;
        uint64_t expected;
    };
    // Asking for 9 with capacity 8 doubles to 16 when not exact, and gives just 9 when exact.
    for (const Case c : {Case{0, 16}, Case{1, 9}}) {
        LabeledArray<PolygonRef> array;
        LabeledArray_Init(array, 77);
        LabeledArray_Reserve8(&array, 8, 1);
        // The count is set by hand so that the eight values belong to the array when it grows;
        // element 7 is checked afterwards to show they were carried over.
        array.count = 8;
        for (uint64_t i = 0; i < 8; ++i) array[i] = i;
        LabeledArray_Reserve8(&array, 9, c.exact);
        EXPECT_EQ(array.Capacity(), c.expected);
        EXPECT_EQ(array[7], 7u);
        LabeledArray_Free(array);
    }
}

TEST(NavBindingUtilsTest, Alloc8GivesNullForZero) {
    const MemoryLabel label = 77;
    EXPECT_EQ(LabeledArray_Alloc8(&label, 0), nullptr);
    void* p = LabeledArray_Alloc8(&label, 3);
    ASSERT_NE(p, nullptr);
    MemoryLabel_Release(p, label, __FILE__, __LINE__);
}

using testing::NavigationTest;

TEST_F(NavigationTest, LookupsFilterByClass) {
    void* memory = MemoryLabel_Allocate(sizeof(NavLinkComponent), 8, 58, __FILE__, __LINE__);
    auto* link = new (memory) NavLinkComponent(58);
    // Lookups go through the instance id map, so the link must be registered before its id is read
    // and resolved.
    Object_RegisterNewInstance(link);
    NavDataAsset* asset = NavDataAsset_CreateForScript(0);
    const int32_t linkId = link->instanceId, assetId = asset->instanceId, zero = 0, unknown = -9999;

    EXPECT_EQ(Nav_ResolveObject(&linkId), link);
    EXPECT_EQ(Nav_ResolveLinkComponent(&linkId), link);
    EXPECT_EQ(Nav_ResolveLinkComponent(&assetId), nullptr);
    EXPECT_EQ(Nav_ResolveDataAsset(&assetId), asset);
    EXPECT_EQ(Nav_ResolveDataAsset(&linkId), nullptr);
    EXPECT_EQ(Nav_ResolveAnyObject(&assetId), asset);
    EXPECT_EQ(Nav_ResolveTransform(&linkId), nullptr);  // not a transform
    // Id 0 is turned away before the map is asked, while -9999 reaches the map and is not found
    // there.
    for (const int32_t* id : {&zero, &unknown}) {
        EXPECT_EQ(Nav_ResolveObject(id), nullptr);
        EXPECT_EQ(Nav_ResolveLinkComponent(id), nullptr);
        EXPECT_EQ(Nav_ResolveDataAsset(id), nullptr);
        EXPECT_EQ(Nav_ResolveAnyObject(id), nullptr);
        EXPECT_EQ(Nav_ResolveTransform(id), nullptr);
    }
    Object_Destroy(link);
    Object_Destroy(asset);
}

}  // namespace
}  // namespace orrery
