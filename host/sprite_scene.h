// The sprites scene: what a game with a split screen draws, at the size a
// host asks for. Many renderers of one square sprite scattered ahead of two
// cameras that share the display side by side (a tenth of the sprites behind
// them), under a directional light that casts shadows; built through entry
// points found by name, as a script would, on a started library with the
// managed runtime attached.
//
//   orrery-host --scene sprites --sprites 10000 --frames 100
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "host/host_options.h"
#include "library/export_table.h"

namespace orrery {

inline constexpr int32_t kSpriteSceneCameras = 2;

// Builds the scene of `sprites` renderers with `cameras` eyes (1: one over
// the whole display; 2: side by side); false with what failed in `error`.
bool SpriteScene_Build(const OrreryScriptHost& host, int32_t sprites, int32_t cameras, std::string* error);

// Starts the library and attaches the managed runtime, runs `scene` with it
// and shuts down; a library that does not start, or has no runtime, is
// reported on err and runs nothing. Returns what the scene returned, else 1.
template <class Scene>
int HostScene_Run(const OrreryExportTable& table, std::FILE* out, std::FILE* err, Scene&& scene);

// Starts the library, builds the scene of options.sprites renderers, runs
// its frames (printing what each drew and the bytes of draw records its
// cameras built, writing one frame's device calls out when asked) and shuts
// down. 0 when every frame drew both cameras and, after the first, the same
// records as the one before it.
int SpriteScene_Run(const OrreryExportTable& table, const HostOptions& options, std::FILE* out, std::FILE* err);

// The steps around a scene, apart from any template.
const OrreryScriptHost* HostScene_Start(const OrreryExportTable& table, std::FILE* err);
void HostScene_Stop(const OrreryExportTable& table, std::FILE* out);

template <class Scene>
int HostScene_Run(const OrreryExportTable& table, std::FILE* out, std::FILE* err, Scene&& scene) {
    const OrreryScriptHost* host = HostScene_Start(table, err);
    const int result = host != nullptr ? scene(*host) : 1;
    HostScene_Stop(table, out);
    return result;
}

}  // namespace orrery
