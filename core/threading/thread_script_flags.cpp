/*
 * Keeps one flag word per thread, zero at first; the reference belongs to the calling thread and
 * dies with it.
 */
#include "core/threading/thread_script_flags.h"

namespace orrery {

uint32_t& ThreadScriptFlags() {
    static thread_local uint32_t flags = 0;
    return flags;
}

}  // namespace orrery
