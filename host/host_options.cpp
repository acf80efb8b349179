/*
 * Turns the command line into a HostOptions in one pass from left to right, then checks the rules
 * that span several options. An option's values are consumed by advancing the loop index, and
 * numbers go through one range-checked reader whose 0 means refusal. The first fault ends the
 * parse with a message, leaving the options partly filled, so a caller should use them only after
 * a true result.
 */
#include "host/host_options.h"

#include <charconv>
#include <string_view>

namespace orrery {

const char* HostOptions_Usage() {
    return "usage: orrery-host [--library PATH] [--scene NAME] [--sprites N] [--frames N] [--dump-frame K PATH] "
           "[--describe] [--help]\n"
           "  --library PATH       the engine library to load (default: liborrery.so beside orrery-host)\n"
           "  --scene NAME         the scene to run: default, or sprites (many sprites, two cameras)\n"
           "  --sprites N          the sprites scene's sprites, 1 to 100000 (default: 1000)\n"
           "  --frames N           frames to run, 1 to 100000 (default: the scene's own count)\n"
           "  --dump-frame K PATH  write the graphics device's calls of frame K (from 1) to PATH\n"
           "  --describe           start the library, print what it registered and the hooks a host may give, "
           "one line each, and stop\n";
}

namespace {

// A whole decimal number in [1, largest], or 0.
int CountIn(std::string_view text, int largest) {
    int value = 0;
    // from_chars accepts neither leading spaces nor a plus sign and reports overflow in status;
    // the end check refuses trailing text. So "12x" gives 0, while "007" gives 7.
    const auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (status != std::errc() || end != text.data() + text.size() || value < 1 || value > largest) return 0;
    return value;
}
int FrameNumber(std::string_view text) { return CountIn(text, kHostMaxFrames); }

}  // namespace

// Starts by resetting to the defaults, so earlier contents of *options are lost. When an option is
// repeated, the last value wins.
bool HostOptions_Parse(int argc, const char* const* argv, HostOptions* options, std::string* error) {
    *options = HostOptions{};
    // Needed because --sprites 1000 equals the default, so the value alone cannot show that the
    // option was given.
    bool spritesGiven = false;
    for (int i = 1; i < argc; ++i) {
        // A string_view cannot be built from a null pointer, so a null entry ends the list even if
        // argc counts further.
        if (argv[i] == nullptr) break;
        const std::string_view arg(argv[i]);
        const bool takesValue = arg == "--library" || arg == "--scene" || arg == "--frames" || arg == "--sprites";
        if (arg == "--help" || arg == "-h") {
            options->help = true;
        } else if (arg == "--describe") {
            options->describe = true;
        } else if (arg == "--dump-frame") {
            if (i + 2 >= argc || argv[i + 1] == nullptr || argv[i + 2] == nullptr) {
                *error = "--dump-frame takes a frame number and a path";
                return false;
            }
            options->dumpFrame = FrameNumber(argv[++i]);
            if (options->dumpFrame == 0) {
                *error = std::string("bad frame number '").append(argv[i]).append("' after --dump-frame");
                return false;
            }
            options->dumpPath = argv[++i];
            if (options->dumpPath.empty()) {
                *error = "empty path after --dump-frame";
                return false;
            }
        } else if (takesValue) {
            // The next argument is taken as the value even when it looks like an option: "--scene
            // --help" sets the scene to "--help", which the scene check below then refuses.
            if (i + 1 >= argc || argv[i + 1] == nullptr) {
                *error = std::string("missing value after ").append(arg);
                return false;
            }
            const std::string_view value(argv[++i]);
            if (value.empty()) {
                *error = std::string("empty value after ").append(arg);
                return false;
            }
            if (arg == "--frames") {
                options->frames = FrameNumber(value);
                if (options->frames == 0) {
                    *error = std::string("bad frame count '").append(value).append("' after --frames");
                    return false;
                }
            } else if (arg == "--sprites") {
                options->sprites = CountIn(value, kHostMaxSprites);
                spritesGiven = true;
                if (options->sprites == 0) {
                    *error = std::string("bad sprite count '").append(value).append("' after --sprites");
                    return false;
                }
            } else {
                (arg == "--library" ? options->libraryPath : options->scene) = value;
            }
        } else {
            *error = std::string("unknown option '").append(arg).append("'");
            return false;
        }
    }
    // Waits until after the loop so that --frames may stand on either side of --dump-frame.
    // Without --frames the limit is 8: --dump-frame 9 fails alone but passes with --frames 9.
    if (options->dumpFrame > (options->frames != 0 ? options->frames : kDefaultSceneFrames)) {
        *error = "--dump-frame " + std::to_string(options->dumpFrame) + " lies past the " +
                 (options->frames != 0 ? std::to_string(options->frames) + " frames asked for"
                                       : std::to_string(kDefaultSceneFrames) + " frames the scene runs");
        return false;
    }
    // Help and describe requests reach these checks too, so --help with an unknown scene still
    // returns false.
    if (options->scene != "default" && options->scene != "sprites") {
        *error = "unknown scene '" + options->scene + "' (known: default, sprites)";
        return false;
    }
    if (spritesGiven && options->scene != "sprites") {
        *error = "--sprites sizes the sprites scene only";
        return false;
    }
    return true;
}

}  // namespace orrery
