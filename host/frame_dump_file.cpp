/*
 * Fetches one frame's recorded calls into memory and copies them to a file.
 */
#include "host/frame_dump_file.h"

namespace orrery {

bool FrameDumpFile_Write(const OrreryExportTable& table, uint64_t deviceFrame, const std::string& path,
                         std::FILE* err) {
    // The call without a buffer yields the length; the second may also fill the string's closing
    // NUL.
    std::string dump(table.dumpFrame(deviceFrame, nullptr, 0), '\0');
    table.dumpFrame(deviceFrame, dump.data(), dump.size() + 1);
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (file == nullptr) {
        std::fprintf(err, "orrery-host: cannot write the frame dump to %s\n", path.c_str());
        return false;
    }
    const bool written = std::fwrite(dump.data(), 1, dump.size(), file) == dump.size();
    // fclose comes first so the file is closed even after a short write.
    if (std::fclose(file) != 0 || !written) {
        std::fprintf(err, "orrery-host: writing the frame dump to %s failed\n", path.c_str());
        return false;
    }
    return true;
}

}  // namespace orrery
