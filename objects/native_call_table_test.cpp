#include "objects/native_call_table.h"

#include <gtest/gtest.h>

#include <string>

#include "core/containers/callback_list.h"
#include "services/names/entry_points.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

const char kTestModule[] = "orrery_native_0_0";

int DoubleIt(int v) { return 2 * v; }
int TripleIt(int v) { return 3 * v; }

class NativeCallTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        DynamicModule_SetDirectories({ORRERY_TEST_MODULE_DIR});
        table = NativeCallTable_Get();
        NativeCall_Register("Orrery.Test::Double", reinterpret_cast<void*>(&DoubleIt));
    }
    void TearDown() override {
        NativeCallTable_Shutdown();
        DynamicModule_SetDirectories({});
        NativeCall_ClearResolved();
    }
    static std::string ModulePath() {
        return std::string(ORRERY_TEST_MODULE_DIR) + "/lib" + kTestModule + ".so";
    }
    NativeCallTable* table = nullptr;
};

TEST_F(NativeCallTableTest, RegisteredNamesResolveAndTheLaterRegistrationWins) {
    NativeCall_Register("Orrery.Test::Scale", reinterpret_cast<void*>(&DoubleIt));
    NativeCall_Register("Orrery.Test::Scale", reinterpret_cast<void*>(&TripleIt));
    EXPECT_EQ(NativeCall_Resolve("Orrery.Test::Scale"), reinterpret_cast<void*>(&TripleIt));
    EXPECT_EQ(NativeCall_Resolve(kNativeCallForwardName),
              reinterpret_cast<void*>(&NativeCall_ForwardWithHandle));
    EXPECT_EQ(NativeCall_Resolve(kNativeCallResolveName), reinterpret_cast<void*>(&NativeCall_Resolve));

    // Registered names (the table is a binding hook) reach the export table's lookup.
    NativeCall_Register("Orrery.Test::Hooked", reinterpret_cast<void*>(&DoubleIt));
    EXPECT_EQ(EntryPoints_Find("Orrery.Test::Hooked"), reinterpret_cast<void*>(&DoubleIt));
}

TEST_F(NativeCallTableTest, UnknownNamesAreReportedOnEveryResolution) {
    LogCapture log;
    EXPECT_EQ(NativeCall_Resolve("Orrery.Test::Missing"), nullptr);
    EXPECT_EQ(log.Count(), 1u);
    EXPECT_TRUE(log.Contains("Orrery.Test::Missing"));
    EXPECT_EQ(NativeCall_Resolve("Orrery.Test::Missing"), nullptr);
    EXPECT_EQ(log.Count(), 2u);
    EXPECT_EQ(EntryPoints_Find("Orrery.Test::Missing"), nullptr);
    EXPECT_EQ(log.Count(), 3u);
}

TEST_F(NativeCallTableTest, ModuleFunctionsResolveThroughThePrefix) {
    auto* quadruple = reinterpret_cast<int (*)(int)>(
        NativeCall_Resolve("NativeCall:orrery_native_0_0|NativeTest_Quadruple"));
    ASSERT_NE(quadruple, nullptr);
    LogCapture log;
    // Without '|' the whole name is the function name: absent from the module.
    EXPECT_EQ(NativeCall_Resolve("NativeCall:orrery_native_0_0"), nullptr);
    EXPECT_TRUE(log.Contains("'NativeCall:orrery_native_0_0' in the module 'orrery_native_0_0'"));
    EXPECT_EQ(NativeCall_Resolve("NativeCall:orrery_native_0_0|NoSuchFunction"), nullptr);
    EXPECT_EQ(NativeCall_Resolve("NativeCall:no_such_module|f"), nullptr);
    EXPECT_TRUE(log.Contains("Unable to load the native module 'no_such_module'"));
    // The prefix is case-sensitive: this is a plain (unknown) name.
    EXPECT_EQ(NativeCall_Resolve("nativecall:orrery_native_0_0|NativeTest_Quadruple"), nullptr);
}

TEST_F(NativeCallTableTest, ScriptModuleNamesNeverSelectAPath) {
    LogCapture log;
    const std::string traversal =
        std::string("NativeCall:../") + ORRERY_TEST_MODULE_DIR + "/lib" + kTestModule + "|Thing_Run";
    EXPECT_EQ(NativeCall_Resolve(traversal.c_str()), nullptr);
    EXPECT_EQ(NativeCall_Resolve("NativeCall:/usr/lib/x86_64-linux-gnu/libm.so.6|cos"), nullptr);
    EXPECT_TRUE(log.Contains("Refusing to load native module"));
    EXPECT_FALSE(NativeCall_LoadModuleByName(table, "../orrery_native_0_0"));
    EXPECT_FALSE(NativeCall_LoadModuleByName(table, "absent_module"));
    EXPECT_EQ(table->moduleHandles.count, 0u);
}

