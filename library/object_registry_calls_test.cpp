// The object registry as scripts use it on a started library: values set
// per engine object and managed reference are found again by the
// reference's handle, a reference set again keeps its handle and takes the
// new value, and the references the registry holds outlive a collection.
#include <gtest/gtest.h>

#include "library/script_call_test_support.h"
#include "scripting/runtime/script_runtime.h"

namespace orrery {
namespace {

using ObjectRegistryCallsTest = ScriptCallTest;

TEST_F(ObjectRegistryCallsTest, ValuesAreFoundByTheReferencesHandlePerObject) {
    ScriptObject* keyed = runtime->Keep(NewEntity(u"keyed"));
    ScriptObject* other = runtime->Keep(NewEntity(u"other"));
    ScriptObject* first = Hold(runtime->NewObject(runtime->objectClass()));
    ScriptObject* second = Hold(runtime->NewObject(runtime->objectClass()));
    EXPECT_EQ(Call<int32_t>("ObjectRegistry_FindHandle", keyed, first), -1) << "nothing set yet";

    Call<void>("ObjectRegistry_SetByObject", keyed, first, uint64_t{0xAB});
    Call<void>("ObjectRegistry_SetByObject", keyed, second, uint64_t{0xCD});
    Call<void>("ObjectRegistry_SetByObject", keyed, first, uint64_t{0xEF});
    const int32_t firstHandle = Call<int32_t>("ObjectRegistry_FindHandle", keyed, first);
    const int32_t secondHandle = Call<int32_t>("ObjectRegistry_FindHandle", keyed, second);
    EXPECT_EQ(firstHandle, 0);
    EXPECT_EQ(secondHandle, 1);
    EXPECT_EQ(Call<uint64_t>("ObjectRegistry_ResolveHandle", keyed, firstHandle), 0xEFu) << "the later value";
    EXPECT_EQ(Call<uint64_t>("ObjectRegistry_ResolveHandle", keyed, secondHandle), 0xCDu);

    // Other objects, null references, and handles outside the entry.
    EXPECT_EQ(Call<int32_t>("ObjectRegistry_FindHandle", other, first), -1);
    EXPECT_EQ(Call<uint64_t>("ObjectRegistry_ResolveHandle", other, 0), 0u);
    EXPECT_EQ(Call<int32_t>("ObjectRegistry_FindHandle", keyed, static_cast<ScriptObject*>(nullptr)), -2);
    Call<void>("ObjectRegistry_SetByObject", other, static_cast<ScriptObject*>(nullptr), uint64_t{1});
    EXPECT_EQ(Call<uint64_t>("ObjectRegistry_ResolveHandle", other, 0), 0u) << "a null reference is not kept";
    for (const int32_t handle : {-2, -1, 2, 0x7FFFFFFF})
        EXPECT_EQ(Call<uint64_t>("ObjectRegistry_ResolveHandle", keyed, handle), 0u) << handle;
}

TEST_F(ObjectRegistryCallsTest, TheRegistryHoldsItsReferencesThroughACollection) {
    ScriptObject* keyed = runtime->Keep(NewEntity(u"keyed"));
    ScriptObject* reference = Hold(runtime->NewObject(runtime->objectClass()));
    Call<void>("ObjectRegistry_SetByObject", keyed, reference, uint64_t{42});
    Drop();  // only the registry holds it now
    runtime->Collect();
    // The registry's value is still there under the reference's handle.
    EXPECT_EQ(Call<uint64_t>("ObjectRegistry_ResolveHandle", keyed, 0), 42u);
    EXPECT_EQ(Call<int32_t>("ObjectRegistry_FindHandle", keyed, reference), 0) << "the reference survived";
}

}  // namespace
}  // namespace orrery
