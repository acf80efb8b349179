#include "host/host_options.h"

#include <gtest/gtest.h>

#include <vector>

namespace orrery {
namespace {

struct ParseCase {
    std::vector<const char*> args;  // without the program name
    bool ok;
    const char* library;
    bool help;
    const char* errorPart;
};

TEST(HostOptions, ParsesTableOfCommandLines) {
    const ParseCase cases[] = {
        {{}, true, "", false, ""},
        {{"--library", "/tmp/x.so"}, true, "/tmp/x.so", false, ""},
        {{"--scene", "default", "--help"}, true, "", true, ""},
        {{"-h"}, true, "", true, ""},
        {{"--library"}, false, "", false, "missing value after --library"},
        {{"--library", ""}, false, "", false, "empty value after --library"},
        {{"--scene", "castle"}, false, "", false, "unknown scene 'castle'"},
        {{"--frobnicate"}, false, "", false, "unknown option '--frobnicate'"},
    };
    for (const ParseCase& c : cases) {
        std::vector<const char*> argv{"orrery-host"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        HostOptions options;
        std::string error;
        const bool ok = HostOptions_Parse(static_cast<int>(argv.size()), argv.data(), &options, &error);
        SCOPED_TRACE(c.args.empty() ? "(none)" : c.args[0]);
        EXPECT_EQ(ok, c.ok);
        if (ok) {
            EXPECT_EQ(options.libraryPath, c.library);
            EXPECT_EQ(options.help, c.help);
        } else {
            EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
        }
    }
}

}  // namespace
}  // namespace orrery
