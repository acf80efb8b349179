// A named container copied by cloning through its registered class entries.
#include <gtest/gtest.h>

#include <string>

#include "serialize/classes/named_container_transfer.h"
#include "objects/identity/instance_id_map.h"
#include "serialize/transfer/class_transfer_table.h"
#include "serialize/loader.h"
#include "serialize/cloning/object_cloning.h"
#include "serialize/serialize_module.h"

namespace orrery {
namespace {

TEST(NamedContainerCloneTest, RegisteredEntriesCopyStateAndRedirectSelfReferences) {
    IdentityTables_Init();
    Loader_Reset();
    auto* root = const_cast<ClassRecord*>(RootClassDescriptor_Get());
    // Class records are shared by the whole process, so both are copied before the edits below and
    // put back at the end. Otherwise the test's index and counts would leak into later tests.
    const ClassRecord savedRoot = *root;
    const ClassRecord savedClass = *NamedContainer_Class();
    root->descendantCount = 16;
    NamedContainer_Class()->classIndex = 11;
    NamedContainer_Class()->descendantCount = 1;
    Serialize_Install();

    auto* source =
        static_cast<NamedContainer*>(Object_CreateByClassRecord(nullptr, NamedContainer_Class(), 0, 58, 2));
    ASSERT_NE(source, nullptr);
    RefString_Assign(&source->name, "Atlas", 5, kMemoryLabelString);
    LabeledArray_PushBack(source->references, source->instanceId);  // itself: becomes the copy
    LabeledArray_PushBack(source->references, int32_t{77});         // outside: kept
    source->flag = 1;

    auto* copy = static_cast<NamedContainer*>(ObjectGraph_Instantiate(source));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, source);
    EXPECT_STREQ(copy->name.chars, "Atlas");
    EXPECT_EQ(copy->flag, 1);
    ASSERT_EQ(copy->references.count, 2u);
    // The source's own id came through as the copy's id, so the copy refers to itself and not back
    // to the source.
    EXPECT_EQ(copy->references[0], copy->instanceId);
    EXPECT_EQ(copy->references[1], 77);
    // The redirect touches the copy alone; the source still holds its own id.
    EXPECT_EQ(source->references[0], source->instanceId);

    // Both objects go while the class records and the installed entries still stand; those are
    // undone only afterwards.
    Object_Destroy(copy);
    Object_Destroy(source);
    Serialize_Uninstall();
    // After the uninstall neither the class's table entry nor the clone hook may be left behind.
    EXPECT_EQ(ClassTransferTable_Find(NamedContainer_Class()), nullptr);
    EXPECT_EQ(g_cloneTransferHooks->entriesFor, nullptr);
    *NamedContainer_Class() = savedClass;
    *root = savedRoot;
    IdentityTables_Shutdown();
    Loader_Reset();
}

}  // namespace
}  // namespace orrery
