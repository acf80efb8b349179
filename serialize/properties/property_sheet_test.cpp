/*
 * Exercises a property sheet, which keeps sorted ids, a descriptor word per entry and one byte
 * blob, all grouped by value kind, then a nested sorted map, a packed value sampler and packed bit
 * fields. Adding an entry yields an index; looking up by index or by id turns it into a pointer
 * into the blob, through which the tests write and read values. Inserting shifts both entries and
 * bytes, so indices and pointers taken before a change are looked up again after it. Texture
 * values hold indices of other entries, and several tests check that these move along. Sheets are
 * reference counted, so a test that creates one must also release it.
 */
#include "serialize/properties/property_sheet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "core/memory/memory_label.h"
#include "services/names/property_names.h"

namespace orrery {
namespace {

constexpr uint16_t kLabel = 42;

// Gives each test its own heap sheet. MakeUnique allocates because the pointer starts out null,
// and TearDown drops that one reference, so a test body must leave the count as it found it.
struct SheetFixture : ::testing::Test {
    PropertySheet* sheet = nullptr;
    void SetUp() override { PropertySheet_MakeUnique(&sheet, kLabel); }
    void TearDown() override { RefCounted_Release(&sheet->refHeader); }
    // Registers the text as a name and returns its id. Asking again with the same text gives the
    // same id, which later lookups rely on.
    int32_t Id(const char* text) {
        int32_t id;
        InitGlobalFromLiteral(&id, text);
        return id;
    }
};

TEST(PropertySheet, ConstructionLeavesAnEmptySheetWithOneReference) {
    PropertySheet* sheet = nullptr;
    ASSERT_NE(PropertySheet_MakeUnique(&sheet, kLabel), nullptr);
    EXPECT_EQ(sheet->refHeader.count.load(), 1u);
    EXPECT_EQ(sheet->refHeader.label, kLabel);
    EXPECT_EQ(sheet->names.count, 0u);
    EXPECT_EQ(sheet->data.label, kLabel);
    // With no entries, every kind's range begins at index 0 and every kind's area at byte 0. Later
    // inserts push up the starts of the kinds that follow.
    for (int k = 0; k < kPropertyKindSlots; ++k) {
        EXPECT_EQ(sheet->kindStart[k], 0);
        EXPECT_EQ(sheet->dataStart[k], 0u);
    }
    EXPECT_EQ(sheet->reserved, 0u);
    EXPECT_EQ(sheet->enabled, 1);
    RefCounted_Release(&sheet->refHeader);
}

TEST(PropertySheet, ValuesAtReadsOffsetCountAndKindArea) {
    // Kind 2 descriptor: offset 16, 3 values; the kind's area starts at 64.
    alignas(16) uint8_t blob[256] = {};
    // The low bits carry the byte offset, 0x10 = 16, and the count begins at bit 28: 0x30000000 >>
    // 28 = 3. The offset is relative to the kind's area, so the values start at 64 + 16 = 80.
    uint64_t descriptor = 0x0000000030000010ull;
    int32_t name = 5;
    PropertySheet sheet(kLabel);
    // The three arrays borrow the locals above instead of owning memory. Locals are destroyed in
    // reverse order, so declaring the sheet after them keeps the borrowed memory alive for as long
    // as the sheet.
    LabeledArray_AssignView(sheet.names, &name, &name + 1);
    LabeledArray_AssignView(sheet.entries, &descriptor, &descriptor + 1);
    LabeledArray_AssignView(sheet.data, blob, blob + sizeof(blob));
    sheet.dataStart[kPropertyKindVector] = 64;
    PropertyValuesView v;
    PropertySheet_ValuesAt(&sheet, &v, 0, kPropertyKindVector);
    EXPECT_EQ(v.data, blob + 80);
    EXPECT_EQ(v.count, 3u);
    // An index of -1 is what a failed find returns. ValuesAt accepts it and gives a null, empty
    // view, so the two calls can be chained without a check in between.
    PropertySheet_ValuesAt(&sheet, &v, -1, kPropertyKindVector);
    EXPECT_EQ(v.data, nullptr);
    EXPECT_EQ(v.count, 0u);
}

TEST_F(SheetFixture, NamesAreFoundOnlyInTheirKind) {
    const int32_t a = Id("_Alpha"), b = Id("_Beta");
    const int64_t fa = PropertySheet_AddEntry(sheet, a, kPropertyKindFloat, 1);
    const int64_t vb = PropertySheet_AddEntry(sheet, b, kPropertyKindVector, 2);
    EXPECT_EQ(fa, 0);
    EXPECT_EQ(vb, 1);
    EXPECT_EQ(SortedIndexRange_Find(sheet, a, kPropertyKindFloat), 0);
    // The id exists, but under another kind. A find searches just the range of the kind it is
    // given, so this is a miss.
    EXPECT_EQ(SortedIndexRange_Find(sheet, a, kPropertyKindVector), -1);
    EXPECT_EQ(PropertySheet_CountFloats(sheet, a), 1u);
    EXPECT_EQ(PropertySheet_CountVectors(sheet, a), 0u);
    EXPECT_EQ(PropertySheet_CountVectors(sheet, b), 2u);
    EXPECT_EQ(PropertySheet_CountMatrices(sheet, b), 0u);
    // The vector area starts after the float values.
    EXPECT_EQ(sheet->dataStart[kPropertyKindVector], 4u);

    PropertyValuesView v;
    PropertySheet_FindValues(sheet, &v, b, kPropertyKindVector);
    float* values = static_cast<float*>(v.data);
    // Two vectors of four floats each make eight floats, written here as 1 to 8 straight into the
    // sheet's blob.
    for (int i = 0; i < 8; ++i) values[i] = static_cast<float>(i + 1);

    LabeledArray<float> view;
    PropertySheet_ViewVectors(&view, sheet, b);
    EXPECT_EQ(view.data, values);
    // The view counts floats, not vectors: 2 * 4 = 8. It points into the blob itself, so it must
    // not be used after a change that moves the values.
    EXPECT_EQ(view.count, 8u);
    EXPECT_EQ(view.label, kPropertySheetViewLabel);
    EXPECT_EQ(view.capacityWord, 17u);
    EXPECT_TRUE(view.IsBorrowed());
    PropertySheet_ViewMatrices(&view, sheet, b);
    EXPECT_EQ(view.data, nullptr);
    EXPECT_EQ(view.count, 0u);

    float copy[9];
    // Guard value just past the 32 bytes that two vectors take, to show that the copy stops at the
    // stored size.
    copy[8] = -7.0f;
    PropertySheet_CopyVectors(copy, sheet, b);
    EXPECT_EQ(std::memcmp(copy, values, 32), 0);
    EXPECT_EQ(copy[8], -7.0f);
    PropertySheet_CopyMatrices(copy, sheet, b);  // missing: nothing copied
    EXPECT_EQ(copy[0], 1.0f);
}

TEST_F(SheetFixture, CountZeroGivesAnEmptyViewIntoTheBlob) {
    const int32_t a = Id("_Filler"), z = Id("_Zero");
    PropertySheet_AddEntry(sheet, a, kPropertyKindFloat, 2);
    PropertySheet_AddEntry(sheet, z, kPropertyKindFloat, 0);
    PropertyValuesView v;
    PropertySheet_FindValues(sheet, &v, z, kPropertyKindFloat);
    EXPECT_EQ(v.count, 0u);
    // A present entry without values still has an address, here after the two filler floats of 4
    // bytes each. A null pointer therefore means a missing name, while a count of 0 alone does
    // not.
    EXPECT_EQ(v.data, sheet->data.data + 8);
}

TEST_F(SheetFixture, TextureOffsetLookup) {
    const int32_t t = Id("_MainTex");
    PropertySheet_AddEntry(sheet, Id("_F"), kPropertyKindFloat, 1);
    EXPECT_EQ(SortedIdTable_LookupOffset(sheet, t), -1);
    PropertySheet_AddEntry(sheet, t, kPropertyKindTexture, 1);
    // The offset counts from the start of the whole blob: the single float takes 4 bytes before
    // the texture. Within its own area the first texture would be at 0.
    EXPECT_EQ(SortedIdTable_LookupOffset(sheet, t), 4);
}

TEST_F(SheetFixture, DerivedEntriesAreAddedAndIndicesShifted) {
    const int32_t tex = Id("_DetailTex");
    // A vector entry sorted after the derived names (ids follow registration),
    // referred to by the texture.
    Id("_DetailTex_TexelSize");
    Id("_DetailTex_HDR");
    const int32_t vec = Id("_zzzVector");
    PropertySheet_AddEntry(sheet, vec, kPropertyKindVector, 1);
    const int64_t ti = PropertySheet_AddEntry(sheet, tex, kPropertyKindTexture, 1);
    PropertyValuesView v;
    PropertySheet_ValuesAt(sheet, &v, ti, kPropertyKindTexture);
    *static_cast<PropertyTextureValue*>(v.data) = {9, 0, -1, -1};
    // No floats are stored, so the vector area starts at byte 0 and this writes the first
    // component of _zzzVector. The value is used at the end to show that the bytes moved together
    // with their entry.
    static_cast<float*>(static_cast<void*>(sheet->data.data))[0] = 3.0f;

    EXPECT_EQ(PropertySheet_EnsureTextureDerivedEntries(sheet, Id("_NoSuchTexture")), -1);
    const int64_t at = PropertySheet_EnsureTextureDerivedEntries(sheet, tex);
    // Before the call the vector is entry 0 and the texture entry 1. Two derived vectors go in
    // ahead of both, so the texture ends up at 1 + 2 = 3, and the returned index is the one after
    // the inserts.
    ASSERT_EQ(at, 3);
    PropertySheet_ValuesAt(sheet, &v, at, kPropertyKindTexture);
    const PropertyTextureValue t = *static_cast<PropertyTextureValue*>(v.data);
    EXPECT_EQ(t.handle, 9u);
    const int64_t a = SortedIndexRange_Find(sheet, Id("_DetailTex_TexelSize"), kPropertyKindVector);
    const int64_t b = SortedIndexRange_Find(sheet, Id("_DetailTex_HDR"), kPropertyKindVector);
    const int64_t c = SortedIndexRange_Find(sheet, vec, kPropertyKindVector);
    EXPECT_EQ(t.texelSizeIndex, a);
    EXPECT_EQ(t.hdrIndex, b);
    EXPECT_EQ(t.vectorIndex, c);  // moved up past both additions
    EXPECT_EQ(c, 2);
    // Both additions carry the derived flag in their descriptor and start out as zeros, even
    // though the bytes they now occupy may have held other values before the insert.
    for (int64_t i : {a, b}) {
        EXPECT_NE(sheet->entries[i] & kPropertyDescriptorDerived, 0u);
        PropertySheet_ValuesAt(sheet, &v, i, kPropertyKindVector);
        const float zero[4] = {};
        EXPECT_EQ(std::memcmp(v.data, zero, 16), 0);
    }
    EXPECT_EQ(sheet->entries[c] & kPropertyDescriptorDerived, 0u);
    PropertySheet_ValuesAt(sheet, &v, c, kPropertyKindVector);
    EXPECT_EQ(static_cast<float*>(v.data)[0], 3.0f);
    // Once present, nothing more is added.
    EXPECT_EQ(PropertySheet_EnsureTextureDerivedEntries(sheet, tex), 3);
    // One texture, one ordinary vector and the two derived vectors.
    EXPECT_EQ(sheet->names.count, 4u);
}

// Every group size finds each of its ids, and nothing between, before or
// after them, nor the ids of the neighbouring kinds.
TEST_F(SheetFixture, LookupFindsExactlyTheIdsOfItsKindForEveryGroupSize) {
    for (int size = 0; size < 12; ++size) {
        PropertySheet_Clear(sheet);
        // A float and a matrix enclose the vector group, so a search that strays outside its range
        // would meet a foreign id. Id 4 also lies within the ids scanned below.
        PropertySheet_AddProperty(sheet, 4, kPropertyKindFloat, 1);
        PropertySheet_AddProperty(sheet, 1000, kPropertyKindMatrix, 1);
        for (int i = 0; i < size; ++i) {
            const int64_t at = PropertySheet_AddProperty(sheet, 10 * (i + 1), kPropertyKindVector, 1);
            PropertyValuesView v;
            PropertySheet_ValuesAt(sheet, &v, at, kPropertyKindVector);
            static_cast<float*>(v.data)[0] = static_cast<float>(i);
        }
        // The scan runs two steps beyond the group. With size 3 the vectors are 10, 20 and 30, and
        // ids 0 to 50 are tried: before the first, in the gaps, and after the last.
        for (int32_t id = 0; id <= 10 * (size + 2); ++id) {
            PropertyValuesView v;
            PropertySheet_FindValues(sheet, &v, id, kPropertyKindVector);
            const bool present = id % 10 == 0 && id >= 10 && id <= 10 * size;
            ASSERT_EQ(v.data != nullptr, present) << "size " << size << ", id " << id;
            if (present) {
                // Value i was stored under id 10 * (i + 1), so id 30 must give 30 / 10 - 1 = 2.
                // This catches a find that succeeds but lands on a neighbour.
                EXPECT_EQ(static_cast<const float*>(v.data)[0], static_cast<float>(id / 10 - 1));
            }
        }
        for (int32_t other : {4, 1000}) {
            PropertyValuesView v;
            PropertySheet_FindValues(sheet, &v, other, kPropertyKindVector);
            EXPECT_EQ(v.data, nullptr) << size;
        }
    }
}

// Properties added or resized around a texture keep the texture's indices
// naming the same entries.
TEST_F(SheetFixture, AddingAndResizingPropertiesKeepTextureIndicesOnTheirEntries) {
    // Raw ids chosen for their order: within the vectors 100 sorts ahead of 900, and the float
    // goes into an earlier kind, so adding either one shifts the entry that the texture refers to.
    const int32_t tex = 500, late = 900, early = 100, floatId = 50;
    PropertySheet_AddProperty(sheet, late, kPropertyKindVector, 1);
    const int64_t ti = PropertySheet_AddProperty(sheet, tex, kPropertyKindTexture, 1);
    PropertyValuesView v;
    PropertySheet_ValuesAt(sheet, &v, ti, kPropertyKindTexture);
    EXPECT_EQ(static_cast<PropertyTextureValue*>(v.data)->vectorIndex, -1);  // a new value names nothing
    static_cast<PropertyTextureValue*>(v.data)->vectorIndex = 0;
    // Resolves the texture's stored index to a name. It finds the texture anew on each call,
    // because the texture's own index and address can change as well.
    auto named = [&] {
        PropertyValuesView t;
        PropertySheet_FindValues(sheet, &t, tex, kPropertyKindTexture);
        return sheet->names[static_cast<PropertyTextureValue*>(t.data)->vectorIndex];
    };
    // The vector 900 moves from index 0 to 1 here and to 2 with the float below. The stored index
    // has to follow each time, or it would name 100 and then 50.
    PropertySheet_AddProperty(sheet, early, kPropertyKindVector, 1);
    EXPECT_EQ(named(), late);
    PropertySheet_AddProperty(sheet, floatId, kPropertyKindFloat, 1);
    EXPECT_EQ(named(), late);
    const float four[16] = {};
    // Growing from one to four vectors leaves the entry indices alone but pushes the texture's
    // bytes further along the blob.
    PropertySheet_SetArray(sheet, early, kPropertyKindVector, four, 4);
    EXPECT_EQ(named(), late);
    PropertySheet_SetArray(sheet, floatId, kPropertyKindFloat, nullptr, 0);
    EXPECT_EQ(named(), late);
    EXPECT_EQ(PropertySheet_GetArrayCount(sheet, early, kPropertyKindVector), 4u);
    EXPECT_EQ(PropertySheet_GetArrayCount(sheet, floatId, kPropertyKindFloat), 0u);
    // The single-value setters add their names before the texture's too.
    PropertySheet_SetFloat(sheet, floatId - 10, 1.0f, 0);
    EXPECT_EQ(named(), late);
    const float vector[4] = {1, 2, 3, 4};
    PropertySheet_SetVector(sheet, early - 10, vector, 0);
    EXPECT_EQ(named(), late);
    // Derived entries of another texture leave this one's index on its entry.
    const int32_t other = Id("_AAOtherTex");
    PropertySheet_SetTexture(sheet, other, 3, 2, 0);
    ASSERT_GE(PropertySheet_EnsureTextureDerivedEntries(sheet, other), 0);
    EXPECT_EQ(named(), late);
    // Kinds outside the valid range are refused: the add reports -1 and the find-or-add returns
    // null.
    EXPECT_EQ(PropertySheet_AddProperty(sheet, 1, 7, 1), -1);
    EXPECT_EQ(PropertySheet_FindOrAddValue(sheet, 1, -1), nullptr);
}

// Setting an id's values to a count: the other entries of its kind and of
// the kinds on either side keep their values whatever the entry's size does.
TEST_F(SheetFixture, SetValuesResizesTheEntryAndKeepsTheOthers) {
    struct Case {
        const char* name;
        uint32_t before;  // matrices the id holds first (0: no entry)
        uint32_t count;
    };
    const Case cases[] = {{"same count", 2, 2}, {"shrink", 2, 1},    {"grow", 1, 3},
                          {"remove", 2, 0},     {"new entry", 0, 2}, {"absent stays absent", 0, 0}};
    const int32_t f = Id("_SetF"), low = Id("_SetA"), id = Id("_SetB"), high = Id("_SetC"), t = Id("_SetT");
    // Each case surrounds the resized matrices with a lower and a higher id of the same kind, plus
    // a float before and a texture after. Clearing first keeps one case's entries out of the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PropertySheet_Clear(sheet);
        PropertySheet_SetFloat(sheet, f, 7.0f, 0);
        float marker[16];
        for (int i = 0; i < 16; ++i) marker[i] = 100.0f + i;
        GlobalPropertyStore_SetValues(sheet, low, kPropertyKindMatrix, marker, 1);
        // Old values are all -1 and the new ones count up from 0, so a stale matrix left by a
        // resize cannot pass for a fresh one.
        std::vector<float> old(16 * 3, -1.0f);
        if (c.before != 0)
            GlobalPropertyStore_SetValues(sheet, id, kPropertyKindMatrix, old.data(), c.before);
        // Changes just the first element, which is enough to tell the high neighbour from the low
        // one. Element 15 stays at 115 in both.
        marker[0] = 200.0f;
        GlobalPropertyStore_SetValues(sheet, high, kPropertyKindMatrix, marker, 1);
        PropertySheet_SetTexture(sheet, t, 99, 2, 0);

        std::vector<float> values(16 * 3);
        for (size_t i = 0; i < values.size(); ++i) values[i] = static_cast<float>(i);
        GlobalPropertyStore_SetValues(sheet, id, kPropertyKindMatrix, values.data(), c.count);

        EXPECT_EQ(PropertySheet_CountMatrices(sheet, id), c.count);
        // Setting a count of 0 removes the entry altogether, or adds none if it was absent,
        // instead of leaving an empty one behind.
        EXPECT_EQ(SortedIndexRange_Find(sheet, id, kPropertyKindMatrix) >= 0, c.count != 0);
        std::vector<float> read(16 * 3, -5.0f);
        PropertySheet_CopyMatrices(read.data(), sheet, id);
        for (uint32_t i = 0; i < 16 * c.count; ++i) ASSERT_EQ(read[i], values[i]) << i;
        float other[16];
        PropertySheet_CopyMatrices(other, sheet, low);
        EXPECT_EQ(other[0], 100.0f);
        EXPECT_EQ(other[15], 115.0f);
        PropertySheet_CopyMatrices(other, sheet, high);
        EXPECT_EQ(other[0], 200.0f);
        EXPECT_EQ(other[15], 115.0f);
        float fl = 0.0f;
        PropertySheet_CopyFloats(&fl, sheet, f);
        EXPECT_EQ(fl, 7.0f);
        PropertyValuesView texture;
        PropertySheet_FindValues(sheet, &texture, t, kPropertyKindTexture);
        ASSERT_NE(texture.data, nullptr);
        EXPECT_EQ(static_cast<PropertyTextureValue*>(texture.data)->handle, 99u);
        // The blob holds no gaps or leftovers: 4 bytes of float, 64 per matrix for both neighbours
        // and the id, then the texture. For "grow" the part before the texture is 4 + 64 * 5 = 324
        // bytes.
        EXPECT_EQ(sheet->data.count, 4 + 64 * (2 + c.count) + sizeof(PropertyTextureValue));
    }
}

TEST_F(SheetFixture, ArrayFillsStayInsideABorrowedViewOrMoveToOwnedStorage) {
    const int32_t id = Id("_FillV");
    const PropertyVectorElement three[3] = {{{1, 2, 3, 4}}, {{5, 6, 7, 8}}, {{9, 10, 11, 12}}};
    PropertySheet_SetArray(sheet, id, kPropertyKindVector, three, 3);
    struct Case {
        const char* name;
        size_t room;
        const PropertySheet* from;
        uint64_t count;
        bool inPlace;
    };
    const Case cases[] = {{"fits", 4, sheet, 3, true},
                          {"too short", 2, sheet, 3, false},
                          {"null sheet", 2, nullptr, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One element more than the view is told about, with -1 in all of them, so that a write
        // past the view's end shows up.
        std::vector<PropertyVectorElement> storage(c.room + 1, {{-1, -1, -1, -1}});
        LabeledArray<PropertyVectorElement> view;
        LabeledArray_Init(view, 1);
        LabeledArray_AssignView(view, storage.data(), storage.data() + c.room);
        PropertySheet_FillVectorArray(&view, c.from, id);
        EXPECT_EQ(view.count, c.count);
        // Three vectors fit into room for four and are written in place. With room for two the
        // view switches to storage of its own, and the caller's elements stay untouched.
        EXPECT_EQ(view.data == storage.data(), c.inPlace);
        EXPECT_EQ(storage[c.room].v[0], -1.0f);  // never past the caller's storage
        if (c.count == 3) {
            EXPECT_EQ(view.data[2].v[3], 12.0f);
        }
        if (!c.inPlace) {
            EXPECT_EQ(storage[0].v[0], -1.0f);
        }
        // Needed for the "too short" case, where the view has come to own its storage. The
        // caller's elements belong to the vector.
        LabeledArray_FreeAndReset(view);
    }
    EXPECT_EQ(PropertySheet_GetVectorArrayLength(sheet, id), 3);
    EXPECT_EQ(PropertySheet_GetMatrixArrayLength(sheet, id), 0);
    EXPECT_EQ(PropertySheet_GetFloatArrayLength(nullptr, id), 0);
}

TEST(PropertySheet, MakeUniqueCopiesASharedSheetOnce) {
    PropertySheet* first = nullptr;
    PropertySheet_MakeUnique(&first, kLabel);
    int32_t id;
    InitGlobalFromLiteral(&id, "_Shared");
    PropertySheet_AddEntry(first, id, kPropertyKindMatrix, 1);
    PropertySheet* second = first;
    // Counts the second pointer as a holder. At a count of 2, MakeUnique has to copy instead of
    // handing back the same sheet.
    RefCounted_Retain(&first->refHeader);

    PropertySheet* copy = PropertySheet_MakeUnique(&second, 43);
    EXPECT_NE(copy, first);
    EXPECT_EQ(second, copy);
    // The copy took over the second pointer's reference, so the original drops from 2 to 1. Each
    // sheet now has one holder and is released once below.
    EXPECT_EQ(first->refHeader.count.load(), 1u);
    EXPECT_EQ(copy->refHeader.count.load(), 1u);
    EXPECT_EQ(copy->refHeader.label, 43);
    EXPECT_EQ(PropertySheet_CountMatrices(copy, id), 1u);
    EXPECT_NE(copy->data.data, first->data.data);
    // With a single holder there is nothing to separate, so the same sheet comes back and no
    // reference is added.
    EXPECT_EQ(PropertySheet_MakeUnique(&second, 43), copy);
    RefCounted_Release(&copy->refHeader);
    RefCounted_Release(&first->refHeader);
}

TEST(NestedSortedMap, LookupGuardsEveryIndex) {
    SortedIntPair pairs[] = {{1, 10}, {4, 40}, {9, 90}};
    SortedIntMap inner;
    LabeledArray_AssignView(inner, pairs, pairs + 3);
    // The second map is empty, so a valid index pair can still lead to a lookup with no pairs to
    // search.
    SortedIntMap inners[2] = {inner, SortedIntMap{}};
    LabeledArray<SortedIntMap> element;
    LabeledArray_AssignView(element, inners, inners + 2);
    NestedSortedMapOwner owner;
    LabeledArray_AssignView(owner.outer, &element, &element + 1);
    EXPECT_EQ(NestedSortedMap_Lookup(&owner, 0, 0, 4), 40);
    // A missing key and an index out of range both give 0, so a caller cannot tell them from a
    // stored 0.
    EXPECT_EQ(NestedSortedMap_Lookup(&owner, 0, 0, 5), 0);
    EXPECT_EQ(NestedSortedMap_Lookup(&owner, 0, 1, 4), 0);
    EXPECT_EQ(NestedSortedMap_Lookup(&owner, -1, 0, 4), 0);
    EXPECT_EQ(NestedSortedMap_Lookup(&owner, 1, 0, 4), 0);
    EXPECT_EQ(NestedSortedMap_Lookup(&owner, 0, 2, 4), 0);
    EXPECT_EQ(NestedSortedMap_Lookup(&owner, 0, -1, 4), 0);
    const int32_t k = 3;
    // Key 3 is absent and yields end(), although {4, 40} is the first pair not below it. The
    // result is therefore no insertion position.
    EXPECT_EQ(SortedIntMap_LowerBound(inner, &k), inner.end());
}

TEST(PackedValue, SampleTable) {
    // Both arrays are read by the same index: a bit set and the float that belongs to it. Results
    // scale by 32767 and drop the fraction, as in 0.5 * 32767 = 16383.5, which gives 16383.
    const uint8_t sets[] = {0, 0x1, 0x1, 0x3, 0x3, 0x3, 0x7, 0x1, 0x1};
    const float values[] = {
        0, 0.5f, 0.0f, 0.25f, 0.75f, 2.0f, 0.5f, std::numeric_limits<float>::quiet_NaN(), 1e9f};
    PackedValueTable table{sets, values, 0};
    struct Case {
        uint32_t index;
        uint8_t mask;
        int16_t value;
        uint8_t kind;
    };
    const Case cases[] = {
        {1, 1, 16383, 1},  // one bit
        {2, 1, 0, 0},      // one bit, zero
        {3, 1, 8191, 2},   // two bits, lower range
        {4, 4, 24575, 3},  // two bits, upper range, (mask >> 1) & s
        {5, 4, 32767, 3},  // clamped to the upper bound
        {5, 3, kPackedValueDefault.value, kPackedValueDefault.kind},  // both bits in the mask
        {6, 1, kPackedValueDefault.value, kPackedValueDefault.kind},  // three bits
        {0, 1, kPackedValueDefault.value, kPackedValueDefault.kind},  // index 0
        {1, 0, kPackedValueDefault.value, kPackedValueDefault.kind},  // mask 0
        {7, 1, 0, 1},                                                 // NaN: kind 1, value 0
        {8, 1, 32767, 1},                                             // saturates
    };
    for (const Case& c : cases) {
        // The top four bits of the index word are filled on purpose. The sampler has to ignore
        // them, or every index would lie far outside the table.
        PackedValueEntry e{0, c.mask, 0, c.index | 0xF0000000u};
        const PackedValue r = PackedValue_Sample(&table, &e);
        EXPECT_EQ(r.value, c.value) << c.index;
        EXPECT_EQ(r.kind, c.kind) << c.index;
    }
}

TEST(PackedField, SplitWordSettersKeepTheOtherPart) {
    PackedFieldRecord r{0, 0xF9u, 0};
    PackedField_SetHigh20(&r, 0xABCDE);
    PackedField_SetLow12(&r, 0x123);
    // The upper 20 bits and the lower 12 share one word: 0xABCDE << 12 | 0x123.
    EXPECT_EQ(r.split, 0xABCDE123u);
    PackedField_SetLow12(&r, 0xFFF);
    EXPECT_EQ(PackedField_High20(&r), 0xABCDEu);
    PackedField_SetHigh20(&r, 1);
    EXPECT_EQ(PackedField_Low12(&r), 0xFFFu);
    // The setter returns the word as it was before. The value goes into bits 1 and 2, so 2 becomes
    // 2 << 1 = 4 and 0xF9 turns into 0xFD, with the other bits kept.
    EXPECT_EQ(PackedField_SetBits12(&r, 2), 0xF9u);
    EXPECT_EQ(r.bits, 0xFDu);
    PackedField_SetWide(&r, ~0ull);
    EXPECT_EQ(PackedField_Wide(&r), ~0ull);
}

}  // namespace
}  // namespace orrery
