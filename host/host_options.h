// Command-line options of orrery-host.
#pragma once

#include <string>

namespace orrery {

inline constexpr int kHostMaxFrames = 100000;
// What the default scene runs when --frames does not say.
inline constexpr int kDefaultSceneFrames = 8;
// The renderers of the sprites scene: at most, and when --sprites does not say.
inline constexpr int kHostMaxSprites = 100000;
inline constexpr int kDefaultSceneSprites = 1000;

struct HostOptions {
    std::string libraryPath;  // empty: liborrery.so beside the executable
    std::string scene = "default";  // or "sprites"
    int sprites = kDefaultSceneSprites;  // the sprites scene's renderers
    bool help = false;
    bool describe = false;  // print the started library's description instead of running a scene
    int frames = 0;      // 0: the scene's own count
    int dumpFrame = 0;   // 1-based frame whose device calls are written; 0: none
    std::string dumpPath;
};

// Parses argv[1..argc); on failure returns false with a message in `error`.
bool HostOptions_Parse(int argc, const char* const* argv, HostOptions* options, std::string* error);

const char* HostOptions_Usage();

}  // namespace orrery
