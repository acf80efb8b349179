// Small labelled objects: the header word of a new object, releasing a held
// block once, and the lazy global made once.
#include "gfx/small_labeled_objects.h"

#include <gtest/gtest.h>

#include "core/memory/memory_label.h"
#include "objects/types/object_factory.h"

namespace orrery {
namespace {

TEST(SmallEngineObject, CreatedWithClassBitsSetAndZeroFields) {
    SmallEngineObject* object = SmallEngineObject_Create(0x1234);
    EXPECT_EQ(object->headerWord, 0xFFE00234u);
    EXPECT_EQ(object->instanceId, 0);
    for (const uint64_t v : object->values) EXPECT_EQ(v, 0u);
    object->~SmallEngineObject();
    MemoryLabel_Release(object, 0x234, __FILE__, __LINE__);
}

TEST(LabeledOwnedPtr, ReleasingTwiceFreesOnce) {
    LabeledOwnedPtr holder{MemoryLabel_Allocate(16, 8, 40, __FILE__, __LINE__), 40};
    LabeledOwnedPtr_Release(&holder);
    EXPECT_EQ(holder.pointer, nullptr);
    LabeledOwnedPtr_Release(&holder);  // only clears
    EXPECT_EQ(holder.pointer, nullptr);
}

TEST(LazyGlobal24, MadeOnceZeroed) {
    static void* slot = nullptr;
    LazyGlobal24* global = LazyGlobal24_Get(&slot);
    ASSERT_NE(global, nullptr);
    EXPECT_EQ(global->words[2], 0u);
    EXPECT_EQ(LazyGlobal24_Get(&slot), global);
}

}  // namespace
}  // namespace orrery
