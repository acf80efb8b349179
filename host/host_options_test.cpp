/*
 * Runs a table of command lines through HostOptions_Parse and checks either the options it fills
 * in or the message it gives back. One loop serves both outcomes: it builds an argument vector
 * from a row, parses into fresh options, then compares fields on success and error text on
 * failure. Rows may stop early, so the member defaults of the row type double as the expected
 * parser defaults.
 */
#include "host/host_options.h"

#include <gtest/gtest.h>

#include <vector>

namespace orrery {
namespace {

// Rows fill this aggregate by position, so a new member belongs at the end with a default;
// anywhere else it shifts the values of the rows below.
struct ParseCase {
    std::vector<const char*> args;  // without the program name
    bool ok;
    const char* library;
    bool help;
    // Part of the expected message, read only when the parse fails.
    const char* errorPart;
    // 0 is the value expected when no --frames was given, not a request for zero frames, which the
    // parser refuses.
    int frames = 0;
    int dumpFrame = 0;
    const char* dumpPath = "";
    const char* scene = "default";
    int sprites = kDefaultSceneSprites;
};

TEST(HostOptions, ParsesTableOfCommandLines) {
    // Neighbouring rows pin the limits: 100000 sprites pass and 100001 fail. The row with
    // --sprites ahead of --scene passes, so the two can be matched only once both are read.
    // Without --frames, a dump frame is held against the scene's 8 frames: 8 passes, 10 fails.
    const ParseCase cases[] = {
        {{}, true, "", false, ""},
        {{"--library", "/tmp/x.so"}, true, "/tmp/x.so", false, ""},
        {{"--scene", "default", "--help"}, true, "", true, ""},
        {{"-h"}, true, "", true, ""},
        {{"--describe", "--frames", "2"}, true, "", false, "", 2},
        {{"--library"}, false, "", false, "missing value after --library"},
        {{"--library", ""}, false, "", false, "empty value after --library"},
        {{"--scene", "castle"}, false, "", false, "unknown scene 'castle'"},
        {{"--scene", "sprites"}, true, "", false, "", 0, 0, "", "sprites"},
        {{"--sprites", "10000", "--scene", "sprites"}, true, "", false, "", 0, 0, "", "sprites", 10000},
        {{"--scene", "sprites", "--sprites", "100000"}, true, "", false, "", 0, 0, "", "sprites", 100000},
        {{"--scene", "sprites", "--sprites", "100001"}, false, "", false, "bad sprite count '100001'"},
        {{"--scene", "sprites", "--sprites", "0"}, false, "", false, "bad sprite count '0'"},
        {{"--scene", "sprites", "--sprites", "1e3"}, false, "", false, "bad sprite count '1e3'"},
        {{"--scene", "sprites", "--sprites"}, false, "", false, "missing value after --sprites"},
        {{"--sprites", "5"}, false, "", false, "--sprites sizes the sprites scene only"},
        {{"--frobnicate"}, false, "", false, "unknown option '--frobnicate'"},
        {{"--frames", "3"}, true, "", false, "", 3},
        {{"--dump-frame", "2", "out.txt"}, true, "", false, "", 0, 2, "out.txt"},
        {{"--frames", "4", "--dump-frame", "4", "f.txt"}, true, "", false, "", 4, 4, "f.txt"},
        {{"--frames", "0"}, false, "", false, "bad frame count '0'"},
        {{"--frames", "100001"}, false, "", false, "bad frame count"},
        {{"--frames", "2x"}, false, "", false, "bad frame count '2x'"},
        {{"--frames", "-1"}, false, "", false, "bad frame count '-1'"},
        {{"--dump-frame", "2"}, false, "", false, "takes a frame number and a path"},
        {{"--dump-frame", "two", "out.txt"}, false, "", false, "bad frame number 'two'"},
        {{"--dump-frame", "1", ""}, false, "", false, "empty path after --dump-frame"},
        {{"--frames", "2", "--dump-frame", "3", "out.txt"}, false, "", false, "lies past the 2 frames"},
        {{"--dump-frame", "8", "out.txt"}, true, "", false, "", 0, 8, "out.txt"},
        {{"--dump-frame", "10", "out.txt"}, false, "", false, "--dump-frame 10 lies past the 8 frames the scene runs"},
    };
    for (const ParseCase& c : cases) {
        // Rows omit the program name, so a row of two arguments gives an argc of 3. No null
        // pointer follows the last argument, so argc is the only end mark.
        std::vector<const char*> argv{"orrery-host"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        HostOptions options;
        std::string error;
        const bool ok = HostOptions_Parse(static_cast<int>(argv.size()), argv.data(), &options, &error);
        SCOPED_TRACE(c.args.empty() ? "(none)" : c.args[0]);
        EXPECT_EQ(ok, c.ok);
        // Branches on the actual result, so a row that wrongly parses also shows which options it
        // produced.
        if (ok) {
            EXPECT_EQ(options.libraryPath, c.library);
            EXPECT_EQ(options.help, c.help);
            EXPECT_EQ(options.frames, c.frames);
            EXPECT_EQ(options.dumpFrame, c.dumpFrame);
            EXPECT_EQ(options.dumpPath, c.dumpPath);
            EXPECT_EQ(options.scene, c.scene);
            EXPECT_EQ(options.sprites, c.sprites);
        } else {
            // An empty errorPart would match any message, so a failing row needs real text here.
            EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
        }
    }
}

}  // namespace
}  // namespace orrery
