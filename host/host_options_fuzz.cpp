// Feeds arbitrary command lines to the host's option parser: the input's
// NUL-separated pieces become argv.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/host_options.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> pieces(1, "orrery-host");
    pieces.emplace_back();
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            pieces.emplace_back();
        } else {
            pieces.back().push_back(static_cast<char>(data[i]));
        }
    }
    std::vector<const char*> argv;
    for (const std::string& piece : pieces) argv.push_back(piece.c_str());
    orrery::HostOptions options;
    std::string error;
    orrery::HostOptions_Parse(static_cast<int>(argv.size()), argv.data(), &options, &error);
    return 0;
}
