/*
 * Gives each thread its own word, which starts at 0.
 */
#include "services/jobs/thread_job_word.h"

namespace orrery {

uint32_t& ThreadJobWord() {
    static thread_local uint32_t word = 0;
    return word;
}

}  // namespace orrery
