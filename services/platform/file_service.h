// The file service: open files as 72-byte handles, read byte ranges at an
// offset, and ask whether a path exists and how large it is. A handle is
// open while its first two words are non-null.
//
//   FileHandle h{};
//   if (FileHandle_Open(&h, "data/level.bin", 0)) {
//       uint64_t got = FileHandle_Read(&h, offset, size, buffer, 0);
//       FileHandle_Close(&h);
//   }
//
// Handles have no lock; one thread uses a handle at a time.
#pragma once

#include <cstddef>
#include <cstdint>

namespace orrery {

struct FileHandle {
    void* state;       // the open file; null when closed
    const char* path;  // the path it was opened with (owned); null when closed
    int64_t size;      // bytes at open time
    uint32_t openFlags;
    int32_t lastError;  // errno of the last failed call, 0 after success
    uint64_t reserved[5];
};
static_assert(sizeof(FileHandle) == 72);

inline bool FileHandle_IsOpen(const FileHandle* handle) {
    return handle->state != nullptr && handle->path != nullptr;
}

// Opens the path for reading (flags: 0 cached, 1 registry; both read-only).
bool FileHandle_Open(FileHandle* handle, const char* path, uint32_t flags);
// Reads up to size bytes at offset into destination; the count read (0 at
// or past the end, and on failure).
uint64_t FileHandle_Read(FileHandle* handle, uint64_t offset, uint64_t size, void* destination,
                         uint32_t flags);
// True when the handle was open and is now closed; closing a closed handle is false.
bool FileHandle_Close(FileHandle* handle);

bool FileSystem_Exists(const char* path);
// The size in bytes, 0 when the path does not name a readable file.
uint64_t FileSystem_Size(const char* path);

}  // namespace orrery
