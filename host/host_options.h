// Command-line options of orrery-host.
#pragma once

#include <string>

namespace orrery {

struct HostOptions {
    std::string libraryPath;  // empty: liborrery.so beside the executable
    std::string scene = "default";
    bool help = false;
};

// Parses argv[1..argc); on failure returns false with a message in `error`.
bool HostOptions_Parse(int argc, const char* const* argv, HostOptions* options, std::string* error);

const char* HostOptions_Usage();

}  // namespace orrery
