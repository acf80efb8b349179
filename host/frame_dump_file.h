// One frame's graphics-device calls, as the library's recording device keeps
// them, written to a file one call per line (--dump-frame).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "library/export_table.h"

namespace orrery {

// False, with the reason on err, when the file cannot be written.
bool FrameDumpFile_Write(const OrreryExportTable& table, uint64_t deviceFrame, const std::string& path,
                         std::FILE* err);

}  // namespace orrery
