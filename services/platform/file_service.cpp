/*
 * Opens regular files read-only and reads ranges from them with POSIX calls. A successful open
 * allocates an OpenFile that owns the descriptor and the path text; the handle's state and path
 * both point into it until close frees it. Reads carry their own offset, so they do not depend on
 * earlier ones.
 */
#include "services/platform/file_service.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace orrery {
namespace {

struct OpenFile {
    int descriptor;
    std::string path;
};

}  // namespace

bool FileHandle_Open(FileHandle* handle, const char* path, uint32_t flags) {
    *handle = FileHandle{};
    if (path == nullptr || path[0] == '\0') return false;
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        handle->lastError = errno;
        return false;
    }
    struct stat info {};
    // Asks the descriptor and not the path, so the type and size belong to the file actually
    // opened. Directories end here, since they can be opened read-only.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        handle->lastError = errno != 0 ? errno : EISDIR;
        ::close(fd);
        return false;
    }
    auto* file = new OpenFile{fd, path};
    handle->state = file;
    handle->path = file->path.c_str();
    handle->size = info.st_size;
    handle->openFlags = flags;
    return true;
}

// Repeats pread until the range is full, the file ends or an error occurs; bytes read before an
// error still count in the result.
uint64_t FileHandle_Read(FileHandle* handle, uint64_t offset, uint64_t size, void* destination, uint32_t) {
    if (!FileHandle_IsOpen(handle) || destination == nullptr) return 0;
    auto* file = static_cast<OpenFile*>(handle->state);
    auto* out = static_cast<char*>(destination);
    uint64_t done = 0;
    while (done < size) {
        // Caps one call at 1 GiB, so a 2.5 GiB request needs at least three calls.
        const uint64_t chunk = size - done < (uint64_t{1} << 30) ? size - done : (uint64_t{1} << 30);
        // off_t is signed, so a larger offset would turn negative in the cast.
        if (offset + done > static_cast<uint64_t>(INT64_MAX)) break;
        const ssize_t got = ::pread(file->descriptor, out + done, chunk, static_cast<off_t>(offset + done));
        if (got < 0) {
            // A signal interrupted the call before any data arrived; the same range is tried
            // again.
            if (errno == EINTR) continue;
            handle->lastError = errno;
            break;
        }
        if (got == 0) break;  // end of file
        done += static_cast<uint64_t>(got);
    }
    return done;
}

bool FileHandle_Close(FileHandle* handle) {
    if (!FileHandle_IsOpen(handle)) return false;
    auto* file = static_cast<OpenFile*>(handle->state);
    const bool ok = ::close(file->descriptor) == 0;
    delete file;
    *handle = FileHandle{};
    return ok;
}

bool FileSystem_Exists(const char* path) {
    struct stat info {};
    return path != nullptr && path[0] != '\0' && ::stat(path, &info) == 0;
}

// Zero also stands for an empty file, so it does not prove that the path is missing.
uint64_t FileSystem_Size(const char* path) {
    struct stat info {};
    if (path == nullptr || ::stat(path, &info) != 0 || !S_ISREG(info.st_mode)) return 0;
    return static_cast<uint64_t>(info.st_size);
}

}  // namespace orrery