TEST_F(NativeCallTableTest, LoadingAPathTwiceKeepsOneHandleAndCallsTheEntryPoint) {
    EXPECT_FALSE(NativeCall_LoadModule(table, nullptr));
    EXPECT_FALSE(NativeCall_LoadModule(table, "/nonexistent/module.so"));
    ASSERT_TRUE(NativeCall_LoadModuleByName(table, kTestModule));
    ASSERT_EQ(table->moduleHandles.count, 1u);
    auto* loads = reinterpret_cast<int (*)()>(
        DynamicModule_FindSymbol(table->moduleHandles.data[0], "NativeTest_LoadCount"));
    ASSERT_NE(loads, nullptr);
    EXPECT_GE(loads(), 1);
    ASSERT_TRUE(NativeCall_LoadModule(table, ModulePath().c_str()));
    EXPECT_EQ(table->moduleHandles.count, 1u);
    auto* quadruple = reinterpret_cast<int (*)(int)>(
        DynamicModule_FindSymbol(table->moduleHandles.data[0], "NativeTest_Quadruple"));
    EXPECT_EQ(quadruple(3), 12);  // the module resolved the engine's function when loaded
}

TEST_F(NativeCallTableTest, PluginModulesLoadOnceByNumber) {
    EXPECT_TRUE(NativeCall_LoadPluginModulesOnce(table));
    EXPECT_TRUE(table->allLoaded);
    EXPECT_EQ(table->moduleHandles.count, 1u);
    EXPECT_TRUE(NativeCall_LoadPluginModulesOnce(table));
    EXPECT_EQ(table->moduleHandles.count, 1u);
}

TEST_F(NativeCallTableTest, KeyedBlocksAreZeroedAndKeptBySizeAndAlignment) {
    const KeyedBlockKey key = {{1, 2}};
    const KeyedBlockKey other = {{2, 1}};
    EXPECT_EQ(KeyedBlock_Get(table, &key, 0, 16), nullptr);
    EXPECT_EQ(table->keyedBlocks.count, 0u);
    auto* block = static_cast<unsigned char*>(KeyedBlock_Get(table, &key, 40, 0));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 4, 0u);
    for (int i = 0; i < 40; ++i) EXPECT_EQ(block[i], 0);
    block[0] = 9;
    EXPECT_EQ(KeyedBlock_Get(table, &key, 40, 4), block);  // alignment 0 meant 4
    EXPECT_EQ(block[0], 9);
    EXPECT_EQ(KeyedBlock_Get(table, &key, 41, 4), nullptr);
    EXPECT_EQ(KeyedBlock_Get(table, &key, 40, 8), nullptr);
    auto* second = static_cast<unsigned char*>(KeyedBlock_Get(table, &other, 64, 64));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(second) % 64, 0u);
}

int g_resolvedCalls = 0;
void ResolvedTarget() { ++g_resolvedCalls; }

TEST_F(NativeCallTableTest, ResolvedMethodsStoreOnlyTheirKindAndClearOnTheCallback) {
    void* target = reinterpret_cast<void*>(&ResolvedTarget);
    NativeCall_StoreResolved(7, 31, target);
    EXPECT_EQ(ResolvedMap_Find(7), nullptr);
    NativeCall_StoreResolved(7, kNativeCallResolvedKind, target);
    EXPECT_EQ(ResolvedMap_Find(7), target);
    *ResolvedMap_FindOrInsert(8) = target;
    EXPECT_EQ(ResolvedMap_Find(8), target);

    GlobalCallbacks* callbacks = GlobalCallbacks_Get();
    CallbackList& list = callbacks->lists[5];
    const uint32_t before = list.count;
    NativeCall_RegisterClearCallback(5);
    CallbackList_InvokeAll(&list);
    EXPECT_EQ(ResolvedMap_Find(7), nullptr);
    EXPECT_EQ(ResolvedMap_Find(8), nullptr);
    CallbackList_Remove(&list, &NativeCall_ClearResolved, nullptr);
    EXPECT_EQ(list.count, before);
}

void* g_forwardHandle = nullptr;
void* ForwardTarget(void* handle, void* a, void* b, void* c) {
    g_forwardHandle = handle;
    return reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(a) + reinterpret_cast<uintptr_t>(b) +
                                   reinterpret_cast<uintptr_t>(c));
}

TEST_F(NativeCallTableTest, TheForwarderPassesTheRuntimeHandleFirst) {
    int handle = 0;
    ScopedHooks<NativeCallForwardHooks> forwarding(g_nativeCallForwardHooks, {&handle, &ForwardTarget});
    auto* forward =
        reinterpret_cast<void* (*)(void*, void*, void*)>(NativeCall_Resolve(kNativeCallForwardName));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(forward(reinterpret_cast<void*>(1), reinterpret_cast<void*>(2),
                                                  reinterpret_cast<void*>(4))),
              7u);
    EXPECT_EQ(g_forwardHandle, &handle);
}

}  // namespace
}  // namespace orrery
