// orrery-host: opens liborrery.so, finds its export table, starts the engine,
// runs a scene and shuts down. The engine is reached only through the table.
#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <string>

#include "host/default_scene.h"
#include "host/host_options.h"
#include "host/sprite_scene.h"
#include "library/export_table.h"

namespace {

// Looks beside the executable, not in the working directory: /opt/x/orrery-host gives
// /opt/x/liborrery.so.
std::string DefaultLibraryPath() {
    char self[PATH_MAX];
    // readlink writes no terminating null, so the string below is built from the returned length.
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    // A bare name without a slash makes dlopen use the loader's own search path.
    if (length <= 0) return "liborrery.so";
    std::string path(self, static_cast<size_t>(length));
    const size_t slash = path.rfind('/');
    return (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + "liborrery.so";
}

}  // namespace

int main(int argc, char** argv) {
    orrery::HostOptions options;
    std::string error;
    if (!orrery::HostOptions_Parse(argc, argv, &options, &error)) {
        std::fprintf(stderr, "orrery-host: %s\n%s", error.c_str(), orrery::HostOptions_Usage());
        return 2;
    }
    if (options.help) {
        std::fputs(orrery::HostOptions_Usage(), stdout);
        return 0;
    }

    const std::string path = options.libraryPath.empty() ? DefaultLibraryPath() : options.libraryPath;
    // RTLD_NOW resolves the library's functions at load, so an unresolved one is reported here and
    // not in the middle of a frame.
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        std::fprintf(stderr, "orrery-host: cannot load the engine library %s: %s\n", path.c_str(), dlerror());
        return 1;
    }
    auto getTable = reinterpret_cast<OrreryGetExportTableFn>(dlsym(library, ORRERY_EXPORT_TABLE_SYMBOL));
    if (getTable == nullptr) {
        std::fprintf(stderr, "orrery-host: %s has no %s\n", path.c_str(), ORRERY_EXPORT_TABLE_SYMBOL);
        dlclose(library);
        return 1;
    }
    const OrreryExportTable* table = getTable();
    // Null is tested before the fields are read. The version must match exactly, but a table
    // larger than this host's struct is accepted.
    if (table == nullptr || table->tableVersion != ORRERY_EXPORT_TABLE_VERSION ||
        table->tableSize < sizeof(OrreryExportTable)) {
        std::fprintf(stderr, "orrery-host: %s has an export table this host does not know (version %u)\n",
                     path.c_str(), table == nullptr ? 0u : table->tableVersion);
        dlclose(library);
        return 1;
    }
    // The description is printed even when the engine fails to start; only the exit code tells the
    // two apart.
    if (options.describe) {
        const int started = table->initialise(nullptr);
        // The first call only measures. The second gets one byte more than the length, for the
        // terminating null: 40 characters are fetched with a capacity of 41.
        std::string text(table->describe(nullptr, 0), '\0');
        table->describe(text.data(), text.size() + 1);
        std::fputs(text.c_str(), stdout);
        table->shutdown();
        dlclose(library);
        return started == ORRERY_OK ? 0 : 1;
    }
    std::printf("orrery-host: loaded %s (Orrery %s)\n", path.c_str(), table->version());
    // The engine is not initialised on this path before the scene runs; SpriteScene_Run starts it
    // and shuts it down itself.
    const int result = options.scene == "sprites" ? orrery::SpriteScene_Run(*table, options, stdout, stderr)
                                                  : orrery::DefaultScene_Run(*table, options, stdout, stderr);
    // The table's functions live in the library, so nothing may be called through it after this.
    dlclose(library);
    return result;
}
