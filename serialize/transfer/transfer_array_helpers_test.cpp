/*
 * Checks how labelled arrays behave when a transfer resizes them, grows them or assigns a range,
 * for plain, named, default-bounded, uninitialised and borrowed elements. Most tests hold the
 * array in the Array wrapper, whose destructor picks the release call from the element's traits.
 * Storage effects are observed through capacity, data pointers and the block count kept per memory
 * label. Elements in plain C arrays are outside the wrapper, so tests that put names in them
 * destroy those by hand.
 */
#include "serialize/transfer/transfer_array_helpers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace orrery {
namespace {

// A matrix as the transfers hold it: left uninitialised by a resize.
struct alignas(16) TestMatrix {
    float m[16];
};

}  // namespace

// The specialisation has to stand in the traits' own namespace, so the unnamed one is closed
// around it, and it must come before the first use of Array<TestMatrix>.
template <>
struct TransferElementTraits<TestMatrix> : TransferElementUninitialised {};

namespace {

std::string Text(const ShortString& s) { return std::string(ShortString_CStr(s), ShortString_Size(s)); }

// The destructor also runs when an ASSERT leaves a test early, so a failed check does not skip the
// release.
template <class T>
struct Array {
    explicit Array(MemoryLabel label = 77) { LabeledArray_Init(a, label); }
    ~Array() {
        if constexpr (TransferElementTraits<T>::kOwnsStorage)
            OwningArray_Reset(a);
        else
            LabeledArray_FreeAndReset(a);
    }
    LabeledArray<T> a;
};

constexpr MemoryLabel kNameLabel = kMemoryLabelString;
// sizeof counts the terminator: 45 bytes here, so the assignments pass 44 as the length.
constexpr const char kLongName[] = "a name that is longer than the inline buffer";

TEST(TransferArrayHelpers, PlainElementsAreZeroedAndGrowExactly) {
    Array<uint8_t> bytes;
    TransferArray_Resize(bytes.a, 3);
    // Nonzero values, 0xA0 to 0xA2, tell kept elements from zeroed ones after the growth to 8.
    for (uint8_t i = 0; i < 3; ++i) bytes.a[i] = static_cast<uint8_t>(0xA0 + i);
    TransferArray_Resize(bytes.a, 8);
    EXPECT_EQ(bytes.a.Capacity(), 8u);
    for (size_t i = 3; i < 8; ++i) EXPECT_EQ(bytes.a[i], 0) << i;
    // Shrinking lowers the count alone: 2 elements remain in the storage for 8.
    TransferArray_Resize(bytes.a, 2);
    EXPECT_EQ(bytes.a.count, 2u);
    EXPECT_EQ(bytes.a[0], 0xA0);
    EXPECT_EQ(bytes.a[1], 0xA1);
    EXPECT_EQ(bytes.a.Capacity(), 8u);

    Array<uint16_t> shorts;
    TransferArray_Resize(shorts.a, 5);
    EXPECT_EQ(shorts.a.Capacity(), 5u);
    for (uint16_t v : shorts.a) EXPECT_EQ(v, 0);

    Array<LegacySkinEntry> skin;
    TransferArray_Resize(skin.a, 2);
    for (const LegacySkinEntry& e : skin.a)
        for (uint32_t v : e.values) EXPECT_EQ(v, 0u);
}

TEST(TransferArrayHelpers, NegativeCountEmptiesWithoutAllocating) {
    Array<uint8_t> bytes;
    TransferArray_Resize(bytes.a, 4);
    TransferArray_Resize(bytes.a, -1);
    EXPECT_EQ(bytes.a.count, 0u);
    EXPECT_EQ(bytes.a.Capacity(), 4u);
    Array<NamedObjectRef> names;
    // The lowest int32 has no positive counterpart, so a count that was negated or cast to
    // unsigned would show up here; the never-filled array must stay without storage.
    TransferArray_Resize(names.a, INT32_MIN);
    EXPECT_EQ(names.a.count, 0u);
    EXPECT_EQ(names.a.data, nullptr);
}

TEST(TransferArrayHelpers, NamedReferencesGetEmptyNamesAndLoseThemOnShrink) {
    Array<NamedObjectRef> refs(77);
    TransferArray_Resize(refs.a, 1);
    ShortString_Assign(refs.a[0].name, "kept", 4);
    refs.a[0].reference = 9;
    // Growth from 1 to 3 must carry element 0 over with its name and reference.
    TransferArray_Resize(refs.a, 3);
    ASSERT_EQ(refs.a.count, 3u);
    EXPECT_EQ(Text(refs.a[0].name), "kept");
    EXPECT_EQ(refs.a[0].reference, 9);
    for (size_t i = 1; i < 3; ++i) {
        EXPECT_TRUE(ShortString_IsEmpty(refs.a[i].name));
        EXPECT_EQ(refs.a[i].name.label, kNameLabel);
        EXPECT_EQ(refs.a[i].reference, 0);
    }
    // Only differences from this snapshot are compared, since other strings may hold blocks under
    // the same label.
    const MemoryLabelStats before = AllocatorHub_LabelStats(kNameLabel);
    for (size_t i = 1; i < 3; ++i) ShortString_Assign(refs.a[i].name, kLongName, sizeof(kLongName) - 1);
    EXPECT_EQ(AllocatorHub_LabelStats(kNameLabel).blocks, before.blocks + 2);
    // Dropping elements 1 and 2 must destroy their names, which gives back the two blocks counted
    // above.
    TransferArray_Resize(refs.a, 1);
    EXPECT_EQ(AllocatorHub_LabelStats(kNameLabel).blocks, before.blocks);
    EXPECT_EQ(Text(refs.a[0].name), "kept");
}

TEST(TransferArrayHelpers, SubRangesStartFromTheDefaultBounds) {
    Array<GeometrySubRange> ranges;
    TransferArray_Resize(ranges.a, 2);
    for (const GeometrySubRange& r : ranges.a) {
        EXPECT_EQ(r.unstored[0], 0u);
        EXPECT_EQ(r.center[0], kGeometrySubRangeDefaultCenter[0]);
        EXPECT_EQ(r.extent[2], kGeometrySubRangeDefaultExtent[2]);
        EXPECT_EQ(r.indexCount, 0u);
        EXPECT_EQ(r.vertexCount, 0u);
    }
    // Growth by doubling starts at 1.
    Array<GeometrySubRange> grown;
    LabeledArray_Grow(grown.a);
    EXPECT_EQ(grown.a.Capacity(), 1u);
    LabeledArray_Grow(grown.a);
    EXPECT_EQ(grown.a.Capacity(), 2u);
}

// Only the address and count are checked: the elements are uninitialised, so their values must not
// be read.
TEST(TransferArrayHelpers, MatricesAreSixteenByteAligned) {
    Array<TestMatrix> matrices;
    TransferArray_Resize(matrices.a, 3);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(matrices.a.data) % 16, 0u);
    EXPECT_EQ(matrices.a.count, 3u);
}

