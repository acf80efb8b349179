/*
 * Checks the pass description conversion by a round trip: three managed arrays with recognisable
 * bytes become a native description, which becomes a second managed record that is compared with
 * the first. The list slots of both records are registered as roots while the runtime works with
 * them.
 */
#include "bindings/render/pass_description_script.h"

#include <gtest/gtest.h>

#include <cstring>

#include "scripting/runtime/script_runtime.h"

namespace orrery {
namespace {

TEST(PassDescriptionTest, ManagedRoundTrip) {
    StandInRuntime runtime;
    ScriptClass* classes[3];
    // Element sizes in the order of kPassListClassNames; they have to equal the native record
    // sizes, because the conversion copies count * sizeof(T) bytes.
    const uint32_t sizes[3] = {16, 120, 76};
    for (int i = 0; i < 3; ++i) {
        classes[i] = runtime.DefineValueType(kPassClassImage, kPassClassNamespace, kPassListClassNames[i],
                                             sizes[i], 4);
    }
    ManagedPassRecord managed{};
    for (int i = 0; i < 3; ++i) {
        managed.lists[i] = runtime.NewArray(classes[i], static_cast<uint32_t>(i + 1));
        runtime.AddRoot(&managed.lists[i]);
        // Length and fill differ per list, so swapped lists would show: list 2 has 3 elements of
        // 76 bytes, 228 bytes of 0x32.
        std::memset(ScriptArray_Data(managed.lists[i]), 0x30 + i, sizes[i] * (i + 1));
    }
    for (int i = 0; i < 96; ++i) managed.fixed[i] = static_cast<uint8_t>(i);
    managed.group[7] = 9;
    managed.settings[11] = 4;
    // 2 and not 1, to show that any nonzero flag arrives as 1.
    managed.flags[2] = 2;
    PassDescription record;
    PassDescription_Init(&record);
    PassDescription_FromManaged(&record, &managed);
    EXPECT_EQ(record.secondList.count, 3u);
    EXPECT_FALSE(record.secondList.IsBorrowed());  // copied, not a view of managed storage
    EXPECT_EQ(record.flags[2], 1);

    ManagedPassRecord back{};
    for (ScriptObject*& list : back.lists) runtime.AddRoot(&list);
    PassDescription_ToManaged(&back, &record);
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(back.lists[i], nullptr);
        ASSERT_EQ(ScriptArray_RawLength(back.lists[i]), i + 1);
        EXPECT_EQ(std::memcmp(ScriptArray_Data(back.lists[i]), ScriptArray_Data(managed.lists[i]),
                              sizes[i] * (i + 1)),
                  0);
    }
    EXPECT_EQ(std::memcmp(back.fixed, managed.fixed, 96), 0);
    EXPECT_EQ(back.group[7], 9);
    EXPECT_EQ(back.settings[11], 4);
    EXPECT_EQ(back.flags[2], 1);
    // Fails if a reference was written past the runtime's barrier, which is why the conversion
    // stores through ScriptSlot_Store.
    EXPECT_TRUE(runtime.UnbarrieredReferenceSlots().empty());
    PassDescription_Destroy(&record);
    for (ScriptObject*& list : back.lists) runtime.RemoveRoot(&list);
    for (ScriptObject*& list : managed.lists) runtime.RemoveRoot(&list);
}

}  // namespace
}  // namespace orrery
