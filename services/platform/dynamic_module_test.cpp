/*
 * Checks the loader against the system maths library and the name lookup against a temporary
 * directory tree. The fixture points the process-wide directory list at two subfolders and empties
 * it afterwards, so no other test searches deleted folders.
 */
#include "services/platform/dynamic_module.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "services/logging/log_report.h"

namespace orrery {
namespace {

TEST(DynamicModuleTest, OpensFindsAndCloses) {
    // A bare file name, so dlopen looks it up on the system's library search path.
    DynamicModuleHandle libm = DynamicModule_Open("libm.so.6");
    ASSERT_NE(libm, nullptr);
    auto* cosine = reinterpret_cast<double (*)(double)>(DynamicModule_FindSymbol(libm, "cos"));
    ASSERT_NE(cosine, nullptr);
    EXPECT_EQ(cosine(0.0), 1.0);
    EXPECT_EQ(DynamicModule_FindSymbol(libm, "no_such_symbol_here"), nullptr);
    DynamicModule_Close(libm);
    EXPECT_EQ(DynamicModule_Open("/nonexistent/module.so"), nullptr);
    EXPECT_EQ(DynamicModule_Open(nullptr), nullptr);
    EXPECT_EQ(DynamicModule_FindSymbol(nullptr, "cos"), nullptr);
    DynamicModule_Close(nullptr);
}

class ModulePathTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/orrery_modules_XXXXXX";
        // mkdtemp replaces the X characters in place, so pattern holds the real directory name
        // only after this call.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        std::filesystem::create_directories(root / "first");
        std::filesystem::create_directories(root / "second");
        // One byte of text is enough, because the lookup only asks whether a regular file exists
        // and never loads it.
        std::ofstream(root / "second" / "libphysics.so") << "x";
        std::ofstream(root / "first" / "audio.so") << "x";
        // Sits in the parent of both configured directories, where "../secret" would lead if names
        // were joined unchecked.
        std::ofstream(root / "secret.so") << "x";
        DynamicModule_SetDirectories({(root / "first").string(), (root / "second").string()});
    }
    void TearDown() override {
        DynamicModule_SetDirectories({});
        std::filesystem::remove_all(root);
    }
    std::filesystem::path root;
};

TEST_F(ModulePathTest, NamesMapOnlyInsideTheConfiguredDirectories) {
    EXPECT_EQ(DynamicModule_PathForName("physics"), (root / "second" / "libphysics.so").string());
    EXPECT_EQ(DynamicModule_PathForName("audio"), (root / "first" / "audio.so").string());
    EXPECT_EQ(DynamicModule_PathForName("missing"), "");
    // The name alone never reaches a file outside the directories.
    LogCapture log;
    for (const char* name : {"../secret", "..", "a/b", "/etc/passwd", "sub\\dir", "x..y", ""}) {
        EXPECT_EQ(DynamicModule_PathForName(name), "") << name;
        EXPECT_FALSE(DynamicModule_IsAcceptableName(name)) << name;
    }
    EXPECT_EQ(DynamicModule_PathForName(nullptr), "");
    // Seven refused names and the null one log once each. DynamicModule_IsAcceptableName logs
    // nothing, and "missing" is an acceptable name that merely has no file.
    EXPECT_EQ(log.Count(), 8u);
    EXPECT_TRUE(log.Contains("../secret"));
}

}  // namespace
}  // namespace orrery
