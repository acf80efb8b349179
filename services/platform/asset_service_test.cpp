/*
 * Checks how names are joined to the project folder, and how storing behaves with and without a
 * service. The service is a global pointer, so the store test relies on starting with none
 * installed and leaves it that way.
 */
#include "services/platform/asset_service.h"

#include <gtest/gtest.h>

#include <string>

#include "services/logging/log_report.h"

namespace orrery {
namespace {

TEST(ProjectPathJoin, NamesStayInsideTheProjectFolder) {
    struct Case {
        const char* name;
        bool ok;
        const char* expected;
    };
    // In "a/../../Other/c.asset" the first ".." removes a and the second finds nothing to remove,
    // so the join fails even though more components follow.
    const Case cases[] = {
        {"States.asset", true, "/p/Assets/States.asset"},
        {"Shaders/States.asset", true, "/p/Assets/Shaders/States.asset"},
        {"./a//b/../c.asset", true, "/p/Assets/a/c.asset"},
        {"a/../../Other/c.asset", false, ""},
        {"../c.asset", false, ""},
        {"/etc/passwd", false, ""},
        {"a/..", false, ""},
        {"", false, ""},
    };
    for (const Case& c : cases) {
        std::string out = "untouched";
        EXPECT_EQ(ProjectPath_Join("/p/Assets", c.name, &out), c.ok) << c.name;
        // A refused name must leave the output string exactly as it was.
        EXPECT_EQ(out, c.ok ? c.expected : "untouched") << c.name;
    }
}

TEST(AssetServiceStore, AbsentServiceIsReportedAndInstalledOneAnswers) {
    {
        LogCapture log;
        EXPECT_FALSE(AssetService_StoreObject(5, "/p/a.asset"));
        EXPECT_EQ(log.Count(), 1u);
    }
    // Static because the lambdas become plain function pointers and so cannot capture a local.
    static std::string stored;
    const AssetService service{[](int32_t id) { return "object " + std::to_string(id); },
                               [](const char* path, const std::string& text) {
                                   stored = std::string(path) + ":" + text;
                                   return true;
                               }};
    AssetService_Install(&service);
    EXPECT_TRUE(AssetService_StoreObject(5, "/p/a.asset"));
    EXPECT_EQ(stored, "/p/a.asset:object 5");
    // The service is a local of this test, so the global pointer must be cleared before it goes
    // out of scope.
    AssetService_Install(nullptr);
}

}  // namespace
}  // namespace orrery
