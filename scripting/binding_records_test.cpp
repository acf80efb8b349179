#include "scripting/binding_records.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "scripting/runtime/script_runtime.h"
#include "services/memory/allocator_hub.h"

namespace orrery {
namespace {

// Two labels keep the array's blocks apart from the source's, so each side can be counted on its
// own.
constexpr MemoryLabel kEntryLabel = 88;
constexpr MemoryLabel kLenderLabel = 89;
const std::string kLongText(60, 'q');  // past the inline buffer: heap storage

// The labels are set before the texts, so a text too long for the inline buffer is allocated under
// the given label. One byte value fills the whole plain block, which lets a check of its last byte
// prove that the full block was copied.
template <class Entry>
void FillEntry(Entry& entry, const std::string& first, const std::string& second, uint8_t plain,
               MemoryLabel label) {
    ShortString_InitWithLabel(entry.first, label);
    ShortString_InitWithLabel(entry.second, label);
    ShortString_Assign(entry.first, first.data(), first.size());
    ShortString_Assign(entry.second, second.data(), second.size());
    std::memset(entry.plain, plain, sizeof entry.plain);
}

// Sends one test body to the function that matches the entry size. The branch not taken is
// discarded for each type, so the 120-byte functions are never compiled against 128-byte entries
// or the reverse.
template <class Entry>
class NamedEntryArrayTest : public ::testing::Test {
protected:
    static void Assign(LabeledArray<Entry>& array, const Entry* first, const Entry* last) {
        if constexpr (sizeof(Entry) == 120) {
            NamedEntryArray_Assign120(array, first, last);
        } else {
            NamedEntryArray_Assign128(array, first, last);
        }
    }
    static void Clear(LabeledArray<Entry>& array) {
        if constexpr (sizeof(Entry) == 120) {
            NamedEntryArray_Clear120(array);
        } else {
            NamedEntryArray_Clear128(array);
        }
    }
};
using EntryTypes = ::testing::Types<NamedEntry120, NamedEntry128>;
TYPED_TEST_SUITE(NamedEntryArrayTest, EntryTypes);

// Each source entry has one long and one short text, so an owned copy of it costs exactly one
// string block. After the second assignment the label holds that block and the storage (+2), after
// the clear only the storage (+1), and after the destroy nothing.
TYPED_TEST(NamedEntryArrayTest, AssignCopiesUnderTheArrayLabelAndReplacesOwnedEntries) {
    TypeParam source[2];
    FillEntry(source[0], "first", kLongText, 7, kLenderLabel);
    FillEntry(source[1], kLongText, "second", 8, kLenderLabel);
    const MemoryLabelStats before = AllocatorHub_LabelStats(kEntryLabel);

    LabeledArray<TypeParam> array;
    LabeledArray_Init(array, kEntryLabel);
    this->Assign(array, source, source + 2);
    ASSERT_EQ(array.count, 2u);
    EXPECT_EQ(array.data[0].second.label, kEntryLabel);
    EXPECT_TRUE(ShortString_Equals(array.data[0].second, source[0].second));
    // Equal text at a different address shows that the string was copied and not shared with the
    // source.
    EXPECT_NE(ShortString_CStr(array.data[0].second), ShortString_CStr(source[0].second));
    EXPECT_TRUE(ShortString_Equals(array.data[1].first, source[1].first));
    EXPECT_EQ(array.data[1].plain[sizeof(array.data[1].plain) - 1], 8);

    // Assigning again destroys the old entries first: only one entry's heap
    // string and the storage stay under the label.
    this->Assign(array, source + 1, source + 2);
    EXPECT_EQ(array.count, 1u);
    EXPECT_EQ(AllocatorHub_LabelStats(kEntryLabel).blocks, before.blocks + 2);
    this->Clear(array);
    EXPECT_EQ(array.count, 0u);
    EXPECT_EQ(AllocatorHub_LabelStats(kEntryLabel).blocks, before.blocks + 1);  // storage kept
    OwningArray_Destroy(array);
    EXPECT_EQ(AllocatorHub_LabelStats(kEntryLabel).blocks, before.blocks);
    // The array held copies, so the source entries still own their strings and are released
    // separately.
    for (TypeParam& entry : source) LabeledArrayElement_Destroy(entry);
}

// The array is first a view of the lender's entries. Assigning to it has to move to storage of its
// own, because writing in place would replace the lender's first entry and release its strings.
TYPED_TEST(NamedEntryArrayTest, BorrowedEntriesAreNeverDestroyedNorOverwritten) {
    TypeParam lender[2];
    FillEntry(lender[0], kLongText, kLongText, 1, kLenderLabel);
    FillEntry(lender[1], "b", kLongText, 2, kLenderLabel);
    TypeParam replacement[1];
    FillEntry(replacement[0], "new", "entry", 3, kLenderLabel);
    // Taken after the replacement is filled, since that entry uses the lender's label too.
    const MemoryLabelStats lenderBefore = AllocatorHub_LabelStats(kLenderLabel);
    const char* lenderText = ShortString_CStr(lender[0].second);

    LabeledArray<TypeParam> array;
    LabeledArray_Init(array, kEntryLabel);
    LabeledArray_AssignView(array, lender, lender + 2);
    this->Assign(array, replacement, replacement + 1);
    EXPECT_FALSE(array.IsBorrowed());
    EXPECT_NE(array.data, lender);
    ASSERT_EQ(array.count, 1u);
    EXPECT_TRUE(ShortString_EqualsCStr(array.data[0].first, "new"));
    EXPECT_EQ(ShortString_CStr(lender[0].second), lenderText);
    EXPECT_EQ(std::string(ShortString_CStr(lender[0].second)), kLongText);
    EXPECT_TRUE(ShortString_EqualsCStr(lender[1].first, "b"));
    // An unchanged count shows that no lender string was released or reallocated by the
    // assignment.
    EXPECT_EQ(AllocatorHub_LabelStats(kLenderLabel).blocks, lenderBefore.blocks);
    OwningArray_Destroy(array);

    // Clear forgets a borrowed array without touching the lender.
    LabeledArray_AssignView(array, lender, lender + 2);
    this->Clear(array);
    EXPECT_EQ(array.data, nullptr);
    EXPECT_EQ(array.count, 0u);
    EXPECT_EQ(array.capacityWord, 1u);
    EXPECT_EQ(std::string(ShortString_CStr(lender[1].second)), kLongText);
    for (TypeParam& entry : lender) LabeledArrayElement_Destroy(entry);
    LabeledArrayElement_Destroy(replacement[0]);
}

// The runtime is a member, so each test gets a fresh one with just these classes defined.
class BindingRecordsManagedTest : public ::testing::Test {
protected:
    void SetUp() override {
        namedValue = runtime.DefineClass(kBindingRecordsImage, kBindingRecordsNamespace, kNamedValueClass,
                                         runtime.objectClass());
        // The order of these calls matters, as the fields are laid out in it: the name reference
        // at 16 takes 8 bytes, then come the values at 24, 28 and 32 and the byte at 36.
        nameField = runtime.AddField(namedValue, "name", runtime.stringClass());
        firstField = runtime.AddField(namedValue, "first", runtime.int32Class());
        secondField = runtime.AddField(namedValue, "second", runtime.singleClass());
        thirdField = runtime.AddField(namedValue, "third", runtime.int32Class());
        flagField = runtime.AddField(namedValue, "flag", runtime.byteClass());
        // A value type lies inline in its array, so its size must be that of the struct through
        // which the elements are read, 24 bytes.
        runtime.DefineValueType(kBindingRecordsImage, kBindingRecordsNamespace, kFlagRecordClass,
                                sizeof(FlagRecordManaged), 4);
    }
    StandInRuntime runtime;
    ScriptClass* namedValue = nullptr;
    ScriptField* nameField = nullptr;
    ScriptField* firstField = nullptr;
    ScriptField* secondField = nullptr;
    ScriptField* thirdField = nullptr;
    ScriptField* flagField = nullptr;
};

// Ties the fixed offsets to the layout the runtime gives the class; a field added, moved or
// resized on one side only fails here.
TEST_F(BindingRecordsManagedTest, ManagedFieldOffsetsAreTheOnesTheConversionWrites) {
    EXPECT_EQ(nameField->offset, kNamedValueNameOffset);
    EXPECT_EQ(firstField->offset, kNamedValueFirstOffset);
    EXPECT_EQ(secondField->offset, kNamedValueSecondOffset);
    EXPECT_EQ(thirdField->offset, kNamedValueThirdOffset);
    EXPECT_EQ(flagField->offset, kNamedValueFlagOffset);
}

// Whoever reads the out slot must find an object that already has its name, so the test checks the
// order of the two reference stores as well as the values.
TEST_F(BindingRecordsManagedTest, NamedValueStoresTheStringBeforeTheObjectReachesTheOutSlot) {
    NamedValueNative record{};
    ShortString_InitDefault(record.name);
    ShortString_AssignCString(record.name, "n");
    record.first = 3;
    record.second = 0.5f;
    record.third = -2;
    record.flag = 9;
    ScriptObject* out = nullptr;
    // Recording starts and the log is emptied right before the conversion, so the entries seen
    // below come from it.
    runtime.SetBarrierRecording(true);
    runtime.ClearBarrierLog();
    NamedValue_ToManaged(&out, &record);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(StandInRuntime::StringUtf8(StandInRuntime::Field<ScriptObject*>(out, nameField)), "n");
    EXPECT_EQ(StandInRuntime::Field<int32_t>(out, firstField), 3);
    EXPECT_EQ(StandInRuntime::Field<float>(out, secondField), 0.5f);
    EXPECT_EQ(StandInRuntime::Field<int32_t>(out, thirdField), -2);
    EXPECT_EQ(StandInRuntime::Field<uint8_t>(out, flagField), 9);

    const char* nameSlot = reinterpret_cast<char*>(out) + kNamedValueNameOffset;
    // Minus one stands for a store that was not seen. Since the name's index must be at least 0
    // and below the other, a missing out store fails as well.
    int nameStore = -1;
    int outStore = -1;
    const auto log = runtime.BarrierLog();
    for (size_t i = 0; i < log.size(); ++i) {
        if (log[i].slot == nameSlot) nameStore = static_cast<int>(i);
        if (log[i].slot == &out) outStore = static_cast<int>(i);
    }
    ASSERT_GE(nameStore, 0);
    EXPECT_LT(nameStore, outStore);
    ShortString_Destroy(record.name);
}

// The flag bytes {1, 0, 1} give bit 1 from the first and bit 2 from the third, 2 + 4 = 6. The
// bytes 7 and 2 in the other records show that a nonzero byte sets just its own bit: {0, 7, 0}
// gives 1 and {2, 0, 0} gives 2.
TEST_F(BindingRecordsManagedTest, FlagRecordsPackTheirFlagBytesOutOfOrder) {
    LabeledArray<FlagRecordNative> records;
    LabeledArray_Init(records, kEntryLabel);
    LabeledArray_PushBack(records, FlagRecordNative{{1, 2, 3, 4}, 5, {1, 0, 1}});
    LabeledArray_PushBack(records, FlagRecordNative{{6, 7, 8, 9}, 10, {0, 7, 0}});
    LabeledArray_PushBack(records, FlagRecordNative{{0, 0, 0, 0}, 0, {2, 0, 0}});
    ScriptObject* out = nullptr;
    FlagRecordArray_ToManaged(&out, &records);
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(StandInRuntime::ArrayCapacity(out), 3u);
    const auto* managed = reinterpret_cast<const FlagRecordManaged*>(ScriptArray_Data(out));
    EXPECT_EQ(managed[0].flagWord, 6u);
    EXPECT_EQ(managed[1].flagWord, 1u);
    EXPECT_EQ(managed[2].flagWord, 2u);
    EXPECT_EQ(managed[0].values[3], 4);
    EXPECT_EQ(managed[0].kind, 5);
    EXPECT_EQ(managed[1].values[0], 6);
    LabeledArray_FreeAndReset(records);
}

}  // namespace
}  // namespace orrery
