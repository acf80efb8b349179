// The default scene: the host plays the script side of the engine. It starts
// the library, attaches the managed runtime and then works only through entry
// points found by name, as a script would: it builds a small hierarchy of
// entities with components, copies part of it, saves and reloads the scene,
// runs frames with timed callbacks (printing what each drew, and writing one
// frame's device calls out when asked), prints what it did and shuts down.
#pragma once

#include <cstdio>

#include "host/host_options.h"
#include "library/export_table.h"

namespace orrery {

// 0 when every step did what it should; the summary goes to out, faults to err.
// The options give the frame count and the frame whose device calls are
// written out.
int DefaultScene_Run(const OrreryExportTable& table, const HostOptions& options, std::FILE* out, std::FILE* err);

}  // namespace orrery
