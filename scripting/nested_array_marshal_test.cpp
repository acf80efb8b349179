#include "scripting/nested_array_marshal.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "scripting/managed_arrays.h"
#include "scripting/nested_array_test_support.h"
#include "scripting/runtime/script_runtime.h"
#include "services/memory/allocator_hub.h"

namespace orrery {
namespace {

constexpr MemoryLabel kNativeLabel = 77;

// Tests compare two readings instead of expecting an absolute number, so blocks already held under
// the label do not matter.
int64_t Blocks(MemoryLabel label) { return AllocatorHub_LabelStats(label).blocks; }

using Lists = std::vector<std::vector<int32_t>>;

// The arrays are released by explicit calls, so whoever receives the result must destroy it or
// place it in a structure whose release frees it.
Int32ArrayArray Jagged(const Lists& lists, MemoryLabel label) {
    Int32ArrayArray outer;
    // The outer array already has its full count of empty inner arrays after this call, so the
    // loop can index data[i]; an empty list simply gets no push.
    LabeledArrayArray_ConstructEmpty(outer, lists.size(), label);
    for (size_t i = 0; i < lists.size(); ++i)
        for (int32_t v : lists[i]) LabeledArray_PushBack(outer.data[i], v);
    return outer;
}

// Copies the values out, so views and copies compare alike and the result outlives the array.
Lists Contents(const Int32ArrayArray& outer) {
    Lists out;
    for (const Int32Array& inner : outer) out.emplace_back(inner.begin(), inner.end());
    return out;
}

// The managed classes of the module's nested arrays, as the runtime would
// load them.
class NestedArrayMarshalTest : public ::testing::Test, protected NestedArrayClasses {
protected:
    // The class table is a base and is constructed before the runtime member, so it can be filled
    // only in the body, once the runtime exists.
    NestedArrayMarshalTest() { static_cast<NestedArrayClasses&>(*this) = NestedArrayClasses_Define(runtime); }

    ScriptObject* IntArray(const std::vector<int32_t>& values) {
        ScriptObject* array = runtime.NewArray(runtime.int32Class(), static_cast<uint32_t>(values.size()));
        // An empty vector may return a null data pointer, which memcpy must not receive even for
        // zero bytes.
        if (!values.empty()) std::memcpy(ScriptArray_Data(array), values.data(), values.size() * 4);
        return array;
    }
    static std::vector<int32_t> Ints(ScriptObject* array) {
        const int32_t* data = reinterpret_cast<int32_t*>(ScriptArray_Data(array));
        return {data, data + ScriptArray_RawLength(array)};
    }
    // Struct elements lie inline, so a field sits size * index + offset bytes into the data: size
    // 16, index 1 and offset 8 give byte 24. A plain array of references is read the same way with
    // size 8 and offset 0.
    static ScriptObject* RefAt(ScriptObject* structArray, uint32_t size, uint32_t index, uint32_t offset) {
        return *reinterpret_cast<ScriptObject**>(ScriptArray_Data(structArray) + size * index + offset);
    }
    // Copies the four bytes instead of casting the pointer, so the read needs no alignment.
    static int32_t IntAt(ScriptObject* structArray, uint32_t size, uint32_t index, uint32_t offset) {
        int32_t value;
        std::memcpy(&value, ScriptArray_Data(structArray) + size * index + offset, 4);
        return value;
    }
    // A managed int[][] with the lists (null entries where asked).
    ScriptObject* JaggedManaged(const Lists& lists, int nullAt = -1) {
        ScriptObject* outer = nullptr;
        ScriptSlot_Store(&outer, runtime.NewArray(int32ArrayClass, static_cast<uint32_t>(lists.size())));
        // Skipping the store leaves that entry null; the default nullAt of -1 matches no index.
        for (size_t i = 0; i < lists.size(); ++i)
            if (static_cast<int>(i) != nullAt) ScriptSlot_Store(ScriptArray_ReferenceSlot(outer, i), IntArray(lists[i]));
        return outer;
    }

