// What the fuzz targets that call entry points as scripts do share: the
// library started once through its export table with the stand-in runtime
// attached (reports silenced: refusals are expected), and the input's bytes
// as the arguments and arrays a script would pass.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "library/export_table.h"
#include "scripting/runtime/script_runtime.h"
#include "services/logging/log_report.h"

namespace orrery {

inline StandInRuntime* FuzzStartedRuntime() {
    static StandInRuntime* runtime = [] {
        const OrreryExportTable* table = orrery_GetExportTable();
        table->initialise(nullptr);
        table->attachScriptRuntime();
        LogReport_SetHandler([](const LogRecord&, void*) {}, nullptr);
        return StandInRuntime::Current();
    }();
    return runtime;
}

inline int32_t FuzzSigned(uint8_t b) { return static_cast<int8_t>(b); }

// The next `units` x 16 bytes of the input (as far as it holds them), as an
// exact-size copy, so a read past what the script's array holds is caught.
inline std::vector<uint8_t> FuzzTakeSpan(const uint8_t* data, size_t size, size_t* at, size_t units) {
    const size_t bytes = std::min<size_t>(units * 16, size - *at);
    std::vector<uint8_t> span(data + *at, data + *at + bytes);
    *at += bytes;
    return span;
}

}  // namespace orrery