TEST(TransferArrayHelpers, BorrowedStorageIsCopiedOnGrowthAndLeftUntouched) {
    LegacyVertex lender[2] = {{{1, 2, 3}, {4, 5}}, {{6, 7, 8}, {9, 10}}};
    Array<LegacyVertex> view;
    LabeledArray_AssignView(view.a, lender, lender + 2);
    ASSERT_TRUE(view.a.IsBorrowed());
    // Going from 2 to 3 elements forces storage of the array's own: element 1 keeps its 6, the new
    // element 2 is zero, and the write of -1 below must not reach the lender's 1.
    TransferArray_Resize(view.a, 3);
    EXPECT_FALSE(view.a.IsBorrowed());
    EXPECT_NE(view.a.data, lender);
    EXPECT_EQ(view.a[1].position[0], 6.0f);
    EXPECT_EQ(view.a[2].position[0], 0.0f);
    view.a[0].position[0] = -1.0f;
    EXPECT_EQ(lender[0].position[0], 1.0f);

    // A borrowed array of names never destroys the lender's names.
    NamedObjectRef names[2];
    for (NamedObjectRef& n : names) {
        ShortString_InitWithLabel(n.name, kNameLabel);
        ShortString_Assign(n.name, kLongName, sizeof(kLongName) - 1);
        n.reference = 1;
    }
    {
        // A bare array, so that the test itself names the release call instead of leaving the
        // choice to the wrapper.
        LabeledArray<NamedObjectRef> borrowed;
        LabeledArray_AssignView(borrowed, names, names + 2);
        TransferArray_Resize(borrowed, 1);
        EXPECT_EQ(borrowed.count, 1u);
        LabeledArray_FreeAndReset(borrowed);
    }
    // Index 1 is the element the shrink to 1 cut off; its intact text shows that it was not
    // destroyed.
    EXPECT_EQ(Text(names[1].name), kLongName);
    for (NamedObjectRef& n : names) ShortString_Destroy(n.name);
}

TEST(TransferArrayHelpers, BonesAreAssignedWithTheirSourceLabels) {
    SpriteBone source[2];
    for (int i = 0; i < 2; ++i) {
        // Clearing comes before the strings are initialised, as it would wipe their labels
        // afterwards; it leaves the fields not set below at zero.
        std::memset(static_cast<void*>(&source[i]), 0, sizeof(SpriteBone));
        ShortString_InitWithLabel(source[i].name, 40);
        ShortString_InitWithLabel(source[i].parentName, 41);
        ShortString_Assign(source[i].name, kLongName, sizeof(kLongName) - 1);
        ShortString_Assign(source[i].parentName, "root", 4);
        source[i].length = 1.5f + static_cast<float>(i);
        source[i].color = 0xFF00FF00u + static_cast<uint32_t>(i);
    }
    Array<SpriteBone> bones(77);
    // Three bones labelled 77 exist before two are assigned, so the assignment must both drop one
    // and replace the labels with 40 and 41.
    TransferArray_Resize(bones.a, 3);
    EXPECT_EQ(bones.a[2].name.label, 77);
    TransferArray_AssignRange(bones.a, source, source + 2);
    ASSERT_EQ(bones.a.count, 2u);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(Text(bones.a[i].name), kLongName);
        // Different character pointers prove a deep copy; shared text would be released twice, by
        // the source loop below and by the wrapper.
        EXPECT_NE(ShortString_CStr(bones.a[i].name), ShortString_CStr(source[i].name));
        EXPECT_EQ(bones.a[i].name.label, 40);
        EXPECT_EQ(bones.a[i].parentName.label, 41);
        EXPECT_EQ(bones.a[i].length, source[i].length);
        EXPECT_EQ(bones.a[i].color, source[i].color);
    }
    for (SpriteBone& b : source) LabeledArrayElement_Destroy(b);
}

}  // namespace
}  // namespace orrery