    StandInRuntime runtime;
};

TEST_F(NestedArrayMarshalTest, BindNativeMakesAViewOrEmptiesTheTarget) {
    ScriptObject* three = nullptr;
    ScriptSlot_Store(&three, IntArray({1, 2, 3}));
    ScriptObject* empty = nullptr;
    ScriptSlot_Store(&empty, IntArray({}));
    ScriptObject* none = nullptr;
    // A null reference and a zero-length array must have the same effect on a target that already
    // owns storage.
    for (ScriptObject* const* slot : {&none, &empty}) {
        Int32Array target;
        LabeledArray_Init(target, kNativeLabel);
        LabeledArray_PushBack(target, 9);
        const int64_t before = Blocks(kNativeLabel);
        ManagedArray_BindNative(&target, slot);
        EXPECT_EQ(Blocks(kNativeLabel), before - 1);  // the owned block freed
        EXPECT_EQ(target.data, nullptr);
        // Bit 0 marks storage that is not owned and the bits above it hold the capacity, so 1
        // means capacity 0 with the mark set.
        EXPECT_EQ(target.capacityWord, 1u);
    }
    Int32Array target;
    LabeledArray_Init(target, kNativeLabel);
    ManagedArray_BindNative(&target, &three);
    // Elements start 32 bytes into the managed array object; the equal address shows a view, not a
    // copy.
    EXPECT_EQ(reinterpret_cast<char*>(target.data), reinterpret_cast<char*>(three) + 32);
    EXPECT_EQ(target.count, 3u);
    // Three borrowed elements give 3 * 2 + 1 = 7.
    EXPECT_EQ(target.capacityWord, 7u);
    // The label stays although a view owns no block, because raising the capacity later copies the
    // elements into a block of this label.
    EXPECT_EQ(target.label, kNativeLabel);

    ScriptObject* pairs = nullptr;
    ScriptSlot_Store(&pairs, runtime.NewArray(pairClass, 2));
    LabeledArray<IntPair> pairView;
    LabeledArray_Init(pairView, kNativeLabel);
    // The count is in pairs, not integers: two 8-byte elements give 2.
    ManagedArray_BindNative8(&pairView, &pairs);
    EXPECT_EQ(pairView.count, 2u);
    EXPECT_TRUE(pairView.IsBorrowed());
}

// Entry 1 of the managed list is null and raises the error. Entry 0, already converted, stays in
// the target, and the third list {4} is not reached.
TEST_F(NestedArrayMarshalTest, JaggedBindStopsAtARejectedElement) {
    ScriptObject* outer = nullptr;
    ScriptSlot_Store(&outer, JaggedManaged({{1, 2}, {3}, {4}}, 1));
    struct Case {
        MemoryLabel label;
        bool views;
    };
    // The target's label picks the mode: kBindingTempLabel yields inner views of managed memory,
    // kNativeLabel yields copies.
    for (const Case& c : {Case{kBindingTempLabel, true}, Case{kNativeLabel, false}}) {
        Int32ArrayArray target;
        LabeledArray_Init(target, c.label);
        ScriptError error{};
        JaggedArray_BindNative(&target, &outer, &error);
        ASSERT_TRUE(ScriptError_IsPending(error)) << c.label;
        EXPECT_EQ(Contents(target), (Lists{{1, 2}}));
        EXPECT_EQ(target[0].IsBorrowed(), c.views);
        // Compares the address test with the expected mode, so the copy case also proves that the
        // values lie in separate memory.
        EXPECT_EQ(target[0].data == reinterpret_cast<int32_t*>(ScriptArray_Data(RefAt(outer, 8, 0, 0))), c.views);
        // The partly filled target is still a valid array after the error and needs the usual
        // destroy.
        LabeledArrayArray_Destroy(&target);
    }
    Int32ArrayArray target;
    LabeledArray_Init(target, kNativeLabel);
    // A null outer array counts as an empty list and raises no error, unlike a null entry inside
    // one.
    ScriptObject* none = nullptr;
    ScriptError error{};
    JaggedArray_BindNative(&target, &none, &error);
    EXPECT_FALSE(ScriptError_IsPending(error));
    EXPECT_EQ(target.count, 0u);
}

TEST_F(NestedArrayMarshalTest, NativeListsBecomeNewManagedArrays) {
    Int32Array noValues;
    LabeledArray_Init(noValues, kNativeLabel);
    ScriptObject* result = nullptr;
    ManagedArray_FromNative4(&result, &noValues);
    ASSERT_NE(result, nullptr);  // empty, never null
    EXPECT_EQ(ScriptArray_RawLength(result), 0);

    // The empty list comes first so that skipping it would show: {1, 2} would then land at index 0
    // and the length would be 1.
    Int32ArrayArray jagged = Jagged({{}, {1, 2}}, kNativeLabel);
    JaggedArray_ToManaged(&result, &jagged);
    ASSERT_EQ(ScriptArray_RawLength(result), 2);
    EXPECT_EQ(Ints(RefAt(result, 8, 0, 0)), std::vector<int32_t>{});
    EXPECT_EQ(Ints(RefAt(result, 8, 1, 0)), (std::vector<int32_t>{1, 2}));
    LabeledArrayArray_Destroy(&jagged);

    // Each native entry takes 40 bytes because its 32-byte array header is inline. The managed
    // struct takes 16: key at 0, flag at 4 and an 8-byte reference at 8, which gives the offsets
    // used in the checks below.
    LabeledArray<NestedKeyedArray> nested;
    LabeledArray_Init(nested, kNativeLabel);
    NestedKeyedArray* entry = LabeledArray_EmplaceBack(nested);
    entry->key = 11;
    entry->flag = 3;
    // A member array gets its label before anything is added, since its storage is allocated under
    // that label.
    LabeledArray_Init(entry->entries, kNativeLabel);
    FlaggedKeyedArray* inner = LabeledArray_EmplaceBack(entry->entries);
    inner->key = 12;
    inner->flag = 4;
    LabeledArray_Init(inner->values, kNativeLabel);
    LabeledArray_PushBack(inner->values, 13);
    EXPECT_EQ(NestedKeyedArrayArray_ToManaged(&result, &nested), &result);
    ASSERT_EQ(ScriptArray_RawLength(result), 1);
    EXPECT_EQ(IntAt(result, 16, 0, 0), 11);
    EXPECT_EQ(ScriptArray_Data(result)[4], 3);
    ScriptObject* innerManaged = RefAt(result, 16, 0, 8);
    EXPECT_EQ(IntAt(innerManaged, 16, 0, 0), 12);
    EXPECT_EQ(ScriptArray_Data(innerManaged)[4], 4);
    EXPECT_EQ(Ints(RefAt(innerManaged, 16, 0, 8)), std::vector<int32_t>{13});
    // Converts the inner list on its own, so key 12 now appears at the top level. This has to run
    // before nested is destroyed, which frees these entries.
    EXPECT_EQ(KeyedArrayArray_ToManaged(&result, &nested.data[0].entries), &result);
    EXPECT_EQ(IntAt(result, 16, 0, 0), 12);
    NestedKeyedArrayArray_Destroy(&nested);

    LabeledArray<KeyedArray16> keyed;
    LabeledArray_Init(keyed, kNativeLabel);
    KeyedArray16* k = LabeledArray_EmplaceBack(keyed);
    *k = {5, 6, {}};
    LabeledArray_Init(k->records, kNativeLabel);
    Record16 record{};
    record.bytes[0] = 0x7F;
    LabeledArray_PushBack(k->records, record);
    KeyedArray16Array_ToManaged(&result, &keyed);
    // The second key fills bytes 4 to 7, where the flagged kinds keep their flag.
    EXPECT_EQ(IntAt(result, 16, 0, 4), 6);
    EXPECT_EQ(ScriptArray_Data(RefAt(result, 16, 0, 8))[0], 0x7F);
    KeyedArrayArray_Destroy(&keyed);
}

// Finishing a frame writes the native results into the managed array and then frees the native
// list, including elements for which the managed array has no slot.
TEST_F(NestedArrayMarshalTest, FrameFinishWritesEachElementAndStopsAtTheManagedLength) {
    StructArrayFrame<TaggedArray> frame{};
    LabeledArray_Init(frame.native, kNativeLabel);
    LabeledArray_Init(frame.staging, kNativeLabel);
    // Yields ({7, 8}, 5), ({8, 9}, 6) and ({9, 10}, 7). The last has no managed slot but owns a
    // block that must still be freed.
    for (int32_t i = 0; i < 3; ++i) {
        TaggedArray* t = LabeledArray_EmplaceBack(frame.native);
        LabeledArray_Init(t->values, kNativeLabel);
        LabeledArray_PushBack(t->values, 7 + i);
        LabeledArray_PushBack(t->values, 8 + i);
        t->value = 5 + i;
    }
    ScriptSlot_Store(&frame.managed, runtime.NewArray(taggedClass, 2));  // shorter than the results
    // Read after the lists are filled, so the drop measured below is exactly what the finish
    // frees.
    const int64_t before = Blocks(kNativeLabel);
    StructArrayFrame_Finish(&frame);
    EXPECT_EQ(Ints(RefAt(frame.managed, 16, 0, 0)), (std::vector<int32_t>{7, 8}));
    EXPECT_EQ(IntAt(frame.managed, 16, 0, 8), 5);
    EXPECT_EQ(IntAt(frame.managed, 16, 1, 8), 6);
    EXPECT_EQ(Blocks(kNativeLabel), before - 4);  // outer block and three value blocks

    StructArrayFrame<JaggedQuad> quads{};
    LabeledArray_Init(quads.native, kNativeLabel);
    LabeledArray_Init(quads.staging, kNativeLabel);
    JaggedQuad* q = LabeledArray_EmplaceBack(quads.native);
    // Slot i holds the single inner list {i}, so mixing up the three slots would be noticed.
    for (int i = 0; i < 3; ++i) q->lists[i] = Jagged({{i}}, kNativeLabel);
    LabeledArray_Init(q->pairs, kNativeLabel);
    LabeledArray_PushBack(q->pairs, IntPair{1, 2});
    ScriptSlot_Store(&quads.managed, runtime.NewArray(quadClass, 1));
    StructArrayFrame_Finish(&quads);
    // The managed quad is 32 bytes, with the list references at 0, 8 and 16 and the pair reference
    // at 24; offset 16 is therefore slot 2, whose first inner list is {2}.
    EXPECT_EQ(Ints(RefAt(RefAt(quads.managed, 32, 0, 16), 8, 0, 0)), std::vector<int32_t>{2});
    EXPECT_EQ(IntAt(RefAt(quads.managed, 32, 0, 24), 8, 0, 4), 2);

    // Keyed records into a managed array shorter than the native list.
    StructArrayFrame<KeyedArray16> keyed{};
    LabeledArray_Init(keyed.native, kNativeLabel);
    LabeledArray_Init(keyed.staging, kNativeLabel);
    // The records arrays stay zeroed, with null data; the managed field must still become an array
    // of length 0.
    for (int32_t i = 0; i < 2; ++i) *LabeledArray_EmplaceBack(keyed.native) = {i, -i, {}};
    ScriptSlot_Store(&keyed.managed, runtime.NewArray(keyed16Class, 1));
    StructArrayFrame_Finish(&keyed);
    EXPECT_EQ(ScriptArray_RawLength(RefAt(keyed.managed, 16, 0, 8)), 0);
}

// Writing back ends in one of three ways, tried here against managed room for two records: nothing
// to write, two that fit, and three that do not.
TEST_F(NestedArrayMarshalTest, EndWrite24AndUpdate52FollowTheStatusProtocol) {
    struct Record24 {
        int32_t v[6];
    };
    Record24 managed[2] = {};
    LabeledArray<Record24> native;
    LabeledArray_Init(native, kNativeLabel);

    // The fields are data, length and status. The record is set again before each call because the
    // call can change length and status.
    ScriptArrayRecord out = {managed, 2, 0};
    BindingArray_EndWrite24(&native, &out);
    EXPECT_EQ(out.status, kBindingArrayEmpty);
    EXPECT_EQ(out.length, 0);

    LabeledArray_PushBack(native, Record24{{1}});
    LabeledArray_PushBack(native, Record24{{2}});
    out = {managed, 2, 0};
    BindingArray_EndWrite24(&native, &out);
    EXPECT_EQ(out.status, 0);  // copied in place, status untouched
    EXPECT_EQ(managed[1].v[0], 2);

    LabeledArray_PushBack(native, Record24{{3}});
    out = {managed, 2, 0};
    // Read while the native block is live: a count that stays level after the native free and
    // falls by one after the release shows that the block has exactly one owner.
    const int64_t before = Blocks(kNativeLabel);
    BindingArray_EndWrite24(&native, &out);
    EXPECT_EQ(out.length, 3);
    EXPECT_EQ(out.status, kBindingArrayAdopted);
    auto* holder = static_cast<LabeledBlob*>(out.data);
    // The holder takes over the native block itself, so the three records are not copied again.
    EXPECT_EQ(holder->data, native.data);
    LabeledArray_Free(native);
    EXPECT_EQ(Blocks(kNativeLabel), before);  // the holder owns the block now
    LabeledBlob_Release(holder);
    EXPECT_EQ(Blocks(kNativeLabel), before - 1);

    struct Record52 {
        alignas(4) uint8_t bytes[52];
    };
    Record52 glyphs[2] = {};
    // The mark is the last byte of the second element, byte 52 + 51 = 103, so a copy with too
    // short a stride or length would miss it.
    glyphs[1].bytes[51] = 6;
    BindingArray<Record52> binding{};
    // The two elements asked for are all present, so the binding views glyphs directly.
    BindingArray_Update52(&binding, glyphs, 2, 2);
    EXPECT_EQ(binding.array.data, glyphs);
    EXPECT_EQ(binding.written, 1);
    // Five elements cannot be a view of two, so the binding gets owned storage of count 5 with the
    // given elements at the front. That storage needs the free at the end; the earlier view did
    // not.
    BindingArray_Update52(&binding, glyphs, 2, 5);
    EXPECT_FALSE(binding.array.IsBorrowed());
    EXPECT_EQ(binding.array.label, kBindingTempLabel);
    EXPECT_EQ(binding.array.count, 5u);
    EXPECT_EQ(binding.array[1].bytes[51], 6);
    LabeledArray_Free(binding.array);
}

// Random jagged shapes, labels and allocators through the managed side and
// back: the contents survive and every owned block is freed exactly once.
TEST_F(NestedArrayMarshalTest, RandomJaggedRoundTrips) {
    std::mt19937 random(61);
    const MemoryLabel labels[] = {kNativeLabel, 75, kBindingTempLabel};
    for (int round = 0; round < 40; ++round) {
        // Zero to five lists of zero to four values, so empty outer and inner lists both occur.
        Lists lists(random() % 6);
        for (auto& list : lists) {
            list.resize(random() % 5);
            for (int32_t& v : list) v = static_cast<int32_t>(random());
        }
        const MemoryLabel sourceLabel = labels[random() % 3];
        const MemoryLabel targetLabel = labels[random() % 3];
        // The two labels may be equal, so both counts are read before anything is allocated and
        // compared only after source and target are both destroyed.
        const int64_t sourceBefore = Blocks(sourceLabel);
        const int64_t targetBefore = Blocks(targetLabel);
        Int32ArrayArray source = Jagged(lists, sourceLabel);
        ScriptObject* managed = nullptr;
        JaggedArray_ToManaged(&managed, &source);
        // Destroyed before the way back, so the target's contents can come only from the managed
        // arrays.
        LabeledArrayArray_Destroy(&source);

        Int32ArrayArray target;
        LabeledArray_Init(target, targetLabel);
        ScriptError error{};
        JaggedArray_BindNative(&target, &managed, &error);
        ASSERT_FALSE(ScriptError_IsPending(error));
        EXPECT_EQ(Contents(target), lists) << round;
        LabeledArrayArray_Destroy(&target);
        EXPECT_EQ(Blocks(sourceLabel), sourceBefore) << round;
        EXPECT_EQ(Blocks(targetLabel), targetBefore) << round;
    }
}

// Random keyed and jagged-pair lists written into a managed struct array by
// a frame's finish and bound back by a second frame: equal element by
// element, and every owned block freed.
TEST_F(NestedArrayMarshalTest, RandomStructArraysRoundTripThroughFrames) {
    std::mt19937 random(16);
    auto randomList = [&] {
        std::vector<int32_t> list(random() % 4);
        for (int32_t& v : list) v = static_cast<int32_t>(random());
        return list;
    };
    for (int round = 0; round < 30; ++round) {
        // Read before the native lists are filled; once both frames have finished, the count must
        // be back at this value.
        const int64_t before = Blocks(kNativeLabel);
        // n can be 0, so empty struct arrays also pass through finish and bind.
        const uint32_t n = random() % 5;
        // The expected values are kept apart from the frames because finishing frees the native
        // lists.
        std::vector<std::pair<int32_t, std::vector<int32_t>>> keyedLists;
        std::vector<std::pair<Lists, std::vector<int32_t>>> pairLists;
        StructArrayFrame<KeyedArray> keyedOut{};
        StructArrayFrame<JaggedPair> pairsOut{};
        LabeledArray_Init(keyedOut.native, kNativeLabel);
        LabeledArray_Init(keyedOut.staging, kNativeLabel);
        LabeledArray_Init(pairsOut.native, kNativeLabel);
        LabeledArray_Init(pairsOut.staging, kNativeLabel);
        for (uint32_t i = 0; i < n; ++i) {
            keyedLists.emplace_back(static_cast<int32_t>(random()), randomList());
            // The pointer is taken anew for each element, since adding another may move the list's
            // storage.
            KeyedArray* k = LabeledArray_EmplaceBack(keyedOut.native);
            k->key = keyedLists.back().first;
            LabeledArray_Init(k->values, kNativeLabel);
            for (int32_t v : keyedLists.back().second) LabeledArray_PushBack(k->values, v);

            Lists lists(random() % 3);
            for (auto& list : lists) list = randomList();
            std::vector<int32_t> flatPairs = randomList();
            // Clearing the lowest bit rounds the size down to even, 3 to 2 and 1 to 0, so the loop
            // below can read j + 1 for each pair.
            flatPairs.resize(flatPairs.size() & ~size_t{1});
            pairLists.emplace_back(lists, flatPairs);
            JaggedPair* p = LabeledArray_EmplaceBack(pairsOut.native);
            p->lists = Jagged(lists, kNativeLabel);
            LabeledArray_Init(p->pairs, kNativeLabel);
            for (size_t j = 0; j < flatPairs.size(); j += 2)
                LabeledArray_PushBack(p->pairs, IntPair{flatPairs[j], flatPairs[j + 1]});
        }
        // The managed length equals n here, so each native element has a slot.
        ScriptSlot_Store(&keyedOut.managed, runtime.NewArray(keyedClass, n));
        ScriptSlot_Store(&pairsOut.managed, runtime.NewArray(pairStructClass, n));
        StructArrayFrame_Finish(&keyedOut);
        StructArrayFrame_Finish(&pairsOut);
        EXPECT_EQ(Blocks(kNativeLabel), before) << round;

        ScriptError error{};
        // The incoming frames start zeroed without label calls; the bind fills staging, not
        // native, from the managed array of the first frame.
        StructArrayFrame<KeyedArray> keyedIn{};
        StructArrayFrame_Bind(&keyedIn, &keyedOut.managed, &error);
        StructArrayFrame<JaggedPair> pairsIn{};
        StructArrayFrame_Bind(&pairsIn, &pairsOut.managed, &error);
        ASSERT_FALSE(ScriptError_IsPending(error));
        ASSERT_EQ(keyedIn.staging.count, n);
        ASSERT_EQ(pairsIn.staging.count, n);
        for (uint32_t i = 0; i < n; ++i) {
            const KeyedArray& k = keyedIn.staging.data[i];
            EXPECT_EQ(k.key, keyedLists[i].first);
            EXPECT_EQ(std::vector<int32_t>(k.values.begin(), k.values.end()), keyedLists[i].second);
            EXPECT_TRUE(k.values.IsBorrowed() || k.values.count == 0);  // views of the managed arrays
            const JaggedPair& p = pairsIn.staging.data[i];
            EXPECT_EQ(Contents(p.lists), pairLists[i].first);
            std::vector<int32_t> flat;
            for (const IntPair& pair : p.pairs) flat.insert(flat.end(), {pair.first, pair.second});
            EXPECT_EQ(flat, pairLists[i].second);
        }
        // The bound elements live in staging. The per-kind destroy frees what they own and leaves
        // the borrowed lists to the managed arrays.
        KeyedArrayArray_Destroy(&keyedIn.staging);
        JaggedPairArray_Destroy(&pairsIn.staging);
    }
}

}  // namespace
}  // namespace orrery
