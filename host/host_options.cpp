#include "host/host_options.h"

#include <string_view>

namespace orrery {

const char* HostOptions_Usage() {
    return "usage: orrery-host [--library PATH] [--scene NAME] [--help]\n"
           "  --library PATH  the engine library to load (default: liborrery.so beside orrery-host)\n"
           "  --scene NAME    the scene to run (default: default)\n";
}

bool HostOptions_Parse(int argc, const char* const* argv, HostOptions* options, std::string* error) {
    *options = HostOptions{};
    for (int i = 1; i < argc; ++i) {
        if (argv[i] == nullptr) break;
        const std::string_view arg(argv[i]);
        const bool takesValue = arg == "--library" || arg == "--scene";
        if (arg == "--help" || arg == "-h") {
            options->help = true;
        } else if (takesValue) {
            if (i + 1 >= argc || argv[i + 1] == nullptr) {
                *error = std::string("missing value after ").append(arg);
                return false;
            }
            const std::string_view value(argv[++i]);
            if (value.empty()) {
                *error = std::string("empty value after ").append(arg);
                return false;
            }
            (arg == "--library" ? options->libraryPath : options->scene) = value;
        } else {
            *error = std::string("unknown option '").append(arg).append("'");
            return false;
        }
    }
    if (options->scene != "default") {
        *error = "unknown scene '" + options->scene + "' (known: default)";
        return false;
    }
    return true;
}

}  // namespace orrery
