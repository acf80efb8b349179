/*
 * Finds whether an address is executable by walking the loaded modules' program headers and
 * testing it against loadable segments that carry the execute flag.
 */
#include "platform/code_address.h"

#include <link.h>

#include <cstdint>

namespace orrery {

bool Platform_IsCodeAddress(const void* address) {
    if (address == nullptr) return false;
    struct Search {
        uintptr_t address;
        bool found;
    } search{reinterpret_cast<uintptr_t>(address), false};
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            auto* s = static_cast<Search*>(data);
            for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
                const ElfW(Phdr)& segment = info->dlpi_phdr[i];
                if (segment.p_type != PT_LOAD || (segment.p_flags & PF_X) == 0) continue;
                const uintptr_t start = info->dlpi_addr + segment.p_vaddr;
                // Comparing the offset avoids a sum that could wrap: with start 0x1000 and size
                // 0x200, 0x11FF matches and 0x1200 does not.
                if (s->address >= start && s->address - start < segment.p_memsz) {
                    s->found = true;
                    // Nonzero ends the walk.
                    return 1;
                }
            }
            return 0;
        },
        &search);
    return search.found;
}

}  // namespace orrery
