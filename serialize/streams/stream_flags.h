#pragma once

#include <cstdint>

namespace orrery {

// Opens every stream object of every back end. Bit tests read only the low
// 32 bits; comparisons of the whole word compare all 64.
using StreamFlags = uint64_t;

// References are stored as {file id, path id}; clear: raw instance ids.
inline constexpr uint32_t kStreamFlagPersistentReferences = 0x1;
// The base component transfer leaves out the owner reference.
inline constexpr uint32_t kStreamFlagSkipOwner = 0x4000;
// Checked reads hand what they read on to the device (a blob's bytes).
inline constexpr uint32_t kStreamFlagApplyToDevice = 0x200;
// Pointer reference fields obtain their object through the loader.
inline constexpr uint32_t kStreamFlagLoadThroughLoader = 0x800000;

inline constexpr bool StreamFlags_Has(StreamFlags flags, uint32_t bit) {
    return (static_cast<uint32_t>(flags) & bit) != 0;
}

}  // namespace orrery
